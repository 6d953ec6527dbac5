/*
 * Checks the step from the light theme's button records to the colours JUCE widgets ask for: after
 * applyThemeColours, a ZETLookAndFeel must answer findColour with the expected value for each
 * listed id. The look-and-feel is not handed a theme, so the fixture first makes the light one
 * current in the shared zet::Themes registry. It restores the earlier choice afterwards, so that
 * tests run later in the same process do not inherit it.
 */
#include "LightButtonStylesRig.h"

namespace lightButtonStylesLookAndFeelTest
{
using namespace lightButtonStylesRig;

namespace
{
//==============================================================================
/** Makes the registry's Light record current and puts the previous theme back. */
class LightButtonStylesLookAndFeel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the switch, so TearDown has it even when the assertion below fails:
        // googletest then skips the test body but still runs TearDown.
        previous = themes.theme;
        themes.selectThemeByName ("Light");
        ASSERT_EQ (themes.theme, &themes.lightTheme);
    }

    void TearDown() override
    {
        themes.theme = previous;
    }

    zet::Themes& themes = zet::Themes::getInstance();

private:
    zet::Theme* previous = nullptr;
};

TEST_F (LightButtonStylesLookAndFeel, ApplyThemeColoursTakesTheLightButtonColours)
{
    zet::ZETLookAndFeel lookAndFeel;
    lookAndFeel.applyThemeColours();

    struct Case
    {
        const char* id;
        int colourId;
        uint32 expected;
    };

    // Variant 8's background is 0xffffffff in normal and 0xffeeeeee in hover, which tells the two
    // states apart, while its text is 0xff494848 in both. 0x40ffffff is white at alpha 64 of 255,
    // about a quarter.
    const Case cases[] {
        // From variant 8, normal and hover.
        { "PopupMenu::backgroundColourId", juce::PopupMenu::backgroundColourId, 0xffffffff },
        { "ListBox::backgroundColourId", juce::ListBox::backgroundColourId, 0xffffffff },
        { "PopupMenu::textColourId", juce::PopupMenu::textColourId, 0xff494848 },
        { "PopupMenu::headerTextColourId", juce::PopupMenu::headerTextColourId, 0xff494848 },
        { "ListBox::textColourId", juce::ListBox::textColourId, 0xff494848 },
        { "ToggleButton::textColourId", juce::ToggleButton::textColourId, 0xff494848 },
        { "ToggleButton::tickDisabledColourId", juce::ToggleButton::tickDisabledColourId, 0xff494848 },
        { "PopupMenu::highlightedBackgroundColourId", juce::PopupMenu::highlightedBackgroundColourId, 0xffeeeeee },
        { "PopupMenu::highlightedTextColourId", juce::PopupMenu::highlightedTextColourId, 0xff494848 },
        { "ListBox::outlineColourId", juce::ListBox::outlineColourId, 0x00000000 },

        // From variant 0, normal.
        { "TextButton::buttonColourId", juce::TextButton::buttonColourId, 0xffffffff },
        { "TextButton::textColourOffId", juce::TextButton::textColourOffId, 0xff494848 },
        { "TextButton::buttonOnColourId", juce::TextButton::buttonOnColourId, 0x40ffffff },
        { "TextButton::textColourOnId", juce::TextButton::textColourOnId, 0xff494848 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (lookAndFeel.findColour (c.colourId).getARGB(), c.expected);
    }
}
} // namespace
} // namespace lightButtonStylesLookAndFeelTest
