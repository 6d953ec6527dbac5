#include "processor/DeferredCalls.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace deferredCallsTest
{
namespace
{
/** Runs the message loop for about ms milliseconds. */
void runFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    juce::ignoreUnused (testSupport::runMessageLoopUntil ([end] { return juce::Time::getMillisecondCounter() >= end; }, ms + 1000));
}
} // namespace
} // namespace deferredCallsTest

TEST (DeferredCalls, AStepRunsOnceAfterItsDelay)
{
    DeferredCalls calls;
    int runs = 0;
    const auto posted = juce::Time::getMillisecondCounter();
    juce::uint32 ranAt = 0;

    calls.call (40, [&] {
        ++runs;
        ranAt = juce::Time::getMillisecondCounter();
    });

    EXPECT_EQ (calls.getNumWaiting(), 1);
    EXPECT_EQ (runs, 0) << "nothing runs before the message loop does";
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return runs > 0; }));
    EXPECT_GE (ranAt - posted, 30u) << "not before its delay (timers may round a little)";

    deferredCallsTest::runFor (120);
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (calls.getNumWaiting(), 0);
}

// JUCE's timer thread, waiting for the message loop to take a due timer,
// counts that whole wait against every timer started meanwhile: a step
// posted while the loop was busy would run long before its delay.
TEST (DeferredCalls, AStepPostedWhileTheLoopWasBusyWaitsItsWholeDelay)
{
    struct Ticking : juce::Timer
    {
        void timerCallback() override { ++ticks; }
        int ticks = 0;
    } ticking;

    ticking.startTimer (1);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ticking.ticks > 2; }));

    // The loop busy: the timer thread has posted the next tick and waits.
    juce::Thread::sleep (150);

    DeferredCalls calls;
    double ranAt = 0.0;
    const auto posted = juce::Time::getMillisecondCounterHiRes();
    calls.call (60, [&] { ranAt = juce::Time::getMillisecondCounterHiRes(); });
    ticking.stopTimer();

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ranAt > 0.0; }));
    EXPECT_GE (ranAt - posted, 59.0);
}

TEST (DeferredCalls, AStepMayPostTheNextOne)
{
    DeferredCalls calls;
    juce::StringArray order;

    calls.call (5, [&] {
        order.add ("first");
        calls.call (5, [&] {
            order.add ("second");
            calls.call (0, [&] { order.add ("third"); });
        });
    });

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return order.size() == 3; }));
    EXPECT_EQ (order.joinIntoString (","), "first,second,third");
    EXPECT_EQ (calls.getNumWaiting(), 0);
}

TEST (DeferredCalls, StepsStillWaitingWhenTheOwnerGoesNeverRun)
{
    int runs = 0;
    auto calls = std::make_unique<DeferredCalls>();
    calls->call (30, [&] { ++runs; });
    calls->call (60, [&] { ++runs; });
    EXPECT_EQ (calls->getNumWaiting(), 2);

    // What a quit during the audio device's wait does: the owner goes first.
    calls.reset();
    deferredCallsTest::runFor (150);
    EXPECT_EQ (runs, 0);
}
