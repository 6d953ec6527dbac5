#pragma once

#include "model/Context.h"
#include "model/TimelineClip.h"

#include <juce_core/juce_core.h>

class LoopPlayerProcessor;
class SamplePlayerProcessor;

/** The arrangement's part of the loop player's schedule: the timeline's sample
    hits, the loop lanes at bar lines, joining a start in the middle of a bar,
    catching up the steps of blocks that could not read the clips, and the
    clip lookups they share.

    It keeps no state of its own: the clock, the groups and the catch-up
    record are the loop player's, which owns this object and lets it reach
    them. Same threads and rules as LoopPlayerProcessor::schedule: the owner
    of the voices calls it, clips are read only while the timeline lock is
    held, and nothing here allocates.
*/
class ArrangementPlayback
{
public:
    ArrangementPlayback (LoopPlayerProcessor& player, Context& context, SamplePlayerProcessor& samplePlayer) noexcept;

    /** Plays the hits from the current position up to blockEnd, and those
        of blocks that missed theirs.
    */
    void playHits (double blockEnd);

    /** Runs the lanes of the last bar line a block missed, then starts the
        groups that step queued in phase.
    */
    void catchUpArrangement();

    /** The 8 loop lanes at the bar line nextBoundary. */
    void runLanesAtBar();

    /** A start inside a bar: the loops and samples sounding there join at their frame. */
    void joinMidBar();

    /** Drops the record of blocks that missed their arrangement steps. */
    void forgetMissedArrangement() noexcept;

    /** The entry of a bar and lane, or nullptr. Needs the timeline lock. */
    const TimelineClip* findClip (int bar, int lane) const noexcept;

    static bool holdsLoop (const TimelineClip& clip) noexcept;
    static bool isEndedAt (const TimelineClip& clip, int bar) noexcept;
    static void storeLaneClip (TimelineClip& target, const TimelineClip& source) noexcept;
    static void clearLaneClip (TimelineClip& target) noexcept;

private:
    void startLateGroups();

    LoopPlayerProcessor& player;
    Context& context;
    SamplePlayerProcessor& samplePlayer;

    JUCE_DECLARE_NON_COPYABLE (ArrangementPlayback)
};
