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

TEST (HandOverPoll, OneTimerRunsEveryPollerOnTheMessageLoop)
{
    HandOverPoll poll;
    int fastRuns = 0, slowRuns = 0;
    poll.add (15, [&] { ++fastRuns; });
    poll.add (50, [&] { ++slowRuns; });

    // Every tick runs both: the slow poller is never later than the fast one.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return fastRuns >= 3; }));
    EXPECT_EQ (slowRuns, fastRuns);
}
} // namespace
