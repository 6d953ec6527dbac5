/*
 * Checks a scrollable grid of square icon cells, with a fixture that fills in the layout fields
 * itself. A move converts the pointer position and the scroll offset into a cell index; a press
 * then acts on the position of the last move, which is why the tests move before pressing a new
 * cell. Selecting a different cell reports the icon number stored there, not its index. Painting
 * chooses fill and icon colour from the hover, pressed and selected indices, and the remaining
 * tests probe it pixel by pixel.
 */
#include "ui/widgets/MyIconGrid.h"

#include "ui/widgets/CellLookColours.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace myIconGridTest
{
namespace
{
/** Five 33-pixel columns over seven icons (two rows); the last item's
    number lies outside the icon table.
*/
struct Grid
{
    // The layout fields have to agree with each other: count with the items, 5 * 33 = 165 and 2 *
    // 33 = 66. Seven items fill the first row and two places of the second, so indices 7 to 9 are
    // no cells. The callback captures this, which ties it to the fixture's address.
    explicit Grid (IconGridTheme& theme) : grid (theme)
    {
        for (const auto icon : { 1, 2, 3, 4, 5, 6, 100000 })
        {
            grid.items.push_back (icon);
            ++grid.count;
        }

        grid.columns = 5;
        grid.cellSize = 33;
        grid.rows = 2;
        grid.width = 165;
        grid.height = 66;
        grid.setBounds (0, 0, 165, 66);
        grid.onSelect = [this] (int icon) { reported.push_back (icon); };
    }

    MyIconGrid grid;
    std::vector<int> reported;
};

/** Pixels of the cell's area that differ from fill. */
int pixelsOtherThan (const juce::Image& image, juce::Rectangle<int> cell, juce::Colour fill)
{
    // Compares exactly, so softened edge pixels count too. The right and bottom edges of the
    // rectangle are excluded.
    int count = 0;
    for (int y = cell.getY(); y < cell.getBottom(); ++y)
        for (int x = cell.getX(); x < cell.getRight(); ++x)
            if (image.getPixelAt (x, y) != fill)
                ++count;
    return count;
}
} // namespace
} // namespace myIconGridTest

TEST (MyIconGrid, HitTestsTheCellUnderTheLastMove)
{
    auto style = WidgetStyle();
    myIconGridTest::Grid fixture (style.iconGridPlain);
    auto& grid = fixture.grid;

    struct Case
    {
        float x, y;
        int scrollOffset, expected;
    };

    // With offset -10, y 30 stands for 30 + 10 = 40 and so for the second row. At (70, 40) the
    // index would be 5 + 2 = 7, one past the last item. Above the grid the first row is taken,
    // while far below it there is no cell. A y of 32.6 counts as 33, which is already the second
    // row; cutting it to 32 would give index 0.
    const Case cases[] = {
        { 0.0f, 0.0f, 0, 0 },
        { 33.0f, 0.0f, 0, 1 },
        { 164.0f, 32.0f, 0, 4 },
        { 0.0f, 33.0f, 0, 5 },
        { 40.0f, 65.0f, 0, 6 },
        { 70.0f, 40.0f, 0, -1 },
        { 10.0f, 30.0f, -10, 5 },
        { 10.0f, 200.0f, 0, -1 },
        { 10.0f, -50.0f, 0, 0 },
        { 10.4f, 32.6f, 0, 5 },
    };

    for (const auto& c : cases)
    {
        grid.scrollOffset = c.scrollOffset;
        // No case expects -2, so a move that fails to set the hover cannot pass by means of a
        // value left from the case before.
        grid.hoverIndex = -2;
        testSupport::MouseDriver (grid).move ({ c.x, c.y });
        EXPECT_EQ (grid.hoverIndex, c.expected) << c.x << ", " << c.y << " offset " << c.scrollOffset;
    }
}

TEST (MyIconGrid, PressSelectsAndReportsANewCellOnly)
{
    auto style = WidgetStyle();
    myIconGridTest::Grid fixture (style.iconGridPlain);
    auto& grid = fixture.grid;
    testSupport::MouseDriver mouse (grid);

    mouse.move ({ 70.0f, 10.0f });
    mouse.press ({ 70.0f, 10.0f });
    EXPECT_EQ (grid.pressedIndex, 2);
    EXPECT_EQ (grid.selectedIndex, 2);
    mouse.release ({ 70.0f, 10.0f });
    EXPECT_EQ (grid.pressedIndex, -1);

    // Pressing the selected cell again reports nothing.
    mouse.press ({ 70.0f, 10.0f });
    // The pointer has not moved since, so this was a second press on index 2; it adds nothing to
    // the reports compared at the end.
    mouse.release ({ 70.0f, 10.0f });

    // Beyond the last cell nothing is selected.
    mouse.move ({ 120.0f, 50.0f });
    // Column 3 of the second row is index 8, beyond the seven items. The earlier selection has to
    // survive this press.
    mouse.press ({ 120.0f, 50.0f });
    EXPECT_EQ (grid.pressedIndex, -1);
    EXPECT_EQ (grid.selectedIndex, 2);
    mouse.release ({ 120.0f, 50.0f });

    mouse.move ({ 40.0f, 40.0f });
    mouse.press ({ 40.0f, 40.0f });
    EXPECT_EQ (grid.selectedIndex, 6);
    // Index 2 holds icon 3 and index 6 holds 100000. That number is reported unchanged even though
    // the icon table has no entry for it.
    EXPECT_EQ (fixture.reported, (std::vector<int> { 3, 100000 }));
}

TEST (MyIconGrid, PaintsCellsInTheirStateColoursAndIconsFromTheTable)
{
    auto style = WidgetStyle();
    const auto& theme = style.iconGridPlain;
    myIconGridTest::Grid fixture (style.iconGridPlain);
    auto& grid = fixture.grid;
    grid.selectedIndex = 2;
    testSupport::MouseDriver (grid).move ({ 40.0f, 10.0f });
    ASSERT_EQ (grid.hoverIndex, 1);

    const auto image = testSupport::renderComponent (grid);

    // The icon padding leaves a frame of fill around each icon.
    EXPECT_EQ (image.getPixelAt (34, 17), theme.hoverFill);
    // Each probe is the second pixel of its cell from the left or the top: cell 2 starts at x 66,
    // cell 3 at x 99, and cell 5 at y 33.
    EXPECT_EQ (image.getPixelAt (67, 17), theme.selectedFill);
    EXPECT_EQ (image.getPixelAt (100, 17), theme.normalFill);
    EXPECT_EQ (image.getPixelAt (17, 34), theme.normalFill);

    // Icons are drawn in the state's icon colour.
    const auto inner = [] (int index) { return juce::Rectangle<int> ((index % 5) * 33 + 2, (index / 5) * 33 + 2, 29, 29); };
    // More than 20 pixels other than the fill stand for a drawn icon, whatever its shape. The
    // inner area leaves out the outer two pixels of the cell.
    EXPECT_GT (myIconGridTest::pixelsOtherThan (image, inner (0), theme.normalFill), 20);
    EXPECT_GT (myIconGridTest::pixelsOtherThan (image, inner (2), theme.selectedFill), 20);

    // A number outside the table leaves its cell empty.
    EXPECT_EQ (myIconGridTest::pixelsOtherThan (image, juce::Rectangle<int> (33, 33, 33, 33), theme.normalFill), 0);
}

TEST (MyIconGrid, ScrollOffsetMovesCellsButNotTheBackground)
{
    auto style = WidgetStyle();
    auto theme = style.iconGridPlain;
    // A colour of its own tells background from cell fill. The changes go to a copy, which
    // outlives the fixture built on it.
    theme.backgroundColour = juce::Colour (0xff102030);
    theme.padding = 1.0f;
    myIconGridTest::Grid fixture (theme);
    auto& grid = fixture.grid;
    grid.setBounds (0, 0, 170, 80);
    grid.height = 80;
    // With the padding of 1, the second row starts at 1 + 33 - 20 = 14 and ends before 47. The
    // probes at x 50 fall in index 6, which has no icon, so the fill is undisturbed. A background
    // moved along with the cells would end at y 60 and miss the probe at y 70.
    grid.scrollOffset = -20;

    const auto image = testSupport::renderComponent (grid);
    // The second row spans y 14 to 46; the background stays at the top.
    EXPECT_EQ (image.getPixelAt (50, 46), theme.normalFill);
    EXPECT_EQ (image.getPixelAt (50, 47), theme.backgroundColour);
    EXPECT_EQ (image.getPixelAt (100, 70), theme.backgroundColour);
}

TEST (MyIconGrid, ThemeSwitchChangesNoPixel)
{
    auto style = WidgetStyle();
    myIconGridTest::Grid fixture (style.iconGridPlain);
    // A selected cell brings the selected colours into the comparison as well.
    fixture.grid.selectedIndex = 3;

    EXPECT_TRUE (testSupport::rendersAlikeInLightAndDark (fixture.grid));
}

TEST (MyIconGrid, HoverPressAndSelectionFillTheCellsTheMouseReached)
{
    auto style = WidgetStyle();
    auto theme = cellLookColours::withDistinctFills (style.iconGrid);
    // Widens the frame around the icon to 5 pixels, so that a probe 3 pixels below the cell's top
    // meets neither border nor icon.
    theme.iconPadding = 5;
    myIconGridTest::Grid fixture (theme);
    auto& grid = fixture.grid;
    testSupport::MouseDriver mouse (grid);

    // A spot of cell i in the frame the icon padding leaves, clear of the border.
    const auto fillOf = [] (const juce::Image& image, int i) {
        // Cell 6, for example, is probed at x 1 * 33 + 16 = 49 and y 1 * 33 + 3 = 36.
        return image.getPixelAt ((i % 5) * 33 + 16, (i / 5) * 33 + 3);
    };
    const auto expectFills = [&] (const std::vector<juce::Colour>& fills) {
        const auto image = testSupport::renderComponent (grid);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (fillOf (image, i), fills[(size_t) i]) << "cell " << i;
    };
    const auto n = theme.normalFill, h = theme.hoverFill, s = theme.selectedFill;

    expectFills ({ n, n, n, n, n, n, n });

    mouse.move ({ 10.0f, 10.0f });
    mouse.click ({ 10.0f, 10.0f });
    mouse.move ({ 40.0f, 10.0f });
    EXPECT_EQ (grid.selectedIndex, 0);
    EXPECT_EQ (grid.hoverIndex, 1);
    expectFills ({ s, h, n, n, n, n, n });

    // The press lands where the last move left the pointer.
    mouse.move ({ 40.0f, 40.0f });
    mouse.press ({ 40.0f, 40.0f });
    EXPECT_EQ (grid.pressedIndex, 6);
    EXPECT_EQ (grid.selectedIndex, 6);
    // With the selection put back to cell 0, cell 6 is both hovered and pressed. It shows the
    // selected fill, so the pressed state wins over the hover.
    grid.selectedIndex = 0;
    expectFills ({ s, n, n, n, n, n, s });

    mouse.release ({ 40.0f, 40.0f });
    EXPECT_EQ (grid.pressedIndex, -1);
    // Moves on before the fills are checked, since after the release the pointer would still be
    // hovering cell 6. There the normal fill can now return.
    mouse.move ({ 80.0f, 10.0f });
    EXPECT_EQ (grid.hoverIndex, 2);
    expectFills ({ s, n, h, n, n, n, n });

    mouse.exit ({ -1.0f, 10.0f });
    EXPECT_EQ (grid.hoverIndex, -1);
    expectFills ({ s, n, n, n, n, n, n });
}
