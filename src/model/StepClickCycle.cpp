#include "model/StepClickCycle.h"

int StepClickCycle::click (int track, int step, int currentVelocity, juce::int64 nowMs,
                           int click1, int click2, int click3)
{
    const auto repeated = hasLastClick && track == lastTrack && step == lastStep
                          && nowMs - lastClickMs <= quickClickMs;

    if (repeated)
    {
        count = (count + 1) % 4;
    }
    else
    {
        // A first click fills an empty step and empties a set one.
        count = currentVelocity < 1 ? 1 : 0;
        lastTrack = track;
        lastStep = step;
    }

    hasLastClick = true;
    lastClickMs = nowMs;

    switch (count)
    {
        case 1:  return juce::jlimit (0, 127, click1);
        case 2:  return juce::jlimit (0, 127, click2);
        case 3:  return juce::jlimit (0, 127, click3);
        default: return 0;
    }
}

void StepClickCycle::reset() noexcept
{
    hasLastClick = false;
    lastClickMs = 0;
    lastTrack = -1;
    lastStep = -1;
    count = 0;
}
