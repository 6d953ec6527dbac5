/*
 * Tests the dark theme's table of button styles: what a look-up of an unbuilt key does to it, what
 * initDarkButtonStyles() reads and overwrites, and the JUCE colour arithmetic its colours rest on.
 * Built records have variants 0 to 28 and states 0 to 4. Whole tables are compared record by
 * record through differingFields(), where an empty result means that two records are equal.
 */
#include "DarkButtonStylesRig.h"

namespace darkButtonStylesBuilderTest
{
using namespace darkButtonStylesRig;

namespace
{
//==============================================================================
TEST (DarkButtonStylesLookup, UnbuiltKeysInsertTheDefaultRecordAndLeaveTheOthersAlone)
{
    auto theme = makeDark();
    // A copy, taken before the look-ups below add records, so that it can show afterwards that the
    // built ones did not change.
    const auto before = theme->buttonStyles;

    struct Key
    {
        int variant, state;
    };

    // One key past the last variant, one past the last state of a variant that exists, and one
    // with a negative variant.
    const Key keys[] = { { 29, 0 }, { 3, 5 }, { -1, 2 } };

    for (const auto& key : keys)
    {
        SCOPED_TRACE (where (key.variant, key.state, "inserted record"));
        const auto& r = theme->getButtonStyle (key.variant, key.state);
        EXPECT_EQ (r.name, juce::String ("Button"));
        EXPECT_EQ (r.textColor, Colour (0xff494848));
        EXPECT_EQ (r.backgroundColor, Colour (0xffffffff));
        EXPECT_EQ (r.backgroundTopColor, Colour (0xffffffff));
        EXPECT_EQ (r.backgroundBottomColor, Colour (0xfff2f2f2));
        EXPECT_EQ (r.shadowColor, Colour (0x33000000));
        EXPECT_FALSE (r.boldWhenSelected);
    }

    // The 29 built variants plus 29 and -1 make 31. The key { 3, 5 } adds no variant, but gives
    // variant 3 a sixth state beside its five.
    EXPECT_EQ (theme->buttonStyles.size(), 31u);
    EXPECT_EQ (theme->buttonStyles.at (3).size(), 6u);

    for (int v = 0; v <= 28; ++v)
        for (int s = 0; s <= 4; ++s)
        {
            SCOPED_TRACE (where (v, s, "built record after the look-ups"));
            EXPECT_TRUE (differingFields (at (*theme, v, s), before.at (v).at (s)).empty());
        }
}

//==============================================================================
TEST (DarkButtonStylesBuilder, ReadsTheBackgroundColourWhenItRuns)
{
    struct Row
    {
        uint32 background;
        std::array<uint32, 5> expected;
    };

    // The second row tells copied colours from fixed ones: states 0, 3 and 4 follow the background
    // to 0xff123456, while 1 and 2 keep their own. In the first row state 1 equals the background
    // anyway, so that row alone could not show the difference.
    const Row rows[] = {
        { 0xff404144, { 0xff404144, 0xff404144, 0xff333333, 0xff404144, 0xff404144 } },
        { 0xff123456, { 0xff123456, 0xff404144, 0xff333333, 0xff123456, 0xff123456 } },
    };

    for (const auto& row : rows)
    {
        Theme theme;
        // Has to be set before the builder runs, since the records take the colour's value at that
        // moment and keep no link to it.
        theme.backgroundColor = Colour (row.background);
        theme.initDarkButtonStyles();

        // Changing the palette later leaves the built records alone.
        theme.backgroundColor = Colour (0xff010203);

        for (int s = 0; s < 5; ++s)
        {
            SCOPED_TRACE (where (12, s, "backgroundColor"));
            EXPECT_EQ (at (theme, 12, s).backgroundColor, Colour (row.expected[(size_t) s]));
        }
    }
}

TEST (DarkButtonStylesBuilder, ASecondRunRestoresEveryRecord)
{
    auto reference = makeDark();
    auto theme = makeDark();

    // getButtonStyle() returns a reference, so these lines change the stored records themselves: a
    // colour, a flag, a number and a name, spread over three variants. The second run must
    // overwrite all four, although the records already exist.
    theme->getButtonStyle (0, N).textColor = Colour (0xff010101);
    theme->getButtonStyle (0, S).boldWhenSelected = false;
    theme->getButtonStyle (12, P).height = 99.0f;
    theme->getButtonStyle (28, D).name = "Changed";
    theme->initDarkButtonStyles();

    // Walks the whole table, not just the four changed records, so that a second run which
    // disturbs another one fails too.
    for (int v = 0; v <= 28; ++v)
        for (int s = 0; s <= 4; ++s)
        {
            SCOPED_TRACE (where (v, s, "record after a second run"));
            EXPECT_TRUE (differingFields (at (*theme, v, s), at (*reference, v, s)).empty());
        }
}

//==============================================================================
// Every colour derivation the dark buttons use: source, operations, result.

enum class Op
{
    none,
    brighter,
    darker,
    alpha
};

// Op::none returns the colour unchanged, which lets rows with one operation go through the same
// two calls as rows with two.
Colour apply (Colour c, Op op, float amount)
{
    switch (op)
    {
        case Op::brighter: return c.brighter (amount);
        case Op::darker: return c.darker (amount);
        case Op::alpha: return c.withAlpha (amount);
        case Op::none: break;
    }
    return c;
}

struct Derivation
{
    uint32 source;
    Op op1;
    float amount1;
    // Applied to the result of op1, not to the source. Rows with a single operation put none here,
    // and amount2 is then ignored.
    Op op2;
    float amount2;
    uint32 expected;
};

// brighter (x) moves each channel towards 255 by dividing its distance by 1 + x; darker (x)
// divides the channel itself. For 0x66, which is 102, brighter (0.2) gives 255 - 153 / 1.2 =
// 127.5, cut to 127, or 0x7f.
TEST (DarkButtonStylesDerivations, JuceGivesThePrintedResults)
{
    const Derivation rows[] = {
        { 0xff666666, Op::brighter, 0.2f, Op::none, 0.0f, 0xff7f7f7f },
        { 0xff666666, Op::brighter, 0.1f, Op::none, 0.0f, 0xff737373 },
        { 0xff666666, Op::brighter, 0.15f, Op::none, 0.0f, 0xff797979 },
        { 0xff666666, Op::darker, 0.15f, Op::none, 0.0f, 0xff585858 },
        { 0xff666666, Op::darker, 0.05f, Op::none, 0.0f, 0xff616161 },
        { 0xff666666, Op::brighter, 0.2f, Op::darker, 0.05f, 0xff787878 },
        { 0xff888888, Op::brighter, 1.0f, Op::none, 0.0f, 0xffc3c3c3 },
        { 0xff888888, Op::darker, 1.0f, Op::none, 0.0f, 0xff444444 },
        { 0xff888888, Op::darker, 1.0f, Op::darker, 0.05f, 0xff404040 },
        { 0xff555555, Op::brighter, 0.1f, Op::none, 0.0f, 0xff646464 },
        { 0xff555555, Op::darker, 0.1f, Op::none, 0.0f, 0xff4d4d4d },
        { 0xff6baacb, Op::brighter, 2.0f, Op::none, 0.0f, 0xffcde2ed },
        { 0xff6baacb, Op::darker, 1.0f, Op::none, 0.0f, 0xff355565 },
        { 0xff6baacb, Op::brighter, 0.15f, Op::none, 0.0f, 0xff7eb5d1 },
        { 0xff6baacb, Op::darker, 0.15f, Op::none, 0.0f, 0xff5d93b0 },
        { 0xff000000, Op::alpha, 0.6f, Op::none, 0.0f, 0x99000000 },
        { 0xff81cdf4, Op::brighter, 0.25f, Op::none, 0.0f, 0xff9ad7f6 },
        { 0xff81cdf4, Op::brighter, 0.15f, Op::none, 0.0f, 0xff91d3f5 },
        { 0xff81cdf4, Op::darker, 0.15f, Op::none, 0.0f, 0xff70b2d4 },
        { 0xff81cdf4, Op::darker, 0.05f, Op::none, 0.0f, 0xff7ac3e8 },
        { 0xff96d5f5, Op::brighter, 2.5f, Op::none, 0.0f, 0xffe1f3fc },
        { 0xffe0e0e0, Op::darker, 1.0f, Op::none, 0.0f, 0xff707070 },
        { 0xff777777, Op::brighter, 0.5f, Op::none, 0.0f, 0xffa4a4a4 },
        { 0xff999999, Op::brighter, 0.1f, Op::none, 0.0f, 0xffa2a2a2 },
        { 0xff999999, Op::darker, 0.1f, Op::none, 0.0f, 0xff8b8b8b },
        { 0xffffa500, Op::darker, 0.2f, Op::none, 0.0f, 0xffd48900 },
        { 0xffff0000, Op::darker, 0.2f, Op::none, 0.0f, 0xffd40000 },
        { 0xffe0e0e0, Op::alpha, 0.75f, Op::none, 0.0f, 0xbfe0e0e0 },
        { 0xffe0e0e0, Op::alpha, 0.7f, Op::none, 0.0f, 0xb2e0e0e0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String::toHexString ((int) row.source).toStdString() + " -> "
                      + juce::String::toHexString ((int) row.expected).toStdString());
        // The order and the rounding in between both count. In the sixth row 127.5 is cut to 127
        // before the second step, and 127 / 1.05 = 120.95 gives 120, or 0x78; carrying 127.5 on
        // would give 121.
        const auto result = apply (apply (Colour (row.source), row.op1, row.amount1), row.op2, row.amount2);
        // Compared without tolerance, so a rounding change of one step in any channel shows up
        // here.
        EXPECT_EQ (result.getARGB(), row.expected);
    }
}
} // namespace
} // namespace darkButtonStylesBuilderTest
