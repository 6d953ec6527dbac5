/*
 * Checks the arithmetic of a cell grid in both directions: from an index to the cell's rectangle
 * and outer corners, and from a point back to an index. The grids have three columns, two rows and
 * five cells, so the last place stays empty and shows how a missing cell is treated.
 */
#include "ui/widgets/CellGridLayout.h"

#include <gtest/gtest.h>

#include <vector>

TEST (CellGridLayout, CellsFillRowByRowOnWholePixelsFromThePadding)
{
    const CellGridLayout grid { 3, 2, 5, 1.5f };

    // With padding 1.5, cell 2 starts at 1.5 + 2 * 20 = 41.5, cut to 41; the size stays uncut.
    EXPECT_EQ (grid.cellArea (0, 20, 10), juce::Rectangle<float> (1.0f, 1.0f, 20.0f, 10.0f));
    EXPECT_EQ (grid.cellArea (2, 20, 10), juce::Rectangle<float> (41.0f, 1.0f, 20.0f, 10.0f));
    EXPECT_EQ (grid.cellArea (4, 20, 10), juce::Rectangle<float> (21.0f, 11.0f, 20.0f, 10.0f));
    // The offset joins the sum before it is cut to a whole pixel.
    EXPECT_EQ (grid.cellArea (4, 20, 10, -12), juce::Rectangle<float> (21.0f, 0.0f, 20.0f, 10.0f));
    // 1.5 - 12 = -10.5 is cut toward zero to -10; rounding down would give -11.
    EXPECT_EQ (grid.cellArea (0, 20, 10, -12), juce::Rectangle<float> (1.0f, -10.0f, 20.0f, 10.0f));
}

TEST (CellGridLayout, OnlyTheGridsOuterCornersAreCellCorners)
{
    const CellGridLayout grid { 3, 2, 5, 0.0f };
    const auto flags = [&grid] (int i) {
        const auto c = grid.outerCorners (i);
        return std::vector<bool> { c.topLeft, c.topRight, c.bottomRight, c.bottomLeft };
    };

    EXPECT_EQ (flags (0), (std::vector<bool> { true, false, false, false }));
    EXPECT_EQ (flags (1), (std::vector<bool> { false, false, false, false }));
    EXPECT_EQ (flags (2), (std::vector<bool> { false, true, false, false }));
    // Cell 3 opens the second row, so it owns the bottom-left corner, the last flag.
    EXPECT_EQ (flags (3), (std::vector<bool> { false, false, false, true }));
    // The grid's bottom-right corner has no cell: the fifth is plain.
    EXPECT_EQ (flags (4), (std::vector<bool> { false, false, false, false }));
}

TEST (CellGridLayout, IndexUnderAPoint)
{
    using Past = CellGridLayout::PastLastColumn;
    const CellGridLayout grid { 3, 2, 5, 2.0f };

    struct Case
    {
        int x, y;
        Past past;
        int expected;
    };

    // With padding 2, the point (25, 12) gives column 23 / 20 = 1 and row 10 / 10 = 1, so index 1
    // * 3 + 1 = 4. At x = 70 the column is 3: counting on reaches cell 3 in the next row, staying
    // gives cell 2. Index 5 has no cell and becomes -1, while y = 500 is held to the last row.
    for (const auto& c : std::vector<Case> { { 2, 2, Past::countsOn, 0 },
                                             { 21, 11, Past::countsOn, 0 },
                                             { 22, 11, Past::countsOn, 1 },
                                             { 25, 12, Past::countsOn, 4 },
                                             { -5, -5, Past::countsOn, 0 },
                                             { 30, 500, Past::countsOn, 4 },
                                             { 50, 15, Past::countsOn, -1 },
                                             { 70, 2, Past::countsOn, 3 },
                                             { 70, 2, Past::staysInLastColumn, 2 },
                                             { 70, 15, Past::staysInLastColumn, -1 } })
    {
        SCOPED_TRACE (testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ (grid.indexAt (c.x, c.y, 20, 10, c.past), c.expected);
    }
}
