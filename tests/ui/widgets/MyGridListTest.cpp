/*
 * Checks the grid of text cells on its own, with a fixture filling in the columns, rows and sizes
 * that a drop-down would otherwise set. Mouse events turn a position into a cell index, which the
 * grid keeps as its hover, pressed or selected index; a newly selected cell also sends its id to
 * the callback. Painting then picks each cell's fill from those three indices. The tests compare
 * indices and reports first, and rendered pixels after that. Positions outside the cells matter as
 * much as those inside, since some are held to the nearest cell and others select nothing.
 */
#include "ui/widgets/MyGridList.h"

#include "ui/widgets/CellLookColours.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace myGridListTest
{
namespace
{
/** Five cells "1" … "5" with ids 1 … 5 in a grid of three columns and two
    rows, the way a drop-down sets one up, reporting into reports.
*/
struct FiveCells
{
    // Sets by hand values that depend on each other. A width of 150 gives cells of (150 - 2) / 3 =
    // 49, the 2 being the border on both sides, with one pixel to spare; 149 gives 49 with no
    // remainder. Two rows of 28 make a height of 58.
    explicit FiveCells (GridListTheme& theme, int gridWidth = 150) : grid (theme)
    {
        grid.columns = 3;
        grid.rows = 2;
        grid.width = gridWidth;
        grid.cellWidth = (gridWidth - 2) / 3;
        grid.height = 2 * theme.rowHeight + 2;
        grid.setSize (grid.width, grid.height);

        for (int id = 1; id <= 5; ++id)
            grid.items.push_back ({ juce::String (id), id });

        // The count is a field of its own beside the items and has to match them: the sixth place,
        // index 5, counts as no cell because it is not below 5.
        grid.count = 5;
        // The callback holds this fixture's address, so a FiveCells has to stay where it was built
        // and must not be copied or moved.
        grid.setOnSelect ([this] (int id) { reports.push_back (id); });
    }

    MyGridList grid;
    std::vector<int> reports;
};
} // namespace
} // namespace myGridListTest

TEST (MyGridList, APressSelectsTheCellUnderItOnce)
{
    struct Case
    {
        const char* name;
        int gridWidth;
        std::vector<juce::Point<float>> presses;
        std::vector<int> reports;
        int selectedIndex;
    };

    // Indices count from 0 and ids from 1, so index 4 goes with report 5. At width 150, x 100
    // still counts as the second column. In the last case x 148 has to stay at index 2; running on
    // to index 3 would select the first cell of the next row. Above, below and to the left,
    // positions are held to the nearest row or column, but the sixth place at (140, 40) is
    // ignored.
    const std::vector<Case> cases {
        { "cells of both rows", 150, { { 10, 10 }, { 60, 10 }, { 148, 10 }, { 10, 40 }, { 100, 40 } }, { 1, 2, 3, 4, 5 }, 4 },
        { "beyond the last cell selects nothing", 150, { { 140, 40 } }, {}, -1 },
        { "beyond the last cell keeps the selection", 150, { { 60, 10 }, { 140, 40 } }, { 2 }, 1 },
        { "the selected cell again does not report", 150, { { 60, 10 }, { 60, 12 } }, { 2 }, 1 },
        { "below the grid is the last row", 150, { { 60, 200 } }, { 5 }, 4 },
        { "left of and above the grid is the first cell", 150, { { -9, -9 } }, { 1 }, 0 },
        { "right of the last column stays in its row", 149, { { 148, 10 } }, { 3 }, 2 },
    };

    WidgetStyle style;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        myGridListTest::FiveCells cells (style.gridList, c.gridWidth);
        testSupport::MouseDriver mouse (cells.grid);

        for (auto p : c.presses)
        {
            // Press and release go in pairs, so the pressed index has to be back at -1 before the
            // next press.
            mouse.press (p);
            mouse.release (p);
            EXPECT_EQ (cells.grid.pressedIndex, -1);
        }

        EXPECT_EQ (cells.reports, c.reports);
        EXPECT_EQ (cells.grid.selectedIndex, c.selectedIndex);
    }
}

TEST (MyGridList, HoverFollowsTheMouse)
{
    WidgetStyle style;
    myGridListTest::FiveCells cells (style.gridList);
    testSupport::MouseDriver mouse (cells.grid);

    mouse.move ({ 60.0f, 40.0f });
    EXPECT_EQ (cells.grid.hoverIndex, 4);
    // The pointer is still inside the component, but over the sixth place. The hover has to be
    // cleared there and not left on the last cell reached.
    mouse.move ({ 140.0f, 40.0f });
    EXPECT_EQ (cells.grid.hoverIndex, -1);
    mouse.move ({ 10.0f, 10.0f });
    EXPECT_EQ (cells.grid.hoverIndex, 0);
    mouse.exit ({ -1.0f, 10.0f });
    EXPECT_EQ (cells.grid.hoverIndex, -1);
}

TEST (MyGridList, PaintsCellsByStateWithOnlyTheGridsOuterCornersRounded)
{
    WidgetStyle style;
    const testSupport::ScopedTheme dark ("Dark");
    // The alternative grid's hover fill differs from its normal fill.
    myGridListTest::FiveCells cells (style.gridListAlt);
    testSupport::MouseDriver mouse (cells.grid);
    // The press selects index 1. The later move hovers index 3, so the selected and the hovered
    // cell lie in different rows.
    mouse.press ({ 60.0f, 10.0f });
    mouse.release ({ 60.0f, 10.0f });
    mouse.move ({ 10.0f, 40.0f });

    const auto image = testSupport::renderComponent (cells.grid);
    const juce::Colour normal (0xff323e44), hover (0xffffdead), selected (0xff1f2a2f), background (0xfff919f0);

    struct Probe
    {
        const char* name;
        int x, y;
        juce::Colour colour;
    };

    // Cells are 49 × 28 from (1, 1); the sixth is missing.
    const std::vector<Probe> probes {
        { "normal cell", 5, 25, normal },
        { "selected cell", 55, 25, selected },
        { "hover cell", 45, 54, hover },
        { "normal cell of the second row", 55, 54, normal },
        { "no sixth cell", 120, 45, background },
        { "square inner corner", 1, 29, hover },
        { "square inner corner of the top row", 99, 1, normal },
    };

    for (const auto& p : probes)
    {
        SCOPED_TRACE (p.name);
        EXPECT_EQ (image.getPixelAt (p.x, p.y), p.colour);
    }

    // The grid's outer corners: top-left, top-right and bottom-left cells.
    EXPECT_NE (image.getPixelAt (1, 1), normal);
    EXPECT_NE (image.getPixelAt (147, 1), normal);
    EXPECT_NE (image.getPixelAt (1, 56), hover);

    const testSupport::ScopedTheme light ("Light");
    EXPECT_TRUE (testSupport::sameImage (image, testSupport::renderComponent (cells.grid)));
}

TEST (MyGridList, ALongTextEndsInAnEllipsisInsideItsCell)
{
    WidgetStyle style;
    myGridListTest::FiveCells cells (style.gridList);
    cells.grid.items[0].text = "WWWWWWWWWWWW";

    const auto image = testSupport::renderComponent (cells.grid);
    const juce::Colour normal (0xff323e44);

    // The text keeps to its 49-wide cell: the next cell's left part is clear.
    for (int py = 3; py < 27; ++py)
        for (int px = 50; px < 56; ++px)
            ASSERT_EQ (image.getPixelAt (px, py), normal) << px << ", " << py;

    // It ends in low dots, not in a letter reaching up to the cap height.
    int rightmost = -1, topOfText = 28, topOfEnd = 28;
    // Measures the ink of the text. Columns 1 to 3 and 47 to 49 are left out so that the cell's
    // edges cannot pass for text. The starting values -1 and 28 mean that nothing was found.
    for (int px = 1; px < 50; ++px)
        for (int py = 1; py < 29; ++py)
            if (image.getPixelAt (px, py) != normal && px > 3 && px < 47)
            {
                rightmost = juce::jmax (rightmost, px);
                topOfText = juce::jmin (topOfText, py);
            }

    // Ink has to reach past the middle of the cell. This also rules out -1, so that the four
    // columns scanned next exist.
    ASSERT_GT (rightmost, 25);

    for (int px = rightmost - 3; px <= rightmost; ++px)
        for (int py = 1; py < 29; ++py)
            if (image.getPixelAt (px, py) != normal)
                topOfEnd = juce::jmin (topOfEnd, py);

    // With text starting at y 10, for example, the last four columns may hold no ink above y 17.
    // The upper part of a W there would fail this.
    EXPECT_GT (topOfEnd, topOfText + 6);
}

TEST (MyGridList, HoverPressAndSelectionFillTheCellsTheMouseReached)
{
    WidgetStyle style;
    // A copy whose fills differ from each other, so that one pixel tells a cell's state. It is
    // declared before the grid, which is built on a reference to it.
    auto theme = cellLookColours::withDistinctFills (style.gridListAlt);
    myGridListTest::FiveCells cells (theme);
    auto& grid = cells.grid;
    testSupport::MouseDriver mouse (grid);

    // A spot of cell i left of its centred text, clear of border and corner.
    const auto fillOf = [&theme] (const juce::Image& image, int i) {
        // Cell 4, for example, is probed at x 1 * 49 + 5 = 54 and y 1 * 28 + 8 = 36.
        return image.getPixelAt ((i % 3) * 49 + 5, (i / 3) * theme.rowHeight + 8);
    };
    const auto expectFills = [&] (const std::vector<juce::Colour>& fills) {
        const auto image = testSupport::renderComponent (grid);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (fillOf (image, i), fills[(size_t) i]) << "cell " << i;
    };
    const auto n = theme.normalFill, h = theme.hoverFill, s = theme.selectedFill;

    expectFills ({ n, n, n, n, n });

    mouse.click ({ 10.0f, 10.0f });
    // Moving off the clicked cell separates the two states: cell 0 keeps the selected fill while
    // cell 1 takes the hover fill.
    mouse.move ({ 60.0f, 10.0f });
    EXPECT_EQ (grid.selectedIndex, 0);
    EXPECT_EQ (grid.hoverIndex, 1);
    expectFills ({ s, h, n, n, n });

    // A held press on a cell of the second row: pressed and selected there.
    mouse.press ({ 60.0f, 40.0f });
    EXPECT_EQ (grid.pressedIndex, 4);
    EXPECT_EQ (grid.selectedIndex, 4);
    // Writing the field takes the selection off cell 4 while the button is still held. Its
    // selected fill below can then only come from the pressed index. Cell 1 keeps the hover fill,
    // because the press came without a move.
    grid.selectedIndex = 0;
    expectFills ({ s, h, n, n, s });

    mouse.release ({ 60.0f, 40.0f });
    EXPECT_EQ (grid.pressedIndex, -1);
    expectFills ({ s, h, n, n, n });

    mouse.exit ({ -1.0f, 10.0f });
    EXPECT_EQ (grid.hoverIndex, -1);
    expectFills ({ s, n, n, n, n });
}
