/*
 * Checks the note tables and translations that MidiMapping derives from the key maps in the
 * settings. The fixture stores key maps as parsed JSON, and a test may replace them after the
 * mapping was built, because they are read again with each call. Random results are tested in two
 * ways: by gathering many draws and comparing the set of notes reached, and by replaying a fixed
 * seed through the single-note picks.
 */
#include "engine/players/MidiMapping.h"

#include "model/Identifiers.h"
#include "model/RandomSeed.h"
#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

namespace midiMappingTablesTest
{
namespace
{
namespace ids = projectIdentifiers;

// Drum types: 1 kick (36, 37), 2 snare (38, 40), 3 hats (42, 44, 46); 49 has
// none. Entries with notes outside 0-127 or without one are skipped.
const char* const keyMapsJson = R"([{"id":"1","name":"Kit","data":[
    {"no":36,"type":1},{"no":38,"type":2},{"no":40,"type":2},{"no":42,"type":3},
    {"no":44,"type":3},{"no":46,"type":3},{"no":49,"type":0},{"no":200,"type":2},
    {"no":-3,"type":2},{"type":2},{"no":"37","type":1}],
  "midiMappings":[
    {"sourceId":"5","mappings":[{"source":36,"dest":40},{"source":38,"dest":41}]},
    {"mappings":[{"source":38,"dest":45}]},
    {"sourceId":"5","mappings":[{"source":36,"dest":50}]},
    {"sourceId":"7"}]}])";

// Notes 200 and -3 and the entry without a note are left out, while the text "37" counts as note
// 37.
const std::set<int> keyMapNotes { 36, 37, 38, 40, 42, 44, 46, 49 };
// Note 49 has type 0 and therefore maps to nothing but itself.
const std::map<int, std::set<int>> sameType {
    { 36, { 36, 37 } },
    { 37, { 36, 37 } },
    { 38, { 38, 40 } },
    { 40, { 38, 40 } },
    { 42, { 42, 44, 46 } },
    { 44, { 42, 44, 46 } },
    { 46, { 42, 44, 46 } },
    { 49, { 49 } },
};

// With even picks among 8 notes, one given target is missed in all draws with a chance of
// (7/8)^300, about 4e-18, so the checks for full coverage do not fail by bad luck.
constexpr int draws = 300;
} // namespace
} // namespace midiMappingTablesTest

namespace tablesTest = midiMappingTablesTest;

class MidiMappingNoteTables : public ::testing::Test
{
protected:
    MidiMappingNoteTables() { setKeyMaps (tablesTest::keyMapsJson); }

    void setKeyMaps (const char* json)
    {
        context.settings.setProperty (tablesTest::ids::keyMaps, testSupport::parseJson (json), nullptr);
    }

    Context context;
    // Declared after context, which it is constructed from.
    MidiMapping mapping { context };
};

TEST_F (MidiMappingNoteTables, RandomTableMapsKeyMapNotesOntoKeyMapNotes)
{
    std::map<int, std::set<int>> seen;

    for (int draw = 0; draw < tablesTest::draws; ++draw)
    {
        const auto table = mapping.buildRandomTable (3);

        for (int note = 0; note < 128; ++note)
        {
            const auto target = table[(size_t) note];

            if (tablesTest::keyMapNotes.count (note) != 0)
            {
                ASSERT_EQ (tablesTest::keyMapNotes.count (target), 1u) << note << " -> " << target;
                seen[note].insert (target);
            }
            else
            {
                // A note that is not in the key map passes through unchanged.
                ASSERT_EQ (target, note);
            }
        }
    }

    // Over many draws every key-map note reaches every key-map note.
    for (const auto note : tablesTest::keyMapNotes)
        EXPECT_EQ (seen[note], tablesTest::keyMapNotes) << note;
}

TEST_F (MidiMappingNoteTables, GroupTableKeepsDrumTypes)
{
    std::map<int, std::set<int>> seen;

    for (int draw = 0; draw < tablesTest::draws; ++draw)
    {
        const auto table = mapping.buildGroupTable (3);

        for (int note = 0; note < 128; ++note)
        {
            const auto target = table[(size_t) note];
            const auto group = tablesTest::sameType.find (note);

            if (group != tablesTest::sameType.end())
            {
                ASSERT_EQ (group->second.count (target), 1u) << note << " -> " << target;
                seen[note].insert (target);
            }
            else
            {
                ASSERT_EQ (target, note);
            }
        }
    }

    for (const auto& [note, targets] : tablesTest::sameType)
        EXPECT_EQ (seen[note], targets) << note;
}

TEST_F (MidiMappingNoteTables, GroupTableDrawsAsPerNotePicksDo)
{
    // Notes repeated with other types, an entry without a type, one out of range.
    setKeyMaps (R"([{"id":"1","data":[
        {"no":36,"type":1},{"no":38,"type":2},{"no":36,"type":2},{"no":40,"type":2},{"no":42,"type":3},
        {"no":44},{"no":46,"type":3},{"no":300,"type":3},{"no":38,"type":1},{"no":35,"type":1}]}])");
    // The list's valid notes in its own order, repeats included. Each one costs a pick, and for 36
    // and 38 the later pick overwrites the earlier one, so neither the order nor the repeats may
    // be dropped.
    const int notesInOrder[] = { 36, 38, 36, 40, 42, 44, 46, 38, 35 };

    // Cleared so that the seeds set with srand below decide the draws.
    RandomSeed::randomSeedPending = false;

    for (const unsigned int seed : { 1u, 7u, 12345u, 99991u })
    {
        std::srand (seed);
        const auto table = mapping.buildGroupTable (2);
        // The next number after the table shows how many draws it used: one more or one fewer and
        // the comparison at the end would see another value.
        const auto next = std::rand();

        std::srand (seed);
        std::array<int, 128> expected {};

        for (int note = 0; note < 128; ++note)
            expected[(size_t) note] = note;

        for (const auto note : notesInOrder)
            expected[(size_t) note] = mapping.randomNoteOfSameType (note, 2);

        EXPECT_EQ (table, expected) << seed;
        EXPECT_EQ (std::rand(), next) << "as many draws as the picks make";
    }
}

TEST_F (MidiMappingNoteTables, MapsWithoutNoteListGiveIdentity)
{
    // In turn: no note list, a list that is not an array, notes that are all out of range, no key
    // maps at all, and an object in place of the array.
    for (const auto* json : { R"([{"id":"1"}])", R"([{"id":"1","data":"x"}])", R"([{"id":"1","data":[{"no":300},{"no":-1}]}])",
                              "[]", "{}" })
    {
        setKeyMaps (json);

        for (const auto& table : { mapping.buildRandomTable (1), mapping.buildGroupTable (1) })
            for (int note = 0; note < 128; ++note)
                ASSERT_EQ (table[(size_t) note], note) << json;
    }
}

TEST_F (MidiMappingNoteTables, BeatMappingsComeFromTheEntryOfTheBeatsKeyMap)
{
    struct Case
    {
        const char* record;
        const char* expected; // JSON of the mappings; nullptr: void
    };

    // The number 5 finds the same entry as the text "5". Of the two entries for "5" the first
    // wins, so note 36 goes to 40 and not to 50.
    const Case cases[] {
        { R"({"m":"5"})", R"([{"source":36,"dest":40},{"source":38,"dest":41}])" }, // the first entry for "5"
        { R"({"m":5})", R"([{"source":36,"dest":40},{"source":38,"dest":41}])" },
        { "{}", R"([{"source":38,"dest":45}])" }, // absent "m" and "sourceId" read "1"
        { R"({"m":"1"})", R"([{"source":38,"dest":45}])" },
        { R"({"m":"7"})", nullptr }, // an entry without "mappings"
        { R"({"m":"9"})", nullptr },
        { "null", nullptr },
        { "\"text\"", nullptr },
        { "3", nullptr },
    };

    for (const auto& c : cases)
    {
        const auto mappings = mapping.getBeatMappings (testSupport::parseJson (c.record), 2);

        // Void stands for no mappings found, be it an unknown id, an entry without a list or a
        // record that is not an object.
        if (c.expected == nullptr)
            EXPECT_TRUE (mappings.isVoid()) << c.record;
        else
            EXPECT_EQ (testSupport::toJson (mappings), testSupport::toJson (testSupport::parseJson (c.expected))) << c.record;
    }

    // The MIDI-out translation reads the same entry.
    const auto table = mapping.makeTranslationTable (2, "5");
    EXPECT_EQ (table[36], 40);
    EXPECT_EQ (table[38], 41);
    EXPECT_EQ (mapping.makeTranslationTable (2, {})[38], 45);
}

TEST_F (MidiMappingNoteTables, BeatMappingsOfMapsWithoutTranslations)
{
    // In turn: no translations, translations given as an object instead of an array, and no key
    // maps.
    for (const auto* json : { R"([{"id":"1"}])", R"([{"id":"1","midiMappings":{"sourceId":"1"}}])", "[]" })
    {
        setKeyMaps (json);
        EXPECT_TRUE (mapping.getBeatMappings (testSupport::parseJson ("{}"), 1).isVoid()) << json;
    }
}
