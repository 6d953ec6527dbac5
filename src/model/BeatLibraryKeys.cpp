/*
 * Reads the beat library's collection objects and settings through VarReader, giving each key its
 * own fallback, and builds new arrays for the built-in collections and the group key maps. Nothing
 * is cached, so each call goes back to the var or tree it is given. The group key maps are checked
 * by hand on the way to one element, because both the array and its length may differ from what
 * numGroups expects.
 */
#include "model/BeatLibraryKeys.h"

#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <limits>

namespace
{
namespace ids = projectIdentifiers;
} // namespace

juce::String BeatLibraryKeys::getCollectionId (const juce::var& collection)
{
    return VarReader::readText (collection, ids::id, {});
}

juce::String BeatLibraryKeys::getCollectionName (const juce::var& collection)
{
    return VarReader::readText (collection, ids::name, {});
}

bool BeatLibraryKeys::isCollectionReadOnly (const juce::var& collection)
{
    return VarReader::readBool (collection, ids::readOnly, false);
}

bool BeatLibraryKeys::isCollectionSystem (const juce::var& collection)
{
    return VarReader::readBool (collection, ids::system, false);
}

juce::var BeatLibraryKeys::createCollection (const juce::String& id, const juce::String& name, bool readOnly, bool system)
{
    // The var takes shared ownership at once, so the raw pointer stays valid while result lives.
    // Properties keep the order they are set in.
    auto* collection = new juce::DynamicObject();
    juce::var result (collection);
    collection->setProperty (ids::id, id);
    collection->setProperty (ids::name, name);
    collection->setProperty (ids::readOnly, readOnly);
    collection->setProperty (ids::system, system);
    return result;
}

juce::var BeatLibraryKeys::createBuiltInCollections()
{
    juce::Array<juce::var> collections;
    collections.add (createCollection (defaultCollectionId, "Default", true, true));
    collections.add (createCollection (userCollectionId, "User", false, true));
    return juce::var (std::move (collections));
}

juce::String BeatLibraryKeys::getLastCollectionId (const juce::ValueTree& settings)
{
    return VarReader::readText (settings, ids::lastCollectionId, defaultCollectionId);
}

int BeatLibraryKeys::getLastBeatPresetId (const juce::ValueTree& settings)
{
    // The range starts at 0, so a stored -5 also reads as noEntryId.
    return VarReader::readInt (settings, ids::lastBeatPresetId, noEntryId, 0, std::numeric_limits<int>::max());
}

int BeatLibraryKeys::getLastBeatVariantId (const juce::ValueTree& settings)
{
    return VarReader::readInt (settings, ids::lastBeatVariantId, noEntryId, 0, std::numeric_limits<int>::max());
}

int BeatLibraryKeys::getBeatGroup (const juce::ValueTree& settings)
{
    // A stored 0 or 9 falls outside 1 to numGroups and reads as group 1, not as the nearest valid
    // group.
    return VarReader::readInt (settings, ids::beatGroup, 1, 1, numGroups);
}

juce::String BeatLibraryKeys::getGroupKeyMapId (const juce::ValueTree& settings, int group)
{
    // Groups count from 1 and elements from 0; refusing group 0 here keeps the index below from
    // becoming -1.
    if (group < 1 || group > numGroups)
        return absentGroupKeyMapId;

    // Older or damaged settings can hold a short array: with two elements, group 2 reads element 1
    // and group 3 gets the fallback.
    if (const auto* groupKeyMaps = VarReader::find (settings, ids::groupKeyMaps))
        if (const auto* keyMapIds = groupKeyMaps->getArray(); keyMapIds != nullptr && group <= keyMapIds->size())
            return VarReader::readText (keyMapIds->getReference (group - 1), absentGroupKeyMapId);

    return absentGroupKeyMapId;
}

juce::var BeatLibraryKeys::createDefaultGroupKeyMaps()
{
    juce::Array<juce::var> groupKeyMaps;

    for (int group = 0; group < numGroups; ++group)
        groupKeyMaps.add (absentGroupKeyMapId);

    return juce::var (std::move (groupKeyMaps));
}
