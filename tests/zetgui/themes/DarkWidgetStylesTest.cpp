#include "zetgui/themes/BuiltInThemes.h"

#include "resources/EmbeddedFonts.h"

#include "StyleRecordFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace darkWidgetStylesTest
{
namespace
{
using Theme = zet::Theme;
using juce::Colour;

std::unique_ptr<Theme> makeDarkTheme()
{
    auto theme = std::make_unique<Theme>();
    zet::createDarkTheme (*theme);
    return theme;
}

using styleRecords::describe;
using styleRecords::typeface;
using styleRecords::Value;

//==============================================================================
// Expected values, one row per (variant, state, field). Single-level maps use
// state 0 in their rows.
struct Row
{
    int variant;
    int state;
    const char* field;
    Value expected;
};

template <typename Stored>
void checkRecord (const Stored& record, const Row& row)
{
    SCOPED_TRACE (testing::Message() << "variant " << row.variant << " state " << row.state << " field " << row.field);
    const auto* field = styleRecords::findField<Stored> (row.field);
    ASSERT_NE (field, nullptr) << "unknown field";
    const auto actual = field->get (record);
    EXPECT_TRUE (actual == row.expected) << "actual " << describe (actual) << ", expected " << describe (row.expected);
}

template <typename Stored>
void checkRows (const std::map<int, std::map<int, Stored>>& map, const std::vector<Row>& rows)
{
    for (const auto& row : rows)
    {
        ASSERT_EQ (map.count (row.variant), 1u) << "variant " << row.variant;
        ASSERT_EQ (map.at (row.variant).count (row.state), 1u) << "variant " << row.variant << " state " << row.state;
        checkRecord (map.at (row.variant).at (row.state), row);
    }
}

template <typename Stored>
void checkRows (const std::map<int, Stored>& map, const std::vector<Row>& rows)
{
    for (const auto& row : rows)
    {
        ASSERT_EQ (map.count (row.variant), 1u) << "variant " << row.variant;
        checkRecord (map.at (row.variant), row);
    }
}

//==============================================================================
// Whole-map comparison: the (variant, state, field) entries that differ.
template <typename Stored>
std::set<std::string> mapDiffs (const std::map<int, std::map<int, Stored>>& a,
                                const std::map<int, std::map<int, Stored>>& b)
{
    std::set<std::string> diffs;
    for (const auto& variant : a)
        for (const auto& state : variant.second)
        {
            const auto prefix = std::to_string (variant.first) + "/" + std::to_string (state.first) + " ";
            if (b.count (variant.first) == 0 || b.at (variant.first).count (state.first) == 0)
            {
                diffs.insert (prefix + "missing");
                continue;
            }
            for (const auto& field : styleRecords::fieldsOf<Stored>())
                if (! (field.get (state.second) == field.get (b.at (variant.first).at (state.first))))
                    diffs.insert (prefix + field.name);
        }
    for (const auto& variant : b)
        for (const auto& state : variant.second)
            if (a.count (variant.first) == 0 || a.at (variant.first).count (state.first) == 0)
                diffs.insert (std::to_string (variant.first) + "/" + std::to_string (state.first) + " extra");
    return diffs;
}

template <typename Stored>
std::set<std::string> mapDiffs (const std::map<int, Stored>& a, const std::map<int, Stored>& b)
{
    std::set<std::string> diffs;
    for (const auto& variant : a)
    {
        const auto prefix = std::to_string (variant.first) + " ";
        if (b.count (variant.first) == 0)
        {
            diffs.insert (prefix + "missing");
            continue;
        }
        for (const auto& field : styleRecords::fieldsOf<Stored>())
            if (! (field.get (variant.second) == field.get (b.at (variant.first))))
                diffs.insert (prefix + field.name);
    }
    for (const auto& variant : b)
        if (a.count (variant.first) == 0)
            diffs.insert (std::to_string (variant.first) + " extra");
    return diffs;
}

//==============================================================================
using Keys = std::set<std::pair<int, int>>;

template <typename Stored>
Keys keysOf (const std::map<int, std::map<int, Stored>>& map)
{
    Keys keys;
    for (const auto& variant : map)
        for (const auto& state : variant.second)
            keys.insert ({ variant.first, state.first });
    return keys;
}

template <typename Stored>
Keys keysOf (const std::map<int, Stored>& map)
{
    Keys keys;
    for (const auto& variant : map)
        keys.insert ({ variant.first, 0 });
    return keys;
}

std::string describe (const Keys& keys)
{
    std::string text;
    for (const auto& k : keys)
        text += "(" + std::to_string (k.first) + "," + std::to_string (k.second) + ") ";
    return text;
}

//==============================================================================
TEST (DarkWidgetStyles, KeySetsAreExactlyTheBuiltOnes)
{
    // A fresh record: nothing has looked anything up yet.
    const auto theme = makeDarkTheme();

    struct Case
    {
        const char* map;
        Keys actual;
        Keys expected;
    };

    const std::vector<Case> cases {
        { "Scrollbar", keysOf (theme->scrollbarStyles), { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 1 }, { 1, 2 }, { 2, 0 }, { 2, 1 }, { 2, 2 } } },
        { "Select", keysOf (theme->selectStyles), { { 0, 0 }, { 0, 1 }, { 0, 2 } } },
        { "SearchableSelect", keysOf (theme->searchableSelectStyles), { { 0, 0 }, { 0, 1 }, { 0, 2 } } },
        { "TextField", keysOf (theme->textFieldStyles), { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 }, { 3, 0 }, { 3, 1 } } },
        { "ColorPicker", keysOf (theme->colorPickerStyles), { { 0, 0 }, { 0, 1 }, { 0, 2 } } },
        { "IconPicker", keysOf (theme->iconPickerStyles), { { 0, 0 }, { 0, 1 }, { 0, 2 } } },
        { "IconGrid", keysOf (theme->iconGridStyles), { { 0, 0 }, { 1, 0 } } },
        { "IconGridFilter", keysOf (theme->iconGridFilterStyles), { { 0, 0 } } },
        { "Knob", keysOf (theme->knobStyles), { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 }, { 3, 0 }, { 3, 1 } } },
        { "Dialog", keysOf (theme->dialogStyles), { { 0, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.map);
        EXPECT_EQ (c.actual, c.expected) << "actual " << describe (c.actual) << "expected " << describe (c.expected);
    }
}

//==============================================================================
TEST (DarkScrollbarStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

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

TEST (DarkSearchableSelectStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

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

TEST (DarkSearchableSelectStyles, NormalStateEqualsTheSelectsButForTheName)
{
    const auto theme = makeDarkTheme();
    const auto& select = theme->selectStyles.at (0).at (0);
    const auto& searchable = theme->searchableSelectStyles.at (0).at (0);

    for (const auto& field : styleRecords::fieldsOf<Theme::SelectStyle>())
    {
        SCOPED_TRACE (field.name);
        if (std::string (field.name) == "name")
            EXPECT_FALSE (field.get (select) == field.get (searchable));
        else
            EXPECT_TRUE (field.get (select) == field.get (searchable));
    }
}

//==============================================================================
TEST (DarkTextFieldStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();
    const auto* mono = typeface (EmbeddedFonts::robotoMonoRegularTypeface());
    const auto* monoSemiBold = typeface (EmbeddedFonts::robotoMonoSemiBoldTypeface());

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

//==============================================================================
TEST (DarkColorPickerStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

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

TEST (DarkIconPickerStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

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

TEST (DarkIconGridFilterStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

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

//==============================================================================
TEST (DarkKnobStyles, ValuesMatchTheTables)
{
    const auto theme = makeDarkTheme();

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

TEST (DarkKnobStyles, DisabledVariantOneEqualsDisabledVariantZero)
{
    const auto theme = makeDarkTheme();
    const auto& a = theme->knobStyles.at (0).at (1);
    const auto& b = theme->knobStyles.at (1).at (1);

    for (const auto& field : styleRecords::fieldsOf<Theme::KnobStyle>())
    {
        SCOPED_TRACE (field.name);
        EXPECT_TRUE (field.get (a) == field.get (b)) << describe (field.get (a)) << " against " << describe (field.get (b));
    }
}

TEST (DarkKnobStyles, LookupOfAnUnbuiltVariantInsertsTheDefaultAndLeavesTheRestAlone)
{
    const auto theme = makeDarkTheme();
    const auto reference = makeDarkTheme();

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

    for (const auto& row : defaults)
        checkRecord (inserted, row);

    const Keys expectedKeys { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 }, { 3, 0 }, { 3, 1 }, { 4, 0 } };
    EXPECT_EQ (keysOf (theme->knobStyles), expectedKeys) << describe (keysOf (theme->knobStyles));

    // The built records are untouched: compare them with a fresh build.
    auto built = theme->knobStyles;
    built.erase (4);
    EXPECT_TRUE (mapDiffs (built, reference->knobStyles).empty());
}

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
    theme->backgroundColor = Colour (0xff654321);

    struct Case
    {
        const char* field;
        Colour actual;
        Colour expected;
    };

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

//==============================================================================
// Odd values that look like slips but are the intended look.
TEST (DarkWidgetStyles, OddValuesAreKept)
{
    const auto theme = makeDarkTheme();

    struct Case
    {
        const char* what;
        Colour actual;
        Colour expected;
    };

    const std::vector<Case> cases {
        { "searchable select disabled background", theme->searchableSelectStyles.at (0).at (2).backgroundColor, Colour (0xffeeeeee) },
        { "searchable select disabled gradient top", theme->searchableSelectStyles.at (0).at (2).backgroundTopColor, Colour (0xff646465) },
        { "searchable select hover text", theme->searchableSelectStyles.at (0).at (1).textColor, Colour (0xff4a4a4a) },
        { "scrollbar held thumb border", theme->scrollbarStyles.at (0).at (2).thumbBorderColor, Colour (0xff777777) },
        { "text field variant 1 disabled border", theme->textFieldStyles.at (1).at (1).borderColor, Colour (0xff888888) },
        { "knob variant 2 disabled border", theme->knobStyles.at (2).at (1).borderColor, Colour (0xffeeeeee) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.actual, c.expected);
    }
}

//==============================================================================
// The derivations printed beside these styles, computed with this JUCE.
TEST (DarkWidgetStyles, PrintedDerivationsHold)
{
    enum class Op { darker, brighter, withAlpha, withAlphaByte };

    struct Case
    {
        juce::uint32 source;
        Op op;
        float amount;
        juce::uint32 printed;
    };

    const std::vector<Case> cases {
        { 0xff2289ba, Op::darker, 0.2f, 0xff1c729b },
        { 0xff494848, Op::brighter, 1.0f, 0xffa4a3a3 },
        { 0xff494848, Op::withAlpha, 0.7f, 0xb2494848 },
        { 0xff000000, Op::withAlphaByte, 64.0f, 0x40000000 },   // the dialog overlay: black at alpha 0x40
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << std::hex << c.source << " op " << static_cast<int> (c.op) << " amount " << c.amount);
        const Colour source (c.source);
        Colour result;
        switch (c.op)
        {
            case Op::darker:        result = source.darker (c.amount); break;
            case Op::brighter:      result = source.brighter (c.amount); break;
            case Op::withAlpha:     result = source.withAlpha (c.amount); break;
            case Op::withAlphaByte: result = source.withAlpha (static_cast<juce::uint8> (c.amount)); break;
        }
        EXPECT_EQ (result.getARGB(), c.printed) << std::hex << result.getARGB();
    }

    const auto theme = makeDarkTheme();
    EXPECT_EQ (theme->dialogStyles.at (0).overlayColor, Colour (0xff000000).withAlpha (static_cast<juce::uint8> (0x40)));
}

//==============================================================================
// Each builder run a second time on the finished record restores its map.
TEST (DarkWidgetStyles, SecondRunRestoresEveryMap)
{
    const auto reference = makeDarkTheme();

    struct Case
    {
        const char* builder;
        std::function<void (Theme&)> change;
        std::function<void (Theme&)> rebuild;
        std::function<std::set<std::string> (const Theme&, const Theme&)> diff;
    };

    const std::vector<Case> cases {
        { "Scrollbar",
          [] (Theme& t) { t.scrollbarStyles.at (2).at (1).thumbColor = Colour (0xff010203); t.scrollbarStyles.at (0).at (0).thickness = 1.0f; },
          [] (Theme& t) { t.initDarkScrollbarStyles(); },
          [] (const Theme& a, const Theme& b) { return mapDiffs (a.scrollbarStyles, b.scrollbarStyles); } },
        { "Select",
          [] (Theme& t) { t.selectStyles.at (0).at (2).backgroundGradient = true; t.selectStyles.at (0).at (0).name = "x"; },
          [] (Theme& t) { t.initDarkSelectStyles(); },
          [] (const Theme& a, const Theme& b) { return mapDiffs (a.selectStyles, b.selectStyles); } },
        { "SearchableSelect",
          [] (Theme& t) { t.searchableSelectStyles.at (0).at (2).backgroundColor = Colour (0xff010203); },
          [] (Theme& t) { t.initDarkSearchableSelectStyles(); },
          [] (const Theme& a, const Theme& b) { return mapDiffs (a.searchableSelectStyles, b.searchableSelectStyles); } },
        { "TextField",
          [] (Theme& t) { t.textFieldStyles.at (3).at (1).font = EmbeddedFonts::robotoBoldFont(); t.textFieldStyles.at (1).at (0).backgroundVisible = true; },
          [] (Theme& t) { t.initDarkTextFieldStyles(); },
          [] (const Theme& a, const Theme& b) { return mapDiffs (a.textFieldStyles, b.textFieldStyles); } },
        { "ColorPicker",
          [] (Theme& t) { t.colorPickerStyles.at (0).at (1).swatchBorderColor = Colour (0xff010203); },
          [] (Theme& t) { t.initDarkColorPickerStyles(); },
          [] (const Theme& a, const Theme& b) { return mapDiffs (a.colorPickerStyles, b.colorPickerStyles); } },
        { "IconGrid",
          [] (Theme& t) { t.iconGridStyles.at (1).panelVisible = true; t.iconGridStyles.at (0).columns = 3; },
          [] (Theme& t) { t.initDarkIconGridStyles(); },
          [] (const Theme& a, const Theme& b) { return mapDiffs (a.iconGridStyles, b.iconGridStyles); } },
        { "IconGridFilter",
          [] (Theme& t) { t.iconGridFilterStyles.at (0).searchFieldColor = Colour (0xff010203); },
          [] (Theme& t) { t.initDarkIconGridFilterStyles(); },
          [] (const Theme& a, const Theme& b) { return mapDiffs (a.iconGridFilterStyles, b.iconGridFilterStyles); } },
        { "IconPicker",
          [] (Theme& t) { t.iconPickerStyles.at (0).at (2).popupWidth = 1.0f; },
          [] (Theme& t) { t.initDarkIconPickerStyles(); },
          [] (const Theme& a, const Theme& b) { return mapDiffs (a.iconPickerStyles, b.iconPickerStyles); } },
        { "Knob",
          [] (Theme& t) { t.knobStyles.at (3).at (1).pointerShape = "Dot"; t.knobStyles.at (1).at (0).bodyColor = Colour (0xff010203); },
          [] (Theme& t) { t.initDarkKnobStyles(); },
          [] (const Theme& a, const Theme& b) { return mapDiffs (a.knobStyles, b.knobStyles); } },
        { "Dialog",
          [] (Theme& t) { t.dialogStyles.at (0).titleFont = EmbeddedFonts::robotoBoldFont(); t.dialogStyles.at (0).overlayColor = Colour (0xff010203); },
          [] (Theme& t) { t.initDarkDialogStyles(); },
          [] (const Theme& a, const Theme& b) { return mapDiffs (a.dialogStyles, b.dialogStyles); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.builder);
        const auto theme = makeDarkTheme();
        c.change (*theme);
        ASSERT_FALSE (c.diff (*theme, *reference).empty()) << "the change must show before the rebuild";

        c.rebuild (*theme);
        const auto diffs = c.diff (*theme, *reference);
        EXPECT_TRUE (diffs.empty()) << [&diffs] { std::string s; for (auto& d : diffs) s += d + "; "; return s; }();
    }
}

} // namespace
} // namespace darkWidgetStylesTest
