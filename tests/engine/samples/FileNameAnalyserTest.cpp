#include "engine/samples/FileNameAnalyser.h"

#include "model/Utf8Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
juce::String textOf (const std::string& bytes)
{
    return Utf8Text::stringFromData (bytes.data(), bytes.size());
}

juce::StringArray list (std::initializer_list<const char*> items)
{
    juce::StringArray result;
    for (auto* item : items)
        result.add (item);
    return result;
}

// The same file on Linux: "C:\a\b.wav" becomes "/x/a/b.wav".
juce::String linuxForm (const juce::String& windowsPath)
{
    auto path = windowsPath;

    if (path.startsWith ("C:\\"))
        path = "/x/" + path.substring (3);

    return path.replaceCharacter ('\\', '/');
}

struct AnalysisCase
{
    const char* path;
    int hint;
    int tempo;
    int category;
    const char* key;
    const char* name;
    int colour;
    int icon;
    int group;
    bool isLoop;
};

class FileNameAnalyserTest : public ::testing::Test
{
protected:
    FileNameAnalyser analyser;
};

TEST_F (FileNameAnalyserTest, AnalysesRealisticPathsInBothSeparatorForms)
{
    const AnalysisCase cases[] = {
        // Category from "kick"; "Kick" stays (case-sensitive removal); 01 gives the suffix; loop from the folder.
        { "C:\\Loops\\Drums\\Kick 01.wav", 120, 0, 3, "", "BD Kick 1", 5, 51, 1, true },
        // Tempo from the marker; category 93 has no label, so the key leads.
        { "Deep Sub_Am_140_bpm.wav", 120, 140, 93, "Am", "Am Deep Su", 11, 173, 5, true },
        // Without a tempo "clsd" makes the snare a closed hat.
        { "C:\\x\\Snare_Clsd.wav", 120, 0, 7, "", "CHH Snar C", 9, 64, 3, false },
        // A comparison folder is skipped; the next folder refines the generic fill.
        { "C:\\Samples\\Hits\\bass_vs_kick\\Fill_03.wav", 120, 0, 97, "", "Fill 03 3", 16, 262, 8, false },
        { "C:\\Samples\\Hits\\bass_and_kick\\Fill_03.wav", 120, 0, 3, "", "BD Fill 3", 5, 51, 1, false },
        // A drum name keeps 1 inside a bass folder.
        { "C:\\Bass\\Drum_Fill_02.wav", 120, 0, 1, "", "DRM Drum 2", 2, 43, 1, false },
        // The category comes from the folder when the name has none.
        { "C:\\Packs\\Vocal Loops\\Chop.wav", 120, 0, 23, "", "VOX Chop", 11, 240, 7, true },
        // No category anywhere, but a key: 42.
        { "C:\\Samples\\Lead_Dm_128.wav", 120, 128, 42, "Dm", "MUS Dm Lea", 1, 192, 6, true },
        // Loop word in the stem; the number suffix and its token.
        { "C:\\Samples\\Perc Loop 3.wav", 120, 0, 12, "", "PRC Perc 3", 22, 52, 4, true },
        // "Looped" is not the word loop, but "loop" is still cleaned out of the name.
        { "C:\\Samples\\Looped Pad.wav", 120, 0, 50, "", "PAD ed Pad", 10, 191, 7, false },
        // A leading number moves to the end and becomes the suffix; "bell" wins over "cow".
        { "C:\\Samples\\808 Cowbell.wav", 120, 0, 52, "", "BEL Co 808", 13, 106, 3, false },
        // Long names are cut at 10 characters, inside a word.
        { "C:\\Samples\\Strings Ensemble.wav", 120, 0, 53, "", "STR Stri E", 14, 130, 6, false },
        // Keys: a longer second find wins, spellings are normalised, a key at the very start is missed.
        { "C:\\Samples\\Pad_C_Cm7.wav", 120, 0, 50, "Cm7", "PAD Cm7 Pa", 10, 191, 7, false },
        { "C:\\Samples\\Pad_Am_Dm.wav", 120, 0, 50, "Dm", "PAD Dm Pad", 10, 191, 7, false },
        { "C:\\Samples\\Pad_Ebminor.wav", 120, 0, 50, "Ebm", "PAD Ebm Pa", 10, 191, 7, false },
        { "C:\\Samples\\Am_Pad.wav", 120, 0, 50, "", "PAD Pad", 10, 191, 7, false },
        { "C:\\Samples\\Am.wav", 120, 0, 0, "", "", 1, 0, 1, false },
        // With number 0, tokens beginning with "0" leave the name.
        { "C:\\Samples\\Hat_0A.wav", 120, 0, 5, "", "HH Hat", 7, 65, 3, false },
        // A date stamp is no tempo and no suffix.
        { "C:\\Samples\\Pad_20230115123045.wav", 120, 0, 50, "", "PAD Pad 20", 10, 191, 7, false },
        // Several numbers: the hint chooses the tempo.
        { "C:\\Samples\\Groove 95 130.wav", 95, 95, 2, "", "GRV Gr 130", 3, 43, 1, true },
    };

    for (const auto& c : cases)
    {
        for (const auto& path : { juce::String (c.path), linuxForm (c.path) })
        {
            SCOPED_TRACE (path);
            const auto info = analyser.analyse (path, c.hint);
            EXPECT_EQ (info.tempo, c.tempo);
            EXPECT_EQ (info.category, c.category);
            EXPECT_EQ (info.key, c.key);
            EXPECT_EQ (info.name, c.name);
            EXPECT_EQ (info.colour, c.colour);
            EXPECT_EQ (info.icon, c.icon);
            EXPECT_EQ (info.group, c.group);
            EXPECT_EQ (info.isLoop, c.isLoop);
        }
    }
}

TEST_F (FileNameAnalyserTest, CleanName)
{
    const struct
    {
        const char* text;
        int tempo;
        const char* expected;
    } cases[] = {
        { "DeepSub", 0, "Deep_Sub" },
        { "Kick01", 0, "Kick_01" },
        { "808Kick", 0, "808_Kick" },
        { "kick808snare", 0, "kick_808_snare" },
        // The tempo and "bpm" go from the input text as written (no camel-case split then).
        { "Deep_Sub_140_bpm_", 140, "Deep_Sub" },
        { "Deep_Sub_140BPM_", 140, "Deep_Sub" },
        { "DeepSub_128_", 140, "Deep_Sub_128" },
        { "Pad (Wet)", 0, "Pad" },
        { ")x(", 0, ")x(" },
        { "My Loops Various", 0, "My" },
        { "snare-top loop", 0, "snare_top" },
        { "Kick.wav", 0, "Kick" },
        { "Kick.aiff", 0, "Kick" },
        { "Kick.WAV", 0, "Kick._WAV" },  // the extension is compared exactly; capitals also split
        { "___", 0, "" },
        { "", 0, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (analyser.cleanName (c.text, c.tempo), c.expected) << c.text;
}

TEST_F (FileNameAnalyserTest, KeyTokensAndSpellings)
{
    const std::pair<const char*, const char*> finds[] = {
        { "Pad_C_Cm7_", "C" },              // table order, not length, decides a single search
        { "Pad_Cm7_", "Cm7" },
        { "Pad_Ebminor_", "Ebminor" },      // the spelling itself is returned
        { "Pad_Amin_Bb_", "Bb" },           // key names before spellings
        { "Am_Pad_", "" },                  // nothing before the key: not found
        { "Pad_am_", "" },                  // case-sensitive
        { "", "" },
    };

    for (const auto& [text, expected] : finds)
        EXPECT_EQ (analyser.findKeyToken (text), expected) << text;

    const std::pair<const char*, const char*> spellings[] = {
        { "Ebminor7", "Ebm7" }, { "F#Maj", "F#" }, { "Am", "Am" }, { "Pad", "Pad" }, { "ebminor7", "ebminor7" },
    };

    for (const auto& [token, expected] : spellings)
        EXPECT_EQ (analyser.normaliseKeySpelling (token), expected) << token;

    EXPECT_EQ (analyser.dropKeyTokens (list ({ "Pad", "", "Am", "am", "Cmin" })), list ({ "Pad", "am", "Cmin" }));
}

TEST_F (FileNameAnalyserTest, FolderTextAndCategoryWords)
{
    EXPECT_EQ (analyser.folderText ("C:\\Packs\\VocalLoops\\Chop.wav"), "Packs_Vocal");
    EXPECT_EQ (analyser.folderText ("/x/Packs/VocalLoops/Chop.wav"), "Packs_Vocal");
    EXPECT_EQ (analyser.folderText (""), "");

    EXPECT_EQ (analyser.removeCategoryWords ("Kick_kick_Drum_kiks", 3), "Kick_Drum");
    EXPECT_EQ (analyser.removeCategoryWords ("Lead_synth", 13), "Lead_synth");
    EXPECT_EQ (analyser.removeCategoryWords ("Lead_synth_", 999), "Lead_synth_");
}

TEST_F (FileNameAnalyserTest, UnpitchedListChangesNoResult)
{
    EXPECT_TRUE (analyser.isUnpitchedCategory (3));
    EXPECT_TRUE (analyser.isUnpitchedCategory (91));
    EXPECT_FALSE (analyser.isUnpitchedCategory (0));
    EXPECT_FALSE (analyser.isUnpitchedCategory (15));
    EXPECT_EQ (analyser.getUnpitchedCategories().size(), 55);
    EXPECT_EQ (analyser.getKeyNames().size(), 68);
    EXPECT_EQ ((int) analyser.getKeySpellings().size(), 306);
}

TEST (FileNameRobustness, EveryOperationAnswersOddInput)
{
    const FileNameAnalyser analyser;
    const juce::String longName = juce::String::repeatedString ("Kick_", 2000);

    const juce::String inputs[] = {
        "",
        "\\",
        "/",
        "\\\\",
        "//",
        "_",
        "__",
        ".",
        "..",
        "...",
        "C:\\..\\..",
        "/../..",
        "!?()[]:;,'",
        "-- --",
        "()",
        ")(",
        "_bpm_",
        "bpm_",
        "0",
        "_0_",
        "999999999",
        "99999999999999999999",
        juce::CharPointer_UTF8 ("C:\\M\xc3\xbcsik\\Trommel_\xc3\x9f_120.wav"),
        juce::CharPointer_UTF8 ("/\xe9\x9f\xb3\xe6\xa5\xbd/\xe3\x83\x89\xe3\x83\xa9\xe3\x83\xa0.wav"),
        longName,
        "C:\\" + longName + "\\" + longName + ".wav",
        // Names that are not UTF-8, made into strings as the program makes
        // them of outside bytes: an over-long NUL; a lead byte never used.
        textOf (std::string ("\\\\\"\"xk\"\xc0\x80-\x06") + std::string (9, '"') + "_"),
        textOf (std::string ("\xc3\xa9t\xc3\xa9/Pad_\xe2\x99\xaf_loop_\xff\xfe") + std::string (28, '\0') + ".aiff"),
    };

    for (const auto& input : inputs)
    {
        SCOPED_TRACE (input.substring (0, 40));
        const auto info = analyser.analyse (input, 120);
        EXPECT_TRUE (info.tempo == 0 || (info.tempo >= 40 && info.tempo <= 200));
        EXPECT_GE (info.category, 0);
        EXPECT_LE (info.category, 106);
        EXPECT_GE (info.group, 1);
        EXPECT_LE (info.group, 8);
        EXPECT_LE (info.name.length(), 10);

        analyser.findKeyToken (input);
        analyser.normaliseKeySpelling (input);
        analyser.cleanName (input, 120);
        analyser.cleanName (input, 0);
        analyser.removeCategoryWords (input, 9);
        analyser.folderText (input);
        analyser.dropKeyTokens (juce::StringArray::fromTokens (input, "_", {}));
        EXPECT_GE (analyser.detectCategory (input, true, true), 0);
        EXPECT_GE (analyser.detectCategory (input, false, false), 0);
        juce::ignoreUnused (analyser.hasToken (input, "sd"));
        analyser.folderContext (input);
        analyser.nearestFolderNames (input);
        juce::ignoreUnused (analyser.containsLoopWord (input));
        analyser.splitCamelCase (input);
        analyser.lastNumberToken (juce::StringArray::fromTokens (input, "_", {}));
        analyser.dropNumberTokens (juce::StringArray::fromTokens (input, "_", {}), 0);
        analyser.dropExtension (input);
        analyser.punctuationToUnderscores (input);
        juce::ignoreUnused (analyser.isAllDigits (input));

        const auto tempo = analyser.parseTempoFromName (input, 120);
        EXPECT_TRUE (tempo == 0 || (tempo >= 40 && tempo <= 200));
        EXPECT_EQ (analyser.tempoBeforeBpmMarker (input, "_bpm_") == 0 || analyser.tempoBeforeBpmMarker (input, "_bpm_") >= 40, true);

        for (double duration : { 0.0, -1.0, 1.0e-300, 1.0e300, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        {
            analyser.guessTempoFromLength (duration);
            const auto resolved = analyser.resolveTempo (input, 120, 100, duration);
            EXPECT_GE (resolved, 40.0);
            EXPECT_LE (resolved, 200.0);
        }
    }
}
} // namespace
