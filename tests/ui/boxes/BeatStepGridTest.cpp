/*
 * Checks which part, row and step of the beat grid a point falls on, mostly at the first and last
 * pixel of each area. The hit test gets the row count, step count and step width as arguments, so
 * no component is needed.
 */
#include "ui/boxes/BeatStepGrid.h"

#include <gtest/gtest.h>

#include <vector>

//==============================================================================
TEST (BeatStepGrid, APressHitsTheColumnAndRowUnderIt)
{
    using Part = BeatStepGrid::Hit::Part;

    // A step of -1 means the part spans the whole row; a miss has -1 for the row too.
    struct Case
    {
        Part part;
        int row, step;
        std::vector<juce::Point<int>> presses;
    };

    // 4 rows of 16 steps 24 wide: rows from y 83, 12 high; steps from x 39
    // (x 423 would be a 17th step).
    const Case cases[] = {
        { Part::preview, 0, -1, { { 10, 90 }, { 22, 90 } } },
        { Part::select, 1, -1, { { 23, 102 }, { 34, 102 } } },
        { Part::select, 3, -1, { { 30, 130 } } },
        { Part::step, 0, 0, { { 39, 90 }, { 62, 90 } } },
        { Part::step, 0, 1, { { 63, 90 } } },
        { Part::step, 3, 15, { { 422, 126 } } },
        { Part::mute, 2, -1, { { 430, 114 }, { 441, 114 } } },
        { Part::solo, 2, -1, { { 442, 114 }, { 453, 114 } } },
        { Part::none, -1, -1, { { 35, 90 }, { 38, 90 }, { 423, 126 }, { 454, 114 }, { 30, 81 }, { 30, 82 }, { 30, 131 } } },
    };

    for (const auto& c : cases)
    {
        for (const auto& p : c.presses)
        {
            SCOPED_TRACE (p.toString());
            // For (422, 126) the row is (126 - 83) / 12 = 3 and the step (422 - 39) / 24 = 15,
            // both rounded down.
            const auto hit = BeatStepGrid::hitTest (p.x, p.y, 4, 16, 24.0f);
            EXPECT_EQ (hit.part, c.part);
            EXPECT_EQ (hit.row, c.row);
            EXPECT_EQ (hit.step, c.step);
        }
    }
}

TEST (BeatStepGrid, NoRowsBelowTheLastTrackOrTheGridBottom)
{
    using Part = BeatStepGrid::Hit::Part;

    // 32 rows end at y 467, past the grid's bottom at 466.
    EXPECT_EQ (BeatStepGrid::hitTest (30, 466, 32, 32, 12.0f).part, Part::select);
    EXPECT_EQ (BeatStepGrid::hitTest (30, 467, 32, 32, 12.0f).part, Part::none);
    // y 90 would be row 0, so the track count of 0 alone makes this a miss.
    EXPECT_EQ (BeatStepGrid::hitTest (30, 90, 0, 32, 12.0f).part, Part::none);
}
