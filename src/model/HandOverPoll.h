#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

/** The message thread's one poll of what the audio thread hands over to it
    (the audio thread never posts messages, so page switches, LED redraws,
    part writes, loop follow-ups and buffers to free wait for a poll). Every
    registered poller runs on each tick of one timer whose period is the
    shortest any poller asked for: one wake of JUCE's timer thread and of the
    message thread serves them all, instead of one per poller and period.

    Message thread only. The timer runs while there are pollers and a message
    manager exists; without one, poll() runs them by hand.
*/
class HandOverPoll : private juce::Timer
{
public:
    HandOverPoll() = default;
    ~HandOverPoll() override;

    /** Registers a poller that must run at least every periodMs (at least
        1 ms); returns its id for remove(). */
    int add (int periodMs, std::function<void()> poller);

    /** Unregisters a poller; unknown ids are ignored. The period follows the
        remaining pollers and the timer stops with the last one. */
    void remove (int id);

    /** Runs every poller once, in the order they were added. A poller
        removed meanwhile does not run. */
    void poll();

    int getNumPollers() const noexcept { return (int) pollers.size(); }

    /** The timer's period, or 0 while it stands. */
    int getPeriodMs() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }

private:
    struct Poller
    {
        int id = 0;
        int periodMs = 0;
        std::function<void()> callback;
    };

    void timerCallback() override { poll(); }
    void restart();

    std::vector<Poller> pollers;
    int nextId = 1;

    JUCE_DECLARE_NON_COPYABLE (HandOverPoll)
};
