/*
 * Checks how key maps kept in a context's settings become note names, abbreviations and drum types
 * for eight groups, and how note lookups, random picks and translation tables read those maps.
 * Apart from one test of the empty state, the tests share a fixture that loads the built-in
 * defaults first and then change the settings. After changing an assignment, tests rebuild the
 * note tables before reading them, while picks and translations are expected to follow an edited
 * map without a rebuild. Group numbers run from 1 to 8, but the tables and the assignment list are
 * indexed from 0.
 */
#include "engine/players/MidiMapping.h"

#include "model/Identifiers.h"
#include "model/RandomSeed.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace
{
namespace ids = projectIdentifiers;

// Ids are matched as exact text, so the upper and lower case below matters: a lower-case spelling
// of rolandId matches no map and falls back to blankId.
const char* const blankId = "0";
const char* const generalMidiId = "1";
const char* const rolandId = "3A53EFE9EBC18BE1A60A3586D319D0F3C7567AED";
const char* const addictiveId = "116EC43307979FF05B0B38E0248D111861FD905B";
const char* const tr909Id = "3CCC83656501AA38312A5713D036BAF373ED3666";
const char* const oxId = "2a08be1fea6c0697d4f0b9aa8dbf6e7d06a40780";

// GoogleTest builds a new fixture for each test, so settings changed by one test do not reach the
// next.
class MidiMappingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mapping.setDefaults();
    }

    // Gives a group (1 to 8) a key map and refreshes the tables. The setting must already hold an
    // array, because its pointer is used unchecked; setDefaults provides one.
    void assign (int group, const juce::var& id)
    {
        // A juce::var array is shared by reference. Without the clone, the edit would change the
        // stored array before setProperty is called, and the new value would compare equal to the
        // old one.
        auto assignments = context.settings.getProperty (ids::groupKeyMaps).clone();
        assignments.getArray()->set (group - 1, id);
        context.settings.setProperty (ids::groupKeyMaps, assignments, nullptr);
        mapping.rebuildNoteTables();
    }

    // Searches the stored maps in order and returns a reference into the settings, so the result
    // must not be used after the keyMaps setting is replaced.
    const juce::var& keyMapById (const juce::String& id) const
    {
        for (const auto& keyMap : *context.settings.getProperty (ids::keyMaps).getArray())
            if (keyMap[ids::id].toString() == id)
                return keyMap;

        // The function returns a reference, so the failure path needs an object that outlives the
        // call. ADD_FAILURE does not stop the test, and the caller goes on with this void value.
        static const juce::var none;
        ADD_FAILURE() << "no key map " << id;
        return none;
    }

    // Must stay declared before mapping: members are built in declaration order, and mapping is
    // constructed from the context.
    Context context;
    MidiMapping mapping { context };
};

/** Names a fixture text in a failure message; nullptr reads as "(none)". */
juce::String shown (const char* text)
{
    return text != nullptr ? juce::String (text) : juce::String ("(none)");
}

// Works out the expected name independently of the mapping. For 61, 61 % 12 is 1 (C#) and 61 / 12
// - 1 is 4, giving "C#4". The note must not be negative, or the remainder would index before the
// array.
juce::String midiName (int note)
{
    static const char* const pitchClasses[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (pitchClasses[note % 12]) + juce::String (note / 12 - 1);
}

//==============================================================================
TEST (MidiMappingTables, EmptyBeforeTheDefaultsAndNamesEveryMidiNote)
{
    // A plain TEST with its own context, because the fixture's SetUp would already have filled the
    // tables.
    Context context;
    MidiMapping mapping (context);

    EXPECT_TRUE (mapping.groupNoteNames.empty());
    EXPECT_TRUE (mapping.groupNoteAbbreviations.empty());
    EXPECT_TRUE (mapping.groupNoteTypes.empty());

    // Covers both ends of the range and the octave change between 11 and 12, where the number in
    // the name goes from -1 to 0.
    const std::pair<int, const char*> names[] = { { 0, "C-1" }, { 11, "B-1" }, { 12, "C0" },
                                                  { 60, "C4" }, { 61, "C#4" }, { 127, "G9" } };

    for (const auto& [note, name] : names)
        EXPECT_EQ (mapping.midiNoteNames[(size_t) note], name) << note;

    const char* const groupKeys[] = { "group1name", "group2name", "group3name", "group4name",
                                      "group5name", "group6name", "group7name", "group8name" };

    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ (mapping.groupNameIds[i].toString(), groupKeys[i]);
}

TEST_F (MidiMappingFixture, DefaultsGiveEveryGroupTheGeneralMidiNames)
{
    // These are ASSERTs because the loop below indexes eight groups; carrying on with fewer would
    // read past the end of the vectors.
    ASSERT_EQ (mapping.groupNoteNames.size(), 8u);
    ASSERT_EQ (mapping.groupNoteAbbreviations.size(), 8u);
    ASSERT_EQ (mapping.groupNoteTypes.size(), 8u);

    for (size_t g = 0; g < 8; ++g)
    {
        EXPECT_EQ (mapping.groupNoteNames[g].size(), 128u);
        EXPECT_EQ (mapping.groupNoteAbbreviations[g].size(), 128u);
        EXPECT_EQ (mapping.groupNoteTypes[g].size(), 128u);
    }

    struct Case
    {
        int group, note;
        const char* name;
        const char* abbreviation;
        int type;
    };

    // Notes 34 and 82 lie just outside the 35 to 81 covered by the General MIDI map, so they read
    // as plain note names with type 0. Note 42 has a drum name while its abbreviation is the note
    // name F#2, which is why the two tables are checked separately.
    const Case cases[] = {
        { 1, 36, "Bass Drum", "BS DR", 1 },
        { 1, 0, "C-1", "C-1", 0 },
        { 1, 127, "G9", "G9", 0 },
        { 1, 42, "Closed Hi Hat", "F#2", 3 },
        { 1, 34, "A#1", "A#1", 0 },
        { 8, 78, "Mute Cuica", "M Cuc", 100 },
        { 5, 81, "Open Triangle", "O TR", 12 },
        { 8, 82, "A#5", "A#5", 0 },
    };

    for (const auto& c : cases)
    {
        // Converts the group number to a table index: group 8 is read at index 7. Notes need no
        // shift.
        const auto g = (size_t) c.group - 1, n = (size_t) c.note;
        EXPECT_EQ (mapping.groupNoteNames[g][n], c.name) << c.group << "/" << c.note;
        EXPECT_EQ (mapping.groupNoteAbbreviations[g][n], c.abbreviation) << c.group << "/" << c.note;
        EXPECT_EQ (mapping.groupNoteTypes[g][n], c.type) << c.group << "/" << c.note;
    }
}

TEST_F (MidiMappingFixture, DefaultsStoreTheFourSettings)
{
    const auto& settings = context.settings;

    // The assignments are stored as text, so the expected list holds "1" and not the number 1.
    EXPECT_EQ (testSupport::toJson (settings.getProperty (ids::groupKeyMaps)),
               R"(["1", "1", "1", "1", "1", "1", "1", "1"])");

    // getArray returns nullptr when the property is not an array, so the pointer is asserted
    // before it is used.
    const auto* types = settings.getProperty (ids::mapTypes).getArray();
    ASSERT_NE (types, nullptr);
    ASSERT_EQ (types->size(), 38);
    EXPECT_EQ (testSupport::toJson (types->getFirst()), R"({"id": 1, "type": "kick", "color": 1})");
    // A legend entry's position is not its id: index 32 holds id 33, and the last of the 38
    // entries holds id 104.
    EXPECT_EQ (testSupport::toJson ((*types)[32]), R"({"id": 33, "type": "scratch", "color": 16})");
    EXPECT_EQ (testSupport::toJson (types->getLast()), R"({"id": 104, "type": "special 5", "color": 5})");

    EXPECT_EQ (testSupport::toJson (settings.getProperty (ids::keyMapFolders)),
               R"([{"name": "Generic", "id": 1}, {"name": "Battery 4", "id": 2}])");

    const auto* maps = settings.getProperty (ids::keyMaps).getArray();
    ASSERT_NE (maps, nullptr);
    EXPECT_EQ (maps->size(), 11);

    // The group's map is the settings' own element, not a copy.
    EXPECT_EQ (&mapping.getGroupKeyMap (1), &maps->getReference (1));
}

TEST_F (MidiMappingFixture, AnAssignmentThatNamesNoMapFallsBackToBlank)
{
    // An unknown id leads to the Blank map and not to General MIDI, which is what a missing
    // assignment gives in DamagedSettingsFallBackWithoutLeavingTheTables.
    assign (2, "no such map");

    EXPECT_EQ (mapping.getGroupKeyMapId (2), blankId);
    EXPECT_EQ (mapping.getGroupName (2), "Blank");

    for (int note = 0; note < 128; ++note)
    {
        EXPECT_EQ (mapping.groupNoteNames[1][(size_t) note], midiName (note)) << note;
        EXPECT_EQ (mapping.groupNoteAbbreviations[1][(size_t) note], midiName (note)) << note;
        EXPECT_EQ (mapping.groupNoteTypes[1][(size_t) note], 0) << note;
    }

    // The neighbours keep General MIDI.
    EXPECT_EQ (mapping.groupNoteNames[0][36], "Bass Drum");
    // Group 2 sits at index 1, so indices 0 and 2 are the groups on either side of it.
    EXPECT_EQ (mapping.groupNoteNames[2][36], "Bass Drum");
}

TEST_F (MidiMappingFixture, DamagedSettingsFallBackWithoutLeavingTheTables)
{
    struct Case
    {
        const char* groupKeyMaps;   // JSON of the setting, or nullptr to remove it
        const char* keyMaps;        // JSON of the setting, or nullptr to keep the built-ins
        int group;
        // When no stored map matches the assigned id, the rows expect the only map in the list to
        // be used and its own id reported, such as "x". If that map has no id, or the list has no
        // maps, the reported id is "1".
        const char* expectedId;
        // A map without a name, or no map at all, reads as "Undefined".
        const char* expectedName;
        const char* name36;
        // Only types from the map that are not negative survive: the row storing -3 expects 0.
        // That row also stores its note as the text "36", which still counts, and the later entry
        // for the same note is ignored.
        int type36;
    };

    // A list that is missing, of the wrong kind or too short for the group gives General MIDI, and
    // so does an assignment that is an object. A numeric 0 is different: it reads as the text "0"
    // and selects Blank.
    const Case cases[] = {
        { nullptr, nullptr, 4, generalMidiId, "General Midi", "Bass Drum", 1 },
        { R"("not a list")", nullptr, 4, generalMidiId, "General Midi", "Bass Drum", 1 },
        { R"(["1", "1"])", nullptr, 6, generalMidiId, "General Midi", "Bass Drum", 1 },
        { R"(["1", {"id": "0"}])", nullptr, 2, generalMidiId, "General Midi", "Bass Drum", 1 },
        { R"([0, 0, 0])", nullptr, 3, blankId, "Blank", "C2", 0 },
        { nullptr, R"([])", 1, generalMidiId, "Undefined", "C2", 0 },
        { nullptr, R"("nothing")", 1, generalMidiId, "Undefined", "C2", 0 },
        { nullptr, R"([{"name": "No id", "data": [{"no": 36, "name": "Kick", "abbr": "K", "type": 1}]}])", 1,
          generalMidiId, "No id", "Kick", 1 },
        { nullptr, R"([{"id": "x", "data": [{"no": "36", "name": "Kick", "abbr": "K", "type": -3},
                                           {"no": 36, "name": "Second", "abbr": "S", "type": 2}]}])", 1,
          "x", "Undefined", "Kick", 0 },
        { nullptr, R"([{"id": "x", "data": "broken"}])", 1, "x", "Undefined", "C2", 0 },
    };

    for (const auto& c : cases)
    {
        // Restores both settings, since the damage from the previous row would otherwise carry
        // over into this one.
        mapping.setDefaults();

        if (c.groupKeyMaps == nullptr)
            context.settings.removeProperty (ids::groupKeyMaps, nullptr);
        else
            context.settings.setProperty (ids::groupKeyMaps, testSupport::parseJson (c.groupKeyMaps), nullptr);

        if (c.keyMaps != nullptr)
            context.settings.setProperty (ids::keyMaps, testSupport::parseJson (c.keyMaps), nullptr);

        // The rows write the settings directly because assign needs an existing array, so the
        // rebuild that assign would do has to be done here.
        mapping.rebuildNoteTables();

        const auto label = shown (c.groupKeyMaps) + " " + shown (c.keyMaps);
        EXPECT_EQ (mapping.getGroupKeyMapId (c.group), c.expectedId) << label;
        EXPECT_EQ (mapping.getGroupName (c.group), c.expectedName) << label;
        // Stops before the next lines index a group that would not exist if the rebuild had
        // produced fewer tables.
        ASSERT_EQ (mapping.groupNoteNames.size(), 8u) << label;
        EXPECT_EQ (mapping.groupNoteNames[(size_t) c.group - 1][36], c.name36) << label;
        EXPECT_EQ (mapping.groupNoteTypes[(size_t) c.group - 1][36], c.type36) << label;
    }
}

//==============================================================================
TEST_F (MidiMappingFixture, GroupNamesPreferTheUsersName)
{
    struct Case
    {
        int group;
        const char* userName;     // nullptr: not set
        // A void value skips the assign call below, which leaves the group on the map that
        // setDefaults gave it.
        const juce::var assigned; // void: keep General MIDI
        const char* expected;
    };

    // A name that is unset or empty gives way to the name of the assigned map, and a name from the
    // user wins even when another map is assigned.
    const Case cases[] = {
        { 3, nullptr, {}, "General Midi" },
        { 3, "", {}, "General Midi" },
        { 3, "Drums", {}, "Drums" },
        { 3, nullptr, oxId, "OX" },
        { 3, "Live kit", oxId, "Live kit" },
        { 3, nullptr, tr909Id, "BT4 - 909 Multiple Kit" },
        { 0, "Clamped low", {}, "Clamped low" },   // reads group 1
        { 9, "Clamped high", {}, "Clamped high" }, // reads group 8
    };

    for (const auto& c : cases)
    {
        mapping.setDefaults();
        // The key uses the same clamp the getter is expected to apply: group 0 writes the name of
        // group 1 and group 9 that of group 8.
        const auto key = mapping.groupNameIds[(size_t) juce::jlimit (1, 8, c.group) - 1];
        // Several rows use group 3. Removing the key keeps "Drums" from an earlier row from hiding
        // the expected "OX", without relying on setDefaults to clear names.
        context.settings.removeProperty (key, nullptr);

        if (c.userName != nullptr)
            context.settings.setProperty (key, c.userName, nullptr);

        // The group is clamped here too, because assign subtracts 1 and uses the result as an
        // array index.
        if (! c.assigned.isVoid())
            assign (juce::jlimit (1, 8, c.group), c.assigned);

        EXPECT_EQ (mapping.getGroupName (c.group), c.expected) << c.group << " " << shown (c.userName);
    }
}

TEST_F (MidiMappingFixture, KeyMapIdsFollowTheAssignments)
{
    EXPECT_EQ (mapping.getGroupKeyMapId (5), generalMidiId);
    // getAssignedKeyMapId takes an index from 0 and getGroupKeyMapId a group number from 1, so 4
    // and 5 name the same group.
    EXPECT_EQ (mapping.getAssignedKeyMapId (4), generalMidiId);

    struct Case
    {
        int group;
        juce::var assigned;
        // The assignment as stored, turned into text, before any map is looked up. It differs from
        // mapId when the assignment names no map.
        const char* assignedText;
        const char* mapId;
    };

    // Numbers are accepted and read as text, so 1 finds the map with id "1". The last row is
    // rolandId in lower case: it is reported unchanged as the assignment but resolves to Blank.
    const Case cases[] = {
        { 5, oxId, oxId, oxId },
        { 5, rolandId, rolandId, rolandId },
        { 1, 0, "0", blankId },
        { 8, 1, "1", generalMidiId },
        { 2, "3a53efe9ebc18be1a60a3586d319d0f3c7567aed", "3a53efe9ebc18be1a60a3586d319d0f3c7567aed", blankId },
    };

    for (const auto& c : cases)
    {
        mapping.setDefaults();
        assign (c.group, c.assigned);
        EXPECT_EQ (mapping.getAssignedKeyMapId (c.group - 1), c.assignedText) << c.assignedText;
        EXPECT_EQ (mapping.getGroupKeyMapId (c.group), c.mapId) << c.assignedText;
        EXPECT_EQ (mapping.findGroupKeyMap (c.group - 1)[ids::id].toString(), c.mapId) << c.assignedText;
    }

    // Outside group numbers and indices read the nearest group.
    mapping.setDefaults();
    assign (8, oxId);
    // Group 99 reads group 8, and index 8 reads index 7, the same group. Index -1 reads group 1,
    // which still has General MIDI.
    EXPECT_EQ (mapping.getGroupKeyMapId (99), oxId);
    EXPECT_EQ (mapping.getAssignedKeyMapId (8), oxId);
    EXPECT_EQ (mapping.getAssignedKeyMapId (-1), generalMidiId);
    EXPECT_EQ (mapping.findGroupKeyMap (12)[ids::name].toString(), "OX");
}

TEST_F (MidiMappingFixture, NoteEntriesComeFromTheMapOrTheDefault)
{
    struct Case
    {
        const char* mapId;
        int note;
        const char* expectedJson;
    };

    // Notes the map does not list get a default entry, including gaps inside its range such as 27
    // in the addictiveId map. Numbers outside 0 to 127 are kept and named by the same scheme: -1
    // is one semitone below C-1, hence "B-2", and 128 is one above G9, hence "G#9".
    const Case cases[] = {
        { generalMidiId, 46, R"({"no": 46, "name": "Open hi Hat", "abbr": "O HH", "type": 3})" },
        { generalMidiId, 10, R"({"no": 10, "name": "A#-1", "abbr": "A#-1", "type": 0})" },
        { generalMidiId, -1, R"({"no": -1, "name": "B-2", "abbr": "B-2", "type": 0})" },
        { generalMidiId, 128, R"({"no": 128, "name": "G#9", "abbr": "G#9", "type": 0})" },
        { rolandId, 27, R"({"no": 27, "name": "High-Q", "abbr": "HighQ", "type": 32})" },
        { rolandId, 42, R"({"no": 42, "name": "Closed Hi Hat 2", "abbr": "Cl HH", "type": 3})" },
        { rolandId, 87, R"({"no": 87, "name": "Open Surdo", "abbr": "O SRD", "type": 17})" },
        { addictiveId, 26, R"({"no": 26, "name": "Snare Sweep: Short 1", "abbr": "SN S1", "type": 30})" },
        { addictiveId, 27, R"({"no": 27, "name": "D#1", "abbr": "D#1", "type": 0})" },
        { addictiveId, 66, R"({"no": 66, "name": "Tom 4 - Rimshot", "abbr": "TM4", "type": 4})" },
        { addictiveId, 103, R"({"no": 103, "name": "Flexi 3D", "abbr": "FL 3D", "type": 100})" },
        { oxId, 40, R"({"no": 40, "name": "Closed HH", "abbr": "CHH", "type": 2})" },
        { oxId, 43, R"({"no": 43, "name": "Flex 2", "abbr": "F 2", "type": 4})" },
        { blankId, 61, R"({"no": 61, "name": "C#4", "abbr": "C#4", "type": 0})" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (testSupport::toJson (mapping.getNoteEntry (keyMapById (c.mapId), c.note)), c.expectedJson)
            << c.mapId << " " << c.note;

    EXPECT_EQ (testSupport::toJson (mapping.makeDefaultNoteEntry (0)), R"({"no": 0, "name": "C-1", "abbr": "C-1", "type": 0})");
    // A void key map has no entries, so the lookup ends at the default entry for the note.
    EXPECT_EQ (testSupport::toJson (mapping.getNoteEntry (juce::var(), 36)), R"({"no": 36, "name": "C2", "abbr": "C2", "type": 0})");
}

//==============================================================================
TEST_F (MidiMappingFixture, RandomNotesStayWithinTheDrumType)
{
    struct Case
    {
        int note;
        std::set<int> allowed;
    };

    // A note may be replaced by any note of its type in the group's map, itself included. Notes
    // without a type, such as 10, and notes outside the MIDI range, such as 200 and -5, come back
    // unchanged.
    const Case cases[] = {
        { 42, { 42, 44, 46 } },
        { 35, { 35, 36 } },
        { 78, { 78, 79 } },
        { 59, { 49, 52, 55, 57, 59 } },
        { 10, { 10 } },
        { 200, { 200 } },
        { -5, { -5 } },
    };

    for (const auto& c : cases)
    {
        std::set<int> seen;

        // Enough draws to see every allowed note. With five equally likely notes, the chance of
        // missing a given one is 0.8 to the power of 500, which is practically zero.
        for (int draw = 0; draw < 500; ++draw)
        {
            const auto note = mapping.randomNoteOfSameType (c.note, 4);
            EXPECT_EQ (c.allowed.count (note), 1u) << c.note << " gave " << note;
            seen.insert (note);
        }

        // The check inside the loop catches notes that are not allowed; this one also fails when
        // an allowed note was never drawn.
        EXPECT_EQ (seen, c.allowed) << c.note;
    }

    // A group on Blank has no types: every note stays.
    assign (4, blankId);
    for (int draw = 0; draw < 50; ++draw)
        EXPECT_EQ (mapping.randomNoteOfSameType (42, 4), 42);
}

TEST_F (MidiMappingFixture, RandomPicksSkipEntriesWithoutAValidNote)
{
    // Four entries share type 6, but one has no note number and one has 300, so only 40 and 41 can
    // be drawn. The tables are not rebuilt, so the pick has to see the new map through the
    // settings.
    context.settings.setProperty (ids::keyMaps, testSupport::parseJson (R"([{"id": "1", "data": [
        {"no": 40, "type": 6}, {"type": 6}, {"no": 300, "type": 6}, {"no": 41, "type": 6},
        {"no": 42, "type": 7}, {"no": 43}]}])"), nullptr);

    std::set<int> seen;

    for (int draw = 0; draw < 200; ++draw)
        seen.insert (mapping.randomNoteOfSameType (40, 1));

    EXPECT_EQ (seen, (std::set<int> { 40, 41 }));
    EXPECT_EQ (mapping.randomNoteOfSameType (42, 1), 42); // alone in its type
    EXPECT_EQ (mapping.randomNoteOfSameType (43, 1), 43); // no type
}

TEST_F (MidiMappingFixture, TheFirstPickSeedsOnceWithTheTimeAndLaterPicksContinue)
{
    // The first pick of the process seeds with the current time in seconds.
    RandomSeed::randomSeedPending = true;
    // The clock may move on to the next second during the pick, so the times on both sides are
    // kept and every second between them is tried below.
    const auto before = std::time (nullptr);
    mapping.randomNoteOfSameType (35, 1);
    const auto after = std::time (nullptr);
    // The pick has already used the first value after seeding, so this is the second value of the
    // sequence.
    const auto drawn = std::rand();

    EXPECT_FALSE (RandomSeed::randomSeedPending.load());

    bool matchesATime = false;

    for (auto t = before; t <= after && ! matchesATime; ++t)
    {
        // Replays the sequence for one candidate second. A match proves both the seed and that the
        // pick took exactly one draw.
        std::srand ((unsigned int) t);
        std::rand(); // the pick's own draw
        matchesATime = std::rand() == drawn;
    }

    EXPECT_TRUE (matchesATime);

    // Later picks never seed again: they continue whatever sequence runs.
    EXPECT_FALSE (RandomSeed::seedOnce());

    // The order matters: the expected pick is the draw modulo 3 used as an index into the notes of
    // the type, in ascending order. A draw of 7 gives index 1, note 44.
    const int hihats[] = { 42, 44, 46 };
    std::srand (12345);
    std::vector<int> expected;

    for (int i = 0; i < 20; ++i)
        expected.push_back (hihats[std::rand() % 3]);

    // Restarts the same sequence for the real picks. If a pick seeded again or drew more than
    // once, the two lists would drift apart.
    std::srand (12345);
    std::vector<int> picked;

    for (int i = 0; i < 20; ++i)
        picked.push_back (mapping.randomNoteOfSameType (46, 2));

    EXPECT_EQ (picked, expected);
}

//==============================================================================
TEST_F (MidiMappingFixture, BuiltInMapsHaveTheirIdsNamesFoldersAndRanges)
{
    struct Case
    {
        const char* id;
        const char* name;
        int folderId;
        const char* description;
        int firstNote, lastNote, entries;
        // Notes between firstNote and lastNote that the map leaves out. The entry count follows
        // from them: 26 to 103 is 78 notes, and five gaps leave 73.
        std::set<int> gaps;
        bool translatesFromGm;
    };

    // The rows are compared with the stored maps by position, so they must keep the order in which
    // the defaults list them.
    const Case cases[] = {
        { "0", "Blank", 1,
          "MIDI mapping containing relations between midi numbers and note names. "
          "Used as a default note fallback for other MIDI mappings.",
          0, 127, 128, {}, false },
        { "1", "General Midi", 1, "General MIDI percussion Key Map.", 35, 81, 47, {}, false },
        { rolandId, "Roland GM 2", 1, "Roland General Midi 2.", 27, 87, 61, {}, false },
        { addictiveId, "Addictive Drums 2", 1, "", 26, 103, 73, { 27, 64, 83, 88, 95 }, true },
        { tr909Id, "BT4 - 909 Multiple Kit", 2, "Battery 4 - 909 Multiple Kit", 36, 83, 48, {}, true },
        { "C0CC9D28BD4C8AFF85883712CF5D98C2A1229EB4", "BT4 - Orgami Kit", 2, "Battery 4 - Orgami Kit.", 36, 107, 72, {}, false },
        { "6AD51AEBDBCE2E7B8E6A8F9FF79320363CBF101F", "BT4 - RnB Kit", 2, "Battery 4 - RnB Kit", 36, 89, 54, {}, false },
        { "87B68906197C2F7174B360084ED0447736FE39D6", "BT4 - Slam Kit", 2, "Battery 4 - Slam Kit", 36, 83, 48, {}, false },
        { "e9f1cdb9d7cff4b5a0cbebcc7999793cd46f8804", "BT4 - Terror Core Kit", 2, "Battery 4 - Terror Core Kit", 36, 83, 48, {}, false },
        { "905207b70f4f0215ede1ef78974cd0438a1e0cb8", "BT4 - Thirty Trees Kit", 2, "Battery 4 - Thirty Trees Kit", 36, 83, 48, {}, false },
        { oxId, "OX", 1, "OX by XLN Audio", 36, 43, 8, {}, true },
    };

    // Collects the known type ids, so that a map entry pointing to a type missing from the legend
    // is caught below.
    std::set<int> legend;

    for (const auto& type : *context.settings.getProperty (ids::mapTypes).getArray())
        legend.insert ((int) type[ids::id]);

    const auto* maps = context.settings.getProperty (ids::keyMaps).getArray();
    ASSERT_NE (maps, nullptr);
    // The loop uses the map index to read cases, so a different count has to end the test here.
    ASSERT_EQ (maps->size(), (int) std::size (cases));

    for (int i = 0; i < maps->size(); ++i)
    {
        const auto& c = cases[i];
        const auto& keyMap = maps->getReference (i);

        EXPECT_EQ (keyMap[ids::id].toString(), c.id);
        EXPECT_EQ (keyMap[ids::name].toString(), c.name);
        EXPECT_EQ ((int) keyMap[ids::folderId], c.folderId) << c.name;
        EXPECT_EQ (keyMap[ids::description].toString(), c.description) << c.name;
        EXPECT_EQ ((int) keyMap[ids::ver], 1) << c.name;
        EXPECT_EQ (keyMap[ids::midiMappings].isArray(), c.translatesFromGm) << c.name;

        const auto* data = keyMap[ids::data].getArray();
        ASSERT_NE (data, nullptr) << c.name;
        EXPECT_EQ (data->size(), c.entries) << c.name;

        std::set<int> notes;

        for (const auto& entry : *data)
        {
            const int note = entry[ids::no];
            // insert reports false when the note is already in the set, which exposes two entries
            // for the same note.
            EXPECT_TRUE (notes.insert (note).second) << c.name << " repeats " << note;
            EXPECT_FALSE (entry[ids::name].toString().isEmpty()) << c.name << " " << note;
            EXPECT_FALSE (entry[ids::abbr].toString().isEmpty()) << c.name << " " << note;

            const int type = entry[ids::type];
            // Type 0 marks a note without a drum type and needs no legend entry.
            EXPECT_TRUE (type == 0 || legend.count (type) == 1) << c.name << " " << note << " type " << type;
        }

        for (int note = 0; note < 128; ++note)
        {
            // Checks both directions: each note in the range must be present and every other note
            // absent. In the addictiveId map, 64 is inside 26 to 103 but listed as a gap, so it
            // must not appear.
            const bool expected = note >= c.firstNote && note <= c.lastNote && c.gaps.count (note) == 0;
            EXPECT_EQ (notes.count (note) == 1, expected) << c.name << " note " << note;
        }
    }
}

TEST_F (MidiMappingFixture, TheBattery909KitHasItsDrumTypes)
{
    // The layout repeats every 12 notes: 36, 48, 60 and 72 all have type 1.
    const std::map<int, std::vector<int>> notesByType {
        { 1, { 36, 37, 48, 49, 60, 61, 72, 73 } },
        { 2, { 38, 40, 50, 52, 62, 64, 74, 76 } },
        { 7, { 39, 51, 63, 75 } },
        { 3, { 42, 44, 46, 54, 56, 58, 66, 68, 70, 78, 80, 82 } },
        { 4, { 41, 43, 45, 53, 55, 57, 65, 67, 69, 77, 79, 81 } },
        { 25, { 47, 59, 71, 83 } },
    };

    const auto& kit = keyMapById (tr909Id);
    int checked = 0;

    for (const auto& [type, notes] : notesByType)
    {
        for (const auto note : notes)
        {
            EXPECT_EQ ((int) mapping.getNoteEntry (kit, note)[ids::type], type) << note;
            ++checked;
        }
    }

    // The lists add up to 8 + 8 + 4 + 12 + 12 + 4 = 48, the number of entries in this map, so a
    // note dropped from them by mistake is noticed.
    EXPECT_EQ (checked, 48);
    EXPECT_EQ (mapping.getNoteEntry (kit, 36)[ids::name].toString(), "Kick 1");
    EXPECT_EQ (mapping.getNoteEntry (kit, 36)[ids::abbr].toString(), "K 1");
}

//==============================================================================
TEST_F (MidiMappingFixture, TranslationTablesTurnSourceNotesIntoTheGroupsNotes)
{
    struct Case
    {
        const char* mapId;
        const char* sourceId;
        std::map<int, int> changed;   // every other note maps to itself
    };

    // Source ids are compared as text, so "01" does not find the table for "1", and a source
    // without a table leaves all notes as they are. Several source notes may share a target: 45
    // and 47 both become 42 in the oxId map.
    const Case cases[] = {
        { oxId, "1", { { 35, 37 }, { 40, 38 }, { 42, 40 }, { 46, 41 }, { 45, 42 }, { 47, 42 }, { 48, 43 }, { 50, 43 } } },
        { oxId, "", { { 35, 37 }, { 40, 38 }, { 42, 40 }, { 46, 41 }, { 45, 42 }, { 47, 42 }, { 48, 43 }, { 50, 43 } } },
        { oxId, rolandId, {} },
        { oxId, "01", {} },
        { tr909Id, "1", { { 45, 43 }, { 48, 43 }, { 49, 47 }, { 51, 46 } } },
        { addictiveId, "1", { { 35, 36 }, { 39, 42 }, { 40, 38 }, { 41, 65 }, { 43, 67 }, { 45, 67 },
                              { 47, 69 }, { 48, 69 }, { 50, 71 }, { 42, 50 }, { 44, 48 }, { 46, 55 },
                              { 49, 77 }, { 51, 45 }, { 52, 79 }, { 53, 61 }, { 55, 81 } } },
        { generalMidiId, "1", {} },
        { blankId, "1", {} },
    };

    for (const auto& c : cases)
    {
        mapping.setDefaults();
        assign (1, c.mapId);
        const auto table = mapping.makeTranslationTable (1, c.sourceId);

        for (int note = 0; note < 128; ++note)
        {
            // Each note is translated once and the result is not looked up again. With oxId, 42
            // becomes 40 and stays there, although 40 as a source becomes 38.
            const auto found = c.changed.find (note);
            const int expected = found != c.changed.end() ? found->second : note;
            EXPECT_EQ ((int) table[(size_t) note], expected) << c.mapId << " from '" << c.sourceId << "' note " << note;
        }
    }

    // A group outside 1-8 reads the nearest one.
    mapping.setDefaults();
    assign (1, oxId);
    // Group 0 reads group 1 and translates 42 to 40. Group 2 still has General MIDI, which has no
    // translation, so 42 stays.
    EXPECT_EQ (mapping.makeTranslationTable (0, "1")[42], 40);
    EXPECT_EQ (mapping.makeTranslationTable (2, "1")[42], 42);
}

TEST_F (MidiMappingFixture, TranslationPairsOutsideTheNoteRangeAreIgnored)
{
    // The second table has no sourceId and is expected to serve "1", which hides the later table
    // that names "1" outright. Pairs with a source or target outside 0 to 127 are dropped, as are
    // pairs that lack either number.
    context.settings.setProperty (ids::keyMaps, testSupport::parseJson (R"([{"id": "1", "midiMappings": [
        {"sourceId": "7", "mappings": [{"source": 10, "dest": 11}]},
        {"mappings": [{"source": 20, "dest": 21}, {"source": 20, "dest": 22}, {"source": 128, "dest": 5},
                      {"source": 30, "dest": 128}, {"source": -1, "dest": 5}, {"source": "31", "dest": "32"},
                      {"dest": 9}, {"source": 33}]},
        {"sourceId": "1", "mappings": [{"source": 40, "dest": 41}]}]}])"), nullptr);

    struct Case
    {
        const char* sourceId;
        int note, expected;
    };

    // Dropped pairs leave their notes alone: 30 is not sent to 128, 33 has no target, and 9
    // appears only as a target. Source "8" has no table, so its notes map to themselves.
    const Case cases[] = {
        { "1", 20, 21 },   // the first pair of a source note wins
        { "1", 31, 32 },   // numbers stored as text still count
        { "1", 30, 30 },
        { "1", 5, 5 },
        { "1", 9, 9 },
        { "1", 33, 33 },
        { "1", 40, 40 },   // only the first table of a source id counts
        { "1", 10, 10 },
        { "7", 10, 11 },
        { "7", 20, 20 },
        { "8", 10, 10 },
    };

    for (const auto& c : cases)
        EXPECT_EQ ((int) mapping.makeTranslationTable (1, c.sourceId)[(size_t) c.note], c.expected)
            << c.sourceId << " " << c.note;
}
} // namespace
