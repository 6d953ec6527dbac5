/*
 * Checks how a light theme differs from a default-constructed one, and checks the comparison used
 * to find that out. compareThemes yields one entry per difference, naming the path of the field or
 * key, and joined turns the entries into text with a line break after each. The first test relies
 * on that list being complete, so the later tests show that equal records give no entries, that a
 * single change gives exactly one, and that a key missing on either side is reported.
 */
#include "LightThemeRig.h"

namespace lightThemeEqualityTest
{
using namespace lightThemeRig;

namespace
{
//==============================================================================
TEST (LightThemeEquality, DiffersFromTheDefaultRecordOnlyInNameIdGridColoursAndTextFields)
{
    const auto light = makeLightTheme();
    const auto plain = std::make_unique<Theme>();

    // This is the full list, so both an additional difference and one that has gone away fail the
    // test. For each of the four text field variants, state 0 differs in horizontalScale and
    // spareColor, while state 1 differs in horizontalScale alone.
    const Differences expected {
        "name",
        "id",
        "pageButtonColor",
        "pageButtonSelectedColor",
        "controlButtonColor",
        "controlButtonActiveColor",
        "folderSelectedColor",
        "textFieldStyles[0][0].horizontalScale",
        "textFieldStyles[0][0].spareColor",
        "textFieldStyles[0][1].horizontalScale",
        "textFieldStyles[1][0].horizontalScale",
        "textFieldStyles[1][0].spareColor",
        "textFieldStyles[1][1].horizontalScale",
        "textFieldStyles[2][0].horizontalScale",
        "textFieldStyles[2][0].spareColor",
        "textFieldStyles[2][1].horizontalScale",
        "textFieldStyles[3][0].horizontalScale",
        "textFieldStyles[3][0].spareColor",
        "textFieldStyles[3][1].horizontalScale",
    };

    EXPECT_EQ (joined (compareThemes (*light, *plain)), joined (expected));

    // The list above only proves that these fields differ. The checks from here on fix the actual
    // values on both sides.
    EXPECT_EQ (light->name, "Light");
    EXPECT_EQ (light->id, 1);
    EXPECT_EQ (plain->name, "");
    EXPECT_EQ (plain->id, 0);

    for (const auto& variant : light->textFieldStyles)
        for (const auto& state : variant.second)
        {
            EXPECT_EQ (state.second.horizontalScale, 1.0f);
            // Uses at with the light theme's keys, so a key absent from the default record raises
            // an exception instead of being inserted and compared.
            EXPECT_EQ (plain->textFieldStyles.at (variant.first).at (state.first).horizontalScale, 0.85f);
        }
}

TEST (LightThemeEquality, TwoDefaultRecordsCompareEqual)
{
    const auto a = std::make_unique<Theme>();
    const auto b = std::make_unique<Theme>();
    // An empty list joins to an empty string. The mutation test depends on this result: if two
    // fresh records already differed, each of its rows would report more than its own change.
    EXPECT_EQ (joined (compareThemes (*a, *b)), "");
}

/** One changed field or key of a fresh record, and the difference the
    comparison must report for it.
*/
struct Mutation
{
    // The whole expected report, without the final line break that joined adds.
    const char* expected;
    std::function<void (Theme&)> change;
};

TEST (LightThemeEquality, ComparisonReportsEveryKindOfChange)
{
    // Each row must change one thing to a value other than the default, since an unchanged value
    // would report nothing. Some changes are tiny on purpose of exactness: 0.8500001f is a
    // different float from 0.85f, and 0xff777778 is one step of blue from 0xff777777. The get
    // calls with a new key, such as getPanelStyle (9), insert a record, which is reported as one
    // missing key and not field by field. Likewise, a longer boxColors gives only the size entry.
    const std::vector<Mutation> mutations {
        { "name", [] (Theme& t) { t.name = "Other"; } },
        { "scale", [] (Theme& t) { t.scale = 0.8500001f; } },
        { "fontMonoLight", [] (Theme& t) { t.fontMonoLight = t.fontMonoLight.withHeight (15.0f); } },
        { "fontBold", [] (Theme& t) { t.fontBold = t.fontRegular; } },
        { "greys[7]", [] (Theme& t) { t.greys[7] = Colour (0xff777778); } },
        { "badgeTextColor", [] (Theme& t) { t.badgeTextColor = Colour (0xfeffffff); } },
        { "waveformMarkerColor", [] (Theme& t) { t.waveformMarkerColor = Colour (0x98000000); } },
        { "boxColors[52]", [] (Theme& t) { t.boxColors.set (52, Colour (0xff10e9bb)); } },
        { "boxColors.size", [] (Theme& t) { t.boxColors.add (Colour (0xff000000)); } },
        { "backgroundColors[7]", [] (Theme& t) { t.backgroundColors.set (7, Colour (0xffaa80ab)); } },
        { "panelStyles[8].radius", [] (Theme& t) { t.panelStyles.at (8).radius = 0.1f; } },
        { "panelStyles[9]: missing in second", [] (Theme& t) { t.getPanelStyle (9); } },
        { "spinnerStyles[0].messageFont", [] (Theme& t) { t.spinnerStyles.at (0).messageFont = t.fontBold; } },
        { "buttonStyles[5][4].shadowVisible", [] (Theme& t) { auto& f = t.buttonStyles.at (5).at (4).shadowVisible; f = ! f; } },
        { "buttonStyles[28][3].textOffsetY", [] (Theme& t) { t.buttonStyles.at (28).at (3).textOffsetY = 0.0f; } },
        { "buttonStyles[0][5]: missing in second", [] (Theme& t) { t.getButtonStyle (0, 5); } },
        { "scrollbarStyles[2][2].thumbInset", [] (Theme& t) { t.scrollbarStyles.at (2).at (2).thumbInset = 1.0f; } },
        { "selectStyles[0][2].justification", [] (Theme& t) { t.selectStyles.at (0).at (2).justification = 2; } },
        { "textFieldStyles[3][1].spareColor", [] (Theme& t) { t.textFieldStyles.at (3).at (1).spareColor = Colour (0xff999998); } },
        { "textFieldStyles[2][0].font", [] (Theme& t) { auto& f = t.textFieldStyles.at (2).at (0).font; f = f.withHorizontalScale (0.5f); } },
        { "colorGridStyles[0].columns", [] (Theme& t) { t.colorGridStyles.at (0).columns = 5; } },
        { "colorPickerStyles[0][1].swatchBorderWidth", [] (Theme& t) { t.colorPickerStyles.at (0).at (1).swatchBorderWidth = 1.0f; } },
        { "iconGridStyles[1].spareFlag", [] (Theme& t) { t.iconGridStyles.at (1).spareFlag = true; } },
        { "iconGridFilterStyles[0].searchIconColor", [] (Theme& t) { t.iconGridFilterStyles.at (0).searchIconColor = Colour (0xffa4a3a4); } },
        { "iconPickerStyles[0][2].popupWidth", [] (Theme& t) { t.iconPickerStyles.at (0).at (2).popupWidth = 188.0f; } },
        { "knobStyles[3][1].pointerShape", [] (Theme& t) { t.knobStyles.at (3).at (1).pointerShape = "Dot"; } },
        { "knobStyles[1][0].indicatorColor", [] (Theme& t) { t.knobStyles.at (1).at (0).indicatorColor = Colour (0xff777778); } },
        { "dialogStyles[0].titleFont", [] (Theme& t) { t.dialogStyles.at (0).titleFont = t.fontBold; } },
        { "dialogStyles[0].overlayColor", [] (Theme& t) { t.dialogStyles.at (0).overlayColor = Colour (0x41000000); } },
        { "tooltipStyle.shadowVisible", [] (Theme& t) { t.tooltipStyle.shadowVisible = false; } },
        { "listStyles[4].spareSize2", [] (Theme& t) { t.listStyles.at (4).spareSize2 = 1.0f; } },
        { "listScrollableStyles[3].scrollbarGap", [] (Theme& t) { t.listScrollableStyles.at (3).scrollbarGap = 1.0f; } },
        { "listFilterStyles[0].listScrollableVariant", [] (Theme& t) { t.listFilterStyles.at (0).listScrollableVariant = 2; } },
        { "searchableSelectStyles[0][1].name", [] (Theme& t) { t.searchableSelectStyles.at (0).at (1).name = "Select"; } },
        { "iconGridScrollableStyles[1].panelVisible", [] (Theme& t) { t.iconGridScrollableStyles.at (1).panelVisible = true; } },
    };

    // Shared by all rows, so no mutation may touch it.
    const auto reference = std::make_unique<Theme>();

    for (const auto& mutation : mutations)
    {
        SCOPED_TRACE (mutation.expected);
        // A fresh record for each row keeps earlier changes out of later reports.
        auto changed = std::make_unique<Theme>();
        mutation.change (*changed);

        // The changed record is passed first, which is why inserted keys read as "missing in
        // second". Comparing the full text also catches a change that is reported twice or under a
        // second path.
        EXPECT_EQ (joined (compareThemes (*changed, *reference)), std::string (mutation.expected) + "\n");
    }
}

TEST (LightThemeEquality, KeyOnlyInTheSecondRecordIsReported)
{
    const auto reference = std::make_unique<Theme>();
    auto changed = std::make_unique<Theme>();
    // Called only for its side effect of inserting key 2; the returned style is not needed.
    changed->getIconGridScrollableStyle (2);

    // The arguments are the other way round from the mutation test, with the larger record second.
    // A comparison that walked only the first record's keys would pass every row there and still
    // miss this one.
    EXPECT_EQ (joined (compareThemes (*reference, *changed)), "iconGridScrollableStyles[2]: missing in first\n");
}
} // namespace
} // namespace lightThemeEqualityTest
