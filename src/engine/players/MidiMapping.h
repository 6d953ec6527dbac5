#pragma once

#include "model/Context.h"
#include "model/BoxKeys.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <vector>

/** The key maps: each of the 8 groups is assigned one key map that names its
    128 MIDI notes, gives them short abbreviations and drum types, and can
    translate beats written for another map into its own notes.

    setDefaults() stores the built-in maps, drum types, folders and the
    assignments (every group on General MIDI) in the settings tree; the group
    queries read the tree directly, and the three group tables are rebuilt
    from it by rebuildNoteTables().

    Outside values never index outside anything: a group outside 1-8 (an
    index outside 0-7) is clamped, a note outside 0-127 has only its default
    entry, an assignment that names no map means the first map ("Blank"), and
    a "keyMaps" setting that is not a list of maps reads as one empty map.

    Message thread only; the audio thread gets its translation tables from
    makeTranslationTable(). Nothing here fails or reports.
*/
class MidiMapping
{
public:
    static constexpr int numGroups = BoxKeys::maxGroup;
    static constexpr int numNotes = 128;

    /** Keeps the references and fills groupNameIds and midiNoteNames; the
        group tables stay empty until rebuildNoteTables(). Message thread.
    */
    explicit MidiMapping (Context& context);

    /** Stores "groupKeyMaps" (eight times "1"), "mapTypes", "keyMapFolders"
        and "keyMaps" in the settings tree (no undo) and rebuilds the group
        tables. Message thread.
    */
    void setDefaults();

    /** Refills the three group tables, 8 rows of 128, from the current
        settings. Message thread.
    */
    void rebuildNoteTables();

    /** The key map of group 1-8: the element of the settings' "keyMaps" list
        whose "id" (absent reads as "1") equals the group's assigned id, else
        the first element. The reference stays valid until "keyMaps" is
        replaced. Message thread.
    */
    const juce::var& getGroupKeyMap (int group) const;

    /** The "id" of the key map of group 1-8 as text; "1" when it has none. Message thread. */
    juce::String getGroupKeyMapId (int group) const;

    /** The user-given name of group 1-8 ("group1name" ... "group8name") when
        not empty, else its key map's "name", else "Undefined". Message thread.
    */
    juce::String getGroupName (int group) const;

    /** A random note of the same drum type as note in the key map of group
        1-8 (the note itself included); the note itself when the map has no
        entry for it or its type is 0. The first random pick of the process
        seeds the generator. Message thread.
    */
    int randomNoteOfSameType (int note, int group) const;

    /** Element groupIndex (0-7) of "groupKeyMaps" as text; "1" when the
        setting lacks it or it has no text form. Message thread.
    */
    juce::String getAssignedKeyMapId (int groupIndex) const;

    /** A copy of the key map of group index 0-7 (shares its data). Message thread. */
    juce::var findGroupKeyMap (int groupIndex) const;

    /** The first element of the map's "data" whose "no" equals the note, else
        makeDefaultNoteEntry (note). Message thread.
    */
    juce::var getNoteEntry (const juce::var& keyMap, int note) const;

    /** A new entry {"no": note, "name": N, "abbr": N, "type": 0}, N being the
        MIDI note name ("C-1" for 0, "G9" for 127). Any thread.
    */
    juce::var makeDefaultNoteEntry (int note) const;

    /** The 128-entry MIDI-out translation of a group's beats: the group's key
        map's "midiMappings" entry whose "sourceId" equals sourceKeyMapId ("1"
        when empty) turns each "source" note into its "dest"; every other note
        maps to itself. Values outside 0-127 are ignored. Message thread.
    */
    std::array<juce::uint8, 128> makeTranslationTable (int group, const juce::String& sourceKeyMapId) const;

    /** The "mappings" that translate a beat written for the key map of its
        "m" ("1" when absent) into the key map of group 1-8: those of the
        group map's first "midiMappings" entry for that source, the same entry
        makeTranslationTable() reads. Void when the record is no object, the
        map has no translations or none for that source. Message thread.
    */
    juce::var getBeatMappings (const juce::var& record, int group) const;

    /** A note table for group 1-8 that sends every note of its key map to a
        random note of the map, every other note to itself. Key-map entries
        whose "no" is not a MIDI note are skipped; a map without "data" gives
        the identity. Draws through RandomSeed. Message thread.
    */
    std::array<int, numNotes> buildRandomTable (int group) const;

    /** Like buildRandomTable(), but each key-map note goes to a random note
        of its own drum type: the table and the random draws are those of
        randomNoteOfSameType() called for each note in turn, in time linear
        in the key map's length. Message thread.
    */
    std::array<int, numNotes> buildGroupTable (int group) const;

    //==============================================================================
    Context& context;
    juce::ValueTree& settings;

    /** The settings keys of the user-given group names, "group1name" ... "group8name". */
    std::array<juce::Identifier, numGroups> groupNameIds;

    /** The MIDI note names of notes 0-127, "C-1" ... "G9". */
    std::array<juce::String, numNotes> midiNoteNames;

    /** Rows [group - 1][note] of each group's key map: names, abbreviations and
        drum types. Empty before the first rebuildNoteTables(), 8 x 128 after.
    */
    std::vector<std::vector<juce::String>> groupNoteNames;
    std::vector<std::vector<juce::String>> groupNoteAbbreviations;
    std::vector<std::vector<int>> groupNoteTypes;

private:
    /** The group key map's first translation entry whose "sourceId" ("1"
        when absent) equals sourceId; void when there is none. */
    juce::var findTranslation (int group, const juce::String& sourceId) const;

    /** The valid "no" of every "data" entry of the group's key map, in order. */
    std::vector<int> keyMapNotes (int group) const;

    const juce::var emptyKeyMap;

    JUCE_DECLARE_NON_COPYABLE (MidiMapping)
};
