/*
 * Checks the BeatKeys getters, which read single values from a beat or track held as a juce::var
 * and give a fixed absent value when the key is missing or its content cannot be used. The integer
 * getters share one signature, so tables of JSON text and expected results can drive them through
 * a function pointer. Beat and track getters are tested apart because the same key can have
 * another range or absent value in each. The last tests combine the two levels, where a track's -1
 * hands the choice to its beat or its note.
 */
#include "model/BeatKeys.h"
#include "model/Identifiers.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = projectIdentifiers;

using testSupport::parseJson;

using IntReader = int (*) (const juce::var&);

// One row of a table: the getter to call, the JSON it reads and the number it must return.
struct IntCase
{
    // Used only in the failure message, to tell which key a row was testing.
    const char* label;
    // Has to match the getter's signature exactly, so getters that return text or a flag cannot go
    // in these tables.
    IntReader reader;
    const char* json;
    int expected;
};

// Takes a half-open pointer range, so tables of different lengths can share it. EXPECT_EQ does not
// stop at a failure, so the remaining rows still run, and the message names the key and the JSON.
void runIntCases (const IntCase* begin, const IntCase* end)
{
    for (auto* c = begin; c != end; ++c)
        EXPECT_EQ (c->reader (parseJson (c->json)), c->expected) << c->label << " of " << c->json;
}

//==============================================================================
TEST (BeatKeysBeat, AnEmptyBeatReadsAsAllAbsentValues)
{
    // A void var, a number and an array have no keys at all, and they must read exactly like an
    // empty object. Callers can therefore pass on whatever they parsed without checking its type
    // first.
    for (const auto& beat : { parseJson ("{}"), juce::var(), juce::var (5), parseJson ("[1, 2]") })
    {
        EXPECT_EQ (BeatKeys::getName (beat), "New Beat");
        EXPECT_EQ (BeatKeys::getCategory (beat), "Pop");
        EXPECT_EQ (BeatKeys::getVariant (beat), "Verse");
        EXPECT_EQ (BeatKeys::getCollectionId (beat), "1");
        EXPECT_EQ (BeatKeys::getKeyMapId (beat), "1");
        EXPECT_FALSE (BeatKeys::isReadOnly (beat));
        EXPECT_FALSE (BeatKeys::isDefaultVariant (beat));
        EXPECT_FALSE (BeatKeys::isPreselected (beat));
        EXPECT_EQ (BeatKeys::getTimeSigNumerator (beat), 4);
        EXPECT_EQ (BeatKeys::getTimeSigDenominator (beat), 4);
        EXPECT_EQ (BeatKeys::getTempo (beat), 100);
        EXPECT_EQ (BeatKeys::getSteps (beat), 32);
        EXPECT_EQ (BeatKeys::getQuantization (beat), 16);
        EXPECT_EQ (BeatKeys::getBeatVelocity (beat), 100);
        EXPECT_EQ (BeatKeys::getBeatSwing (beat), 0);
        EXPECT_EQ (BeatKeys::getBeatSwingStep (beat), 1);
        EXPECT_EQ (BeatKeys::getBeatSwingVelocity (beat), 100);
        // Zero is a valid entry id, as the table in the next test shows, so a missing one reads as
        // -1.
        EXPECT_EQ (BeatKeys::getEntryId (beat), -1);
        // A missing grid is void rather than an empty array, while the track count still reads as
        // 0.
        EXPECT_TRUE (BeatKeys::getGrid (beat).isVoid());
        EXPECT_EQ (BeatKeys::getNumTracks (beat), 0);
        EXPECT_TRUE (BeatKeys::getTrack (beat, 0).isVoid());
    }
}

TEST (BeatKeysBeat, StoredValuesReadWithinTheirRanges)
{
    // A value outside its range is replaced by the absent value, not clamped to the nearest limit:
    // 33 steps read as 32 only because 32 is also the absent value, while a velocity of 201 reads
    // as 100, not 200. Quantization takes set values rather than a span, so 12 falls back to 16
    // although it lies between 8 and 32. Numeric text is converted, and text without a number
    // counts as absent.
    const IntCase cases[] {
        { "s", BeatKeys::getSteps, "{\"s\": 1}", 1 },
        { "s", BeatKeys::getSteps, "{\"s\": 32}", 32 },
        { "s", BeatKeys::getSteps, "{\"s\": 0}", 32 },
        { "s", BeatKeys::getSteps, "{\"s\": 33}", 32 },
        { "s", BeatKeys::getSteps, "{\"s\": -4}", 32 },
        { "s", BeatKeys::getSteps, "{\"s\": \"16\"}", 16 },
        { "s", BeatKeys::getSteps, "{\"s\": 16.0}", 16 },
        { "s", BeatKeys::getSteps, "{\"s\": \"sixteen\"}", 32 },
        { "s", BeatKeys::getSteps, "{\"s\": true}", 1 }, // a var converts true to 1
        { "s", BeatKeys::getSteps, "{\"s\": [16]}", 32 },
        { "q", BeatKeys::getQuantization, "{\"q\": 4}", 4 },
        { "q", BeatKeys::getQuantization, "{\"q\": 8}", 8 },
        { "q", BeatKeys::getQuantization, "{\"q\": 32}", 32 },
        { "q", BeatKeys::getQuantization, "{\"q\": 12}", 16 },
        { "q", BeatKeys::getQuantization, "{\"q\": 64}", 16 },
        { "q", BeatKeys::getQuantization, "{\"q\": 0}", 16 },
        { "st", BeatKeys::getBeatSwingStep, "{\"st\": 2}", 2 },
        { "st", BeatKeys::getBeatSwingStep, "{\"st\": 4}", 4 },
        { "st", BeatKeys::getBeatSwingStep, "{\"st\": 0}", 1 },
        { "st", BeatKeys::getBeatSwingStep, "{\"st\": -1}", 1 },
        { "t", BeatKeys::getTempo, "{\"t\": 120}", 120 },
        { "t", BeatKeys::getTempo, "{\"t\": \"92\"}", 92 },
        { "t", BeatKeys::getTempo, "{\"t\": 0}", 100 },
        { "t", BeatKeys::getTempo, "{\"t\": -80}", 100 },
        { "t", BeatKeys::getTempo, "{\"t\": \"fast\"}", 100 },
        { "v", BeatKeys::getBeatVelocity, "{\"v\": 0}", 0 },
        { "v", BeatKeys::getBeatVelocity, "{\"v\": 200}", 200 },
        { "v", BeatKeys::getBeatVelocity, "{\"v\": 201}", 100 },
        { "v", BeatKeys::getBeatVelocity, "{\"v\": -1}", 100 },
        { "w", BeatKeys::getBeatSwing, "{\"w\": 40}", 40 },
        { "w", BeatKeys::getBeatSwing, "{\"w\": 101}", 0 },
        { "w", BeatKeys::getBeatSwing, "{\"w\": -1}", 0 },
        { "sv", BeatKeys::getBeatSwingVelocity, "{\"sv\": 70}", 70 },
        { "sv", BeatKeys::getBeatSwingVelocity, "{\"sv\": 300}", 100 },
        { "sn", BeatKeys::getTimeSigNumerator, "{\"sn\": 3}", 3 },
        { "sn", BeatKeys::getTimeSigNumerator, "{\"sn\": 0}", 4 },
        { "sd", BeatKeys::getTimeSigDenominator, "{\"sd\": 8}", 8 },
        { "sd", BeatKeys::getTimeSigDenominator, "{\"sd\": -8}", 4 },
        { "id", BeatKeys::getEntryId, "{\"id\": 0}", 0 },
        { "id", BeatKeys::getEntryId, "{\"id\": 101}", 101 },
        { "id", BeatKeys::getEntryId, "{\"id\": -7}", -1 },
    };

    runIntCases (std::begin (cases), std::end (cases));
}

TEST (BeatKeysBeat, TextsAndFlagsReadAsStored)
{
    // The values are stored in types other than the ones read: the number 3 comes back as the text
    // "3", and both the text "true" and the number 1 count as set flags.
    const auto beat = parseJson (R"({"y": "Pop 1", "a": "Rave", "b": "Intro", "c": 3, "m": "1f", "r": true,
                                 "td": "true", "o": 1})");

    EXPECT_EQ (BeatKeys::getName (beat), "Pop 1");
    EXPECT_EQ (BeatKeys::getCategory (beat), "Rave");
    EXPECT_EQ (BeatKeys::getVariant (beat), "Intro");
    EXPECT_EQ (BeatKeys::getCollectionId (beat), "3");
    EXPECT_EQ (BeatKeys::getKeyMapId (beat), "1f");
    EXPECT_TRUE (BeatKeys::isReadOnly (beat));
    EXPECT_TRUE (BeatKeys::isDefaultVariant (beat));
    EXPECT_TRUE (BeatKeys::isPreselected (beat));

    // An array cannot serve as a name, so the absent name is returned instead of some text made
    // from the array.
    EXPECT_EQ (BeatKeys::getName (parseJson (R"({"y": ["Pop"]})")), "New Beat");
}

TEST (BeatKeysBeat, TracksAreReachedThroughTheGrid)
{
    // The grid mixes the two track forms, an object and a text. Both count as tracks, and the note
    // of the second comes from its first two hex digits, 24 being 36.
    const auto beat = parseJson (R"({"g": [{"n": 38}, "2410101801"]})");

    EXPECT_EQ (BeatKeys::getNumTracks (beat), 2);
    EXPECT_EQ (BeatKeys::getNote (BeatKeys::getTrack (beat, 0)), 38);
    EXPECT_EQ (BeatKeys::getNote (BeatKeys::getTrack (beat, 1)), 36);
    // An index past the end or below zero gives a void var, which the getters read as an empty
    // track, so a loop that runs too far does not fail here.
    EXPECT_TRUE (BeatKeys::getTrack (beat, 2).isVoid());
    EXPECT_TRUE (BeatKeys::getTrack (beat, -1).isVoid());

    // Text in place of the grid array counts as no tracks, even though the same text would be a
    // valid track inside the array.
    EXPECT_EQ (BeatKeys::getNumTracks (parseJson (R"({"g": "2410101801"})")), 0);
}

//==============================================================================
TEST (BeatKeysTrack, AnEmptyTrackReadsAsAllAbsentValues)
{
    const auto track = parseJson ("{}");

    EXPECT_EQ (BeatKeys::getNote (track), 36);
    EXPECT_EQ (BeatKeys::getTrackVelocity (track), 100);
    EXPECT_EQ (BeatKeys::getHumVel (track), 0);
    EXPECT_EQ (BeatKeys::getHumTime (track), 0);
    // For a track's swing and swing step, -1 means that the beat decides, so it must stay distinct
    // from an explicit 0. Swing velocity has no such value and reads as 100.
    EXPECT_EQ (BeatKeys::getTrackSwing (track), -1);
    EXPECT_EQ (BeatKeys::getTrackSwingStep (track), -1);
    EXPECT_EQ (BeatKeys::getTrackSwingVelocity (track), 100);
    EXPECT_EQ (BeatKeys::getShift (track), 0);
    // Here -1 means that no colour was chosen; getEffectiveColour then derives one from the note.
    EXPECT_EQ (BeatKeys::getTrackColour (track), -1);
    EXPECT_FALSE (BeatKeys::isMuted (track));
    EXPECT_FALSE (BeatKeys::isSolo (track));
    EXPECT_TRUE (BeatKeys::getTrackName (track).isEmpty());
}

TEST (BeatKeysTrack, StoredValuesReadWithinTheirRanges)
{
    // Several ranges differ from those of the beat. A track velocity of -1 is a valid value and is
    // returned as it is, while -2 falls back to 100. Swing runs from -1 to 100, and a swing step
    // of 0 reads as -1, not as the beat's 1. Shift takes both signs up to 100, and colours end at
    // 52.
    const IntCase cases[] {
        { "n", BeatKeys::getNote, "{\"n\": 0}", 0 },
        { "n", BeatKeys::getNote, "{\"n\": 127}", 127 },
        { "n", BeatKeys::getNote, "{\"n\": 128}", 36 },
        { "n", BeatKeys::getNote, "{\"n\": -1}", 36 },
        { "n", BeatKeys::getNote, "{\"n\": \"42\"}", 42 },
        { "v", BeatKeys::getTrackVelocity, "{\"v\": -1}", -1 },
        { "v", BeatKeys::getTrackVelocity, "{\"v\": -2}", 100 },
        { "v", BeatKeys::getTrackVelocity, "{\"v\": 200}", 200 },
        { "v", BeatKeys::getTrackVelocity, "{\"v\": 201}", 100 },
        { "e", BeatKeys::getHumVel, "{\"e\": 100}", 100 },
        { "e", BeatKeys::getHumVel, "{\"e\": 101}", 0 },
        { "e", BeatKeys::getHumVel, "{\"e\": -1}", 0 },
        { "u", BeatKeys::getHumTime, "{\"u\": 30}", 30 },
        { "u", BeatKeys::getHumTime, "{\"u\": -3}", 0 },
        { "w", BeatKeys::getTrackSwing, "{\"w\": -1}", -1 },
        { "w", BeatKeys::getTrackSwing, "{\"w\": 0}", 0 },
        { "w", BeatKeys::getTrackSwing, "{\"w\": 100}", 100 },
        { "w", BeatKeys::getTrackSwing, "{\"w\": -2}", -1 },
        { "w", BeatKeys::getTrackSwing, "{\"w\": 101}", -1 },
        { "st", BeatKeys::getTrackSwingStep, "{\"st\": -1}", -1 },
        { "st", BeatKeys::getTrackSwingStep, "{\"st\": 0}", -1 },
        { "st", BeatKeys::getTrackSwingStep, "{\"st\": 2}", 2 },
        { "st", BeatKeys::getTrackSwingStep, "{\"st\": -3}", -1 },
        { "sv", BeatKeys::getTrackSwingVelocity, "{\"sv\": 50}", 50 },
        { "sv", BeatKeys::getTrackSwingVelocity, "{\"sv\": -1}", 100 },
        { "f", BeatKeys::getShift, "{\"f\": -100}", -100 },
        { "f", BeatKeys::getShift, "{\"f\": 100}", 100 },
        { "f", BeatKeys::getShift, "{\"f\": -101}", 0 },
        { "l", BeatKeys::getTrackColour, "{\"l\": 0}", 0 },
        { "l", BeatKeys::getTrackColour, "{\"l\": 52}", 52 },
        { "l", BeatKeys::getTrackColour, "{\"l\": 53}", -1 },
    };

    runIntCases (std::begin (cases), std::end (cases));
}

TEST (BeatKeysTrack, TrackTextGivesItsNoteAndNothingElse)
{
    // The literals turn into text vars here, so the getter receives a track in its text form. 2A
    // is hex for 42, and text that is not a track gives the same 36 as a missing note.
    EXPECT_EQ (BeatKeys::getNote ("2410101801"), 36);
    EXPECT_EQ (BeatKeys::getNote ("2A00000001"), 42);
    EXPECT_EQ (BeatKeys::getNote ("not a track"), 36);
    // The text holds only a note and steps, so the other getters return their absent values.
    EXPECT_EQ (BeatKeys::getTrackVelocity ("2A00000001"), 100);
    EXPECT_EQ (BeatKeys::getTrackSwing ("2A00000001"), -1);
}

TEST (BeatKeysTrack, MinusOneTakesTheBeatsSwingAndPeriod)
{
    // Each row pairs a track with its beat, because the effective values depend on both.
    struct Case
    {
        const char* track;
        const char* beat;
        int swing;
        int swingStep;
    };

    // The last row falls back twice for the swing step: the track's 0 reads as -1, which passes
    // the choice to the beat, and the beat's own 0 reads as 1. In the row above it, the track's
    // swing of 0 counts as a real setting and wins over the beat's 40.
    const Case cases[] {
        { "{}", "{}", 0, 1 },
        { "{\"w\": -1, \"st\": -1}", "{\"w\": 40, \"st\": 2}", 40, 2 },
        { "{}", "{\"w\": 40, \"st\": 4}", 40, 4 },
        { "{\"w\": 0, \"st\": 2}", "{\"w\": 40, \"st\": 1}", 0, 2 },
        { "{\"w\": 25, \"st\": 0}", "{\"w\": 40, \"st\": 0}", 25, 1 },
    };

    for (const auto& c : cases)
    {
        // Printing both JSON texts identifies the failing row, since neither text alone is unique
        // in the table.
        EXPECT_EQ (BeatKeys::getEffectiveSwing (parseJson (c.track), parseJson (c.beat)), c.swing) << c.track << c.beat;
        EXPECT_EQ (BeatKeys::getEffectiveSwingStep (parseJson (c.track), parseJson (c.beat)), c.swingStep) << c.track << c.beat;
    }
}

TEST (BeatKeysTrack, ColourMinusOneFollowsTheNote)
{
    // The expected colours fit the note modulo 16, plus one: 36 leaves 4 and gives 5, 47 leaves 15
    // and gives 16, and 48 leaves 0 and starts again at 1.
    EXPECT_EQ (BeatKeys::getEffectiveColour (parseJson ("{\"n\": 36}")), 5);
    EXPECT_EQ (BeatKeys::getEffectiveColour (parseJson ("{\"n\": 47, \"l\": -1}")), 16);
    EXPECT_EQ (BeatKeys::getEffectiveColour (parseJson ("{\"n\": 48}")), 1);
    // A stored colour wins over the one from the note, which would have been 5.
    EXPECT_EQ (BeatKeys::getEffectiveColour (parseJson ("{\"n\": 36, \"l\": 7}")), 7);
    // Two absent values work together: the missing note reads as 36, and the missing colour then
    // follows that note.
    EXPECT_EQ (BeatKeys::getEffectiveColour (parseJson ("{}")), 5);
}
} // namespace
