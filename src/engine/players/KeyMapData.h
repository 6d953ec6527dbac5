#pragma once

#include "model/BoxKeys.h"

#include <juce_core/juce_core.h>

/** The built-in key maps: a neutral map naming all 128 notes, General MIDI,
    Roland GM 2, Addictive Drums 2, six Battery 4 kits and OX, each with its
    note entries and, where the instrument has one, its translation tables
    from General MIDI. The drum-type legend and the key-map folders are
    KeyMapKeys::createBuiltInMapTypes and KeyMapKeys::createBuiltInFolders.

    Every call builds new objects, so callers may change what they get.
    Any thread. Never fails.
*/
struct KeyMapData
{
    KeyMapData() = delete;

    static constexpr int numBuiltInKeyMaps = 11;
    static constexpr int numGroups = BoxKeys::maxGroup;

    /** Id of the map every group starts with (General MIDI). Stored in
        settings and beats: must not change.
    */
    static constexpr const char* generalMidiId = "1";

    /** Id of the neutral map that only names the notes. Stored: must not change. */
    static constexpr const char* blankId = "0";

    /** A new array of the 11 built-in key maps, in list order: each object
        holds "name", "description", "folderId", "id", "ver", "data" and, when
        the map translates from General MIDI, "midiMappings".
    */
    static juce::var createBuiltInKeyMaps();
};
