// The caption of every Button variant that draws one, at rest, hovered,
// pressed and toggled on, measured against the pixels behind it over the
// theme's background, in both built-in themes: each reaches 3:1. Disabled
// buttons are left out, as their dimmed text says they take no input; the
// icon-only variants (17, 26, 27, 28) draw no caption.
#include "support/ComponentDriver.h"
#include "support/TextContrast.h"
#include "zetgui/components/Button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace buttonTextContrastTest
{
namespace
{
// The lowest contrast ratio between a caption and what lies behind it that still passes.
constexpr double minimumRatio = 3.0;

enum class Look
{
    normal,
    hover,
    pressed,
    selected
};

struct NamedLook
{
    Look look;
    const char* name;
};

constexpr NamedLook looks[] = {
    { Look::normal, "normal" },
    { Look::hover, "hover" },
    { Look::pressed, "pressed" },
    { Look::selected, "selected" },
};

/** The variants that draw a caption. */
constexpr int captionedVariants[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25 };

// The parameters are the theme name and the variant number. Each pair runs as a test of its own,
// so a failure names both.
class ButtonTextContrast : public ::testing::TestWithParam<std::tuple<const char*, int>>
{
};

TEST_P (ButtonTextContrast, CaptionReachesThreeToOneInEveryLiveState)
{
    const testSupport::ScopedTheme theme (std::get<0> (GetParam()));
    const auto variant = std::get<1> (GetParam());
    auto& current = *zet::Themes::getInstance().theme;

    for (const auto& [look, lookName] : looks)
    {
        // Each look gets a new button, so no hover, press or selection carries over from the one
        // before.
        zet::Button button (variant);
        button.setText ("Record");
        // The height comes from the variant's normal record, rounded up to whole pixels. The extra
        // 6 here and 8 in width leave room around the caption, so it is not shortened before it is
        // measured.
        const auto height = (int) std::ceil (current.getButtonStyle (variant, 0).height) + 6;
        button.setSize ((int) std::ceil (button.getPreferredWidth()) + 8, height);

        const auto centre = button.getLocalBounds().getCentre().toFloat();
        testSupport::MouseDriver mouse (button);

        switch (look)
        {
            case Look::hover:
                mouse.enter (centre);
                break;
            case Look::pressed:
                // The pointer enters before it presses, as a real mouse would.
                mouse.enter (centre);
                mouse.press (centre);
                break;
            case Look::selected:
                button.setSelected (true);
                break;
            case Look::normal:
                break;
        }

        const auto expectedState = look == Look::normal  ? zet::Theme::WidgetState::normal
                                 : look == Look::hover   ? zet::Theme::WidgetState::hover
                                 : look == Look::pressed ? zet::Theme::WidgetState::pressed
                                                         : zet::Theme::WidgetState::selected;
        // Confirms that the mouse steps led to the intended state. Otherwise the contrast of
        // another look would be measured under this name.
        ASSERT_EQ (button.getState(), zet::Theme::key (expectedState)) << lookName;

        const auto runs = testSupport::TextContrast::measure (button, current.backgroundColor);
        // With no runs the loop below would check nothing and pass, so a missing caption has to
        // fail here.
        EXPECT_FALSE (runs.empty()) << "variant " << variant << " " << lookName << ": no caption measured";

        for (const auto& run : runs)
            EXPECT_GE (run.ratio, minimumRatio)
                << "variant " << variant << " " << lookName << ": " << testSupport::TextContrast::describe (run);

        // Ends the press before the driver and button are destroyed at the end of this pass.
        if (look == Look::pressed)
            mouse.release (centre);
    }
}

// Two themes times 25 captioned variants make 50 tests, each going through the four looks.
INSTANTIATE_TEST_SUITE_P (BothThemes, ButtonTextContrast,
                          ::testing::Combine (::testing::Values ("Dark", "Light"), ::testing::ValuesIn (captionedVariants)),
                          [] (const auto& testCase) {
    // Gives names such as DarkVariant0. GoogleTest requires them to be unique and made of letters
    // and digits, so the theme and number are joined without a separator.
    return std::string (std::get<0> (testCase.param)) + "Variant"
         + std::to_string (std::get<1> (testCase.param));
});
} // namespace
} // namespace buttonTextContrastTest
