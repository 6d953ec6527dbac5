#include "processor/DeferredCalls.h"

#include <algorithm>
#include <cmath>

DeferredCalls::~DeferredCalls()
{
    JUCE_ASSERT_MESSAGE_THREAD
    waiting.clear();
}

void DeferredCalls::call (int delayMs, std::function<void()> step)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Steps that ran are removed here, never from their own callback (a step
    // may post the next one while its timer is still in its callback).
    waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [] (const auto& w) { return w->done; }), waiting.end());

    const auto delay = juce::jmax (1, delayMs);
    waiting.push_back (std::make_unique<Waiting> (std::move (step), juce::Time::getMillisecondCounterHiRes() + delay));
    waiting.back()->startTimer (delay);
}

int DeferredCalls::getNumWaiting() const noexcept
{
    return (int) std::count_if (waiting.begin(), waiting.end(), [] (const auto& w) { return ! w->done; });
}

void DeferredCalls::Waiting::timerCallback()
{
    stopTimer();

    if (done)
        return;

    // JUCE's timer thread counts the time since its last pass against a timer
    // started meanwhile, so after a busy message loop a new timer can fire
    // well before its interval: such a call waits out the rest.
    const auto left = due - juce::Time::getMillisecondCounterHiRes();

    if (left >= 1.0)
    {
        startTimer ((int) std::ceil (left));
        return;
    }

    const auto toRun = std::move (step);
    step = nullptr;

    if (toRun)
        toRun();

    done = true;
}
