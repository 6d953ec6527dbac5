#pragma once

#include "model/MissingSampleReloader.h"

class Context;
class SampleLoader;

/** The SampleLoader as MissingSampleReloader's loader: loads on the calling
    thread, in the box's own terms.

    The reloader hands over a void conversion; this passes the box object
    itself (Context::getBoxData) instead, so a box whose audio is converted
    (tempo ratio, pitch, filters) gets its converted audio back, not the raw
    file. Any thread but the audio thread; not while the loader runs a job.
*/
class SampleLoaderReloadAdapter final : public MissingSampleReloader::Loader
{
public:
    /** Both must outlive this. */
    SampleLoaderReloadAdapter (Context& context, SampleLoader& loader);

    /** SampleLoader::loadFileToSlot with the box of boxId; conversion is not
        used (the box carries its own). The index of the slot's loaded sample
        afterwards, or -1 when the box has no playable audio.
    */
    int loadFileToSlot (const juce::String& path, int boxId, const juce::var& conversion, bool forceReload) override;

    /** Context::releaseUnusedSlots (nothing while the loader is busy). */
    void releaseUnusedSlots() override;

private:
    Context& context;
    SampleLoader& loader;

    JUCE_DECLARE_NON_COPYABLE (SampleLoaderReloadAdapter)
};
