#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/** Finds the sample and loop boxes that have no playback slot, as after an
    undo or redo brings back boxes whose slots were released, and hands each
    one's file to a Loader. This walk loads nothing itself: its one loader,
    MissingBoxIds, only collects the box ids for the sample loader's box-list
    job, which loads the audio later, off the message thread.

    The slot table and the loader are reached through the two small
    interfaces below, so the walk does not depend on the engine that owns them.
*/
struct MissingSampleReloader
{
    MissingSampleReloader() = delete;

    /** Which playback slots exist. */
    class SlotTable
    {
    public:
        virtual ~SlotTable() = default;

        /** True when a slot with this id exists. Called on the reloading thread. */
        [[nodiscard]] virtual bool hasSlot (int id) const = 0;
    };

    /** Takes the boxes the walk finds: an implementation may load each file
        into its slot at once or, as MissingBoxIds does, only note the box.
    */
    class Loader
    {
    public:
        virtual ~Loader() = default;

        /** Takes the file at path for the slot of boxId. A loader that loads at
            once creates or replaces the slot and returns the index of the loaded
            sample, or -1 on failure (a void conversion value and no forced reload
            let an already loaded buffer be reused); one that loads nothing returns
            -1. Runs on the calling thread.
        */
        virtual int loadFileToSlot (const juce::String& path, int boxId, const juce::var& conversion, bool forceReload) = 0;

        /** Called once after the walk: a loader that loaded drops here the slots
            of boxes that no longer use them and the buffers of dropped slots.
        */
        virtual void releaseUnusedSlots() = 0;
    };

    /** Walks box ids 1 to 512 of projectData in order and, for each box of type
        sample or loop that has no slot and a non-empty "filePath", hands that
        file to loader.loadFileToSlot (void conversion, no forced reload). Then
        calls loader.releaseUnusedSlots once, whatever was found.

        A stored path that is absolute (see StoredPath) is passed unchanged; a
        relative one is resolved against the settings' "docFolder" and passed as
        that full path, or unchanged when "docFolder" is empty or names no folder
        this system can address (the loader then reports the file as missing).

        Load failures are the loader's to report; their results are ignored. A
        document with missing or short "pages" only yields the boxes it has.
        Runs on the calling thread (the message thread), synchronously.
    */
    static void reloadMissingBoxSamples (const juce::var& projectData,
                                         const juce::ValueTree& settings,
                                         const SlotTable& slots,
                                         Loader& loader);
};
