/*
 * Pins the less obvious records of the dark theme's buttons. Each test builds its own theme with
 * makeDark and reads records through at, so no test sees another's changes and reading adds no
 * keys. Two tests compare whole records through differingFields, which gives the names of the
 * fields that differ, so an unexpected difference fails as surely as a missing one. The others
 * check single values, above all where a record holds a colour that its flags switch off.
 */
#include "DarkButtonStylesRig.h"

namespace darkButtonStylesEdgeCasesTest
{
using namespace darkButtonStylesRig;

namespace
{
//==============================================================================
// A variant's record differs from variant 0's record of the same state in
// exactly the fields the variant sets to a new value.

struct DiffRow
{
    int variant;
    int state;
    // The complete set of names expected back from differingFields, so a field that a variant sets
    // to variant 0's own value must be left out.
    std::set<std::string> fields;
};

TEST (DarkButtonStylesEdgeCases, VariantsDifferFromVariantZeroOnlyWhereTheySetValues)
{
    // The state matters as much as the variant. Variant 9 has variant 0's text colour 0xffe0e0e0
    // in the normal state, so textColor is absent there; selected, it keeps 0xffe0e0e0 where
    // variant 0 turns to 0xff81cdf4, so textColor is listed.
    const DiffRow rows[] = {
        { 7, N, { "boldWhenSelected", "paddingLeft", "paddingRight", "iconGap", "iconSize", "backgroundVisible", "borderVisible", "backgroundGradient", "borderGradient", "borderWidth", "radius", "justification", "shadowVisible", "marginX", "marginY" } },
        { 11, N, { "height", "paddingLeft", "paddingRight", "stackOffsetY", "iconGap", "iconSize", "iconAbove", "borderBottomColor", "shadowColor", "shadowRadius", "shadowOffsetX", "shadowOffsetY", "marginX", "marginY", "textColor" } },
        { 11, P, { "height", "paddingLeft", "paddingRight", "stackOffsetY", "iconGap", "iconSize", "iconAbove", "borderBottomColor", "shadowColor", "shadowRadius", "shadowOffsetX", "shadowOffsetY", "marginX", "marginY", "textColor" } },
        { 16, S, { "paddingLeft", "paddingRight", "iconGap" } },
        { 13, H, { "height", "paddingLeft", "paddingRight", "iconGap", "fontHeight", "iconSize", "radius", "textOffsetY" } },
        { 9, N, { "paddingLeft", "paddingRight", "backgroundVisible", "justification", "shadowVisible", "marginX", "marginY" } },
        { 9, S, { "paddingLeft", "paddingRight", "backgroundVisible", "justification", "shadowVisible", "marginX", "marginY", "boldWhenSelected", "textColor" } },
        { 1, D, { "backgroundTopColor", "backgroundBottomColor" } },
        { 18, P, { "height", "paddingLeft", "paddingRight", "iconGap", "fontHeight", "iconSize", "textOffsetY", "backgroundGradient", "radius", "borderTopColor", "borderBottomColor", "backgroundColor" } },
        { 25, D, { "paddingLeft", "paddingRight", "backgroundVisible", "marginX", "marginY" } },
        { 26, N, { "height", "paddingLeft", "paddingRight", "iconGap", "fontHeight", "iconSize", "backgroundVisible", "borderWidth", "radius", "textColor", "shadowVisible", "marginX", "marginY" } },
        { 5, S, { "paddingLeft", "paddingRight", "iconGap", "backgroundGradient", "borderGradient", "borderWidth", "radius", "justification", "shadowVisible", "marginX", "marginY", "boldWhenSelected", "backgroundColor" } },
    };

    auto theme = makeDark();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (where (row.variant, row.state, "fields differing from variant 0"));
        // Both records are of the same state, or differences between states would be mixed in with
        // those between variants. Sets compare equal whatever order the names are written in.
        EXPECT_EQ (differingFields (at (*theme, row.variant, row.state), at (*theme, 0, row.state)), row.fields);
    }
}

TEST (DarkButtonStylesEdgeCases, VariantSevenKeepsVariantZeroElsewhere)
{
    auto theme = makeDark();
    const auto& r = at (*theme, 7, N);

    // Height and shadow colour equal variant 0's; the margin is variant 7's own, 0 as against
    // 0.85.
    EXPECT_EQ (r.height, 21.25f);
    EXPECT_EQ (r.shadowColor, Colour (0x99000000));
    EXPECT_EQ (r.marginX, 0.0f);
}

TEST (DarkButtonStylesEdgeCases, FlatFillsAndHiddenFills)
{
    auto theme = makeDark();

    // Variant 1 disabled: flat grey although blue gradient colours are set.
    const auto& primaryDisabled = at (*theme, 1, D);
    EXPECT_FALSE (primaryDisabled.backgroundGradient);
    EXPECT_EQ (primaryDisabled.backgroundColor, Colour (0xff555555));
    EXPECT_EQ (primaryDisabled.backgroundTopColor, Colour (0xff91d3f5));

    // Variant 8 selected holds a fill that it never draws.
    EXPECT_EQ (at (*theme, 8, S).backgroundColor, Colour (0xffe1f3fc));
    for (int s = 0; s < 5; ++s)
        EXPECT_FALSE (at (*theme, 8, s).backgroundVisible) << "state " << s;

    // Variant 19 disabled: flat light grey, grey text.
    const auto& smallPrimaryDisabled = at (*theme, 19, D);
    EXPECT_FALSE (smallPrimaryDisabled.backgroundGradient);
    EXPECT_EQ (smallPrimaryDisabled.backgroundColor, Colour (0xffeeeeee));
    EXPECT_EQ (smallPrimaryDisabled.textColor, Colour (0xffbbbbbb));

    // Variant 19 pressed: a grey gradient.
    EXPECT_EQ (at (*theme, 19, P).backgroundTopColor, Colour (0xff787878));
    EXPECT_EQ (at (*theme, 19, P).backgroundBottomColor, Colour (0xff404040));
}

TEST (DarkButtonStylesEdgeCases, IconOnlyVariantsHaveNoTextAndNoBox)
{
    const int iconVariants[] = { 17, 26, 27, 28 };

    auto theme = makeDark();

    for (const int v : iconVariants)
        for (int s = 0; s < 5; ++s)
        {
            SCOPED_TRACE (where (v, s, "fontHeight, backgroundVisible"));
            EXPECT_EQ (at (*theme, v, s).fontHeight, 0.0f);
            EXPECT_FALSE (at (*theme, v, s).backgroundVisible);
        }
}

TEST (DarkButtonStylesEdgeCases, OrangeAndRedShareTheirGeometry)
{
    auto theme = makeDark();

    for (int s = 0; s < 5; ++s)
    {
        SCOPED_TRACE ("state " + std::to_string (s));
        // This works in both directions: hovered, the fills 0xffd48900 and 0xffd40000 and the
        // black and white texts must differ, and another field that came to differ would add its
        // name and fail the test.
        EXPECT_EQ (differingFields (at (*theme, 20, s), at (*theme, 21, s)),
                   (std::set<std::string> { "textColor", "backgroundColor" }));
    }
}
} // namespace
} // namespace darkButtonStylesEdgeCasesTest
