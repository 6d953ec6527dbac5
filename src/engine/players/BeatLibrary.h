#pragma once

#include "model/JsonInput.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Context;

/** Sets up and keeps the beat library: the built-in beats and the beats the
    user saves, grouped into collections, held in the Context's settings tree
    ("collections", "defaultBeats", "lastCollectionId", "lastBeatPresetId",
    "lastBeatVariantId") for the beat windows and editors.

    Saved beats outlive the program: "userbeats.json" in the application's data
    folder holds every collection and beat that the built-in library does not
    make itself. It is read once at construction and replaced atomically
    whenever writeCollections() changes what it would hold.

    What the file holds:
    - collections: every collection whose "id" is not one of those present
      after the built-in library was set up ("1", "2" and the "3" to "5" that
      the built-in beats name); built-in collections are never stored, so
      edits to them do not persist;
    - beats: every beat of "defaultBeats" whose "id" is numBuiltInBeats or
      more (the built-in beats hold 0 to 101); a beat appended with an
      explicit lower id is not stored.

    Reading it, entries are outside input: an entry of the wrong type (a
    collection without a text "id", a beat that is no object, whose "y", "a",
    "b", "c" or "m" is not text, whose "g" is no array of objects and texts or
    holds more than maxTracksPerBeat tracks) is skipped; a collection whose id
    already exists is skipped; a beat "id" that is not a whole number from
    numBuiltInBeats to maxStoredId, or that an earlier beat already has, is
    dropped so the beat gets a new one. At most maxStoredCollections collections
    and maxStoredBeats beats are read; when the file holds more, the whole file
    is first copied next to it under a time-stamped ".bak" name that nothing
    overwrites, and one warning tells the user how many were not read and
    where the copy is (should the copy fail, the file is left as it is and
    nothing is stored in this run). A file that JsonInput refuses (it does not parse, nests
    deeper than maxNestingDepth, is larger than maxFileSize, holds a number
    out of range), is not an object, or holds "collections" or "defaultBeats"
    that are not arrays is moved aside under a
    time-stamped ".damaged" name with its bytes intact, the built-in library is
    used, and one warning is kept for the user (takeLoadWarning()).

    Message thread only. The players never read the library: beats reach them
    through box data.
*/
class BeatLibrary
{
public:
    static constexpr int numBuiltInBeats = 102;
    static constexpr const char* userBeatsFileName = "userbeats.json";
    static constexpr int userBeatsFileVersion = 1;

    static constexpr int maxStoredBeats = 10000;
    static constexpr int maxStoredCollections = 1000;
    static constexpr int maxTracksPerBeat = 128;
    static constexpr int maxCollectionIdLength = 256;
    static constexpr juce::int64 maxStoredId = 1 << 30;
    static constexpr juce::int64 maxFileSize = (juce::int64) JsonInput::maxTextBytes;
    static constexpr int maxNestingDepth = JsonInput::maxDepth;

    static constexpr const char* undefinedCollectionName = "Undefined";
    static constexpr const char* loadWarningTitle = "Saved beats";

    /** Keeps the references, fills the templates and key lists, writes the five
        library settings (built-in collections and beats) without an undo
        manager, and calls writeCollections(), which gives the built-in beats
        the ids 0 to 101. Then adds the saved collections and beats of
        "userbeats.json" and calls writeCollections() again, which stores the
        file when its content changed. Never fails: an unreadable file leaves
        a warning (takeLoadWarning()). Message thread.
    */
    explicit BeatLibrary (Context& context);

    /** Gives every beat of "defaultBeats" whose "id" is missing or -1 the next
        free id (one above the largest, counting from 0), appends an
        "Undefined" collection (then "Undefined 1", "Undefined 2", ... within
        one call) for every collection id a beat names in "c" ("1" when
        missing) that "collections" lacks, then sorts collections by "name" and
        beats by "y" (text comparison by character codes; a missing or
        non-text value counts as its text, or empty). Works in place on the
        two arrays of the settings tree, without change notifications.

        After construction's first call it also stores the saved beats (see the
        class description) when they differ from the file; the outcome is
        getLastSaveResult(). A failed write keeps the previous file.
        Message thread.
    */
    void writeCollections();

    /** Index in "collections" of the collection whose "id" is
        "lastCollectionId"; -1 when the setting is missing or no collection
        has that id. Message thread.
    */
    int findLastCollection() const;

    /** The "name" of every collection in array order, "Undefined" for a
        collection without one. Message thread.
    */
    std::vector<juce::String> getCollectionNames() const;

    /** -1 for "-1"; otherwise the index of the first collection whose "id",
        as text (empty when missing), equals id; -1 when none does. Reads the
        settings tree only. Message thread.
    */
    int findCollectionIndex (const juce::String& id) const;

    //==============================================================================
    // Queries of the beat windows. Records returned share their objects with
    // the library; only expandBeat() builds new ones. A missing or non-array
    // "defaultBeats" gives empty lists, void records, "Not Found" and -1.

    static constexpr const char* beatNotFoundName = "Not Found";
    static constexpr const char* unnamedBeatName = "Not Selected";
    static constexpr const char* noBeatsVariantName = "New Beat";

    /** Most variant names makeVariantName() tries before it gives up and
        returns the last one tried. */
    static constexpr int maxVariantCollisions = 1000;

    /** "defaultBeats" when it is an array, else void. Message thread. */
    juce::var getBeats() const;

    /** The first record whose "id" (-1 when absent) equals id; void when none. Message thread. */
    juce::var findBeat (int id) const;

    /** The "y" of the record with this id ("Not Selected" when it has none);
        "Not Found" when no record has the id. Message thread.
    */
    juce::String getBeatName (int id) const;

    /** expandBeat() of the record with this id; void when no record has it. Message thread. */
    juce::var getBeatById (int id) const;

    /** A record in the form the preview, the grid and the beat box use: new
        objects throughout, run-coded steps (BeatConversion::convertLibraryEntry).
        A record without a "g" array gives an empty "g". Any thread.
    */
    juce::var expandBeat (const juce::var& record) const;

    /** The records of collection index (see getCollectionId()); every record
        for -1. Message thread.
    */
    std::vector<juce::var> getBeatsOfCollection (int index) const;

    /** The records whose "c" ("1" when absent) equals id; every record for "-1". Message thread. */
    std::vector<juce::var> getBeatsOfCollectionId (const juce::String& id) const;

    /** The "id" of collection index as text; "-1" for index -1, an index past
        the list or a collection without one. Message thread.
    */
    juce::String getCollectionId (int index) const;

    /** Stores getCollectionId (index) as "lastCollectionId" (no undo). Message thread. */
    void setLastCollection (int index);

    /** The variant a beat opens with: among the records named like the record
        with this id, the first whose "o" is truthy, else the first of them;
        -1 when no record has the id. Message thread.
    */
    int findDefaultVariant (int id) const;

    /** A variant name for a beat named name in collection collectionId that
        none of its variants there has yet, counting up the number at the end
        of the record's "b" ("Verse" when absent): "Verse 01" gives "Verse 02",
        "Verse 9" gives "Verse 10". A base without trailing digits gets a space
        before the number unless it ends in one ("Verse", "Verse 1", "Verse 2").
        The base itself when it is free; "New Beat" when the library is empty.
        Message thread.
    */
    juce::String makeVariantName (const juce::var& record, const juce::String& name,
                                  const juce::String& collectionId) const;

    /** The warning about an unreadable "userbeats.json", or one holding more
        than the library reads, as (title, message),
        once: later calls return nothing. Message thread.
    */
    [[nodiscard]] std::optional<std::pair<juce::String, juce::String>> takeLoadWarning();

    /** The outcome of the last store of "userbeats.json"; ok when nothing was
        stored yet or nothing needed storing. Message thread.
    */
    [[nodiscard]] juce::Result getLastSaveResult() const { return lastSaveResult; }

    /** The file the saved beats live in. */
    juce::File getUserBeatsFile() const { return userBeatsFile; }

    //==============================================================================
    Context& context;
    juce::ValueTree& settings;

    /** An empty object, cloned to start a new beat. */
    const juce::var beatTemplate;

    /** An empty array, cloned to start a new list. */
    const juce::var listTemplate;

    /** Beat keys copied when a library beat is taken into a box. */
    const std::vector<juce::Identifier> beatKeys;

    /** Track keys copied likewise (besides "n" and the converted "d"). */
    const std::vector<juce::Identifier> trackKeys;

    /** Writes text completely into temporary (a new sibling of the saved-beats
        file) and returns whether every byte reached the disk. The library then
        puts the temporary file in place, or deletes it when this returns false.
        Replaceable to simulate a failing disk; when empty, the built-in
        writer is used.
    */
    std::function<bool (const juce::File& temporary, const juce::String& text)> writeTemporaryFile;

private:
    /** Entries of the file beyond the caps, which the library does not take. */
    struct EntriesNotRead
    {
        int beats = 0;
        int collections = 0;
    };

    void loadUserBeats();
    [[nodiscard]] bool addStoredEntries (const juce::var& stored, EntriesNotRead& notRead);
    juce::File makeKeptFileName (const juce::String& suffix) const;
    void keepWholeFile (const EntriesNotRead& notRead);
    void keepDamagedFile();
    void saveUserBeats();
    juce::var makeStoredData() const;

    [[nodiscard]] static bool writeTextFile (const juce::File& file, const juce::String& text);

    juce::File userBeatsFile;
    juce::StringArray builtInCollectionIds;
    bool persistent = false;
    juce::Result lastSaveResult = juce::Result::ok();
    std::optional<std::pair<juce::String, juce::String>> loadWarning;

    JUCE_DECLARE_NON_COPYABLE (BeatLibrary)
};
