/*
 * Builds light themes for the tests and gives them two ways to check one. compareThemes walks two
 * themes member by member and map by map and collects a path for every difference, which joined
 * turns into one string for an assertion. checkRows instead reads single fields through member
 * pointers and compares them with a table of expected values, while keysOf lists the keys a style
 * map holds. The palette table serves both sides: tests read its light values, and compareThemes
 * uses its member pointers to reach the colours.
 */
#pragma once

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

/* What the light theme's tests share: a freshly built light theme, a
   comparison of two themes field by field, the palette's table and the rows
   of the record tables. */
namespace lightThemeRig
{
using Theme = zet::Theme;
using juce::Colour;

// The theme starts with its default member values and createLightTheme then fills it in. The
// caller owns the result and every call makes a separate theme, so a test may change its copy
// freely.
inline std::unique_ptr<Theme> makeLightTheme()
{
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
    styleRecords::appendDifferences (path, a, b, out);
}

// The inner level of a two-level map is compared like a record.
template <typename Record>
void compareRecords (const std::string& path, const std::map<int, Record>& a, const std::map<int, Record>& b, Differences& out);

/** Both levels of a map: keys present on one side only, then every record. */
template <typename Record>
void compareMaps (const std::string& path, const std::map<int, Record>& a, const std::map<int, Record>& b, Differences& out)
{
    // A key found on one side gives a single line and nothing below it is listed. If a whole
    // variant is absent, its states are not reported one by one.
    for (const auto& entry : a)
        if (b.count (entry.first) == 0)
            out.push_back (path + "[" + std::to_string (entry.first) + "]: missing in second");

    for (const auto& entry : b)
        if (a.count (entry.first) == 0)
            out.push_back (path + "[" + std::to_string (entry.first) + "]: missing in first");

    // Only keys present on both sides get this far, so a record is never compared with a made-up
    // default. The call picks the overload by what the map holds: a plain record goes to the field
    // comparison, and an inner map comes back to compareMaps with the longer path, as in
    // "buttonStyles[0]" and then "buttonStyles[0][5]".
    for (const auto& entry : a)
    {
        const auto other = b.find (entry.first);
        if (other != b.end())
            compareRecords (path + "[" + std::to_string (entry.first) + "]", entry.second, other->second, out);
    }
}

// Defined after compareMaps, which it calls, but declared before it. Without that earlier
// declaration compareMaps would see only the general overload and treat an inner map as a record.
// For maps this overload wins because it is the more specialised one.
template <typename Record>
void compareRecords (const std::string& path, const std::map<int, Record>& a, const std::map<int, Record>& b, Differences& out)
{
    compareMaps (path, a, b, out);
}

inline void compareColourLists (const std::string& path, const juce::Array<Colour>& a, const juce::Array<Colour>& b, Differences& out)
{
    // A different length is reported once, and the entries that both lists have are still
    // compared. Lists of 53 and 54 equal colours give just "boxColors.size".
    if (a.size() != b.size())
        out.push_back (path + ".size");

    for (int i = 0; i < juce::jmin (a.size(), b.size()); ++i)
        if (! same (a[i], b[i]))
            out.push_back (path + "[" + std::to_string (i) + "]");
}

//==============================================================================
// The 68 palette members in position order, with the light values of the
// theme table.
struct PaletteRow
{
    // The member's place in the declaration order, counted from 0. It must equal the row's index
    // in the table.
    int position;
    const char* member;
    // A pointer to the member and not to a colour, so one table serves any Theme object.
    Colour Theme::*field;
    // The value as ARGB with alpha in the top byte: 0x22000000 is black with alpha 0x22.
    juce::uint32 light;
};

// Takes the name and the member pointer from the same token, so the two can't drift apart.
#define PALETTE(position, f, value) \
    PaletteRow { position, #f, &Theme::f, value }

inline const std::vector<PaletteRow>& paletteRows()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The order of the rows matters: the offset test takes the first row as its base and expects
    // row n to lie n colours further on. A colour added to the middle of the palette means
    // renumbering every row after it.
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
inline Differences compareThemes (const Theme& a, const Theme& b)
{
    // Differences are added in a fixed order, so a test can compare the joined text with a
    // literal. Members are listed by hand below: one that is neither named here nor in the palette
    // table is not compared, so a new Theme member has to be added.
    Differences out;

    // The FIELD lines end without semicolons, which clang-format reads as one statement.
    // clang-format off
#define FIELD(f) \
    if (! same (a.f, b.f)) \
        out.push_back (#f);

    // Each FIELD becomes an if statement that pushes the member's own name, so the reported path
    // can't differ from the member compared.
    FIELD (name) FIELD (id)
    FIELD (fontSize) FIELD (heading1Size) FIELD (heading2Size) FIELD (heading3Size) FIELD (heading4Size)
    FIELD (heading5Size) FIELD (heading6Size) FIELD (borderRadius) FIELD (borderWidth) FIELD (scale)
    FIELD (fontRegular) FIELD (fontLight) FIELD (fontLightItalic) FIELD (fontBold) FIELD (fontItalic)
    FIELD (fontBoldItalic) FIELD (fontMono) FIELD (fontMonoBold) FIELD (fontMonoLight)

#undef FIELD

    for (size_t i = 0; i < a.greys.size(); ++i)
        if (! same (a.greys[i], b.greys[i]))
            out.push_back ("greys[" + std::to_string (i) + "]");
    // clang-format on

    for (const auto& row : paletteRows())
        if (! same (a.*(row.field), b.*(row.field)))
            out.push_back (row.member);

    compareColourLists ("boxColors", a.boxColors, b.boxColors, out);
    compareColourLists ("backgroundColors", a.backgroundColors, b.backgroundColors, out);

    // One-level and two-level maps are passed in the same way, since the overloads of
    // compareRecords sort out the inner level. The text given here is the start of each reported
    // path, and tests match it literally.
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
    // The tooltip has one record and no keys, so it goes straight to the field comparison.
    compareRecords ("tooltipStyle", a.tooltipStyle, b.tooltipStyle, out);
    compareMaps ("listStyles", a.listStyles, b.listStyles, out);
    compareMaps ("listScrollableStyles", a.listScrollableStyles, b.listScrollableStyles, out);
    compareMaps ("listFilterStyles", a.listFilterStyles, b.listFilterStyles, out);
    compareMaps ("searchableSelectStyles", a.searchableSelectStyles, b.searchableSelectStyles, out);
    compareMaps ("iconGridScrollableStyles", a.iconGridScrollableStyles, b.iconGridScrollableStyles, out);
    return out;
}

// Equal themes give an empty string. Each difference ends with a line break, the last one
// included, so a test that expects one difference must add "\n" to it. Comparing text makes a
// failed assertion print the whole list.
inline std::string joined (const Differences& differences)
{
    std::string text;
    for (const auto& d : differences)
        text += d + "\n";
    return text;
}

//==============================================================================
// Value tables. A row names the variant (and state), the field, a pointer to
// it and the value the theme's table gives.

template <typename Record, typename Value>
struct Row
{
    int variant;
    // The inner key of a two-level map. Rows for one-level maps carry -1 here, and the checks for
    // those maps don't read it.
    int state;
    const char* field;
    Value Record::*member;
    Value expected;
};

// Labels a row for the failure trace. Variant 3 with state 1 and radius gives "variant 3 state 1
// radius", and a negative state is left out, giving "variant 3 radius".
inline std::string where (int variant, int state, const char* field)
{
    return "variant " + std::to_string (variant) + (state < 0 ? "" : " state " + std::to_string (state)) + " " + field;
}

// Checks rows against a one-level map. The record type must come out the same from the map and
// from the rows, so a two-level map can't match this overload by accident.
template <typename Record, typename Value>
void checkRows (const std::map<int, Record>& map, const std::vector<Row<Record, Value>>& rows)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (where (row.variant, -1, row.field));
        // at() would throw for an absent key, so the count is asserted first. A failed ASSERT
        // returns from this function only: the remaining rows of the call are skipped, but the
        // test goes on with its next call. A wrong value uses EXPECT, so the rows after it are
        // still checked.
        ASSERT_EQ (map.count (row.variant), 1u);
        EXPECT_EQ (map.at (row.variant).*(row.member), row.expected);
    }
}

// The same check for maps keyed by variant and then state, with the state taken from the row.
template <typename Record, typename Value>
void checkRows (const std::map<int, std::map<int, Record>>& map, const std::vector<Row<Record, Value>>& rows)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (where (row.variant, row.state, row.field));
        // The outer key has to be asserted before the inner count, which reads through at().
        ASSERT_EQ (map.count (row.variant), 1u);
        ASSERT_EQ (map.at (row.variant).count (row.state), 1u);
        EXPECT_EQ (map.at (row.variant).at (row.state).*(row.member), row.expected);
    }
}

template <typename Record>
std::set<int> keysOf (const std::map<int, Record>& map)
{
    std::set<int> keys;
    for (const auto& entry : map)
        keys.insert (entry.first);
    return keys;
}

// Chosen over the one-level version for nested maps because it is more specialised. Each pair is
// variant, then state. A variant whose inner map is empty adds no pair and so does not show in the
// result.
template <typename Record>
std::set<std::pair<int, int>> keysOf (const std::map<int, std::map<int, Record>>& map)
{
    std::set<std::pair<int, int>> keys;
    for (const auto& variant : map)
        for (const auto& state : variant.second)
            keys.insert ({ variant.first, state.first });
    return keys;
}
} // namespace lightThemeRig
