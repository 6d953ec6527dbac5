/*
 * Checks the scrollbar, select and searchable select records of a dark theme. Three tests compare
 * chosen fields with tables, where a row names the variant, the state, the field and the expected
 * value. The last test sets the two select kinds side by side and requires their normal state to
 * agree in all listed fields but the name. The tables and that comparison overlap, so a change to
 * the normal state of one select kind must be carried over to the other or the last test fails.
 */
#include "DarkWidgetStylesRig.h"

namespace darkSelectStylesTest
{
using namespace darkWidgetStylesRig;

namespace
{
//==============================================================================
TEST (DarkScrollbarStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

    // Three variants are checked in three states. Thickness depends on the variant alone: 7.65,
    // 10.2 and 8.5 for variants 0, 1 and 2. The thumb colour follows the state, and in variant 0
    // it runs from 0xff666666 through 0xff7f7f7f to 0xff81cdf4. The thumb border does not move in
    // step with it: it goes from 0xff777777 to 0xff8d8d8d in state 1 and is back at 0xff777777 in
    // state 2, so state 2 must not inherit the border of state 1.
    const std::vector<Row> rows {
        { 0, 0, "name", std::string ("Scrollbar") },
        { 0, 0, "thickness", 7.65f },
        { 0, 0, "trackVisible", true },
        { 0, 0, "trackBorderWidth", 0.0f },
        { 0, 0, "trackRadius", 4.25f },
        { 0, 0, "trackColor", Colour (0xff313234) },
        { 0, 0, "trackBorderColor", Colour (0xff313234) },
        { 0, 0, "thumbColor", Colour (0xff666666) },
        { 0, 0, "thumbBorderColor", Colour (0xff777777) },
        { 0, 0, "thumbBorderWidth", 0.0f },
        { 0, 0, "thumbRadius", 4.25f },
        { 0, 0, "thumbInset", 0.0f },
        { 0, 1, "thumbColor", Colour (0xff7f7f7f) },
        { 0, 1, "thumbBorderColor", Colour (0xff8d8d8d) },
        { 0, 1, "trackColor", Colour (0xff313234) },
        { 0, 2, "thumbColor", Colour (0xff81cdf4) },
        { 0, 2, "thumbBorderColor", Colour (0xff777777) },
        { 0, 2, "thickness", 7.65f },
        { 1, 0, "thickness", 10.2f },
        { 1, 0, "trackVisible", false },
        { 1, 0, "thumbColor", Colour (0xff666666) },
        { 1, 0, "thumbRadius", 4.25f },
        { 1, 1, "thickness", 10.2f },
        { 1, 1, "thumbColor", Colour (0xff7f7f7f) },
        { 1, 1, "thumbBorderColor", Colour (0xff8d8d8d) },
        { 1, 2, "trackVisible", false },
        { 1, 2, "thumbColor", Colour (0xff81cdf4) },
        { 1, 2, "thumbInset", 0.0f },
        { 2, 0, "thickness", 8.5f },
        { 2, 0, "trackVisible", false },
        { 2, 0, "thumbRadius", 2.55f },
        { 2, 0, "trackRadius", 4.25f },
        { 2, 1, "thumbColor", Colour (0xff7f7f7f) },
        { 2, 1, "thumbRadius", 2.55f },
        { 2, 2, "thumbColor", Colour (0xff81cdf4) },
        { 2, 2, "thumbBorderColor", Colour (0xff777777) },
        { 2, 2, "thickness", 8.5f },
    };

    checkRows (theme->scrollbarStyles, rows);
}

//==============================================================================
TEST (DarkSelectStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

    // State 1 keeps borderColor at 0xff888888 and lightens only the top and bottom border colours
    // to 0xffafafaf. State 2 does the reverse: borderColor becomes 0xffbbbbbb, the top and bottom
    // colours are those of state 0, and both gradient flags are off. Each border colour therefore
    // needs its own row in each state.
    const std::vector<Row> rows {
        { 0, 0, "name", std::string ("Select") },
        { 0, 0, "bold", false },
        { 0, 0, "height", 21.25f },
        { 0, 0, "paddingLeft", 10.2f },
        { 0, 0, "paddingRight", 3.4f },
        { 0, 0, "iconGap", 6.8f },
        { 0, 0, "fontHeight", 13.17f },
        { 0, 0, "iconSize", 13.6f },
        { 0, 0, "backgroundVisible", true },
        { 0, 0, "borderVisible", true },
        { 0, 0, "backgroundGradient", true },
        { 0, 0, "borderGradient", true },
        { 0, 0, "underlined", false },
        { 0, 0, "borderWidth", 0.42f },
        { 0, 0, "radius", 5.1f },
        { 0, 0, "justification", 1 },
        { 0, 0, "textColor", Colour (0xffe0e0e0) },
        { 0, 0, "backgroundColor", Colour (0xff646465) },
        { 0, 0, "backgroundTopColor", Colour (0xff646465) },
        { 0, 0, "backgroundBottomColor", Colour (0xff646465) },
        { 0, 0, "borderColor", Colour (0xff888888) },
        { 0, 0, "borderTopColor", Colour (0xff9b9b9b) },
        { 0, 0, "borderBottomColor", Colour (0xff717171) },
        { 0, 1, "name", std::string ("Select") },
        { 0, 1, "backgroundGradient", true },
        { 0, 1, "textColor", Colour (0xffeaeaea) },
        { 0, 1, "backgroundColor", Colour (0xff6b6b6c) },
        { 0, 1, "backgroundTopColor", Colour (0xff6b6b6c) },
        { 0, 1, "backgroundBottomColor", Colour (0xff6b6b6c) },
        { 0, 1, "borderColor", Colour (0xff888888) },
        { 0, 1, "borderTopColor", Colour (0xffafafaf) },
        { 0, 1, "borderBottomColor", Colour (0xffafafaf) },
        { 0, 2, "backgroundGradient", false },
        { 0, 2, "borderGradient", false },
        { 0, 2, "textColor", Colour (0xff999999) },
        { 0, 2, "backgroundColor", Colour (0xff555555) },
        { 0, 2, "backgroundTopColor", Colour (0xff555555) },
        { 0, 2, "backgroundBottomColor", Colour (0xff555555) },
        { 0, 2, "borderColor", Colour (0xffbbbbbb) },
        { 0, 2, "borderTopColor", Colour (0xff9b9b9b) },
        { 0, 2, "borderBottomColor", Colour (0xff717171) },
        { 0, 2, "fontHeight", 13.17f },
    };

    checkRows (theme->selectStyles, rows);
}

// Only the normal state is shared with the plain select. States 1 and 2 have their own colours, so
// their rows cannot be copied from the table above.
TEST (DarkSearchableSelectStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

    // State 1 puts dark text, 0xff4a4a4a, on a lighter background, 0xff979798, where the plain
    // select has light text on 0xff6b6b6c. In state 2 backgroundColor is 0xffeeeeee while the top
    // and bottom colours stay at 0xff646465, the values of state 0. With backgroundGradient false
    // in that state, the plain colour and the gradient pair are separate settings, and aligning
    // them would break these rows.
    const std::vector<Row> rows {
        { 0, 0, "name", std::string ("SearchableSelect") },
        { 0, 0, "height", 21.25f },
        { 0, 0, "paddingLeft", 10.2f },
        { 0, 0, "fontHeight", 13.17f },
        { 0, 0, "justification", 1 },
        { 0, 0, "textColor", Colour (0xffe0e0e0) },
        { 0, 0, "backgroundColor", Colour (0xff646465) },
        { 0, 0, "backgroundTopColor", Colour (0xff646465) },
        { 0, 0, "backgroundBottomColor", Colour (0xff646465) },
        { 0, 0, "borderColor", Colour (0xff888888) },
        { 0, 0, "borderTopColor", Colour (0xff9b9b9b) },
        { 0, 0, "borderBottomColor", Colour (0xff717171) },
        { 0, 1, "name", std::string ("SearchableSelect") },
        { 0, 1, "textColor", Colour (0xff4a4a4a) },
        { 0, 1, "backgroundColor", Colour (0xff979798) },
        { 0, 1, "backgroundTopColor", Colour (0xff979798) },
        { 0, 1, "backgroundBottomColor", Colour (0xff979798) },
        { 0, 1, "borderColor", Colour (0xffafafaf) },
        { 0, 1, "borderTopColor", Colour (0xffafafaf) },
        { 0, 1, "borderBottomColor", Colour (0xffafafaf) },
        { 0, 1, "backgroundGradient", true },
        { 0, 2, "backgroundGradient", false },
        { 0, 2, "borderGradient", false },
        { 0, 2, "textColor", Colour (0xff999999) },
        { 0, 2, "backgroundColor", Colour (0xffeeeeee) },
        { 0, 2, "backgroundTopColor", Colour (0xff646465) },
        { 0, 2, "backgroundBottomColor", Colour (0xff646465) },
        { 0, 2, "borderColor", Colour (0xffbbbbbb) },
        { 0, 2, "borderTopColor", Colour (0xff9b9b9b) },
        { 0, 2, "borderBottomColor", Colour (0xff717171) },
        { 0, 2, "radius", 5.1f },
    };

    checkRows (theme->searchableSelectStyles, rows);
}

// The table covers only part of the searchable select's normal state. This comparison ties the
// other listed fields to the plain select, for example paddingRight and iconSize, which have no
// row of their own above.
TEST (DarkSearchableSelectStyles, NormalStateEqualsTheSelectsButForTheName)
{
    const auto theme = makeDarkTheme();
    const auto& select = theme->selectStyles.at (0).at (0);
    const auto& searchable = theme->searchableSelectStyles.at (0).at (0);

    // Both records are read through the field list of Theme::SelectStyle, so one accessor serves
    // the two maps.
    for (const auto& field : styleRecords::fieldsOf<Theme::SelectStyle>())
    {
        // The checks below print only their expression, which is the same on each pass, so the
        // trace is what tells which field failed.
        SCOPED_TRACE (field.name);
        // The name must differ, "Select" against "SearchableSelect", so that a record copied
        // without renaming it is caught. Building a std::string makes this a comparison of the
        // characters and not of two pointers.
        if (std::string (field.name) == "name")
            EXPECT_FALSE (field.get (select) == field.get (searchable));
        else
            EXPECT_TRUE (field.get (select) == field.get (searchable));
    }
}
} // namespace
} // namespace darkSelectStylesTest
