/*
 * Checks how GridSelection reads and changes the block of selected pads, whose active flag lives
 * in the shared Context. Bounds are given as first column, first row, last column, last row, and a
 * pad's number is its column plus 8 times its row. The tests set a block through the context or by
 * selecting, then extend, band, clear or tidy it and compare the bounds that result.
 */
#include "ui/main/GridSelection.h"

#include "model/Context.h"
#include "support/GridSelection.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace gridSelectionTest
{
namespace
{
using Bounds = std::array<int, 4>;

struct Fixture
{
    // Declared before the selection, which is built from it: members are initialised in this order
    // and destroyed in reverse.
    Context context;
    GridSelection selection { context };
};

TEST (GridSelection, UsableOnlyWhenActiveWithEveryBoundSet)
{
    struct Case
    {
        bool active;
        Bounds bounds;
        bool usable;
    };

    for (const auto& c : std::vector<Case> { { true, { 1, 2, 3, 4 }, true },
                                             { false, { 1, 2, 3, 4 }, false },
                                             { true, { -1, 2, 3, 4 }, false },
                                             { true, { 1, 2, 3, -1 }, false },
                                             { true, { 0, 0, 0, 0 }, true } })
    {
        Fixture f;
        testSupport::selectBoxes (f.context, c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]);
        // Set after selectBoxes so that the case's own flag is the one that counts.
        f.context.selectionActive = c.active;
        EXPECT_EQ (f.selection.isUsable(), c.usable);

        // A pad shows as selected only inside a usable selection.
        EXPECT_EQ (f.selection.shows (c.bounds[0] + 8 * c.bounds[1]), c.usable && c.bounds[0] >= 0);
        // Pad 63 lies outside each block of the table, so it must not show even when the selection
        // is usable.
        EXPECT_FALSE (f.selection.shows (7 + 8 * 7));
    }
}

TEST (GridSelection, PadsAreListedColumnByColumn)
{
    Fixture f;
    testSupport::selectBoxes (f.context, 2, 5, 3, 6);
    // Columns 2 to 3 and rows 5 to 6: column 2 gives 2 + 8 * 5 = 42 and 50, then column 3 gives 43
    // and 51.
    EXPECT_EQ (f.selection.padsByColumn(), (std::vector<int> { 42, 50, 43, 51 }));

    f.selection.clear();
    EXPECT_FALSE (f.context.selectionActive);
    EXPECT_EQ (f.selection.bounds(), (Bounds { -1, -1, -1, -1 }));
    EXPECT_TRUE (f.selection.padsByColumn().empty());
}

TEST (GridSelection, AShiftPressGrowsTheBlockAndABandFromItKeepsIt)
{
    Fixture f;
    f.selection.selectCell (2, 2);
    EXPECT_TRUE (f.context.selectionActive);
    EXPECT_EQ (f.selection.bounds(), (Bounds { 2, 2, 2, 2 }));

    f.selection.extendTo (4, 1);
    EXPECT_TRUE (f.selection.extending);
    // The new cell lies right of and above the first one, so the bounds are put in order: columns
    // 2 to 4, rows 1 to 2.
    EXPECT_EQ (f.selection.bounds(), (Bounds { 2, 1, 4, 2 }));

    // A band over pad 0 alone joins the block before the Shift press.
    f.selection.rubberBand ({ 38, 104 }, { 0, 0 });
    // Pad 0 joined with the cell at 2, 2; column 4 from the Shift press is gone again.
    EXPECT_EQ (f.selection.bounds(), (Bounds { 0, 0, 2, 2 }));

    f.selection.extending = false;
    // The same band without extending replaces the block instead of joining it.
    f.selection.rubberBand ({ 38, 104 }, { 0, 0 });
    EXPECT_EQ (f.selection.bounds(), (Bounds { 0, 0, 0, 0 }));

    f.selection.extending = true;
    f.selection.clear();
    EXPECT_FALSE (f.selection.extending);
}

TEST (GridSelection, TidyingCutsEmptyEdgesOrCollapsesAnEmptyBlock)
{
    struct Case
    {
        const char* name;
        Bounds before;
        std::set<int> boxes; ///< pads holding a box, in the project and on the page alike
        GridSelection::Tidied tidied;
        Bounds after;
    };

    // In the first case the boxes are at column 1, row 2 and column 3, row 3, so the block shrinks
    // to 1, 2, 3, 3. The result is shrunk even if nothing was cut, and collapsed only when an
    // empty block of several cells falls back to its first cell.
    for (const auto& c : std::vector<Case> {
             { "empty edges cut", { 0, 0, 4, 4 }, { 1 + 8 * 2, 3 + 8 * 3 }, GridSelection::Tidied::shrunk, { 1, 2, 3, 3 } },
             { "full block kept", { 1, 1, 2, 2 }, { 9, 10, 17, 18 }, GridSelection::Tidied::shrunk, { 1, 1, 2, 2 } },
             { "empty block collapsed", { 2, 3, 5, 6 }, {}, GridSelection::Tidied::collapsed, { 2, 3, 2, 3 } },
             { "one empty cell kept", { 2, 3, 2, 3 }, {}, GridSelection::Tidied::shrunk, { 2, 3, 2, 3 } },
         })
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        testSupport::selectBoxes (f.context, c.before[0], c.before[1], c.before[2], c.before[3]);
        const auto empty = [&c] (int column, int row) { return c.boxes.count (column + 8 * row) == 0; };
        EXPECT_EQ (f.selection.shrinkToBoxes (empty, empty), c.tidied);
        EXPECT_EQ (f.selection.bounds(), c.after);
    }

    // The page's pads decide the edges, the project's boxes whether anything is there.
    Fixture f;
    testSupport::selectBoxes (f.context, 0, 0, 3, 0);
    // The box in column 3 keeps the block from collapsing, although the page then cuts that column
    // away and leaves column 1 alone.
    const auto emptyInProject = [] (int column, int) { return column != 3; };
    const auto emptyOnPage = [] (int column, int) { return column != 1; };
    EXPECT_EQ (f.selection.shrinkToBoxes (emptyInProject, emptyOnPage), GridSelection::Tidied::shrunk);
    EXPECT_EQ (f.selection.bounds(), (Bounds { 1, 0, 1, 0 }));

    f.context.selectionActive = false;
    EXPECT_EQ (f.selection.shrinkToBoxes (emptyInProject, emptyOnPage), GridSelection::Tidied::notUsable);
}
} // namespace
} // namespace gridSelectionTest
