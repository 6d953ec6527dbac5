/*
 * Checks JsonInput::parse, which reads text into a juce::var under limits on nesting, text size
 * and number length. Well-formed text has to give what JUCE's own reader gives, while malformed or
 * oversized text has to fail and leave no value behind. Text goes in either as a juce::String or
 * as bytes with a length; the byte form is where UTF-8 faults and embedded NULs are tried. The
 * expected limits come from the constants in JsonInput, with a few literal values beside them.
 */
#include "model/JsonInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
// Puts all openers before all closers, so nested (2, "[", "]") gives "[[]]"; the innermost level
// is empty.
juce::String nested (int depth, const char* open, const char* close)
{
    return juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth);
}

// Decodes the bytes explicitly as UTF-8, since juce::String's plain const char* constructor is
// meant for ASCII.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Drops the value and the message, for tests that care about acceptance alone.
bool parsesOk (const juce::String& text)
{
    juce::var result;
    return JsonInput::parse (text, result).wasOk();
}

TEST (JsonInput, OrdinaryTextsReadAsJuceReadsThem)
{
    const char* texts[] = {
        "{}",
        "[]",
        R"({"type": 5, "name": "Kick", "vol": 100, "pan": -20, "ratio": 1.5, "loop": true, "error": false, "x": null})",
        R"([1234, -1234, 12345678901234, -12345678901234, 1.123e3, -1.123e3, 0, -0, 0.5, 2E-2, 3e+2])",
        R"({"pages": [[{"id": 1, "data": {"g": [{"n": 36, "d": [110, 10, 129, 100]}]}}], []], "empty": {}})",
        " \t\r\n[ 1 , 2 ]\n ",
        R"(["a\"b", "c\\d", "e\/f", "tab\there", "line\nbreak", "cr\rlf", "\b\f"])",
        R"({"a": 1, "b": 2, "a": 3})",
    };

    for (const auto* text : texts)
    {
        juce::var ours;
        const auto result = JsonInput::parse (juce::String (text), ours);
        ASSERT_TRUE (result.wasOk()) << text << ": " << result.getErrorMessage();
        // Both results are written out again and compared as text, because two vars holding
        // separate objects do not compare equal by content. The repeated key "a" must therefore be
        // settled the same way by both readers.
        EXPECT_EQ (juce::JSON::toString (ours, true), juce::JSON::toString (juce::JSON::parse (juce::String (text)), true)) << text;
    }
}

TEST (JsonInput, NumbersKeepTheKindJuceGivesThem)
{
    constexpr auto largest = std::numeric_limits<double>::max();

    const struct
    {
        const char* text;
        // A pointer to the var method that tests for the expected type, so each row names its own
        // check; it is called below through .*.
        bool (juce::var::*isKind)() const noexcept;
        // A double cannot tell 9223372036854775807 from 9223372036854775808, as both round to 2 to
        // the power 63. For such rows the kind check is what separates int64 from double.
        double value;
    } cases[] = {
        { "[2147483647]", &juce::var::isInt, 2147483647.0 },
        { "[-2147483647]", &juce::var::isInt, -2147483647.0 },
        { "[2147483648]", &juce::var::isInt64, 2147483648.0 },
        { "[9223372036854775807]", &juce::var::isInt64, 9223372036854775807.0 },
        { "[-9223372036854775807]", &juce::var::isInt64, -9223372036854775807.0 },
        { "[1.0]", &juce::var::isDouble, 1.0 },
        { "[1e2]", &juce::var::isDouble, 100.0 },
        // Whole numbers beyond 64 bits, which overflow JUCE's digit loop, read as doubles.
        { "[9223372036854775808]", &juce::var::isDouble, 9223372036854775808.0 },
        { "[18446744073709551516]", &juce::var::isDouble, 18446744073709551516.0 },
        { "[-123456789012345678901234567890]", &juce::var::isDouble, -123456789012345678901234567890.0 },
        { "[1234567890123456789012345678901234567890123456789012345678901234]", &juce::var::isDouble,
          1234567890123456789012345678901234567890123456789012345678901234.0 },
        // Too small for a double: zero, never a fault.
        { "[1e-400]", &juce::var::isDouble, 0.0 },
        { "[-1e-400]", &juce::var::isDouble, 0.0 },
        { "[0.00000000000000000000000000000000000000000000000001e-300]", &juce::var::isDouble, 0.0 },
        { "[1.7976931348623157e308]", &juce::var::isDouble, 1.7976931348623157e308 },
        // Too large for a double: the largest of its sign, never infinity.
        { "[1e400]", &juce::var::isDouble, largest },
        { "[-1e400]", &juce::var::isDouble, -largest },
        { "[1e309]", &juce::var::isDouble, largest },
        { "[1.7976931348623159e308]", &juce::var::isDouble, largest },
        { "[1e99999999999999999999]", &juce::var::isDouble, largest },
        { "[-1e99999999999999999999999999999999999999999999999999999999999]", &juce::var::isDouble, -largest },
    };

    for (const auto& c : cases)
    {
        juce::var result;
        const auto parsed = JsonInput::parse (juce::String (c.text), result);
        ASSERT_TRUE (parsed.wasOk()) << c.text << ": " << parsed.getErrorMessage();
        // Stops before result[0] is read from an array that is not there.
        ASSERT_EQ (result.size(), 1) << c.text;
        EXPECT_TRUE ((result[0].*c.isKind)()) << c.text;
        EXPECT_EQ ((double) result[0], c.value) << c.text;
        // Guards the clamping: 1.7976931348623157e308 is the largest double itself, while
        // 1.7976931348623159e308 already rounds past it and has to come back as the largest, not
        // as infinity.
        EXPECT_TRUE (std::isfinite ((double) result[0])) << c.text;
    }
}

TEST (JsonInput, RefusesNumbersLongerThanTheCap)
{
    // One digit more than allowed, so each row below goes over the cap, whether the run is the
    // whole part, the fraction or the exponent.
    const auto longRun = juce::String::repeatedString ("9", JsonInput::maxNumberLength + 1);

    const juce::String refused[] = {
        "[" + longRun + "]",
        "[-" + longRun + "]",
        "[0." + longRun + "]",
        "[1e" + longRun + "]",
        "[1e-" + longRun + "]",
        "{\"d\": [" + juce::String::repeatedString ("1", 5000) + "]}",
    };

    for (const auto& text : refused)
    {
        // Starts with a value in it, so the void check below proves that a failed parse clears the
        // result instead of leaving the old content.
        juce::var result { 7 };
        const auto parsed = JsonInput::parse (text, result);
        EXPECT_TRUE (parsed.failed()) << text;
        EXPECT_TRUE (result.isVoid()) << text;
        // The overload without a result argument has no way to report an error except by returning
        // void.
        EXPECT_TRUE (JsonInput::parse (text).isVoid()) << text;
    }

    // The longest allowed token still reads.
    EXPECT_TRUE (parsesOk ("[" + longRun.dropLastCharacters (1) + "]"));
}

TEST (JsonInput, WhatJucesWriterWritesReadsBack)
{
    // JUCE writes the largest double with 16 digits, rounded beyond it.
    auto* object = new juce::DynamicObject();
    object->setProperty ("max", std::numeric_limits<double>::max());
    object->setProperty ("min", -std::numeric_limits<double>::max());
    object->setProperty ("tiny", std::numeric_limits<double>::denorm_min());
    object->setProperty ("int64", std::numeric_limits<juce::int64>::min());
    // The var takes a counted reference to the object, which is what frees it; no delete is needed
    // for the bare new above.
    const juce::var original (object);

    juce::var result;
    ASSERT_TRUE (JsonInput::parse (juce::JSON::toString (original, true), result).wasOk()) << juce::JSON::toString (original, true);
    // The written 1.797693134862316e308 lies beyond the double range and returns to the exact
    // maximum through the clamping of too large numbers.
    EXPECT_EQ ((double) result["max"], std::numeric_limits<double>::max());
    EXPECT_EQ ((double) result["min"], -std::numeric_limits<double>::max());
    // Asks for a finite number and no more, as the smallest denormal need not survive the trip
    // digit for digit.
    EXPECT_TRUE (std::isfinite ((double) result["tiny"]));
    // Both sides are compared as doubles, where the smallest int64 is exact, so the test accepts
    // the value read back as an int64 or as a double.
    EXPECT_EQ ((double) result["int64"], (double) std::numeric_limits<juce::int64>::min());
}

TEST (JsonInput, RefusesMalformedText)
{
    // Covers bare values at the top level, unfinished or trailing syntax, unquoted or
    // single-quoted names, an empty name, number forms outside JSON, broken escapes, an escaped
    // NUL, and text after the closing bracket. Several of these are common extensions, so a more
    // lenient reader would fail here.
    const char* refused[] = {
        "",
        "   ",
        "5",
        "\"text\"",
        "true",
        "{",
        "[1, 2",
        "[1, 2,]",
        "{\"a\": 1,}",
        "{a: 1}",
        "{'a': 1}",
        "['a']",
        "{\"\": 1}",
        "{\"a\" 1}",
        "[01]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[-]",
        "[- 1]",
        "[1e]",
        "[1e+]",
        "[0x10]",
        "[1-2]",
        "[nan]",
        "[NaN]",
        "[Infinity]",
        "[-Infinity]",
        "[undefined]",
        "[tru]",
        "[\"unterminated]",
        "[\"bad \\q escape\"]",
        "[\"\\u12\"]",
        "[\"\\u00zz\"]",
        "[\"\\u0000\"]",
        "[] []",
        "{} x",
        "[1] // comment",
    };

    for (const auto* text : refused)
        EXPECT_FALSE (parsesOk (juce::String (text))) << text;
}

TEST (JsonInput, NestsUpToTheDepthLimit)
{
    const struct
    {
        const char* open;
        const char* close;
    } kinds[] = { { "[", "]" }, { "{\"a\":", "}" }, { "[{\"a\":", "}]" } };

    for (const auto& kind : kinds)
    {
        // The mixed kind opens an array and an object with each repetition and so uses up two
        // levels at a time.
        const auto perLevel = juce::String (kind.open).containsChar ('[') && juce::String (kind.open).containsChar ('{') ? 2 : 1;
        // With the limit of 64 pinned further down, this gives 64 repetitions for a single bracket
        // and 32 for the mixed kind.
        const auto levels = JsonInput::maxDepth / perLevel;

        // Objects need a value at the bottom.
        const auto bottom = juce::String (kind.open).endsWithChar (':') ? "1" : "";
        const auto atLimit = juce::String::repeatedString (kind.open, levels) + bottom + juce::String::repeatedString (kind.close, levels);
        // One repetition more makes 65 levels for the single kinds and 66 for the mixed one.
        const auto beyond = juce::String::repeatedString (kind.open, levels + 1) + bottom + juce::String::repeatedString (kind.close, levels + 1);

        EXPECT_TRUE (parsesOk (atLimit)) << atLimit;
        EXPECT_FALSE (parsesOk (beyond)) << beyond;
    }

    // Literal numbers, so that a change to maxDepth does not pass unnoticed.
    EXPECT_TRUE (parsesOk (nested (64, "[", "]")));
    EXPECT_FALSE (parsesOk (nested (65, "[", "]")));

    // Deep enough to exhaust the stack of any recursive reader: refused at once.
    EXPECT_FALSE (parsesOk (nested (1000000, "[", "]")));
}

TEST (JsonInput, RefusesTextLargerThanTheCap)
{
    // An empty array padded with spaces to exactly the allowed number of bytes, the largest text
    // that must still be read.
    std::string text (JsonInput::maxTextBytes, ' ');
    text.front() = '[';
    text.back() = ']';

    juce::var result;
    EXPECT_TRUE (JsonInput::parse (text.data(), text.size(), result).wasOk());
    EXPECT_TRUE (result.isArray());

    // The old bracket becomes a space and a new one is appended: the text stays well formed but is
    // one byte too long, so its size is the one reason left to refuse it.
    text.back() = ' ';
    text += ']';
    EXPECT_TRUE (JsonInput::parse (text.data(), text.size(), result).failed());
    EXPECT_TRUE (JsonInput::parse (juce::String (text.c_str()), result).failed());
}

TEST (JsonInput, ReadsStringsWithEscapesAndUnicode)
{
    const struct
    {
        const char* json;
        const char* expected;
    } cases[] = {
        { R"(["plain"])", "plain" },
        { R"(["\u00e9t\u00E9"])", "\xc3\xa9t\xc3\xa9" },
        { "[\"\xc3\xa9t\xc3\xa9 \xe2\x82\xac\"]", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac" },
        { R"(["\ud83d\ude00"])", "\xf0\x9f\x98\x80" },
        { R"(["\ud83d"])", "\xef\xbf\xbd" },
        { R"(["\ude00x"])", "\xef\xbf\xbdx" },
        { R"(["\ud83d\u0041"])", "\xef\xbf\xbd"
                                 "A" },
        { R"(["\a\/"])", "\a/" },
        { "[\"raw\ttab\"]", "raw\ttab" },
    };

    for (const auto& c : cases)
    {
        juce::var result;
        ASSERT_TRUE (JsonInput::parse (utf8 (c.json), result).wasOk()) << c.json;
        EXPECT_EQ (result[0].toString(), utf8 (c.expected)) << c.json;
    }

    // Whatever JUCE's writer escapes, including characters beyond 16 bits,
    // which it writes as surrogate pairs, reads back unchanged.
    const auto text = utf8 ("quote\" back\\ slash/ \a\b\f\n\r\t \x01 \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf0\x9d\x84\x9e");
    auto* object = new juce::DynamicObject();
    object->setProperty (utf8 ("k\xc3\xa9y \xf0\x9f\x98\x80"), text);
    const juce::var original (object);

    // JUCE's one-line and indented layouts differ in white space, and both have to read back the
    // same.
    for (const auto oneLine : { true, false })
    {
        juce::var result;
        ASSERT_TRUE (JsonInput::parse (juce::JSON::toString (original, oneLine), result).wasOk());
        // The key itself holds characters outside ASCII, so names must be decoded like values for
        // this lookup to succeed.
        EXPECT_EQ (result[juce::Identifier (utf8 ("k\xc3\xa9y \xf0\x9f\x98\x80"))].toString(), text);
    }
}

TEST (JsonInput, ReadsBytesAsUtf8)
{
    const struct
    {
        // A std::string with an explicit length, as a plain C string would end at the NUL in three
        // of the rows and hide what is being tested.
        std::string bytes;
        bool ok;
    } cases[] = {
        { "[1]", true },
        { "\xef\xbb\xbf[1]", true },
        { "[\"\xc3\xa9\"]", true },
        { "[\"\xc3\"]", false },
        { "[\"\xff\"]", false },
        { std::string ("[\"a\0b\"]", 7), false },
        { std::string ("[1]\0", 4), false },
        { std::string ("[1\0]", 4), false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        juce::var result;
        EXPECT_EQ (JsonInput::parse (c.bytes.data(), c.bytes.size(), result).wasOk(), c.ok) << c.bytes;
    }

    juce::var result;
    // 13 is the three bytes of the byte order mark plus the ten of the object; the mark is skipped
    // and not taken as content.
    ASSERT_TRUE (JsonInput::parse ("\xef\xbb\xbf{\"a\": [1]}", 13, result).wasOk());
    EXPECT_EQ ((int) result["a"][0], 1);
}

TEST (JsonInput, SaysWhereTheTextWasRefused)
{
    juce::var result;
    // Counting from zero, the third number starts at byte 7. It runs to 101 digits, and the
    // message has to name its start, not the digit at which the cap was passed.
    const auto parsed = JsonInput::parse (juce::String ("[1, 2, 1") + juce::String::repeatedString ("0", 100) + "]", result);
    ASSERT_TRUE (parsed.failed());
    EXPECT_TRUE (parsed.getErrorMessage().contains ("byte 7")) << parsed.getErrorMessage();
}
} // namespace

// The bytes c0 80 spell a NUL in two bytes where one would do, and UTF-8 allows only the shortest
// form. They go in as raw bytes with their length, so no juce::String is made from them in this
// test.
TEST (JsonInputBytes, AnOverLongFormIsRefused)
{
    // juce's own check lets c0 80 through, and strings made from it overrun.
    const std::string json = "[\"a\xc0\x80\"]";
    juce::var value;
    EXPECT_TRUE (JsonInput::parse (json.data(), json.size(), value).failed());
}
