/*
 * Pins down, value by value, what zet::createLightTheme writes into a default-constructed Theme.
 * Two techniques share the work: compareThemes walks two themes in a fixed order and returns the
 * differences as text paths, while tables of member pointers hold literal values to check fields
 * against. The comparison has its own tests, which change one thing in a default theme and expect
 * exactly one path back. paletteRows serves both techniques, as the palette part of the comparison
 * and as the expected palette. Tests build their own themes, so one that changes a field, inserts
 * a key or reruns a builder leaves the others unaffected.
 */
#include "zetgui/themes/BuiltInThemes.h"
#include "zetgui/themes/Theme.h"
#include "resources/EmbeddedFonts.h"

#include "StyleRecordFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lightThemeTest
{
namespace
{
using Theme = zet::Theme;
using juce::Colour;

// Gives the caller sole ownership of a new light theme. Tests that modify a theme or trigger
// insertions rely on getting a separate object from each call.
std::unique_ptr<Theme> makeLightTheme()
{
    // The Theme constructor already fills in styles and colours, and createLightTheme is applied
    // on top of them. That is why a light theme and a default one differ in a short list of
    // fields.
    auto theme = std::make_unique<Theme>();
    zet::createLightTheme (*theme);
    return theme;
}

//==============================================================================
// Exact comparison of two themes. Every difference is reported as a path such
// as "panelStyles[3].radius" or "buttonStyles[29]: missing in first", so a test
// can say exactly which differences it expects.

using styleRecords::same;
using Differences = std::vector<std::string>;

/** Every field of one record. */
template <typename Record>
void compareRecords (const std::string& path, const Record& a, const Record& b, Differences& out)
{
    // appendDifferences extends the given path with the name of a differing field, so
    // "panelStyles[8]" becomes "panelStyles[8].radius". It adds to out and leaves earlier entries
    // in place, which lets one list collect the results of a whole theme.
    styleRecords::appendDifferences (path, a, b, out);
}

// The inner level of a two-level map is compared like a record.
template <typename Record>
void compareRecords (const std::string& path, const std::map<int, Record>& a, const std::map<int, Record>& b, Differences& out);

/** Both levels of a map: keys present on one side only, then every record. */
template <typename Record>
void compareMaps (const std::string& path, const std::map<int, Record>& a, const std::map<int, Record>& b, Differences& out)
{
    // One-sided keys come first, those of a and then those of b, followed by field differences.
    // Tests compare the joined text, so changing this order changes their expected strings. A key
    // missing at the outer level of a two-level map gives one line, such as "textFieldStyles[4]:
    // missing in second", without listing its states.
    for (const auto& entry : a)
        if (b.count (entry.first) == 0)
            out.push_back (path + "[" + std::to_string (entry.first) + "]: missing in second");

    for (const auto& entry : b)
        if (a.count (entry.first) == 0)
            out.push_back (path + "[" + std::to_string (entry.first) + "]: missing in first");

    // Records are compared for keys held by both maps. A one-sided key has been reported above and
    // has no counterpart to compare with.
    for (const auto& entry : a)
    {
        // find leaves the map as it is when a key is absent, and operator[] could not be called on
        // a const map at all.
        const auto other = b.find (entry.first);
        // The call picks its overload by the type of the entry: a plain record goes to the field
        // comparison, an inner map goes back through compareMaps with the longer path, as in
        // "buttonStyles[5]" and then "buttonStyles[5][4]".
        if (other != b.end())
            compareRecords (path + "[" + std::to_string (entry.first) + "]", entry.second, other->second, out);
    }
}

// More specialised than the generic overload, so it wins when the entry is itself a map. It is
// declared ahead of compareMaps because the two call each other, and the types involved belong to
// other namespaces, so argument-dependent lookup would not find a declaration that came later.
template <typename Record>
void compareRecords (const std::string& path, const std::map<int, Record>& a, const std::map<int, Record>& b, Differences& out)
{
    compareMaps (path, a, b, out);
}

// Arrays have no keys, so a length difference is one ".size" entry and positions are compared one
// by one. Adding a colour to the end of boxColors therefore gives "boxColors.size" and nothing
// else.
void compareColourLists (const std::string& path, const juce::Array<Colour>& a, const juce::Array<Colour>& b, Differences& out)
{
    // The size is reported before the elements, and a mismatch does not end the comparison:
    // colours that differ in the shared part are still listed.
    if (a.size() != b.size())
        out.push_back (path + ".size");

    // Stops at the shorter length, so that a surplus element is covered by the ".size" entry and
    // is not reported a second time as a changed colour.
    for (int i = 0; i < juce::jmin (a.size(), b.size()); ++i)
        if (! same (a[i], b[i]))
            out.push_back (path + "[" + std::to_string (i) + "]");
}

//==============================================================================
// The 68 palette members in position order, with the light values of the
// theme table.
struct PaletteRow
{
    // Zero-based place in declaration order. The palette tests check it against the row's index in
    // the table and against the member's distance in memory from the first colour.
    int position;
    const char* member;
    // Pointer to member, so one row can read the same colour from whichever theme it is applied
    // to. compareThemes applies it to two themes in turn.
    Colour Theme::*field;
    // Expected colour as alpha, red, green, blue from the highest byte down. Some entries are
    // translucent, such as 0x22000000 for shadowColor, so the alpha byte is part of the
    // expectation.
    juce::uint32 light;
};

// Makes the printed name and the member pointer from the same token, so a failure message cannot
// name a different member from the one that was read.
#define PALETTE(position, f, value) PaletteRow { position, #f, &Theme::f, value }

// Shared by compareThemes and the palette tests. A colour without a row here would be neither
// compared nor checked, so a new palette member needs a row at its declared position and a change
// to the tested count of 68.
const std::vector<PaletteRow>& paletteRows()
{
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid for all callers.
    static const std::vector<PaletteRow> rows {
        PALETTE (0, auxColor1, 0xff0000ff),
        PALETTE (1, auxColor2, 0xff66aa66),
        PALETTE (2, auxColor3, 0xffaa80aa),
        PALETTE (3, backgroundColor, 0xffd9d9da),
        PALETTE (4, noticeBackgroundColor, 0xffffffff),
        PALETTE (5, surfaceColor, 0xfff1f0ef),
        PALETTE (6, surfaceAltColor, 0xffedeceb),
        PALETTE (7, surfaceDarkColor, 0xffe5e4e3),
        PALETTE (8, gradientLightColor, 0xfff3f2f1),
        PALETTE (9, gradientDarkColor, 0xffe5e4e3),
        PALETTE (10, borderColor, 0xffbdbdbd),
        PALETTE (11, highlightColor, 0xffffffff),
        PALETTE (12, shadowColor, 0x22000000),
        PALETTE (13, textColor, 0xff494848),
        PALETTE (14, textInverseColor, 0xffe0e0e0),
        PALETTE (15, textLightColor, 0xffedeceb),
        PALETTE (16, selectionColor, 0xffe5e4e3),
        PALETTE (17, accentColor, 0xff2289ba),
        PALETTE (18, accentLightColor, 0xff469cc5),
        PALETTE (19, accentDarkColor, 0xff1c729b),
        PALETTE (20, secondaryColor, 0xfffbae20),
        PALETTE (21, secondaryMidColor, 0xffffa000),
        PALETTE (22, secondaryLightColor, 0xffffd149),
        PALETTE (23, secondaryDarkColor, 0xffc67100),
        PALETTE (24, mutedColor, 0xff888888),
        PALETTE (25, mutedLightColor, 0xffaaaaaa),
        PALETTE (26, mutedDarkColor, 0xff707070),
        PALETTE (27, windowBackgroundColor, 0xffececec),
        PALETTE (28, errorColor, 0xffff0000),
        PALETTE (29, warningColor, 0xffffa500),
        PALETTE (30, successColor, 0xff00c853),
        PALETTE (31, infoColor, 0xff2196f3),
        PALETTE (32, gridBackgroundColor, 0xff3f6d83),
        PALETTE (33, pageButtonColor, 0xff787e82),
        PALETTE (34, pageButtonSelectedColor, 0xff608293),
        PALETTE (35, controlButtonColor, 0xff787e82),
        PALETTE (36, controlButtonActiveColor, 0xffef3030),
        PALETTE (37, boxIconColor, 0xffaaaaaa),
        PALETTE (38, separatorColor, 0xffb0b0b0),
        PALETTE (39, chartBackgroundColor, 0xffffffff),
        PALETTE (40, chartGridColor, 0xffcccccc),
        PALETTE (41, chartLineColor, 0xff2289ba),
        PALETTE (42, chartFillColor, 0x332289ba),
        PALETTE (43, sectionCaptionColor, 0xffbbbbbb),
        PALETTE (44, waveformBackgroundColor, 0xffe8e8e8),
        PALETTE (45, waveformGridColor, 0xff3f6d83),
        PALETTE (46, waveformMarkerColor, 0x99000000),
        PALETTE (47, waveformColor, 0xff5b879c),
        PALETTE (48, cardColor, 0xffe4e4e4),
        PALETTE (49, cardBorderColor, 0xffbbbbbb),
        PALETTE (50, timelineBackgroundColor, 0xfff2f2f2),
        PALETTE (51, clipColor, 0xff888888),
        PALETTE (52, clipTextColor, 0xff333333),
        PALETTE (53, timelineOutsideColor, 0x66eeeeee),
        PALETTE (54, timelineEndColor, 0xff666666),
        PALETTE (55, clipMutedColor, 0xffaaaaaa),
        PALETTE (56, dropAllowedColor, 0xffdddddd),
        PALETTE (57, dropPreviewColor, 0xff555555),
        PALETTE (58, controlBarColor, 0xffeeeeee),
        PALETTE (59, meterCaptionColor, 0xff666666),
        PALETTE (60, meterBackgroundColor, 0xffcccccc),
        PALETTE (61, explorerCaptionColor, 0xff666666),
        PALETTE (62, thumbnailBackgroundColor, 0xfff3f3f3),
        PALETTE (63, previewBackgroundColor, 0xffffffff),
        PALETTE (64, previewProgressColor, 0x66000000),
        PALETTE (65, folderSelectedColor, 0xffe2e2e2),
        PALETTE (66, fileSelectedColor, 0xffb6d5e3),
        PALETTE (67, badgeTextColor, 0xffffffff),
    };
    return rows;
}

#undef PALETTE

/** Every member and every map of two themes, in declaration order. */
Differences compareThemes (const Theme& a, const Theme& b)
{
    // Filled in a fixed sequence: plain fields, greys, palette, colour lists, then style maps.
    // Expected lists in the tests must follow the same sequence because the text is compared as a
    // whole.
    Differences out;

// Expands to a complete if statement that reports the bare field name. This is why the uses below
// stand side by side without semicolons.
#define FIELD(f) \
    if (! same (a.f, b.f)) \
        out.push_back (#f);

    FIELD (name) FIELD (id)
    FIELD (fontSize) FIELD (heading1Size) FIELD (heading2Size) FIELD (heading3Size) FIELD (heading4Size)
    FIELD (heading5Size) FIELD (heading6Size) FIELD (borderRadius) FIELD (borderWidth) FIELD (scale)
    FIELD (fontRegular) FIELD (fontLight) FIELD (fontLightItalic) FIELD (fontBold) FIELD (fontItalic)
    FIELD (fontBoldItalic) FIELD (fontMono) FIELD (fontMonoBold) FIELD (fontMonoLight)

#undef FIELD

    for (size_t i = 0; i < a.greys.size(); ++i)
        if (! same (a.greys[i], b.greys[i]))
            out.push_back ("greys[" + std::to_string (i) + "]");

    // Palette colours are reported by member name alone, for example "badgeTextColor", and in
    // table order, so pageButtonColor at position 33 comes before folderSelectedColor at 65.
    for (const auto& row : paletteRows())
        if (! same (a.*(row.field), b.*(row.field)))
            out.push_back (row.member);

    // The two colour lists can change in length as well as in content, so they use the helper that
    // reports both kinds of difference.
    compareColourLists ("boxColors", a.boxColors, b.boxColors, out);
    compareColourLists ("backgroundColors", a.backgroundColors, b.backgroundColors, out);

    // The same call serves maps with one level and maps with two. For panelStyles the entries are
    // records, for buttonStyles they are maps from state to record, and overload resolution on
    // compareRecords handles the difference.
    compareMaps ("panelStyles", a.panelStyles, b.panelStyles, out);
    compareMaps ("spinnerStyles", a.spinnerStyles, b.spinnerStyles, out);
    compareMaps ("buttonStyles", a.buttonStyles, b.buttonStyles, out);
    compareMaps ("scrollbarStyles", a.scrollbarStyles, b.scrollbarStyles, out);
    compareMaps ("selectStyles", a.selectStyles, b.selectStyles, out);
    compareMaps ("textFieldStyles", a.textFieldStyles, b.textFieldStyles, out);
    compareMaps ("colorGridStyles", a.colorGridStyles, b.colorGridStyles, out);
    compareMaps ("colorPickerStyles", a.colorPickerStyles, b.colorPickerStyles, out);
    compareMaps ("iconGridStyles", a.iconGridStyles, b.iconGridStyles, out);
    compareMaps ("iconGridFilterStyles", a.iconGridFilterStyles, b.iconGridFilterStyles, out);
    compareMaps ("iconPickerStyles", a.iconPickerStyles, b.iconPickerStyles, out);
    compareMaps ("knobStyles", a.knobStyles, b.knobStyles, out);
    compareMaps ("dialogStyles", a.dialogStyles, b.dialogStyles, out);
    // The tooltip has a single record and no variants, so it skips compareMaps and its paths carry
    // no index, as in "tooltipStyle.shadowVisible".
    compareRecords ("tooltipStyle", a.tooltipStyle, b.tooltipStyle, out);
    compareMaps ("listStyles", a.listStyles, b.listStyles, out);
    compareMaps ("listScrollableStyles", a.listScrollableStyles, b.listScrollableStyles, out);
    compareMaps ("listFilterStyles", a.listFilterStyles, b.listFilterStyles, out);
    compareMaps ("searchableSelectStyles", a.searchableSelectStyles, b.searchableSelectStyles, out);
    compareMaps ("iconGridScrollableStyles", a.iconGridScrollableStyles, b.iconGridScrollableStyles, out);
    return out;
}

// Turns the list into one string with a newline after each entry, including the last. No
// differences give an empty string, and one difference gives its path plus "\n", which is the form
// the tests expect. With one path per line, a failed string comparison can be read entry by entry.
std::string joined (const Differences& differences)
{
    std::string text;
    for (const auto& d : differences)
        text += d + "\n";
    return text;
}

//==============================================================================
TEST (LightThemeEquality, DiffersFromTheDefaultRecordOnlyInNameIdGridColoursAndTextFields)
{
    // The light theme is passed first and the default one second, so a style key present in the
    // light theme alone would appear as "missing in second". The expected list has no such line in
    // either direction, which also pins both themes to the same key sets.
    const auto light = makeLightTheme();
    const auto plain = std::make_unique<Theme>();

    // Listed in the order the comparison produces: name and id, the palette members by position,
    // then text fields by variant and state. spareColor appears for state 0 and not for state 1,
    // because in state 1 the default record already holds the light value.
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

    // The comparison above says that name and id differ but not what they contain, so both sides
    // are checked here.
    EXPECT_EQ (light->name, "Light");
    EXPECT_EQ (light->id, 1);
    EXPECT_EQ (plain->name, "");
    EXPECT_EQ (plain->id, 0);

    // Goes through all variants and states of the light theme, so a text field added later is held
    // to the same scale without a new row.
    for (const auto& variant : light->textFieldStyles)
        for (const auto& state : variant.second)
        {
            EXPECT_EQ (state.second.horizontalScale, 1.0f);
            // at throws when the default theme lacks the key and inserts nothing. The lookup works
            // as long as both themes have the same text field keys, which the comparison above
            // checks.
            EXPECT_EQ (plain->textFieldStyles.at (variant.first).at (state.first).horizontalScale, 0.85f);
        }
}

// The baseline for the mutation test: two themes built separately must give no differences at all.
// If construction alone caused one, for instance through fonts created per object, every mutation
// would report extra lines.
TEST (LightThemeEquality, TwoDefaultRecordsCompareEqual)
{
    const auto a = std::make_unique<Theme>();
    const auto b = std::make_unique<Theme>();
    EXPECT_EQ (joined (compareThemes (*a, *b)), "");
}

/** One changed field or key of a fresh record, and the difference the
    comparison must report for it.
*/
struct Mutation
{
    // Path without the trailing newline, which the test adds. It also labels the failure message
    // for its row.
    const char* expected;
    // Edits the theme in place. std::function gives the lambdas, which all have distinct types,
    // one common type to be stored under.
    std::function<void (Theme&)> change;
};

// Shows that the comparison sees a change in each kind of data it walks: plain fields, fonts,
// greys, palette, colour lists, and one-level and two-level maps. A field the comparison skipped
// would give an empty result here instead of its path.
TEST (LightThemeEquality, ComparisonReportsEveryKindOfChange)
{
    // A new value has to differ from the default, or the row reports nothing and fails. Some
    // changes are as small as possible: 0.8500001f is the next float above 0.85f, and 0xfeffffff
    // changes alpha alone by one. Flipping shadowVisible works whatever its default is. Existing
    // records are reached with at, which throws on a wrong key, while getPanelStyle (9) and
    // getButtonStyle (0, 5) are used because they insert.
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

    // One default theme can serve all rows because compareThemes takes both arguments by const
    // reference and does not alter it.
    const auto reference = std::make_unique<Theme>();

    for (const auto& mutation : mutations)
    {
        SCOPED_TRACE (mutation.expected);
        // A new theme for each row keeps the changes from piling up, so the result can be exactly
        // one line.
        auto changed = std::make_unique<Theme>();
        mutation.change (*changed);

        // Compares the complete text, so a change that is found but also causes a second report
        // fails as well. The changed theme comes first, which is why an inserted key reads
        // "missing in second".
        EXPECT_EQ (joined (compareThemes (*changed, *reference)), std::string (mutation.expected) + "\n");
    }
}

// Covers the direction that the mutation table cannot reach, since the changed theme is always the
// first argument there.
TEST (LightThemeEquality, KeyOnlyInTheSecondRecordIsReported)
{
    const auto reference = std::make_unique<Theme>();
    auto changed = std::make_unique<Theme>();
    // Called for its side effect: looking up variant 2, which a default theme does not hold,
    // inserts it. The returned record is not needed.
    changed->getIconGridScrollableStyle (2);

    EXPECT_EQ (joined (compareThemes (*reference, *changed)), "iconGridScrollableStyles[2]: missing in first\n");
}

//==============================================================================
TEST (LightThemePalette, EveryPositionHoldsTheLightValue)
{
    const auto light = makeLightTheme();

    // Stops the test when a row has been lost or added, before positions are checked one by one.
    // 68 rows means positions 0 to 67.
    ASSERT_EQ (paletteRows().size(), 68u);

    for (size_t i = 0; i < paletteRows().size(); ++i)
    {
        const auto& row = paletteRows()[i];
        SCOPED_TRACE (std::to_string (row.position) + " " + row.member);
        // Ties the written position to the row's index, so a row that was moved or numbered twice
        // shows up here. The declaration order test below builds on these numbers.
        EXPECT_EQ (row.position, (int) i);
        // The parentheses are required: a member call binds more tightly than the .* operator, so
        // getARGB would otherwise be applied to the pointer to member.
        EXPECT_EQ (((*light).*(row.field)).getARGB(), row.light);
    }
}

// Checks the layout of Theme itself. Inserting, removing or reordering a colour among the palette
// members moves the later ones and fails here, even when all the values are still right.
TEST (LightThemePalette, PaletteMembersFollowTheirDeclaredOrder)
{
    // Positions are declaration order: each member lies one colour further on.
    const auto light = makeLightTheme();
    // Address of the colour at position 0, viewed as a byte pointer so that the subtraction below
    // counts bytes and not whole colours.
    const auto* first = reinterpret_cast<const char*> (&((*light).*(paletteRows().front().field)));

    for (const auto& row : paletteRows())
    {
        SCOPED_TRACE (row.member);
        const auto* member = reinterpret_cast<const char*> (&((*light).*(row.field)));
        // The member at position 3, for example, must lie exactly three times sizeof (Colour)
        // after the first. Another member or padding between them would make the distance larger.
        EXPECT_EQ (member - first, (std::ptrdiff_t) (row.position * (int) sizeof (Colour)));
    }
}

TEST (LightThemePalette, Sizes)
{
    struct SizeRow
    {
        const char* member;
        // Accepts float members of Theme only, so all ten sizes can be read by one loop.
        float Theme::*field;
        float expected;
    };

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
        // Exact float equality without a tolerance. A size that the theme calculates must round to
        // the very same float as the literal in the table, so even a reordered multiplication can
        // fail here.
        EXPECT_EQ ((*light).*(row.field), row.expected);
    }
}

TEST (LightThemePalette, Greys)
{
    // Grey number i has the value i times 0x11 in all three colour channels: index 7 is 0x77,
    // index 14 is 0xee and index 15 is pure white. Text field backgrounds are tested against the
    // last two.
    const juce::uint32 expected[16] {
        0xff000000, 0xff111111, 0xff222222, 0xff333333, 0xff444444, 0xff555555, 0xff666666, 0xff777777,
        0xff888888, 0xff999999, 0xffaaaaaa, 0xffbbbbbb, 0xffcccccc, 0xffdddddd, 0xffeeeeee, 0xffffffff,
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
    // Order matters and values may repeat: entries 0 and 18 are both 0xffbbbbbb. Colours are
    // looked up by index, so sorting this list or removing duplicates would shift the colours
    // behind the later indices.
    const juce::uint32 expected[53] {
        0xffbbbbbb, 0xffff8800, 0xffffd363, 0xffffee00, 0xffd6be3e, 0xff94e729, 0xff00c415, 0xff9dffb6,
        0xff00fab2, 0xff78e2ff, 0xff71acff, 0xffc391ff, 0xff8c6aff, 0xffb061ff, 0xffe74bff, 0xffff40b3,
        0xffffa4e2, 0xff999999, 0xffbbbbbb, 0xffdddddd, 0xff891e28, 0xffb82834, 0xfff44c2f, 0xffb40a57,
        0xffd40b78, 0xffef1ab0, 0xffb65e38, 0xffea793a, 0xfff39650, 0xff2115f8, 0xff214af9, 0xff33bffa,
        0xffd3ea45, 0xffe3fc62, 0xfff9febd, 0xff0ed018, 0xff1afb2f, 0xff2ffe80, 0xffc525f4, 0xffe83af4,
        0xfff672e0, 0xff1baedc, 0xff1aa6b2, 0xff1aeefa, 0xff288ecd, 0xff257f9b, 0xff2bd9dc, 0xff6637d5,
        0xff743ada, 0xff7d4bda, 0xff128267, 0xff18ab97, 0xff10e9ba,
    };

    const auto light = makeLightTheme();
    // The list has a variable length, so the size is asserted before indexing. A 54th colour would
    // otherwise go unnoticed, since the loop stops at 52.
    ASSERT_EQ (light->boxColors.size(), 53);

    for (int i = 0; i < 53; ++i)
    {
        SCOPED_TRACE ("box colour " + std::to_string (i));
        EXPECT_EQ (light->boxColors[i].getARGB(), expected[i]);
        // For an index within the list, getBoxColor must return the stored entry unchanged.
        // Indices outside 0 to 52 are not tried.
        EXPECT_EQ (light->getBoxColor (i).getARGB(), expected[i]);
    }
}

TEST (LightThemePalette, BackgroundColors)
{
    // These repeat palette values: entries 0 to 3 equal palette positions 3, 5, 6 and 7, entry 4
    // equals position 27, and the last three equal positions 0, 1 and 2. Changing one of those
    // palette colours may mean changing this list too.
    const juce::uint32 expected[8] {
        0xffd9d9da, 0xfff1f0ef, 0xffedeceb, 0xffe5e4e3, 0xffececec, 0xff0000ff, 0xff66aa66, 0xffaa80aa,
    };

    const auto light = makeLightTheme();
    ASSERT_EQ (light->backgroundColors.size(), 8);

    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE ("background " + std::to_string (i));
        EXPECT_EQ (light->backgroundColors[i].getARGB(), expected[i]);
    }
}

//==============================================================================
// Value tables. A row names the variant (and state), the field, a pointer to
// it and the value the theme's table gives.

template <typename Record, typename Value>
struct Row
{
    int variant;
    // Key of the inner map, or -1 for styles that have no states. The one-level checkRows does not
    // read it.
    int state;
    const char* field;
    // Record and Value are both part of the pointer's type, so one table can hold fields of a
    // single value type. This is why the tests keep separate tables for colours, floats, flags and
    // names.
    Value Record::*member;
    Value expected;
};

// Builds the label shown when a row fails. A negative state is left out, giving "variant 3
// radius", while a two-level row gives "variant 0 state 1 height".
std::string where (int variant, int state, const char* field)
{
    return "variant " + std::to_string (variant) + (state < 0 ? "" : " state " + std::to_string (state)) + " " + field;
}

// Checks the listed rows only. Keys or fields without a row are not noticed, so the tests pair it
// with a check of the full key set.
template <typename Record, typename Value>
void checkRows (const std::map<int, Record>& map, const std::vector<Row<Record, Value>>& rows)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (where (row.variant, -1, row.field));
        // at would throw on a missing variant and end the whole test. The assertion reports the
        // key and leaves just this function, so the remaining tables of the test are still
        // checked.
        ASSERT_EQ (map.count (row.variant), 1u);
        EXPECT_EQ (map.at (row.variant).*(row.member), row.expected);
    }
}

// Overload for styles with states. There is no ambiguity with the one above: for a nested map that
// one would need Record to be the inner map and the row's record type at once, so it drops out.
template <typename Record, typename Value>
void checkRows (const std::map<int, std::map<int, Record>>& map, const std::vector<Row<Record, Value>>& rows)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (where (row.variant, row.state, row.field));
        ASSERT_EQ (map.count (row.variant), 1u);
        // The outer key has to be confirmed first, because this line already uses at on it to
        // reach the inner map.
        ASSERT_EQ (map.at (row.variant).count (row.state), 1u);
        EXPECT_EQ (map.at (row.variant).at (row.state).*(row.member), row.expected);
    }
}

// Supplies two of the five initialisers of a Row, the field name and its member pointer, from one
// token. This is why the rows below appear to have four entries.
#define F(Record, f) #f, &Theme::Record::f

// Collects the keys into a set so that a test can require exactly these variants. An unexpected
// extra key fails just as a missing one does.
template <typename Record>
std::set<int> keysOf (const std::map<int, Record>& map)
{
    std::set<int> keys;
    for (const auto& entry : map)
        keys.insert (entry.first);
    return keys;
}

// Flattens both levels into pairs of variant and state. A variant whose inner map is empty
// contributes no pair and so does not show up in the result.
template <typename Record>
std::set<std::pair<int, int>> keysOf (const std::map<int, std::map<int, Record>>& map)
{
    std::set<std::pair<int, int>> keys;
    for (const auto& variant : map)
        for (const auto& state : variant.second)
            keys.insert ({ variant.first, state.first });
    return keys;
}

//==============================================================================
TEST (LightThemePanels, KeySet)
{
    const auto light = makeLightTheme();
    // The extra parentheses around the expected set keep the commas in its braces from being read
    // as separate macro arguments.
    EXPECT_EQ (keysOf (light->panelStyles), (std::set<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST (LightThemePanels, Values)
{
    using P = Theme::PanelStyle;
    // The table is a selection and not every field of all nine variants. Variant 0 stores gradient
    // colours although its gradient flags are false, so changing only the flag would bring them
    // into play. Variants 5 and 7 depend on alpha: one is fully transparent, the other partly.
    const std::vector<Row<P, Colour>> colours {
        { 0, -1, F (PanelStyle, backgroundColor), Colour (0xffffffff) },
        { 0, -1, F (PanelStyle, backgroundTopColor), Colour (0xfff3f2f1) },
        { 0, -1, F (PanelStyle, backgroundBottomColor), Colour (0xffe5e4e3) },
        { 0, -1, F (PanelStyle, borderColor), Colour (0xffbbbbbb) },
        { 0, -1, F (PanelStyle, borderTopColor), Colour (0xffffffff) },
        { 0, -1, F (PanelStyle, borderBottomColor), Colour (0x22000000) },
        { 1, -1, F (PanelStyle, backgroundColor), Colour (0xffffffff) },
        { 1, -1, F (PanelStyle, borderColor), Colour (0xffbbbbbb) },
        { 2, -1, F (PanelStyle, backgroundTopColor), Colour (0xfff3f2f1) },
        { 2, -1, F (PanelStyle, backgroundBottomColor), Colour (0xffe5e4e3) },
        { 2, -1, F (PanelStyle, borderTopColor), Colour (0xffffffff) },
        { 2, -1, F (PanelStyle, borderBottomColor), Colour (0x22000000) },
        { 3, -1, F (PanelStyle, backgroundColor), Colour (0xffdddddd) },
        { 3, -1, F (PanelStyle, borderColor), Colour (0xffbbbbbb) },
        { 4, -1, F (PanelStyle, backgroundColor), Colour (0xffffffff) },
        { 5, -1, F (PanelStyle, backgroundColor), Colour (0x00000000) },
        { 5, -1, F (PanelStyle, borderColor), Colour (0xffbbbbbb) },
        { 6, -1, F (PanelStyle, backgroundColor), Colour (0xffe4e4e4) },
        { 6, -1, F (PanelStyle, borderColor), Colour (0xffbbbbbb) },
        { 7, -1, F (PanelStyle, backgroundColor), Colour (0xaaffffff) },
        { 7, -1, F (PanelStyle, borderColor), Colour (0xffaaaaaa) },
        { 8, -1, F (PanelStyle, backgroundColor), Colour (0xffe4e4e4) },
        { 8, -1, F (PanelStyle, borderColor), Colour (0xffbbbbbb) },
    };
    // Radius and border width vary independently: variant 4 has rounded corners and no border,
    // variants 1 and 8 have a border and square corners.
    const std::vector<Row<P, float>> floats {
        { 0, -1, F (PanelStyle, radius), 5.1f },
        { 0, -1, F (PanelStyle, borderWidth), 0.85f },
        { 1, -1, F (PanelStyle, radius), 0.0f },
        { 1, -1, F (PanelStyle, borderWidth), 0.85f },
        { 2, -1, F (PanelStyle, radius), 5.1f },
        { 3, -1, F (PanelStyle, radius), 5.1f },
        { 4, -1, F (PanelStyle, borderWidth), 0.0f },
        { 4, -1, F (PanelStyle, radius), 5.1f },
        { 5, -1, F (PanelStyle, borderWidth), 0.0f },
        { 6, -1, F (PanelStyle, borderWidth), 0.85f },
        { 7, -1, F (PanelStyle, radius), 5.1f },
        { 8, -1, F (PanelStyle, radius), 0.0f },
        { 8, -1, F (PanelStyle, borderWidth), 0.85f },
    };
    // Variant 2 is the one row set here that turns both gradients on. The others fix the flags at
    // false, which a value left over from another variant would break.
    const std::vector<Row<P, bool>> flags {
        { 0, -1, F (PanelStyle, backgroundGradient), false },
        { 0, -1, F (PanelStyle, borderGradient), false },
        { 1, -1, F (PanelStyle, backgroundGradient), false },
        { 2, -1, F (PanelStyle, backgroundGradient), true },
        { 2, -1, F (PanelStyle, borderGradient), true },
        { 3, -1, F (PanelStyle, borderGradient), false },
        { 6, -1, F (PanelStyle, backgroundGradient), false },
        { 7, -1, F (PanelStyle, borderGradient), false },
        { 8, -1, F (PanelStyle, backgroundGradient), false },
    };
    // The sampled variants share one name, so the name tells the kind of style and cannot be used
    // to tell variants apart.
    const std::vector<Row<P, juce::String>> names {
        { 0, -1, F (PanelStyle, name), "Panel" },
        { 5, -1, F (PanelStyle, name), "Panel" },
        { 8, -1, F (PanelStyle, name), "Panel" },
    };

    const auto light = makeLightTheme();
    // One call for each value type, since the value type is a template parameter of the rows. The
    // calls are independent, and a missing key in one does not stop the next.
    checkRows (light->panelStyles, colours);
    checkRows (light->panelStyles, floats);
    checkRows (light->panelStyles, flags);
    checkRows (light->panelStyles, names);
}

TEST (LightThemePanels, GradientFollowsTheSurfaceColourWhenTheBuilderRuns)
{
    // The fill gradient is derived from surfaceColor at build time.
    auto theme = makeLightTheme();
    // Only the surface colour is changed. The palette's own gradientLightColor and
    // gradientDarkColor are not set here, so the results below show which colour the builder
    // starts from.
    theme->surfaceColor = Colour (0xff808080);
    // The builder runs a second time on a theme that already has panel records, so it must
    // overwrite the gradient colours stored there and not merely fill in missing variants.
    theme->initLightPanelStyles();

    // Brightening by 0.2 shrinks the distance to 255 by a factor of 1.2: 0x80 is 128, the distance
    // 127 becomes 105.8, and 255 minus that is cut to 149, or 0x95. Darkening by 0.05 divides 128
    // by 1.05, giving 121.9, cut to 121, or 0x79.
    EXPECT_EQ (theme->panelStyles.at (0).backgroundTopColor.getARGB(), 0xff959595u);
    EXPECT_EQ (theme->panelStyles.at (0).backgroundBottomColor.getARGB(), 0xff797979u);
    EXPECT_EQ (theme->panelStyles.at (2).backgroundTopColor.getARGB(), 0xff959595u);
}

//==============================================================================
TEST (LightThemeTextFields, KeySet)
{
    const auto light = makeLightTheme();
    // Four variants with states 0 and 1 each. States are flattened into pairs, so a variant that
    // lost one of its states is caught as well.
    EXPECT_EQ (keysOf (light->textFieldStyles),
               (std::set<std::pair<int, int>> { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 },
                                                { 2, 0 }, { 2, 1 }, { 3, 0 }, { 3, 1 } }));
}

TEST (LightThemeTextFields, Values)
{
    using T = Theme::TextFieldStyle;
    // horizontalScale has a row for all eight combinations because it is the float in which the
    // light theme departs from the default record. textInsetY is negative on purpose in the
    // expectation, so a sign change would fail.
    const std::vector<Row<T, float>> floats {
        { 0, 0, F (TextFieldStyle, horizontalScale), 1.0f },
        { 0, 0, F (TextFieldStyle, extraKerning), 0.0f },
        { 0, 0, F (TextFieldStyle, height), 21.25f },
        { 0, 0, F (TextFieldStyle, textInsetX), 0.85f },
        { 0, 0, F (TextFieldStyle, textInsetY), -3.4f },
        { 0, 0, F (TextFieldStyle, textExtraHeight), 0.0f },
        { 0, 0, F (TextFieldStyle, fontHeight), 15.3f },
        { 0, 0, F (TextFieldStyle, borderWidth), 0.42f },
        { 0, 0, F (TextFieldStyle, radius), 5.1f },
        { 0, 1, F (TextFieldStyle, horizontalScale), 1.0f },
        { 0, 1, F (TextFieldStyle, height), 21.25f },
        { 0, 1, F (TextFieldStyle, textInsetX), 0.85f },
        { 0, 1, F (TextFieldStyle, radius), 5.1f },
        { 1, 0, F (TextFieldStyle, horizontalScale), 1.0f },
        { 1, 0, F (TextFieldStyle, textInsetX), 0.0f },
        { 1, 0, F (TextFieldStyle, radius), 0.0f },
        { 1, 0, F (TextFieldStyle, height), 21.25f },
        { 1, 0, F (TextFieldStyle, fontHeight), 15.3f },
        { 1, 1, F (TextFieldStyle, horizontalScale), 1.0f },
        { 1, 1, F (TextFieldStyle, textInsetX), 0.0f },
        { 1, 1, F (TextFieldStyle, textInsetY), -3.4f },
        { 2, 0, F (TextFieldStyle, horizontalScale), 1.0f },
        { 2, 0, F (TextFieldStyle, height), 16.49f },
        { 2, 0, F (TextFieldStyle, fontHeight), 11.9f },
        { 2, 0, F (TextFieldStyle, textInsetX), 0.0f },
        { 2, 1, F (TextFieldStyle, horizontalScale), 1.0f },
        { 2, 1, F (TextFieldStyle, height), 16.49f },
        { 2, 1, F (TextFieldStyle, radius), 0.0f },
        { 3, 0, F (TextFieldStyle, horizontalScale), 1.0f },
        { 3, 0, F (TextFieldStyle, height), 25.5f },
        { 3, 0, F (TextFieldStyle, fontHeight), 18.7f },
        { 3, 0, F (TextFieldStyle, borderWidth), 0.42f },
        { 3, 1, F (TextFieldStyle, horizontalScale), 1.0f },
        { 3, 1, F (TextFieldStyle, fontHeight), 18.7f },
        { 3, 1, F (TextFieldStyle, textInsetX), 0.0f },
    };
    // In these rows the background is visible for variant 0 and hidden for the other three. The
    // colour table still checks background colours of hidden ones, because the records store them
    // either way.
    const std::vector<Row<T, bool>> flags {
        { 0, 0, F (TextFieldStyle, backgroundVisible), true },
        { 0, 0, F (TextFieldStyle, spareFlag), true },
        { 0, 1, F (TextFieldStyle, backgroundVisible), true },
        { 1, 0, F (TextFieldStyle, backgroundVisible), false },
        { 1, 1, F (TextFieldStyle, backgroundVisible), false },
        { 1, 1, F (TextFieldStyle, spareFlag), true },
        { 2, 0, F (TextFieldStyle, backgroundVisible), false },
        { 2, 1, F (TextFieldStyle, backgroundVisible), false },
        { 3, 0, F (TextFieldStyle, backgroundVisible), false },
        { 3, 1, F (TextFieldStyle, spareFlag), true },
    };
    const std::vector<Row<T, int>> ints {
        { 0, 0, F (TextFieldStyle, justification), 1 },
        { 2, 1, F (TextFieldStyle, justification), 1 },
        { 3, 0, F (TextFieldStyle, justification), 1 },
    };
    // State 1 uses greys where state 0 uses the theme's text and field colours: text 0x99,
    // background 0xee and border 0xbb. The caret keeps the accent colour 0xff2289ba in both
    // states, so it must not be greyed along with the rest.
    const std::vector<Row<T, Colour>> colours {
        { 0, 0, F (TextFieldStyle, textColor), Colour (0xff494848) },
        { 0, 0, F (TextFieldStyle, backgroundColor), Colour (0xffffffff) },
        { 0, 0, F (TextFieldStyle, highlightedTextColor), Colour (0xff000000) },
        { 0, 0, F (TextFieldStyle, highlightColor), Colour (0xff8dc2db) },
        { 0, 0, F (TextFieldStyle, borderColor), Colour (0xff888888) },
        { 0, 0, F (TextFieldStyle, caretColor), Colour (0xff2289ba) },
        { 0, 0, F (TextFieldStyle, spareColor), Colour (0xff949494) },
        { 0, 1, F (TextFieldStyle, textColor), Colour (0xff999999) },
        { 0, 1, F (TextFieldStyle, backgroundColor), Colour (0xffeeeeee) },
        { 0, 1, F (TextFieldStyle, highlightedTextColor), Colour (0xff000000) },
        { 0, 1, F (TextFieldStyle, highlightColor), Colour (0xff8dc2db) },
        { 0, 1, F (TextFieldStyle, borderColor), Colour (0xffbbbbbb) },
        { 0, 1, F (TextFieldStyle, caretColor), Colour (0xff2289ba) },
        { 0, 1, F (TextFieldStyle, spareColor), Colour (0xff999999) },
        { 1, 0, F (TextFieldStyle, textColor), Colour (0xff494848) },
        { 1, 0, F (TextFieldStyle, caretColor), Colour (0xff2289ba) },
        { 1, 1, F (TextFieldStyle, textColor), Colour (0xff999999) },
        { 1, 1, F (TextFieldStyle, backgroundColor), Colour (0xffeeeeee) },
        { 2, 0, F (TextFieldStyle, backgroundColor), Colour (0xffffffff) },
        { 2, 1, F (TextFieldStyle, textColor), Colour (0xff999999) },
        { 2, 1, F (TextFieldStyle, borderColor), Colour (0xffbbbbbb) },
        { 3, 0, F (TextFieldStyle, textColor), Colour (0xff494848) },
        { 3, 0, F (TextFieldStyle, borderColor), Colour (0xff888888) },
        { 3, 1, F (TextFieldStyle, textColor), Colour (0xff999999) },
        { 3, 1, F (TextFieldStyle, caretColor), Colour (0xff2289ba) },
    };
    const std::vector<Row<T, juce::String>> names {
        { 0, 0, F (TextFieldStyle, name), "TextField" },
        { 1, 1, F (TextFieldStyle, name), "TextField" },
        { 3, 0, F (TextFieldStyle, name), "TextField" },
    };

    const auto light = makeLightTheme();
    checkRows (light->textFieldStyles, floats);
    checkRows (light->textFieldStyles, flags);
    checkRows (light->textFieldStyles, ints);
    checkRows (light->textFieldStyles, colours);
    checkRows (light->textFieldStyles, names);
}

TEST (LightThemeTextFields, Fonts)
{
    // The fields share the program's embedded mono typefaces, at the font
    // objects' height of 14.
    using TypefaceGetter = const juce::Typeface::Ptr& (*)();

    // Describes the expected typeface by the function that returns it. The typeface string is used
    // in the failure label and is not compared with the font.
    struct FontRow
    {
        int variant;
        int state;
        const char* typeface;
        TypefaceGetter embedded;
    };

    // These are pointers to the getter functions, not typefaces. The getter is called when a row
    // is checked, and it returns a reference to the pointer that EmbeddedFonts hands out.
    const TypefaceGetter regular = &EmbeddedFonts::robotoMonoRegularTypeface;
    const TypefaceGetter semiBold = &EmbeddedFonts::robotoMonoSemiBoldTypeface;

    // Variants 0 to 2 use the regular weight and variant 3 the semi-bold one. The two states of a
    // variant share a typeface, so a state change does not alter the lettering's weight.
    const FontRow rows[] {
        { 0, 0, "Roboto Mono Regular", regular },
        { 0, 1, "Roboto Mono Regular", regular },
        { 1, 0, "Roboto Mono Regular", regular },
        { 1, 1, "Roboto Mono Regular", regular },
        { 2, 0, "Roboto Mono Regular", regular },
        { 2, 1, "Roboto Mono Regular", regular },
        { 3, 0, "Roboto Mono SemiBold", semiBold },
        { 3, 1, "Roboto Mono SemiBold", semiBold },
    };

    const auto light = makeLightTheme();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (where (row.variant, row.state, row.typeface));
        const auto& font = light->textFieldStyles.at (row.variant).at (row.state).font;
        // Compares addresses, so the font has to refer to the same typeface object as
        // EmbeddedFonts. A second typeface loaded from the same data, with equal name and style,
        // would still fail.
        EXPECT_EQ (font.getTypefacePtr().get(), row.embedded().get());
        EXPECT_EQ (font.getTypefaceName(), row.embedded()->getName());
        EXPECT_EQ (font.getTypefaceStyle(), row.embedded()->getStyle());
        // This height belongs to the font object and is separate from the record's fontHeight
        // field, which is 15.3, 11.9 or 18.7 depending on the variant. Changing one does not
        // change the expectation for the other.
        EXPECT_EQ (font.getHeight(), 14.0f);
    }
}

TEST (LightThemeTextFields, BackgroundFollowsTheWhiteGreyWhenTheBuilderRuns)
{
    auto theme = makeLightTheme();
    // One step off pure white, so a builder that used a fixed white instead of this grey would
    // return 0xffffffff and be found out.
    theme->greys[15] = Colour (0xfffefefe);
    // Must come after the grey is changed, since the builder reads the grey when it runs. Editing
    // greys alone does not update records that were already built.
    theme->initLightTextFieldStyles();

    // State 0 follows the changed grey in the first and the last variant. State 1 keeps
    // 0xffeeeeee, the value of grey 14, which shows that it does not depend on grey 15.
    EXPECT_EQ (theme->textFieldStyles.at (0).at (0).backgroundColor.getARGB(), 0xfffefefeu);
    EXPECT_EQ (theme->textFieldStyles.at (3).at (0).backgroundColor.getARGB(), 0xfffefefeu);
    EXPECT_EQ (theme->textFieldStyles.at (0).at (1).backgroundColor.getARGB(), 0xffeeeeeeu);
}

//==============================================================================
TEST (LightThemeColorGrid, KeySetAndValues)
{
    using C = Theme::ColorGridStyle;
    const auto light = makeLightTheme();
    EXPECT_EQ (keysOf (light->colorGridStyles), (std::set<int> { 0 }));

    // The vector type is written out because the template parameters of checkRows cannot be
    // deduced from a bare braced list.
    checkRows (light->colorGridStyles, std::vector<Row<C, juce::String>> { { 0, -1, F (ColorGridStyle, name), "ColorGrid" } });
    // These are exact small integers, kept apart from the float table below because a row's value
    // type must match the member's type.
    checkRows (light->colorGridStyles, std::vector<Row<C, int>> {
        { 0, -1, F (ColorGridStyle, panelVariant), 0 },
        { 0, -1, F (ColorGridStyle, columns), 4 },
    });
    checkRows (light->colorGridStyles, std::vector<Row<C, float>> {
        { 0, -1, F (ColorGridStyle, cellWidth), 25.5f },
        { 0, -1, F (ColorGridStyle, cellHeight), 17.0f },
        { 0, -1, F (ColorGridStyle, gap), 2.55f },
        { 0, -1, F (ColorGridStyle, padding), 3.4f },
    });
    checkRows (light->colorGridStyles, std::vector<Row<C, Colour>> {
        { 0, -1, F (ColorGridStyle, selectionColor), Colour (0xff2289ba) },
    });
}

TEST (LightThemeListFilter, KeySetAndValues)
{
    using L = Theme::ListFilterStyle;
    const auto light = makeLightTheme();
    EXPECT_EQ (keysOf (light->listFilterStyles), (std::set<int> { 0 }));

    checkRows (light->listFilterStyles, std::vector<Row<L, juce::String>> { { 0, -1, F (ListFilterStyle, name), "ListFilter" } });
    // The two variant numbers are plain integers, and nothing here checks that the styles they
    // name exist. A renumbering of the scrollable lists or panels has to be carried over to this
    // record by hand.
    checkRows (light->listFilterStyles, std::vector<Row<L, int>> {
        { 0, -1, F (ListFilterStyle, listScrollableVariant), 3 },
        { 0, -1, F (ListFilterStyle, panelVariant), 0 },
    });
    checkRows (light->listFilterStyles, std::vector<Row<L, float>> {
        { 0, -1, F (ListFilterStyle, margin), 2.55f },
        { 0, -1, F (ListFilterStyle, searchGap), 1.7f },
        { 0, -1, F (ListFilterStyle, iconInset), 3.4f },
    });
    // The icon colour is the text colour 0xff494848 brightened by 1, which halves the distance to
    // 255: 0x49 is 73, the distance 182 becomes 91, and the result is 164, or 0xa4.
    checkRows (light->listFilterStyles, std::vector<Row<L, Colour>> {
        { 0, -1, F (ListFilterStyle, searchFieldColor), Colour (0xffeeeeee) },
        { 0, -1, F (ListFilterStyle, searchIconColor), Colour (0xffa4a3a3) },
    });
}

TEST (LightThemeIconGridScrollable, KeySetAndValues)
{
    using I = Theme::IconGridScrollableStyle;
    const auto light = makeLightTheme();
    EXPECT_EQ (keysOf (light->iconGridScrollableStyles), (std::set<int> { 0, 1 }));

    // Both variants have the same name, grid variant, panel variant and scrollbar gap. Among the
    // checked fields they differ in padding and panelVisible: variant 0 has a visible panel with
    // padding 3.4, variant 1 has neither.
    checkRows (light->iconGridScrollableStyles, std::vector<Row<I, juce::String>> {
        { 0, -1, F (IconGridScrollableStyle, name), "IconGridScrollable" },
        { 1, -1, F (IconGridScrollableStyle, name), "IconGridScrollable" },
    });
    checkRows (light->iconGridScrollableStyles, std::vector<Row<I, int>> {
        { 0, -1, F (IconGridScrollableStyle, iconGridVariant), 1 },
        { 0, -1, F (IconGridScrollableStyle, panelVariant), 0 },
        { 1, -1, F (IconGridScrollableStyle, iconGridVariant), 1 },
        { 1, -1, F (IconGridScrollableStyle, panelVariant), 0 },
    });
    checkRows (light->iconGridScrollableStyles, std::vector<Row<I, float>> {
        { 0, -1, F (IconGridScrollableStyle, padding), 3.4f },
        { 0, -1, F (IconGridScrollableStyle, scrollbarGap), 3.4f },
        { 1, -1, F (IconGridScrollableStyle, padding), 0.0f },
        { 1, -1, F (IconGridScrollableStyle, scrollbarGap), 3.4f },
    });
    checkRows (light->iconGridScrollableStyles, std::vector<Row<I, bool>> {
        { 0, -1, F (IconGridScrollableStyle, panelVisible), true },
        { 1, -1, F (IconGridScrollableStyle, panelVisible), false },
    });
}

#undef F

//==============================================================================
TEST (LightThemeLookups, UnwrittenKeysInsertDefaultsAndLeaveBuiltRecordsAlone)
{
    // Never looked up through a get method, so no key is inserted and it stays the yardstick for
    // what a built theme contains.
    const auto reference = makeLightTheme();
    auto light = makeLightTheme();
    // Default-constructed records to compare inserted ones with. The lambdas below capture them by
    // reference, so they have to stay alive as long as the lookups table, which shares their
    // scope.
    const Theme::PanelStyle panelDefaults;
    const Theme::TextFieldStyle fieldDefaults;
    const Theme::ColorGridStyle gridDefaults;
    const Theme::ButtonStyle buttonDefaults;
    const Theme::IconGridScrollableStyle scrollableDefaults;

    struct Lookup
    {
        const char* name;
        // Performs the lookup on the given theme and returns how the record differs from its
        // type's defaults. The insertion is a side effect that remains in the theme for the second
        // check.
        std::function<Differences (Theme&)> lookUpAndCompare;
        // The one line that comparing the whole theme with the reference must give after the
        // lookup.
        const char* insertedKey;
    };

    // The path is empty because these lists are expected to be empty. The keys cover different
    // cases: one past the last variant, a negative one, a new state in an existing variant, and a
    // new variant. Text field 0/2 is reported with both indices, while 4/0 creates variant 4
    // itself and is reported at the outer level.
    const std::vector<Lookup> lookups {
        { "Panel 9", [&] (Theme& t) { Differences d; compareRecords ("", t.getPanelStyle (9), panelDefaults, d); return d; },
          "panelStyles[9]: missing in second" },
        { "Panel -1", [&] (Theme& t) { Differences d; compareRecords ("", t.getPanelStyle (-1), panelDefaults, d); return d; },
          "panelStyles[-1]: missing in second" },
        { "TextField 0/2", [&] (Theme& t) { Differences d; compareRecords ("", t.getTextFieldStyle (0, 2), fieldDefaults, d); return d; },
          "textFieldStyles[0][2]: missing in second" },
        { "TextField 4/0", [&] (Theme& t) { Differences d; compareRecords ("", t.getTextFieldStyle (4, 0), fieldDefaults, d); return d; },
          "textFieldStyles[4]: missing in second" },
        { "ColorGrid 1", [&] (Theme& t) { Differences d; compareRecords ("", t.getColorGridStyle (1), gridDefaults, d); return d; },
          "colorGridStyles[1]: missing in second" },
        { "Button 0/5", [&] (Theme& t) { Differences d; compareRecords ("", t.getButtonStyle (0, 5), buttonDefaults, d); return d; },
          "buttonStyles[0][5]: missing in second" },
        { "IconGridScrollable 2", [&] (Theme& t) { Differences d; compareRecords ("", t.getIconGridScrollableStyle (2), scrollableDefaults, d); return d; },
          "iconGridScrollableStyles[2]: missing in second" },
    };

    for (const auto& lookup : lookups)
    {
        SCOPED_TRACE (lookup.name);
        // Each lookup leaves a key behind, so a shared theme would show the keys of earlier rows
        // as well.
        auto fresh = makeLightTheme();
        // This has to run before the theme is compared with the reference, because the lookup is
        // what inserts the key.
        EXPECT_EQ (joined (lookup.lookUpAndCompare (*fresh)), "");

        // Only the one key is new; every built record is as it was.
        EXPECT_EQ (joined (compareThemes (*fresh, *reference)), std::string (lookup.insertedKey) + "\n");
    }

    // The inserted text field keeps the default scale, not the light one.
    EXPECT_EQ (light->getTextFieldStyle (0, 2).horizontalScale, 0.85f);
    // A key that was built is returned as it stands, even after a neighbouring state of the same
    // variant was inserted by the lookup before it.
    EXPECT_EQ (light->getTextFieldStyle (0, 0).horizontalScale, 1.0f);
    // The defaults of a panel record are not blank: an unknown variant still gets radius 5.1 and a
    // gradient, so a mistyped variant number yields a normal-looking panel and no error.
    EXPECT_EQ (light->getPanelStyle (9).radius, 5.1f);
    // The second lookup of variant 9 finds the record that the first one inserted.
    EXPECT_EQ (light->getPanelStyle (9).backgroundTopColor.getARGB(), 0xfff3f2f1u);
}

//==============================================================================
TEST (LightThemeDerivations, JuceColourOperationsGiveThePrintedResults)
{
    // Names the colour operation so that a row can hold it as data. The switch in the loop maps it
    // to the JUCE call.
    enum class Operation { brighter, darker, withAlpha };

    struct Derivation
    {
        const char* what;
        juce::uint32 source;
        Operation operation;
        float amount;
        juce::uint32 printed;
    };

    // Checks JUCE's arithmetic on its own, without a theme, so a change in its rounding is told
    // apart from a change in the builders. Results are cut to whole numbers: 0xf1 is 241, divided
    // by 1.05 gives 229.5, stored as 229, or 0xe5. Darkening the accent's red 0x22 by 0.2 divides
    // 34 by 1.2, giving 28, or 0x1c.
    const Derivation rows[] {
        { "panel fill top: surfaceColor brighter 0.2", 0xfff1f0ef, Operation::brighter, 0.2f, 0xfff3f2f1 },
        { "panel fill bottom: surfaceColor darker 0.05", 0xfff1f0ef, Operation::darker, 0.05f, 0xffe5e4e3 },
        { "list filter search icon: text brighter 1", 0xff494848, Operation::brighter, 1.0f, 0xffa4a3a3 },
        { "accent darker 0.2", 0xff2289ba, Operation::darker, 0.2f, 0xff1c729b },
        { "text with alpha 0.7", 0xff494848, Operation::withAlpha, 0.7f, 0xb2494848 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const Colour source (row.source);
        Colour result;

        switch (row.operation)
        {
            case Operation::brighter:  result = source.brighter (row.amount); break;
            case Operation::darker:    result = source.darker (row.amount); break;
            // withAlpha replaces the alpha and leaves the colour channels as they are: 0.7 of 255
            // comes out as 178, or 0xb2, in front of an unchanged 494848.
            case Operation::withAlpha: result = source.withAlpha (row.amount); break;
        }

        EXPECT_EQ (result.getARGB(), row.printed);
    }
}

// The counterpart of the test above: it reads the stored fields of a built theme and expects the
// same numbers that the colour operations gave. When this fails and the other passes, the builder
// or its source colour has changed and not JUCE.
TEST (LightThemeDerivations, StoredDerivedValuesAreThePrintedOnes)
{
    struct Stored
    {
        const char* what;
        // A function and not a member pointer, because the values sit in different places: some in
        // records inside maps, others directly in the theme.
        std::function<Colour (const Theme&)> read;
        juce::uint32 printed;
    };

    // The panel fill and palette positions 8 and 9 hold equal colours in two separate places. Both
    // are listed, so a change to one that leaves the other behind is noticed.
    const Stored rows[] {
        { "panel 0 fill top", [] (const Theme& t) { return t.panelStyles.at (0).backgroundTopColor; }, 0xfff3f2f1 },
        { "panel 0 fill bottom", [] (const Theme& t) { return t.panelStyles.at (0).backgroundBottomColor; }, 0xffe5e4e3 },
        { "palette 8", [] (const Theme& t) { return t.gradientLightColor; }, 0xfff3f2f1 },
        { "palette 9", [] (const Theme& t) { return t.gradientDarkColor; }, 0xffe5e4e3 },
        { "list filter search icon", [] (const Theme& t) { return t.listFilterStyles.at (0).searchIconColor; }, 0xffa4a3a3 },
    };

    const auto light = makeLightTheme();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        EXPECT_EQ (row.read (*light).getARGB(), row.printed);
    }
}

} // namespace
} // namespace lightThemeTest
