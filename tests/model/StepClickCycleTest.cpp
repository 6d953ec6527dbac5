/*
 * Plays timed clicks on steps and checks the velocity that each click returns. The caller hands
 * StepClickCycle the step's present velocity and stores the result, so an outcome depends on that
 * velocity and on the time and place of the previous click. Repeats on one step within 500 ms walk
 * through 100, 127, 70 and 0; a click outside such a run fills an empty step with 100 or empties a
 * set one.
 */
#include "model/StepClickCycle.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Click
{
    int track;
    int step;
    juce::int64 atMs;
    int expected;
};

// Plays clicks against a small step grid, feeding each step's velocity back
// in the way the editor does.
void playClicks (const char* description, const std::vector<Click>& clicks, int initialVelocity = 0)
{
    // A new cycle for each list, so the last click of one case cannot count as the previous click
    // of the next.
    StepClickCycle cycle;
    int grid[2][4] {};

    for (auto& track : grid)
        for (auto& step : track)
            step = initialVelocity;

    for (size_t i = 0; i < clicks.size(); ++i)
    {
        const auto& c = clicks[i];
        auto& velocity = grid[c.track][c.step];
        velocity = cycle.click (c.track, c.step, velocity, c.atMs, 100, 127, 70);
        EXPECT_EQ (velocity, c.expected) << description << ", click " << i;
    }
}

TEST (BeatStepClicks, QuickClicksCycleThroughTheClickVelocities)
{
    playClicks ("one empty step", { { 0, 1, 1000, 100 }, { 0, 1, 1200, 127 }, { 0, 1, 1400, 70 },
                                    { 0, 1, 1600, 0 }, { 0, 1, 1800, 100 } });

    // The gap is measured from the previous click, not from the first.
    playClicks ("exactly 500 ms apart", { { 1, 2, 0, 100 }, { 1, 2, 500, 127 }, { 1, 2, 1000, 70 } });
}

TEST (BeatStepClicks, ASlowClickOnASetStepEmptiesIt)
{
    playClicks ("slow second click", { { 0, 0, 1000, 100 }, { 0, 0, 1501, 0 } });
    // No click came before, so this counts as a slow one: 127 goes to 0, not on to 70.
    playClicks ("set step, first click", { { 0, 3, 5000, 0 } }, 127);
    playClicks ("slow click refills the emptied step", { { 0, 0, 1000, 100 }, { 0, 0, 2000, 0 }, { 0, 0, 3000, 100 } });
}

TEST (BeatStepClicks, AnotherStepOrTrackStartsAgain)
{
    playClicks ("quick click on another empty step",
                { { 0, 1, 1000, 100 }, { 0, 1, 1100, 127 }, { 0, 2, 1200, 100 }, { 0, 2, 1300, 127 } });

    playClicks ("same step on another track", { { 0, 1, 1000, 100 }, { 1, 1, 1100, 100 } });

    // Step 1 was clicked only 200 ms earlier, but step 2 came between, so its run is over and the
    // step is emptied.
    playClicks ("back to the first step after another one",
                { { 0, 1, 1000, 100 }, { 0, 2, 1100, 100 }, { 0, 1, 1200, 0 } });
}

TEST (BeatStepClicks, ResetForgetsTheLastClick)
{
    StepClickCycle cycle;
    EXPECT_EQ (cycle.click (0, 0, 0, 1000, 100, 127, 70), 100);
    cycle.reset();
    // 100 ms after the first click this would give 127; after the reset it counts as a first click
    // on a set step.
    EXPECT_EQ (cycle.click (0, 0, 100, 1100, 100, 127, 70), 0);
}

TEST (BeatStepClicks, VelocitiesStayInTheMidiRange)
{
    StepClickCycle cycle;
    // The click velocities are clamped: 300 becomes 127 here, and -5 becomes 0 on the quick second
    // click.
    EXPECT_EQ (cycle.click (0, 0, 0, 0, 300, -5, 70), 127);
    EXPECT_EQ (cycle.click (0, 0, 127, 100, 300, -5, 70), 0);
}
} // namespace
