#include "ui/OneShotTimer.h"

OneShotTimer::~OneShotTimer()
{
    stopTimer();
}

void OneShotTimer::start (int delayMs, std::function<void()> work)
{
    pending = std::move (work);
    startTimer (juce::jmax (1, delayMs));
}

void OneShotTimer::cancel()
{
    stopTimer();
    pending = nullptr;
}

void OneShotTimer::timerCallback()
{
    stopTimer();

    // Moved out first: the call may start this timer again.
    auto work = std::move (pending);
    pending = nullptr;

    if (work != nullptr)
        work();
}
