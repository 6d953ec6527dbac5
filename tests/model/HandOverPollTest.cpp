#include "model/HandOverPoll.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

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
// the shortest period (15 ms): each poller runs on the tick nearest its
// period, and one at least as fast as the ticks on every tick. Counted in
// ticks of a test clock.
TEST (HandOverPoll, EachPollerRunsOnTheTickNearestItsPeriod)
{
    struct Case
    {
        double tickSpacing;
        int period;
        int everyNthTick;
    };

    for (const auto& c : { Case { 10.0, 15, 1 }, Case { 10.0, 30, 3 }, Case { 10.0, 100, 10 }, Case { 10.0, 200, 20 },
                           Case { 1000.0 / 60.0, 15, 1 }, Case { 1000.0 / 60.0, 30, 2 }, Case { 1000.0 / 60.0, 100, 6 },
                           Case { 1000.0 / 60.0, 200, 12 }, Case { 15.0, 15, 1 }, Case { 15.0, 30, 2 },
                           Case { 15.0, 100, 7 }, Case { 15.0, 200, 13 } })
    {
        SCOPED_TRACE (juce::String (c.tickSpacing) + " / " + juce::String (c.period));
        double clock = 0.0;
        HandOverPoll poll ([&clock] { return clock; });
        poll.setDrivenExternally (true);

        int tick = 0;
        std::vector<int> runTicks;
        poll.add (c.period, [&] { runTicks.push_back (tick); });

        for (tick = 1; tick <= 3 * c.everyNthTick; ++tick)
        {
            clock += c.tickSpacing;
            poll.tick();
        }

        EXPECT_EQ (runTicks, (std::vector<int> { c.everyNthTick, 2 * c.everyNthTick, 3 * c.everyNthTick }));
    }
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
