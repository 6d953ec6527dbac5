/*
 * Checks a list of equally high rows that react to hovering, pressing and selecting, and how each
 * state is painted. The tests add rows, send mouse events or select by id, then read the state
 * indices, the ids passed to the callback and the rendered pixels. The selected, hovered and
 * pressed rows are tracked separately, each with -1 for none. A press reports its row even if that
 * row is already selected, while selecting by id reports nothing. Rows of the plain theme are 28
 * high, which explains most y values here.
 */
#include "ui/widgets/MyList.h"

#include "ui/widgets/CellLookColours.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace myListTest
{
namespace
{
const juce::Colour normalFill (0xff323e44);
const juce::Colour selectedFill (0xff1f2a2f);

/** A list of rows "Kick" 10, "Snare" 20, "Hat" 30, 200 wide, reporting into
    reports.
*/
struct ThreeRows
{
    // The width is set before the rows because addItem applies it to the bounds. The callback
    // captures this, so a fixture must stay where it was built.
    explicit ThreeRows (ListTheme& theme) : list (theme)
    {
        list.width = 200;
        list.addItem ("Kick", 10);
        list.addItem ("Snare", 20);
        list.addItem ("Hat", 30);
        list.setOnSelect ([this] (int id) { reports.push_back (id); });
    }

    MyList list;
    std::vector<int> reports;
};

/** Whether any pixel of the rectangle differs from colour. */
bool anyPixelOtherThan (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    for (int py = area.getY(); py < area.getBottom(); ++py)
        for (int px = area.getX(); px < area.getRight(); ++px)
            if (image.getPixelAt (px, py) != colour)
                return true;

    return false;
}
} // namespace
} // namespace myListTest

TEST (MyList, AddingRowsGrowsTheListUnlessItsHeightIsFixed)
{
    WidgetStyle style;
    MyList plain (style.plainList);
    plain.setTopLeftPosition (5, 7);
    plain.width = 120;
    plain.addItem ("A", 1);
    plain.addItem ("B", 2);
    EXPECT_EQ (plain.count, 2);
    // Two rows of 28. Adding rows changes only the size, so the position set before them stays.
    EXPECT_EQ (plain.height, 56);
    EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (5, 7, 120, 56));

    // The combo list's border adds its width above and below.
    MyList bordered (style.comboList);
    bordered.addItem ("A", 1);
    EXPECT_EQ (bordered.height, 30);

    MyList fixed (style.plainList);
    fixed.fixedHeight = true;
    fixed.width = 80;
    fixed.height = 40;
    fixed.addItem ("A", 1);
    fixed.addItem ("B", 2);
    // Two rows would need 56, but the given 40 stays. The bounds still take their size from the
    // width and height fields.
    EXPECT_EQ (fixed.getBounds(), juce::Rectangle<int> (0, 0, 80, 40));
}

TEST (MyList, APressSelectsTheRowUnderItAndAlwaysReports)
{
    struct Case
    {
        const char* name;
        int scrollOffset;
        std::vector<float> pressYs;
        std::vector<int> reports;
        int selectedId;
    };

    const std::vector<Case> cases {
        { "each row", 0, { 5.0f, 40.0f, 83.0f }, { 10, 20, 30 }, 30 },
        { "below the last row takes the last, twice", 0, { 200.0f, 200.0f }, { 30, 30 }, 30 },
        { "the selected row again", 0, { 30.0f, 30.0f }, { 20, 20 }, 20 },
        { "above the first row takes the first", -28, { -50.0f }, { 10 }, 10 },
        { "scrolled by one row", -28, { 5.0f }, { 20 }, 20 },
    };

    WidgetStyle style;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        myListTest::ThreeRows rows (style.plainList);
        // A negative offset moves the rows up, so the row under y is (y − scrollOffset) / 28: with
        // -28 a press at 5 gives 33 / 28, row 1. A press at -50 gives -22, which is held to row 0,
        // just as 200 is held to the last row.
        rows.list.scrollOffset = c.scrollOffset;
        testSupport::MouseDriver mouse (rows.list);

        for (auto pressY : c.pressYs)
        {
            mouse.press ({ 50.0f, pressY });
            // While the button is held the pressed row is also the selected one; releasing clears
            // the pressed index and keeps the selection.
            EXPECT_EQ (rows.list.pressedIndex, rows.list.selectedIndex);
            mouse.release ({ 50.0f, pressY });
            EXPECT_EQ (rows.list.pressedIndex, -1);
        }

        EXPECT_EQ (rows.reports, c.reports);
        EXPECT_EQ (rows.list.getSelectedId(), c.selectedId);
    }
}

// indexOfId is a lookup that also selects the row it returns. An unknown id falls back to row 0,
// so the result does not tell whether the id was found; -1 comes back only for the empty list.
TEST (MyList, IndexOfIdSelectsWithoutReporting)
{
    struct Case
    {
        const char* name;
        int rows;
        int id;
        int index;
        int selectedId;
    };

    const std::vector<Case> cases {
        { "known id", 3, 20, 1, 20 },
        { "first of equal ids", 4, 30, 2, 30 },
        { "unknown id takes the first row", 3, 99, 0, 10 },
        { "empty list", 0, 10, -1, -1 },
    };

    WidgetStyle style;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MyList list (style.plainList);
        std::vector<int> reports;
        list.setOnSelect ([&reports] (int id) { reports.push_back (id); });

        const std::vector<std::pair<juce::String, int>> items { { "Kick", 10 }, { "Snare", 20 }, { "Hat", 30 }, { "Hat again", 30 } };
        for (int i = 0; i < c.rows; ++i)
            list.addItem (items[static_cast<size_t> (i)].first, items[static_cast<size_t> (i)].second);

        // Adding rows selects nothing, so the id is -1 until the lookup below, which is why this
        // check comes first.
        EXPECT_EQ (list.getSelectedId(), -1);
        EXPECT_EQ (list.indexOfId (c.id), c.index);
        EXPECT_EQ (list.selectedIndex, c.index);
        EXPECT_EQ (list.getSelectedId(), c.selectedId);
        EXPECT_TRUE (reports.empty());
    }
}

TEST (MyList, HoverFollowsTheMouseAndLeavesWithIt)
{
    WidgetStyle style;
    myListTest::ThreeRows rows (style.plainList);
    testSupport::MouseDriver mouse (rows.list);

    mouse.move ({ 20.0f, 60.0f });
    // y 60 lies in the third row, which covers 56 to 83. Moving the mouse hovers without
    // reporting.
    EXPECT_EQ (rows.list.hoverIndex, 2);
    mouse.move ({ 20.0f, 1.0f });
    EXPECT_EQ (rows.list.hoverIndex, 0);
    mouse.exit ({ 20.0f, -5.0f });
    EXPECT_EQ (rows.list.hoverIndex, -1);
    EXPECT_TRUE (rows.reports.empty());
}

TEST (MyList, PaintsRowsByStateAndTheCheckMarkOnlyOnTheSelectedRow)
{
    WidgetStyle style;
    const testSupport::ScopedTheme dark ("Dark");
    myListTest::ThreeRows rows (style.plainList);
    // Sets up one row of each kind: row 0 normal, row 1 selected, and row 2 hovered by the move to
    // y 60.
    rows.list.indexOfId (20);
    testSupport::MouseDriver (rows.list).move ({ 20.0f, 60.0f });

    const auto image = testSupport::renderComponent (rows.list);
    EXPECT_EQ (image.getWidth(), 200);
    EXPECT_EQ (image.getHeight(), 84);

    // Fill left of the icon, of each row: normal, selected, hover (same fill
    // as normal in this record).
    EXPECT_EQ (image.getPixelAt (2, 14), myListTest::normalFill);
    EXPECT_EQ (image.getPixelAt (2, 42), myListTest::selectedFill);
    EXPECT_EQ (image.getPixelAt (2, 70), myListTest::normalFill);

    // The check mark lies in (iconX, row, iconSize, rowHeight).
    const juce::Rectangle<int> iconBox (5, 0, 16, 28);
    // Each row's box is compared with that row's own fill, so a differing pixel can only come from
    // the check mark.
    EXPECT_FALSE (myListTest::anyPixelOtherThan (image, iconBox, myListTest::normalFill));
    EXPECT_TRUE (myListTest::anyPixelOtherThan (image, iconBox.translated (0, 28), myListTest::selectedFill));
    EXPECT_FALSE (myListTest::anyPixelOtherThan (image, iconBox.translated (0, 56), myListTest::normalFill));

    // Texts: the hover row's is brighter than the normal row's.
    const auto brightest = [&image] (int row) {
        float best = 0.0f;
        for (int py = row * 28; py < row * 28 + 28; ++py)
            for (int px = 26; px < 120; ++px)
                best = juce::jmax (best, image.getPixelAt (px, py).getBrightness());
        return best;
    };
    // Rows 0 and 2 share a fill, so a higher maximum has to come from the text. The scan starts at
    // x 26, to the right of the icon box.
    EXPECT_GT (brightest (2), brightest (0) + 0.1f);

    const testSupport::ScopedTheme light ("Light");
    EXPECT_TRUE (testSupport::sameImage (image, testSupport::renderComponent (rows.list)));
}

TEST (MyList, RoundedListsRoundOnlyTheOuterCornersOfTheRows)
{
    WidgetStyle style;
    MyList list (style.roundList);
    list.width = 100;
    list.addItem ("A", 1);
    list.addItem ("B", 2);
    list.addItem ("C", 3);
    list.indexOfId (1);

    const auto image = testSupport::renderComponent (list, juce::Colours::black);
    // Three rows of 32 and a 1-pixel border at top and bottom make 98. The first row therefore
    // covers y 1 to 32 and the middle row starts at 33, which places the corner pixels tested
    // below.
    ASSERT_EQ (image.getHeight(), 98);

    // The selected first row is rounded at the top only: its top-left corner
    // shows the list's normal background, its bottom-left the row's fill.
    EXPECT_NE (image.getPixelAt (1, 1), myListTest::selectedFill);
    EXPECT_EQ (image.getPixelAt (1, 32), myListTest::selectedFill);
    EXPECT_EQ (image.getPixelAt (2, 2 + 16), myListTest::selectedFill);
    // A middle row is square.
    EXPECT_EQ (image.getPixelAt (1, 33), myListTest::normalFill);
    // The list's own border, 1 wide, rounded at the corners.
    EXPECT_EQ (image.getPixelAt (0, 48), juce::Colour (0xff576e7a));
    EXPECT_NE (image.getPixelAt (0, 0), juce::Colour (0xff576e7a));
}

TEST (MyList, AnEmptyListPaintsOnlyItsBackground)
{
    WidgetStyle style;
    MyList list (style.plainList);
    list.fixedHeight = true;
    list.height = 30;
    // No addItem call applies the width and height fields here, so the component's size is set
    // directly.
    list.setSize (40, 30);

    const auto image = testSupport::renderComponent (list);
    EXPECT_FALSE (myListTest::anyPixelOtherThan (image, image.getBounds(), myListTest::normalFill));
    EXPECT_EQ (list.getSelectedId(), -1);
}

TEST (MyList, ALongTextEndsInAnEllipsisInsideItsBox)
{
    WidgetStyle style;
    MyList list (style.plainList);
    list.width = 120;
    list.addItem ("WWWWWWWWWWWWWWWWWWWWWWWW", 1);

    const auto image = testSupport::renderComponent (list);
    // The text box runs from textX to width - textRightPadding.
    EXPECT_FALSE (myListTest::anyPixelOtherThan (image, { 112, 0, 8, 28 }, myListTest::normalFill));

    // Columns are scanned from left to right, so the last hit is the rightmost drawn column. A
    // value above 100 means that the text runs nearly to the end of its box at 112.
    int rightmost = -1;
    for (int px = 26; px < 112; ++px)
        for (int py = 0; py < 28; ++py)
            if (image.getPixelAt (px, py) != myListTest::normalFill)
                rightmost = px;

    ASSERT_GT (rightmost, 100);

    // The last few columns hold the ellipsis's dots on the baseline, not a
    // cut letter reaching up to the cap height.
    int topOfEnd = 28;
    for (int px = rightmost - 3; px <= rightmost; ++px)
        for (int py = 0; py < 28; ++py)
            if (image.getPixelAt (px, py) != myListTest::normalFill)
                topOfEnd = juce::jmin (topOfEnd, py);

    int topOfText = 28;
    for (int px = 26; px < 40; ++px)
        for (int py = 0; py < 28; ++py)
            if (image.getPixelAt (px, py) != myListTest::normalFill)
                topOfText = juce::jmin (topOfText, py);

    // A smaller y is higher up, so the end of the text has to start more than 6 pixels below the
    // top of the first letters.
    EXPECT_GT (topOfEnd, topOfText + 6);
}

TEST (MyList, HoverPressAndSelectionFillTheRowsTheMouseReached)
{
    WidgetStyle style;
    // The plain theme paints normal and hovered rows alike, so distinct fills are needed to tell
    // the states apart.
    auto theme = cellLookColours::withDistinctFills (style.plainList);
    theme.normalShowIcon = theme.hoverShowIcon = theme.selectedShowIcon = false;
    myListTest::ThreeRows rows (theme);
    rows.list.addItem ("Clap", 40);
    auto& list = rows.list;
    testSupport::MouseDriver mouse (list);

    // Right of each row's text, clear of the list's border.
    const auto expectFills = [&] (const std::vector<juce::Colour>& fills) {
        const auto image = testSupport::renderComponent (list);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (image.getPixelAt (190, i * theme.rowHeight + 8), fills[(size_t) i]) << "row " << i;
    };
    const auto n = theme.normalFill, h = theme.hoverFill, s = theme.selectedFill;
    const auto rowY = [&theme] (int i) { return (float) (i * theme.rowHeight + 5); };

    expectFills ({ n, n, n, n });

    mouse.click ({ 50.0f, rowY (0) });
    mouse.move ({ 50.0f, rowY (1) });
    EXPECT_EQ (list.selectedIndex, 0);
    EXPECT_EQ (list.hoverIndex, 1);
    expectFills ({ s, h, n, n });

    // A held press: pressed and selected on the row under it.
    mouse.press ({ 50.0f, rowY (3) });
    EXPECT_EQ (list.pressedIndex, 3);
    EXPECT_EQ (list.selectedIndex, 3);
    // Moving the selection away by hand leaves row 3 pressed but not selected, which shows that a
    // pressed row gets the selected fill on its own account. The hover stays on row 1, where the
    // last move put it.
    list.selectedIndex = 0;
    expectFills ({ s, h, n, s });

    mouse.release ({ 50.0f, rowY (3) });
    EXPECT_EQ (list.pressedIndex, -1);
    // Releasing does not select the row again, so row 3 returns to the normal fill and row 0 stays
    // selected.
    expectFills ({ s, h, n, n });

    mouse.exit ({ -1.0f, 10.0f });
    EXPECT_EQ (list.hoverIndex, -1);
    expectFills ({ s, n, n, n });
}
