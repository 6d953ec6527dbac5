/*
 * Checks the colours and sizes that a newly built light theme holds against values written out in
 * the tests. Each test builds its own theme with makeLightTheme, so none depends on another or on
 * the order they run in. The palette tests walk the shared paletteRows table and reach each member
 * through its pointer, while the sizes, greys, box colours and background colours have their
 * expected values here. Comparisons are exact, so a changed theme value needs the matching change
 * in a table.
 */
#include "LightThemeRig.h"

namespace lightThemePaletteTest
{
using namespace lightThemeRig;

namespace
{
//==============================================================================
TEST (LightThemePalette, EveryPositionHoldsTheLightValue)
{
    const auto light = makeLightTheme();

    // The loop is bounded by the table itself, so a dropped row would go unnoticed without this
    // fixed count.
    ASSERT_EQ (paletteRows().size(), 68u);

    for (size_t i = 0; i < paletteRows().size(); ++i)
    {
        const auto& row = paletteRows()[i];
        SCOPED_TRACE (std::to_string (row.position) + " " + row.member);
        // Ties the written position to the row's place in the table: row 17 must say 17, so rows
        // can't be swapped or repeated unseen.
        EXPECT_EQ (row.position, (int) i);
        EXPECT_EQ (((*light).*(row.field)).getARGB(), row.light);
    }
}

TEST (LightThemePalette, PaletteMembersFollowTheirDeclaredOrder)
{
    // Positions are declaration order: each member lies one colour further on.
    const auto light = makeLightTheme();
    // Addresses are taken as char pointers so that their difference counts bytes.
    const auto* first = reinterpret_cast<const char*> (&((*light).*(paletteRows().front().field)));

    for (const auto& row : paletteRows())
    {
        SCOPED_TRACE (row.member);
        const auto* member = reinterpret_cast<const char*> (&((*light).*(row.field)));
        // With a 4-byte Colour, position 3 must lie 12 bytes after position 0. A member of another
        // type put between two palette colours would shift the later ones and fail here.
        EXPECT_EQ (member - first, (std::ptrdiff_t) (row.position * (int) sizeof (Colour)));
    }
}

TEST (LightThemePalette, Sizes)
{
    struct SizeRow
    {
        const char* member;
        float Theme::*field;
        float expected;
    };

    // The expected numbers already include the 0.85 scale: 15 * 0.85 = 12.75 for fontSize and 6 *
    // 0.85 = 5.1 for borderRadius.
    const SizeRow rows[] {
        { "fontSize", &Theme::fontSize, 12.75f },
        { "heading1Size", &Theme::heading1Size, 22.1f },
        { "heading2Size", &Theme::heading2Size, 18.7f },
        { "heading3Size", &Theme::heading3Size, 15.3f },
        { "heading4Size", &Theme::heading4Size, 13.6f },
        { "heading5Size", &Theme::heading5Size, 11.9f },
        { "heading6Size", &Theme::heading6Size, 11.05f },
        { "borderRadius", &Theme::borderRadius, 5.1f },
        { "borderWidth", &Theme::borderWidth, 0.85f },
        { "scale", &Theme::scale, 0.85f },
    };

    const auto light = makeLightTheme();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.member);
        EXPECT_EQ ((*light).*(row.field), row.expected);
    }
}

TEST (LightThemePalette, Greys)
{
    // Grey i repeats the hex digit i in every channel, so index 11 is 0xbb and index 15 is white.
    const juce::uint32 expected[16] {
        0xff000000,
        0xff111111,
        0xff222222,
        0xff333333,
        0xff444444,
        0xff555555,
        0xff666666,
        0xff777777,
        0xff888888,
        0xff999999,
        0xffaaaaaa,
        0xffbbbbbb,
        0xffcccccc,
        0xffdddddd,
        0xffeeeeee,
        0xffffffff,
    };

    const auto light = makeLightTheme();

    for (size_t i = 0; i < 16; ++i)
    {
        SCOPED_TRACE ("grey " + std::to_string (i));
        EXPECT_EQ (light->greys[i].getARGB(), expected[i]);
    }
}

TEST (LightThemePalette, BoxColors)
{
    const juce::uint32 expected[53] {
        0xffbbbbbb,
        0xffff8800,
        0xffffd363,
        0xffffee00,
        0xffd6be3e,
        0xff94e729,
        0xff00c415,
        0xff9dffb6,
        0xff00fab2,
        0xff78e2ff,
        0xff71acff,
        0xffc391ff,
        0xff8c6aff,
        0xffb061ff,
        0xffe74bff,
        0xffff40b3,
        0xffffa4e2,
        0xff999999,
        0xffbbbbbb,
        0xffdddddd,
        0xff891e28,
        0xffb82834,
        0xfff44c2f,
        0xffb40a57,
        0xffd40b78,
        0xffef1ab0,
        0xffb65e38,
        0xffea793a,
        0xfff39650,
        0xff2115f8,
        0xff214af9,
        0xff33bffa,
        0xffd3ea45,
        0xffe3fc62,
        0xfff9febd,
        0xff0ed018,
        0xff1afb2f,
        0xff2ffe80,
        0xffc525f4,
        0xffe83af4,
        0xfff672e0,
        0xff1baedc,
        0xff1aa6b2,
        0xff1aeefa,
        0xff288ecd,
        0xff257f9b,
        0xff2bd9dc,
        0xff6637d5,
        0xff743ada,
        0xff7d4bda,
        0xff128267,
        0xff18ab97,
        0xff10e9ba,
    };

    const auto light = makeLightTheme();
    // Stops the test on a wrong count, because juce::Array returns a default colour for an index
    // out of range instead of failing.
    ASSERT_EQ (light->boxColors.size(), 53);

    for (int i = 0; i < 53; ++i)
    {
        SCOPED_TRACE ("box colour " + std::to_string (i));
        EXPECT_EQ (light->boxColors[i].getARGB(), expected[i]);
        // The getter must agree with the raw array for each index from 0 to 52.
        EXPECT_EQ (light->getBoxColor (i).getARGB(), expected[i]);
    }
}

TEST (LightThemePalette, BackgroundColors)
{
    // The same values occur in the palette table: positions 3, 5, 6, 7 and 27, then the three aux
    // colours at 0 to 2.
    const juce::uint32 expected[8] {
        0xffd9d9da,
        0xfff1f0ef,
        0xffedeceb,
        0xffe5e4e3,
        0xffececec,
        0xff0000ff,
        0xff66aa66,
        0xffaa80aa,
    };

    const auto light = makeLightTheme();
    ASSERT_EQ (light->backgroundColors.size(), 8);

    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE ("background " + std::to_string (i));
        EXPECT_EQ (light->backgroundColors[i].getARGB(), expected[i]);
    }
}
} // namespace
} // namespace lightThemePaletteTest
