#pragma once

#include "model/ClipEvent.h"
#include "model/TimelineClip.h"

#include <juce_core/juce_core.h>

#include <array>

class Context;

/** Turns the project's "timeline" array into what is played and drawn: the
    per-bar entry arrays (12 per bar, index = lane), the sorted list of sample
    starts and stops, and the copy slots through which loop boxes play in a
    lane outside their own group.

    Problems never fail a rebuild: they become entries with error set and a
    message for the arranger, and such entries are never put into the clip list.

    Locks: timelineLock for the whole rebuild, then slotLock (always in that
    order) only to take a snapshot of the slot table and to add and remove copy
    slots. The rebuild allocates and may wait for both locks, so it never runs
    on the audio thread. The loop player takes neither lock for the
    arrangement: the rebuild ends by publishing a PlayedTimeline for it.
*/
struct TimelineRebuild
{
    TimelineRebuild() = delete;

    static constexpr int beatsPerOffStop = 4;

    /** Rebuilds context.timeline's barClips (which context.barClips names),
        laneClips and tempo, then the copy slots, context.clipList and
        context.clipCount, and last publishes the bars and the list through
        context.playedTimeline. Takes timelineLock (re-entrant) for its whole
        run. Message or loader thread.
    */
    static void rebuildTimeline (Context& context);

    /** Makes the copy slots (ids 513 to 4608) match context.barClips: a copy id
        used by an entry gets a slot made from its source box's slot when that
        exists; a slot above 512 that no entry uses is erased. The preview slot
        (Context::previewSlotId) is never touched. Takes timelineLock, then
        slotLock. Message or loader thread.
    */
    static void syncTimelineSlots (Context& context);

    /** The start (and, for an entry whose box has "off", the stop 4 beats later,
        whatever the metre) of every active sample entry without error in an
        audible sample lane (audible[8] to audible[11]), sorted stably by
        position in beats, so records at the same position keep bar order.
        beatsPerBar below 1 reads as 4. Any thread; allocates.
    */
    static ClipEventList buildClipList (const TimelineBars& bars, int beatsPerBar, const std::array<bool, 12>& audible);
};
