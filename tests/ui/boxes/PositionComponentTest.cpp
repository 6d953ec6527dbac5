/*
 * Checks a small panel holding four number fields and an OK button, by driving real text editing
 * and mouse input rather than setting values directly. Text goes into a field through its input
 * filter, the posted change messages are then delivered, and only after that are the panel's
 * integers compared with the text. One shared table pairs each field with its integer, so the same
 * checks run over all four. The last test renders the panel and compares pixels with colours
 * worked out from the active theme.
 */
#include "ui/boxes/PositionComponent.h"

#include "support/Contrast.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace positionComponentTest
{
namespace
{
/** Replaces the field's text as typing would (through the input filter). */
void type (juce::TextEditor& field, const juce::String& text)
{
    // With everything selected, the insertion replaces the old text; otherwise "12" typed after
    // "5" would join it and count against the four-digit limit.
    field.selectAll();
    field.insertTextAtCaret (text);
}

using testSupport::contrast;

// Pointers to members let a loop reach the same field and its integer on whichever panel a test
// has just built.
struct Field
{
    const char* name;
    juce::TextEditor PositionComponent::*field;
    int PositionComponent::*value;
    juce::Rectangle<int> bounds;
};

// Bounds are in panel coordinates: two rows of 25 pixels inside the 65-pixel height, with the
// right column ending at 135, just before the OK button at 140.
const std::vector<Field> fields { { "x", &PositionComponent::xField, &PositionComponent::x, { 22, 5, 45, 25 } },
                                  { "y", &PositionComponent::yField, &PositionComponent::y, { 90, 5, 45, 25 } },
                                  { "w", &PositionComponent::wField, &PositionComponent::w, { 22, 35, 45, 25 } },
                                  { "h", &PositionComponent::hField, &PositionComponent::h, { 90, 35, 45, 25 } } };
} // namespace
} // namespace positionComponentTest

TEST (PositionComponent, ConstructionPlacesThePanelAndStartsTheValues)
{
    struct Case
    {
        int x, y;
        int expectedY;
    };

    // The -5 row shows that a negative y becomes 0 as a value, and the 100 row that the given x
    // does not move the panel.
    const std::vector<Case> cases { { 287, 480, 480 }, { 287, 1, 1 }, { 287, 0, 0 }, { 287, -5, 0 }, { 100, 33, 33 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        PositionComponent panel (c.x, c.y);

        EXPECT_EQ (panel.initialX, c.x);
        EXPECT_EQ (panel.initialY, c.y);
        EXPECT_EQ (panel.x, c.x);
        EXPECT_EQ (panel.y, c.expectedY);
        EXPECT_EQ (panel.w, 0);
        EXPECT_EQ (panel.h, 0);
        // The panel's position uses the raw y, so y = -5 gives bounds starting at -5 although the
        // stored y is 0; the left edge stays at 287 even for x = 100.
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (287, c.y, 175, 65));
        EXPECT_EQ (panel.backgroundColour, 0xff000000u);
        EXPECT_FALSE (panel.onApply);
    }
}

TEST (PositionComponent, FieldsAndButtonSitWhereTheyBelong)
{
    PositionComponent panel (287, 480);

    for (const auto& f : positionComponentTest::fields)
    {
        SCOPED_TRACE (f.name);
        auto& field = panel.*f.field;
        EXPECT_EQ (field.getBounds(), f.bounds);
        EXPECT_TRUE (field.isVisible());
        EXPECT_EQ (field.getParentComponent(), &panel);
    }

    // Only the height follows the widget style; position and width are fixed.
    EXPECT_EQ (panel.okButton.getBounds(), juce::Rectangle<int> (140, 20, 30, panel.widgetStyle.button.height));
    EXPECT_TRUE (panel.okButton.isVisible());
    EXPECT_EQ (panel.okButton.getParentComponent(), &panel);
}

TEST (PositionComponent, TypingKeepsDigitsOnlyAndSetsTheValue)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        int value;
    };

    // The filter drops single characters instead of refusing the whole text, so "12a3" leaves
    // "123" and "-12" leaves "12". Length stops at four digits, and leading zeros stay visible
    // while "0042" reads as decimal 42.
    const std::vector<Case> cases { { "12a3", "123", 123 }, { "12345", "1234", 1234 }, { "", "", 0 }, { "0", "0", 0 }, { "abc", "", 0 }, { "9999", "9999", 9999 }, { "-12", "12", 12 }, { "0042", "0042", 42 } };

    for (const auto& f : positionComponentTest::fields)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (f.name) + " typed \"" + c.typed + "\"");
            PositionComponent panel (287, 480);
            // Starting from 5 makes the zero results meaningful: w and h begin at 0, so without
            // this an ignored edit would pass.
            positionComponentTest::type (panel.*f.field, "5");
            // A text editor reports its changes through a posted message, so the integer is still
            // the old one until the queue has run.
            ASSERT_TRUE (testSupport::deliverPosted());
            ASSERT_EQ (panel.*f.value, 5);

            positionComponentTest::type (panel.*f.field, c.typed);
            ASSERT_TRUE (testSupport::deliverPosted());

            EXPECT_EQ ((panel.*f.field).getText(), c.shown);
            EXPECT_EQ (panel.*f.value, c.value);

            // The other three fields keep their values.
            for (const auto& other : positionComponentTest::fields)
            {
                if (other.value == f.value)
                    continue;

                // The untouched values are those the constructor set: 287 and 480 as passed in,
                // and 0 for both sizes.
                const auto start = other.value == &PositionComponent::x ? 287
                                 : other.value == &PositionComponent::y ? 480
                                                                        : 0;
                EXPECT_EQ (panel.*other.value, start) << other.name;
            }
        }
    }
}

// Deletes by the backspace route, which does not insert text and so needs a check of its own.
TEST (PositionComponent, ClearingAFieldMakesItsValueZero)
{
    for (const auto& f : positionComponentTest::fields)
    {
        SCOPED_TRACE (f.name);
        PositionComponent panel (287, 480);
        positionComponentTest::type (panel.*f.field, "55");
        ASSERT_TRUE (testSupport::deliverPosted());
        ASSERT_EQ (panel.*f.value, 55);

        (panel.*f.field).selectAll();
        (panel.*f.field).deleteBackwards (false);
        ASSERT_TRUE (testSupport::deliverPosted());
        EXPECT_EQ ((panel.*f.field).getText(), "");
        EXPECT_EQ (panel.*f.value, 0);
    }
}

TEST (PositionComponent, OkHandsTheFourValuesToTheCallback)
{
    struct Case
    {
        const char* name;
        bool callbackSet;
        bool defaults;
        std::array<int, 4> expected;
    };

    const std::vector<Case> cases { { "typed values", true, false, { 12, 34, 56, 78 } },
                                    { "default values", true, true, { 287, 480, 0, 0 } },
                                    { "no callback", false, false, { 0, 0, 0, 0 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Built with y = 10 so that the default of 480 expected below cannot come from the
        // constructor argument.
        PositionComponent panel (287, 10);
        std::vector<std::array<int, 4>> calls;

        if (c.callbackSet)
            panel.setOnApply ([&calls] (int x, int y, int w, int h) { calls.push_back ({ x, y, w, h }); });

        if (c.defaults)
        {
            panel.setDefaultValues();
            EXPECT_EQ (panel.xField.getText(), "287");
            EXPECT_EQ (panel.yField.getText(), "480");
            EXPECT_EQ (panel.wField.getText(), "0");
            EXPECT_EQ (panel.hField.getText(), "0");
        }
        else
        {
            positionComponentTest::type (panel.xField, "12");
            positionComponentTest::type (panel.yField, "34");
            positionComponentTest::type (panel.wField, "56");
            positionComponentTest::type (panel.hField, "78");
        }

        // The click must come after the posted changes, since the callback receives the integers
        // and not the field text.
        ASSERT_TRUE (testSupport::deliverPosted());

        testSupport::MouseDriver mouse (panel.okButton);
        mouse.press ({ 10.0f, 10.0f });
        EXPECT_TRUE (calls.empty()) << "fires on release";
        mouse.release ({ 10.0f, 10.0f });

        if (c.callbackSet)
        {
            ASSERT_EQ (calls.size(), 1u);
            EXPECT_EQ (calls[0], c.expected);
        }
        else
        {
            // Without a callback the click must simply do nothing; the expected values of that row
            // are not read.
            EXPECT_TRUE (calls.empty());
        }
    }
}

TEST (PositionComponent, PaintsItsBackgroundAndReadableLabels)
{
    struct Case
    {
        const char* theme;
        juce::uint32 background;
    };

    // 0x22ffffff is the tempo editor's background, painted over its panel.
    const std::vector<Case> cases { { "Light", 0xff000000 }, { "Dark", 0xff000000 }, { "Light", 0x22ffffff }, { "Dark", 0x22ffffff }, { "Light", 0xffffffff }, { "Dark", 0xffffffff } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.theme) + " " + juce::String::toHexString ((juce::int64) c.background));
        // The theme is switched before the panel is built and, being declared first, outlives it.
        const testSupport::ScopedTheme scopedTheme (c.theme);
        const auto& theme = *zet::Themes::getInstance().theme;
        PositionComponent panel (287, 480);
        panel.backgroundColour = c.background;

        const auto under = theme.backgroundColor;
        const auto image = testSupport::renderComponent (panel, under);
        // The marker for no background leaves the colour beneath unchanged; any other value is
        // blended over it, so 0x22ffffff adds about 13% white (34 of 255).
        const auto expectedBackground = c.background == PositionComponent::noBackground
                                          ? under
                                          : under.overlaidWith (juce::Colour (c.background));
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (1, 1), expectedBackground, 2));
        // The panel is 175 by 65, so this is its last pixel; with the one near the top left it
        // shows the fill reaches both corners.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (174, 64), expectedBackground, 2));

        const auto labelBase = juce::String (c.theme) == "Light" ? theme.textColor : juce::Colours::white;
        // The label is 80% opaque (204 of 255), so its visible colour depends on the background.
        // The cast selects the byte overload of withAlpha, not the float one.
        const auto label = expectedBackground.overlaidWith (labelBase.withAlpha ((juce::uint8) 0xcc));

        // Some pixels of the "x" label carry the label colour at full coverage.
        int labelPixels = 0;
        // Scans the 15 by 15 area left of the x field, which starts at 22. The tolerance of 12
        // allows for text smoothing.
        for (int y = 8; y < 23; ++y)
            for (int x = 2; x < 17; ++x)
                if (testSupport::coloursNear (image.getPixelAt (x, y), label, 12))
                    ++labelPixels;

        EXPECT_GT (labelPixels, 3);

        // On the black default the light theme's dark label cannot stand out;
        // the tempo editor never shows it there.
        if (c.background != 0xff000000 || juce::String (c.theme) == "Dark")
        {
            // Contrast is computed from the expected colours; the pixel count above is what ties
            // them to the rendered image.
            EXPECT_GE (positionComponentTest::contrast (label, expectedBackground), 3.0);
        }
    }
}
