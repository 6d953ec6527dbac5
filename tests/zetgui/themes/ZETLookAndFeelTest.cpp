/*
 * Checks the look and feel, mostly against the Light theme: which style feeds which JUCE colour
 * id, and what the drawing methods put on the pixels of small images. The fixture makes Light
 * current first, because a ZETLookAndFeel takes its colours from the current theme when it is
 * constructed. Tests that need known styles edit the shared Light record under Restore guards,
 * which put the old values back at the end of the scope. The drawing tests paint into transparent
 * images and probe pixels chosen from the expected geometry. The last test covers installing the
 * object as JUCE's default and giving that place up again.
 */
#include "zetgui/themes/ZETLookAndFeel.h"

#include "resources/EmbeddedFonts.h"
#include "resources/Icons.h"

#include "support/Contrast.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>

namespace zETLookAndFeelTest
{
namespace
{
/** Makes Light current for the test and restores whatever was current before,
    so tests that expect the registry's own start state still see it.
*/
class LookAndFeelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before the switch, since GoogleTest still runs TearDown when the assertion below
        // fails and would otherwise put back a null pointer.
        previous = themes.theme;
        themes.selectThemeByName ("Light");
        ASSERT_EQ (themes.theme->id, 1);
    }

    void TearDown() override
    {
        themes.theme = previous;
    }

    zet::Themes& themes = zet::Themes::getInstance();
    zet::Theme& light = zet::Themes::getInstance().lightTheme;

private:
    zet::Theme* previous = nullptr;
};

/** Copies a record on construction and writes it back on destruction. */
template <typename Record>
struct Restore
{
    // Keeps a reference, so the record has to outlive the guard, and the copy is taken here, so
    // the guard must exist before the first edit. Destruction also happens when a failed ASSERT
    // leaves the test early, which keeps edits from leaking into later tests.
    explicit Restore (Record& r) : record (r), saved (r) {}
    ~Restore() { record = saved; }

    Record& record;
    Record saved;
};

// The image is cleared to transparent, so any pixel with some alpha has been drawn on. The
// software type keeps drawing on the CPU renderer, whatever native image type the platform would
// use.
juce::Image blankImage (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

// Each step of n adds 5 to red, 3 to green and 1 to blue: 1 gives 0xff152331 and 18 gives
// 0xff6a5642. No channel overflows into the next in the range used here, 1 to 18.
juce::Colour colourNumber (int n)
{
    // Opaque and distinct per n, so a source mixed up with another shows.
    return juce::Colour ((juce::uint32) (0xff000000u | (juce::uint32) (n * 0x050301 + 0x102030)));
}
} // namespace

//==============================================================================
TEST_F (LookAndFeelTest, EachThemedColourIdComesFromItsSource)
{
    // These are references into the shared Light record, so the writes below reach what the look
    // and feel reads. In set 8, the second index separates the plain menu row (0) from the
    // highlighted one (1).
    auto& button0 = light.getButtonStyle (0, 0);
    auto& menu = light.getButtonStyle (8, 0);
    auto& menuHover = light.getButtonStyle (8, 1);
    auto& select = light.getSelectStyle (0, 0);
    auto& field = light.getTextFieldStyle (0, 0);

    const Restore<zet::Theme::ButtonStyle> r1 (button0), r2 (menu), r3 (menuHover);
    const Restore<zet::Theme::SelectStyle> r4 (select);
    const Restore<zet::Theme::TextFieldStyle> r5 (field);
    const Restore<juce::Colour> r6 (light.windowBackgroundColor), r7 (light.textColor), r8 (light.accentColor);

    // Every source gets its own colour.
    light.windowBackgroundColor = colourNumber (1);
    light.textColor = colourNumber (2);
    light.accentColor = colourNumber (3);
    button0.backgroundColor = colourNumber (4);
    button0.textColor = colourNumber (5);
    select.backgroundColor = colourNumber (6);
    select.textColor = colourNumber (7);
    select.borderColor = colourNumber (8);
    // The outline rows below expect the border colour, which is only handed out while the border
    // is visible; the end of this test turns it off.
    select.borderVisible = true;
    menu.backgroundColor = colourNumber (9);
    menu.textColor = colourNumber (10);
    menu.borderColor = colourNumber (11);
    menu.borderVisible = true;
    menuHover.backgroundColor = colourNumber (12);
    menuHover.textColor = colourNumber (13);
    field.textColor = colourNumber (14);
    field.backgroundColor = colourNumber (15);
    field.highlightColor = colourNumber (16);
    field.highlightedTextColor = colourNumber (17);
    field.caretColor = colourNumber (18);

    // Constructed after the edits because the constructor takes the colours over; a change made
    // later needs applyThemeColours.
    zet::ZETLookAndFeel lf;

    struct Row
    {
        int id;
        juce::Colour expected;
    };

    // Several ids share one source, so the numbers repeat. The button's "on" colour is the only
    // derived one: number 4 is 0xff242c34, and with alpha 0x40 it becomes 0x40242c34. The ids of
    // JUCE's file chooser have no style of their own and borrow from the menu, select and text
    // field styles and the general text colour.
    const Row rows[] {
        { juce::ResizableWindow::backgroundColourId, colourNumber (1) },
        { juce::Label::textColourId, colourNumber (2) },
        { juce::TextButton::buttonColourId, colourNumber (4) },
        { juce::TextButton::textColourOffId, colourNumber (5) },
        { juce::TextButton::buttonOnColourId, colourNumber (4).withAlpha ((juce::uint8) 0x40) },
        { juce::TextButton::textColourOnId, colourNumber (5) },
        { juce::ComboBox::backgroundColourId, colourNumber (6) },
        { juce::ComboBox::textColourId, colourNumber (7) },
        { juce::ComboBox::outlineColourId, colourNumber (8) },
        { juce::ComboBox::buttonColourId, colourNumber (7) },
        { juce::ComboBox::arrowColourId, colourNumber (7) },
        { juce::ComboBox::focusedOutlineColourId, colourNumber (8) },
        { juce::PopupMenu::backgroundColourId, colourNumber (9) },
        { juce::PopupMenu::textColourId, colourNumber (10) },
        { juce::PopupMenu::highlightedBackgroundColourId, colourNumber (12) },
        { juce::PopupMenu::highlightedTextColourId, colourNumber (13) },
        { juce::PopupMenu::headerTextColourId, colourNumber (10) },
        { juce::ListBox::backgroundColourId, colourNumber (9) },
        { juce::ListBox::textColourId, colourNumber (10) },
        { juce::ListBox::outlineColourId, colourNumber (11) },
        { juce::ToggleButton::textColourId, colourNumber (10) },
        { juce::ToggleButton::tickDisabledColourId, colourNumber (10) },
        { juce::ToggleButton::tickColourId, colourNumber (3) },
        { juce::TextEditor::textColourId, colourNumber (14) },
        { juce::TextEditor::backgroundColourId, colourNumber (15) },
        { juce::TextEditor::highlightColourId, colourNumber (16) },
        { juce::TextEditor::highlightedTextColourId, colourNumber (17) },
        { juce::CaretComponent::caretColourId, colourNumber (18) },
        { juce::AlertWindow::backgroundColourId, colourNumber (1) },
        { juce::AlertWindow::textColourId, colourNumber (2) },
        { juce::FileChooserDialogBox::titleTextColourId, colourNumber (2) },
        { juce::DirectoryContentsDisplayComponent::textColourId, colourNumber (10) },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, colourNumber (12) },
        { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, colourNumber (13) },
        { juce::FileBrowserComponent::currentPathBoxBackgroundColourId, colourNumber (6) },
        { juce::FileBrowserComponent::currentPathBoxTextColourId, colourNumber (7) },
        { juce::FileBrowserComponent::currentPathBoxArrowColourId, colourNumber (7) },
        { juce::FileBrowserComponent::filenameBoxBackgroundColourId, colourNumber (15) },
        { juce::FileBrowserComponent::filenameBoxTextColourId, colourNumber (14) },
    };

    ASSERT_EQ (std::size (rows), 39u);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String::toHexString (row.id).toStdString());
        // Checked first because findColour on an id that was never set asserts in a debug build
        // and returns black, which would hide the real cause.
        ASSERT_TRUE (lf.isColourSpecified (row.id));
        EXPECT_EQ (lf.findColour (row.id).getARGB(), row.expected.getARGB());
    }

    // Hidden borders give transparent black outlines.
    select.borderVisible = false;
    menu.borderVisible = false;
    // The look and feel holds its own colour values, so hiding the borders shows only after the
    // colours are applied again. The styles still hold numbers 8 and 11; visibility alone makes
    // the outlines transparent.
    lf.applyThemeColours();

    for (const auto id : { (int) juce::ComboBox::outlineColourId, (int) juce::ComboBox::focusedOutlineColourId,
                           (int) juce::ListBox::outlineColourId })
        EXPECT_EQ (lf.findColour (id).getARGB(), 0x00000000u) << juce::String::toHexString (id);
}

TEST_F (LookAndFeelTest, JucesOwnFileChooserIsReadableInEveryTheme)
{
    struct Pair
    {
        const char* what;
        int text, background;
    };

    const Pair pairs[] {
        { "file name", juce::DirectoryContentsDisplayComponent::textColourId, juce::ListBox::backgroundColourId },
        { "selected file name", juce::DirectoryContentsDisplayComponent::highlightedTextColourId,
          juce::DirectoryContentsDisplayComponent::highlightColourId },
        { "\"file:\" label", juce::Label::textColourId, juce::AlertWindow::backgroundColourId },
        { "title", juce::FileChooserDialogBox::titleTextColourId, juce::AlertWindow::backgroundColourId },
        { "folder box", juce::FileBrowserComponent::currentPathBoxTextColourId,
          juce::FileBrowserComponent::currentPathBoxBackgroundColourId },
        { "file name box", juce::FileBrowserComponent::filenameBoxTextColourId,
          juce::FileBrowserComponent::filenameBoxBackgroundColourId },
    };

    for (const auto* name : { "Light", "Dark" })
    {
        themes.selectThemeByName (name);
        zet::ZETLookAndFeel lf;

        for (const auto& pair : pairs)
        {
            const auto background = lf.findColour (pair.background);
            // A translucent text is judged as it will look, blended over its background first:
            // white at half alpha on black counts as mid grey, not as white.
            const auto text = background.overlaidWith (lf.findColour (pair.text));
            EXPECT_GE (testSupport::contrast (text, background), 3.0)
                << name << ", " << pair.what << ": 0x" << text.toDisplayString (true) << " on 0x" << background.toDisplayString (true);
        }
    }
}

TEST_F (LookAndFeelTest, ColoursMatchTheLightThemeAsBuilt)
{
    zet::ZETLookAndFeel lf;

    EXPECT_EQ (lf.cachedThemeId, 1);
    // Compares addresses: the look and feel must point at the theme's own tooltip record, so a
    // later edit of that record is seen without applying the theme again.
    EXPECT_EQ (lf.tooltipStyle, &light.tooltipStyle);
    EXPECT_EQ (lf.findColour (juce::Label::textColourId), light.textColor);
    EXPECT_EQ (lf.findColour (juce::ToggleButton::tickColourId), light.accentColor);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId),
               light.getButtonStyle (8, 1).backgroundColor);
    EXPECT_EQ (lf.findColour (juce::CaretComponent::caretColourId), light.getTextFieldStyle (0, 0).caretColor);

    // Ids the theme does not set keep LookAndFeel_V4's dark scheme.
    const juce::LookAndFeel_V4 stock;
    EXPECT_EQ (lf.findColour (juce::Slider::thumbColourId), stock.findColour (juce::Slider::thumbColourId));
}

//==============================================================================
TEST_F (LookAndFeelTest, TooltipIsTwelveWiderThanItsTextAndTwentyTwoHigh)
{
    zet::ZETLookAndFeel lf;
    const auto& style = light.tooltipStyle;

    for (const auto* text : { "Hi", "Tooltip text", "A rather longer tooltip, with punctuation!" })
    {
        SCOPED_TRACE (text);
        auto font = style.font;
        // The theme keeps the tooltip's text height apart from its font, so the font has to be
        // given that height before measuring, or the width would belong to another size.
        font.setHeight (style.fontHeight);
        const auto textWidth = juce::roundToInt (lf.getTextWidth (text, font));

        // The area is far larger than the tooltip, so nothing is cut and the plain size shows. The
        // call also fills tooltipShadowPath and tooltipShadow, which the checks below read.
        const auto bounds = lf.getTooltipBounds (text, { 10, 10 }, { 0, 0, 4000, 3000 });
        EXPECT_EQ (bounds.getWidth(), textWidth + 12);
        EXPECT_EQ (bounds.getHeight(), 22);

        // The shadow outline: at the margins, 4 narrower and 6 lower than the float size.
        const auto shadow = lf.tooltipShadowPath.getBounds();
        EXPECT_NEAR (shadow.getX(), 0.85f, 0.01f);
        EXPECT_NEAR (shadow.getY(), 2.55f, 0.01f);
        // The shadow follows the unrounded float size while the bounds are whole pixels: a text 60
        // wide gives bounds 72 wide but a shadow of 60 + 12.8 - 4 = 68.8, and its height is 22.2 -
        // 6 = 16.2.
        EXPECT_NEAR (shadow.getWidth(), (float) textWidth + 12.8f - 4.0f, 0.01f);
        EXPECT_NEAR (shadow.getHeight(), 22.2f - 6.0f, 0.01f);
        EXPECT_EQ (lf.tooltipShadow.colour, juce::Colour (0x88000000));
        EXPECT_EQ (lf.tooltipShadow.radius, 1);
        EXPECT_EQ (lf.tooltipShadow.offset, juce::Point<int> (0, 0));
    }
}

TEST_F (LookAndFeelTest, TooltipPlacementAroundThePointerAndInsideTheArea)
{
    zet::ZETLookAndFeel lf;
    const juce::String text ("Tooltip text");
    // The width depends on the font, so it is measured once in a roomy area and the expected
    // rectangles are written in terms of it.
    const auto w = lf.getTooltipBounds (text, { 0, 0 }, { 0, 0, 4000, 3000 }).getWidth();
    // Rows that expect a shift need a wide tooltip: in the one sticking out right, x starts at 50
    // + 24 = 74, and only a width above 26 passes the edge at 100.
    ASSERT_GT (w, 30);
    const int h = 22;

    struct Case
    {
        const char* what;
        juce::Point<int> mouse;
        juce::Rectangle<int> area;
        juce::Rectangle<int> expected;
    };

    // The tooltip goes towards the centre of the area, 24 right or 12 left of the pointer and 6
    // below or above it, and is then pushed inside the area. With the pointer at x = 900 its right
    // edge lands on 888. In the row that sticks out at the bottom, the area spans y 280 to 310 and
    // the pointer at 290 is above the centre, so the top would be 296 and the bottom 318; the top
    // moves up to 288.
    const Case cases[] {
        { "top left quarter: right of and below", { 100, 100 }, { 0, 0, 1000, 800 }, { 124, 106, w, h } },
        { "right of centre: to the left", { 900, 100 }, { 0, 0, 1000, 800 }, { 900 - w - 12, 106, w, h } },
        { "below centre: above", { 100, 700 }, { 0, 0, 1000, 800 }, { 124, 700 - h - 6, w, h } },
        { "bottom right quarter", { 900, 700 }, { 0, 0, 1000, 800 }, { 900 - w - 12, 700 - h - 6, w, h } },
        { "exactly on the centre counts as left and top", { 500, 400 }, { 0, 0, 1000, 800 }, { 524, 406, w, h } },
        { "odd width: centre by integer division", { 500, 400 }, { 0, 0, 1001, 801 }, { 524, 406, w, h } },
        { "area on a second screen", { 2000, 100 }, { 1920, 0, 1280, 1024 }, { 2024, 106, w, h } },
        { "would stick out right: moved in", { 50, 10 }, { 0, 0, 100, 300 }, { 100 - w, 16, w, h } },
        { "would stick out left: moved in", { 160, 10 }, { 100, 0, 100, 300 }, { 100, 16, w, h } },
        { "would stick out at the bottom: moved in", { 10, 290 }, { 0, 280, 400, 30 }, { 34, 280 + 30 - h, w, h } },
        { "wider and taller than the area: cut, at its corner", { 20, 5 }, { 10, 0, 20, 10 }, { 10, 0, 20, 10 } },
        { "pointer far outside the area", { INT_MAX, INT_MIN }, { 0, 0, 1000, 800 }, { 1000 - w, 0, w, h } },
        { "pointer far outside, other side", { INT_MIN, INT_MAX }, { 0, 0, 1000, 800 }, { 0, 800 - h, w, h } },
        { "empty area", { 5, 5 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (lf.getTooltipBounds (text, c.mouse, c.area), c.expected);
    }
}

TEST_F (LookAndFeelTest, TooltipDrawsBubbleAndTextFromTheStyle)
{
    zet::ZETLookAndFeel lf;
    const auto bounds = lf.getTooltipBounds ("Tip", { 0, 0 }, { 0, 0, 1000, 800 });

    auto image = blankImage (bounds.getWidth(), bounds.getHeight());
    {
        juce::Graphics g (image);
        lf.drawTooltip (g, "Tip", bounds.getWidth(), bounds.getHeight());
    }

    // Bubble inside the margins in the style's black; its text in white.
    EXPECT_EQ (image.getPixelAt (2, bounds.getHeight() / 2).getARGB(), 0xff000000u);

    // Glyph shapes and smoothing vary, so the text is proved by a count of bright pixels and not
    // by single positions.
    int whiteish = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.8f)
                ++whiteish;

    EXPECT_GT (whiteish, 5);
}

//==============================================================================
TEST_F (LookAndFeelTest, ScrollbarStateFollowsTheMouse)
{
    const juce::Colour track (0xff102030);
    const juce::Colour thumbs[] { juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff) };

    auto& s0 = light.getScrollbarStyle (0, 0);
    auto& s1 = light.getScrollbarStyle (0, 1);
    auto& s2 = light.getScrollbarStyle (0, 2);
    const Restore<zet::Theme::ScrollbarStyle> r0 (s0), r1 (s1), r2 (s2);

    zet::Theme::ScrollbarStyle* states[] { &s0, &s1, &s2 };

    // Each state starts from a default style, so nothing of Light's own look remains, and gets its
    // own thumb colour; the colour found in the image then tells which state was drawn.
    for (int i = 0; i < 3; ++i)
    {
        *states[i] = {};
        states[i]->trackVisible = true;
        states[i]->trackColor = track;
        states[i]->thumbColor = thumbs[i];
    }

    zet::ZETLookAndFeel lf;
    juce::ScrollBar bar (true);

    struct Case
    {
        bool over, down;
        int expectedState;
    };

    // State 0 is idle, 1 is mouse over and 2 is mouse down; down wins when both are set.
    const Case cases[] { { false, false, 0 }, { true, false, 1 }, { false, true, 2 }, { true, true, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "over " << c.over << " down " << c.down);

        for (const bool vertical : { true, false })
        {
            auto image = blankImage (100, 100);
            {
                juce::Graphics g (image);
                // A 12-thick bar; the thumb from 30 for 40 pixels along it.
                if (vertical)
                    lf.drawScrollbar (g, bar, 0, 0, 12, 100, true, 30, 40, c.over, c.down);
                else
                    lf.drawScrollbar (g, bar, 0, 0, 100, 12, false, 30, 40, c.over, c.down);
            }

            // Position 6 is the middle of the 12 pixel thickness. Along the bar the thumb covers
            // 30 to 70, so 50 hits it, while 15 and 85 hit the track on either side.
            const auto along = [&] (int pos) { return vertical ? image.getPixelAt (6, pos) : image.getPixelAt (pos, 6); };
            EXPECT_EQ (along (50), thumbs[c.expectedState]);
            EXPECT_EQ (along (15), track);
            EXPECT_EQ (along (85), track);
        }
    }
}

TEST_F (LookAndFeelTest, ScrollbarThumbAndTrackVisibility)
{
    auto& s0 = light.getScrollbarStyle (0, 0);
    const Restore<zet::Theme::ScrollbarStyle> r0 (s0);
    s0 = {};
    s0.trackColor = juce::Colour (0xff102030);
    s0.thumbColor = juce::Colour (0xffff0000);
    // With the thumb from 30 for 40 pixels in a bar 12 wide, an inset of 3 leaves x 3 to 9 and y
    // 33 to 67. So (6, 50) is thumb, while (1, 50) and (6, 31) show what lies beside it.
    s0.thumbInset = 3.0f;
    s0.thumbRadius = 0.0f;

    zet::ZETLookAndFeel lf;
    juce::ScrollBar bar (true);

    struct Case
    {
        const char* what;
        bool trackVisible;
        int thumbSize;
        juce::Point<int> probe;
        juce::Colour expected;
    };

    const Case cases[] {
        { "thumb inset from the long sides", true, 40, { 6, 50 }, juce::Colour (0xffff0000) },
        { "inset leaves track beside the thumb", true, 40, { 1, 50 }, juce::Colour (0xff102030) },
        { "inset shortens the thumb at its start", true, 40, { 6, 31 }, juce::Colour (0xff102030) },
        { "no thumb: only the track", true, 0, { 6, 50 }, juce::Colour (0xff102030) },
        { "no track: thumb alone", false, 40, { 6, 50 }, juce::Colour (0xffff0000) },
        { "no track: nothing around the thumb", false, 40, { 6, 15 }, juce::Colours::transparentBlack },
        { "no track and no thumb: nothing at all", false, 0, { 6, 50 }, juce::Colours::transparentBlack },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Changed after lf was built and with no colours applied again: the drawing reads the
        // style itself on each call.
        s0.trackVisible = c.trackVisible;

        auto image = blankImage (12, 100);
        {
            juce::Graphics g (image);
            lf.drawScrollbar (g, bar, 0, 0, 12, 100, true, 30, c.thumbSize, false, false);
        }

        EXPECT_EQ (image.getPixelAt (c.probe.x, c.probe.y), c.expected);
    }
}

//==============================================================================
namespace
{
// Draws one 200 x 24 row that is neither a separator nor a submenu entry and has no shortcut text.
// The icon and the colour may be null. The background stays transparent, so the callers can find
// drawn pixels by their alpha.
juce::Image drawMenuItem (zet::ZETLookAndFeel& lf, bool active, bool highlighted, bool ticked,
                          const juce::Drawable* icon, const juce::String& text, const juce::Colour* colour)
{
    auto image = blankImage (200, 24);
    juce::Graphics g (image);
    lf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, active, highlighted, ticked, false, text, {}, icon, colour);
    return image;
}
} // namespace

TEST_F (LookAndFeelTest, DisabledMenuItemDrawsItsTextAtHalfAlpha)
{
    zet::ZETLookAndFeel lf;

    // The second colour is translucent already, to show that the half applies to the colour's own
    // alpha: 0xc0 becomes 0x60 rather than 0x80.
    for (const auto colour : { juce::Colour (0xff000000), juce::Colour (0xc0204080) })
    {
        SCOPED_TRACE (colour.toDisplayString (true).toStdString());

        const auto enabled = drawMenuItem (lf, true, false, false, nullptr, "Menu item", &colour);
        const auto disabled = drawMenuItem (lf, false, false, false, nullptr, "Menu item", &colour);

        int inked = 0;

        for (int y = 0; y < 24; ++y)
        {
            for (int x = 0; x < 200; ++x)
            {
                const auto a = (int) enabled.getPixelAt (x, y).getAlpha();
                const auto b = (int) disabled.getPixelAt (x, y).getAlpha();

                // Counted so the test cannot pass on two blank images, which would meet the alpha
                // rule everywhere.
                if (a > 0)
                    ++inked;

                // Doubling a rounded half can miss by a step or two: alpha 255 halves to 127 or
                // 128, which doubles to 254 or 256.
                ASSERT_LE (std::abs (b * 2 - a), 2) << x << ", " << y;
            }
        }

        EXPECT_GT (inked, 20);
    }
}

TEST_F (LookAndFeelTest, HighlightFillsOnlyActiveItems)
{
    zet::ZETLookAndFeel lf;
    lf.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffff0000));

    struct Case
    {
        bool active, highlighted;
        juce::Colour insideEdge;
    };

    const Case cases[] {
        { true, true, juce::Colour (0xffff0000) },
        { false, true, juce::Colours::transparentBlack },
        { true, false, juce::Colours::transparentBlack },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "active " << c.active << " highlighted " << c.highlighted);
        const auto image = drawMenuItem (lf, c.active, c.highlighted, false, nullptr, "Item", nullptr);
        // The fill covers the row less one pixel on each side, x 1 to 198 and y 1 to 22, so these
        // two probes are its opposite corners.
        EXPECT_EQ (image.getPixelAt (1, 1), c.insideEdge);
        EXPECT_EQ (image.getPixelAt (198, 22), c.insideEdge);
        // The 1-pixel frame around the row stays clear.
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::transparentBlack);
    }
}

TEST_F (LookAndFeelTest, TickedItemShowsTheCheckIconUnlessItHasAnIcon)
{
    zet::ZETLookAndFeel lf;
    const juce::Colour black (0xff000000);

    // Row 200 x 24: r = (1, 1, 198, 22) less 5 each side; icon column
    // round(22 / 1.3) = 17 wide; the tick sits in it less a fifth each side.
    const juce::Rectangle<float> tickArea (6.0f + 17.0f / 5.0f, 1.0f, 17.0f * 3.0f / 5.0f, 22.0f);

    auto expected = blankImage (200, 24);
    {
        juce::Graphics g (expected);
        g.setColour (black);
        // The expected tick is drawn from the same icon path with the same renderer, so smoothed
        // edges agree too and the images can be compared pixel for pixel.
        auto check = zet::Icons::getInstance().getIcon (25);
        ASSERT_FALSE (check.isEmpty());
        g.fillPath (check, check.getTransformToScaleToFit (tickArea, true));
    }

    const auto ticked = drawMenuItem (lf, true, false, true, nullptr, {}, &black);
    const auto unticked = drawMenuItem (lf, true, false, false, nullptr, {}, &black);

    int tickPixels = 0, differentFromCheck = 0, inkedWithoutTick = 0;

    for (int y = 0; y < 24; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            differentFromCheck += ticked.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
            inkedWithoutTick += unticked.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            tickPixels += ticked.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }
    }

    EXPECT_GT (tickPixels, 10);
    EXPECT_EQ (differentFromCheck, 0);
    EXPECT_EQ (inkedWithoutTick, 0);

    // With an icon (a blue square) the icon shows and no black tick is drawn.
    juce::DrawableRectangle square;
    square.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    square.setFill (juce::Colour (0xff0000ff));

    for (const bool isTicked : { true, false })
    {
        SCOPED_TRACE (isTicked ? "ticked" : "not ticked");
        const auto withIcon = drawMenuItem (lf, true, false, isTicked, &square, {}, &black);

        int bluePixels = 0, otherPixels = 0;

        for (int y = 0; y < 24; ++y)
        {
            for (int x = 0; x < 200; ++x)
            {
                const auto p = withIcon.getPixelAt (x, y);

                if (p.getAlpha() == 0)
                    continue;

                // Edge pixels covered in part have less alpha but no red or green, so they still
                // count as the icon; a black tick would land in the other count.
                if (p.getRed() == 0 && p.getGreen() == 0 && p.getBlue() > 0)
                    ++bluePixels;
                else
                    ++otherPixels;
            }
        }

        EXPECT_GE (bluePixels, 100); // the whole 10 x 10 square, never scaled up
        EXPECT_EQ (otherPixels, 0);
    }
}

//==============================================================================
TEST_F (LookAndFeelTest, MenuFontsAndEmptyBackgrounds)
{
    zet::ZETLookAndFeel lf;
    EXPECT_EQ (lf.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_EQ (lf.getPopupMenuFont().getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    juce::MenuBarComponent bar;

    // JUCE's stock menu bar font grows with the bar; here it stays at 13 for each of these
    // heights, including a bar with no height.
    for (const int height : { 0, 10, 24, 60 })
    {
        bar.setSize (300, height);
        const auto font = lf.getMenuBarFont (bar, 0, "File");
        EXPECT_EQ (font.getHeight(), 13.0f) << height;
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    }

    // Text editors and the menu bar get neither fill nor outline.
    juce::TextEditor editor;
    auto image = blankImage (40, 20);
    {
        juce::Graphics g (image);
        lf.fillTextEditorBackground (g, 40, 20, editor);
        lf.drawTextEditorOutline (g, 40, 20, editor);
        lf.drawMenuBarBackground (g, 40, 20, true, bar);
    }

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), juce::Colours::transparentBlack) << x << ", " << y;
}

TEST_F (LookAndFeelTest, TreeChevronPointsRightWhenClosedAndDownWhenOpen)
{
    zet::ZETLookAndFeel lf;

    // A 50 x 50 area leaves a 10 x 10 square at (20, 20).
    const auto draw = [&] (bool open, bool over)
    {
        auto image = blankImage (50, 50);
        juce::Graphics g (image);
        // White goes in as the background colour, yet no probe expects it: the chevron takes its
        // colour from the theme and the surroundings stay clear.
        lf.drawTreeviewPlusMinusBox (g, { 0.0f, 0.0f, 50.0f, 50.0f }, juce::Colours::white, open, over);
        return image;
    };

    struct Case
    {
        bool open, over;
        juce::Point<int> inked, clear;
        juce::Colour colour;
    };

    const auto text = light.textColor.withAlpha ((juce::uint8) 0xbf);

    // The clear probe sits on the chevron's open side, so a filled triangle would fail here even
    // if it pointed the right way.
    const Case cases[] {
        // Closed: the tip at the right middle (30, 25); the left middle stays empty.
        { false, false, { 29, 25 }, { 21, 25 }, text },
        { false, true, { 29, 25 }, { 21, 25 }, light.accentColor },
        // Open: the tip at the bottom middle (25, 30); the top middle stays empty.
        { true, false, { 25, 29 }, { 25, 21 }, text },
        { true, true, { 25, 29 }, { 25, 21 }, light.accentColor },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "open " << c.open << " over " << c.over);
        const auto image = draw (c.open, c.over);
        const auto inked = image.getPixelAt (c.inked.x, c.inked.y);
        EXPECT_GT (inked.getAlpha(), 0);
        EXPECT_NEAR (inked.getRed(), c.colour.getRed(), 2);
        EXPECT_NEAR (inked.getGreen(), c.colour.getGreen(), 2);
        EXPECT_NEAR (inked.getBlue(), c.colour.getBlue(), 2);
        EXPECT_EQ (image.getPixelAt (c.clear.x, c.clear.y).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);
    }
}

//==============================================================================
TEST_F (LookAndFeelTest, InstalledAsDefaultPlainFontsResolveToRobotoRegular)
{
    const auto& roboto = EmbeddedFonts::robotoRegularTypeface();
    ASSERT_NE (roboto, nullptr);

    {
        zet::ZETLookAndFeel lf;
        EXPECT_EQ (lf.getTypefaceForFont (juce::Font()), roboto);
        EXPECT_FALSE (lf.isInstalledAsDefault());

        lf.installAsDefault();
        EXPECT_TRUE (lf.isInstalledAsDefault());
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &lf);

        for (const float height : { 14.0f, 9.5f, 30.0f })
        {
            // A plain font names no look and feel; JUCE asks the default one for its typeface,
            // which is why installing changes the result.
            const juce::Font plain (height);
            EXPECT_EQ (plain.getTypefacePtr(), roboto) << height;
        }

        EXPECT_EQ (lf.getPopupMenuFont().getTypefacePtr(), roboto);

        lf.removeAsDefault();
        EXPECT_FALSE (lf.isInstalledAsDefault());
        // JUCE caches the typefaces it has looked up, so a stale entry from the checks above would
        // fail here.
        EXPECT_NE (juce::Font (14.0f).getTypefacePtr(), roboto);

        // Installed again and destroyed while installed: the destructor gives JUCE its own default back.
        lf.installAsDefault();
        EXPECT_EQ (juce::Font (12.0f).getTypefacePtr(), roboto);
    }

    // lf no longer exists here, so there is no object left to compare with; asking for the type of
    // the current default tells whether it has been replaced.
    EXPECT_EQ (dynamic_cast<zet::ZETLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_NE (juce::Font (14.0f).getTypefacePtr(), roboto);
}
} // namespace zETLookAndFeelTest
