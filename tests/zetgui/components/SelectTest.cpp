/*
 * Tests a drop-down select: how its popup is placed and sized, how a pick or a programmatic
 * selection changes its state, when a click opens it, and what it paints. The fixture fills the
 * list with numbered items inside a popup host and records what onChange reports. Clicks go
 * through a mouse driver, so opening and picking take the route of real mouse events. The painting
 * tests do without a host and examine either the rendered pixels or the glyphs drawn, under both
 * the light and the dark theme.
 */
#include "zetgui/components/Select.h"

#include "model/KeyCodes.h"
#include "support/ComponentDriver.h"
#include "support/PopupHost.h"
#include "support/TextContrast.h"

#include <gtest/gtest.h>

#include <vector>

namespace selectTest
{
namespace
{
// One report from onChange; the overlay's state is taken during the call, which makes the order of
// closing and reporting testable.
struct Pick
{
    int id;
    juce::String text;
    bool overlayVisible;
};

/** A select in the host's editor at (40, 50), items "Item 1" … "Item n"
    with ids 1 … n, recording every onChange with the overlay's visibility
    at that moment.
*/
struct Fixture
{
    explicit Fixture (int items, juce::Rectangle<int> bounds = { 40, 50, 150, 21 })
    {
        host.add (select, bounds);
        // Ids start at 1 and rows at 0, so row 2 holds id 3.
        for (int i = 1; i <= items; ++i)
            select.list.addItem ("Item " + juce::String (i), i);

        select.onChange = [this] (int id, juce::String text) {
            picks.push_back ({ id, text, host.overlay().isVisible() });
        };
    }

    void open() { testSupport::MouseDriver (select).click ({ 10.0f, 10.0f }); }

    // Host first, select second: members are destroyed in reverse, so the select goes while its
    // host still exists.
    testSupport::PopupHost host;
    zet::Select select;
    std::vector<Pick> picks;
};

/** The number of pixels of the image near colour inside area. */
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    // Right and bottom are exclusive, so an area of zero or negative width counts 0 pixels.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (testSupport::coloursNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;
    return count;
}
} // namespace
} // namespace selectTest

TEST (Select, PopupSizeFollowsTheItemsWithinTheLimits)
{
    // The theme is set before the fixture is built and outlasts it, so the sizes measured below
    // belong to one style.
    testSupport::ScopedTheme light ("Light");

    struct Case
    {
        const char* what;
        int items;
        juce::Rectangle<int> bounds;
        float maxPopupWidth;
        bool expectOwnWidth;
        bool expectCapped;
    };

    // The first field is 300 wide with a limit of 250 and still expects a popup of 300: the limit
    // does not make the popup narrower than its field.
    const Case cases[] {
        { "a field wider than the list and the limit", 3, { 40, 50, 300, 21 }, 250.0f, true, false },
        { "a field narrower than the list", 3, { 40, 50, 30, 21 }, 250.0f, false, false },
        { "many items", 20, { 40, 50, 150, 21 }, 250.0f, true, true },
    };

    for (const auto& c : cases)
    {
        selectTest::Fixture f (c.items, c.bounds);
        f.select.maxPopupWidth = c.maxPopupWidth;
        f.open();

        ASSERT_TRUE (f.select.isPopupOpen()) << c.what;
        EXPECT_EQ (f.select.list.getParentComponent(), &f.host.overlay()) << c.what;

        const auto popup = f.select.list.getBounds();
        // The popup hangs directly under the field. A field at (40, 50) that is 21 high puts the
        // list's top left corner at (40, 71).
        EXPECT_EQ (popup.getPosition(), c.bounds.getBottomLeft()) << c.what;

        const auto& listStyle = f.select.list.getStyle();
        // Rows, padding on both sides, and the scrollbar with its gap make up the width the list
        // needs.
        const auto natural = f.select.list.list.getContentWidth() + 2.0f * listStyle.padding + listStyle.scrollbarGap
                           + f.select.list.getScrollbarThickness();
        // These two bounds guard the table itself: the natural width has to lie between the narrow
        // field's 30 and the wide field's 300, or those cases would not test what they say.
        EXPECT_GT (natural, 30.0f) << c.what;
        EXPECT_LT (natural, 300.0f) << c.what;

        // Component bounds are whole pixels, so the natural width is rounded before the
        // comparison.
        const auto expectedWidth = c.expectOwnWidth ? c.bounds.getWidth() : juce::roundToInt (natural);
        EXPECT_EQ (popup.getWidth(), expectedWidth) << c.what;

        if (c.expectCapped)
        {
            EXPECT_EQ (popup.getHeight(), 150) << c.what;
            EXPECT_TRUE (f.select.list.needsScrolling()) << c.what;
            EXPECT_TRUE (f.select.list.scrollbar.isVisible()) << c.what;
        }
        else
        {
            const auto exact = f.select.list.list.getContentHeight() + 2.0f * listStyle.padding;
            // The height is read from the overlay's floating-point rectangle, which can be
            // compared without the rounding of the list's own bounds.
            EXPECT_EQ (f.host.overlay().getContentRectangle().getHeight(), exact) << c.what;
            EXPECT_FALSE (f.select.list.scrollbar.isVisible()) << c.what;
        }
    }
}

TEST (Select, APickClosesThePopupBeforeReportingItOnce)
{
    testSupport::ScopedTheme light ("Light");
    selectTest::Fixture f (5);
    f.open();
    ASSERT_TRUE (f.host.overlay().isVisible());

    auto* row = f.select.list.list.getRow (2);
    // Stops the test here if the row is missing, since the next line dereferences it.
    ASSERT_NE (row, nullptr);
    testSupport::MouseDriver (*row).click ({ 5.0f, 5.0f });

    ASSERT_EQ (f.picks.size(), 1u);
    EXPECT_EQ (f.picks[0].id, 3);
    EXPECT_EQ (f.picks[0].text, "Item 3");
    // By the time the callback runs the overlay has to be hidden already, so a handler meets a
    // closed popup.
    EXPECT_FALSE (f.picks[0].overlayVisible);
    EXPECT_EQ (f.select.selectedId, 3);
    EXPECT_EQ (f.select.text, "Item 3");
    EXPECT_FALSE (f.select.isPopupOpen());
    EXPECT_EQ (f.select.getDropDownState(), 0);

    // Reopened, the same list shows the pick selected.
    f.open();
    EXPECT_TRUE (f.select.list.list.getRow (2)->isSelected());
    EXPECT_EQ (f.select.getDropDownState(), 1);
}

TEST (Select, SetSelectedIdAndClearSelection)
{
    testSupport::ScopedTheme light ("Light");

    struct Case
    {
        const char* what;
        bool notify;
        int id;
        size_t expectedPicks;
        int expectedSelectedId;
        juce::String expectedText;
    };

    // Every case starts from item 2 chosen silently.
    const Case cases[] {
        { "silent", false, 4, 0, 4, "Item 4" },
        { "notified", true, 4, 1, 4, "Item 4" },
        { "an unknown id keeps the text shown", false, 99, 0, 99, "Item 2" },
        { "an unknown id with notify fires nothing", true, 99, 0, 99, "Item 2" },
    };

    for (const auto& c : cases)
    {
        selectTest::Fixture f (5);
        f.select.setSelectedId (2, false);
        ASSERT_EQ (f.select.text, "Item 2");

        f.select.setSelectedId (c.id, c.notify);
        EXPECT_EQ (f.picks.size(), c.expectedPicks) << c.what;
        EXPECT_EQ (f.select.selectedId, c.expectedSelectedId) << c.what;
        EXPECT_EQ (f.select.text, c.expectedText) << c.what;

        // Runs for the notified case alone, as the other cases leave the list of picks empty.
        for (const auto& pick : f.picks)
            EXPECT_EQ (pick.text, c.expectedText) << c.what;

        int selectedRows = 0;
        for (int i = 0; i < f.select.list.list.getNumRows(); ++i)
            selectedRows += f.select.list.list.getRow (i)->isSelected() ? 1 : 0;
        // Id 99 belongs to no row, so the old highlight has to go even though "Item 2" is still
        // shown as the text.
        EXPECT_EQ (selectedRows, c.id == 99 ? 0 : 1) << c.what;

        // Clearing sets the id to -1, empties the text and reports nothing, so the number of picks
        // stays what it was before.
        f.select.clearSelection();
        EXPECT_EQ (f.select.selectedId, -1) << c.what;
        EXPECT_TRUE (f.select.text.isEmpty()) << c.what;
        EXPECT_EQ (f.picks.size(), c.expectedPicks) << c.what;
    }
}

TEST (Select, OpensOnAReleaseInsideOnly)
{
    testSupport::ScopedTheme light ("Light");
    selectTest::Fixture f (3);
    testSupport::MouseDriver driver (f.select);

    // The press lands inside the field, but x = 400 lies beyond its width of 150, so the release
    // must not open the popup.
    driver.press ({ 10.0f, 10.0f });
    driver.drag ({ 400.0f, 10.0f });
    driver.release ({ 400.0f, 10.0f });
    EXPECT_FALSE (f.select.isPopupOpen());
    EXPECT_FALSE (f.host.overlay().isVisible());

    f.select.setDisabled (true);
    f.open();
    EXPECT_FALSE (f.select.isPopupOpen());
    // The states seen in these tests are 0 for closed, 1 for open and 2 for disabled.
    EXPECT_EQ (f.select.getDropDownState(), 2);

    f.select.setDisabled (false);
    f.open();
    EXPECT_EQ (f.select.getDropDownState(), 1);
    // The point is far from both the field and its list, so the press closes the popup without
    // choosing an item.
    testSupport::MouseDriver (f.host.overlay()).click ({ 500.0f, 600.0f });
    EXPECT_EQ (f.select.getDropDownState(), 0);
    EXPECT_TRUE (f.picks.empty());

    // Without a popup layer nothing opens.
    zet::Select loose;
    loose.setBounds (0, 0, 150, 21);
    loose.list.addItem ("Only", 1);
    testSupport::MouseDriver (loose).click ({ 10.0f, 10.0f });
    EXPECT_FALSE (loose.isPopupOpen());
}

TEST (Select, DrawsItsTextLeftOfTheArrowAndShortensLongTexts)
{
    struct Case
    {
        const char* what;
        juce::String text;
    };

    const Case cases[] {
        { "short", "Kick" },
        { "long", juce::String::repeatedString ("Wide ", 40) },
        { "non-ASCII", juce::String::fromUTF8 ("\xc3\x9c\x62\x65\x72\x67\xc3\xa4\x6e\x67\x65 \xe6\x97\xa5\xe6\x9c\xac ") + juce::String::repeatedString ("\xc3\xa9", 60) },
    };

    for (const char* themeName : { "Light", "Dark" })
    {
        for (const auto& c : cases)
        {
            // Set before the select is built, so that building and painting use the same theme as
            // the style read below.
            testSupport::ScopedTheme scopedTheme (themeName);
            zet::Select select;
            select.setBounds (0, 0, 150, 21);
            select.list.addItem (c.text, 1);
            select.setSelectedId (1, false);

            const auto image = testSupport::renderComponent (select);
            const auto& s = zet::Themes::getInstance().theme->selectStyles.at (0).at (0);

            // The text box ends before the arrow's gap: past it only the
            // arrow may use the text colour.
            const auto textEnd = (int) (150.0f - (float) (int) (s.iconSize + s.iconGap + s.paddingLeft) - s.paddingRight) + (int) s.paddingLeft;
            const auto arrowLeft = (int) (150.0f - s.paddingRight - s.iconSize);
            // A tolerance of 60 also counts softened glyph edges. The rows from 2 to 18 of the 21
            // leave out the top and bottom edges.
            EXPECT_GT (selectTest::pixelsNear (image, { (int) s.paddingLeft, 2, 20, 17 }, s.textColor, 60), 5) << themeName << " " << c.what;
            // One pixel is left free at either end of the gap, so the strip is iconGap - 2 pixels
            // wide. A long text that was not shortened would leave text-coloured pixels in it.
            EXPECT_EQ (selectTest::pixelsNear (image, { textEnd + 1, 2, arrowLeft - textEnd - 2, 17 }, s.textColor, 60), 0)
                << themeName << " " << c.what;
            EXPECT_GT (selectTest::pixelsNear (image, { arrowLeft, 2, (int) s.iconSize, 17 }, s.textColor, 60), 5) << themeName << " " << c.what;
        }
    }
}

TEST (Select, ShowsEveryMajorAndMinorKeyWholeInTheBoxEditorsKeyFields)
{
    // The sample and loop editors' key field is 60 pixels wide, the edit-box
    // dialog's and the media explorer's 70.
    for (const char* themeName : { "Light", "Dark" })
    {
        const testSupport::ScopedTheme scopedTheme (themeName);

        for (const int width : { 60, 70 })
        {
            // The key's code doubles as the item id, so selecting the code shows its name.
            for (const auto code : KeyCodes::getSelectorOrder())
            {
                // The seventh chords ("C#m7") are left to the ellipsis.
                const auto name = KeyCodes::getName (code);
                if (name.endsWithChar ('7'))
                    continue;

                zet::Select select;
                select.setBounds (0, 0, width, 21);
                select.list.addItem (name, code);
                select.setSelectedId (code, false);

                const auto& s = zet::Themes::getInstance().theme->selectStyles.at (0).at (0);
                juce::Array<int> expected;
                juce::Array<float> offsets;
                // These are the glyphs of the full name at the select's font height. A shortened
                // name would draw an ellipsis and differ from them. The offsets are not used, but
                // the call has to fill them.
                zet::Themes::getInstance().theme->fontRegular.withHeight (s.fontHeight).getGlyphPositions (name, expected, offsets);
                const std::vector<int> glyphs (expected.begin(), expected.end());

                EXPECT_EQ (testSupport::TextContrast::glyphsOf (select), glyphs) << themeName << " " << width << " \"" << name << "\"";
            }
        }
    }
}
