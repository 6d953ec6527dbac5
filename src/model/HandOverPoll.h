#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

/** The message thread's one poll of what the audio thread hands over to it
    (the audio thread never posts messages, so page switches, LED redraws,
    part writes, loop follow-ups and buffers to free wait for a poll), and of
    the published state the panels follow. Every registered poller runs at
    its own period on the ticks of one source: while a window shows, its
    display refresh, which JUCE runs for every window anyway; otherwise one
    timer whose period is the shortest any poller asked for. Either way one
    wake of JUCE's timer thread and of the message thread serves them all,
    instead of one per poller.

    Message thread only. The timer runs while there are pollers, nothing
    drives the ticks and a message manager exists.
*/
class HandOverPoll : private juce::Timer
{
public:
    /** clock gives the time in milliseconds the periods are measured in;
        by default JUCE's high-resolution millisecond counter. */
    explicit HandOverPoll (std::function<double()> clock = {});
    ~HandOverPoll() override;

    /** Registers a poller that must run every periodMs (at least 1 ms),
        first one period after now; returns its id for remove(). */
    int add (int periodMs, std::function<void()> poller);

    /** Unregisters a poller; unknown ids are ignored. The period follows the
        remaining pollers and the timer stops with the last one. */
    void remove (int id);

    /** One tick: runs, in the order they were added, the pollers that are
        due. A poller is due a whole number of its periods after it was
        added, and runs on the tick nearest that time: when the next tick,
        as far apart as this one from the last, would be later past it than
        this one is short of it. Its next due time is one period on, not
        counted from the tick, so over any stretch it runs at its own mean
        period whatever the ticks' spacing (on every tick when they are
        further apart), never waiting more than a period and a tick. One
        that fell far behind (a stalled message thread) runs once and then
        at the next due time still ahead, on its old phase, rather than once
        for every period missed. A poller removed meanwhile does not run;
        one added meanwhile waits for the next tick. */
    void tick();

    /** While true, something else calls tick() (a window's display refresh)
        and the poll's own timer stands; false starts it again. */
    void setDrivenExternally (bool shouldBeDriven);
    bool isDrivenExternally() const noexcept { return drivenExternally; }

    int getNumPollers() const noexcept { return (int) pollers.size(); }

    /** The own timer's period, or 0 while it stands. */
    int getPeriodMs() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }

private:
    struct Poller
    {
        int id = 0;
        int periodMs = 0;
        std::function<void()> callback;
        double dueMs = 0.0;

        /** Moves the due time on by whole periods past nowMs. */
        void advancePast (double nowMs) noexcept;
    };

    void timerCallback() override { tick(); }
    void restart();

    std::function<double()> clock;
    std::vector<Poller> pollers;
    int nextId = 1;
    double lastTickMs; ///< the last tick, or the start of the ticks' source
    bool drivenExternally = false;

    JUCE_DECLARE_NON_COPYABLE (HandOverPoll)
};
