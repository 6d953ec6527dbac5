/*
 * Pins down the 53 rows of namedColourTable and the ways to read them. One test compares
 * hand-picked rows, one checks that NamedColour::at and ledIndexOf fall back to row 0, one scans
 * the whole table for its irregular rows, and the last checks constants copied from it. Table
 * positions and LED indices are different numbers, and some rows share an LED index, so an index
 * cannot always be turned back into one position.
 */
#include "model/NamedColour.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
TEST (NamedColourPalette, SpotRows)
{
    const struct
    {
        int position;
        int ledIndex;
        juce::uint32 argb;
        // Listed apart from argb because the two can differ: row 17 has 0x99, which is 153, on
        // screen but carries 187.
        std::array<int, 3> rgb;
        const char* name;
    } table[] {
        { 0, 0, 0xff444444, { 68, 68, 68 }, "off" },
        { 1, 9, 0xffff8800, { 255, 136, 0 }, "Orange" },
        { 2, 109, 0xffffd363, { 255, 211, 99 }, "Golden Tainoi" },
        { 17, 1, 0xff999999, { 187, 187, 187 }, "Light Gray" },
        { 20, 7, 0xff891e28, { 137, 30, 40 }, "Dark Red" },
        { 22, 5, 0xfff44c2f, { 244, 76, 47 }, "Coral Red" },
        { 28, 9, 0xfff39650, { 243, 150, 80 }, "Light Orange" },
        { 41, 39, 0xff1baedc, { 27, 174, 220 }, "Cyan" },
        { 46, 41, 0xff2bd9dc, { 45, 185, 220 }, "Turquoise" },
        { 52, 33, 0xff10e9ba, { 16, 233, 186 }, "Light Turquoise" },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.position);
        const auto& colour = NamedColour::at (row.position);
        EXPECT_EQ (colour.ledIndex, row.ledIndex);
        EXPECT_EQ (colour.argb, row.argb);
        EXPECT_EQ (colour.rgb, row.rgb);
        EXPECT_STREQ (colour.name, row.name);
    }
}

TEST (NamedColourPalette, OutOfRangePositionsReadAsOff)
{
    for (int position : { -1, 53, 1000, std::numeric_limits<int>::min() })
    {
        // Comparing addresses proves that the fallback is row 0 itself, not another row with equal
        // values.
        EXPECT_EQ (&NamedColour::at (position), &namedColourTable[0]) << position;
        EXPECT_EQ (NamedColour::ledIndexOf (position), 0);
    }
}

TEST (NamedColourPalette, StatedProperties)
{
    ASSERT_EQ (namedColourTable.size(), 53u);

    // Screen colour and carried triple differ in exactly these rows.
    std::set<int> differing;

    for (int i = 0; i < 53; ++i)
    {
        const auto& c = namedColourTable[(size_t) i];
        // Drops the alpha byte and splits the rest into red, green and blue: 0xffff8800 gives 255,
        // 136, 0.
        const std::array<int, 3> fromArgb { (int) ((c.argb >> 16) & 0xff), (int) ((c.argb >> 8) & 0xff), (int) (c.argb & 0xff) };

        if (fromArgb != c.rgb)
            differing.insert (i);

        // The screen colour must be fully opaque in every row.
        EXPECT_EQ (c.argb >> 24, 0xffu);
    }

    EXPECT_EQ (differing, (std::set<int> { 17, 18, 19, 26, 34, 46 }));

    // Shared LED indices, repeated names, and the two indices above 99.
    std::map<int, std::set<int>> byLed;
    std::map<std::string, std::set<int>> byName;
    std::set<int> above99;

    for (int i = 0; i < 53; ++i)
    {
        byLed[namedColourTable[(size_t) i].ledIndex].insert (i);
        byName[namedColourTable[(size_t) i].name].insert (i);

        if (namedColourTable[(size_t) i].ledIndex > 99)
            above99.insert (namedColourTable[(size_t) i].ledIndex);
    }

    // Nine LED indices belong to two rows each; 9, for instance, serves rows 1 and 28. Comparing
    // the whole map catches a newly shared index as well as a lost one.
    const std::map<int, std::set<int>> shared { { 9, { 1, 28 } }, { 13, { 3, 34 } }, { 21, { 6, 37 } },
                                                { 33, { 8, 52 } }, { 37, { 9, 43 } }, { 45, { 10, 31 } },
                                                { 49, { 13, 49 } }, { 53, { 14, 40 } }, { 57, { 15, 25 } } };

    std::map<int, std::set<int>> sharedFound;

    for (const auto& entry : byLed)
        if (entry.second.size() > 1)
            sharedFound.insert (entry);

    EXPECT_EQ (sharedFound, shared);

    // operator[] inserts a key it does not find, so a name absent from the table would also raise
    // the size checked below.
    EXPECT_EQ (byName["Orange"], (std::set<int> { 1, 27 }));
    EXPECT_EQ (byName["Spring Green"], (std::set<int> { 8, 36 }));
    EXPECT_EQ (byName["Indigo"], (std::set<int> { 13, 47 }));
    // Three names occur twice, so 53 rows give 50 distinct names; a fourth repeat would fail here.
    EXPECT_EQ (byName.size(), 53u - 3u);
    EXPECT_EQ (above99, (std::set<int> { 100, 109 }));
}

TEST (NamedColourPalette, NamedConstantsCopyTheirRows)
{
    EXPECT_EQ (namedColours::coralRed.ledIndex, 5);
    EXPECT_EQ (namedColours::darkRed.ledIndex, 7);
    EXPECT_EQ (namedColours::off.argb, 0xff444444u);
    EXPECT_STREQ (namedColours::cyan.name, "Cyan");
    EXPECT_EQ (namedColours::cyan.ledIndex, 39);
    EXPECT_STREQ (namedColours::lightTurquoise.name, "Light Turquoise");
    EXPECT_STREQ (namedColours::lightGray.name, "Light Gray");
}
} // namespace
