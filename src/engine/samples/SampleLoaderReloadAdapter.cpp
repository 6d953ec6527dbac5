#include "engine/samples/SampleLoaderReloadAdapter.h"

#include "engine/samples/SampleLoader.h"
#include "model/Context.h"

SampleLoaderReloadAdapter::SampleLoaderReloadAdapter (Context& contextToUse, SampleLoader& loaderToUse)
    : context (contextToUse),
      loader (loaderToUse)
{
}

int SampleLoaderReloadAdapter::loadFileToSlot (const juce::String& path, int boxId, const juce::var&, bool forceReload)
{
    // The box object itself: its conversion keys decide what is loaded. The
    // lock keeps the project data from being replaced while it is looked up.
    juce::var box;
    {
        const juce::ScopedLock lock (context.timelineLock);
        box = context.getBoxData (boxId);
    }

    if (! loader.loadFileToSlot (path, boxId, box, forceReload))
        return -1;

    const juce::ScopedLock lock (context.slotLock);
    return context.hasSlot (boxId) ? context.getSlot (boxId).bufferIndex : -1;
}

void SampleLoaderReloadAdapter::releaseUnusedSlots()
{
    context.releaseUnusedSlots();
}
