/*
 * Resolves which key map a group uses and answers from it what its notes are called, which notes
 * share a drum type and how notes translate between maps. Lookups go through getGroupKeyMap, which
 * clamps the group, reads its assigned id and scans the stored list for it. Those lookups read the
 * settings tree live, while the group name, abbreviation and type tables are a snapshot that is
 * current only after rebuildNoteTables has run on the latest settings. Group arguments count from
 * 1 and groupIndex arguments from 0, so conversions between the two happen at each boundary.
 */
#include "engine/players/MidiMapping.h"

#include "engine/players/CompiledBeat.h"
#include "engine/players/KeyMapData.h"
#include "model/BeatLibraryKeys.h"

#include "model/Identifiers.h"
#include "model/KeyMapKeys.h"
#include "model/NoteNames.h"
#include "model/RandomSeed.h"
#include "model/VarReader.h"

#include <unordered_map>
#include <vector>

namespace
{
namespace ids = projectIdentifiers;

constexpr const char* undefinedGroupName = "Undefined";

// Callers pass group - 1, so with 8 groups a group of 0 gives index -1 and reads as the first
// group, and a group of 12 gives index 11 and reads as the last.
int clampGroupIndex (int groupIndex) noexcept
{
    return juce::jlimit (0, MidiMapping::numGroups - 1, groupIndex);
}

// Has to pass before a note is cast to size_t and used as an index: -1 would turn into a huge
// index.
bool isMidiNote (int note) noexcept
{
    return note >= 0 && note < MidiMapping::numNotes;
}

// The raw pointer goes straight into the emptyKeyMap var, whose reference count then owns the
// object.
juce::DynamicObject* makeEmptyObject()
{
    return new juce::DynamicObject();
}
} // namespace

//==============================================================================
MidiMapping::MidiMapping (Context& contextToUse)
    : context (contextToUse),
      settings (contextToUse.settings),
      groupNameIds (ids::groupNames),
      emptyKeyMap (makeEmptyObject())
{
    for (int note = 0; note < numNotes; ++note)
        midiNoteNames[(size_t) note] = NoteNames::getNoteWithScale (note);
}

void MidiMapping::setDefaults()
{
    JUCE_ASSERT_MESSAGE_THREAD

    settings.setProperty (ids::groupKeyMaps, BeatLibraryKeys::createDefaultGroupKeyMaps(), nullptr);
    settings.setProperty (ids::mapTypes, KeyMapKeys::createBuiltInMapTypes(), nullptr);
    settings.setProperty (ids::keyMapFolders, KeyMapKeys::createBuiltInFolders(), nullptr);
    settings.setProperty (ids::keyMaps, KeyMapData::createBuiltInKeyMaps(), nullptr);
    // Comes last because the rebuild reads the assignments and key maps stored just above.
    rebuildNoteTables();
}

void MidiMapping::rebuildNoteTables()
{
    JUCE_ASSERT_MESSAGE_THREAD

    groupNoteNames.clear();
    groupNoteAbbreviations.clear();
    groupNoteTypes.clear();

    for (int groupIndex = 0; groupIndex < numGroups; ++groupIndex)
    {
        // Held by value, so the map's data stays alive while its entries are read below.
        const auto keyMap = findGroupKeyMap (groupIndex);

        // The first entry of a note wins, as in getNoteEntry; indexing the
        // list once keeps the rebuild linear in its length.
        std::array<juce::var, numNotes> entries;

        if (const auto* data = KeyMapKeys::getNoteEntries (keyMap).getArray())
        {
            for (const auto& entry : *data)
            {
                const auto note = KeyMapKeys::getEntryNote (entry);

                // A void element marks a note that has no entry yet. With two entries for note 38
                // the second finds the element filled and is skipped.
                if (isMidiNote (note) && entries[(size_t) note].isVoid())
                    entries[(size_t) note] = entry;
            }
        }

        std::vector<juce::String> names, abbreviations;
        std::vector<int> types;
        names.reserve (numNotes);
        abbreviations.reserve (numNotes);
        types.reserve (numNotes);

        for (int note = 0; note < numNotes; ++note)
        {
            const auto& found = entries[(size_t) note];
            // A note the map leaves out still gets a row element, named after its MIDI note and
            // without a drum type, so each row has 128 elements whatever the map holds.
            const auto entry = found.isVoid() ? makeDefaultNoteEntry (note) : found;
            names.push_back (KeyMapKeys::getEntryName (entry));
            abbreviations.push_back (KeyMapKeys::getEntryAbbreviation (entry));
            types.push_back (KeyMapKeys::getEntryDrumType (entry));
        }

        // Rows are appended in group order, which makes the row index equal to group - 1.
        groupNoteNames.push_back (std::move (names));
        groupNoteAbbreviations.push_back (std::move (abbreviations));
        groupNoteTypes.push_back (std::move (types));
    }
}

//==============================================================================
const juce::var& MidiMapping::getGroupKeyMap (int group) const
{
    // getArray gives nullptr for a setting that is missing or is no list, and both cases end in
    // the empty map.
    const auto* keyMaps = settings.getProperty (ids::keyMaps).getArray();

    if (keyMaps == nullptr || keyMaps->isEmpty())
        return emptyKeyMap;

    const auto assignedId = getAssignedKeyMapId (clampGroupIndex (group - 1));

    // The loop variable has to stay a reference: the method returns a reference to the list's own
    // element, and a copy would be gone on return.
    for (const auto& keyMap : *keyMaps)
        if (VarReader::readText (keyMap, ids::id, KeyMapData::generalMidiId) == assignedId)
            return keyMap;

    // Element 0 exists, since an empty list has already returned above.
    return keyMaps->getReference (0);
}

juce::String MidiMapping::getGroupKeyMapId (int group) const
{
    return VarReader::readText (getGroupKeyMap (group), ids::id, KeyMapData::generalMidiId);
}

juce::String MidiMapping::getGroupName (int group) const
{
    const auto& nameId = groupNameIds[(size_t) clampGroupIndex (group - 1)];
    const auto userName = VarReader::readText (settings, nameId, {});

    if (userName.isNotEmpty())
        return userName;

    const auto mapName = KeyMapKeys::getKeyMapName (getGroupKeyMap (group));
    return mapName.isNotEmpty() ? mapName : juce::String (undefinedGroupName);
}

int MidiMapping::randomNoteOfSameType (int note, int group) const
{
    if (! isMidiNote (note))
        return note;

    const auto* data = KeyMapKeys::getNoteEntries (getGroupKeyMap (group)).getArray();

    if (data == nullptr)
        return note;

    // Stays at noDrumType both when the map has no entry for the note and when its first entry has
    // no type, so one test below covers the two.
    auto type = KeyMapKeys::noDrumType;

    for (const auto& entry : *data)
    {
        if (KeyMapKeys::getEntryNote (entry) == note)
        {
            type = KeyMapKeys::getEntryDrumType (entry);
            break;
        }
    }

    if (type == KeyMapKeys::noDrumType)
        return note;

    juce::Array<int> candidates;

    for (const auto& entry : *data)
    {
        const auto candidate = KeyMapKeys::getEntryNote (entry);

        // An entry without a valid "no" is not a note to pick.
        if (isMidiNote (candidate) && KeyMapKeys::getEntryDrumType (entry) == type)
            candidates.add (candidate);
    }

    if (candidates.isEmpty())
        return note;

    // The pick is by list position, so a note listed twice with this type is twice as likely. With
    // notes 38 and 40 as the only ones of the type, each comes up about half the time, whichever
    // was asked for.
    return candidates[RandomSeed::pick (candidates.size())];
}

juce::String MidiMapping::getAssignedKeyMapId (int groupIndex) const
{
    // Clamps as an index first and then adds 1, because the key lookup counts groups from 1.
    return BeatLibraryKeys::getGroupKeyMapId (settings, clampGroupIndex (groupIndex) + 1);
}

juce::var MidiMapping::findGroupKeyMap (int groupIndex) const
{
    return getGroupKeyMap (clampGroupIndex (groupIndex) + 1);
}

juce::var MidiMapping::getNoteEntry (const juce::var& keyMap, int note) const
{
    if (isMidiNote (note))
        if (const auto* data = KeyMapKeys::getNoteEntries (keyMap).getArray())
            for (const auto& entry : *data)
                if (KeyMapKeys::getEntryNote (entry) == note)
                    return entry;

    return makeDefaultNoteEntry (note);
}

juce::var MidiMapping::makeDefaultNoteEntry (int note) const
{
    // The cached names cover 0 to 127 only. getNoteEntry passes other numbers through to here, and
    // their names are worked out on the spot.
    const auto name = isMidiNote (note) ? midiNoteNames[(size_t) note] : NoteNames::getNoteWithScale (note);

    auto* entry = new juce::DynamicObject();
    // The var takes its reference before the properties are set, so the object has an owner from
    // here on.
    juce::var result (entry);
    entry->setProperty (ids::no, note);
    entry->setProperty (ids::name, name);
    entry->setProperty (ids::abbr, name);
    entry->setProperty (ids::type, KeyMapKeys::noDrumType);
    return result;
}

std::array<juce::uint8, 128> MidiMapping::makeTranslationTable (int group, const juce::String& sourceKeyMapId) const
{
    // Starts from the identity, so a note without a usable pair passes through unchanged.
    auto table = CompiledBeat::identityNotes();

    const auto sourceId = sourceKeyMapId.isEmpty() ? juce::String (KeyMapData::generalMidiId) : sourceKeyMapId;
    const auto translation = findTranslation (group, sourceId);

    // A missing translation is a void var, whose getArray gives nullptr, and the identity table is
    // returned as it is.
    if (const auto* pairs = KeyMapKeys::getTranslationPairs (translation).getArray())
    {
        // The first pair of a source note wins; later ones are shadowed.
        std::array<bool, numNotes> mapped {};

        for (const auto& pair : *pairs)
        {
            const auto source = KeyMapKeys::getPairSource (pair);
            const auto dest = KeyMapKeys::getPairDest (pair);

            // A pair claims its source only when both ends are valid. Given 38 to 200, 38 to 40
            // and 38 to 41 in that order, the first is skipped without claiming 38, the second
            // sets table[38] to 40 and the third is shadowed.
            if (isMidiNote (source) && isMidiNote (dest) && ! mapped[(size_t) source])
            {
                table[(size_t) source] = (juce::uint8) dest;
                mapped[(size_t) source] = true;
            }
        }
    }

    return table;
}

juce::var MidiMapping::findTranslation (int group, const juce::String& sourceId) const
{
    if (const auto* translations = KeyMapKeys::getTranslations (getGroupKeyMap (group)).getArray())
        for (const auto& translation : *translations)
            if (KeyMapKeys::getTranslationSourceId (translation) == sourceId)
                return translation;

    return {};
}

juce::var MidiMapping::getBeatMappings (const juce::var& record, int group) const
{
    if (record.getDynamicObject() == nullptr)
        return {};

    // A beat that doesn't name its key map counts as written for General MIDI.
    const auto translation = findTranslation (group, VarReader::readText (record, ids::m, KeyMapData::generalMidiId));
    return VarReader::getProperty (translation, ids::mappings);
}

// Keeps duplicates: a note with two entries appears twice, which doubles its weight in
// buildRandomTable and has it drawn for twice.
std::vector<int> MidiMapping::keyMapNotes (int group) const
{
    std::vector<int> notes;

    if (const auto* data = KeyMapKeys::getNoteEntries (getGroupKeyMap (group)).getArray())
        for (const auto& entry : *data)
            if (const auto note = KeyMapKeys::getEntryNote (entry); isMidiNote (note))
                notes.push_back (note);

    return notes;
}

std::array<int, MidiMapping::numNotes> MidiMapping::buildRandomTable (int group) const
{
    std::array<int, numNotes> table {};

    for (int note = 0; note < numNotes; ++note)
        table[(size_t) note] = note;

    const auto notes = keyMapNotes (group);

    // With no valid notes the body doesn't run, so pick is not asked to choose among 0. A note
    // listed twice draws twice and keeps the later result.
    for (const auto note : notes)
        table[(size_t) note] = notes[(size_t) RandomSeed::pick ((int) notes.size())];

    return table;
}

std::array<int, MidiMapping::numNotes> MidiMapping::buildGroupTable (int group) const
{
    std::array<int, numNotes> table {};

    for (int note = 0; note < numNotes; ++note)
        table[(size_t) note] = note;

    const auto* data = KeyMapKeys::getNoteEntries (getGroupKeyMap (group)).getArray();

    if (data == nullptr)
        return table;

    // One pass gathers what randomNoteOfSameType() would look up for every
    // note (the type of the note's first entry, the notes of each type in
    // entry order), so the table takes linear time in the map's length and
    // draws exactly as many random numbers, in the same order, as calling it
    // for each note would.
    std::vector<int> notes;
    // An element means something only where typed is true for the same note, because 0 is also
    // what an untouched element holds.
    std::array<int, numNotes> firstType {};
    std::array<bool, numNotes> typed {};
    std::unordered_map<int, std::vector<int>> notesOfType;
    notes.reserve ((size_t) data->size());

    for (const auto& entry : *data)
    {
        const auto note = KeyMapKeys::getEntryNote (entry);

        if (! isMidiNote (note))
            continue;

        const auto type = KeyMapKeys::getEntryDrumType (entry);
        notes.push_back (note);
        // Filed under the type of this very entry, even if the note's first entry has another. If
        // 38 is listed with type 2 and later with type 5, it is a candidate for both types, yet
        // its own draw uses type 2.
        notesOfType[type].push_back (note);

        if (! typed[(size_t) note])
        {
            typed[(size_t) note] = true;
            firstType[(size_t) note] = type;
        }
    }

    // Walks the entries and not the 128 notes, so a note listed twice draws twice, and the last
    // draw stays in the table.
    for (const auto note : notes)
    {
        const auto type = firstType[(size_t) note];

        // Skips before drawing, as randomNoteOfSameType returns before its pick, which keeps the
        // random sequence the same.
        if (type == KeyMapKeys::noDrumType)
            continue;

        // Never empty: it holds the note's own first entry.
        const auto& candidates = notesOfType[type];
        table[(size_t) note] = candidates[(size_t) RandomSeed::pick ((int) candidates.size())];
    }

    return table;
}
