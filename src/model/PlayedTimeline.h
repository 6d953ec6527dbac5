#pragma once

#include "model/ClipEvent.h"
#include "model/PlayedClip.h"
#include "model/TimelineModel.h"

#include <juce_core/juce_core.h>

#include <vector>

/** One rebuild's arrangement as the loop player plays it: the entries of
    every bar (TimelineModel::numLanes per bar, index = lane) and the sorted
    sample starts and stops.

    The rebuild fills it and hands it to the Context's TimelinePublisher;
    from then on nobody changes it, so the audio thread reads it without a
    lock. The arranger draws from the Context's barClips instead, which
    carry the texts.
*/
struct PlayedTimeline
{
    static constexpr int lanesPerBar = TimelineModel::numLanes;

    std::vector<PlayedClip> entries; ///< bar after bar, lanesPerBar each
    int numBars = 0;
    ClipEventList clipList; ///< sample starts and stops, by position
    juce::uint64 generation = 0; ///< its place in the order of publishing, from 1; set by the publisher

    /** The entry of a bar and lane, or nullptr. Never allocates. */
    const PlayedClip* findClip (int bar, int lane) const noexcept
    {
        if (bar < 0 || bar >= numBars || lane < 0 || lane >= lanesPerBar)
            return nullptr;

        return &entries[(size_t) bar * lanesPerBar + (size_t) lane];
    }
};
