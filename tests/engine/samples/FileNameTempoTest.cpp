#include "engine/samples/FileNameTempo.h"

#include <gtest/gtest.h>

namespace
{
TEST (FileNameTempo, NumberBeforeBpmMarker)
{
    const struct
    {
        const char* text;
        const char* marker;
        int expected;
    } cases[] = {
        { "deep_140_bpm_", "_bpm_", 140 },
        { "deep_140bpm_", "bpm_", 140 },
        { "deep_140bpm_", "_bpm_", 0 },
        { "140_bpm_", "_bpm_", 0 },          // no "_" before the number
        { "a_40_bpm_", "_bpm_", 40 },
        { "a_200_bpm_", "_bpm_", 200 },
        { "a_39_bpm_", "_bpm_", 0 },
        { "a_201_bpm_", "_bpm_", 0 },
        { "a_12x_bpm_", "_bpm_", 0 },
        { "a__bpm_", "_bpm_", 0 },
        { "a_120_BPM_", "_bpm_", 0 },        // case-sensitive
        { "a_90_bpm_b_100_bpm_", "_bpm_", 90 }, // first marker only
        { "a_00000000120_bpm_", "_bpm_", 0 }, // too many digits to be a number
        { "", "_bpm_", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileNameTempo::tempoBeforeBpmMarker (c.text, c.marker), c.expected) << c.text << " " << c.marker;
}

TEST (FileNameTempo, ParseTempoFromName)
{
    const struct
    {
        const char* path;
        int hint;
        int expected;
    } cases[] = {
        { "C:\\x\\Groove 95 130.wav", 0, 130 },   // 10 from 120 beats 25
        { "C:\\x\\Groove 95 130.wav", 95, 95 },   // the hint wins
        { "/x/Groove 95 130.wav", 95, 95 },
        { "Tokens_119_121.wav", 0, 119 },        // equal distance: the earlier stays
        { "Hit_35_210.wav", 0, 0 },              // 35 is nearest but out of range; no folders
        { "Hit_35.wav", 35, 0 },                 // a hint out of range does not count
        { "Beat_0120_08.wav", 0, 0 },            // tokens beginning with "0" are no candidates
        { "Beat_0120_08_90.wav", 0, 90 },
        { "Beat_124BPM.wav", 0, 124 },           // the file name is lower-cased
        { "Deep Sub_Am_140_bpm.wav", 0, 140 },
        { "Take_20230115123045.wav", 0, 0 },     // a date stamp is no number
        { "Take_20230115123045_100.wav", 0, 100 },
        { "C:\\Packs\\124bpm Loops\\Hit_35_210.wav", 0, 124 }, // folder marker
        { "/Packs/124bpm Loops/Hit_35_210.wav", 0, 124 },
        { "C:\\Packs\\Beats_128_bpm_\\Hit.wav", 0, 128 },
        { "C:\\Packs\\Beats_128_bpm\\Hit.wav", 0, 0 },  // a marker at the end of the nearest folder is not seen
        { "C:\\Packs\\124BPM Loops\\Hit.wav", 0, 0 },   // folders are not lower-cased
        { "C:\\120\\Kick.wav", 0, 0 },          // a bare number folder is no tempo
        { "", 0, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileNameTempo::parseTempoFromName (c.path, c.hint), c.expected) << c.path << " hint " << c.hint;
}

TEST (FileNameTempo, GuessFromLengthPrefersTheEarlierOfEqualCandidates)
{
    const std::pair<double, double> cases[] = {
        { 8.0, 120.0 }, { 7.5, 128.0 }, { 5.0, 96.0 }, { 3.0, 80.0 }, { 7.3, 131.51 },
        { 0.1, 0.0 }, { 0.0, 0.0 }, { -2.0, 0.0 },
    };

    for (const auto& [duration, expected] : cases)
        EXPECT_DOUBLE_EQ (FileNameTempo::guessTempoFromLength (duration), expected) << duration;
}

TEST (FileNameTempo, ResolveTempoBranches)
{
    // Beats of 0.5 s (120), 0.625 s (96) and 0.46875 s (128) are exact in binary,
    // so "fits" never depends on rounding here.
    const struct
    {
        const char* path;
        int given;
        int fallback;
        double duration;
        double expected;
    } cases[] = {
        { "Loop_128_bpm.wav", 96, 100, 3.75, 128.0 },   // 1: the name fits (96 would fit too)
        { "Loop_128_bpm.wav", 96, 100, 2.5, 96.0 },     // 2: only the given tempo fits
        { "Loop_128_bpm.wav", 96, 100, 1.0, 96.0 },     // 3: neither fits, the given one is not 120
        { "Loop_120_bpm.wav", 120, 100, 0.7, 120.0 },   // 3: 120 agrees with the name
        { "Loop_128_bpm.wav", 120, 100, 0.7, 128.0 },   // 4: 120 counts as unset
        { "Loop_128_bpm.wav", 0, 100, 1.0, 128.0 },     // 4: nothing given
        { "Loop.wav", 120, 100, 4.0, 120.0 },           // 2: 120 fits
        { "Loop.wav", 120, 100, 7.5, 120.0 },
        { "Loop.wav", 120, 100, 7.3, 131.0 },           // 5: integer part of the guess 131.51
        { "Loop.wav", 125, 100, 7.3, 125.0 },           // 3
        { "Loop.wav", 0, 100, 0.1, 100.0 },             // 5: no guess, nothing given: fallback
        { "Loop.wav", 120, 100, 0.1, 120.0 },           // 5: no guess: the given 120
        { "Loop.wav", 300, 100, 0.7, 100.0 },           // out of range: fallback
        { "Loop.wav", 30, 100, 2.0, 100.0 },            // 30 fits but is out of range
        { "Loop.wav", 0, 250, 0.1, 250.0 },             // a fallback out of range stays
        { "Loop_128_bpm.wav", 96, 100, 0.0, 128.0 },    // every tempo fits no length
        { "Loop.wav", 96, 100, 0.0, 96.0 },
        { "Loop.wav", 0, 100, 0.0, 100.0 },
        { "Groove 95 130.wav", 0, 95, 0.0, 95.0 },      // the fallback is the name's hint
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (FileNameTempo::resolveTempo (c.path, c.given, c.fallback, c.duration), c.expected)
            << c.path << " given " << c.given << " duration " << c.duration;
}
} // namespace
