#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

/** Steps run once after a delay on the message thread, owned by whoever
    posts them: the steps still waiting when the owner goes are dropped
    with it and never run. (juce::Timer::callAfterDelay keeps each waiting
    step alive until it fires, so a program that quits during a wait
    leaks it.) Message thread.
*/
class DeferredCalls
{
public:
    DeferredCalls() = default;

    /** Drops every waiting step. */
    ~DeferredCalls();

    /** Runs step once, delayMs from now (at the next timer tick for 0 or less). */
    void call (int delayMs, std::function<void()> step);

    /** Steps posted and not yet run. */
    int getNumWaiting() const noexcept;

private:
    class Waiting : public juce::Timer
    {
    public:
        Waiting (std::function<void()> stepToRun, double dueAt) : step (std::move (stepToRun)), due (dueAt) {}
        ~Waiting() override { stopTimer(); }

        void timerCallback() override;

        std::function<void()> step;
        double due; ///< Time::getMillisecondCounterHiRes() at which it may run
        bool done = false;
    };

    std::vector<std::unique_ptr<Waiting>> waiting;

    JUCE_DECLARE_NON_COPYABLE (DeferredCalls)
};
