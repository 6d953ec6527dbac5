#include "ui/OneShotTimer.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST (OneShotTimer, CallsOnceAfterTheDelay)
{
    OneShotTimer timer;
    int calls = 0;
    const auto started = juce::Time::getMillisecondCounter();
    timer.start (400, [&calls] { ++calls; });
    EXPECT_TRUE (timer.isPending());
    EXPECT_EQ (calls, 0);

    // Never before half the delay: JUCE counts the first period from its
    // timer thread's last pass, at most 100 ms (and a wake-up) before the
    // start on an idle thread, so only that much can be missing.
    // How close to the delay the call comes is bench/MessageThreadTimersBench.cpp's figure.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&calls] { return calls > 0; }, 30000));
    EXPECT_GE (juce::Time::getMillisecondCounter() - started, 200u);
    EXPECT_FALSE (timer.isPending());

    testSupport::runMessageLoopUntil ([] { return false; }, 250);
    EXPECT_EQ (calls, 1);
}

TEST (OneShotTimer, StartingAgainReplacesAndCancelDrops)
{
    OneShotTimer timer;
    std::vector<int> calls;

    timer.start (50, [&calls] { calls.push_back (1); });
    timer.start (50, [&calls] { calls.push_back (2); });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&calls] { return ! calls.empty(); }, 30000));
    testSupport::runMessageLoopUntil ([] { return false; }, 150);
    EXPECT_EQ (calls, std::vector<int> { 2 });

    timer.start (50, [&calls] { calls.push_back (3); });
    timer.cancel();
    EXPECT_FALSE (timer.isPending());
    testSupport::runMessageLoopUntil ([] { return false; }, 200);
    EXPECT_EQ (calls, std::vector<int> { 2 });

    // The call may start its own timer again: a retry loop.
    int retries = 0;
    std::function<void()> retry = [&] {
        if (++retries < 3)
            timer.start (20, retry);
    };
    timer.start (20, retry);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&retries] { return retries == 3; }, 30000));
    EXPECT_FALSE (timer.isPending());
}

TEST (OneShotTimer, NothingRunsOnceTheTimerIsGone)
{
    int calls = 0;
    auto timer = std::make_unique<OneShotTimer>();
    timer->start (30, [&calls] { ++calls; });
    timer.reset();

    testSupport::runMessageLoopUntil ([] { return false; }, 200);
    EXPECT_EQ (calls, 0);
}
