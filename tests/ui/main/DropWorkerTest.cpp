/*
 * Queues lambdas on a DropWorker and checks their order, how stop() treats running and queued
 * jobs, and that add() works again afterwards. The jobs report back through events, atomics and a
 * locked vector, which the test thread reads once it has waited for an event or stop() has
 * returned.
 */
#include "ui/main/DropWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace dropWorkerTest
{
namespace
{
// Waits only catch a hang.
constexpr int hangLimitMs = 60000;

TEST (DropWorker, RunsJobsOneAfterAnotherInTheirOrder)
{
    DropWorker worker;
    EXPECT_FALSE (worker.isRunning());

    juce::CriticalSection lock;
    std::vector<int> order;
    juce::WaitableEvent allDone;

    // The index is captured by value because a job may run after the loop has moved on.
    for (int i = 0; i < 5; ++i)
        worker.add ([&, i] (const std::function<bool()>&) {
            const juce::ScopedLock sl (lock);
            order.push_back (i);

            if (order.size() == 5)
                allDone.signal();
        });

    ASSERT_TRUE (allDone.wait (hangLimitMs));
    EXPECT_TRUE (worker.isRunning());
    const juce::ScopedLock sl (lock);
    EXPECT_EQ (order, (std::vector<int> { 0, 1, 2, 3, 4 }));
}

TEST (DropWorker, StopTellsTheRunningJobDropsTheQueuedOnesAndStartsAgainLater)
{
    DropWorker worker;
    juce::WaitableEvent started, later;
    std::atomic<bool> toldToStop { false };
    std::atomic<int> queuedRuns { 0 };

    worker.add ([&] (const std::function<bool()>& shouldStop) {
        started.signal();
        for (int waited = 0; ! shouldStop() && waited < hangLimitMs; waited += 5)
            juce::Thread::sleep (5);
        // Asked again so that a loop ended by the time limit isn't mistaken for one ended by
        // stop().
        toldToStop = shouldStop();
    });
    worker.add ([&] (const std::function<bool()>&) { ++queuedRuns; });
    // Without this wait, stop() could come while the first job is still queued, and toldToStop
    // would stay false.
    ASSERT_TRUE (started.wait (hangLimitMs));

    worker.stop();
    EXPECT_FALSE (worker.isRunning());
    EXPECT_TRUE (toldToStop);
    EXPECT_EQ (queuedRuns, 0);

    worker.add ([&] (const std::function<bool()>& shouldStop) {
        // The earlier stop must not carry over: a job added later has to see false here.
        if (! shouldStop())
            later.signal();
    });
    EXPECT_TRUE (later.wait (hangLimitMs));
}

TEST (DropWorker, StopWaitsForAJobThatIgnoresItHoweverLongItTakes)
{
    // Longer than juce::ThreadPool's teardown waits before it kills its thread.
    constexpr int jobMs = 1500;
    DropWorker worker;
    juce::WaitableEvent started;
    std::atomic<bool> finished { false };

    worker.add ([&] (const std::function<bool()>&) {
        started.signal();
        juce::Thread::sleep (jobMs);
        finished = true;
    });
    ASSERT_TRUE (started.wait (hangLimitMs));

    worker.stop();
    // Set only after the sleep, so it's true here only if stop() waited for the job's end.
    EXPECT_TRUE (finished);
    EXPECT_FALSE (worker.isRunning());
}
} // namespace
} // namespace dropWorkerTest
