/*
 * Pins the dark theme's button records to literal values. The key tests establish which variant
 * and state pairs exist, that the records share one name and that looking up an existing pair adds
 * nothing. The other tests are driven by tables: a row names a variant and what to expect of it,
 * and a loop reads the fields from a freshly built theme and compares them exactly. The Required
 * tables name one state per row, while a row of the Values tables covers all five. Flags, colours
 * and sizes are checked independently, so a colour is pinned even where a flag switches it off.
 */
#include "DarkButtonStylesRig.h"

namespace darkButtonStylesValuesTest
{
using namespace darkButtonStylesRig;

namespace
{
// Fills two neighbouring members of a table row from one word, so the name shown on failure cannot
// drift from the field that is read: MEMBER (radius) becomes "radius", &Style::radius. The rows
// therefore need the name and the member pointer next to each other, in that order. It is
// undefined again at the end of the file.
#define MEMBER(f) #f, &Style::f

//==============================================================================
TEST (DarkButtonStylesKeys, ExactlyVariants0To28InStates0To4)
{
    auto theme = makeDark();

    // Taken before any look-up, which could insert.
    std::set<std::pair<int, int>> keys;
    // Walks the containers themselves instead of asking for expected keys, so a surplus variant or
    // state is found too.
    for (const auto& variant : theme->buttonStyles)
        for (const auto& state : variant.second)
            keys.insert ({ variant.first, state.first });

    // Builds the full grid of pairs. Adding a variant 29 means raising this bound, the count below
    // to 30 * 5 = 150, and the bounds and sizes in the look-up test.
    std::set<std::pair<int, int>> expected;
    for (int v = 0; v <= 28; ++v)
        for (int s = 0; s <= 4; ++s)
            expected.insert ({ v, s });

    // 29 variants times 5 states. The count alone would pass if one pair were missing and a stray
    // one present; the set comparison catches that, and the count gives a short message when whole
    // groups are missing.
    EXPECT_EQ (keys.size(), 145u);
    EXPECT_EQ (keys, expected);
}

TEST (DarkButtonStylesKeys, EveryRecordIsNamedButton)
{
    auto theme = makeDark();

    for (const auto& variant : theme->buttonStyles)
        for (const auto& state : variant.second)
        {
            SCOPED_TRACE (where (variant.first, state.first, "name"));
            // The comparison is by text, with upper and lower case distinct. Iterating over the
            // containers covers whatever records exist, without relying on the bounds used in the
            // other tests.
            EXPECT_EQ (state.second.name, juce::String ("Button"));
        }
}

TEST (DarkButtonStylesKeys, LookupsOfBuiltKeysInsertNothing)
{
    auto theme = makeDark();

    for (int v = 0; v <= 28; ++v)
        for (int s = 0; s <= 4; ++s)
        {
            SCOPED_TRACE (where (v, s, "look-up"));
            // Compares addresses, not contents. getButtonStyle has to return the very record
            // stored in the theme; a copy or a default record with equal values would fail.
            EXPECT_EQ (&theme->getButtonStyle (v, s), &at (*theme, v, s));
        }

    // Checked only after all 145 look-ups, since an insertion by one of them would show up here as
    // a thirtieth variant or a sixth state.
    EXPECT_EQ (theme->buttonStyles.size(), 29u);
    for (const auto& variant : theme->buttonStyles)
        EXPECT_EQ (variant.second.size(), 5u);
}

//==============================================================================
// Key values: variant 0, rounding and truncation, and the odd colours kept as they are.

struct RequiredColour
{
    int variant;
    int state;
    const char* field;
    // Pointer to member: it selects a colour field of Style without naming a record, so one loop
    // can check different fields of different records.
    Colour Style::*member;
    // Packed as 0xAARRGGBB, with alpha in the top byte.
    uint32 expected;
};

TEST (DarkButtonStylesRequired, ColoursMatch)
{
    // Some colours are translucent. Variant 28's text 0xb2e0e0e0 has alpha 178 of 255, about 0.70,
    // variant 27's 0xbfe0e0e0 has 191, about 0.75, and variant 0's shadow 0x99000000 has 153,
    // exactly 0.6. Many of these values also stand in the Values tables below, such as variant 8's
    // selected fill 0xffe1f3fc, so changing one means changing both places.
    const RequiredColour rows[] = {
        { 0, N, MEMBER (textColor), 0xffe0e0e0 },
        { 0, N, MEMBER (backgroundTopColor), 0xff7f7f7f },
        { 0, N, MEMBER (backgroundBottomColor), 0xff666666 },
        { 0, N, MEMBER (borderTopColor), 0xffc3c3c3 },
        { 0, N, MEMBER (borderBottomColor), 0xff444444 },
        { 0, N, MEMBER (shadowColor), 0x99000000 },
        { 0, S, MEMBER (textColor), 0xff81cdf4 },
        { 0, S, MEMBER (backgroundTopColor), 0xff797979 },
        { 0, S, MEMBER (backgroundBottomColor), 0xff585858 },
        { 0, S, MEMBER (borderTopColor), 0xffcde2ed },
        { 0, S, MEMBER (borderBottomColor), 0xff355565 },
        { 0, D, MEMBER (backgroundColor), 0xff555555 },
        { 0, D, MEMBER (textColor), 0xff999999 },
        { 28, N, MEMBER (textColor), 0xb2e0e0e0 },
        { 27, N, MEMBER (textColor), 0xbfe0e0e0 },
        { 8, S, MEMBER (backgroundColor), 0xffe1f3fc },
        { 20, H, MEMBER (backgroundColor), 0xffd48900 },
        { 19, D, MEMBER (backgroundColor), 0xffeeeeee },
        { 19, D, MEMBER (textColor), 0xffbbbbbb },
        { 5, N, MEMBER (backgroundColor), 0xffe3e3e3 },
        { 5, D, MEMBER (backgroundColor), 0xffe3e3e3 },
    };

    auto theme = makeDark();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (where (row.variant, row.state, row.field));
        // The record is looked up first and the row's member pointer is then applied to it. For
        // the first row this reads textColor of variant 0 in the normal state and compares it with
        // 0xffe0e0e0.
        EXPECT_EQ (at (*theme, row.variant, row.state).*(row.member), Colour (row.expected));
    }
}

struct RequiredFlag
{
    int variant;
    int state;
    const char* field;
    // Only bool fields fit this pointer type; sizes are floats, which is why they are checked
    // separately after the loop.
    bool Style::*member;
    bool expected;
};

TEST (DarkButtonStylesRequired, FlagsAndSizesMatch)
{
    // Disabled is where variants 0 and 19 change from a gradient to a flat fill, and variant 0
    // loses its shadow there too. The pairs of normal and disabled rows for variant 0 keep both
    // sides of that change in view.
    const RequiredFlag flags[] = {
        { 0, N, MEMBER (backgroundGradient), true },
        { 0, N, MEMBER (borderGradient), true },
        { 0, N, MEMBER (shadowVisible), true },
        { 0, S, MEMBER (boldWhenSelected), true },
        { 0, S, MEMBER (backgroundGradient), true },
        { 0, D, MEMBER (backgroundGradient), false },
        { 0, D, MEMBER (shadowVisible), false },
        { 19, D, MEMBER (backgroundGradient), false },
    };

    auto theme = makeDark();

    for (const auto& row : flags)
    {
        SCOPED_TRACE (where (row.variant, row.state, row.field));
        EXPECT_EQ (at (*theme, row.variant, row.state).*(row.member), row.expected);
    }

    const auto& normal = at (*theme, 0, N);
    // EXPECT_EQ compares floats exactly, with no tolerance. The theme has to hold the same float
    // that the literal 0.42f gives; a product that lands one rounding step away fails.
    EXPECT_EQ (normal.borderWidth, 0.42f);
    EXPECT_EQ (normal.radius, 5.1f);
}

//==============================================================================
// Values per variant in all five states (normal, hover, pressed, disabled,
// selected).

struct ColourRow
{
    int variant;
    const char* field;
    Colour Style::*member;
    // Indexed by state number, so the order is normal, hover, pressed, disabled, selected. All
    // five have to be written out: an entry left off the end would still compile and become 0,
    // which is transparent black.
    std::array<uint32, 5> expected;
};

TEST (DarkButtonStylesValues, TextAndFillColours)
{
    // Text colours are listed for all 29 variants, fills only for some, so a wrong fill in an
    // unlisted variant, such as 3, goes unnoticed by this table. To read a row, take variant 4:
    // index 2 is pressed, so its text is 0xff8c8c8c while pressed and 0xffe0e0e0 in the normal
    // state at index 0. Variant 27's text is translucent in the normal and disabled states and
    // opaque in the other three.
    const ColourRow rows[] = {
        { 0, MEMBER (textColor), { 0xffe0e0e0, 0xffffffff, 0xffffffff, 0xff999999, 0xff81cdf4 } },
        { 1, MEMBER (textColor), { 0xff2b4451, 0xff000000, 0xff000000, 0xff999999, 0xff2b4451 } },
        { 2, MEMBER (textColor), { 0xff81cdf4, 0xffe0e0e0, 0xffffffff, 0xff81cdf4, 0xff81cdf4 } },
        { 3, MEMBER (textColor), { 0xffe0e0e0, 0xffe0e0e0, 0xff8c8c8c, 0xff999999, 0xffe0e0e0 } },
        { 4, MEMBER (textColor), { 0xffe0e0e0, 0xffe0e0e0, 0xff8c8c8c, 0xff999999, 0xffe0e0e0 } },
        { 5, MEMBER (textColor), { 0xffe0e0e0, 0xffffffff, 0xffffffff, 0xff888888, 0xff81cdf4 } },
        { 6, MEMBER (textColor), { 0xffe0e0e0, 0xffffffff, 0xff81cdf4, 0xffe0e0e0, 0xff81cdf4 } },
        { 7, MEMBER (textColor), { 0xffe0e0e0, 0xffffffff, 0xffffffff, 0xffe0e0e0, 0xff81cdf4 } },
        { 8, MEMBER (textColor), { 0xffe0e0e0, 0xffffffff, 0xffffffff, 0xffe0e0e0, 0xff81cdf4 } },
        { 9, MEMBER (textColor), { 0xffe0e0e0, 0xffe0e0e0, 0xffffffff, 0xff999999, 0xffe0e0e0 } },
        { 10, MEMBER (textColor), { 0xff8c8c8c, 0xffe0e0e0, 0xffffffff, 0xff8c8c8c, 0xffe0e0e0 } },
        { 11, MEMBER (textColor), { 0xffeeeeee, 0xffeeeeee, 0xffeeeeee, 0xffaaaaaa, 0xffeeeeee } },
        { 12, MEMBER (textColor), { 0xffe0e0e0, 0xffffffff, 0xffffffff, 0xff999999, 0xff81cdf4 } },
        { 13, MEMBER (textColor), { 0xffe0e0e0, 0xffffffff, 0xffffffff, 0xff999999, 0xff81cdf4 } },
        { 14, MEMBER (textColor), { 0xffe0e0e0, 0xffe0e0e0, 0xffe0e0e0, 0xffe0e0e0, 0xffe0e0e0 } },
        { 15, MEMBER (textColor), { 0xff8c8c8c, 0xff81cdf4, 0xff81cdf4, 0xff8c8c8c, 0xff6b6b6b } },
        { 16, MEMBER (textColor), { 0xffe0e0e0, 0xffffffff, 0xffffffff, 0xff999999, 0xff81cdf4 } },
        { 17, MEMBER (textColor), { 0xffe0e0e0, 0xffe0e0e0, 0xff81cdf4, 0xff999999, 0xff81cdf4 } },
        { 18, MEMBER (textColor), { 0xffe0e0e0, 0xffffffff, 0xffffffff, 0xff999999, 0xff81cdf4 } },
        { 19, MEMBER (textColor), { 0xff2b4451, 0xff000000, 0xff000000, 0xffbbbbbb, 0xff2b4451 } },
        { 20, MEMBER (textColor), { 0xff000000, 0xff000000, 0xff000000, 0xff000000, 0xff000000 } },
        { 21, MEMBER (textColor), { 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff } },
        { 22, MEMBER (textColor), { 0xffe0e0e0, 0xffe0e0e0, 0xffffffff, 0xff999999, 0xff81cdf4 } },
        { 23, MEMBER (textColor), { 0xff8c8c8c, 0xff38c071, 0xff38c071, 0xff8c8c8c, 0xff000000 } },
        { 24, MEMBER (textColor), { 0xff8c8c8c, 0xffe75f5f, 0xffe75f5f, 0xff8c8c8c, 0xff000000 } },
        { 25, MEMBER (textColor), { 0xffe0e0e0, 0xffe0e0e0, 0xffe0e0e0, 0xff999999, 0xffe0e0e0 } },
        { 26, MEMBER (textColor), { 0xff81cdf4, 0xff81cdf4, 0xff81cdf4, 0xff81cdf4, 0xff81cdf4 } },
        { 27, MEMBER (textColor), { 0xbfe0e0e0, 0xffe0e0e0, 0xff81cdf4, 0xbfe0e0e0, 0xff81cdf4 } },
        { 28, MEMBER (textColor), { 0xb2e0e0e0, 0xffe0e0e0, 0xff81cdf4, 0xb2e0e0e0, 0xff81cdf4 } },

        { 0, MEMBER (backgroundColor), { 0xff666666, 0xff666666, 0xff666666, 0xff555555, 0xff81cdf4 } },
        { 1, MEMBER (backgroundColor), { 0xff81cdf4, 0xff9ad7f6, 0xff616161, 0xff555555, 0xff6baacb } },
        { 2, MEMBER (backgroundColor), { 0xff666666, 0xff666666, 0xff666666, 0xff555555, 0xff81cdf4 } },
        { 5, MEMBER (backgroundColor), { 0xffe3e3e3, 0xff4a4b4d, 0xff4a4b4d, 0xffe3e3e3, 0xff4a4b4d } },
        { 6, MEMBER (backgroundColor), { 0xff666666, 0xff666666, 0xff666666, 0xff555555, 0xff81cdf4 } },
        { 8, MEMBER (backgroundColor), { 0xff666666, 0xff777777, 0xffeeeeee, 0xff555555, 0xffe1f3fc } },
        { 12, MEMBER (backgroundColor), { 0xff404144, 0xff404144, 0xff333333, 0xff404144, 0xff404144 } },
        { 15, MEMBER (backgroundColor), { 0xff666666, 0xff666666, 0xff666666, 0xff555555, 0xff81cdf4 } },
        { 18, MEMBER (backgroundColor), { 0xff555555, 0xff555555, 0xff444444, 0xff555555, 0xff555555 } },
        { 19, MEMBER (backgroundColor), { 0xff81cdf4, 0xff9ad7f6, 0xff616161, 0xffeeeeee, 0xff6baacb } },
        { 20, MEMBER (backgroundColor), { 0xffffa500, 0xffd48900, 0xffffa500, 0xffffa500, 0xffffa500 } },
        { 21, MEMBER (backgroundColor), { 0xffff0000, 0xffd40000, 0xffff0000, 0xffff0000, 0xffff0000 } },
        { 23, MEMBER (backgroundColor), { 0xff666666, 0xff666666, 0xff666666, 0xff555555, 0xff38c071 } },
        { 24, MEMBER (backgroundColor), { 0xff666666, 0xff666666, 0xff666666, 0xff555555, 0xffe34646 } },
        { 27, MEMBER (backgroundColor), { 0xff666666, 0xff666666, 0xff666666, 0xff555555, 0xff81cdf4 } },
    };

    auto theme = makeDark();

    for (const auto& row : rows)
        for (int s = 0; s < 5; ++s)
        {
            // Declared inside the inner loop so that each trace ends with its iteration and a
            // failure names just one variant, state and field.
            SCOPED_TRACE (where (row.variant, s, row.field));
            // The state is an int because at takes one, while std::array is indexed with an
            // unsigned type, hence the cast.
            EXPECT_EQ (at (*theme, row.variant, s).*(row.member), Colour (row.expected[(size_t) s]));
        }
}

TEST (DarkButtonStylesValues, GradientAndBorderColours)
{
    // Colours are pinned whether or not the flags put them to use. Variant 1 keeps its blue
    // gradient ends 0xff91d3f5 and 0xff70b2d4 when disabled, although backgroundGradient is false
    // there, and variant 20 has a border top colour with borderVisible false. Variant 11 shares
    // variant 0's border top colours, which change with the state, but has the one bottom colour
    // 0xff222222 throughout.
    const ColourRow rows[] = {
        { 0, MEMBER (backgroundTopColor), { 0xff7f7f7f, 0xff7f7f7f, 0xff737373, 0xff7f7f7f, 0xff797979 } },
        { 0, MEMBER (backgroundBottomColor), { 0xff666666, 0xff666666, 0xff666666, 0xff666666, 0xff585858 } },
        { 0, MEMBER (borderColor), { 0xff888888, 0xff888888, 0xff888888, 0xff555555, 0xff6baacb } },
        { 0, MEMBER (borderTopColor), { 0xffc3c3c3, 0xffc3c3c3, 0xffc3c3c3, 0xff646464, 0xffcde2ed } },
        { 0, MEMBER (borderBottomColor), { 0xff444444, 0xff444444, 0xff444444, 0xff4d4d4d, 0xff355565 } },
        { 0, MEMBER (shadowColor), { 0x99000000, 0x99000000, 0x99000000, 0x99000000, 0x99000000 } },

        { 1, MEMBER (backgroundTopColor), { 0xff91d3f5, 0xff9ad7f6, 0xff787878, 0xff91d3f5, 0xff7eb5d1 } },
        { 1, MEMBER (backgroundBottomColor), { 0xff70b2d4, 0xff7ac3e8, 0xff404040, 0xff70b2d4, 0xff5d93b0 } },
        { 1, MEMBER (borderColor), { 0xff6baacb, 0xff6baacb, 0xff6baacb, 0xff555555, 0xff6baacb } },
        { 1, MEMBER (borderTopColor), { 0xffcde2ed, 0xffcde2ed, 0xffcde2ed, 0xff646464, 0xffcde2ed } },
        { 1, MEMBER (borderBottomColor), { 0xff355565, 0xff355565, 0xff355565, 0xff4d4d4d, 0xff355565 } },

        { 11, MEMBER (backgroundTopColor), { 0xff7f7f7f, 0xff7f7f7f, 0xff737373, 0xff7f7f7f, 0xff797979 } },
        { 11, MEMBER (borderTopColor), { 0xffc3c3c3, 0xffc3c3c3, 0xffc3c3c3, 0xff646464, 0xffcde2ed } },
        { 11, MEMBER (borderBottomColor), { 0xff222222, 0xff222222, 0xff222222, 0xff222222, 0xff222222 } },
        { 11, MEMBER (shadowColor), { 0x55000000, 0x55000000, 0x55000000, 0x55000000, 0x55000000 } },

        { 12, MEMBER (borderColor), { 0xffcccccc, 0xffcccccc, 0xffcccccc, 0xffcccccc, 0xffcccccc } },

        { 18, MEMBER (borderColor), { 0xff888888, 0xff888888, 0xff888888, 0xff555555, 0xff6baacb } },
        { 18, MEMBER (borderTopColor), { 0xffa4a4a4, 0xffa4a4a4, 0xffa4a4a4, 0xffa4a4a4, 0xffa4a4a4 } },
        { 18, MEMBER (borderBottomColor), { 0xff777777, 0xff777777, 0xff777777, 0xff777777, 0xff777777 } },

        { 19, MEMBER (backgroundTopColor), { 0xff91d3f5, 0xff9ad7f6, 0xff787878, 0xff91d3f5, 0xff7eb5d1 } },
        { 19, MEMBER (backgroundBottomColor), { 0xff70b2d4, 0xff7ac3e8, 0xff404040, 0xff70b2d4, 0xff5d93b0 } },
        { 19, MEMBER (borderColor), { 0xff6baacb, 0xff6baacb, 0xff6baacb, 0xffcccccc, 0xff6baacb } },
        { 19, MEMBER (borderTopColor), { 0xffcde2ed, 0xffcde2ed, 0xffcde2ed, 0xffa2a2a2, 0xffcde2ed } },
        { 19, MEMBER (borderBottomColor), { 0xff355565, 0xff355565, 0xff355565, 0xff8b8b8b, 0xff355565 } },

        { 20, MEMBER (borderTopColor), { 0xffc3c3c3, 0xffc3c3c3, 0xffc3c3c3, 0xff646464, 0xffcde2ed } },
        { 28, MEMBER (shadowColor), { 0x99000000, 0x99000000, 0x99000000, 0x99000000, 0x99000000 } },
    };

    auto theme = makeDark();

    for (const auto& row : rows)
        for (int s = 0; s < 5; ++s)
        {
            SCOPED_TRACE (where (row.variant, s, row.field));
            // Same reading as for the text and fill colours: for variant 19 at s = 3 the border
            // top must be 0xffa2a2a2, where variant 1 has 0xff646464.
            EXPECT_EQ (at (*theme, row.variant, s).*(row.member), Colour (row.expected[(size_t) s]));
        }
}

struct FlagRow
{
    int variant;
    const char* field;
    bool Style::*member;
    // One flag per state in the order of the state numbers. A missing trailing entry would
    // silently mean false.
    std::array<bool, 5> expected;
};

TEST (DarkButtonStylesValues, Flags)
{
    // Local to this test, so the one-letter names keep the table in columns without reaching the
    // rest of the file.
    constexpr bool T = true;
    constexpr bool F = false;

    // Each state has a record of its own, so a flag may change from state to state. Variant 5
    // shows its background at indices 1, 2 and 4, that is hover, pressed and selected. The
    // boldWhenSelected rows of variants 6 to 8 run opposite to variant 0's: true in the first four
    // records and false in the selected one. Flags do not imply each other either: variant 26 has
    // backgroundGradient true in four states while backgroundVisible is false in all five. Only
    // backgroundVisible is listed for all 29 variants.
    const FlagRow rows[] = {
        { 0, MEMBER (backgroundVisible), { T, T, T, T, T } },
        { 1, MEMBER (backgroundVisible), { T, T, T, T, T } },
        { 2, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 3, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 4, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 5, MEMBER (backgroundVisible), { F, T, T, F, T } },
        { 6, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 7, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 8, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 9, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 10, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 11, MEMBER (backgroundVisible), { T, T, T, T, T } },
        { 12, MEMBER (backgroundVisible), { T, T, T, T, T } },
        { 13, MEMBER (backgroundVisible), { T, T, T, T, T } },
        { 14, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 15, MEMBER (backgroundVisible), { F, F, F, F, T } },
        { 16, MEMBER (backgroundVisible), { T, T, T, T, T } },
        { 17, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 18, MEMBER (backgroundVisible), { T, T, T, T, T } },
        { 19, MEMBER (backgroundVisible), { T, T, T, T, T } },
        { 20, MEMBER (backgroundVisible), { T, T, T, T, T } },
        { 21, MEMBER (backgroundVisible), { T, T, T, T, T } },
        { 22, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 23, MEMBER (backgroundVisible), { F, F, F, F, T } },
        { 24, MEMBER (backgroundVisible), { F, F, F, F, T } },
        { 25, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 26, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 27, MEMBER (backgroundVisible), { F, F, F, F, F } },
        { 28, MEMBER (backgroundVisible), { F, F, F, F, F } },

        { 0, MEMBER (shadowVisible), { T, T, F, F, T } },
        { 1, MEMBER (shadowVisible), { T, T, F, F, T } },
        { 2, MEMBER (shadowVisible), { F, F, F, F, F } },
        { 5, MEMBER (shadowVisible), { F, F, F, F, F } },
        { 8, MEMBER (shadowVisible), { F, F, F, F, F } },
        { 11, MEMBER (shadowVisible), { T, T, F, F, T } },
        { 12, MEMBER (shadowVisible), { F, F, F, F, F } },
        { 13, MEMBER (shadowVisible), { T, T, F, F, T } },
        { 16, MEMBER (shadowVisible), { T, T, F, F, T } },
        { 18, MEMBER (shadowVisible), { F, F, F, F, F } },
        { 19, MEMBER (shadowVisible), { T, T, F, F, T } },
        { 20, MEMBER (shadowVisible), { T, T, F, F, T } },
        { 21, MEMBER (shadowVisible), { T, T, F, F, T } },
        { 23, MEMBER (shadowVisible), { F, F, F, F, F } },
        { 26, MEMBER (shadowVisible), { F, F, F, F, F } },

        { 0, MEMBER (boldWhenSelected), { F, F, F, F, T } },
        { 1, MEMBER (boldWhenSelected), { F, F, F, F, T } },
        { 2, MEMBER (boldWhenSelected), { F, F, F, F, F } },
        { 3, MEMBER (boldWhenSelected), { F, F, F, F, F } },
        { 4, MEMBER (boldWhenSelected), { F, F, F, F, F } },
        { 5, MEMBER (boldWhenSelected), { F, F, F, F, F } },
        { 6, MEMBER (boldWhenSelected), { T, T, T, T, F } },
        { 7, MEMBER (boldWhenSelected), { T, T, T, T, F } },
        { 8, MEMBER (boldWhenSelected), { T, T, T, T, F } },
        { 9, MEMBER (boldWhenSelected), { F, F, F, F, F } },
        { 10, MEMBER (boldWhenSelected), { F, F, F, F, F } },
        { 11, MEMBER (boldWhenSelected), { F, F, F, F, T } },
        { 14, MEMBER (boldWhenSelected), { F, F, F, F, F } },
        { 15, MEMBER (boldWhenSelected), { F, F, F, F, T } },
        { 17, MEMBER (boldWhenSelected), { F, F, F, F, T } },
        { 19, MEMBER (boldWhenSelected), { F, F, F, F, T } },
        { 22, MEMBER (boldWhenSelected), { F, F, F, F, F } },
        { 23, MEMBER (boldWhenSelected), { F, F, F, F, T } },
        { 25, MEMBER (boldWhenSelected), { F, F, F, F, F } },
        { 28, MEMBER (boldWhenSelected), { F, F, F, F, T } },

        { 0, MEMBER (backgroundGradient), { T, T, T, F, T } },
        { 1, MEMBER (backgroundGradient), { T, T, T, F, T } },
        { 5, MEMBER (backgroundGradient), { F, F, F, F, F } },
        { 6, MEMBER (backgroundGradient), { F, F, F, F, F } },
        { 11, MEMBER (backgroundGradient), { T, T, T, F, T } },
        { 12, MEMBER (backgroundGradient), { F, F, F, F, F } },
        { 15, MEMBER (backgroundGradient), { F, F, F, F, F } },
        { 18, MEMBER (backgroundGradient), { F, F, F, F, F } },
        { 19, MEMBER (backgroundGradient), { T, T, T, F, T } },
        { 20, MEMBER (backgroundGradient), { F, F, F, F, F } },
        { 24, MEMBER (backgroundGradient), { F, F, F, F, F } },
        { 26, MEMBER (backgroundGradient), { T, T, T, F, T } },

        { 0, MEMBER (borderVisible), { T, T, T, T, T } },
        { 5, MEMBER (borderVisible), { T, T, T, T, T } },
        { 6, MEMBER (borderVisible), { F, F, F, F, F } },
        { 7, MEMBER (borderVisible), { F, F, F, F, F } },
        { 8, MEMBER (borderVisible), { F, F, F, F, F } },
        { 15, MEMBER (borderVisible), { F, F, F, F, F } },
        { 20, MEMBER (borderVisible), { F, F, F, F, F } },
        { 21, MEMBER (borderVisible), { F, F, F, F, F } },
        { 23, MEMBER (borderVisible), { F, F, F, F, F } },
        { 24, MEMBER (borderVisible), { F, F, F, F, F } },

        { 0, MEMBER (borderGradient), { T, T, T, T, T } },
        { 5, MEMBER (borderGradient), { F, F, F, F, F } },
        { 7, MEMBER (borderGradient), { F, F, F, F, F } },
        { 12, MEMBER (borderGradient), { F, F, F, F, F } },
        { 18, MEMBER (borderGradient), { T, T, T, T, T } },
        { 23, MEMBER (borderGradient), { F, F, F, F, F } },

        { 0, MEMBER (underlined), { F, F, F, F, F } },
        { 3, MEMBER (underlined), { T, T, T, T, T } },
        { 4, MEMBER (underlined), { F, T, T, F, F } },

        { 0, MEMBER (bold), { F, F, F, F, F } },
        { 15, MEMBER (bold), { T, T, T, T, T } },
        { 20, MEMBER (bold), { T, T, T, T, T } },
        { 21, MEMBER (bold), { T, T, T, T, T } },
        { 23, MEMBER (bold), { T, T, T, T, T } },
        { 24, MEMBER (bold), { T, T, T, T, T } },

        { 0, MEMBER (iconAbove), { F, F, F, F, F } },
        { 11, MEMBER (iconAbove), { T, T, T, T, T } },
    };

    auto theme = makeDark();

    for (const auto& row : rows)
        for (int s = 0; s < 5; ++s)
        {
            SCOPED_TRACE (where (row.variant, s, row.field));
            // The checks do not stop at a failure, so one run reports all the wrong flags
            // together.
            EXPECT_EQ (at (*theme, row.variant, s).*(row.member), row.expected[(size_t) s]);
        }
}

/** Sizes and placement: no dark variant changes them between states. */
struct GeometryRow
{
    int variant;
    // Rows are filled by position and these members are all floats, so two swapped values, or
    // members reordered here without the table, would still compile. Keep the order here, the
    // column heading and the rows in step. Variant 6 shows why left and right padding are
    // separate: 1.7 on the left, 13.6 on the right.
    float height, paddingLeft, paddingRight, iconGap, fontHeight, iconSize, borderWidth, radius;
    float marginX, marginY, textOffsetY;
    // Holds juce::Justification flags as a plain number, here the rig's left (1) or centred (36).
    int justification;
};

TEST (DarkButtonStylesValues, GeometryInEveryState)
{
    // One row per variant, 0 to 28, and each is checked against all five states, so a size that
    // changed only on hover would fail here. Such a variant would need a table with one value per
    // state, as the colours have. Zeros are expected values like the rest: variant 15 has an icon
    // size of 0, and variants 17, 26, 27 and 28 have a font height of 0.
    const GeometryRow rows[] = {
        //  h       pL     pR     gap    font    icon   bw     r      mX     mY     tY      just
        { 0, 21.25f, 10.2f, 10.2f, 6.8f, 13.6f, 13.6f, 0.42f, 5.1f, 0.85f, 2.55f, -0.21f, centred },
        { 1, 21.25f, 10.2f, 10.2f, 6.8f, 13.6f, 13.6f, 0.42f, 5.1f, 0.85f, 2.55f, -0.21f, centred },
        { 2, 21.25f, 0.0f, 0.0f, 6.8f, 13.6f, 13.6f, 0.42f, 5.1f, 0.0f, 0.0f, -0.21f, left },
        { 3, 21.25f, 0.0f, 0.0f, 6.8f, 13.6f, 13.6f, 0.42f, 5.1f, 0.0f, 0.0f, -0.21f, left },
        { 4, 21.25f, 0.0f, 0.0f, 6.8f, 13.6f, 13.6f, 0.42f, 5.1f, 0.0f, 0.0f, -0.21f, left },
        { 5, 21.25f, 5.1f, 5.1f, 0.0f, 13.6f, 13.6f, 0.0f, 2.55f, 0.0f, 0.0f, -0.21f, left },
        { 6, 21.25f, 1.7f, 13.6f, 5.1f, 13.6f, 10.2f, 0.0f, 3.4f, 0.0f, 0.0f, -0.21f, left },
        { 7, 21.25f, 6.8f, 6.8f, 5.1f, 13.6f, 10.2f, 0.0f, 3.4f, 0.0f, 0.0f, -0.21f, left },
        { 8, 21.25f, 5.1f, 5.1f, 5.1f, 13.6f, 10.2f, 0.0f, 3.4f, 0.0f, 0.0f, -0.21f, left },
        { 9, 21.25f, 0.0f, 0.0f, 6.8f, 13.6f, 13.6f, 0.42f, 5.1f, 0.0f, 0.0f, -0.21f, left },
        { 10, 21.25f, 0.0f, 0.0f, 6.8f, 13.6f, 11.9f, 0.42f, 5.1f, 0.0f, 0.0f, -0.21f, left },
        { 11, 59.5f, 1.7f, 1.7f, 4.25f, 13.6f, 22.1f, 0.42f, 5.1f, 1.7f, 4.25f, -0.21f, centred },
        { 12, 17.0f, 1.7f, 0.0f, 6.8f, 11.9f, 13.6f, 0.42f, 0.0f, 0.85f, 2.55f, -0.21f, centred },
        { 13, 17.0f, 6.8f, 6.8f, 3.4f, 11.05f, 11.9f, 0.42f, 3.4f, 0.85f, 2.55f, 0.85f, centred },
        { 14, 21.25f, 0.0f, 0.0f, 6.8f, 11.9f, 11.9f, 0.42f, 5.1f, 0.0f, 0.0f, -0.21f, left },
        { 15, 11.9f, 0.0f, 0.0f, 0.0f, 10.2f, 0.0f, 0.0f, 1.7f, 0.0f, 0.0f, 0.0f, centred },
        { 16, 21.25f, 5.1f, 5.1f, 0.0f, 13.6f, 13.6f, 0.42f, 5.1f, 0.85f, 2.55f, -0.21f, centred },
        { 17, 11.9f, 0.0f, 0.0f, 0.0f, 0.0f, 11.9f, 0.0f, 0.0f, 0.0f, 0.0f, -0.21f, centred },
        { 18, 17.0f, 6.8f, 6.8f, 3.4f, 11.05f, 11.9f, 0.42f, 0.0f, 0.85f, 2.55f, 0.85f, centred },
        { 19, 17.0f, 6.8f, 6.8f, 3.4f, 11.05f, 11.9f, 0.42f, 3.4f, 0.85f, 2.55f, 0.85f, centred },
        { 20, 17.0f, 6.8f, 6.8f, 3.4f, 11.05f, 11.9f, 0.42f, 3.4f, 0.85f, 2.55f, 0.85f, centred },
        { 21, 17.0f, 6.8f, 6.8f, 3.4f, 11.05f, 11.9f, 0.42f, 3.4f, 0.85f, 2.55f, 0.85f, centred },
        { 22, 21.25f, 0.0f, 0.0f, 6.8f, 15.3f, 17.0f, 0.42f, 5.1f, 0.0f, 0.0f, -0.21f, left },
        { 23, 11.9f, 0.0f, 0.0f, 0.0f, 10.2f, 0.0f, 0.0f, 1.7f, 0.0f, 0.0f, 0.0f, centred },
        { 24, 11.9f, 0.0f, 0.0f, 0.0f, 10.2f, 0.0f, 0.0f, 1.7f, 0.0f, 0.0f, 0.0f, centred },
        { 25, 21.25f, 0.0f, 0.0f, 6.8f, 13.6f, 13.6f, 0.42f, 5.1f, 0.0f, 0.0f, -0.21f, centred },
        { 26, 11.9f, 0.0f, 0.0f, 0.0f, 0.0f, 11.9f, 0.0f, 0.0f, 0.0f, 0.0f, -0.21f, centred },
        { 27, 16.15f, 0.0f, 0.0f, 0.0f, 0.0f, 16.15f, 0.0f, 0.0f, 0.0f, 0.0f, -0.21f, centred },
        { 28, 10.2f, 1.7f, 1.7f, 0.0f, 0.0f, 8.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.21f, centred },
    };

    auto theme = makeDark();

    for (const auto& row : rows)
        for (int s = 0; s < 5; ++s)
        {
            const auto& r = at (*theme, row.variant, s);
            // One trace serves the twelve checks below. It need not name the field, since a
            // failing EXPECT_EQ prints its own expressions, such as r.height, with both values.
            SCOPED_TRACE (where (row.variant, s, "geometry"));
            // Each size has its own check in place of one comparison of whole records, so a
            // failure points to a single field and the others are still tested. With 29 variants
            // and 5 states this makes 145 * 12 = 1740 checks.
            EXPECT_EQ (r.height, row.height);
            EXPECT_EQ (r.paddingLeft, row.paddingLeft);
            EXPECT_EQ (r.paddingRight, row.paddingRight);
            EXPECT_EQ (r.iconGap, row.iconGap);
            EXPECT_EQ (r.fontHeight, row.fontHeight);
            EXPECT_EQ (r.iconSize, row.iconSize);
            EXPECT_EQ (r.borderWidth, row.borderWidth);
            EXPECT_EQ (r.radius, row.radius);
            EXPECT_EQ (r.marginX, row.marginX);
            EXPECT_EQ (r.marginY, row.marginY);
            EXPECT_EQ (r.textOffsetY, row.textOffsetY);
            EXPECT_EQ (r.justification, row.justification);
        }
}

struct ShadowRow
{
    int variant;
    // Also filled by position from values of one type, so a swap would compile. Equal x and y
    // offsets, as in all the rows below, would hide a swap of those two.
    float stackOffsetY, shadowRadius, shadowOffsetX, shadowOffsetY;
};

TEST (DarkButtonStylesValues, StackOffsetAndShadowGeometry)
{
    // Variant 11 is the one with its own values: a stack offset of 3.4 and a larger shadow, 1.7
    // with offsets of 1.27. The others listed share variant 0's 1.27 and 0.85, even variant 5,
    // whose shadowVisible is false in all five states, so switching a shadow off does not clear
    // its sizes.
    const ShadowRow rows[] = {
        { 0, 0.0f, 1.27f, 0.85f, 0.85f },
        { 5, 0.0f, 1.27f, 0.85f, 0.85f },
        { 11, 3.4f, 1.7f, 1.27f, 1.27f },
        { 19, 0.0f, 1.27f, 0.85f, 0.85f },
        { 27, 0.0f, 1.27f, 0.85f, 0.85f },
    };

    auto theme = makeDark();

    for (const auto& row : rows)
        for (int s = 0; s < 5; ++s)
        {
            const auto& r = at (*theme, row.variant, s);
            SCOPED_TRACE (where (row.variant, s, "stack offset and shadow"));
            // The row's values hold for each state. For variant 11 the pressed and disabled
            // records must still have the 3.4 offset and the 1.7 radius, although the shadow
            // itself is not visible in those two states.
            EXPECT_EQ (r.stackOffsetY, row.stackOffsetY);
            EXPECT_EQ (r.shadowRadius, row.shadowRadius);
            EXPECT_EQ (r.shadowOffsetX, row.shadowOffsetX);
            EXPECT_EQ (r.shadowOffsetY, row.shadowOffsetY);
        }
}

#undef MEMBER
} // namespace
} // namespace darkButtonStylesValuesTest
