#pragma once

#include "model/Context.h"

#include <functional>

namespace testSupport
{
/** Adds a buffer of numChannels channels whose frame i of channel c holds
    fill (c, i) to the Context under the slot lock, the way the loader does.
    Returns its index.
*/
inline int addSampleBuffer (Context& context, int numChannels, int numFrames, double rate,
                            const std::function<float (int channel, int frame)>& fill, const juce::String& filePath)
{
    LoadedSample sample;
    sample.buffer.setSize (numChannels, numFrames);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numFrames; ++i)
            sample.buffer.setSample (channel, i, fill (channel, i));

    sample.numSamples = (juce::uint32) numFrames;
    sample.numChannels = numChannels;
    sample.sampleRate = rate;
    sample.duration = numFrames / rate;
    sample.filePath = filePath;

    const juce::ScopedLock sl (context.slotLock);
    context.loadedSamples.push_back (std::move (sample));
    return (int) context.loadedSamples.size() - 1;
}

/** Adds a slot for slotId that plays numFrames of buffer bufferIndex at gain 1
    on Output 1, under the slot lock.
*/
inline void addSlotFor (Context& context, int slotId, int bufferIndex, int numFrames)
{
    SampleSlot slot;
    slot.boxId = slotId;
    slot.bufferIndex = bufferIndex;
    slot.endPosition = numFrames;
    slot.gainLeft = slot.gainRight = 1.0f;

    const juce::ScopedLock sl (context.slotLock);
    context.slots.push_back (slot);
}

/** Adds a buffer of numChannels channels whose frame i holds fill (i) (the same
    on every channel) and a slot for slotId that plays it whole at gain 1 on
    Output 1. Returns the buffer's index.
*/
inline int addSampleSlot (Context& context, int slotId, int numFrames, double rate,
                          const std::function<float (int)>& fill, int numChannels = 1)
{
    const auto index = addSampleBuffer (context, numChannels, numFrames, rate, [&fill] (int, int i) { return fill (i); },
                                        "/samples/slot-" + juce::String (slotId) + ".wav");
    addSlotFor (context, slotId, index, numFrames);
    return index;
}
} // namespace testSupport
