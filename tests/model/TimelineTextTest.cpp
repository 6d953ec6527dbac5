/*
 * Checks how label text is broken into lines and how delimited text is cut into tokens. The first
 * test wraps whole strings; the second runs joining and splitting alone on word lists, which shows
 * where one step stops. The last covers tokens, where quoted text stays in one piece with its
 * quotes.
 */
#include "model/TimelineText.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Decodes explicitly as UTF-8, because juce::String's plain const char* constructor expects ASCII
// and the wrapping cases hold multi-byte letters.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

juce::StringArray words (std::initializer_list<const char*> list)
{
    juce::StringArray result;

    for (const auto* word : list)
        result.add (utf8 (word));

    return result;
}
} // namespace

TEST (TimelineText, WrapLabelTextJoinsShortWordsAndCutsLongOnes)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };

    const Case cases[] = {
        { "Box empty", "Box\nempty" },
        { "a b cd efghijkl", "a b\ncd\nefghi\njkl" },
        { "abcdefghijkl", "abcde\nfghij\nkl" },
        { "Not found", "Not\nfound" },
        { "", "" },
        { "abcde", "abcde" },
        { "ab cd", "ab cd" },                     // 4 characters together: one line
        { "a b c d", "a b\nc d" },                 // joined pairs are not joined again in a pass
        // Code points, not bytes: 8 letters of 2 bytes each split after the fifth letter.
        { "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9\xc3\xa8\xc3\xa0\xc3\xa7",
          "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9\n\xc3\xa8\xc3\xa0\xc3\xa7" },
        // A word of two 3-byte characters and one of two letters: 4 code points, joined.
        { "\xe6\x97\xa5\xe6\x9c\xac ab", "\xe6\x97\xa5\xe6\x9c\xac ab" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TimelineText::wrapLabelText (utf8 (c.text)), utf8 (c.expected)) << c.text;
}

TEST (TimelineText, JoinAndSplitSteps)
{
    EXPECT_EQ (TimelineText::joinShortWords (words ({ "ab", "cd", "e" })), words ({ "ab cd", "e" }));
    EXPECT_EQ (TimelineText::joinShortWords (words ({ "abc", "de" })), words ({ "abc", "de" }));
    EXPECT_EQ (TimelineText::joinShortWords (words ({ "x" })), words ({ "x" }));
    EXPECT_EQ (TimelineText::joinShortWords ({}), juce::StringArray());

    // One call cuts a long word once: "abcdefghijkl" gives "abcde" and a rest of seven letters,
    // still above the limit of five. Wrapping the same word gives three lines, so a single split
    // is not the finished result.
    EXPECT_EQ (TimelineText::splitLongWords (words ({ "abcde", "abcdef", "abcdefghijkl" })),
               words ({ "abcde", "abcde", "f", "abcde", "fghijkl" }));
}

TEST (TimelineText, SplitTokensKeepsQuotedTextAndEmptyTokens)
{
    // Two separators in a row enclose an empty token, which is kept, yet an empty input gives no
    // token at all.
    EXPECT_EQ (TimelineText::splitTokens ("a  b", " "), words ({ "a", "", "b" }));
    EXPECT_EQ (TimelineText::splitTokens ("\"a b\" c", " "), words ({ "\"a b\"", "c" }));
    EXPECT_EQ (TimelineText::splitTokens ("drum_loop-120", "_-"), words ({ "drum", "loop", "120" }));
    EXPECT_TRUE (TimelineText::splitTokens ("", " ").isEmpty());
}
