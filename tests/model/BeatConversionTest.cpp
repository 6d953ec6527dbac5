/*
 * Checks how beats held as JSON pass through the two conversions: convertLibraryEntry reads a
 * library entry into a full beat, and writeCompact writes a beat with its absent values left out.
 * Inputs are parsed from JSON text and results are compared as serialised text, so key order
 * counts as much as the values. The two functions use different key orders and keep different
 * keys. The round trip joins them: compact output is fed back in as a library entry, read through
 * BeatKeys and BeatSteps, then written once more.
 */
#include "model/BeatConversion.h"
#include "model/BeatKeys.h"
#include "model/BeatSteps.h"
#include "model/Identifiers.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace ids = projectIdentifiers;

using testSupport::toJson;

juce::var parse (const char* json) { return testSupport::parseJson (json); }

// Parsing and writing again removes the layout, so an expected literal can spread over several
// lines and still match as plain text. Key order survives, because a JUCE object keeps its
// properties in the order they were added.
std::string normalised (const char* json)
{
    return toJson (parse (json));
}

//==============================================================================
TEST (BeatConversionLibraryEntry, KeepsTheListedKeysInOrderAndRunCodesHexSteps)
{
    // Track text starts with the note as two hex digits, 24 being 36, then a step mask whose
    // lowest bit is the first step. 10101801 sets bits 0, 11, 12, 20 and 28, each giving a 100
    // with a run code in between. The codes fit a count in half steps: 21 silent ones lie between
    // bits 0 and 11, so 127 + 21 = 148, while neighbours 11 and 12 leave one, so 128.
    const auto entry = parse (R"({
        "g": ["2410101801",
              {"d": "05494449", "n": 42, "e": 0, "u": 0, "w": 20, "sv": 70, "x": 1},
              {"d": [143, 100]},
              7],
        "sd": 4, "sn": 4, "t": "92", "v": 100, "q": 8, "s": 16, "w": 20, "u": 0, "e": 0, "m": "1",
        "td": true, "r": true, "c": "1", "b": "Verse 01", "a": "Pop", "y": "Pop 1",
        "id": 5, "o": true, "z": 2, "x": 9, "st": 2, "sv": 70})");

    // The keys id, o, z and x are dropped, while t stays the text "92" it came as. A track without
    // n gains 36, and the stray 7 still becomes an empty track, so the grid keeps its four places.
    const auto expected = R"({
        "y": "Pop 1", "a": "Pop", "b": "Verse 01", "c": "1", "r": true, "td": true, "m": "1",
        "e": 0, "u": 0, "w": 20, "s": 16, "q": 8, "v": 100, "t": "92", "sn": 4, "sd": 4, "st": 2, "sv": 70,
        "g": [{"n": 36, "d": [100, 148, 100, 128, 100, 142, 100, 142, 100]},
              {"e": 0, "u": 0, "w": 20, "sv": 70, "n": 42,
               "d": [100, 132, 100, 132, 100, 134, 100, 134, 100, 130, 100, 132, 100, 132, 100, 130, 100, 130, 100]},
              {"n": 36, "d": [143, 100]},
              {"n": 36, "d": []}]})";

    EXPECT_EQ (toJson (BeatConversion::convertLibraryEntry (entry)), normalised (expected));
}

TEST (BeatConversionLibraryEntry, TrackKeysAreCopiedWherePresentAndBadNotesReadAs36)
{
    // In a track q is not a listed key, so it is dropped. A note of 200 or unreadable step text
    // does not reject the track: they become 36 and an empty d.
    const auto entry = parse (R"({"g": [{"na": "Hat", "l": 4, "so": true, "mu": false, "f": -5, "st": 2, "v": 80,
                                           "n": 200, "d": "XYZ", "q": 3}]})");

    const auto expected = R"({"g": [{"v": 80, "f": -5, "mu": false, "so": true, "l": 4, "st": 2, "na": "Hat",
                                     "n": 36, "d": []}]})";

    EXPECT_EQ (toJson (BeatConversion::convertLibraryEntry (entry)), normalised (expected));
}

TEST (BeatConversionLibraryEntry, AnythingButAnObjectGivesAnEmptyBeat)
{
    EXPECT_EQ (toJson (BeatConversion::convertLibraryEntry (juce::var())), "{\"g\": []}");
    // The same text is a valid track inside a grid, but it does not make a beat on its own.
    EXPECT_EQ (toJson (BeatConversion::convertLibraryEntry ("2410101801")), "{\"g\": []}");
    EXPECT_EQ (toJson (BeatConversion::convertLibraryEntry (parse (R"({"y": "X", "g": "nope"})"))),
               normalised (R"({"y": "X", "g": []})"));
}

TEST (BeatConversionLibraryEntry, SharesNothingWithTheLibrary)
{
    const auto entry = parse (R"({"y": "A", "g": [{"n": 38, "d": [143, 100]}]})");
    // Kept as text, because a second juce::var would refer to the same object and change along
    // with it.
    const auto before = toJson (entry);

    auto converted = BeatConversion::convertLibraryEntry (entry);
    // A juce::var copies arrays and objects by reference, so a shallow conversion would let edits
    // reach the entry. One edit is made at each depth: step array, track object, beat object.
    converted[ids::g][0][ids::d].getArray()->set (0, 100);
    converted[ids::g][0].getDynamicObject()->setProperty (ids::n, 40);
    converted.getDynamicObject()->setProperty (ids::y, "B");

    EXPECT_EQ (toJson (entry), before);
}

//==============================================================================
TEST (BeatConversionCompact, WritesKeysInTheFixedOrder)
{
    // The keys come in a different order from the output and hold values other than their absent
    // ones, so none may vanish for being a default. At beat level e and u are dropped even with a
    // value of 5, yet the track keeps its own.
    const auto beat = parse (R"({
        "g": [{"d": [100], "na": "Snare", "sv": 80, "st": 4, "l": 3, "so": true, "mu": true, "f": -10,
               "w": 30, "u": 5, "e": 10, "v": 90, "n": 38, "x": 1}],
        "sv": 90, "st": 2, "w": 10, "v": 120, "q": 8, "s": 16, "t": 140, "sd": 8, "sn": 6, "m": "2",
        "td": true, "r": true, "c": "2", "b": "Intro", "a": "Rave", "y": "Beat A",
        "id": 4, "z": 2, "o": true, "e": 5, "u": 5})");

    const auto expected = R"({
        "y": "Beat A", "a": "Rave", "b": "Intro", "c": "2", "r": true, "td": true, "m": "2", "sn": 6, "sd": 8,
        "t": 140, "s": 16, "q": 8, "v": 120, "w": 10, "st": 2, "sv": 90,
        "g": [{"n": 38, "v": 90, "e": 10, "u": 5, "w": 30, "f": -10, "mu": true, "so": true, "l": 3,
               "st": 4, "sv": 80, "na": "Snare", "d": [100]}]})";

    EXPECT_EQ (toJson (BeatConversion::writeCompact (beat)), normalised (expected));
}

TEST (BeatConversionCompact, NameStepsAndQuantizationComeBeforeTheGrid)
{
    const auto beat = parse (R"({"q": 8, "g": [], "s": 16, "y": "Mine"})");
    EXPECT_EQ (toJson (BeatConversion::writeCompact (beat)), normalised (R"({"y": "Mine", "s": 16, "q": 8, "g": []})"));
}

TEST (BeatConversionCompact, KeysHoldingTheirAbsentValueAreLeftOut)
{
    struct Case
    {
        const char* beat;
        const char* expected;
    };

    // Numbers are compared by value, so 100.0 and the text "100" both count as the absent 100 and
    // vanish. Whole-number text is written as a number, "120" as 120, while 150.5 and "1e1" pass
    // unchanged. The grid is written in every case, even when the input has none or is an array.
    const Case cases[] {
        { R"({"g": [{"n": 36, "d": []}]})", R"({"g": [{"d": []}]})" },
        { R"({"y": "New Beat", "a": "Pop", "b": "Verse", "c": "1", "r": false, "td": false, "m": "1", "sn": 4,
              "sd": 4, "t": 100, "s": 32, "q": 16, "v": 100, "w": 0, "st": 1, "sv": 100, "g": []})",
          R"({"g": []})" },
        // Values that every reader takes as absent are not written; those the
        // editor's ranges reject but the players use (a quantization of 12, a
        // velocity of 300, a swing of -1) are.
        { R"({"s": 0, "st": 0, "t": -5, "g": []})", R"({"g": []})" },
        { R"({"s": 0, "q": 12, "st": 0, "v": 300, "w": -1, "t": -5, "g": []})",
          R"({"q": 12, "v": 300, "w": -1, "g": []})" },
        { R"({"q": 0, "v": 100.0, "sv": "100", "g": []})", R"({"g": []})" },
        { R"({"v": 150.5, "t": 95.7, "q": "1e1", "g": []})", R"({"t": 95.7, "q": "1e1", "v": 150.5, "g": []})" },
        { R"({"t": "120", "s": "16", "g": []})", R"({"t": 120, "s": 16, "g": []})" },
        { R"({"y": "Only name"})", R"({"y": "Only name", "g": []})" },
        { "[]", R"({"g": []})" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (toJson (BeatConversion::writeCompact (parse (c.beat))), normalised (c.expected)) << c.beat;
}

TEST (BeatConversionCompact, ABeatWithOnlyTracksKeepsOnlyTheirDataAndWhatDiffers)
{
    // A track's w and e are absent at -1, so an explicit 0 is written for them, whereas a u of 0
    // is left out. Each entry keeps its place, and d is written even when the track had none.
    const auto beat = parse (R"({"g": [
        {"n": 36, "d": []},
        {"n": 38, "v": 100, "e": -1, "u": 0, "w": -1, "f": 0, "mu": false, "so": false, "l": -1, "st": -1,
         "sv": 100, "na": "", "d": [143, 100]},
        {"d": "00000001", "w": 0, "e": 0},
        {"n": 40, "v": -1, "u": 0},
        "2610101801",
        5]})");

    const auto expected = R"({"g": [
        {"d": []},
        {"n": 38, "d": [143, 100]},
        {"e": 0, "w": 0, "d": [100]},
        {"n": 40, "v": -1, "d": []},
        {"n": 38, "d": [100, 148, 100, 128, 100, 142, 100, 142, 100]},
        {"d": []}]})";

    EXPECT_EQ (toJson (BeatConversion::writeCompact (beat)), normalised (expected));
}

TEST (BeatConversionCompact, SharesNothingWithTheBeat)
{
    const auto beat = parse (R"({"y": "A", "g": [{"n": 38, "d": [143, 100]}]})");
    const auto before = toJson (beat);

    auto compact = BeatConversion::writeCompact (beat);
    // The step values pass through unchanged here, which is where a shared array could go
    // unnoticed without this edit.
    compact[ids::g][0][ids::d].getArray()->set (0, 100);

    EXPECT_EQ (toJson (beat), before);
}

//==============================================================================
// Swing step, swing velocity, name and an explicit swing of 0 used to be lost
// on the way through the library.
TEST (BeatConversionRoundTrip, TrackSwingSettingsAndNameSurvive)
{
    // The track's w of 0 has to be written: without it the track would read as -1 and take the
    // beat's 40.
    const auto beat = parse (R"({"w": 40, "st": 2, "sv": 80,
                                 "g": [{"n": 38, "st": 2, "sv": 50, "na": "Kick", "w": 0, "d": [100]}]})");

    const auto compact = BeatConversion::writeCompact (beat);
    EXPECT_EQ (toJson (compact),
               normalised (R"({"w": 40, "st": 2, "sv": 80,
                               "g": [{"n": 38, "w": 0, "st": 2, "sv": 50, "na": "Kick", "d": [100]}]})"));

    const auto loaded = BeatConversion::convertLibraryEntry (compact);
    const auto track = BeatKeys::getTrack (loaded, 0);

    EXPECT_EQ (BeatKeys::getTrackSwingStep (track), 2);
    EXPECT_EQ (BeatKeys::getTrackSwingVelocity (track), 50);
    EXPECT_EQ (BeatKeys::getTrackName (track), "Kick");
    EXPECT_EQ (BeatKeys::getTrackSwing (track), 0);
    EXPECT_EQ (BeatKeys::getEffectiveSwing (track, loaded), 0);
    EXPECT_EQ (BeatKeys::getBeatSwing (loaded), 40);
    EXPECT_EQ (BeatKeys::getBeatSwingStep (loaded), 2);
    EXPECT_EQ (BeatKeys::getBeatSwingVelocity (loaded), 80);
    // Compares the decoded steps with those of the first beat, so the check does not depend on how
    // d is stored.
    EXPECT_EQ (BeatSteps::decodeTrack (track), BeatSteps::decodeTrack (BeatKeys::getTrack (beat, 0)));

    // Written again, nothing changes.
    EXPECT_EQ (toJson (BeatConversion::writeCompact (loaded)), toJson (compact));
}
} // namespace
