/*
 * Compares the picker and icon grid records of a dark theme with tables of expected values. Each
 * test builds a new theme, lists rows of variant, state, field and value, and hands them with the
 * matching map to checkRows, so the tests share no state and can run in any order. The two pickers
 * are checked in three states of a single variant, the grid in two variants, and its filter in
 * one. Several numbers recur from table to table, so a change to a shared look usually means
 * editing more than one of them.
 */
#include "DarkWidgetStylesRig.h"

namespace darkPickerStylesTest
{
using namespace darkWidgetStylesRig;

namespace
{
//==============================================================================
TEST (DarkColorPickerStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

    // The three background colours are equal within each state, for instance 0xff6b6b6c throughout
    // state 1, although backgroundGradient is true in states 0 and 2. The flag and the colours are
    // therefore pinned separately, and neither can be worked out from the other. State 1 raises
    // borderColor to 0xff9b9b9b but leaves the top and bottom border colours as in state 0, and
    // state 2 sets all three to 0xff717171. swatchBorderColor changes with the state even though
    // swatchBorderWidth is 0.0 in states 0 and 2.
    const std::vector<Row> rows {
        { 0, 0, "name", std::string ("ColorPicker") },
        { 0, 0, "bold", false },
        { 0, 0, "height", 21.25f },
        { 0, 0, "paddingLeft", 6.8f },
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
        { 0, 0, "swatchWidth", 25.5f },
        { 0, 0, "swatchHeight", 13.6f },
        { 0, 0, "swatchGap", 6.8f },
        { 0, 0, "swatchRadius", 2.55f },
        { 0, 0, "swatchBorderWidth", 0.0f },
        { 0, 0, "justification", 1 },
        { 0, 0, "backgroundColor", Colour (0xff646465) },
        { 0, 0, "backgroundTopColor", Colour (0xff646465) },
        { 0, 0, "backgroundBottomColor", Colour (0xff646465) },
        { 0, 0, "borderColor", Colour (0xff888888) },
        { 0, 0, "borderTopColor", Colour (0xff9b9b9b) },
        { 0, 0, "borderBottomColor", Colour (0xff717171) },
        { 0, 0, "textColor", Colour (0xffe0e0e0) },
        { 0, 0, "swatchBorderColor", Colour (0xff888888) },
        { 0, 1, "backgroundColor", Colour (0xff6b6b6c) },
        { 0, 1, "backgroundTopColor", Colour (0xff6b6b6c) },
        { 0, 1, "backgroundBottomColor", Colour (0xff6b6b6c) },
        { 0, 1, "borderColor", Colour (0xff9b9b9b) },
        { 0, 1, "borderTopColor", Colour (0xff9b9b9b) },
        { 0, 1, "borderBottomColor", Colour (0xff717171) },
        { 0, 1, "textColor", Colour (0xffeaeaea) },
        { 0, 1, "swatchBorderColor", Colour (0xff81cdf4) },
        { 0, 1, "swatchWidth", 25.5f },
        { 0, 2, "backgroundGradient", true },
        { 0, 2, "borderGradient", true },
        { 0, 2, "backgroundColor", Colour (0xff555555) },
        { 0, 2, "backgroundTopColor", Colour (0xff555555) },
        { 0, 2, "backgroundBottomColor", Colour (0xff555555) },
        { 0, 2, "borderColor", Colour (0xff717171) },
        { 0, 2, "borderTopColor", Colour (0xff717171) },
        { 0, 2, "borderBottomColor", Colour (0xff717171) },
        { 0, 2, "textColor", Colour (0xff999999) },
        { 0, 2, "swatchBorderColor", Colour (0xff717171) },
        { 0, 2, "swatchBorderWidth", 0.0f },
    };

    checkRows (theme->colorPickerStyles, rows);
}

// The text, background and border colours expected here are the same as the colour picker's in all
// three states, and so are the height, paddings, font height and radius. A change meant for both
// pickers has to be made in both tables.
TEST (DarkIconPickerStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

    // Unlike the swatch border of the colour picker, previewBorderColor stays 0xff000000 in all
    // three states. popupWidth and previewSize are repeated for a later state, 187.0 in state 1
    // and 18.7 in state 2, which shows that these sizes do not depend on the state.
    const std::vector<Row> rows {
        { 0, 0, "name", std::string ("IconPicker") },
        { 0, 0, "bold", false },
        { 0, 0, "height", 21.25f },
        { 0, 0, "popupWidth", 187.0f },
        { 0, 0, "paddingLeft", 6.8f },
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
        { 0, 0, "previewSize", 18.7f },
        { 0, 0, "previewGap", 6.8f },
        { 0, 0, "previewRadius", 2.55f },
        { 0, 0, "previewBorderWidth", 0.0f },
        { 0, 0, "previewBorderColor", Colour (0xff000000) },
        { 0, 0, "justification", 1 },
        { 0, 0, "textColor", Colour (0xffe0e0e0) },
        { 0, 0, "backgroundColor", Colour (0xff646465) },
        { 0, 0, "backgroundTopColor", Colour (0xff646465) },
        { 0, 0, "backgroundBottomColor", Colour (0xff646465) },
        { 0, 0, "borderColor", Colour (0xff888888) },
        { 0, 0, "borderTopColor", Colour (0xff9b9b9b) },
        { 0, 0, "borderBottomColor", Colour (0xff717171) },
        { 0, 1, "textColor", Colour (0xffeaeaea) },
        { 0, 1, "backgroundColor", Colour (0xff6b6b6c) },
        { 0, 1, "backgroundTopColor", Colour (0xff6b6b6c) },
        { 0, 1, "backgroundBottomColor", Colour (0xff6b6b6c) },
        { 0, 1, "borderColor", Colour (0xff9b9b9b) },
        { 0, 1, "borderTopColor", Colour (0xff9b9b9b) },
        { 0, 1, "borderBottomColor", Colour (0xff717171) },
        { 0, 1, "previewBorderColor", Colour (0xff000000) },
        { 0, 1, "popupWidth", 187.0f },
        { 0, 2, "textColor", Colour (0xff999999) },
        { 0, 2, "backgroundColor", Colour (0xff555555) },
        { 0, 2, "backgroundTopColor", Colour (0xff555555) },
        { 0, 2, "backgroundBottomColor", Colour (0xff555555) },
        { 0, 2, "borderColor", Colour (0xff717171) },
        { 0, 2, "borderTopColor", Colour (0xff717171) },
        { 0, 2, "borderBottomColor", Colour (0xff717171) },
        { 0, 2, "previewBorderColor", Colour (0xff000000) },
        { 0, 2, "backgroundGradient", true },
        { 0, 2, "previewSize", 18.7f },
    };

    checkRows (theme->iconPickerStyles, rows);
}

//==============================================================================
TEST (DarkIconGridStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

    // The two variants differ in panelVisible, true for 0 and false for 1, and agree in the other
    // fields listed for both, such as 6 columns and a cellSize of 27.2. columns and panelVariant
    // are written as whole numbers without the f suffix, so they enter the rows as int, while the
    // sizes enter as float.
    const std::vector<Row> rows {
        { 0, 0, "name", std::string ("IconGrid") },
        { 0, 0, "panelVariant", 0 },
        { 0, 0, "columns", 6 },
        { 0, 0, "cellSize", 27.2f },
        { 0, 0, "gap", 5.1f },
        { 0, 0, "padding", 6.8f },
        { 0, 0, "selectionInset", 1.7f },
        { 0, 0, "panelVisible", true },
        { 0, 0, "spareFlag", false },
        { 0, 0, "iconColor", Colour (0xffe0e0e0) },
        { 0, 0, "selectedIconColor", Colour (0xff313234) },
        { 0, 0, "selectionColor", Colour (0xff81cdf4) },
        { 1, 0, "name", std::string ("IconGrid") },
        { 1, 0, "panelVisible", false },
        { 1, 0, "columns", 6 },
        { 1, 0, "cellSize", 27.2f },
        { 1, 0, "gap", 5.1f },
        { 1, 0, "iconColor", Colour (0xffe0e0e0) },
        { 1, 0, "selectedIconColor", Colour (0xff313234) },
        { 1, 0, "selectionColor", Colour (0xff81cdf4) },
    };

    checkRows (theme->iconGridStyles, rows);
}

// A single record is checked here, and besides sizes and colours it carries the numbers of two
// other variants.
TEST (DarkIconGridFilterStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

    // iconGridVariant is 1, the number under which the grid table above expects panelVisible to be
    // false. panelVariant is 0. Renumbering the grid variants would call for a look at this row
    // too, because the number is stored as a plain int and nothing in the type ties it to the
    // grid's table.
    const std::vector<Row> rows {
        { 0, 0, "name", std::string ("IconGridFilter") },
        { 0, 0, "iconGridVariant", 1 },
        { 0, 0, "panelVariant", 0 },
        { 0, 0, "margin", 3.4f },
        { 0, 0, "scrollbarGap", 1.7f },
        { 0, 0, "spareFlag", true },
        { 0, 0, "searchGap", 1.7f },
        { 0, 0, "iconInset", 3.4f },
        { 0, 0, "searchFieldColor", Colour (0xff555555) },
        { 0, 0, "searchIconColor", Colour (0xff959595) },
    };

    checkRows (theme->iconGridFilterStyles, rows);
}
} // namespace
} // namespace darkPickerStylesTest
