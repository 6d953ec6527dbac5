/*
 * Pins down how the light theme's button records are built and what later calls do to them. The
 * first test checks the arithmetic of juce::Colour on its own, so a changed JUCE result can be
 * told apart from a changed builder. The other three each take a fresh theme from makeLightTheme
 * because they alter it: two change the accent colour or single fields and run
 * initLightButtonStyles again, and the last asks getButtonStyle for keys that were not built.
 * Where old records must survive or come back, a copy taken beforehand is the reference.
 */
#include "LightButtonStylesRig.h"

namespace lightButtonStylesBuilderTest
{
using namespace lightButtonStylesRig;

namespace
{
//==============================================================================
TEST (LightButtonStylesDerivations, JuceColourOperationsGiveThePrintedResults)
{
    enum class Op
    {
        none,
        darker,
        brighter,
        alpha
    };

    // One or two steps in sequence: op2 works on the result of op1, and a row that needs a single
    // step sets op2 to none.
    struct Row
    {
        uint32 source;
        Op op1;
        float amount1;
        Op op2;
        float amount2;
        uint32 expected;
    };

    // darker divides red, green and blue by 1 + amount, while brighter divides their distance from
    // 255. Both drop the fraction and keep the alpha, so 0x88 (136) brighter 1 is 255 - 119 / 2 =
    // 195.5, stored as 195 or 0xc3.
    const auto apply = [] (Colour c, Op op, float amount) {
        switch (op)
        {
            case Op::darker: return c.darker (amount);
            case Op::brighter: return c.brighter (amount);
            case Op::alpha: return c.withAlpha (amount);
            // Leaves the switch for the final return, so the colour comes back unchanged whatever
            // the amount is.
            case Op::none: break;
        }
        return c;
    };

    // Two steps drop fractions twice. For 0xff2289ba, darker 0.2 turns 34, 137, 186 into 28, 114,
    // 155; brighter 2 then gives 255 - 227 / 3 = 179.3, 255 - 141 / 3 = 208 and 255 - 100 / 3 =
    // 221.7, hence 0xffb3d0dd. The alpha rows touch the alpha byte alone: 0.75 * 255 = 191.25
    // gives 0xbf.
    const Row rows[] {
        { 0xffffffff, Op::darker, 0.03f, Op::none, 0.0f, 0xfff7f7f7 },
        { 0xffffffff, Op::darker, 0.05f, Op::none, 0.0f, 0xfff2f2f2 },
        { 0xff888888, Op::brighter, 1.0f, Op::none, 0.0f, 0xffc3c3c3 },
        { 0xff888888, Op::darker, 1.0f, Op::none, 0.0f, 0xff444444 },
        { 0xff999999, Op::brighter, 0.1f, Op::none, 0.0f, 0xffa2a2a2 },
        { 0xff999999, Op::darker, 0.1f, Op::none, 0.0f, 0xff8b8b8b },
        { 0xff999999, Op::brighter, 0.5f, Op::none, 0.0f, 0xffbbbbbb },
        { 0xff2289ba, Op::brighter, 0.15f, Op::none, 0.0f, 0xff3e98c3 },
        { 0xff2289ba, Op::darker, 0.15f, Op::none, 0.0f, 0xff1d77a1 },
        { 0xff2289ba, Op::brighter, 0.25f, Op::none, 0.0f, 0xff4ea0c7 },
        { 0xff2289ba, Op::darker, 0.05f, Op::none, 0.0f, 0xff2082b1 },
        { 0xff2289ba, Op::darker, 0.2f, Op::none, 0.0f, 0xff1c729b },
        { 0xff2289ba, Op::darker, 0.2f, Op::brighter, 2.0f, 0xffb3d0dd },
        { 0xff2289ba, Op::darker, 0.2f, Op::darker, 1.0f, 0xff0e394d },
        { 0xff2289ba, Op::darker, 0.2f, Op::brighter, 0.15f, 0xff3984a8 },
        { 0xff2289ba, Op::darker, 0.2f, Op::darker, 0.15f, 0xff186386 },
        { 0xff2289ba, Op::brighter, 0.2f, Op::none, 0.0f, 0xff469cc5 },
        { 0xff2289ba, Op::brighter, 0.2f, Op::brighter, 2.5f, 0xffcae2ee },
        { 0xffffa500, Op::brighter, 0.2f, Op::none, 0.0f, 0xffffb42a },
        { 0xffff0000, Op::brighter, 0.2f, Op::none, 0.0f, 0xffff2a2a },
        { 0xff494848, Op::brighter, 1.0f, Op::none, 0.0f, 0xffa4a3a3 },
        { 0xff494848, Op::alpha, 0.75f, Op::none, 0.0f, 0xbf494848 },
        { 0xff494848, Op::alpha, 0.7f, Op::none, 0.0f, 0xb2494848 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ((Colour (row.source).toDisplayString (true) + " " + juce::String (row.amount1) + " "
                       + juce::String (row.amount2))
                          .toStdString());
        // The inner call runs first, and the order matters: darkening after brightening by the
        // same amounts gives another colour.
        const auto result = apply (apply (Colour (row.source), row.op1, row.amount1), row.op2, row.amount2);
        EXPECT_EQ (result.getARGB(), row.expected);
    }
}

//==============================================================================
TEST (LightButtonStylesBuilder, FollowsTheAccentColourWhenItRuns)
{
    auto theme = makeLightTheme();
    theme->accentColor = Colour (0xff000000);
    // makeLightTheme has already filled the records, and setting accentColor does not touch them;
    // this run is what carries the new accent over.
    theme->initLightButtonStyles();

    struct Case
    {
        int variant;
        int state;
        const char* field;
        // The member pointer lets one loop read different colour fields; the string beside it only
        // labels a failure.
        Colour Style::*member;
        uint32 expected;
    };

    // Black darker stays black; brighter 2 gives 255 - 255 / 3 = 170; brighter
    // 0.15 gives 255 - 255 / 1.15 = 33.3, truncated 33; brighter 0.2 gives 42.5,
    // truncated 42, and that brighter 2.5 gives 255 - 213 / 3.5 = 194.1, truncated 194.
    const Case cases[] {
        { 0, 4, "borderColor", &Style::borderColor, 0xff000000 },
        { 0, 4, "borderTopColor", &Style::borderTopColor, 0xffaaaaaa },
        { 0, 4, "borderBottomColor", &Style::borderBottomColor, 0xff000000 },
        { 1, 0, "borderTopColor", &Style::borderTopColor, 0xffaaaaaa },
        { 1, 4, "backgroundColor", &Style::backgroundColor, 0xff000000 },
        { 1, 4, "backgroundTopColor", &Style::backgroundTopColor, 0xff212121 },
        { 1, 4, "backgroundBottomColor", &Style::backgroundBottomColor, 0xff000000 },
        { 19, 2, "borderColor", &Style::borderColor, 0xff000000 },
        { 8, 4, "backgroundColor", &Style::backgroundColor, 0xffc2c2c2 },

        // Constants of the builder stay as they are.
        { 0, 4, "backgroundColor", &Style::backgroundColor, 0xff2289ba },
        { 0, 1, "textColor", &Style::textColor, 0xff2289ba },
        { 1, 0, "backgroundTopColor", &Style::backgroundTopColor, 0xff3e98c3 },
        { 1, 3, "borderColor", &Style::borderColor, 0xffcccccc },
        { 26, 0, "textColor", &Style::textColor, 0xff2289ba },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (where (c.variant, c.state, c.field));
        EXPECT_EQ ((*find (*theme, c.variant, c.state).*c.member).getARGB(), c.expected);
    }
}

TEST (LightButtonStylesBuilder, ASecondRunRestoresEveryRecord)
{
    auto theme = makeLightTheme();
    // A copy by value, so the changes below cannot reach it.
    const auto built = theme->buttonStyles;

    struct Change
    {
        int variant;
        int state;
        std::function<void (Style&)> apply;
    };

    // One field in each of five records, of different types: two colours, a flag, a size and the
    // name.
    const Change changes[] {
        { 0, 0, [] (Style& s) { s.textColor = Colour (0xff123456); } },
        { 0, 4, [] (Style& s) { s.boldWhenSelected = false; } },
        { 8, 4, [] (Style& s) { s.backgroundColor = Colour (0xff000000); } },
        { 13, 2, [] (Style& s) { s.height = 99.0f; } },
        { 28, 3, [] (Style& s) { s.name = "Changed"; } },
    };

    for (const auto& change : changes)
        change.apply (theme->buttonStyles[change.variant][change.state]);

    theme->initLightButtonStyles();

    // The loop below walks the copy's keys, so it would not see a record that the second run
    // added; comparing the key sets covers that.
    EXPECT_EQ (keysOf (theme->buttonStyles), keysOf (built));
    for (const auto& variant : built)
        for (const auto& state : variant.second)
        {
            SCOPED_TRACE ("variant " + std::to_string (variant.first) + " state " + std::to_string (state.first));
            EXPECT_EQ (differingFields (*find (*theme, variant.first, state.first), state.second),
                       std::set<std::string>());
        }
}

TEST (LightButtonStylesLookup, AnUnbuiltKeyInsertsADefaultRecordAndLeavesTheBuiltOnes)
{
    auto theme = makeLightTheme();
    const auto built = theme->buttonStyles;

    // Keys such as { 0, 5 } add a state to a built variant, while { 29, 0 } adds a variant as
    // well. They must differ from one another, since each has to be absent when its turn comes.
    const std::pair<int, int> unbuilt[] { { 29, 0 }, { 0, 5 }, { 12, 5 }, { -1, 0 }, { 3, -1 }, { 40, 7 } };

    for (const auto& key : unbuilt)
    {
        SCOPED_TRACE ("variant " + std::to_string (key.first) + " state " + std::to_string (key.second));
        // This check has to use find, because getButtonStyle would itself insert the record.
        ASSERT_EQ (find (*theme, key.first, key.second), nullptr);

        const auto& inserted = theme->getButtonStyle (key.first, key.second);
        // Equal addresses show that the reference leads to the stored record and not to a copy.
        EXPECT_EQ (&inserted, find (*theme, key.first, key.second));
        EXPECT_EQ (differingFields (inserted, Style()), std::set<std::string>());
        EXPECT_EQ (inserted.name, "Button");
    }

    // 29 variants in 5 states make 145 records, and the six new keys bring that to 151, so each
    // look-up adds exactly one.
    EXPECT_EQ (keysOf (theme->buttonStyles).size(), 145u + std::size (unbuilt));

    for (const auto& variant : built)
        for (const auto& state : variant.second)
        {
            SCOPED_TRACE ("variant " + std::to_string (variant.first) + " state " + std::to_string (state.first));
            EXPECT_EQ (differingFields (*find (*theme, variant.first, state.first), state.second),
                       std::set<std::string>());
        }
}
} // namespace
} // namespace lightButtonStylesBuilderTest
