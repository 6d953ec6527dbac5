#include "SamplePlayerProcessor.h"

SamplePlayerProcessor::SamplePlayerProcessor (Context& contextToUse)
    : sampleLoader (contextToUse),
      context (contextToUse)
{
    sampleLoader.onSlotReplaced = [this] (int boxId) { fadeOutSlot (boxId); };
}

SamplePlayerProcessor::~SamplePlayerProcessor()
{
    sampleLoader.cancel();
}

void SamplePlayerProcessor::fadeOutSlot (int boxId)
{
    const juce::ScopedLock lock (context.slotLock);
    const auto index = context.indexOfSlot (boxId);

    if (index < 0)
        return;

    auto& slot = context.slots[(size_t) index];

    if (! slot.playing)
        return;

    slot.playing = false;
    slot.fading = true;
    slot.fadePosition = slot.position;
    slot.fadeEndPosition = juce::jmin (slot.endPosition, slot.position + juce::jmax (1, fadeLength.load()));
    slot.fadeGain = 1.0;
    slot.fadeVelocityGain = slot.velocityGain;
}
