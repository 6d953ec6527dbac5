#include "model/HandOverPoll.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
TEST (HandOverPoll, TicksAtTheShortestPeriodAskedForAndStopsWithTheLastPoller)
{
    HandOverPoll poll;
    EXPECT_EQ (poll.getPeriodMs(), 0);

    const auto slow = poll.add (50, [] {});
    EXPECT_EQ (poll.getPeriodMs(), 50);

    const auto fast = poll.add (20, [] {});
    const auto middle = poll.add (30, [] {});
    EXPECT_EQ (poll.getPeriodMs(), 20);
    EXPECT_EQ (poll.getNumPollers(), 3);

    const struct
    {
        int removed, periodAfter, pollersAfter;
    } table[] { { fast, 30, 2 }, { fast, 30, 2 }, { middle, 50, 1 }, { slow, 0, 0 } };

    for (const auto& row : table)
    {
        poll.remove (row.removed);
        EXPECT_EQ (poll.getPeriodMs(), row.periodAfter) << row.removed;
        EXPECT_EQ (poll.getNumPollers(), row.pollersAfter) << row.removed;
    }
}

// A tick a second apart finds every poller due.
TEST (HandOverPoll, RunsEachPollerOnceInOrderAndNoneAfterItsRemoval)
{
    double clock = 0.0;
    HandOverPoll poll ([&clock] { return clock; });
    poll.setDrivenExternally (true);
    const auto tickAll = [&] {
        clock += 1000.0;
        poll.tick();
    };
    std::vector<int> ran;
    int second = 0, third = 0;

    const auto first = poll.add (15, [&] {
        ran.push_back (1);
        poll.remove (second); // a later poller goes before its turn
    });
    second = poll.add (20, [&] { ran.push_back (2); });
    third = poll.add (30, [&] {
        ran.push_back (3);
        poll.remove (third); // and one removes itself while it runs
    });
    poll.add (50, [&] { ran.push_back (4); });

    tickAll();
    EXPECT_EQ (ran, (std::vector<int> { 1, 3, 4 }));

    ran.clear();
    tickAll();
    EXPECT_EQ (ran, (std::vector<int> { 1, 4 }));

    // Released, the own timer takes the shortest period left.
    poll.setDrivenExternally (false);
    EXPECT_EQ (poll.getPeriodMs(), 15);

    poll.remove (first);
    EXPECT_EQ (poll.getPeriodMs(), 50);
}

// Ticks as a window's refresh gives them (100 Hz, 60 Hz) or the own timer at
// the shortest period (15 ms): a poller's k-th run comes on the tick nearest
// k periods after it was added (the earlier one on a tie), never twice on one
// tick. Counted in ticks of a test clock.
TEST (HandOverPoll, EachRunComesOnTheTickNearestAWholeNumberOfPeriods)
{
    struct Case
    {
        double tickSpacing;
        int period;
        std::vector<int> runTicks;
    };

    const auto hz60 = 1000.0 / 60.0;

    for (const auto& c : { Case { 10.0, 15, { 1, 3, 4 } }, Case { 10.0, 30, { 3, 6, 9 } },
                           Case { 10.0, 100, { 10, 20, 30 } }, Case { 10.0, 200, { 20, 40, 60 } },
                           Case { hz60, 15, { 1, 2, 3 } }, Case { hz60, 30, { 2, 4, 5 } },
                           Case { hz60, 100, { 6, 12, 18 } }, Case { hz60, 200, { 12, 24, 36 } },
                           Case { 15.0, 15, { 1, 2, 3 } }, Case { 15.0, 30, { 2, 4, 6 } },
                           Case { 15.0, 100, { 7, 13, 20 } }, Case { 15.0, 200, { 13, 27, 40 } } })
    {
        SCOPED_TRACE (juce::String (c.tickSpacing) + " / " + juce::String (c.period));
        double clock = 0.0;
        HandOverPoll poll ([&clock] { return clock; });
        poll.setDrivenExternally (true);

        int tick = 0;
        std::vector<int> runTicks;
        poll.add (c.period, [&] { runTicks.push_back (tick); });

        for (tick = 1; tick <= c.runTicks.back(); ++tick)
        {
            clock = tick * c.tickSpacing;
            poll.tick();
        }

        EXPECT_EQ (runTicks, c.runTicks);
    }
}

// Whatever the refresh rate, a poller keeps its own period on average: over
// 10 s, and in every whole second within a run, with no gap longer than the
// period and one tick. A poller faster than the ticks runs on every tick.
TEST (HandOverPoll, EachPollerKeepsItsMeanPeriodAtEveryRefreshRate)
{
    constexpr double runMs = 10000.0;

    for (const auto rate : { 30, 50, 60, 75, 100, 144 })
    {
        for (const auto period : { 50, 33, 100, 200, 250 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz / " + juce::String (period) + " ms");
            const auto spacing = 1000.0 / rate;
            double clock = 0.0;
            HandOverPoll poll ([&clock] { return clock; });
            poll.setDrivenExternally (true);

            std::vector<double> runs;
            poll.add (period, [&] { runs.push_back (clock); });

            for (int tick = 1; tick * spacing <= runMs; ++tick)
            {
                clock = tick * spacing;
                poll.tick();
            }

            ASSERT_GE (runs.size(), 2u);
            const auto expected = juce::jmax ((double) period, spacing);
            const auto mean = (runs.back() - runs.front()) / (double) (runs.size() - 1);
            EXPECT_NEAR (mean, expected, 0.01 * expected);

            auto longest = runs.front();
            for (size_t i = 1; i < runs.size(); ++i)
                longest = juce::jmax (longest, runs[i] - runs[i - 1]);

            EXPECT_LE (longest, period + spacing + 1.0e-6);

            for (int second = 0; second < (int) (runMs / 1000.0); ++second)
            {
                const auto inSecond = std::count_if (runs.begin(), runs.end(), [second] (double t) {
                    return t >= 1000.0 * second && t < 1000.0 * (second + 1);
                });
                EXPECT_NEAR ((double) inSecond, 1000.0 / expected, 1.0) << "second " << second;
            }
        }
    }
}

// A message thread stalled for a second finds a poller far behind: it runs
// once, not once for every period it missed, and then on its old phase.
TEST (HandOverPoll, APollerFarBehindRunsOnceAndKeepsItsPhase)
{
    double clock = 0.0;
    HandOverPoll poll ([&clock] { return clock; });
    poll.setDrivenExternally (true);
    std::vector<double> runs;
    poll.add (50, [&] { runs.push_back (clock); });

    const auto tickEvery10MsUntil = [&] (double endMs) {
        for (auto t = clock + 10.0; t <= endMs; t += 10.0)
        {
            clock = t;
            poll.tick();
        }
    };

    tickEvery10MsUntil (200.0);
    EXPECT_EQ (runs, (std::vector<double> { 50.0, 100.0, 150.0, 200.0 }));

    runs.clear();
    clock = 1237.0;
    poll.tick();
    EXPECT_EQ (runs, (std::vector<double> { 1237.0 }));

    // The ticks nearest 1250, 1300, …: the phase of the runs before the stall.
    tickEvery10MsUntil (1500.0);
    EXPECT_EQ (runs, (std::vector<double> { 1237.0, 1247.0, 1297.0, 1347.0, 1397.0, 1447.0, 1497.0 }));
}

// One added by a poller while they run waits for the next round.
TEST (HandOverPoll, APollerAddedWhileThePollersRunWaitsForTheNextRound)
{
    double clock = 0.0;
    HandOverPoll poll ([&clock] { return clock; });
    poll.setDrivenExternally (true);
    std::vector<int> ran;

    poll.add (200, [&] {
        ran.push_back (1);

        if (poll.getNumPollers() == 1)
            poll.add (15, [&] { ran.push_back (2); });
    });

    clock += 200.0;
    poll.tick();
    EXPECT_EQ (ran, (std::vector<int> { 1 }));

    clock += 200.0;
    poll.tick();
    EXPECT_EQ (ran, (std::vector<int> { 1, 1, 2 }));
}

// While a window's refresh drives the ticks the own timer stands, whatever
// is added; released, it runs again at the shortest period.
TEST (HandOverPoll, DrivenFromOutsideItsOwnTimerStandsUntilReleased)
{
    HandOverPoll poll;
    const auto slow = poll.add (50, [] {});
    EXPECT_EQ (poll.getPeriodMs(), 50);

    poll.setDrivenExternally (true);
    EXPECT_TRUE (poll.isDrivenExternally());
    EXPECT_EQ (poll.getPeriodMs(), 0);

    poll.add (20, [] {});
    poll.remove (slow);
    EXPECT_EQ (poll.getPeriodMs(), 0);

    poll.setDrivenExternally (false);
    EXPECT_EQ (poll.getPeriodMs(), 20);
}

TEST (HandOverPoll, ItsOwnTimerRunsThePollersOnTheMessageLoop)
{
    HandOverPoll poll;
    int fastRuns = 0, slowRuns = 0;
    poll.add (15, [&] { ++fastRuns; });
    poll.add (50, [&] { ++slowRuns; });

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return fastRuns >= 3 && slowRuns >= 1; }));
}
} // namespace
