#pragma once

#include "model/HandOverPoll.h"

/** A panel's periodic callback with juce::Timer's interface, run on the
    ticks of the Context's hand-over poll at its own period instead of on a
    timer of its own: while the window shows, the panels' polls ride its
    display refresh and wake no thread of their own.

    Message thread only. Like a juce::Timer, starting a running timer starts
    its period afresh, and the callback may stop or restart its own timer.
*/
class PolledTimer
{
public:
    explicit PolledTimer (HandOverPoll& pollToRideOn) : ridden (pollToRideOn) {}
    virtual ~PolledTimer();

    virtual void timerCallback() = 0;

    /** Calls timerCallback every periodMs (at least 1 ms), first one period from now. */
    void startTimer (int periodMs);
    void stopTimer();

    bool isTimerRunning() const noexcept { return pollerId != 0; }

    /** The period, or 0 while stopped. */
    int getTimerInterval() const noexcept { return isTimerRunning() ? periodMs : 0; }

private:
    HandOverPoll& ridden;
    int pollerId = 0;
    int periodMs = 0;

    JUCE_DECLARE_NON_COPYABLE (PolledTimer)
};
