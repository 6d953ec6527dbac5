#include "model/PolledTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
/** A poll ticked by hand, a tick every 10 ms of a test clock; timers on it
    record the number of the tick that called them. */
struct ManualPoll
{
    static constexpr double tickSpacing = 10.0;

    ManualPoll() { poll.setDrivenExternally (true); }

    void advance (int ticksToRun)
    {
        for (int i = 0; i < ticksToRun; ++i)
        {
            ++ticks;
            clock += tickSpacing;
            poll.tick();
        }
    }

    int ticks = 0;
    double clock = 0.0;
    HandOverPoll poll { [this] { return clock; } };
};

/** A timer whose callback records the tick it came on and runs an extra step. */
struct Recorder : PolledTimer
{
    explicit Recorder (ManualPoll& manual) : PolledTimer (manual.poll), fixture (manual) {}

    void timerCallback() override
    {
        calls.push_back (fixture.ticks);

        if (onCall)
            onCall();
    }

    ManualPoll& fixture;
    std::vector<int> calls;
    std::function<void()> onCall;
};

TEST (PolledTimer, CallsBackAtItsPeriodUntilStopped)
{
    ManualPoll fixture;
    Recorder timer (fixture);
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 0);

    timer.startTimer (100);
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 100);
    EXPECT_EQ (fixture.poll.getNumPollers(), 1);

    fixture.advance (35);
    EXPECT_EQ (timer.calls, (std::vector<int> { 10, 20, 30 }));

    timer.stopTimer();
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_EQ (fixture.poll.getNumPollers(), 0);
    fixture.advance (30);
    EXPECT_EQ (timer.calls.size(), 3u);
}

// As with a juce::Timer: starting a running timer starts its period afresh,
// and the callback may stop or restart its own timer.
TEST (PolledTimer, RestartsAfreshAndMayStopOrRestartItselfInItsCallback)
{
    ManualPoll fixture;
    Recorder timer (fixture);

    timer.startTimer (100);
    fixture.advance (6);
    timer.startTimer (100);
    fixture.advance (6);
    EXPECT_TRUE (timer.calls.empty());
    fixture.advance (5);
    EXPECT_EQ (timer.calls, (std::vector<int> { 16 }));

    timer.onCall = [&timer] { timer.startTimer (50); };
    fixture.advance (10);
    EXPECT_EQ (timer.calls, (std::vector<int> { 16, 26 }));
    EXPECT_EQ (timer.getTimerInterval(), 50);
    EXPECT_EQ (fixture.poll.getNumPollers(), 1);

    timer.onCall = [&timer] { timer.stopTimer(); };
    fixture.advance (20);
    EXPECT_EQ (timer.calls, (std::vector<int> { 16, 26, 31 }));
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_EQ (fixture.poll.getNumPollers(), 0);
}

TEST (PolledTimer, ATimerThatGoesLeavesNothingOnThePoll)
{
    ManualPoll fixture;
    {
        Recorder timer (fixture);
        timer.startTimer (30);
        EXPECT_EQ (fixture.poll.getNumPollers(), 1);
    }
    EXPECT_EQ (fixture.poll.getNumPollers(), 0);
    fixture.advance (10);
}
} // namespace
