#pragma once

#include "model/Context.h"

#include <functional>

namespace testSupport
{
/** Adds a buffer of numChannels channels whose frame i holds fill (i) (the same
    on every channel) to the Context, and a slot for slotId that plays it whole
    at gain 1 on Output 1, under the slot lock, the way the loader does.
    Returns the buffer's index.
*/
inline int addSampleSlot (Context& context, int slotId, int numFrames, double rate,
                          const std::function<float (int)>& fill, int numChannels = 1)
{
    LoadedSample sample;
    sample.buffer.setSize (numChannels, numFrames);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numFrames; ++i)
            sample.buffer.setSample (channel, i, fill (i));

    sample.numSamples = (juce::uint32) numFrames;
    sample.numChannels = numChannels;
    sample.sampleRate = rate;
    sample.duration = numFrames / rate;
    sample.filePath = "/samples/slot-" + juce::String (slotId) + ".wav";

    const juce::ScopedLock sl (context.slotLock);
    context.loadedSamples.push_back (std::move (sample));

    SampleSlot slot;
    slot.boxId = slotId;
    slot.bufferIndex = (int) context.loadedSamples.size() - 1;
    slot.endPosition = numFrames;
    slot.gainLeft = slot.gainRight = 1.0f;
    context.slots.push_back (slot);
    return slot.bufferIndex;
}
} // namespace testSupport
