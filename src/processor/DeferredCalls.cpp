#include "processor/DeferredCalls.h"

#include <algorithm>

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

    waiting.push_back (std::make_unique<Waiting> (std::move (step)));
    waiting.back()->startTimer (juce::jmax (1, delayMs));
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

    const auto toRun = std::move (step);
    step = nullptr;

    if (toRun)
        toRun();

    done = true;
}
