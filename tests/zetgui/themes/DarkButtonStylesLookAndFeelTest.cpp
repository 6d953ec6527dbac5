/*
 * Checks which colours ZETLookAndFeel holds for JUCE's widgets when the dark theme is current. The
 * fixture switches the theme held by the shared Themes instance, the test then applies the theme's
 * colours to a look-and-feel of its own and reads them back by colour id, and the fixture restores
 * the earlier theme.
 */
#include "DarkButtonStylesRig.h"

namespace darkButtonStylesLookAndFeelTest
{
using namespace darkButtonStylesRig;

namespace
{
//==============================================================================
/** Makes Dark current for the test and puts back whatever was current. */
class DarkButtonStylesLookAndFeel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before selectTheme replaces it; saved later, TearDown would put Dark back instead.
        previous = themes.theme;
        themes.selectTheme (0);
        // The id is not the argument passed above: 0 selects the theme whose id is 2. A failed
        // ASSERT here skips the test body, yet TearDown still runs.
        ASSERT_EQ (themes.theme->id, 2);
    }

    void TearDown() override
    {
        themes.theme = previous;
    }

    zet::Themes& themes = zet::Themes::getInstance();

private:
    zet::Theme* previous = nullptr;
};

TEST_F (DarkButtonStylesLookAndFeel, ApplyThemeColoursTakesTheDarkButtonColours)
{
    struct Row
    {
        const char* name;
        int colourId;
        uint32 expected;
    };

    // The two button fills share one grey and differ in alpha: 0x40 is 64 of 255, about a quarter
    // opaque.
    const Row rows[] = {
        { "TextButton::buttonColourId", juce::TextButton::buttonColourId, 0xff666666 },
        { "TextButton::buttonOnColourId", juce::TextButton::buttonOnColourId, 0x40666666 },
        { "TextButton::textColourOffId", juce::TextButton::textColourOffId, 0xffe0e0e0 },
        { "TextButton::textColourOnId", juce::TextButton::textColourOnId, 0xffe0e0e0 },
        { "PopupMenu::backgroundColourId", juce::PopupMenu::backgroundColourId, 0xff666666 },
        { "ListBox::backgroundColourId", juce::ListBox::backgroundColourId, 0xff666666 },
        { "PopupMenu::textColourId", juce::PopupMenu::textColourId, 0xffe0e0e0 },
        { "PopupMenu::headerTextColourId", juce::PopupMenu::headerTextColourId, 0xffe0e0e0 },
        { "ListBox::textColourId", juce::ListBox::textColourId, 0xffe0e0e0 },
        { "ToggleButton::textColourId", juce::ToggleButton::textColourId, 0xffe0e0e0 },
        { "ToggleButton::tickDisabledColourId", juce::ToggleButton::tickDisabledColourId, 0xffe0e0e0 },
        { "ListBox::outlineColourId", juce::ListBox::outlineColourId, 0x00000000 },
        { "PopupMenu::highlightedBackgroundColourId", juce::PopupMenu::highlightedBackgroundColourId, 0xff777777 },
        { "PopupMenu::highlightedTextColourId", juce::PopupMenu::highlightedTextColourId, 0xffffffff },
    };

    zet::ZETLookAndFeel lookAndFeel;
    lookAndFeel.applyThemeColours();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (lookAndFeel.findColour (row.colourId).getARGB(), row.expected);
    }
}
} // namespace
} // namespace darkButtonStylesLookAndFeelTest
