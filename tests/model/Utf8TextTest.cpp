#include "model/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

TEST (Utf8Text, AcceptsOnlyTheOneWayOfWritingEachCharacter)
{
    const struct
    {
        std::string bytes;
        bool strict;
    } rows[] = {
        { "", true },
        { "plain ascii", true },
        { "\xc3\xa9t\xc3\xa9", true }, // é
        { "\xe2\x82\xac", true }, // €
        { "\xf0\x9f\x8e\xb5", true }, // U+1F3B5
        { "\xf4\x8f\xbf\xbf", true }, // U+10FFFF, the last
        { std::string ("a\0b", 3), false }, // zero byte
        { "\xc0\x80", false }, // over-long NUL
        { "\xc1\xbf", false }, // over-long two bytes
        { "\xe0\x9f\xbf", false }, // over-long three bytes
        { "\xf0\x8f\xbf\xbf", false }, // over-long four bytes
        { "\xed\xa0\x80", false }, // surrogate
        { "\xf4\x90\x80\x80", false }, // past U+10FFFF
        { "\xff", false }, // never a lead
        { "\x80", false }, // lone continuation
        { "\xe2\x82", false }, // cut short
        { "\xe2\x28\xac", false }, // bad continuation
    };

    for (const auto& row : rows)
        EXPECT_EQ (Utf8Text::isStrict (row.bytes.data(), row.bytes.size()), row.strict) << testing::PrintToString (row.bytes);
}

TEST (Utf8Text, AppendsTheShortestFormOfEachCodePoint)
{
    const struct
    {
        juce::uint32 codePoint;
        std::string bytes;
    } rows[] = {
        { 0x41, "A" },
        { 0x7f, "\x7f" },
        { 0x80, "\xc2\x80" },
        { 0x7ff, "\xdf\xbf" },
        { 0x800, "\xe0\xa0\x80" },
        { 0xd800, "\xed\xa0\x80" }, // a surrogate as juce::String writes it
        { 0xffff, "\xef\xbf\xbf" },
        { 0x10000, "\xf0\x90\x80\x80" },
        { 0x10ffff, "\xf4\x8f\xbf\xbf" },
    };

    for (const auto& row : rows)
    {
        std::string out = "x";
        Utf8Text::append (out, row.codePoint);
        EXPECT_EQ (out, "x" + row.bytes) << row.codePoint;
    }
}

TEST (Utf8Text, MakesASafeStringOfAnyBytes)
{
    const std::string fffd = "\xef\xbf\xbd";

    const struct
    {
        std::string bytes;
        std::string text;
    } rows[] = {
        { "", "" },
        { "plain \xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb5", "plain \xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb5" },
        { "\xef\xbb\xbfname", "name" }, // UTF-8 byte-order mark dropped
        { "a\xc0\x80"
          "b",
          "a" + fffd + fffd + "b" }, // over-long NUL: each byte replaced
        { "\xe0\x9f\xbf", fffd + fffd + fffd },
        { "\xed\xa0\x80", fffd + fffd + fffd }, // surrogate
        { "x\xff", "x" + fffd },
        { "\xe2\x82", fffd + fffd }, // cut short
        { "\xe2\x28\xac", fffd + "(" + fffd },
        { std::string ("a\0b", 3), "a" }, // a zero byte ends the text
        { std::string ("\xff\xfe"
                       "A\0\xe9\0",
                       6),
          "A\xc3\xa9" }, // UTF-16 little-endian
        { std::string ("\xfe\xff\0"
                       "A\0\xe9",
                       6),
          "A\xc3\xa9" }, // UTF-16 big-endian
        { std::string ("\xff\xfe"
                       "\x3c\xd8\xb5\xdf"
                       "A\0",
                       8),
          "\xf0\x9f\x8e\xb5"
          "A" }, // a surrogate pair
        { std::string ("\xff\xfe"
                       "\x3c\xd8"
                       "A\0"
                       "\xb5\xdf",
                       8),
          fffd + "A" + fffd }, // lone surrogates
        { std::string ("\xff\xfe"
                       "A\0"
                       "\0\0"
                       "B\0",
                       8),
          "A" }, // a zero unit ends the text
        { std::string ("\xff\xfe"
                       "A\0"
                       "B",
                       5),
          "A" }, // an odd byte at the end
    };

    for (const auto& row : rows)
    {
        const auto text = Utf8Text::stringFromData (row.bytes.data(), row.bytes.size());
        const std::string out (text.toRawUTF8(), text.getNumBytesAsUTF8());
        EXPECT_EQ (out, row.text) << testing::PrintToString (row.bytes);
        EXPECT_TRUE (Utf8Text::isStrict (out.data(), out.size())) << testing::PrintToString (row.bytes);

        // JUCE's own functions agree on its length in bytes and characters.
        EXPECT_EQ (text.toLowerCase().getNumBytesAsUTF8(), out.size());
        EXPECT_EQ (text.substring (1).length(), juce::jmax (0, text.length() - 1));
    }

    EXPECT_EQ (Utf8Text::stringFromData (nullptr, 4), juce::String());

    // Outside bytes need not be aligned: UTF-16 at an odd address.
    const char odd[] = "x\xff\xfe"
                       "A\0\xe9\0";
    EXPECT_EQ (std::string (Utf8Text::stringFromData (odd + 1, sizeof (odd) - 2).toRawUTF8()), "A\xc3\xa9");
}

// Names the program must use unchanged (to open a file by them) are taken
// exactly as they are, or not at all.
TEST (Utf8Text, TakesStrictBytesAsTheyAreAndRefusesTheRest)
{
    const struct
    {
        const char* name;
        std::string bytes;
        bool taken;
    } rows[] {
        { "empty", "", true },
        { "ASCII", "kick.wav", true },
        { "a byte-order mark kept", "\xef\xbb\xbfkick", true },
        { "accents", "M\xc3\xbcsik \xe2\x99\xaf", true },
        { "an over-long form", "\xe0\x8c\x8c.wav", false },
        { "a surrogate", "\xed\xa0\x80", false },
        { "a lone Latin-1 byte", "caf\xe9", false },
        { "a cut sequence", "caf\xc3", false },
        { "a zero byte inside", std::string ("a\0b", 3), false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto text = Utf8Text::strictString (row.bytes.data(), row.bytes.size());
        ASSERT_EQ (text.has_value(), row.taken);

        if (row.taken)
        {
            EXPECT_EQ (text->toStdString(), row.bytes);
            EXPECT_TRUE (Utf8Text::isStrict (*text));
        }
    }

    EXPECT_FALSE (Utf8Text::strictString (nullptr).has_value());
    EXPECT_EQ (Utf8Text::strictString ("M\xc3\xbcsik").value_or ("?"), juce::String (juce::CharPointer_UTF8 ("M\xc3\xbcsik")));
    EXPECT_FALSE (Utf8Text::isStrict (juce::String (juce::CharPointer_UTF8 ("\xe0\x8c\x8c"))));
}

TEST (Utf8Text, MakesAStringJuceTookUncheckedSafe)
{
    const juce::String valid (juce::CharPointer_UTF8 ("M\xc3\xbcsik"));
    EXPECT_EQ (Utf8Text::safe (valid).toRawUTF8(), valid.toRawUTF8()); // the same string, not a copy

    // As JUCE's readers make them: the bytes copied as they are.
    const char raw[] = "a\xc0\x80"
                       "b\xff";
    const juce::String unchecked (juce::CharPointer_UTF8 (raw), juce::CharPointer_UTF8 (raw + sizeof (raw) - 1));
    const auto safe = Utf8Text::safe (unchecked);
    EXPECT_EQ (std::string (safe.toRawUTF8()), "a\xef\xbf\xbd\xef\xbf\xbd"
                                               "b\xef\xbf\xbd");
}

TEST (Utf8Text, CutsANameAtACharacterWithinItsBytes)
{
    struct Case
    {
        const char* label;
        const char* bytes;
        std::size_t maxBytes;
        const char* expected;
    };

    const Case cases[] = {
        { "short enough", "Loop.wav", 8, "Loop.wav" },
        { "ASCII cut", "Loop.wav", 4, "Loop" },
        { "two-byte character kept whole", "ab\xc3\xa9", 4, "ab\xc3\xa9" },
        { "two-byte character not split", "ab\xc3\xa9", 3, "ab" },
        { "four-byte character not split", "a\xf0\x9f\x8e\xb5z", 4, "a" },
        { "nothing fits", "\xe2\x82\xac", 2, "" },
        { "no room at all", "Loop", 0, "" },
        // Bytes that are not strict stay as they are: only the cut is placed.
        { "lone byte kept", "\x80 Loop", 3, "\x80 L" },
        { "over-long form not split", "a\xe0\x8c\x8c", 3, "a" },
        // A run of continuation bytes is never cut: a letter before it stays,
        // a lead byte goes with it.
        { "lone continuation bytes after a letter", "a\x80\x80\x80\x80", 3, "a" },
        { "lone continuation bytes after letters", "ab\x80\x80\x80\x80", 5, "ab" },
        { "only continuation bytes", "\x80\x80\x80\x80\x80", 4, "" },
        { "a run longer than its lead announces", "a\xc3\x80\x80", 3, "a" },
        { "a four-byte form and more", "a\xf0\x80\x80\x80\x80", 5, "a" },
    };

    // A debug build's JUCE reports each check it makes of the bytes there.
    ::testing::internal::CaptureStderr();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const juce::String text (juce::CharPointer_UTF8 (c.bytes));
        EXPECT_EQ (std::string (Utf8Text::leadingBytes (text, c.maxBytes).toRawUTF8()), std::string (c.expected));
    }

    const auto reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ (reported.find ("JUCE Assertion"), std::string::npos) << reported;
}
