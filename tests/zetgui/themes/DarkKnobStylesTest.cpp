/*
 * Checks the knob records of a dark theme, which are reached by two indexes, first the variant and
 * then the state. A table pins chosen fields of the four built variants in both states, and a
 * field-by-field comparison ties the disabled records of variants 0 and 1 together. The last test
 * asks for a variant that was not built and checks both the record that comes back and what the
 * request does to the map. That request changes the theme, so it works on a theme of its own and
 * uses a second one as the unchanged reference.
 */
#include "DarkWidgetStylesRig.h"

namespace darkKnobStylesTest
{
using namespace darkWidgetStylesRig;

namespace
{
//==============================================================================
TEST (DarkKnobStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

    // Each row gives variant, state, field and expected value. Text is wrapped in std::string so
    // that the row receives a string and not a char pointer. In variant 0, state 1 turns both
    // gradients off but keeps their colours: bodyTopColor is 0xff979798 in both states, while the
    // plain bodyColor goes from 0xff646465 to 0xff555555. Size belongs to the variant and not to
    // the state, with 20.4 for both states of variant 2 and 17.0 for both states of variant 3.
    const std::vector<Row> rows {
        { 0, 0, "name", std::string ("Knob") },
        { 0, 0, "pointerShape", std::string ("RoundedDash") },
        { 0, 0, "shadowVisible", true },
        { 0, 0, "textVisible", true },
        { 0, 0, "arcVisible", true },
        { 0, 0, "ticksVisible", true },
        { 0, 0, "size", 25.5f },
        { 0, 0, "marginPercent", 68.0f },
        { 0, 0, "topMarginPercent", 10.2f },
        { 0, 0, "bodyGradient", true },
        { 0, 0, "borderGradient", true },
        { 0, 0, "borderWidthPercent", 4.25f },
        { 0, 0, "pointerDistancePercent", 51.0f },
        { 0, 0, "pointerWidthPercent", 8.5f },
        { 0, 0, "pointerLengthPercent", 29.75f },
        { 0, 0, "labelHeightFactor", 10.2f },
        { 0, 0, "labelGapPercent", 8.5f },
        { 0, 0, "valueHeightFactor", 11.9f },
        { 0, 0, "indicatorSizePercent", 8.5f },
        { 0, 0, "bodyColor", Colour (0xff646465) },
        { 0, 0, "bodyTopColor", Colour (0xff979798) },
        { 0, 0, "bodyBottomColor", Colour (0xff5a5a5b) },
        { 0, 0, "borderColor", Colour (0xff888888) },
        { 0, 0, "borderTopColor", Colour (0xffcccccc) },
        { 0, 0, "borderBottomColor", Colour (0xff111111) },
        { 0, 0, "pointerColor", Colour (0xff81cdf4) },
        { 0, 0, "arcTrackColor", Colour (0xff777777) },
        { 0, 0, "arcValueColor", Colour (0xff81cdf4) },
        { 0, 0, "tickColor", Colour (0xff999999) },
        { 0, 0, "textColor", Colour (0xffbbbbbb) },
        { 0, 0, "indicatorColor", Colour (0xff81cdf4) },

        { 0, 1, "pointerShape", std::string ("RoundedDash") },
        { 0, 1, "shadowVisible", false },
        { 0, 1, "textVisible", true },
        { 0, 1, "bodyGradient", false },
        { 0, 1, "borderGradient", false },
        { 0, 1, "bodyColor", Colour (0xff555555) },
        { 0, 1, "bodyTopColor", Colour (0xff979798) },
        { 0, 1, "bodyBottomColor", Colour (0xff5a5a5b) },
        { 0, 1, "borderColor", Colour (0xff444444) },
        { 0, 1, "borderTopColor", Colour (0xffcccccc) },
        { 0, 1, "borderBottomColor", Colour (0xff111111) },
        { 0, 1, "pointerColor", Colour (0xff888888) },
        { 0, 1, "arcTrackColor", Colour (0xff555555) },
        { 0, 1, "arcValueColor", Colour (0xff777777) },
        { 0, 1, "tickColor", Colour (0xff666666) },
        { 0, 1, "textColor", Colour (0xff999999) },
        { 0, 1, "indicatorColor", Colour (0xff999999) },

        { 1, 0, "shadowVisible", true },
        { 1, 0, "bodyGradient", false },
        { 1, 0, "borderGradient", false },
        { 1, 0, "bodyColor", Colour (0xffaaaaaa) },
        { 1, 0, "borderColor", Colour (0xff717171) },
        { 1, 0, "pointerColor", Colour (0xff444444) },
        { 1, 0, "arcTrackColor", Colour (0xff777777) },
        { 1, 0, "arcValueColor", Colour (0xff999999) },
        { 1, 0, "textColor", Colour (0xffbbbbbb) },
        { 1, 0, "indicatorColor", Colour (0xffbbbbbb) },
        { 1, 0, "size", 25.5f },
        { 1, 1, "shadowVisible", false },
        { 1, 1, "bodyColor", Colour (0xff555555) },
        { 1, 1, "borderColor", Colour (0xff444444) },
        { 1, 1, "pointerColor", Colour (0xff888888) },
        { 1, 1, "arcValueColor", Colour (0xff777777) },
        { 1, 1, "indicatorColor", Colour (0xff999999) },

        { 2, 0, "shadowVisible", false },
        { 2, 0, "textVisible", false },
        { 2, 0, "arcVisible", false },
        { 2, 0, "ticksVisible", false },
        { 2, 0, "size", 20.4f },
        { 2, 0, "marginPercent", 0.0f },
        { 2, 0, "topMarginPercent", 0.0f },
        { 2, 0, "bodyGradient", false },
        { 2, 0, "borderGradient", false },
        { 2, 0, "borderWidthPercent", 0.0f },
        { 2, 0, "pointerWidthPercent", 17.0f },
        { 2, 0, "labelGapPercent", 0.0f },
        { 2, 0, "pointerDistancePercent", 51.0f },
        { 2, 0, "bodyColor", Colour (0xff777777) },
        { 2, 0, "borderColor", Colour (0xff717171) },
        { 2, 0, "pointerColor", Colour (0xffcccccc) },
        { 2, 0, "arcTrackColor", Colour (0xffbbbbbb) },
        { 2, 0, "arcValueColor", Colour (0xff888888) },
        { 2, 0, "tickColor", Colour (0xff999999) },
        { 2, 0, "textColor", Colour (0xff777777) },
        { 2, 0, "indicatorColor", Colour (0xff777777) },
        { 2, 1, "size", 20.4f },
        { 2, 1, "pointerWidthPercent", 17.0f },
        { 2, 1, "bodyColor", Colour (0xffbbbbbb) },
        { 2, 1, "borderColor", Colour (0xffeeeeee) },
        { 2, 1, "pointerColor", Colour (0xff666666) },
        { 2, 1, "arcTrackColor", Colour (0xffbbbbbb) },
        { 2, 1, "arcValueColor", Colour (0xff999999) },
        { 2, 1, "tickColor", Colour (0xff999999) },
        { 2, 1, "textColor", Colour (0xff999999) },
        { 2, 1, "indicatorColor", Colour (0xff999999) },

        { 3, 0, "shadowVisible", false },
        { 3, 0, "textVisible", false },
        { 3, 0, "arcVisible", true },
        { 3, 0, "ticksVisible", false },
        { 3, 0, "size", 17.0f },
        { 3, 0, "marginPercent", 17.0f },
        { 3, 0, "topMarginPercent", 0.0f },
        { 3, 0, "bodyGradient", false },
        { 3, 0, "borderWidthPercent", 0.0f },
        { 3, 0, "labelGapPercent", 0.0f },
        { 3, 0, "pointerWidthPercent", 8.5f },
        { 3, 0, "bodyColor", Colour (0xff777777) },
        { 3, 0, "borderColor", Colour (0xff717171) },
        { 3, 0, "pointerColor", Colour (0xffcccccc) },
        { 3, 0, "arcValueColor", Colour (0xff888888) },
        { 3, 0, "indicatorColor", Colour (0xff777777) },
        { 3, 1, "size", 17.0f },
        { 3, 1, "marginPercent", 17.0f },
        { 3, 1, "bodyColor", Colour (0xffbbbbbb) },
        { 3, 1, "borderColor", Colour (0xffeeeeee) },
        { 3, 1, "pointerColor", Colour (0xff666666) },
        { 3, 1, "arcTrackColor", Colour (0xffbbbbbb) },
        { 3, 1, "arcValueColor", Colour (0xff999999) },
        { 3, 1, "textColor", Colour (0xff999999) },
        { 3, 1, "indicatorColor", Colour (0xff999999) },
    };

    checkRows (theme->knobStyles, rows);
}

// The table above has only six rows for variant 1, state 1. This test covers the remaining listed
// fields by comparing with variant 0: arcTrackColor, for example, is pinned to 0xff555555 there
// and must therefore be the same here. A change to one disabled record has to be made to the other
// as well.
TEST (DarkKnobStyles, DisabledVariantOneEqualsDisabledVariantZero)
{
    const auto theme = makeDarkTheme();
    // at throws when a key is absent, so a record that was not built fails the test and is not
    // created by the reading itself.
    const auto& a = theme->knobStyles.at (0).at (1);
    const auto& b = theme->knobStyles.at (1).at (1);

    // The loop takes its fields from the record's own field list, so a field added to that list is
    // compared here without a change to the test.
    for (const auto& field : styleRecords::fieldsOf<Theme::KnobStyle>())
    {
        SCOPED_TRACE (field.name);
        // EXPECT_TRUE alone would report only that the expression was false, so both values are
        // added to the message as text.
        EXPECT_TRUE (field.get (a) == field.get (b)) << describe (field.get (a)) << " against " << describe (field.get (b));
    }
}

// Asking for variant 4 must add exactly one record, filled with the default values. It must not
// hand out a built variant in its place: bodyColor is 0xffffffff in the default but 0xff646465 in
// variant 0, so such a fallback would fail. Some fields, such as size 25.5, agree in both and
// could not show the difference.
TEST (DarkKnobStyles, LookupOfAnUnbuiltVariantInsertsTheDefaultAndLeavesTheRestAlone)
{
    const auto theme = makeDarkTheme();
    // The reference is a separate theme and is not asked for variant 4, so it still holds only
    // what the build put there.
    const auto reference = makeDarkTheme();

    // The lookup has to run before the keys are collected below, because it is what adds the pair
    // 4, 0 to the map.
    const auto& inserted = theme->getKnobStyle (4, 0);

    // The default knob record.
    const std::vector<Row> defaults {
        { 4, 0, "name", std::string ("Knob") },
        { 4, 0, "pointerShape", std::string ("RoundedDash") },
        { 4, 0, "size", 25.5f },
        { 4, 0, "bodyGradient", true },
        { 4, 0, "bodyColor", Colour (0xffffffff) },
        { 4, 0, "bodyBottomColor", Colour (0xfff2f2f2) },
        { 4, 0, "borderTopColor", Colour (0xffdddddd) },
        { 4, 0, "pointerColor", Colour (0xff2289ba) },
        { 4, 0, "arcValueColor", Colour (0xff2289ba) },
        { 4, 0, "textColor", Colour (0xff777777) },
        { 4, 0, "indicatorColor", Colour (0xff2289ba) },
    };

    // checkRecord is given the record that the lookup returned, so these rows test the result of
    // the call itself. That the record also landed in the map is shown by the key check that
    // follows.
    for (const auto& row : defaults)
        checkRecord (inserted, row);

    // Eight pairs come from the build, four variants with two states each, and the ninth from the
    // lookup. There is no pair 4, 1: only the requested state may be added, not the whole variant.
    const Keys expectedKeys { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 }, { 3, 0 }, { 3, 1 }, { 4, 0 } };
    EXPECT_EQ (keysOf (theme->knobStyles), expectedKeys) << describe (keysOf (theme->knobStyles));

    // The built records are untouched: compare them with a fresh build.
    auto built = theme->knobStyles;
    // built is a copy, so erasing here leaves the theme's own map as it was. Erasing the outer key
    // 4 drops the inserted variant with its state, and what remains must match the reference
    // without a difference. Without this step the inserted record itself would count as one.
    built.erase (4);
    EXPECT_TRUE (mapDiffs (built, reference->knobStyles).empty());
}
} // namespace
} // namespace darkKnobStylesTest
