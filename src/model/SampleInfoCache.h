#pragma once

#include "MediaExplorerFileData.h"

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <unordered_set>

/** The media database: the media explorer's analysis of every audio file it
    has seen, with the file's last-write time, and the folders already scanned.
    Kept on disk as "mediadb.bin" in the application-data folder; the Context
    holds one, reads it on a thread of its own at start-up and saves it when it
    is destroyed.

    Threads: the media-database loader, the media explorer's workers, the
    classifier and the message thread all use it; every member below is read
    and written only under lock.
*/
class SampleInfoCache
{
public:
    /** Name of the database file in the application-data folder. */
    static constexpr const char* databaseFileName = "mediadb.bin";

    /** One stored analysis and the file's last-write time (milliseconds since
        1970 UTC) when it was stored.
    */
    struct Entry
    {
        MediaExplorerFileData data;
        juce::int64 lastModified = 0;
    };

    /** An empty database: no entries, no folders, no file, not dirty. */
    SampleInfoCache() = default;

    /** Writes the database file when something changed since the last load or
        save (dirty is set). Returns true when there was nothing to write.

        The on-disk format is not written by this class yet: with changes
        pending it returns false and keeps dirty set, so a later save still has
        them. Takes lock; any thread.
    */
    bool save();

    /** Whether changes wait to be saved. Takes lock; any thread. */
    bool isDirty() const;

    //==============================================================================
    /** Guards every member below (re-entrant). */
    juce::CriticalSection lock;

    /** The records, by the file's full path (exact, case-sensitive). */
    std::unordered_map<juce::String, Entry> entries;

    /** Paths of the folders already scanned. */
    std::unordered_set<juce::String> scannedFolders;

    /** The database file; juce::File() until the loader has run. */
    juce::File databaseFile;

    /** Set by every change, cleared by a load and by a successful save. */
    bool dirty = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleInfoCache)
};
