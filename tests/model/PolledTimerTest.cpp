#include "model/PolledTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
/** A timer whose callback records the poll's clock and runs an extra step. */
struct Recorder : PolledTimer
{
    Recorder (HandOverPoll& pollToRideOn, const double& clock) : PolledTimer (pollToRideOn), now (clock) {}

    void timerCallback() override
    {
        calls.push_back (now);

        if (onCall)
            onCall();
    }

    const double& now;
    std::vector<double> calls;
    std::function<void()> onCall;
};

/** A poll driven by hand on a clock the test moves. */
struct ManualPoll
{
    ManualPoll() { poll.setDrivenExternally (true); }

    void advance (double ms, double tickMs = 10.0)
    {
        for (const auto end = now + ms; now + tickMs <= end + 1e-9;)
        {
            now += tickMs;
            poll.tick();
        }
    }

    double now = 0.0;
    HandOverPoll poll { [this] { return now; } };
};

TEST (PolledTimer, CallsBackAtItsPeriodUntilStopped)
{
    ManualPoll fixture;
    Recorder timer (fixture.poll, fixture.now);
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 0);

    timer.startTimer (100);
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 100);
    EXPECT_EQ (fixture.poll.getNumPollers(), 1);

    fixture.advance (350);
    EXPECT_EQ (timer.calls, (std::vector<double> { 100.0, 200.0, 300.0 }));

    timer.stopTimer();
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_EQ (fixture.poll.getNumPollers(), 0);
    fixture.advance (300);
    EXPECT_EQ (timer.calls.size(), 3u);
}

// As with a juce::Timer: starting a running timer starts its period afresh,
// and the callback may stop or restart its own timer.
TEST (PolledTimer, RestartsAfreshAndMayStopOrRestartItselfInItsCallback)
{
    ManualPoll fixture;
    Recorder timer (fixture.poll, fixture.now);

    timer.startTimer (100);
    fixture.advance (60);
    timer.startTimer (100);
    fixture.advance (60);
    EXPECT_TRUE (timer.calls.empty());
    fixture.advance (50);
    EXPECT_EQ (timer.calls, (std::vector<double> { 160.0 }));

    timer.onCall = [&timer] { timer.startTimer (50); };
    fixture.advance (100);
    EXPECT_EQ (timer.calls, (std::vector<double> { 160.0, 260.0 }));
    EXPECT_EQ (timer.getTimerInterval(), 50);
    EXPECT_EQ (fixture.poll.getNumPollers(), 1);

    timer.onCall = [&timer] { timer.stopTimer(); };
    fixture.advance (200);
    EXPECT_EQ (timer.calls, (std::vector<double> { 160.0, 260.0, 310.0 }));
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_EQ (fixture.poll.getNumPollers(), 0);
}

TEST (PolledTimer, ATimerThatGoesLeavesNothingOnThePoll)
{
    ManualPoll fixture;
    {
        Recorder timer (fixture.poll, fixture.now);
        timer.startTimer (30);
        EXPECT_EQ (fixture.poll.getNumPollers(), 1);
    }
    EXPECT_EQ (fixture.poll.getNumPollers(), 0);
    fixture.advance (100);
}
} // namespace
