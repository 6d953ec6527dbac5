/*
 * Exercises an icon grid through its public calls, simulated mouse input and rendered pixels, with
 * expected values worked out by hand from cells of 27.2, gaps of 5.1 and margins of 6.8. The
 * helpers fill a grid, compute where a cell lies, and record what its selection callback delivers.
 * Item positions and icon numbers are separate things: fill makes them equal, while tests that add
 * chosen icons keep them apart. Mouse positions are in the grid's own coordinates, so the scroll
 * offset decides which item they meet. Tests that depend on colours repeat their checks in both
 * themes.
 */
#include "zetgui/components/IconGrid.h"
#include "resources/IconTable.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

namespace iconGridTest
{
namespace
{
constexpr int gridWidth = 203;

/** A grid of the first count icons of the table, 203 x height. */
void fill (zet::IconGrid& grid, int count, int height)
{
    // Item n holds icon n here, so tests using this helper can compare positions with icon numbers
    // directly. Tests that must tell the two apart add their icons by hand.
    for (int i = 0; i < count; ++i)
        grid.addItem (i);

    grid.setSize (gridWidth, height);
}

/** The centre of item n's cell in grid coordinates, at scroll offset 0. */
juce::Point<float> cellCentre (int n)
{
    // One cell plus one gap, 32.3. Item 6 is column 0 of row 1, so its centre is 6.8 + 13.6 = 20.4
    // across and 32.3 + 20.4 = 52.7 down.
    const auto step = 27.2f + 5.1f;
    return { static_cast<float> (n % 6) * step + 6.8f + 13.6f, static_cast<float> (n / 6) * step + 6.8f + 13.6f };
}

struct Pick
{
    // Starts at -2, which is neither an icon number nor the -1 used for no selection, so a
    // callback that never ran stays recognisable.
    int iconIndex = -2;
    juce::Path path;
    juce::String name;
    int calls = 0;
};

void record (zet::IconGrid& grid, Pick& pick)
{
    // The callback keeps a reference to pick, so pick has to stay alive for as long as the grid
    // may report a selection.
    grid.onSelect = [&pick] (int iconIndex, juce::Path path, juce::String name) {
        pick.iconIndex = iconIndex;
        pick.path = std::move (path);
        pick.name = std::move (name);
        ++pick.calls;
    };
}

void expectNear (juce::Colour actual, juce::Colour expected, const char* where)
{
    // Allows a small difference of 2 for rounding and blending; on failure both colours are
    // printed with their alpha.
    EXPECT_TRUE (testSupport::coloursNear (actual, expected, 2))
        << where << ": " << actual.toDisplayString (true) << " against " << expected.toDisplayString (true);
}
} // namespace

TEST (IconGridLayout, RowsAndContentSize)
{
    struct Case
    {
        // Rows are count / 6 rounded up: 6 items still fit one row, the 7th opens a second. Height
        // is 13.6 + 27.2 rows + 5.1 (rows - 1), so 3 rows give 13.6 + 81.6 + 10.2 = 105.4.
        int count, rows;
        float contentHeight;
    };

    // Six columns of 27.2 with gaps of 5.1 and margins of 6.8.
    const Case cases[] {
        { 1, 1, 40.8f },
        { 6, 1, 40.8f },
        { 7, 2, 73.1f },
        { 13, 3, 105.4f },
        { IconTable::count, 55, 1785.0f },
    };

    for (const auto* themeName : { "Light", "Dark" })
    {
        // The theme is switched before the grid is constructed, so each grid is built and measured
        // under the theme being tested.
        testSupport::ScopedTheme theme (themeName);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (themeName) + " " + juce::String (c.count));
            zet::IconGrid grid;
            fill (grid, c.count, 100);

            EXPECT_EQ (grid.getColumns(), 6);
            EXPECT_EQ (grid.getRows(), c.rows);
            EXPECT_EQ (static_cast<int> (grid.getItems().size()), c.count);
            // 6 x 27.2 + 5 x 5.1 + 2 x 6.8 = 202.3. The width counts all six columns even when the
            // grid holds a single item.
            EXPECT_NEAR (grid.getContentWidth(), 202.3f, 1.0e-3f);
            EXPECT_NEAR (grid.getContentHeight(), c.contentHeight, 1.0e-3f);
        }
    }
}

TEST (IconGridLayout, ItemsCarryTheirTableNameAndAPathFittedToTheirCell)
{
    zet::IconGrid grid;

    // Numbers outside the table are skipped, the rest keep their order.
    for (const auto icon : { -1, 50, IconTable::count, 31, 1000, 0 })
        grid.addItem (icon);

    const auto& items = grid.getItems();
    // Has to stop the test on failure, because the checks below index items and expected with the
    // same n.
    ASSERT_EQ (items.size(), 3u);

    const int expected[] { 50, 31, 0 };

    for (size_t n = 0; n < items.size(); ++n)
    {
        SCOPED_TRACE (n);
        EXPECT_EQ (items[n].iconIndex, expected[n]);
        EXPECT_EQ (items[n].name, iconTable[static_cast<size_t> (expected[n])].name);
    }

    // Icon 0 is a placeholder without outline; the others fill their cell.
    EXPECT_TRUE (items[2].path.isEmpty());

    // Stops before item 2, whose empty path has no bounds worth comparing with a cell.
    for (size_t n = 0; n < 2; ++n)
    {
        const auto centre = cellCentre (static_cast<int> (n));
        const auto cell = juce::Rectangle<float> (27.2f, 27.2f).withCentre (centre);
        const auto bounds = items[n].path.getBounds();
        // The 0.01 margin absorbs float rounding. Containment alone would accept an outline that
        // is too small, so the next check also requires the longer side to reach the full 27.2.
        EXPECT_TRUE (cell.expanded (0.01f).contains (bounds)) << bounds.toString();
        EXPECT_NEAR (juce::jmax (bounds.getWidth(), bounds.getHeight()), 27.2f, 0.01f);
    }
}

TEST (IconGridMouse, ClickOnACellReportsItsIconAndBetweenCellsNothing)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        zet::IconGrid grid;

        // Seven icons make a second row with one item, and starting at 48 keeps positions and icon
        // numbers different: item 6 is icon 54, so a mix-up of the two shows.
        for (const auto icon : { 48, 49, 50, 51, 52, 53, 54 })
            grid.addItem (icon);

        // Two rows need 73.1, so at height 80 nothing scrolls and cellCentre applies unchanged.
        grid.setSize (gridWidth, 80);
        Pick pick;
        record (grid, pick);
        testSupport::MouseDriver mouse (grid);

        // Item 6 is the first of the second row.
        mouse.move (cellCentre (6));
        EXPECT_EQ (grid.getHover(), 6);
        mouse.click (cellCentre (6));

        EXPECT_EQ (pick.calls, 1);
        EXPECT_EQ (pick.iconIndex, 54);
        EXPECT_EQ (pick.name, iconTable[54].name);
        // The callback hands over the path as laid out in the grid, with the bounds of its cell,
        // not an outline at the origin.
        EXPECT_EQ (pick.path.getBounds(), grid.getItems()[6].path.getBounds());
        EXPECT_EQ (grid.getSelected(), 6);

        // The highlight is a rounded box 5.1 beyond the cell, less the 1.7 inset.
        const auto selection = grid.getStyle().selectionColor;
        // Row 1 starts at 39.1 and the highlight at 39.1 - 5.1 + 1.7 = 35.7. Pixel row 37 is
        // therefore inside the highlight but above the icon, which cannot cover it.
        expectNear (testSupport::renderComponent (grid).getPixelAt (20, 37), selection, "highlight above the cell");

        // x 35 lies in the gap between the first and the second column.
        mouse.move ({ 35.0f, 20.0f });
        EXPECT_EQ (grid.getHover(), -1);
        mouse.click ({ 35.0f, 20.0f });

        // Still the one call from the first click: a click in a gap drops the selection without
        // notifying.
        EXPECT_EQ (pick.calls, 1);
        EXPECT_EQ (grid.getSelected(), -1);

        // Rendered again because the earlier picture was taken while item 6 was still selected.
        const auto image = testSupport::renderComponent (grid);

        // Scans every pixel with a wider tolerance of 8, so that a faint remainder of the
        // highlight counts as well. The first hit ends the test.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_FALSE (testSupport::coloursNear (image.getPixelAt (x, y), selection, 8))
                    << "highlight left at " << x << ", " << y;
    }
}

TEST (IconGridMouse, CellEdgesAreTruncatedAndScrollingShiftsThem)
{
    zet::IconGrid grid;
    fill (grid, IconTable::count, 100);
    testSupport::MouseDriver mouse (grid);

    // Row 3 starts at 6.8 + 3 x 32.3 = 103.7. Scrolled by 100.5 that is 3.2 in the view, so y 3
    // meets item 18 and y 2 still falls in the gap above it.
    struct Case
    {
        float scroll;
        juce::Point<float> position;
        int item;
    };

    // Cell 0 spans 6 <= x < 33.2; cell 1 starts at trunc(39.1) = 39.
    const Case cases[] {
        { 0.0f, { 6.0f, 6.0f }, 0 },
        { 0.0f, { 5.0f, 6.0f }, -1 },
        { 0.0f, { 33.0f, 33.0f }, 0 },
        { 0.0f, { 34.0f, 20.0f }, -1 },
        { 0.0f, { 39.0f, 20.0f }, 1 },
        { 0.0f, { 38.0f, 20.0f }, -1 },
        { 100.0f, { 20.0f, 10.0f }, 18 },
        { 100.5f, { 20.0f, 3.0f }, 18 },
        { 100.5f, { 20.0f, 2.0f }, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position.toString() + " at " + juce::String (c.scroll));
        grid.setScrollPosition (c.scroll);
        // Confirms that the offset was taken over without being limited; otherwise the expected
        // item would belong to a different scroll position.
        ASSERT_FLOAT_EQ (grid.getScrollOffset(), c.scroll);
        mouse.move (c.position);
        EXPECT_EQ (grid.getHover(), c.item);
    }
}

TEST (IconGridMouse, APressAfterScrollingPicksTheItemUnderThePointer)
{
    zet::IconGrid grid;
    fill (grid, IconTable::count, 100);
    Pick pick;
    record (grid, pick);
    testSupport::MouseDriver mouse (grid);

    mouse.move ({ 20.0f, 10.0f });
    // Establishes a hover on item 0 that the following scroll makes stale. Without it the test
    // would not show that a press looks up the item afresh.
    ASSERT_EQ (grid.getHover(), 0);

    // The wheel scrolls the content three rows under a resting pointer.
    grid.setScrollPosition (100.0f);
    mouse.click ({ 20.0f, 10.0f });

    // At offset 100, y 10 is 110 in the content, inside row 3 (103.7 to 130.9), and 3 x 6 = 18.
    // The icon number matches because fill adds icons in table order.
    EXPECT_EQ (grid.getSelected(), 18);
    EXPECT_EQ (pick.iconIndex, 18);
    EXPECT_EQ (pick.calls, 1);
}

TEST (IconGridScroll, SelectionScrollsToTheMiddleWithinTheContent)
{
    zet::IconGrid grid;
    fill (grid, IconTable::count, 180);
    // The largest offset, 1605, at which the last row's margin meets the bottom of the view.
    const auto maximum = 1785.0f - 180.0f;

    // Icons 306 and 312 straddle the lower limit: row 51 centres at 1577.7, which is still
    // allowed, while row 52 would need 1610 and is held at 1605. Icon 24 is the first row tried
    // that needs scrolling at all: 4 x 32.3 + 20.4 - 90 = 59.6.
    struct Case
    {
        int icon;
        float offset;
    };

    // Row r's centre is at 32.3 r + 20.4; the view's middle is 90 down.
    const Case cases[] {
        { 0, 0.0f },
        { 5, 0.0f },
        { 6, 0.0f },
        { 24, 59.6f },
        { 325, maximum },
        { 324, maximum },
        { 312, maximum },
        { 306, 51 * 32.3f + 20.4f - 90.0f },
        { 160, 26 * 32.3f + 20.4f - 90.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.icon);
        // Starting from 500, which no case expects, makes sure the result comes from
        // scrollToSelected and not from the previous case.
        grid.setScrollPosition (500.0f);
        grid.setSelectedId (c.icon);
        ASSERT_EQ (grid.getSelected(), c.icon);
        EXPECT_NEAR (grid.scrollToSelected(), c.offset, 1.0e-3f);
        EXPECT_NEAR (grid.getScrollOffset(), c.offset, 1.0e-3f);
    }

    // An icon the grid does not hold selects nothing, and nothing scrolls.
    grid.setScrollPosition (500.0f);
    grid.setSelectedId (-1);
    EXPECT_EQ (grid.getSelected(), -1);
    // The return value -1 says that nothing was selected; real offsets start at 0, so the two
    // cannot be confused.
    EXPECT_EQ (grid.scrollToSelected(), -1.0f);
    EXPECT_EQ (grid.getScrollOffset(), 500.0f);
}

TEST (IconGridScroll, ScrollPositionIsLimitedToTheContent)
{
    zet::IconGrid grid;
    // Three rows are 105.4 high, which leaves 105.4 - 60 = 45.4 to scroll. Requests at exactly
    // that limit pass, and those beyond it are cut back.
    fill (grid, 13, 60);

    const std::pair<float, float> cases[] {
        { -5.0f, 0.0f },
        { 20.0f, 20.0f },
        { 45.4f, 45.4f },
        { 400.0f, 45.4f },
    };

    for (const auto& [requested, expected] : cases)
    {
        grid.setScrollPosition (requested);
        EXPECT_NEAR (grid.getScrollOffset(), expected, 1.0e-3f) << requested;
    }

    // A grid taller than its content does not scroll; one without height
    // keeps its offset.
    grid.setSize (gridWidth, 200);
    grid.setScrollPosition (30.0f);
    EXPECT_EQ (grid.getScrollOffset(), 0.0f);

    grid.setSize (gridWidth, 0);
    // Content height less a view height of 0 would leave 105.4 to scroll and admit 30, so the
    // unchanged 0 shows that the request was not applied.
    grid.setScrollPosition (30.0f);
    EXPECT_EQ (grid.getScrollOffset(), 0.0f);
}

TEST (IconGridLook, PanelVariantAndScrolledIcons)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        auto& current = *zet::Themes::getInstance().theme;

        zet::IconGrid grid;
        fill (grid, 13, 120);
        // Red serves as the ground behind the grid, so any pixel the grid leaves unpainted is easy
        // to recognise.
        const auto withPanel = testSupport::renderComponent (grid, juce::Colours::red);

        // Variant 0 draws the panel under the content, variant 1 leaves the
        // ground showing; the panel does not scroll.
        expectNear (withPanel.getPixelAt (36, 60), current.getPanelStyle (0).backgroundColor, "panel");
        // The content ends at 105.4, so y 112 is inside the component but beyond the panel.
        expectNear (withPanel.getPixelAt (100, 112), juce::Colours::red, "below the content");

        grid.setVariant (1);
        const auto bare = testSupport::renderComponent (grid, juce::Colours::red);
        // The point (36, 60) lies in the gap between the first two columns, where no icon can
        // cover either the panel or the ground.
        expectNear (bare.getPixelAt (36, 60), juce::Colours::red, "no panel");

        // Scrolled by one row (32.3), item 8 takes the third cell of the first
        // row: it looks as it does unscrolled in that cell of a grid holding
        // it third, and unlike item 2, which was there before.
        grid.setSize (gridWidth, 60);
        const auto bare60 = testSupport::renderComponent (grid, juce::Colours::red);
        // 32.3 is below the limit of 105.4 - 60 = 45.4, so exactly one row moves out and item 8
        // lands where item 2 was.
        grid.setScrollPosition (32.3f);
        ASSERT_NEAR (grid.getScrollOffset(), 32.3f, 1.0e-4f);
        const auto scrolled = testSupport::renderComponent (grid, juce::Colours::red);

        zet::IconGrid reference (1);

        // Icon 0 has no outline, so two of them fill the first two cells without drawing anything
        // and push the compared icon into the third.
        for (const auto icon : { 0, 0, grid.getItems()[8].iconIndex })
            reference.addItem (icon);

        reference.setSize (gridWidth, 40);
        const auto alone = testSupport::renderComponent (reference, juce::Colours::red);

        int differingFromReference = 0, differingFromUnscrolled = 0;

        // The compared area stays within the third cell, which spans x 71.4 to 98.6 and y 6.8 to
        // 34, so neighbouring icons do not enter the count.
        for (int y = 7; y < 34; ++y)
        {
            for (int x = 71; x < 99; ++x)
            {
                const auto pixel = scrolled.getPixelAt (x, y);
                differingFromReference += testSupport::coloursNear (pixel, alone.getPixelAt (x, y), 2) ? 0 : 1;
                differingFromUnscrolled += testSupport::coloursNear (pixel, bare60.getPixelAt (x, y), 2) ? 0 : 1;
            }
        }

        EXPECT_EQ (differingFromReference, 0);
        // Guards the comparison above: if both pictures were blank or the grid had not scrolled,
        // there would be no difference to find here.
        EXPECT_GT (differingFromUnscrolled, 20);
    }
}

TEST (IconGridContent, ClearEmptiesTheGridAndItsSize)
{
    zet::IconGrid grid;
    fill (grid, 40, 100);
    // A selection is made first so that clear has one to drop; otherwise the -1 below would prove
    // nothing.
    grid.setSelectedId (3);
    ASSERT_EQ (grid.getSelected(), 3);

    grid.clear();

    EXPECT_TRUE (grid.getItems().empty());
    EXPECT_EQ (grid.getSelected(), -1);
    EXPECT_EQ (grid.getRows(), 0);
    // Forty items take 7 rows, 234.6 high, so a height left over from before would fail this
    // bound.
    EXPECT_LT (grid.getContentHeight(), 100.0f);

    // An icon added after clear starts again in the first row, with nothing counted from the 40
    // earlier items.
    grid.addItem (7);
    EXPECT_EQ (grid.getRows(), 1);
    EXPECT_NEAR (grid.getContentHeight(), 40.8f, 1.0e-3f);
}

} // namespace iconGridTest
