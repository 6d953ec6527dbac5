/*
 * Pins the pixel layout of the grid with points on and just beyond the edges of pads and buttons.
 * Single coordinates are mapped to columns and rows first, then points to pads and buttons, and
 * last a dragged band to a block of pads. The expected numbers fit pads that cover 61 pixels and
 * repeat every 63, with columns starting at x 8 and rows at y 74; -1 stands for no hit.
 */
#include "ui/main/GridGeometry.h"

#include "ui/main/LaunchpadEditor.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace gridGeometryTest
{
namespace
{
TEST (GridGeometry, ColumnsAndRowsIncludeBothEndsOfAPad)
{
    struct Case
    {
        int position;
        int column;
        int row;
    };

    // Columns and rows start at different offsets, so one position can give two answers: 134 is
    // the first pixel of column 2 (8 + 2 * 63) and the last of row 0 (74 + 60).
    for (const auto& c : std::vector<Case> { { 7, -1, -1 },
                                             { 8, 0, -1 },
                                             { 68, 0, -1 },
                                             { 69, -1, -1 },
                                             { 74, 1, 0 },
                                             { 134, 2, 0 },
                                             { 135, 2, -1 },
                                             { 509, 7, 6 },
                                             { 510, -1, 6 },
                                             { 515, -1, 7 },
                                             { 575, -1, 7 },
                                             { 576, -1, -1 } })
    {
        SCOPED_TRACE (c.position);
        EXPECT_EQ (GridGeometry::columnAt (c.position), c.column);
        EXPECT_EQ (GridGeometry::rowAt (c.position), c.row);
    }
}

TEST (GridGeometry, TheGridAnswersAsTheGeometry)
{
    // The range runs past both ends of the 583 pixel grid, so positions outside it are compared
    // too.
    for (int p = -2; p <= 600; ++p)
    {
        ASSERT_EQ (LaunchpadEditor::columnAt (p), GridGeometry::columnAt (p)) << p;
        ASSERT_EQ (LaunchpadEditor::rowAt (p), GridGeometry::rowAt (p)) << p;
    }

    EXPECT_EQ (GridGeometry::size, 583);
}

TEST (GridGeometry, PadsAreNumberedByRowsFromTheTopLeft)
{
    struct Case
    {
        juce::Point<int> point;
        int pad;
        juce::Point<int> origin;
    };

    // A pad's number is row * 8 + column: (260, 326) starts column 4 and row 4, which gives 36.
    for (const auto& c : std::vector<Case> { { { 8, 74 }, 0, { 8, 74 } },
                                             { { 68, 134 }, 0, { 8, 74 } },
                                             { { 69, 134 }, -1, {} },
                                             { { 71, 74 }, 1, { 71, 74 } },
                                             { { 509, 575 }, 63, { 449, 515 } },
                                             { { 260, 326 }, 36, { 260, 326 } },
                                             { { 38, 40 }, -1, {} },
                                             { { 540, 104 }, -1, {} } })
    {
        SCOPED_TRACE (c.point.toString());
        EXPECT_EQ (GridGeometry::padAt (c.point), c.pad);

        // Points that hit no pad have no origin to compare; their third value is only a filler.
        if (c.pad != -1)
            EXPECT_EQ (GridGeometry::padOrigin (c.pad), c.origin);
    }
}

TEST (GridGeometry, HitsTellTopButtonsPageButtonsPadsAndTheStopHotspot)
{
    struct Case
    {
        juce::Point<int> point;
        int top, side, pad;
        bool hotspot;
    };

    // The hotspot points lie 3 to 11 pixels from the pad's origin on both axes: for pad 0 at (8,
    // 74), (19, 85) is still inside, while x 20 or y 86 is out. The pad is reported either way.
    for (const auto& c : std::vector<Case> {
             { { 8, 8 }, 0, -1, -1, false },
             { { 509, 68 }, 7, -1, -1, false },
             { { 540, 40 }, -1, -1, -1, false },
             { { 515, 74 }, -1, 0, -1, false },
             { { 575, 575 }, -1, 7, -1, false },
             { { 8, 74 }, -1, -1, 0, false },
             { { 11, 77 }, -1, -1, 0, true },
             { { 19, 85 }, -1, -1, 0, true },
             { { 20, 85 }, -1, -1, 0, false },
             { { 19, 86 }, -1, -1, 0, false },
             { { 452, 518 }, -1, -1, 63, true },
             { { 69, 100 }, -1, -1, -1, false },
             { { 512, 100 }, -1, -1, -1, false },
         })
    {
        const auto hit = GridGeometry::hitAt (c.point);
        EXPECT_EQ (std::tie (hit.top, hit.side, hit.pad, hit.stopHotspot), std::tie (c.top, c.side, c.pad, c.hotspot))
            << c.point.toString();
    }
}

TEST (GridGeometry, ABandCoversThePadsItTouchesWithinTheBlock)
{
    struct Case
    {
        const char* name;
        juce::Point<int> press;
        juce::Point<int> offset;
        int left, top, right, bottom;
    };

    // Offsets are relative to the press: (38, 104) plus (130, 70) ends at (168, 174), in column 2
    // and row 1. Dragging back from there must give the same block, with left and top still the
    // smaller ends. A band that leaves the pads is cut to them, so an end at (700, 700) gives 7
    // and 7.
    for (const auto& c : std::vector<Case> {
             { "one pad", { 38, 104 }, { 0, 0 }, 0, 0, 0, 0 },
             { "down and right", { 38, 104 }, { 130, 70 }, 0, 0, 2, 1 },
             { "up and left", { 168, 174 }, { -130, -70 }, 0, 0, 2, 1 },
             { "past the block's far edges", { 300, 300 }, { 400, 400 }, 4, 3, 7, 7 },
             { "from above and left of it", { 0, 0 }, { 80, 80 }, 0, 0, 1, 0 },
         })
    {
        const auto block = GridGeometry::blockUnder (c.press, c.offset);
        EXPECT_EQ (std::tie (block.left, block.top, block.right, block.bottom), std::tie (c.left, c.top, c.right, c.bottom))
            << c.name;
    }
}
} // namespace
} // namespace gridGeometryTest
