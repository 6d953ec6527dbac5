#include "app/CustomStandaloneFilterApp.h"
#include "app/CustomStandaloneFilterWindow.h"

#include "processor/TsAudioProcessor.h"
#include "support/MessageLoop.h"

#include "AppShellRig.h"

#include <gtest/gtest.h>

namespace standaloneWindowThemeTest
{
namespace
{
using appShellRig::hasDisplay;

/** JUCE's "Options" button in the window's title bar. */
juce::TextButton* findOptionsButton (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (button->getButtonText() == "Options")
                return button;

    return nullptr;
}

/** Counts the button's paintings and the fill each one used, drawing as the
    window's look-and-feel would.
*/
struct PaintRecorder : juce::LookAndFeel_V4
{
    explicit PaintRecorder (juce::LookAndFeel& drawingLook) : look (drawingLook) {}

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool over, bool down) override
    {
        fills.push_back (look.findColour (juce::TextButton::buttonColourId));
        look.drawButtonBackground (g, button, look.findColour (juce::TextButton::buttonColourId), over, down);
    }

    juce::LookAndFeel& look;
    std::vector<juce::Colour> fills;
};
} // namespace
} // namespace standaloneWindowThemeTest

// Switching the theme repaints the title bar's "Options" button in the new
// theme's colours, back to the Dark ones after a trip through Light.
TEST (AppShellWindow, TheOptionsButtonFollowsEveryThemeSwitch)
{
    namespace t = standaloneWindowThemeTest;
    if (! t::hasDisplay())
        GTEST_SKIP() << "no display";

    juce::CustomStandaloneFilterApp app;
    app.initialise ({});
    auto* window = appShellRig::windowOf (app);
    ASSERT_NE (window, nullptr);
    auto* processor = appShellRig::processorOf (app);
    ASSERT_NE (processor, nullptr);
    auto* button = t::findOptionsButton (*window);
    ASSERT_NE (button, nullptr);

    auto& windowLook = window->getLookAndFeel();
    t::PaintRecorder recorder (windowLook);
    button->setLookAndFeel (&recorder);

    const auto settle = [] { testSupport::runMessageLoopUntil ([] { return false; }, 300); };
    // Every measured switch below changes the theme.
    processor->setTheme ("Light");
    settle();

    std::vector<std::pair<const char*, juce::Colour>> seen;

    for (const auto* theme : { "Dark", "Light", "Dark" })
    {
        SCOPED_TRACE (theme);
        recorder.fills.clear();
        processor->setTheme (theme);
        testSupport::runMessageLoopUntil ([&recorder] { return ! recorder.fills.empty(); }, 5000);

        const auto expected = windowLook.findColour (juce::TextButton::buttonColourId);
        ASSERT_FALSE (recorder.fills.empty()) << "the button was not repainted";
        EXPECT_EQ (recorder.fills.back(), expected);
        seen.emplace_back (theme, expected);
    }

    EXPECT_NE (seen[0].second, seen[1].second);
    EXPECT_EQ (seen[0].second, seen[2].second);

    button->setLookAndFeel (nullptr);
    app.shutdown();
}
