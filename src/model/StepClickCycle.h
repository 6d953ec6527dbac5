#pragma once

#include <juce_core/juce_core.h>

/** The velocity cycle of repeated clicks on one step of the beat editor's
    step grid.

    Quick clicks (at most 500 ms apart) on the same step walk it through the
    three click velocities and back to empty; any other click either starts the
    cycle on an empty step or empties a set one. One instance per step grid,
    used on the message thread.
*/
class StepClickCycle
{
public:
    /** Longest gap, in milliseconds, between two clicks that count as quick. */
    static constexpr juce::int64 quickClickMs = 500;

    /** Handles a click on a step and returns the step's new velocity: click1,
        click2 or click3 for the first, second and third click of a cycle, 0
        (empty) to end it. nowMs is wall-clock time in milliseconds. The result
        is limited to 0..127.
    */
    int click (int track, int step, int currentVelocity, juce::int64 nowMs, int click1, int click2, int click3);

    /** Forgets the last click, so that the next one starts afresh. */
    void reset() noexcept;

private:
    bool hasLastClick = false;
    juce::int64 lastClickMs = 0;
    int lastTrack = -1;
    int lastStep = -1;
    int count = 0;
};
