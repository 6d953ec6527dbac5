/*
 * Checks how MyColourGrid maps pointer positions to cells, reports a chosen colour and outlines
 * cells by their state. fill() lays out each grid, and the tests then send mouse events or set the
 * index fields directly before they look at pixels. A move sets hoverIndex, and a press acts on
 * the cell the last move reached by setting pressedIndex and selectedIndex. onSelect gets the
 * palette position of the cell, not its index. A hoverIndex or pressedIndex of -1 stands for no
 * cell.
 */
#include "ui/widgets/MyColourGrid.h"

#include "ui/widgets/CellLookColours.h"
#include "model/NamedColour.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace myColourGridTest
{
namespace
{
/** A grid of four columns of 22-pixel cells holding the given palette positions. */
void fill (MyColourGrid& grid, const std::vector<int>& numbers)
{
    // Appends, so it expects a fresh grid: a second call would leave more items than count. The
    // numbers index the palette table unchecked and must lie inside it.
    for (auto n : numbers)
        grid.items.push_back ({ namedColourTable[(size_t) n].name, n });

    grid.count = (int) numbers.size();
    grid.columns = 4;
    grid.cellWidth = 22;
    // Rounds up, so a partly filled last row still counts: 5 cells give (5 + 3) / 4 = 2 rows, and
    // 4 cells give 7 / 4 = 1.
    grid.rows = (grid.count + 3) / 4;
    grid.width = 88;
    grid.height = 22 * grid.rows;
    grid.setBounds (0, 24, grid.width, grid.height);
}

juce::Colour paletteColour (int n)
{
    return juce::Colour (namedColourTable[(size_t) n].argb);
}
} // namespace
} // namespace myColourGridTest

TEST (MyColourGrid, CellUnderThePointer)
{
    WidgetStyle style;
    MyColourGrid grid (style.colourPicker.grid);
    myColourGridTest::fill (grid, { 1, 2, 3, 4, 5, 6 });
    testSupport::MouseDriver mouse (grid);

    struct Case
    {
        float px, py;
        int expected;
    };

    // The index is row * 4 + column. A shared edge belongs to the cell on its right, so x 21 is
    // cell 0 and x 22 is cell 1. (5, 23) falls in row 1, column 0, which is cell 4. (50, 30) would
    // be cell 6, but the grid has only 0 to 5, hence -1.
    for (const auto& c : std::vector<Case> { { 1.0f, 1.0f, 0 },
                                             { 21.0f, 21.0f, 0 },
                                             { 22.0f, 1.0f, 1 },
                                             { 87.0f, 5.0f, 3 },
                                             { 5.0f, 23.0f, 4 },
                                             { 30.0f, 43.0f, 5 },
                                             { 50.0f, 30.0f, -1 },
                                             { 80.0f, 40.0f, -1 } })
    {
        SCOPED_TRACE (testing::Message() << c.px << ", " << c.py);
        mouse.move ({ c.px, c.py });
        EXPECT_EQ (grid.hoverIndex, c.expected);
    }

    mouse.exit ({ 200.0f, 200.0f });
    EXPECT_EQ (grid.hoverIndex, -1);
}

TEST (MyColourGrid, APressChoosesANewCellOnly)
{
    WidgetStyle style;
    MyColourGrid grid (style.colourPicker.grid);
    myColourGridTest::fill (grid, { 20, 7, 9, 11, 13 });
    std::vector<int> reported;
    grid.onSelect = [&reported] (int n) { reported.push_back (n); };
    testSupport::MouseDriver mouse (grid);

    // The second cell: reported by its palette position.
    mouse.move ({ 30.0f, 10.0f });
    // x 30 / 22 gives column 1 in row 0, whose item is palette position 7.
    mouse.press ({ 30.0f, 10.0f });
    EXPECT_EQ (grid.pressedIndex, 1);
    EXPECT_EQ (grid.selectedIndex, 1);
    mouse.release ({ 30.0f, 10.0f });
    EXPECT_EQ (grid.pressedIndex, -1);
    EXPECT_EQ (reported, std::vector<int> { 7 });

    // The selected cell again: nothing reported.
    mouse.move ({ 30.0f, 10.0f });
    mouse.click ({ 30.0f, 10.0f });
    EXPECT_EQ (reported, std::vector<int> { 7 });

    // Beyond the last cell: nothing selected.
    mouse.move ({ 60.0f, 30.0f });
    mouse.press ({ 60.0f, 30.0f });
    EXPECT_EQ (grid.pressedIndex, -1);
    // A press on no cell keeps the earlier choice instead of clearing it.
    EXPECT_EQ (grid.selectedIndex, 1);
    EXPECT_EQ (reported, std::vector<int> { 7 });
}

TEST (MyColourGrid, PaintsEachCellInItsColourWithTheStateBorder)
{
    WidgetStyle style;
    const auto& theme = style.colourPicker.grid;
    MyColourGrid grid (style.colourPicker.grid);
    myColourGridTest::fill (grid, { 20, 7, 9, 11, 13 });
    grid.selectedIndex = 1;
    grid.hoverIndex = 2;

    const auto image = testSupport::renderComponent (grid, juce::Colours::white);

    struct Case
    {
        int px, py;
        juce::Colour expected;
    };

    const auto hoverOverCell = myColourGridTest::paletteColour (9).overlaidWith (theme.hoverBorderColour);
    // Cells start at x 0, 22, 44 and 66, so the outline samples sit on the left edge of cells 3, 1
    // and 2, half-way down. (40, 33) is in row 1, column 1, which would be index 5, one past the
    // last of the five cells.
    for (const auto& c : std::vector<Case> {
             // Cell centres in their palette colours.
             { 11, 11, myColourGridTest::paletteColour (20) },
             { 33, 11, myColourGridTest::paletteColour (7) },
             { 55, 11, myColourGridTest::paletteColour (9) },
             { 77, 11, myColourGridTest::paletteColour (11) },
             { 11, 33, myColourGridTest::paletteColour (13) },
             // Outline: transparent normally, black when selected, translucent black when hovered.
             { 66, 11, myColourGridTest::paletteColour (11) },
             { 22, 11, theme.selectedBorderColour },
             { 44, 11, hoverOverCell },
             // Beyond the last cell the background shows.
             { 40, 33, theme.backgroundColour } })
    {
        SCOPED_TRACE (testing::Message() << c.px << ", " << c.py);
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (c.px, c.py), c.expected, 2))
            << image.getPixelAt (c.px, c.py).toString();
    }
}

TEST (MyColourGrid, ThemeSwitchChangesNoPixel)
{
    WidgetStyle style;
    MyColourGrid grid (style.colourPicker.grid);
    myColourGridTest::fill (grid, { 20, 7, 9, 11, 13 });
    grid.selectedIndex = 1;

    EXPECT_TRUE (testSupport::rendersAlikeInLightAndDark (grid));
}

TEST (MyColourGrid, HoverPressAndSelectionOutlineTheCellsTheMouseReached)
{
    WidgetStyle style;
    // A copy, so the changes stay out of the style; declared before the grid, it also outlives it.
    // cellHeight has to agree with the 22 that fill() uses for the grid's height.
    auto theme = style.colourGrid;
    theme.cellBorderWidth = 2.0f;
    theme.cellHeight = 22;
    theme.cellBorderColour = cellLookColours::normal;
    theme.hoverBorderColour = cellLookColours::hover;
    theme.selectedBorderColour = cellLookColours::selected;
    MyColourGrid grid (theme);
    myColourGridTest::fill (grid, { 1, 2, 3, 4, 5, 6 });
    testSupport::MouseDriver mouse (grid);

    // The middle of each cell's top edge, inside its border; the centre keeps
    // the palette colour.
    const auto expectBorders = [&] (const std::vector<juce::Colour>& borders) {
        const auto image = testSupport::renderComponent (grid);
        for (int i = 0; i < 6; ++i)
        {
            SCOPED_TRACE (testing::Message() << "cell " << i);
            // Cell 5 starts at (22, 22), so its samples are (33, 23) and (33, 33). With a border 2
            // pixels wide, top + 1 is the inner of its two rows.
            const auto left = (i % 4) * 22, top = (i / 4) * 22;
            EXPECT_EQ (image.getPixelAt (left + 11, top + 1), borders[(size_t) i]);
            EXPECT_EQ (image.getPixelAt (left + 11, top + 11),
                       myColourGridTest::paletteColour (grid.items[(size_t) i].colourNumber));
        }
    };
    const auto n = theme.cellBorderColour, h = theme.hoverBorderColour, s = theme.selectedBorderColour;

    expectBorders ({ n, n, n, n, n, n });

    mouse.move ({ 5.0f, 5.0f });
    mouse.click ({ 5.0f, 5.0f });
    mouse.move ({ 30.0f, 10.0f });
    EXPECT_EQ (grid.selectedIndex, 0);
    EXPECT_EQ (grid.hoverIndex, 1);
    expectBorders ({ s, h, n, n, n, n });

    // The press lands where the last move left the pointer.
    mouse.move ({ 30.0f, 30.0f });
    mouse.press ({ 30.0f, 30.0f });
    EXPECT_EQ (grid.pressedIndex, 5);
    EXPECT_EQ (grid.selectedIndex, 5);
    // Moving the selection away shows the pressed outline by itself: cell 5 is still pressed and
    // takes the selected colour, though cell 0 is now the selected one.
    grid.selectedIndex = 0;
    expectBorders ({ s, n, n, n, n, s });

    mouse.release ({ 30.0f, 30.0f });
    EXPECT_EQ (grid.pressedIndex, -1);
    mouse.exit ({ -1.0f, 10.0f });
    EXPECT_EQ (grid.hoverIndex, -1);
    expectBorders ({ s, n, n, n, n, n });
}
