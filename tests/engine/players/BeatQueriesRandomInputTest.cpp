/*
 * Builds random, nearly valid settings from a fixed seed and runs the beat library's and key
 * mapping's queries over them. Each round writes four generated values into the context's
 * settings, which the library and the mapping were built on, then queries both with ids, indexes
 * and texts drawn from the same generator. Many results are discarded, since returning at all is
 * the check; expanded beats and note tables are also checked for shape and range. Two counters
 * show at the end that enough input got past the early exits.
 */
#include "engine/players/BeatLibrary.h"
#include "engine/players/MidiMapping.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>

namespace beatQueriesRandomInputTest
{
namespace
{
namespace ids = projectIdentifiers;

/** Random JSON-like values built from the keys the queries read, so that
    most objects look nearly like records, tracks and key maps. */
class RandomJson
{
public:
    // The seed fixes the whole sequence, so a failing seed can be run again. Adding, removing or
    // reordering a draw changes every value after it.
    explicit RandomJson (juce::int64 seed) : random (seed) {}

    juce::var value (int depth)
    {
        // At depth 0 the draw stops at 5, which leaves just the plain values and ends the
        // recursion. Above that, 3 of 9 draws nest: value (2) may give object (1), whose members
        // come from value (1), then object (0), whose members are plain.
        switch (random.nextInt (depth > 0 ? 9 : 6))
        {
            case 0: return {};
            case 1: return random.nextBool();
            case 2: return number();
            case 3: return random.nextDouble() * 400.0 - 200.0;
            case 4: return text();
            case 5: return hexText();
            case 6:
            case 7: return object (depth - 1);
            default: return array (depth - 1);
        }
    }

    juce::var number()
    {
        // Mostly values on or next to a limit, such as 127 and 128 around the end of the MIDI note
        // range, which evenly spread numbers would seldom hit.
        static const int edgeValues[] { -1, 0, 1, 31, 32, 36, 127, 128, 255, 256, -128, 1 << 30, -(1 << 30) };

        if (random.nextBool())
            return edgeValues[random.nextInt ((int) std::size (edgeValues))];

        // The end of a juce::Range is excluded, so this gives -300 to 299, with 128 of the 600
        // values being valid notes.
        return random.nextInt ({ -300, 300 });
    }

    juce::var text()
    {
        // The texts mix plain ids, names with and without a trailing number, and awkward cases: an
        // empty text, a trailing space, a bare prefix, and twenty digits that overflow a 64-bit
        // integer.
        static const char* const texts[] { "", "1", "2", "-1", "Verse", "Verse 1", "Verse 09", "Take 007", "N", "7", "99999999999999999999", "Verse ", "0x" };
        return juce::String (texts[random.nextInt ((int) std::size (texts))]);
    }

    juce::var hexText()
    {
        juce::String s;
        // Lengths run from 0 to 13, so the 10 digits of a track text turn up along with texts that
        // are too short or too long.
        const auto length = random.nextInt (14);

        // Three of the 19 characters are no hex digits, so about 18% of the 10-character texts,
        // (16/19)^10, are hex throughout.
        for (int i = 0; i < length; ++i)
            s << juce::String::charToString ("0123456789abcdefXZ "[random.nextInt (19)]);

        return s;
    }

    juce::var object (int depth)
    {
        static const juce::Identifier* const keys[] { &ids::y, &ids::a, &ids::b, &ids::c, &ids::id, &ids::o, &ids::g, &ids::n,
                                                      &ids::d, &ids::m, &ids::t, &ids::s, &ids::v, &ids::e, &ids::mu, &ids::no,
                                                      &ids::type, &ids::data, &ids::midiMappings, &ids::sourceId,
                                                      &ids::mappings, &ids::source, &ids::dest, &ids::name };
        auto* object = new juce::DynamicObject();
        // The var takes a reference to the object before it is filled, so it is owned from here on
        // and the raw pointer stays valid while result lives.
        juce::var result (object);
        const auto count = random.nextInt (8);

        // A key drawn twice overwrites its earlier value, so the object can end up with fewer than
        // count properties.
        for (int i = 0; i < count; ++i)
            object->setProperty (*keys[random.nextInt ((int) std::size (keys))], value (depth));

        return result;
    }

    juce::var array (int depth)
    {
        juce::Array<juce::var> items;
        const auto count = random.nextInt (10);

        for (int i = 0; i < count; ++i)
            items.add (value (depth));

        return items;
    }

    /** A track: mostly objects with a note and steps, or 10-digit texts. */
    juce::var track()
    {
        // A quarter of the tracks skip the object form: half of these are texts, half any value.
        if (random.nextInt (4) == 0)
            return random.nextBool() ? hexText() : value (2);

        auto* track = new juce::DynamicObject();
        juce::var result (track);
        track->setProperty (ids::n, random.nextBool() ? number() : value (1));
        track->setProperty (ids::d, random.nextBool() ? hexText() : array (1));
        return result;
    }

    juce::var record()
    {
        auto record = random.nextInt (5) == 0 ? value (2) : object (2);

        // getDynamicObject() gives null when the record came out as a plain value or an array.
        // Half of the real objects get a proper track list and a numeric id, replacing whatever
        // object() drew for those keys.
        if (auto* object = record.getDynamicObject(); object != nullptr && random.nextBool())
        {
            juce::Array<juce::var> tracks;

            for (int i = random.nextInt (6); i > 0; --i)
                tracks.add (track());

            // Set after the loop because the var holds a copy of the array; tracks added later
            // would not show up in the record.
            object->setProperty (ids::g, tracks);
            object->setProperty (ids::id, number());
        }

        return record;
    }

    juce::var records()
    {
        if (random.nextInt (6) == 0)
            return value (2);

        juce::Array<juce::var> items;

        for (int i = random.nextInt (12); i > 0; --i)
            items.add (record());

        return items;
    }

    juce::var keyMaps()
    {
        if (random.nextInt (6) == 0)
            return value (2);

        juce::Array<juce::var> maps;

        // Unlike the other lists this one is never empty: a draw of 0 to 2 counted down to 0 gives
        // one to three maps.
        for (int i = random.nextInt (3); i >= 0; --i)
        {
            auto* map = new juce::DynamicObject();
            maps.add (juce::var (map));
            // At least half of the maps get the id "1", so several maps in one list often share an
            // id.
            map->setProperty (ids::id, random.nextBool() ? juce::var ("1") : text());

            juce::Array<juce::var> data;

            for (int j = random.nextInt (12); j > 0; --j)
            {
                auto* entry = new juce::DynamicObject();
                data.add (juce::var (entry));
                // Two thirds of the notes are numbers, in or out of range; the rest may be any
                // kind of value, even a nested one.
                entry->setProperty (ids::no, random.nextInt (3) == 0 ? value (1) : number());
                entry->setProperty (ids::type, random.nextInt (4) == 0 ? value (1) : juce::var (random.nextInt (4)));
            }

            map->setProperty (ids::data, random.nextInt (6) == 0 ? value (1) : juce::var (data));
            map->setProperty (ids::midiMappings, random.nextBool() ? value (3) : array (3));
        }

        return maps;
    }

    // Public so that the test draws its own indexes and choices from the same seeded sequence.
    juce::Random random;
};

// A failed ASSERT in a helper leaves the helper, not the calling test, so the round goes on after
// a bad table.
void expectNoteTable (const std::array<int, 128>& table)
{
    for (const auto note : table)
        ASSERT_TRUE (juce::isPositiveAndBelow (note, 128)) << note;
}
} // namespace
} // namespace beatQueriesRandomInputTest

namespace randomInputTest = beatQueriesRandomInputTest;

/** Hostile libraries and key maps through every query: no crash, no read
    outside a list (the sanitizer build checks), tables of MIDI notes. */
class BeatQueriesRandomInput : public ::testing::TestWithParam<int>
{
protected:
    // The order of these members matters. The folder must exist before its path goes into the
    // variable, and the variable must be set before the context is built. Destruction runs in
    // reverse, so the context is gone before the variable and the folder are.
    testSupport::ScopedTempFolder configHome { "korvani-beat-random" };
    testSupport::ScopedEnvironmentVariable xdgConfigHome { "XDG_CONFIG_HOME",
                                                           configHome.folder.getFullPathName().toStdString() };
    Context context;
    BeatLibrary library { context };
    MidiMapping mapping { context };
};

TEST_P (BeatQueriesRandomInput, SurvivesHostileLibrariesAndKeyMaps)
{
    randomInputTest::RandomJson json (GetParam());
    auto& settings = context.settings;
    int expandedById = 0, tracksExpanded = 0;

    for (int round = 0; round < 150; ++round)
    {
        settings.setProperty (randomInputTest::ids::defaultBeats, json.records(), nullptr);
        settings.setProperty (randomInputTest::ids::collections, json.random.nextInt (5) == 0 ? json.value (2) : json.array (2), nullptr);
        settings.setProperty (randomInputTest::ids::keyMaps, json.keyMaps(), nullptr);
        settings.setProperty (randomInputTest::ids::groupKeyMaps, json.random.nextBool() ? json.array (1) : json.value (1), nullptr);

        const auto beats = library.getBeats();
        const auto numBeats = beats.isArray() ? beats.size() : 0;

        for (int i = 0; i < 6; ++i)
        {
            // The first ids come from the listed beats, whatever type they have there, and the
            // rest are guesses from -3 to 19. With four beats, i = 0 to 3 use the list and 4 and 5
            // are guesses.
            const auto id = i < numBeats ? (int) beats[i][randomInputTest::ids::id] : json.random.nextInt ({ -3, 20 });

            (void) library.findBeat (id);
            (void) library.getBeatName (id);
            (void) library.findDefaultVariant (id);

            const auto expanded = library.getBeatById (id);
            // An unknown id may give void, but a beat that is found must have a track list.
            ASSERT_TRUE (expanded.isVoid() || expanded[randomInputTest::ids::g].isArray());
            expandedById += expanded.isVoid() ? 0 : 1;

            // From -2 to 7, so both negative indexes and ones past a short list are tried.
            const auto index = json.random.nextInt ({ -2, 8 });
            (void) library.getCollectionId (index);
            (void) library.getBeatsOfCollection (index);
            (void) library.getBeatsOfCollectionId (json.text().toString());

            const auto record = json.record();
            (void) library.makeVariantName (record, json.text().toString(), json.text().toString());

            // This record was never stored in the settings, so expansion is tested apart from
            // lookup. Here void is no valid answer: any input must come back with a track list.
            const auto full = library.expandBeat (record);
            ASSERT_TRUE (full[randomInputTest::ids::g].isArray());

            // Dereferencing getArray() relies on the assertion above, as it is null for anything
            // but an array.
            for (const auto& track : *full[randomInputTest::ids::g].getArray())
            {
                ASSERT_TRUE (juce::isPositiveAndBelow ((int) track[randomInputTest::ids::n], 128));
                ASSERT_TRUE (track[randomInputTest::ids::d].isArray());
                ++tracksExpanded;
            }

            const auto group = json.random.nextInt ({ -1, 10 });
            (void) mapping.getBeatMappings (record, group);
            (void) mapping.makeTranslationTable (group, json.text().toString());
            randomInputTest::expectNoteTable (mapping.buildRandomTable (group));
            randomInputTest::expectNoteTable (mapping.buildGroupTable (group));
        }

        // The index may match no collection, and the lookup after it has to cope with what was
        // stored.
        library.setLastCollection (json.random.nextInt ({ -2, 8 }));
        (void) library.findLastCollection();
    }

    // The inputs reached the code paths they are meant to stress.
    EXPECT_GT (expandedById, 100);
    // The counters start at zero for each seed, so every seed must reach both floors by itself,
    // out of 150 x 6 = 900 lookups and as many direct expansions.
    EXPECT_GT (tracksExpanded, 500);
}

// Each seed becomes a test of its own.
INSTANTIATE_TEST_SUITE_P (Seeds, BeatQueriesRandomInput, ::testing::Values (1, 2, 3, 20261216));
