#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Readers for the keys of key maps, their note and translation entries,
    key-map folders and drum types, and the built-in drum-type legend and folders.

    Values convert through VarReader, the way a juce::var converts (a text
    "38" reads as 38); every reader returns the key's absent value when the key
    is missing or the converted value is outside its range, and texts are absent
    for objects and arrays. Note numbers read as -1 when they are not a MIDI
    note, so that callers can skip such entries. Pure functions; any thread.
*/
struct KeyMapKeys
{
    KeyMapKeys() = delete;

    static constexpr int noNote = -1;
    static constexpr int noDrumType = 0;
    static constexpr int noFolder = 0;
    static constexpr int noDrumTypeColour = 0;
    static constexpr int keyMapVersion = 1;
    static constexpr int maxNote = 127;
    static constexpr int maxDrumTypeColour = 16;
    static constexpr const char* absentSourceId = "1";

    /** One row of the built-in drum-type legend ("mapTypes"). */
    struct DrumType
    {
        int id;
        const char* type;
        int colour;
    };

    static constexpr int numBuiltInDrumTypes = 38;

    /** The built-in legend, in list order. */
    static const std::array<DrumType, numBuiltInDrumTypes> builtInDrumTypes;

    //==============================================================================
    /** A key map's "name"; empty when absent. */
    static juce::String getKeyMapName (const juce::var& keyMap);

    /** A key map's "description"; empty when absent. */
    static juce::String getKeyMapDescription (const juce::var& keyMap);

    /** A key map's "folderId" (carried only); 0 when absent or not positive. */
    static int getKeyMapFolderId (const juce::var& keyMap);

    /** A key map's "id" as text; empty when absent. */
    static juce::String getKeyMapId (const juce::var& keyMap);

    /** A key map's "ver" (carried only); 1 when absent. */
    static int getKeyMapVersion (const juce::var& keyMap);

    /** A key map's "data" array itself (shared), or void when it is no array. */
    static juce::var getNoteEntries (const juce::var& keyMap);

    /** A key map's "midiMappings" array itself (shared), or void when it is no array. */
    static juce::var getTranslations (const juce::var& keyMap);

    //==============================================================================
    /** A note entry's "no", 0 to 127; -1 when absent or invalid. */
    static int getEntryNote (const juce::var& noteEntry);

    /** A note entry's "name"; empty when absent. */
    static juce::String getEntryName (const juce::var& noteEntry);

    /** A note entry's "abbr"; empty when absent. */
    static juce::String getEntryAbbreviation (const juce::var& noteEntry);

    /** A note entry's "type", a drum-type "id"; 0 (none) when absent or negative. */
    static int getEntryDrumType (const juce::var& noteEntry);

    //==============================================================================
    /** A translation entry's "sourceId" as text; "1" when absent. */
    static juce::String getTranslationSourceId (const juce::var& translation);

    /** A translation entry's "description"; empty when absent. */
    static juce::String getTranslationDescription (const juce::var& translation);

    /** A translation entry's "mappings" array itself (shared), or void when it is no array. */
    static juce::var getTranslationPairs (const juce::var& translation);

    /** A pair's "source" note, 0 to 127; -1 when absent or invalid (the pair is then ignored). */
    static int getPairSource (const juce::var& pair);

    /** A pair's "dest" note, 0 to 127; -1 when absent or invalid (the pair is then ignored). */
    static int getPairDest (const juce::var& pair);

    /** A pair's "name"; empty when absent. */
    static juce::String getPairName (const juce::var& pair);

    //==============================================================================
    /** A folder's "name"; empty when absent. */
    static juce::String getFolderName (const juce::var& folder);

    /** A folder's "id"; 0 when absent or not positive. */
    static int getFolderId (const juce::var& folder);

    /** A new array of the built-in folders: "Generic" (1) and "Battery 4" (2),
        each {"name", "id"}. */
    static juce::var createBuiltInFolders();

    //==============================================================================
    /** A drum type's "id"; 0 when absent or not positive. */
    static int getDrumTypeId (const juce::var& drumType);

    /** A drum type's "type" text; empty when absent. */
    static juce::String getDrumTypeName (const juce::var& drumType);

    /** A drum type's "color", 1 to 16; 0 when absent or invalid. */
    static int getDrumTypeColour (const juce::var& drumType);

    /** A new "mapTypes" array of the built-in legend, each {"id", "type", "color"}. */
    static juce::var createBuiltInMapTypes();
};
