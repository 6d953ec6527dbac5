#pragma once

#include "model/Context.h"
#include "model/PlayedClip.h"

#include <juce_core/juce_core.h>

class LoopPlayerProcessor;
class SamplePlayerProcessor;

/** The arrangement's part of the loop player's schedule: the timeline's sample
    hits, the loop lanes at bar lines, joining a start in the middle of a bar,
    and the clip lookups they share.

    It keeps no state of its own: the clock, the groups and the block's
    timeline are the loop player's, which owns this object and lets it reach
    them. Same threads and rules as LoopPlayerProcessor::schedule: the owner
    of the voices calls it, clips are read only from the block's timeline
    (the player's blockTimeline), and nothing here allocates.
*/
class ArrangementPlayback
{
public:
    ArrangementPlayback (LoopPlayerProcessor& player, Context& context, SamplePlayerProcessor& samplePlayer) noexcept;

    /** Plays the hits from the current position up to blockEnd. */
    void playHits (double blockEnd);

    /** The 8 loop lanes at the bar line nextBoundary. */
    void runLanesAtBar();

    /** A start inside a bar: the loops and samples sounding there join at their frame. */
    void joinMidBar();

    /** The entry of a bar and lane in the block's timeline, or nullptr. */
    const PlayedClip* findClip (int bar, int lane) const noexcept;

    static bool holdsLoop (const PlayedClip& clip) noexcept;
    static bool isEndedAt (const PlayedClip& clip, int bar) noexcept;

private:
    int numBars() const noexcept;

    LoopPlayerProcessor& player;
    Context& context;
    SamplePlayerProcessor& samplePlayer;

    JUCE_DECLARE_NON_COPYABLE (ArrangementPlayback)
};
