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

TEST (HandOverPoll, RunsEachPollerOnceInOrderAndNoneAfterItsRemoval)
{
    HandOverPoll poll;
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

    poll.poll();
    EXPECT_EQ (ran, (std::vector<int> { 1, 3, 4 }));

    ran.clear();
    poll.poll();
    EXPECT_EQ (ran, (std::vector<int> { 1, 4 }));
    EXPECT_EQ (poll.getPeriodMs(), 15);

    poll.remove (first);
    EXPECT_EQ (poll.getPeriodMs(), 50);
}

// Ticks as a window's refresh gives them (100 Hz, 60 Hz) or the own timer at
// the shortest period (15 ms): each poller runs at its own period, never more
// than half a tick early and less than a tick late, and one at least as fast
// as the ticks runs on every tick.
TEST (HandOverPoll, EachPollerRunsAtItsOwnPeriodOnTicksOfAnySpacing)
{
    for (const double spacingMs : { 10.0, 1000.0 / 60.0, 15.0 })
    {
        SCOPED_TRACE (spacingMs);
        double now = 1000.0;
        HandOverPoll poll ([&now] { return now; });
        poll.setDrivenExternally (true);

        const std::vector<int> periods { 15, 30, 100, 200 };
        std::vector<std::vector<double>> runs (periods.size());

        for (size_t i = 0; i < periods.size(); ++i)
            poll.add (periods[i], [&runs, &now, i] { runs[i].push_back (now); });

        const auto started = now;

        while (now < started + 1000.0)
        {
            now += spacingMs;
            poll.tick();
        }

        for (size_t i = 0; i < periods.size(); ++i)
        {
            const auto period = (double) periods[i];
            SCOPED_TRACE (period);
            ASSERT_FALSE (runs[i].empty());
            EXPECT_LT (runs[i].front() - started, period + spacingMs);

            for (size_t k = 1; k < runs[i].size(); ++k)
            {
                const auto gap = runs[i][k] - runs[i][k - 1];
                EXPECT_LT (gap, period + spacingMs - 1e-6) << "run " << k;

                if (period <= spacingMs)
                    EXPECT_NEAR (gap, spacingMs, 1e-6) << "run " << k;
                else
                    EXPECT_GE (gap, period - spacingMs * 0.5 - 1e-6) << "run " << k;
            }
        }
    }
}

// poll() runs every poller whatever its period; one added by a poller while
// they run waits for the next round.
TEST (HandOverPoll, APollerAddedWhileThePollersRunWaitsForTheNextRound)
{
    HandOverPoll poll ([] { return 0.0; });
    std::vector<int> ran;

    poll.add (200, [&] {
        ran.push_back (1);

        if (poll.getNumPollers() == 1)
            poll.add (15, [&] { ran.push_back (2); });
    });

    poll.poll();
    EXPECT_EQ (ran, (std::vector<int> { 1 }));

    poll.poll();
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
