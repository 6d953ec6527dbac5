#pragma once

#include "model/TimelineClip.h"

/** What the loop player reads of one timeline entry (see TimelineClip): a
    plain, trivially copyable record without texts, so that a rebuild copies
    a whole arrangement of them quickly and the audio thread copies and drops
    them without touching the heap.
*/
struct PlayedClip
{
    int kind = TimelineClip::kindNone; ///< 0 no clip, 5 sample entry, 6 loop entry
    int boxType = 0; ///< the box "type" found for the clip
    int slotId = 0; ///< playback slot: the box id, or a copy slot id above 512
    int velocity = 100; ///< sample item velocity
    int startBar = 0; ///< first bar of the clip's span
    int lengthBars = 0; ///< loop box "length" in bars
    float shift = 0.0f; ///< sample item shift in bars
    double sampleBars = 0.0; ///< length of the sample in bars at the rebuild tempo
    bool active = false; ///< belongs to a clip
    bool error = false; ///< the entry is in error
    bool overrun = false; ///< in error as a one-shot loop that runs past its own length
};
