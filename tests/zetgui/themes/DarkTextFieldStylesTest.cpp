/*
 * Compares the text field records of a dark theme with a table covering four variants in two
 * states. The single test builds the theme, fetches the two typefaces that the records are
 * expected to hold, and passes the rows to checkRows together with the map. Sizes and typeface go
 * with the variant, while the text colour goes with the state.
 */
#include "DarkWidgetStylesRig.h"

namespace darkTextFieldStylesTest
{
using namespace darkWidgetStylesRig;

namespace
{
//==============================================================================
TEST (DarkTextFieldStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();
    // The font rows hold typeface pointers, not font names. Two typefaces are needed because
    // variant 3 expects the semi-bold one in both states, while the font rows of variants 0 and 2
    // expect the regular one.
    const auto* mono = typeface (EmbeddedFonts::robotoMonoRegularTypeface());
    const auto* monoSemiBold = typeface (EmbeddedFonts::robotoMonoSemiBoldTypeface());

    // Height and font height change together: 21.25 with 15.3 in variants 0 and 1, 16.49 with 11.9
    // in variant 2, and 25.5 with 18.7 in variant 3. Variants 1 to 3 hide the background and have
    // a radius of 0.0, yet variant 1 still has its background colours pinned. In state 1
    // borderColor is 0xffbbbbbb for variants 0 and 2 but stays 0xff888888 for variant 1, so that
    // row is not a slip to be evened out. textInsetY is negative, -3.4, and the sign is part of
    // the expected value.
    const std::vector<Row> rows {
        { 0, 0, "name", std::string ("TextField") },
        { 0, 0, "font", mono },
        { 0, 0, "horizontalScale", 1.0f },
        { 0, 0, "extraKerning", 0.0f },
        { 0, 0, "height", 21.25f },
        { 0, 0, "textInsetX", 0.85f },
        { 0, 0, "textInsetY", -3.4f },
        { 0, 0, "textExtraHeight", 0.0f },
        { 0, 0, "fontHeight", 15.3f },
        { 0, 0, "backgroundVisible", true },
        { 0, 0, "spareFlag", true },
        { 0, 0, "borderWidth", 0.42f },
        { 0, 0, "radius", 5.1f },
        { 0, 0, "justification", 1 },
        { 0, 0, "textColor", Colour (0xffe0e0e0) },
        { 0, 0, "backgroundColor", Colour (0xff646465) },
        { 0, 0, "highlightedTextColor", Colour (0xffffffff) },
        { 0, 0, "highlightColor", Colour (0xff568cbe) },
        { 0, 0, "borderColor", Colour (0xff888888) },
        { 0, 0, "caretColor", Colour (0xff81cdf4) },
        { 0, 0, "spareColor", Colour (0xffcccccc) },
        { 0, 1, "font", mono },
        { 0, 1, "horizontalScale", 1.0f },
        { 0, 1, "textColor", Colour (0xff999999) },
        { 0, 1, "backgroundColor", Colour (0xff555555) },
        { 0, 1, "highlightedTextColor", Colour (0xffffffff) },
        { 0, 1, "highlightColor", Colour (0xff568cbe) },
        { 0, 1, "borderColor", Colour (0xffbbbbbb) },
        { 0, 1, "caretColor", Colour (0xff81cdf4) },
        { 0, 1, "spareColor", Colour (0xffcccccc) },
        { 1, 0, "textInsetX", 0.0f },
        { 1, 0, "backgroundVisible", false },
        { 1, 0, "radius", 0.0f },
        { 1, 0, "height", 21.25f },
        { 1, 0, "fontHeight", 15.3f },
        { 1, 0, "textColor", Colour (0xffe0e0e0) },
        { 1, 0, "backgroundColor", Colour (0xff646465) },
        { 1, 0, "borderColor", Colour (0xff888888) },
        { 1, 1, "textInsetX", 0.0f },
        { 1, 1, "backgroundVisible", false },
        { 1, 1, "textColor", Colour (0xff999999) },
        { 1, 1, "backgroundColor", Colour (0xff555555) },
        { 1, 1, "borderColor", Colour (0xff888888) },
        { 1, 1, "horizontalScale", 1.0f },
        { 2, 0, "height", 16.49f },
        { 2, 0, "textInsetX", 0.0f },
        { 2, 0, "fontHeight", 11.9f },
        { 2, 0, "backgroundVisible", false },
        { 2, 0, "radius", 0.0f },
        { 2, 0, "font", mono },
        { 2, 0, "textColor", Colour (0xffe0e0e0) },
        { 2, 1, "height", 16.49f },
        { 2, 1, "fontHeight", 11.9f },
        { 2, 1, "textColor", Colour (0xff999999) },
        { 2, 1, "borderColor", Colour (0xffbbbbbb) },
        { 2, 1, "caretColor", Colour (0xff81cdf4) },
        { 3, 0, "font", monoSemiBold },
        { 3, 0, "height", 25.5f },
        { 3, 0, "textInsetX", 0.0f },
        { 3, 0, "fontHeight", 18.7f },
        { 3, 0, "backgroundVisible", false },
        { 3, 0, "radius", 0.0f },
        { 3, 0, "horizontalScale", 1.0f },
        { 3, 1, "font", monoSemiBold },
        { 3, 1, "height", 25.5f },
        { 3, 1, "fontHeight", 18.7f },
        { 3, 1, "textColor", Colour (0xff999999) },
        { 3, 1, "highlightColor", Colour (0xff568cbe) },
    };

    checkRows (theme->textFieldStyles, rows);
}
} // namespace
} // namespace darkTextFieldStylesTest
