#pragma once

#include "model/MediaExplorerFileData.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/** The media database: the media explorer's analysis of every audio file it
    has seen, with the file's last-write time, and the folders already scanned.
    Kept on disk as "mediadb.bin" in the application-data folder; the Context
    holds one, reads it on a thread of its own at start-up and saves it when it
    is destroyed.

    File layout (stored; must not change), every integer little-endian, texts
    UTF-8 without a terminating zero, each preceded by its 32-bit byte length:
    magic 0x4B564442, version 1, record count, the records (path, lastModified
    int64, parsed u8, icon, color, bpm, key, group, isLoop u8, duration as the
    64 bits of the double, name, category, 128 waveform bytes, hasError u8,
    errorText), folder count, the folder paths.

    Threads: the media-database loader, the media explorer's workers, the
    classifier and the message thread all use it; every member below is read
    and written only under lock.
*/
class SampleInfoCache
{
public:
    /** Name of the database file in the application-data folder. */
    static constexpr const char* databaseFileName = "mediadb.bin";

    // Stored format constants: must not change.
    static constexpr juce::uint32 magic = 0x4B564442;
    static constexpr juce::uint32 formatVersion = 1;

    // What the reader accepts; the writer keeps within them so that every file
    // it writes reads back whole.
    static constexpr juce::uint32 maxRecords = 10000000;
    static constexpr juce::uint32 maxPathBytes = 32768;
    static constexpr juce::uint32 maxKeyBytes = 255;
    static constexpr juce::uint32 maxTextBytes = 4095;   ///< name and error text
    static constexpr juce::uint32 maxFolders = 99999;

    // Ranges of a record's numbers besides those of a box (icon, colour and
    // group, BoxKeys): the file-name analysis's category codes 0 (none) to
    // 106, and durations up to 10^9 s, beyond any file at a real sample rate.
    static constexpr int maxCategory = 106;
    static constexpr double maxDurationSeconds = 1.0e9;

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

    /** Finishes a running background save and one still asked for, then
        joins the saving thread; saves nothing else.
    */
    ~SampleInfoCache();

    //==============================================================================
    /** Brings data's numbers into their ranges: an icon, colour or group
        outside a box's range (BoxKeys), a category above maxCategory, a negative tempo, and a duration that is
        negative, above maxDurationSeconds or not a number each take the
        default of MediaExplorerFileData (a duration and tempo of 0, which
        read as unknown). Texts, flags and the waveform (every byte is a
        valid column) stay. Applied to every record read.
    */
    static void keepWithinRanges (MediaExplorerFileData& data) noexcept;

    /** Makes file the database file and reads it, holding lock throughout.

        The records read replace every entry held before; the scanned folders
        read are added to those held. A missing or unopenable file changes
        nothing but databaseFile. A wrong magic, a version above 1 or a record
        count above the limit leaves no entries and dirty as it was. A file cut
        short or holding a bad path length keeps everything read before that
        point; a text whose length is over its limit is skipped and stays empty.
        A record with a text that is not UTF-8 in the one way of writing each
        character (over-long forms, surrogates, a zero byte), and such a folder,
        are passed over: only what writes back as the same bytes is kept.
        Numbers are brought into their ranges (keepWithinRanges).
        Otherwise dirty is cleared. Never throws.

        Runs on the Context's media-database thread (any thread may call it).
    */
    void load (const juce::File& file);

    /** Writes the database file when something changed since the last load or
        save (dirty is set), through a uniquely named temporary sibling that
        replaces the file in one step. A leftover "mediadb.bin.tmp" of an
        earlier version is removed.

        Returns true when there was nothing to write or the file was replaced.
        Returns false when databaseFile is empty or the temporary file cannot be
        opened, written completely or moved in place; the old file then stays
        as it was, the temporary file is removed and dirty stays set.

        Records whose path is empty or longer than maxPathBytes are left out;
        keys, names and error texts are cut to their limits at a character
        boundary. Records and folders are written in the order of their paths,
        so that saving what was loaded writes the same bytes. Makes the bytes
        in memory under lock and writes them to the disk after it; any thread.
    */
    [[nodiscard]] bool save();

    /** Saves as save() does, on the database's saving thread (started on
        first use), and returns at once: for the message thread, which must not
        wait for tens of thousands of records to be written. A request made
        while a save runs queues one more save, which writes what the database
        holds when it starts, so the last request wins; requests made meanwhile
        share it. Never two saves at once: save() waits for a running one.
        A failure leaves dirty set, as save() does. Any thread.
    */
    void saveInBackground();

    /** Waits until no background save runs or is queued. Any thread but the
        saving thread.
    */
    void waitForBackgroundSave();

    /** Whether a background save is asked for and has not started yet. Any thread. */
    [[nodiscard]] bool isBackgroundSaveQueued() const;

    /** Reads a database from in as load() reads its file; databaseFile stays.
        Holds lock throughout; any thread.
    */
    void loadFromStream (juce::InputStream& in);

    /** Writes the database to out as save() writes its file; dirty stays.
        Returns false when a write fails. Holds lock throughout; any thread.
    */
    [[nodiscard]] bool writeToStream (juce::OutputStream& out) const;

    /** Copies the entry stored under path into entry and returns true, or
        returns false and leaves entry untouched. Takes lock; any thread.
    */
    [[nodiscard]] bool get (const juce::String& path, Entry& entry) const;

    /** Finds which of paths need analysis. results is resized to paths.size()
        (new elements hold the defaults). Returns, in ascending order, the
        indexes of paths that have no entry or whose file's last-write time
        differs from the stored one; every other element of results gets the
        stored record, and the listed ones keep what they held.

        Takes lock only around each lookup; the file times are read outside it.
        Any thread.
    */
    std::vector<int> getMany (const std::vector<juce::String>& paths,
                              std::vector<MediaExplorerFileData>& results) const;

    /** Stores data under path with the file's current last-write time (0 when
        it cannot be read), replacing an older entry, and sets dirty. The media
        explorer stores only records whose parsed flag is set. Takes lock; any
        thread.
    */
    void store (const juce::String& path, const MediaExplorerFileData& data);

    /** Empties the entries and the scanned folders and clears dirty; the file
        is left alone (whoever clears deletes it first). Takes lock; any thread.
    */
    void clear();

    /** Marks folder as scanned and sets dirty (also when it was marked
        already). Takes lock; any thread.
    */
    void addScannedFolder (const juce::String& folder);

    /** Whether folder is marked as scanned (exact text). Takes lock; any thread. */
    [[nodiscard]] bool isFolderScanned (const juce::String& folder) const;

    /** For every folder between a stored file and the first of mediaFolders
        that contains it (both ends included), the number of stored files below
        it. Paths are split on the native separator; a media folder that the
        walk from a file cannot reach ends the walk at the root. Files outside
        every media folder, and a path equal to one, are not counted.
        Holds lock throughout; any thread.
    */
    std::map<juce::String, int> countFilesPerFolder (const std::vector<juce::String>& mediaFolders) const;

    /** Whether changes wait to be saved. Takes lock; any thread. */
    [[nodiscard]] bool isDirty() const;

    /** The file's last-write time in milliseconds since 1970 UTC, or 0 when
        path names no existing file (or is not an absolute path). The one clock
        for storing and for the staleness test. Any thread.
    */
    static juce::int64 lastWriteTime (const juce::String& path);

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
    void runSaver();
    void readFrom (juce::InputStream& in);
    [[nodiscard]] bool writeTo (juce::OutputStream& out) const;

    std::mutex saveMutex; ///< held by every save: one writer at a time

    // The saving thread and its requests, guarded by saverMutex.
    mutable std::mutex saverMutex;
    std::condition_variable saverWake;
    std::condition_variable saverIdle;
    bool saveRequested = false;
    bool saverBusy = false;
    bool saverExit = false;
    std::thread saver;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleInfoCache)
};
