#pragma once

#include "engine/samples/SampleEnvelope.h"

#include <juce_core/juce_core.h>

class Context;
struct LoadedSample;

/** Reads the audio in a box's playback slot for the loop classification:
    what the loaded sample offers (frames, rate, metadata) and its envelope.

    Any thread but the audio thread. The Context's slot lock is held for the
    lookup only (the audio thread waits on it every block); the caller relies
    on the work flag (Context::loaderBusy) to keep the sample data from being
    released while it is read.
*/
class BoxSlotAudio
{
public:
    /** What the audio of a box's playback slot offers, copied under the slot lock. */
    struct Audio
    {
        bool present = false;
        juce::uint32 frames = 0;
        double sampleRate = 0.0;
        juce::String metadataJson;
    };

    /** context must outlive this. */
    explicit BoxSlotAudio (Context& context);

    /** The audio in box boxId's playback slot (ids 1 to 4608; any other id
        reads the Context's default slot); not present when the slot names no
        loaded sample or that has no audio.
    */
    Audio lookUp (int boxId) const;

    /** The envelope of the audio in box boxId's playback slot (ids as lookUp);
        invalid when the slot has no audio, its buffer index names no loaded
        sample, or the audio has fewer than 127 frames.
    */
    void computeEnvelope (int boxId, SampleEnvelope& out) const;

private:
    /** The loaded sample box boxId's playback slot names; nullptr when its
        index names none. Caller holds the slot lock.
    */
    const LoadedSample* findLoadedSample (int boxId) const;

    Context& context;

    JUCE_DECLARE_NON_COPYABLE (BoxSlotAudio)
};
