#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One sample start or stop of the arrangement, as the loop player fires it.

    Plain value type; the list of them is built by the timeline rebuild and read
    by the loop player on the audio thread from the published PlayedTimeline.
*/
struct ClipEvent
{
    double position = 0.0;     ///< beats from the start of bar 0: (bar + shift) * beats per bar
    int slotId = 0;            ///< playback slot to trigger (a sample box id)
    juce::uint8 velocity = 0;  ///< the player's gain is velocity / 127; 0 stops the slot

    bool operator== (const ClipEvent& other) const noexcept
    {
        return position == other.position && slotId == other.slotId && velocity == other.velocity;
    }

    bool operator!= (const ClipEvent& other) const noexcept { return ! operator== (other); }
};

/** The sorted start and stop events of a rebuild (the type of Context::clipList). */
using ClipEventList = std::vector<ClipEvent>;
