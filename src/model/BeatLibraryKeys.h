#pragma once

#include "model/BoxKeys.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/** Readers for the beat library's collection objects and its settings keys,
    and the built-in collections.

    Values convert through VarReader, the way a juce::var converts (a text
    "17" reads as 17, a void value as 0 or the empty text); every reader returns
    the key's absent value when the key is missing or the converted value is
    outside its range. Pure functions; any thread.
*/
struct BeatLibraryKeys
{
    BeatLibraryKeys() = delete;

    static constexpr const char* defaultCollectionId = "1";
    static constexpr const char* userCollectionId = "2";

    /** "lastCollectionId" holds this when no collection is chosen. */
    static constexpr const char* noCollectionId = "-1";

    static constexpr int noEntryId = -1;
    static constexpr int numGroups = BoxKeys::maxGroup;
    static constexpr const char* absentGroupKeyMapId = "1";

    //==============================================================================
    /** A collection's "id" as text; empty when absent. */
    static juce::String getCollectionId (const juce::var& collection);

    /** A collection's "name"; empty when absent. */
    static juce::String getCollectionName (const juce::var& collection);

    /** A collection's "readOnly" mark (carried only); false when absent. */
    [[nodiscard]] static bool isCollectionReadOnly (const juce::var& collection);

    /** A collection's "system" mark (carried only); false when absent. */
    [[nodiscard]] static bool isCollectionSystem (const juce::var& collection);

    /** A new collection object with "id", "name", "readOnly" and "system" in that order. */
    static juce::var createCollection (const juce::String& id, const juce::String& name, bool readOnly, bool system);

    /** A new array of the built-in collections: "1" "Default" (read-only,
        system) and "2" "User" (system). */
    static juce::var createBuiltInCollections();

    //==============================================================================
    /** "lastCollectionId": the collection last chosen in the load window, "-1"
        for none; "1" when absent. */
    static juce::String getLastCollectionId (const juce::ValueTree& settings);

    /** "lastBeatPresetId": 0 or more, -1 when absent or invalid. */
    static int getLastBeatPresetId (const juce::ValueTree& settings);

    /** "lastBeatVariantId": 0 or more, -1 when absent or invalid. */
    static int getLastBeatVariantId (const juce::ValueTree& settings);

    /** "beatGroup": the group (1 to 8) a loaded beat is translated for; 1 when absent or invalid. */
    static int getBeatGroup (const juce::ValueTree& settings);

    /** Element group - 1 of "groupKeyMaps": the key map id of group 1 to 8.
        "1" when the array or the element is missing, the element is an object
        or array, or group is outside 1 to 8. */
    static juce::String getGroupKeyMapId (const juce::ValueTree& settings, int group);

    /** A new "groupKeyMaps" array: eight times "1". */
    static juce::var createDefaultGroupKeyMaps();
};
