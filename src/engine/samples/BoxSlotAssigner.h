#pragma once

#include "engine/samples/BoxTools.h"
#include "engine/samples/FileNameAnalyser.h"
#include "engine/samples/SampleDecoder.h"
#include "engine/samples/SampleFile.h"
#include "model/Context.h"
#include "model/LoadedSample.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class DecodePrefetch;

/** Box and slot assignment of the sample loader: finds converted audio in
    the loaded-sample list or has it converted and stores it there, (re)creates
    a box's playback slot, describes a file loaded into a box and sets the
    gains of a box's slots.

    Any thread but the audio thread (the loader thread, the message thread,
    preview and classification workers). The slot table and the loaded-sample
    list are read and written under context.slotLock only; a conversion works
    on a record of its own until it is stored. The prefetch pool is set by the
    loader thread, and only the loader thread takes from it.
*/
class BoxSlotAssigner
{
public:
    /** Everything given belongs to the owner and outlives this object.
        onSlotReplaced is read when a slot is replaced; the owner may set it.
    */
    BoxSlotAssigner (Context& context, SampleDecoder& decoder, const BoxTools& boxTools,
                     const juce::Thread& loaderThread, std::function<bool()> shouldStop,
                     const std::function<void (int)>& onSlotReplaced);

    /** Finds or loads the converted audio of a file for a box and (re)creates
        the box's slot. path is a full path: every "\" in it becomes "/" before
        it must be absolute by StoredPath's rule, so "\tmp\x.wav" loads
        "/tmp/x.wav" and "C:\x.wav" stays a drive path; anything else loads
        nothing. True when the box has playable audio afterwards; on
        failure the box has no slot, and failure (when given) gets the reason
        an exception gave, or stays empty.
    */
    [[nodiscard]] bool loadFileToSlot (juce::String path, int boxId, juce::var box, bool force,
                                       juce::String* failure = nullptr);

    /** Loads a file into slot boxNumber and describes it; never throws: every
        failure is a record with hasError and its message.
    */
    SampleFile assignFile (const juce::String& path, int boxNumber);

    /** Gains and output of a box's slot and its arrangement copies, from volume (%) and pan (-100 to 100). */
    void setBoxGain (int boxId, int volume, int pan, int output);

    /** Decodes, converts and stores one file for a box (on the loader thread,
        from the prefetch pool when it converted the file already); the index
        in the loaded-sample list, or -1 (nothing stored). path comes back
        with "/". On -1, failure (when given) gets the reason an exception gave.
    */
    int loadAudioFile (juce::String& path, const juce::var& box, bool refreshCache, juce::String* failure = nullptr);

    /** Moves the record into the first free entry of the loaded-sample list
        (or appends it), under the slot lock. Returns the index used.
    */
    int storeLoadedSample (LoadedSample& record);

    /** The index of playable audio converted under this process key, or -1. Takes the slot lock. */
    int findLoadedSample (const juce::String& key);

    /** The pool loadAudioFile takes from on the loader thread; nullptr for none. Loader thread. */
    void setPrefetch (std::shared_ptr<DecodePrefetch> pool);

private:
    Context& context;
    SampleDecoder& decoder;
    const BoxTools& boxTools;
    const FileNameAnalyser& nameAnalyser;
    const juce::Thread& loaderThread;
    const std::function<bool()> shouldStop;
    const std::function<void (int)>& onSlotReplaced;
    std::shared_ptr<DecodePrefetch> prefetch; // jobs 2 and 4 only, set by the loader thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoxSlotAssigner)
};
