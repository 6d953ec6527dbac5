/*
 * Holds the beats from BuiltInBeats::create() to a written-out record of their order, names,
 * categories, tempos, step data and storage form. Each test calls create() itself and works on its
 * own beats. The order test walks the table and the beats by index, while the tests of content go
 * by the label that beatLabel() builds, either to find one beat or to look up its exceptions. Hits
 * are compared as ascending step lists from decoded tracks. A beat added, renamed or moved in the
 * library needs its table row changed here, and often the counts and label sets too.
 */
#include "engine/players/BuiltInBeats.h"

#include "model/BeatSteps.h"
#include "model/Identifiers.h"
#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace builtInBeatsTest
{
namespace
{
namespace ids = projectIdentifiers;

using testSupport::parseJson;
using testSupport::toJson;

// One row per built-in beat; the position of the row in the table is the index expected of the
// beat.
struct ExpectedBuiltIn
{
    const char* y;
    // Null means that the beat must not have the property at all; an empty text in its place would
    // fail.
    const char* b;
    const char* c;
};

// The built-in order, written out from the library's list of beats.
const ExpectedBuiltIn expectedBuiltIns[] = {
    { "!test", nullptr, "1" },
    { "Hi-Hat", "Verse 01", "1" },
    { "Super X", "Variant 1", "2" },
    { "Pop", "Verse 02", "1" },
    { "Pop 2", "Verse 03", "1" },
    { "Pop 1", "Verse 01", "1" },
    { "Pop 1", "Verse 02", "1" },
    { "Pop 103", nullptr, "2" },
    { "Pop 121", nullptr, "3" },
    { "Pop 222", nullptr, "3" },
    { "Pop 126", nullptr, "3" },
    { "Pop 132", nullptr, "3" },
    { "Pop 132", "Verse 2", "3" },
    { "Pop 134", "Outro", "4" },
    { "Pop 135", nullptr, "4" },
    { "Pop 1413", nullptr, "1" },
    { "Pop 1463", "Intro", "1" },
    { "Pop 149", nullptr, "4" },
    { "Pop 155", nullptr, "5" },
    { "Pop 159", nullptr, "5" },
    { "Pop 178", nullptr, "1" },
    { "Pop 179", nullptr, "1" },
    { "Pop 180", nullptr, "1" },
    { "Pop 1868", nullptr, "1" },
    { "Pop 188", nullptr, "1" },
    { "Pop 19", nullptr, "1" },
    { "Pop 194", nullptr, "1" },
    { "Pop 2", "Verse 01", "1" },
    { "Pop 2", "Bridge", "1" },
    { "Pop 211", nullptr, "1" },
    { "Pop 22", "Verse 1", "1" },
    { "Pop 22", "Verse 2", "1" },
    { "Pop 22", "Verse 3", "1" },
    { "Pop 228", "Verse 1", "1" },
    { "Pop 228", "Verse 2", "1" },
    { "Pop 233", nullptr, "1" },
    { "Pop 236", nullptr, "1" },
    { "Pop 241", nullptr, "1" },
    { "Pop 2550", nullptr, "1" },
    { "Pop 262", nullptr, "1" },
    { "Pop 270", "Intro", "1" },
    { "Pop 273", nullptr, "1" },
    { "Pop 283", "Verse 1", "1" },
    { "Pop 283", "Verse 2", "1" },
    { "Pop 283", "Verse 3", "1" },
    { "Pop 29", nullptr, "1" },
    { "Pop 294", "Verse 1", "1" },
    { "Pop 294", "Verse 2", "1" },
    { "Pop 294", "Verse 3", "1" },
    { "Pop 3", nullptr, "1" },
    { "Pop 307", nullptr, "1" },
    { "Pop 311", nullptr, "1" },
    { "Pop 317", nullptr, "1" },
    { "Pop 330", nullptr, "1" },
    { "Pop 340", nullptr, "1" },
    { "Pop 350", nullptr, "1" },
    { "Pop 358", nullptr, "1" },
    { "Pop 371", nullptr, "1" },
    { "Pop 3745", "Verse 01", "1" },
    { "Pop 3745", "Verse 02", "1" },
    { "Pop 379", nullptr, "1" },
    { "Pop 385", "Intro", "1" },
    { "Pop 4", nullptr, "1" },
    { "Pop 40", nullptr, "2" },
    { "Pop 408", nullptr, "1" },
    { "Pop 417", nullptr, "1" },
    { "Pop 417", "Verse 2", "1" },
    { "Pop 420", nullptr, "1" },
    { "Pop 446", nullptr, "1" },
    { "Pop 45", nullptr, "2" },
    { "Pop 4511", nullptr, "1" },
    { "Pop 453", "Verse 1", "1" },
    { "Pop 453", "Verse 2", "1" },
    { "Pop 453", "Verse 3", "1" },
    { "Pop 455", "Verse 1", "1" },
    { "Pop 455", "Verse 2", "1" },
    { "Pop 455", "Verse 3", "1" },
    { "Pop 455", "Verse 4", "1" },
    { "Pop 456", "Intro", "1" },
    { "Pop 46", nullptr, "2" },
    { "Pop 467", nullptr, "1" },
    { "Pop 468", nullptr, "1" },
    { "Pop 472", nullptr, "1" },
    { "Pop 475", nullptr, "1" },
    { "Pop 476", nullptr, "1" },
    { "Pop 479", "Intro", "1" },
    { "Pop 4902", nullptr, "1" },
    { "Pop 5", nullptr, "1" },
    { "Pop 5225", nullptr, "1" },
    { "Pop 6078", "Verse 01", "1" },
    { "Pop 6078", "Verse 2", "1" },
    { "Pop 6078", "Verse 03", "1" },
    { "Pop 6155", nullptr, "1" },
    { "Pop 6290", nullptr, "1" },
    { "Pop 64", nullptr, "2" },
    { "Pop 6981", nullptr, "1" },
    { "Pop 7", "Intro", "1" },
    { "Pop 81", nullptr, "2" },
    { "Pop 82", "Outro", "2" },
    { "Pop 90", nullptr, "2" },
    { "Pop 91", nullptr, "2" },
    { "Template", "Intro", "1" },
};

// Builds the text by which the tests tell beats apart. The b text is added only when the beat has
// one, so "Pop 132" and "Pop 132 / Verse 2" are two labels, while the y text alone would match
// both.
juce::String beatLabel (const juce::var& beat)
{
    auto label = beat.getProperty (ids::y, {}).toString();

    if (beat.hasProperty (ids::b))
        label << " / " << beat.getProperty (ids::b, {}).toString();

    return label;
}

// Searches in library order and returns the first match, or null for an unknown label. The pointer
// leads into the array held by beats, so it must not outlive that array or a change to it. beats
// must hold an array, as getArray() returns null for anything else.
const juce::var* findBuiltIn (const juce::var& beats, const juce::String& label)
{
    for (const auto& beat : *beats.getArray())
        if (beatLabel (beat) == label)
            return &beat;

    return nullptr;
}

// Lists the steps with a velocity above 0 in ascending order, so an expected list must be
// ascending too. The velocities and micro shifts themselves are lost here and need checks of their
// own.
std::vector<int> hitSteps (const BeatSteps::Entries& entries)
{
    std::vector<int> steps;

    for (int step = 0; step < BeatSteps::numSteps; ++step)
        if (BeatSteps::getVelocity (entries, step) > 0)
            steps.push_back (step);

    return steps;
}

// Both ends count: stepRange (16, 23) gives eight steps. With first above last the list is empty.
std::vector<int> stepRange (int first, int last)
{
    std::vector<int> steps;

    for (int step = first; step <= last; ++step)
        steps.push_back (step);

    return steps;
}

TEST (BuiltInBeats, NamesVariantsAndCollectionsInBuiltInOrder)
{
    const auto beats = BuiltInBeats::create();
    // Stops the test on a mismatch, because the loop below reads the table at each beat's index.
    ASSERT_EQ (beats.size(), (int) std::size (expectedBuiltIns));
    // Pins the number itself, so that a row dropped from the table and the library together still
    // fails.
    ASSERT_EQ (beats.size(), 102);

    for (int i = 0; i < beats.size(); ++i)
    {
        const auto& beat = beats[i];
        const auto& expected = expectedBuiltIns[i];
        SCOPED_TRACE (i);

        EXPECT_EQ (beat.getProperty (ids::y, {}).toString(), expected.y);
        EXPECT_EQ (beat.hasProperty (ids::b), expected.b != nullptr);

        // Rows with a null b have no text to compare; the absence checked above is their whole
        // expectation.
        if (expected.b != nullptr)
        {
            EXPECT_EQ (beat.getProperty (ids::b, {}).toString(), expected.b);
        }

        // A missing property reads as "1", so a row with "1" accepts a beat that states it or
        // leaves it out. The values "2" to "5" must really be there.
        EXPECT_EQ (beat.getProperty (ids::c, "1").toString(), expected.c);
        EXPECT_FALSE (beat.hasProperty (ids::id));
        EXPECT_FALSE (beat.hasProperty (ids::m));
    }
}

// Each beat is held to a rule with listed exceptions: category "Pop" and a numeric tempo of 120
// unless its label or name says otherwise. The three counters then show that the lists met the
// expected number of beats.
TEST (BuiltInBeats, CategoriesAndTempos)
{
    const auto beats = BuiltInBeats::create();

    // Keyed by the full label, since variants of one name can differ: "Pop 2 / Verse 03" is
    // listed, but "Pop 2 / Verse 01" falls under the "Pop" rule.
    const std::map<juce::String, juce::String> exceptions {
        { "!test", "Test" },
        { "Pop 2 / Verse 03", "Pop 2" },
        { "Pop 455 / Verse 1", "Rave" },
        { "Pop 455 / Verse 2", "Rave" },
        { "Pop 455 / Verse 3", "Rave" },
        { "Pop 455 / Verse 4", "Rave" },
        { "Pop 6078 / Verse 2", "Disco" },
    };
    const std::set<juce::String> withoutTempo { "Hi-Hat / Verse 01", "Pop 1 / Verse 01", "Pop 1 / Verse 02" };
    // Keyed by the y text alone, so one entry covers all variants of that name.
    const std::set<juce::String> atTextTempo { "Pop 22", "Pop 228", "Pop 283", "Pop 294" };

    int numbers = 0, texts = 0, missing = 0;

    for (const auto& beat : *beats.getArray())
    {
        const auto label = beatLabel (beat);
        SCOPED_TRACE (label);

        // Tested for absence, ahead of the other cases, because getProperty() with an empty
        // default reads a missing category and an empty one alike.
        if (label == "Super X / Variant 1")
            EXPECT_FALSE (beat.hasProperty (ids::a));
        else if (const auto exception = exceptions.find (label); exception != exceptions.end())
            EXPECT_EQ (beat.getProperty (ids::a, {}).toString(), exception->second);
        else
            EXPECT_EQ (beat.getProperty (ids::a, {}).toString(), "Pop");

        const auto tempo = beat.getProperty (ids::t, {});

        if (withoutTempo.count (label) > 0)
        {
            EXPECT_FALSE (beat.hasProperty (ids::t));
            ++missing;
        }
        else if (atTextTempo.count (beat.getProperty (ids::y, {}).toString()) > 0)
        {
            // The type needs its own check, as toString() would turn a numeric 110 into the same
            // text.
            EXPECT_TRUE (tempo.isString());
            EXPECT_EQ (tempo.toString(), "110");
            ++texts;
        }
        else
        {
            // Whole and fractional numbers both pass. A text "120" fails here, although its
            // conversion to double would satisfy the next check.
            EXPECT_TRUE (tempo.isInt() || tempo.isDouble());
            EXPECT_EQ ((double) tempo, 120.0);
            ++numbers;
        }
    }

    // The counts add up to the 102 beats: three variants each of Pop 22, Pop 283 and Pop 294 and
    // two of Pop 228 make 11 texts, 3 beats have no tempo, and 88 remain. A listed label that no
    // longer matches a beat would shift them.
    EXPECT_EQ (numbers, 88);
    EXPECT_EQ (texts, 11);
    EXPECT_EQ (missing, 3);
}

// Checks stored steps at two levels: "!test" goes through the decoder and is compared hit by hit,
// while five other beats are compared as raw grids.
TEST (BuiltInBeats, GivenStepData)
{
    const auto beats = BuiltInBeats::create();

    const auto* test = findBuiltIn (beats, "!test");
    ASSERT_NE (test, nullptr);
    EXPECT_EQ ((int) test->getProperty (ids::z, {}), 2);

    const auto grid = test->getProperty (ids::g, {});
    // The table below covers tracks 0 to 4. Tracks 5 and 6 follow it, as their long runs are
    // easier to state as ranges.
    ASSERT_EQ (grid.size(), 7);

    const struct
    {
        int note;
        std::vector<int> hits;
    } testTracks[] = {
        { 36, { 0, 2 } },
        { 38, { 0, 8, 16, 24 } },
        { 42, { 0, 4, 12, 20, 24, 28 } },
        { 46, { 0, 2 } },
        { 51, { 1, 3 } },
    };

    for (int i = 0; i < (int) std::size (testTracks); ++i)
    {
        EXPECT_EQ ((int) grid[i].getProperty (ids::n, {}), testTracks[i].note);
        EXPECT_EQ (hitSteps (BeatSteps::decodeTrack (grid[i])), testTracks[i].hits) << testTracks[i].note;
    }

    // The hit list only shows which steps sound, so the exact velocities and the micro shift are
    // read one by one.
    const auto kick = BeatSteps::decodeTrack (grid[0]);
    EXPECT_EQ (BeatSteps::getVelocity (kick, 0), 110);
    EXPECT_EQ (BeatSteps::getMicroShift (kick, 0), 10);
    EXPECT_EQ (BeatSteps::getVelocity (kick, 2), 100);
    EXPECT_EQ (BeatSteps::getVelocity (BeatSteps::decodeTrack (grid[1]), 0), 120);

    // Steps 0 to 7 and then 16 to 23, appended in this order to match the ascending list from
    // hitSteps().
    auto crashSteps = stepRange (0, 7);
    const auto secondHalf = stepRange (16, 23);
    crashSteps.insert (crashSteps.end(), secondHalf.begin(), secondHalf.end());
    EXPECT_EQ ((int) grid[5].getProperty (ids::n, {}), 49);
    EXPECT_EQ (hitSteps (BeatSteps::decodeTrack (grid[5])), crashSteps);
    EXPECT_EQ ((int) grid[6].getProperty (ids::n, {}), 50);
    EXPECT_EQ (hitSteps (BeatSteps::decodeTrack (grid[6])), stepRange (0, 31));

    // These grids must be stored exactly as written, in the same text or list form, and not merely
    // decode to the same hits.
    const struct
    {
        const char* label;
        const char* gridJson;
    } exactGrids[] = {
        { "Hi-Hat / Verse 01",
          R"([{"n": 42, "d": "09110113", "v": 123}, {"n": 36, "d": "00000001", "v": 123}, {"n": 35, "d": "FFFFFFFF", "v": 123}])" },
        { "Super X / Variant 1", R"([{"n": 35, "d": [110, 10, 129, 100]}, {"n": 36, "d": []}, {"n": 37, "d": []}, {"n": 38, "d": [100]}])" },
        { "Pop 103", R"(["2401010101", "2601000100", "2A14101410", "3E00010001", "4014000000"])" },
        { "Template / Intro", R"(["2300001111", "260000C444"])" },
        { "Pop 1 / Verse 01",
          R"([{"n": 36, "d": "05494449", "e": 0, "u": 0, "w": 0}, {"n": 38, "d": "10101010", "e": 0, "u": 0, "w": 0}, )"
          R"({"n": 42, "d": "3C4F4E4F", "e": 0, "u": 0, "w": 20, "sv": 70}])" },
    };

    for (const auto& exact : exactGrids)
    {
        const auto* beat = findBuiltIn (beats, exact.label);
        ASSERT_NE (beat, nullptr) << exact.label;
        // Both sides are written out by the same function after parsing, so spacing in the
        // literals makes no difference.
        EXPECT_EQ (toJson (beat->getProperty (ids::g, {})), toJson (parseJson (exact.gridJson))) << exact.label;
    }

    // The loop above has already stopped the test if this label, or that of pop1 below, is
    // missing, so neither pointer is null here.
    const auto* templateBeat = findBuiltIn (beats, "Template / Intro");
    EXPECT_EQ ((int) templateBeat->getProperty (ids::q, {}), 8);
    EXPECT_EQ ((int) templateBeat->getProperty (ids::s, {}), 16);

    const auto* pop1 = findBuiltIn (beats, "Pop 1 / Verse 01");
    EXPECT_EQ ((int) pop1->getProperty (ids::q, {}), 8);
    EXPECT_EQ ((int) pop1->getProperty (ids::s, {}), 8);
}

TEST (BuiltInBeats, EveryBeatUsesItsStatedForm)
{
    const auto beats = BuiltInBeats::create();
    // Beats whose tracks hold d as a list instead of hex text. "Super X / Variant 1" is one of
    // them but has no z, hence two separate sets.
    const std::set<juce::String> runCoded { "!test", "Super X / Variant 1", "Pop 3" };
    const std::set<juce::String> versionTwo { "!test", "Pop 3" };

    for (const auto& beat : *beats.getArray())
    {
        const auto label = beatLabel (beat);
        SCOPED_TRACE (label);

        EXPECT_EQ (beat.hasProperty (ids::z), versionTwo.count (label) > 0);

        const auto* tracks = beat.getProperty (ids::g, {}).getArray();
        ASSERT_NE (tracks, nullptr);
        // An empty list would pass both all_of checks below without a single track being looked
        // at.
        ASSERT_FALSE (tracks->isEmpty());

        const bool allTexts = std::all_of (tracks->begin(), tracks->end(), [] (const juce::var& t) { return t.isString(); });
        const bool allObjects = std::all_of (tracks->begin(), tracks->end(), [] (const juce::var& t) { return t.getDynamicObject() != nullptr; });
        EXPECT_TRUE (allTexts || allObjects);

        // Each text track must have a hit, but an object track may be silent, like notes 36 and 37
        // of "Super X / Variant 1" with their empty lists. For those beats it is enough that one
        // track sounds.
        bool anyHit = false;

        for (const auto& track : *tracks)
        {
            if (track.isString())
            {
                EXPECT_EQ (track.toString().length(), BeatSteps::hexTrackLength) << track.toString();
                EXPECT_TRUE (track.toString().containsOnly ("0123456789ABCDEF")) << track.toString();

                const auto decoded = BeatSteps::decodeHexTrack (track.toString());
                EXPECT_GE (decoded.note, 35) << track.toString(); // within the kit's notes
                EXPECT_LE (decoded.note, 81) << track.toString();
                EXPECT_FALSE (BeatSteps::isSilent (decoded.entries)) << track.toString();
                anyHit = true;
                continue;
            }

            const auto data = track.getProperty (ids::d, {});
            EXPECT_EQ (data.isArray(), runCoded.count (label) > 0);

            if (! data.isArray())
            {
                // Only the success of the parsing counts; the value is not used.
                std::uint32_t parsed = 0;
                EXPECT_TRUE (BeatSteps::parseHex (data.toString(), BeatSteps::hexStepsLength, parsed)) << data.toString();
            }

            anyHit = anyHit || ! BeatSteps::isSilent (BeatSteps::decodeTrack (track));
        }

        EXPECT_TRUE (anyHit);

        // The range of two to eight tracks is asked of text beats only; "Template / Intro" sits at
        // its lower end with two.
        if (allTexts)
        {
            EXPECT_GE (tracks->size(), 2);
            EXPECT_LE (tracks->size(), 8);
        }
    }
}

// A copied juce::var shares its DynamicObject, so a list kept between calls would hand the same
// beats to each caller, and an edit by one would reach the others.
TEST (BuiltInBeats, EveryCallBuildsFreshObjects)
{
    auto first = BuiltInBeats::create();
    const auto second = BuiltInBeats::create();

    // Marks a beat of the first list; the id would show up in the second if both held the same
    // object.
    first[0].getDynamicObject()->setProperty (ids::id, 7);
    EXPECT_FALSE (second[0].hasProperty (ids::id));
    EXPECT_NE (first[0].getDynamicObject(), second[0].getDynamicObject());
}
} // namespace
} // namespace builtInBeatsTest
