/*
 * Pins down the text helpers that take a sample's path or file name apart: name, extension,
 * punctuation, digit tokens, folders, the word loop, camel case and word removal. Apart from the
 * digit and number checks, the tests are tables of input and expected output, and a failing row
 * prints its input. No state passes between tests, so they may run in any order. Odd and empty
 * inputs have exact expected results too, so a change in an edge case shows up as a failed row.
 */
#include "engine/samples/FileNameText.h"

#include <gtest/gtest.h>

namespace fileNameTextTest
{
namespace
{
// Takes plain char pointers so that the tables can be written with bare literals; an empty list
// gives an empty array.
juce::StringArray list (std::initializer_list<const char*> items)
{
    juce::StringArray result;
    for (auto* item : items)
        result.add (item);
    return result;
}

struct TextCase
{
    const char* input;
    const char* expected;
};

TEST (FileNameText, FileNameExtensionAndPunctuation)
{
    // Both separators count in one path, so "a\\b/c.wav" is cut at the slash although a backslash
    // comes first. A path that ends in a separator has an empty file name.
    const TextCase fileNames[] = {
        { "C:\\Loops\\Kick.wav", "Kick.wav" }, { "/x/Loops/Kick.wav", "Kick.wav" }, { "a\\b/c.wav", "c.wav" },
        { "Kick.wav", "Kick.wav" }, { "C:\\Loops\\", "" }, { "", "" },
    };

    for (const auto& c : fileNames)
        EXPECT_EQ (FileNameText::fileNameOf (c.input), c.expected) << c.input;

    // The last dot alone decides: "a.b.wav" keeps "a.b", while ".wav" is all extension and leaves
    // nothing.
    const TextCase extensions[] = { { "a.b.wav", "a.b" }, { "noext", "noext" }, { ".wav", "" }, { "", "" } };

    for (const auto& c : extensions)
        EXPECT_EQ (FileNameText::dropExtension (c.input), c.expected) << c.input;

    // One pass of "___" and one of "__": five underscores in a row leave two.
    const TextCase punctuation[] = {
        { "Kick (Hard).wav", "Kick_Hard_wav" }, { "a - b", "a_b" }, { "a----b", "a_b" }, { "a-----b", "a__b" },
        { "[x]:y;z,w!v?u'", "_x_y_z_w_v_u_" }, { "plain", "plain" }, { "", "" },
    };

    // Four marks in a row show both passes at work: "____" becomes "__" in the first and "_" in
    // the second.
    for (const auto& c : punctuation)
        EXPECT_EQ (FileNameText::punctuationToUnderscores (c.input), c.expected) << c.input;
}

TEST (FileNameText, DigitsAndNumbers)
{
    // An empty text has no character that fails the test, so it counts as all digits; isNumber
    // below refuses it.
    EXPECT_TRUE (FileNameText::isAllDigits (""));
    EXPECT_TRUE (FileNameText::isAllDigits ("0123"));
    EXPECT_FALSE (FileNameText::isAllDigits ("12a"));
    // The bytes must go through CharPointer_UTF8, as a plain char pointer given to juce::String is
    // taken for ASCII.
    EXPECT_FALSE (FileNameText::isAllDigits (juce::CharPointer_UTF8 ("\xd9\xa1\xd9\xa2"))); // Arabic-Indic digits

    EXPECT_TRUE (FileNameText::isNumber ("123456789"));
    // Nine digits are the limit. The largest such value, 999999999, fits a 32-bit int, while ten
    // digits can exceed it.
    EXPECT_FALSE (FileNameText::isNumber ("1234567890"));
    EXPECT_FALSE (FileNameText::isNumber (""));

    EXPECT_EQ (FileNameText::lastNumberToken (list ({ "a", "12", "b", "7", "c" })), 7);
    EXPECT_EQ (FileNameText::lastNumberToken (list ({ "5", "a" })), 5);
    // Finding no number gives 0, the same result a token "0" would stand for, so callers cannot
    // tell the two apart.
    EXPECT_EQ (FileNameText::lastNumberToken (list ({ "a" })), 0);
    EXPECT_EQ (FileNameText::lastNumberToken ({}), 0);
    // A date stamp is no number; the search goes on past it.
    EXPECT_EQ (FileNameText::lastNumberToken (list ({ "3", "20230115123045" })), 3);
    EXPECT_EQ (FileNameText::lastNumberToken (list ({ "Take", "20230115123045" })), 0);

    // One number token goes in each of these calls: with 1 the "12" is dropped and "01" stays,
    // with 0 the "01" is dropped and "7" stays.
    EXPECT_EQ (FileNameText::dropNumberTokens (list ({ "Kick", "01", "12" }), 1), list ({ "Kick", "01" }));
    EXPECT_EQ (FileNameText::dropNumberTokens (list ({ "Kick", "01", "7" }), 0), list ({ "Kick", "7" }));
}

TEST (FileNameText, FolderContextOnWindowsAndLinuxPaths)
{
    // A leading slash yields an empty first component. With four or more components the last two
    // folders are joined, so "a\\b/c\\d.wav" gives "b_c"; with two or three the first component
    // stands alone, which is "C:" for a drive and empty for "/x/Kick.wav".
    const TextCase cases[] = {
        { "C:\\Loops\\Drums\\Kick.wav", "Loops_Drums" },
        { "/x/Loops/Drums/Kick.wav", "Loops_Drums" },
        { "/Loops/Drums/Kick.wav", "Loops_Drums" },
        { "C:\\x\\Kick.wav", "C:" },
        { "/x/Kick.wav", "" },
        { "x/Kick.wav", "x" },
        { "C:\\Kick.wav", "C:" },
        { "/Kick.wav", "" },
        { "Kick.wav", "" },
        { "a\\b/c\\d.wav", "b_c" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileNameText::folderContext (c.input), c.expected) << c.input;
}

TEST (FileNameText, NearestFolderNamesNeverTheFirstComponent)
{
    const struct
    {
        const char* path;
        // Nearest folder first, three at most, with empty components skipped. Names have their
        // punctuation replaced: "My Drums (2)" turns into "My_Drums__2_" and then "My_Drums_2_".
        juce::StringArray expected;
    } cases[] = {
        { "C:\\A\\B\\C\\D\\x.wav", list ({ "D", "C", "B" }) },
        { "/a/b/c/d/x.wav", list ({ "d", "c", "b" }) },
        { "/a/b/x.wav", list ({ "b", "a" }) },
        { "C:\\a\\x.wav", list ({ "a" }) },
        { "C:\\My Drums (2)\\x.wav", list ({ "My_Drums_2_" }) },
        { "/a//b/x.wav", list ({ "b", "a" }) },
        { "/x.wav", {} },
        { "x.wav", {} },
        { "", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileNameText::nearestFolderNames (c.path), c.expected) << c.path;
}

TEST (FileNameText, LoopWordMustBeWhole)
{
    // Case does not matter and the plural counts, but a letter or digit touching the word rules it
    // out, as in "superloop" and "loop1".
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {
        { "Drum Loop", true }, { "drum_loops", true }, { "LOOP", true }, { "my-loop.wav", true },
        { "Looped", false }, { "loop1", false }, { "superloop", false }, { "", false }, { "lo op", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileNameText::containsLoopWord (c.text), c.expected) << c.text;
}

TEST (FileNameText, SplitCamelCase)
{
    const struct
    {
        const char* text;
        // A capital opens a new piece after a character that is not a capital, except directly
        // behind a single opening letter: "abC" splits, "aB" and the start of "iPhoneX" do not.
        // Empty text gives one empty piece, not an empty list.
        juce::StringArray expected;
    } cases[] = {
        { "DeepSub", list ({ "Deep", "Sub" }) },
        { "HiHatOpen", list ({ "Hi", "Hat", "Open" }) },
        { "ABCd", list ({ "ABCd" }) },
        { "aB", list ({ "aB" }) },
        { "abC", list ({ "ab", "C" }) },
        { "iPhoneX", list ({ "iPhone", "X" }) },
        { "Deep_Sub_", list ({ "Deep_", "Sub_" }) },
        { "x", list ({ "x" }) },
        { "", list ({ "" }) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileNameText::splitCamelCase (c.text), c.expected) << c.text;
}

TEST (FileNameText, RemoveWordsWithPluralsCaseSensitive)
{
    // Plural forms go as a whole: taking just "box" out of "boxes" would leave "es". The
    // underscores left behind shrink to one at the front, as in "_Snare", and vanish at the end,
    // as in "Kick" and "snare".
    const struct
    {
        const char* text;
        juce::StringArray words;
        const char* expected;
    } cases[] = {
        { "Kicks_Kick_Kickes_Snare", list ({ "Kick" }), "_Snare" },
        { "Kick_kick", list ({ "kick" }), "Kick" },
        { "hats_hat", list ({ "hat" }), "" },
        { "boxes", list ({ "box" }), "" },
        { "snare_top_drum", list ({ "drum", "top" }), "snare" },
        { "Lead", {}, "Lead" },
        { "", list ({ "kick" }), "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileNameText::removeWords (c.text, c.words), c.expected) << c.text;
}
} // namespace
} // namespace fileNameTextTest
