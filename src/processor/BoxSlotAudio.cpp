#include "processor/BoxSlotAudio.h"

#include "model/Context.h"
#include "model/LoadedSample.h"

#include <vector>

BoxSlotAudio::BoxSlotAudio (Context& contextToUse) : context (contextToUse) {}

const LoadedSample* BoxSlotAudio::findLoadedSample (int boxId) const
{
    const auto& slot = boxId >= 1 && boxId <= Context::maxCopySlotId ? context.getSlot (boxId) : context.defaultSlot;
    const auto index = slot.bufferIndex;

    if (index < 0 || index >= (int) context.loadedSamples.size())
        return nullptr;

    return &context.loadedSamples[(size_t) index];
}

BoxSlotAudio::Audio BoxSlotAudio::lookUp (int boxId) const
{
    Audio audio;
    const juce::ScopedLock lock (context.slotLock);
    const auto* record = findLoadedSample (boxId);

    if (record == nullptr)
        return audio;

    audio.present = record->numSamples > 0 && record->buffer.getNumSamples() > 0 && record->buffer.getNumChannels() > 0;
    audio.frames = record->numSamples;
    audio.sampleRate = record->sampleRate;
    audio.metadataJson = record->metadataJson;
    return audio;
}

void BoxSlotAudio::computeEnvelope (int boxId, SampleEnvelope& out) const
{
    out.clear();

    std::vector<const float*> channels;
    int frames = 0;

    {
        // Only the lookup under the lock (the audio thread waits on it every
        // block). The sample data itself does not move when the list grows,
        // and the work flag keeps it from being released while it is read.
        const juce::ScopedLock lock (context.slotLock);
        const auto* record = findLoadedSample (boxId);

        if (record == nullptr)
            return;

        const auto& buffer = record->buffer;
        frames = (int) juce::jmin ((juce::int64) record->numSamples, (juce::int64) buffer.getNumSamples());

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            channels.push_back (buffer.getReadPointer (c));
    }

    out = SampleEnvelope::compute (channels.data(), (int) channels.size(), frames);
}
