/*
 * Registers timerCallback() with the shared poll and removes it again on destruction, since the
 * registered lambda captures this.
 */
#include "model/PolledTimer.h"

#include <utility>

PolledTimer::~PolledTimer()
{
    stopTimer();
}

void PolledTimer::startTimer (int newPeriodMs)
{
    stopTimer();
    periodMs = juce::jmax (1, newPeriodMs);
    pollerId = ridden.add (periodMs, [this] { timerCallback(); });
}

void PolledTimer::stopTimer()
{
    if (pollerId == 0)
        return;

    ridden.remove (std::exchange (pollerId, 0));
}
