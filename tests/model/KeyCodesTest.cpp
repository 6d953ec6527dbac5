/*
 * Checks the numbering that ties musical keys to integer codes, through the name lookup, the
 * selector list, the root table and the text parser. Code 0 stands for no key and counts as valid.
 * Four families of 17 roots follow, majors from 1, minors from 21, sevenths from 41 and minor
 * sevenths from 61, with three unused codes between families. The tests share this layout, so
 * inserting or moving a root changes expected values in several of them.
 */
#include "model/KeyCodes.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
struct KeyCase
{
    int code;
    const char* name; // empty: the code names no key
};

TEST (KeyCodes, NamesEveryFamilyAndNothingInTheGaps)
{
    // Both ends of each family and the codes just outside them are listed, where an offset error
    // shows first. An empty name also means that the code must be reported as not valid.
    const KeyCase cases[] = {
        { 0, "-" },
        { 1, "C" }, { 2, "C#" }, { 3, "Db" }, { 6, "Eb" }, { 9, "F#" }, { 10, "Gb" }, { 16, "Bb" }, { 17, "B" },
        { 18, "" }, { 19, "" }, { 20, "" },
        { 21, "Cm" }, { 22, "C#m" }, { 34, "Am" }, { 37, "Bm" },
        { 38, "" }, { 40, "" },
        { 41, "C7" }, { 48, "F7" }, { 57, "B7" },
        { 58, "" }, { 60, "" },
        { 61, "Cm7" }, { 66, "Ebm7" }, { 77, "Bm7" },
        { 78, "" }, { 100, "" }, { -1, "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (KeyCodes::getName (c.code), juce::String (c.name)) << c.code;
        EXPECT_EQ (KeyCodes::isValidKeyCode (c.code), *c.name != 0) << c.code;
    }
}

TEST (KeyCodes, SelectorListsNoKeyFirstThenTheCodesAscending)
{
    const auto& order = KeyCodes::getSelectorOrder();

    ASSERT_EQ (order.size(), 69u);
    EXPECT_EQ (order[0], 0);
    EXPECT_EQ (order[1], 1);
    EXPECT_EQ (order[17], 17);
    EXPECT_EQ (order[18], 21);
    EXPECT_EQ (order[35], 41);
    EXPECT_EQ (order[52], 61);
    EXPECT_EQ (order[68], 77);

    for (size_t i = 1; i < order.size(); ++i)
    {
        EXPECT_LT (order[i - 1], order[i]);
        EXPECT_TRUE (KeyCodes::isValidKeyCode (order[i])) << order[i];
    }

    // One code for no key plus 4 * 17 gives 69, the size of the list, so no valid code in this
    // range is left out of it.
    int valid = 0;

    for (int code = -10; code < 200; ++code)
        valid += KeyCodes::isValidKeyCode (code) ? 1 : 0;

    EXPECT_EQ (valid, 69);
}

TEST (KeyCodes, RootsCarryTheirMajorAndMinorCodes)
{
    const char* names[] = { "C", "C#", "Db", "D", "D#", "Eb", "E", "F", "F#", "Gb", "G", "G#", "Ab", "A", "A#", "Bb", "B" };

    ASSERT_EQ (KeyCodes::keyRoots.size(), std::size (names));

    for (size_t i = 0; i < std::size (names); ++i)
    {
        const auto& root = KeyCodes::keyRoots[i];
        EXPECT_STREQ (root.name, names[i]);
        // The position alone fixes both codes: "Ab" at index 12 has major 13 and minor 33.
        EXPECT_EQ (root.majorCode, (int) i + 1) << names[i];
        EXPECT_EQ (root.minorCode, (int) i + 21) << names[i];
        EXPECT_EQ (KeyCodes::getName (root.majorCode), juce::String (names[i]));
        EXPECT_EQ (KeyCodes::getName (root.minorCode), juce::String (names[i]) + "m");
    }
}

TEST (KeyCodes, ParseKeyCodeTellsMajorFromMinorOnly)
{
    // A minor result is the major code plus 20, so "Gb minor" gives 10 + 20 = 30. Text without a
    // known root gives 0.
    const struct
    {
        const char* text;
        int code;
    } cases[] = {
        { "", 0 },
        { "C", 1 },
        { " F#m ", 29 },
        { "\tF#m\n", 29 },
        { "Dbmin", 23 },
        { "Am", 34 },
        { "AM", 34 },           // "m" in any case
        { "Cmin7", 21 },
        { "Am7", 14 },          // a seventh reads as its major key
        { "Cm7", 1 },
        { "Bb", 16 },
        { "Bbm", 36 },
        { "B", 17 },
        { "Gb minor", 30 },
        { "A#", 15 },
        { "c#m", 0 },           // roots are case-sensitive
        { "H", 0 },
        { "   ", 0 },
        { "#", 0 },
        { "m", 0 },
        { "Eb major", 6 },
        { "Ebm", 26 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (KeyCodes::parseKeyCode (c.text), c.code) << '"' << c.text << '"';
}
} // namespace
