/*
 * Reads single properties out of the juce::var trees of key maps, and builds the default folders
 * and drum-type legend in the same shape. Each reader names a key, a fallback and, for numbers, an
 * accepted range, and leaves lookup and conversion to VarReader. Nothing is cached, so the readers
 * can be called in any order. The two create functions write under the same identifiers that the
 * folder and drum-type readers use, so a key changed on one side must change on the other.
 */
#include "model/KeyMapKeys.h"

#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <limits>

namespace
{
namespace ids = projectIdentifiers;

constexpr int maxInt = std::numeric_limits<int>::max();

// Lets callers tell a list from anything else by one test: getArray() on the void var is null.
// Copying a juce::var that holds an array shares the array, so a change made through the returned
// var shows in the key map too.
juce::var arrayOrVoid (const juce::var& value)
{
    return value.isArray() ? value : juce::var();
}

juce::var makeFolder (const juce::String& name, int id)
{
    auto* folder = new juce::DynamicObject();
    // The var takes a reference to the counted object at once and so owns it; the raw pointer
    // stays usable while result lives.
    juce::var result (folder);
    folder->setProperty (ids::name, name);
    folder->setProperty (ids::id, id);
    return result;
}
} // namespace

// A row's position does not give its id: ids jump from 33 to 100, which sits at index 33. Colours
// repeat and follow no formula, since 29 and 30 share 13, so both must be read from the row. Each
// colour must stay within 1 to 16, or getDrumTypeColour reads it back as 0.
const std::array<KeyMapKeys::DrumType, KeyMapKeys::numBuiltInDrumTypes> KeyMapKeys::builtInDrumTypes {{
    { 1, "kick", 1 },        { 2, "snare", 2 },      { 3, "hihat", 3 },       { 4, "tom", 4 },
    { 5, "cymbal", 5 },      { 6, "ride", 6 },       { 7, "clap", 7 },        { 8, "rim", 8 },
    { 9, "stick", 9 },       { 10, "click", 10 },    { 11, "tambourine", 11 }, { 12, "bell", 12 },
    { 13, "gong", 13 },      { 14, "triangle", 14 }, { 15, "shaker", 15 },    { 16, "rattle", 16 },
    { 17, "perc", 1 },       { 18, "wood", 2 },      { 19, "metal", 3 },      { 20, "whistle", 4 },
    { 21, "noise", 5 },      { 22, "bass", 6 },      { 23, "guitar", 7 },     { 24, "slam", 8 },
    { 25, "crash", 9 },      { 26, "hit", 10 },      { 27, "splash", 11 },    { 28, "vox", 12 },
    { 29, "sfx", 13 },       { 30, "sweep", 13 },    { 31, "ambience", 14 },  { 32, "slap", 15 },
    { 33, "scratch", 16 },   { 100, "special 1", 1 }, { 101, "special 2", 2 }, { 102, "special 3", 3 },
    { 103, "special 4", 4 }, { 104, "special 5", 5 },
}};

//==============================================================================
juce::String KeyMapKeys::getKeyMapName (const juce::var& keyMap)
{
    return VarReader::readText (keyMap, ids::name, {});
}

juce::String KeyMapKeys::getKeyMapDescription (const juce::var& keyMap)
{
    return VarReader::readText (keyMap, ids::description, {});
}

int KeyMapKeys::getKeyMapFolderId (const juce::var& keyMap)
{
    // The range starts at 1, so a stored 0 or negative number gives the same result as a missing
    // key.
    return VarReader::readInt (keyMap, ids::folderId, noFolder, 1, maxInt);
}

juce::String KeyMapKeys::getKeyMapId (const juce::var& keyMap)
{
    return VarReader::readText (keyMap, ids::id, {});
}

int KeyMapKeys::getKeyMapVersion (const juce::var& keyMap)
{
    // A stored version below 1 also reads as 1; higher versions are returned as they are.
    return VarReader::readInt (keyMap, ids::ver, keyMapVersion, 1, maxInt);
}

juce::var KeyMapKeys::getNoteEntries (const juce::var& keyMap)
{
    return arrayOrVoid (VarReader::getProperty (keyMap, ids::data));
}

juce::var KeyMapKeys::getTranslations (const juce::var& keyMap)
{
    return arrayOrVoid (VarReader::getProperty (keyMap, ids::midiMappings));
}

//==============================================================================
int KeyMapKeys::getEntryNote (const juce::var& noteEntry)
{
    // 0 is a valid note, so the fallback has to lie outside the range: 0 stays 0, while 128
    // becomes -1.
    return VarReader::readInt (noteEntry, ids::no, noNote, 0, maxNote);
}

juce::String KeyMapKeys::getEntryName (const juce::var& noteEntry)
{
    return VarReader::readText (noteEntry, ids::name, {});
}

juce::String KeyMapKeys::getEntryAbbreviation (const juce::var& noteEntry)
{
    return VarReader::readText (noteEntry, ids::abbr, {});
}

int KeyMapKeys::getEntryDrumType (const juce::var& noteEntry)
{
    // The upper end is open because legend ids are not contiguous. The number is not looked up, so
    // a caller must expect an id that matches no drum type.
    return VarReader::readInt (noteEntry, ids::type, noDrumType, 0, maxInt);
}

//==============================================================================
juce::String KeyMapKeys::getTranslationSourceId (const juce::var& translation)
{
    return VarReader::readText (translation, ids::sourceId, absentSourceId);
}

juce::String KeyMapKeys::getTranslationDescription (const juce::var& translation)
{
    return VarReader::readText (translation, ids::description, {});
}

juce::var KeyMapKeys::getTranslationPairs (const juce::var& translation)
{
    return arrayOrVoid (VarReader::getProperty (translation, ids::mappings));
}

int KeyMapKeys::getPairSource (const juce::var& pair)
{
    // Source and dest are checked separately, so a caller has to test both for -1 before using the
    // pair.
    return VarReader::readInt (pair, ids::source, noNote, 0, maxNote);
}

int KeyMapKeys::getPairDest (const juce::var& pair)
{
    return VarReader::readInt (pair, ids::dest, noNote, 0, maxNote);
}

juce::String KeyMapKeys::getPairName (const juce::var& pair)
{
    return VarReader::readText (pair, ids::name, {});
}

//==============================================================================
juce::String KeyMapKeys::getFolderName (const juce::var& folder)
{
    return VarReader::readText (folder, ids::name, {});
}

int KeyMapKeys::getFolderId (const juce::var& folder)
{
    return VarReader::readInt (folder, ids::id, noFolder, 1, maxInt);
}

// Builds a new array and new objects on each call, so a caller may change them without affecting
// later calls. The ids must be positive for getFolderId to tell them from noFolder.
juce::var KeyMapKeys::createBuiltInFolders()
{
    juce::Array<juce::var> folders;
    folders.add (makeFolder ("Generic", 1));
    folders.add (makeFolder ("Battery 4", 2));
    return juce::var (std::move (folders));
}

//==============================================================================
int KeyMapKeys::getDrumTypeId (const juce::var& drumType)
{
    return VarReader::readInt (drumType, ids::id, noDrumType, 1, maxInt);
}

juce::String KeyMapKeys::getDrumTypeName (const juce::var& drumType)
{
    // The label sits under "type", the same key that holds a numeric id in a note entry, so the
    // two readers are not interchangeable.
    return VarReader::readText (drumType, ids::type, {});
}

int KeyMapKeys::getDrumTypeColour (const juce::var& drumType)
{
    return VarReader::readInt (drumType, ids::color, noDrumTypeColour, 1, maxDrumTypeColour);
}

// Copies the static table into fresh objects, one per row and in table order, which a caller may
// then change freely.
juce::var KeyMapKeys::createBuiltInMapTypes()
{
    juce::Array<juce::var> mapTypes;

    for (const auto& row : builtInDrumTypes)
    {
        auto* drumType = new juce::DynamicObject();
        // The array's var holds a reference from here on, so the object is owned before its
        // properties are set. It lives on the heap, so the pointer stays valid even when the array
        // grows.
        mapTypes.add (juce::var (drumType));
        drumType->setProperty (ids::id, row.id);
        drumType->setProperty (ids::type, juce::String (row.type));
        drumType->setProperty (ids::color, row.colour);
    }

    return juce::var (std::move (mapTypes));
}
