/*
 * Checks the dialog record of a dark theme against a table of expected values, then checks when
 * that record takes its background from the palette. Both tests build their own theme, so the
 * palette edits in the second cannot reach the first. The record is read from dialogStyles by a
 * single index, and the second number of each table row is 0.
 */
#include "DarkWidgetStylesRig.h"

namespace darkDialogStylesTest
{
using namespace darkWidgetStylesRig;

namespace
{
//==============================================================================
TEST (DarkDialogStyles, ValuesMatchTheTable)
{
    const auto theme = makeDarkTheme();
    const auto* latoBold = typeface (EmbeddedFonts::latoBoldTypeface());

    const std::vector<Row> rows {
        { 0, 0, "name", std::string ("Dialog") },
        { 0, 0, "borderWidth", 1.06f },
        { 0, 0, "radius", 5.1f },
        { 0, 0, "titleFont", latoBold },
        { 0, 0, "titleFontHeight", 15.3f },
        { 0, 0, "titleVisible", true },
        { 0, 0, "footerVisible", false },
        { 0, 0, "titleHeight", 25.5f },
        { 0, 0, "footerHeight", 34.0f },
        { 0, 0, "defaultWidth", 170.0f },
        { 0, 0, "defaultHeight", 85.0f },
        { 0, 0, "alertWidth", 297.5f },
        { 0, 0, "alertHeight", 153.0f },
        { 0, 0, "alertButtonWidth", 76.5f },
        { 0, 0, "margin", 8.5f },
        { 0, 0, "spareSize", 10.2f },
        { 0, 0, "titleGradient", true },
        { 0, 0, "backgroundColor", Colour (0xff404144) },
        { 0, 0, "borderColor", Colour (0xff777777) },
        { 0, 0, "titleBarColor", Colour (0xff3e3e3e) },
        { 0, 0, "titleBarTopColor", Colour (0xff434343) },
        { 0, 0, "titleBarBottomColor", Colour (0xff373737) },
        { 0, 0, "spareColor", Colour (0xff404144) },
        { 0, 0, "titleColor", Colour (0xffe0e0e0) },
        { 0, 0, "separatorColor", Colour (0xff000000) },
        { 0, 0, "overlayColor", Colour (0x40000000) },
    };

    checkRows (theme->dialogStyles, rows);
}

// The record keeps its own copy of the background. Built on 0xff404144, it ignores a palette
// change to 0xff123456 until initDarkDialogStyles runs again, and then holds 0xff123456 even after
// the palette moves on to 0xff654321.
TEST (DarkDialogStyles, KeepsTheBackgroundReadAtBuildTime)
{
    const auto theme = makeDarkTheme();

    // The built record, then the palette changes afterwards.
    theme->backgroundColor = Colour (0xff123456);
    EXPECT_EQ (theme->dialogStyles.at (0).backgroundColor, Colour (0xff404144));
    EXPECT_EQ (theme->dialogStyles.at (0).spareColor, Colour (0xff404144));

    // Built again on another palette: the dialog takes the palette as it is
    // now and keeps it when the palette changes once more.
    theme->initDarkDialogStyles();
    // This edit must come after the rebuild and before the cases are filled. A third colour tells
    // a stored copy from a value still read from the palette.
    theme->backgroundColor = Colour (0xff654321);

    struct Case
    {
        const char* field;
        Colour actual;
        Colour expected;
    };

    // borderColor does not follow the background: it is still 0xff777777 after the rebuild.
    const std::vector<Case> cases {
        { "backgroundColor", theme->dialogStyles.at (0).backgroundColor, Colour (0xff123456) },
        { "spareColor", theme->dialogStyles.at (0).spareColor, Colour (0xff123456) },
        { "borderColor", theme->dialogStyles.at (0).borderColor, Colour (0xff777777) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.field);
        EXPECT_EQ (c.actual, c.expected);
    }
}
} // namespace
} // namespace darkDialogStylesTest
