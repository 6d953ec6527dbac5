/*
 * Holds what the light button tests share: a way to build the theme, look-ups that leave it
 * unchanged, the expected values as tables, and a fixture. Each table row pairs a variant and a
 * field with five values, and its member pointer lets generic code read that field from a record
 * and compare it with the entry for a state. Variant 0 is the fallback for fields that another
 * variant does not list, and listedFields tells which ones it does. The fixture builds one theme
 * per suite, which its tests must leave as it is.
 */
#pragma once

#include "zetgui/themes/BuiltInThemes.h"
#include "zetgui/themes/ZETLookAndFeel.h"
#include "StyleRecordFields.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

/* The light theme's Button records: 29 variants in five states, every value
   checked against the light look's own tables, which this header holds with
   the fixture that builds the theme once per suite. */
namespace lightButtonStylesRig
{
using Theme = zet::Theme;
using Style = Theme::ButtonStyle;
using juce::Colour;
using juce::uint32;

// Variants are numbered 0 to 28, and with five states each that makes 145 records.
constexpr int numVariants = 29;
// A state is also the index into the value arrays below. In the terms the tests use, 0 is normal,
// 1 hover, 3 disabled and 4 selected. Changing this count means changing the rows and the five
// values spelled out in all.
constexpr int numStates = 5;

// Gives each caller a theme of its own, so a test may change records without affecting another
// test. The fixture takes the pointer over for a whole suite, while the builder tests make a new
// theme each time.
inline std::unique_ptr<Theme> makeLightTheme()
{
    auto theme = std::make_unique<Theme>();
    zet::createLightTheme (*theme);
    return theme;
}

// Flattens the two-level map into pairs, so that two maps can be compared by their keys alone,
// whatever their records hold. The size of the result is the number of records, not of variants; a
// variant without states adds nothing.
inline std::set<std::pair<int, int>> keysOf (const Theme::StateStyleMap<Style>& map)
{
    std::set<std::pair<int, int>> keys;
    for (const auto& variant : map)
        for (const auto& state : variant.second)
            keys.insert ({ variant.first, state.first });
    return keys;
}

/** The record stored under a key, without the inserting look-up. */
inline const Style* find (const Theme& theme, int variant, int state)
{
    // operator[] would add a missing key and cannot be used on a const theme, hence a find on each
    // level. The key { 29, 0 } stops here, at the variant.
    const auto v = theme.buttonStyles.find (variant);
    if (v == theme.buttonStyles.end())
        return nullptr;

    const auto s = v->second.find (state);
    // A key such as { 0, 5 } gets past the variant and ends here with a null pointer. Otherwise
    // the pointer leads into the theme's own map, so it must not be used after the theme is gone.
    return s == v->second.end() ? nullptr : &s->second;
}

using styleRecords::differingFields;

//==============================================================================
// The light tables, one row per table row: a field's values in states 0 to 4.
// Variant 0 is given in full (name aside); every other variant lists the
// fields its table lists, and every field it does not list equals variant 0's.

template <typename T>
std::array<T, numStates> all (T value)
{
    // One value per state, and the number of values has to match numStates: with a larger count
    // the last entries would silently be zero, with a smaller one this would not compile.
    return { value, value, value, value, value };
}

// The row types differ only in the type of the field they point to, because a pointer to a bool
// member cannot hold the address of a float or a colour.
struct FlagRow
{
    // The variant whose record the row describes; rows are found by comparing this number, so
    // their order in the table carries no meaning.
    int variant;
    const char* field;
    // For a record r, r.*member reads the field, to be compared with values[state].
    bool Style::*member;
    std::array<bool, numStates> values;
};

// Same layout as FlagRow, for the measurements.
struct SizeRow
{
    int variant;
    const char* field;
    float Style::*member;
    std::array<float, numStates> values;
};

struct JustificationRow
{
    int variant;
    const char* field;
    // A plain int in the record, so the rows hold flag numbers and not juce::Justification
    // objects.
    int Style::*member;
    std::array<int, numStates> values;
};

struct ColourRow
{
    int variant;
    const char* field;
    Colour Style::*member;
    // ARGB numbers, with alpha in the top byte; a record's Colour has to go through getARGB()
    // before it is compared with them.
    std::array<uint32, numStates> values;
};

// Produces the field's name and its member pointer from one word, so the two cannot drift apart: F
// (bold) becomes "bold", &Style::bold. That fills the second and third members of a row, which is
// why these must stay in that order in all the row types. The macro is undefined after the last
// table, so its short name does not reach the files that include this header.
#define F(f) #f, &Style::f

// Short names that keep the five columns of the flag table narrow enough to read as a grid.
constexpr bool yes = true;
constexpr bool no = false;
// The same numbers as juce::Justification::left and juce::Justification::centred.
constexpr int left = 1;
// 36 is 4 + 32, JUCE's flags for horizontally and vertically centred.
constexpr int centred = 36;

// Like the other tables, a static local in an inline function: it is built on the first call, and
// all files that include this header share the one object. Callers get a reference to it and must
// not change it.
inline const std::vector<FlagRow>& flagRows()
{
    // A row replaces variant 0's values in all five states, even where some of them agree. Variant
    // 18's backgroundGradient is no in states 2 and 3, while variant 0 has no in state 3 alone, so
    // the two part only in state 2. Variants 1, 13, 16 and 19 have no rows here and so take all
    // their flags from variant 0: shadowVisible, for instance, is on in normal, hover and selected
    // and off in states 2 and 3.
    static const std::vector<FlagRow> rows {
        { 0, F (bold), { no, no, no, no, no } },
        { 0, F (boldWhenSelected), { no, no, no, no, yes } },
        { 0, F (iconAbove), { no, no, no, no, no } },
        { 0, F (backgroundVisible), { yes, yes, yes, yes, yes } },
        { 0, F (borderVisible), { yes, yes, yes, yes, yes } },
        { 0, F (backgroundGradient), { yes, yes, yes, no, yes } },
        { 0, F (borderGradient), { yes, yes, yes, yes, yes } },
        { 0, F (underlined), { no, no, no, no, no } },
        { 0, F (shadowVisible), { yes, yes, no, no, yes } },

        { 9, F (boldWhenSelected), all (no) },
        { 9, F (backgroundVisible), all (no) },
        { 9, F (shadowVisible), all (no) },

        { 11, F (iconAbove), all (yes) },

        { 12, F (backgroundGradient), all (no) },
        { 12, F (borderGradient), all (no) },
        { 12, F (shadowVisible), all (no) },

        { 14, F (boldWhenSelected), all (no) },
        { 14, F (backgroundVisible), all (no) },
        { 14, F (shadowVisible), all (no) },

        { 15, F (bold), all (yes) },
        { 15, F (backgroundVisible), { no, no, no, no, yes } },
        { 15, F (borderVisible), all (no) },
        { 15, F (backgroundGradient), all (no) },
        { 15, F (borderGradient), all (no) },
        { 15, F (shadowVisible), all (no) },

        { 17, F (backgroundVisible), all (no) },
        { 17, F (shadowVisible), all (no) },

        { 18, F (backgroundGradient), { yes, yes, no, no, yes } },
        { 18, F (shadowVisible), all (no) },

        { 20, F (bold), all (yes) },
        { 20, F (borderVisible), all (no) },
        { 20, F (backgroundGradient), all (no) },

        { 21, F (bold), all (yes) },
        { 21, F (borderVisible), all (no) },
        { 21, F (backgroundGradient), all (no) },

        { 22, F (boldWhenSelected), all (no) },
        { 22, F (backgroundVisible), all (no) },
        { 22, F (shadowVisible), all (no) },

        { 23, F (bold), all (yes) },
        { 23, F (backgroundVisible), { no, no, no, no, yes } },
        { 23, F (borderVisible), all (no) },
        { 23, F (backgroundGradient), all (no) },
        { 23, F (borderGradient), all (no) },
        { 23, F (shadowVisible), all (no) },

        { 24, F (bold), all (yes) },
        { 24, F (backgroundVisible), { no, no, no, no, yes } },
        { 24, F (borderVisible), all (no) },
        { 24, F (backgroundGradient), all (no) },
        { 24, F (borderGradient), all (no) },
        { 24, F (shadowVisible), all (no) },

        { 2, F (boldWhenSelected), all (no) },
        { 2, F (backgroundVisible), all (no) },
        { 2, F (shadowVisible), all (no) },

        { 3, F (boldWhenSelected), all (no) },
        { 3, F (backgroundVisible), all (no) },
        { 3, F (underlined), all (yes) },
        { 3, F (shadowVisible), all (no) },

        { 10, F (boldWhenSelected), all (no) },
        { 10, F (backgroundVisible), all (no) },
        { 10, F (shadowVisible), all (no) },

        { 25, F (boldWhenSelected), all (no) },
        { 25, F (backgroundVisible), all (no) },
        { 25, F (shadowVisible), all (no) },

        { 4, F (boldWhenSelected), all (no) },
        { 4, F (backgroundVisible), all (no) },
        { 4, F (underlined), { no, yes, yes, no, no } },
        { 4, F (shadowVisible), all (no) },

        { 5, F (boldWhenSelected), all (no) },
        { 5, F (backgroundVisible), { no, yes, yes, no, yes } },
        { 5, F (backgroundGradient), all (no) },
        { 5, F (borderGradient), all (no) },
        { 5, F (shadowVisible), all (no) },

        { 6, F (boldWhenSelected), { yes, yes, yes, yes, no } },
        { 6, F (backgroundVisible), all (no) },
        { 6, F (borderVisible), all (no) },
        { 6, F (backgroundGradient), all (no) },
        { 6, F (borderGradient), all (no) },
        { 6, F (shadowVisible), all (no) },

        { 7, F (boldWhenSelected), { yes, yes, yes, yes, no } },
        { 7, F (backgroundVisible), all (no) },
        { 7, F (borderVisible), all (no) },
        { 7, F (backgroundGradient), all (no) },
        { 7, F (borderGradient), all (no) },
        { 7, F (shadowVisible), all (no) },

        { 8, F (boldWhenSelected), { yes, yes, yes, yes, no } },
        { 8, F (backgroundVisible), all (no) },
        { 8, F (borderVisible), all (no) },
        { 8, F (backgroundGradient), all (no) },
        { 8, F (borderGradient), all (no) },
        { 8, F (shadowVisible), all (no) },

        { 26, F (backgroundVisible), all (no) },
        { 26, F (shadowVisible), all (no) },

        { 27, F (backgroundVisible), all (no) },
        { 27, F (shadowVisible), all (no) },

        { 28, F (backgroundVisible), all (no) },
        { 28, F (shadowVisible), all (no) },
    };
    return rows;
}

// Each row uses all, so no size depends on the state. Within one variant, states can therefore
// differ only in flags and colours, which is what the relations test expects of its pairs from the
// same variant.
inline const std::vector<SizeRow>& sizeRows()
{
    // The fallback goes to variant 0 and to no other variant, so related variants repeat their
    // rows: 19, 20 and 21 carry the same eight sizes as 13, and a change to one does not reach the
    // others. Variant 16 shows the short form: it lists paddingLeft, paddingRight and iconGap, and
    // its height is variant 0's 21.25. Variant 1 has no rows at all, which makes it the same size
    // as variant 0 throughout.
    static const std::vector<SizeRow> rows {
        { 0, F (height), all (21.25f) },
        { 0, F (paddingLeft), all (10.2f) },
        { 0, F (paddingRight), all (10.2f) },
        { 0, F (stackOffsetY), all (0.0f) },
        { 0, F (iconGap), all (6.8f) },
        { 0, F (fontHeight), all (13.6f) },
        { 0, F (iconSize), all (13.6f) },
        { 0, F (borderWidth), all (0.42f) },
        { 0, F (radius), all (5.1f) },
        { 0, F (shadowRadius), all (1.27f) },
        { 0, F (shadowOffsetX), all (0.85f) },
        { 0, F (shadowOffsetY), all (0.85f) },
        { 0, F (marginX), all (0.85f) },
        { 0, F (marginY), all (2.55f) },
        { 0, F (textOffsetY), all (-0.21f) },

        { 9, F (paddingLeft), all (0.0f) },
        { 9, F (paddingRight), all (0.0f) },
        { 9, F (marginX), all (0.0f) },
        { 9, F (marginY), all (0.0f) },

        { 11, F (height), all (59.5f) },
        { 11, F (paddingLeft), all (1.7f) },
        { 11, F (paddingRight), all (1.7f) },
        { 11, F (stackOffsetY), all (3.4f) },
        { 11, F (iconGap), all (4.25f) },
        { 11, F (iconSize), all (22.1f) },
        { 11, F (shadowRadius), all (1.7f) },
        { 11, F (shadowOffsetX), all (1.27f) },
        { 11, F (shadowOffsetY), all (1.27f) },
        { 11, F (marginX), all (1.7f) },
        { 11, F (marginY), all (4.25f) },

        { 12, F (height), all (17.0f) },
        { 12, F (paddingLeft), all (1.7f) },
        { 12, F (paddingRight), all (0.0f) },
        { 12, F (fontHeight), all (11.9f) },
        { 12, F (radius), all (0.0f) },

        { 13, F (height), all (17.0f) },
        { 13, F (paddingLeft), all (6.8f) },
        { 13, F (paddingRight), all (6.8f) },
        { 13, F (iconGap), all (3.4f) },
        { 13, F (fontHeight), all (11.05f) },
        { 13, F (iconSize), all (11.9f) },
        { 13, F (radius), all (3.4f) },
        { 13, F (textOffsetY), all (0.85f) },

        { 14, F (paddingLeft), all (0.0f) },
        { 14, F (paddingRight), all (0.0f) },
        { 14, F (fontHeight), all (11.9f) },
        { 14, F (iconSize), all (11.9f) },
        { 14, F (marginX), all (0.0f) },
        { 14, F (marginY), all (0.0f) },

        { 15, F (height), all (11.9f) },
        { 15, F (paddingLeft), all (0.0f) },
        { 15, F (paddingRight), all (0.0f) },
        { 15, F (iconGap), all (0.0f) },
        { 15, F (fontHeight), all (10.2f) },
        { 15, F (iconSize), all (0.0f) },
        { 15, F (borderWidth), all (0.0f) },
        { 15, F (radius), all (1.7f) },
        { 15, F (marginX), all (0.0f) },
        { 15, F (marginY), all (0.0f) },
        { 15, F (textOffsetY), all (0.0f) },

        { 16, F (paddingLeft), all (5.1f) },
        { 16, F (paddingRight), all (5.1f) },
        { 16, F (iconGap), all (0.0f) },

        { 17, F (height), all (11.9f) },
        { 17, F (paddingLeft), all (0.0f) },
        { 17, F (paddingRight), all (0.0f) },
        { 17, F (iconGap), all (0.0f) },
        { 17, F (fontHeight), all (0.0f) },
        { 17, F (iconSize), all (11.9f) },
        { 17, F (borderWidth), all (0.0f) },
        { 17, F (radius), all (0.0f) },
        { 17, F (marginX), all (0.0f) },
        { 17, F (marginY), all (0.0f) },

        { 18, F (height), all (17.0f) },
        { 18, F (paddingLeft), all (6.8f) },
        { 18, F (paddingRight), all (6.8f) },
        { 18, F (iconGap), all (3.4f) },
        { 18, F (fontHeight), all (11.05f) },
        { 18, F (iconSize), all (11.9f) },
        { 18, F (radius), all (0.0f) },
        { 18, F (textOffsetY), all (0.85f) },

        { 19, F (height), all (17.0f) },
        { 19, F (paddingLeft), all (6.8f) },
        { 19, F (paddingRight), all (6.8f) },
        { 19, F (iconGap), all (3.4f) },
        { 19, F (fontHeight), all (11.05f) },
        { 19, F (iconSize), all (11.9f) },
        { 19, F (radius), all (3.4f) },
        { 19, F (textOffsetY), all (0.85f) },

        { 20, F (height), all (17.0f) },
        { 20, F (paddingLeft), all (6.8f) },
        { 20, F (paddingRight), all (6.8f) },
        { 20, F (iconGap), all (3.4f) },
        { 20, F (fontHeight), all (11.05f) },
        { 20, F (iconSize), all (11.9f) },
        { 20, F (radius), all (3.4f) },
        { 20, F (textOffsetY), all (0.85f) },

        { 21, F (height), all (17.0f) },
        { 21, F (paddingLeft), all (6.8f) },
        { 21, F (paddingRight), all (6.8f) },
        { 21, F (iconGap), all (3.4f) },
        { 21, F (fontHeight), all (11.05f) },
        { 21, F (iconSize), all (11.9f) },
        { 21, F (radius), all (3.4f) },
        { 21, F (textOffsetY), all (0.85f) },

        { 22, F (paddingLeft), all (0.0f) },
        { 22, F (paddingRight), all (0.0f) },
        { 22, F (fontHeight), all (15.3f) },
        { 22, F (iconSize), all (17.0f) },
        { 22, F (marginX), all (0.0f) },
        { 22, F (marginY), all (0.0f) },

        { 23, F (height), all (11.9f) },
        { 23, F (paddingLeft), all (0.0f) },
        { 23, F (paddingRight), all (0.0f) },
        { 23, F (iconGap), all (0.0f) },
        { 23, F (fontHeight), all (10.2f) },
        { 23, F (iconSize), all (0.0f) },
        { 23, F (borderWidth), all (0.0f) },
        { 23, F (radius), all (1.7f) },
        { 23, F (marginX), all (0.0f) },
        { 23, F (marginY), all (0.0f) },
        { 23, F (textOffsetY), all (0.0f) },

        { 24, F (height), all (11.9f) },
        { 24, F (paddingLeft), all (0.0f) },
        { 24, F (paddingRight), all (0.0f) },
        { 24, F (iconGap), all (0.0f) },
        { 24, F (fontHeight), all (10.2f) },
        { 24, F (iconSize), all (0.0f) },
        { 24, F (borderWidth), all (0.0f) },
        { 24, F (radius), all (1.7f) },
        { 24, F (marginX), all (0.0f) },
        { 24, F (marginY), all (0.0f) },
        { 24, F (textOffsetY), all (0.0f) },

        { 2, F (paddingLeft), all (0.0f) },
        { 2, F (paddingRight), all (0.0f) },
        { 2, F (marginX), all (0.0f) },
        { 2, F (marginY), all (0.0f) },

        { 3, F (paddingLeft), all (0.0f) },
        { 3, F (paddingRight), all (0.0f) },
        { 3, F (marginX), all (0.0f) },
        { 3, F (marginY), all (0.0f) },

        { 10, F (paddingLeft), all (0.0f) },
        { 10, F (paddingRight), all (0.0f) },
        { 10, F (iconSize), all (11.9f) },
        { 10, F (marginX), all (0.0f) },
        { 10, F (marginY), all (0.0f) },

        { 25, F (paddingLeft), all (0.0f) },
        { 25, F (paddingRight), all (0.0f) },
        { 25, F (marginX), all (0.0f) },
        { 25, F (marginY), all (0.0f) },

        { 4, F (paddingLeft), all (0.0f) },
        { 4, F (paddingRight), all (0.0f) },
        { 4, F (marginX), all (0.0f) },
        { 4, F (marginY), all (0.0f) },

        { 5, F (paddingLeft), all (5.1f) },
        { 5, F (paddingRight), all (5.1f) },
        { 5, F (iconGap), all (0.0f) },
        { 5, F (borderWidth), all (0.0f) },
        { 5, F (radius), all (2.55f) },
        { 5, F (marginX), all (0.0f) },
        { 5, F (marginY), all (0.0f) },

        { 6, F (paddingLeft), all (1.7f) },
        { 6, F (paddingRight), all (13.6f) },
        { 6, F (iconGap), all (5.1f) },
        { 6, F (iconSize), all (10.2f) },
        { 6, F (borderWidth), all (0.0f) },
        { 6, F (radius), all (3.4f) },
        { 6, F (marginX), all (0.0f) },
        { 6, F (marginY), all (0.0f) },

        { 7, F (paddingLeft), all (6.8f) },
        { 7, F (paddingRight), all (6.8f) },
        { 7, F (iconGap), all (5.1f) },
        { 7, F (iconSize), all (10.2f) },
        { 7, F (borderWidth), all (0.0f) },
        { 7, F (radius), all (3.4f) },
        { 7, F (marginX), all (0.0f) },
        { 7, F (marginY), all (0.0f) },

        { 8, F (paddingLeft), all (5.1f) },
        { 8, F (paddingRight), all (5.1f) },
        { 8, F (iconGap), all (5.1f) },
        { 8, F (iconSize), all (10.2f) },
        { 8, F (borderWidth), all (0.0f) },
        { 8, F (radius), all (3.4f) },
        { 8, F (marginX), all (0.0f) },
        { 8, F (marginY), all (0.0f) },

        { 26, F (height), all (11.9f) },
        { 26, F (paddingLeft), all (0.0f) },
        { 26, F (paddingRight), all (0.0f) },
        { 26, F (iconGap), all (0.0f) },
        { 26, F (fontHeight), all (0.0f) },
        { 26, F (iconSize), all (11.9f) },
        { 26, F (borderWidth), all (0.0f) },
        { 26, F (radius), all (0.0f) },
        { 26, F (marginX), all (0.0f) },
        { 26, F (marginY), all (0.0f) },

        { 27, F (height), all (16.15f) },
        { 27, F (paddingLeft), all (0.0f) },
        { 27, F (paddingRight), all (0.0f) },
        { 27, F (iconGap), all (0.0f) },
        { 27, F (fontHeight), all (0.0f) },
        { 27, F (iconSize), all (16.15f) },
        { 27, F (borderWidth), all (0.0f) },
        { 27, F (radius), all (0.0f) },
        { 27, F (marginX), all (0.0f) },
        { 27, F (marginY), all (0.0f) },

        { 28, F (height), all (10.2f) },
        { 28, F (paddingLeft), all (1.7f) },
        { 28, F (paddingRight), all (1.7f) },
        { 28, F (iconGap), all (0.0f) },
        { 28, F (fontHeight), all (0.0f) },
        { 28, F (iconSize), all (8.5f) },
        { 28, F (borderWidth), all (0.0f) },
        { 28, F (radius), all (0.0f) },
        { 28, F (marginX), all (0.0f) },
        { 28, F (marginY), all (0.0f) },
    };
    return rows;
}

// Needs a table of its own because the field is an int. The value is the same in all five states
// of each variant listed.
inline const std::vector<JustificationRow>& justificationRows()
{
    // Variants without a row are centred, as variant 0 is. Variant 15 is one of them, although the
    // rest of its layout departs from variant 0 in many fields.
    static const std::vector<JustificationRow> rows {
        { 0, F (justification), all (centred) },
        { 9, F (justification), all (left) },
        { 14, F (justification), all (left) },
        { 22, F (justification), all (left) },
        { 2, F (justification), all (left) },
        { 3, F (justification), all (left) },
        { 10, F (justification), all (left) },
        { 4, F (justification), all (left) },
        { 5, F (justification), all (left) },
        { 6, F (justification), all (left) },
        { 7, F (justification), all (left) },
        { 8, F (justification), all (left) },
    };
    return rows;
}

// Holds finished colours, not the steps that lead to them, so the expected values do not move when
// the builder's arithmetic does. The derivations test reproduces many of them from their base
// colours.
inline const std::vector<ColourRow>& colourRows()
{
    // Many entries follow from 0xff2289ba: darker 0.2 gives 0xff1c729b, variant 0's selected
    // border, and a further brighter 2 gives its top edge, 0xffb3d0dd. For variant 20, 0xffffa500
    // brighter 0.2 turns 165 into 255 - 90 / 1.2 = 180 and 0 into 42, hence 0xffffb42a. Where one
    // value serves all states, all<uint32> names the type because a literal such as 0x33000000
    // fits an int, and an array of int would not convert to the row's array.
    static const std::vector<ColourRow> rows {
        { 0, F (textColor), { 0xff494848, 0xff2289ba, 0xff2289ba, 0xffbbbbbb, 0xffe0e0e0 } },
        { 0, F (backgroundColor), { 0xffffffff, 0xffffffff, 0xfff7f7f7, 0xffeeeeee, 0xff2289ba } },
        { 0, F (backgroundTopColor), { 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xff3e98c3 } },
        { 0, F (backgroundBottomColor), { 0xfff2f2f2, 0xfff2f2f2, 0xfff2f2f2, 0xfff2f2f2, 0xff1d77a1 } },
        { 0, F (borderColor), { 0xff888888, 0xff888888, 0xff888888, 0xffcccccc, 0xff1c729b } },
        { 0, F (borderTopColor), { 0xffc3c3c3, 0xffc3c3c3, 0xffc3c3c3, 0xffa2a2a2, 0xffb3d0dd } },
        { 0, F (borderBottomColor), { 0xff444444, 0xff444444, 0xff444444, 0xff8b8b8b, 0xff0e394d } },
        { 0, F (shadowColor), all<uint32> (0x33000000) },

        { 1, F (textColor), { 0xffeeeeee, 0xffffffff, 0xffffffff, 0xffbbbbbb, 0xffeeeeee } },
        { 1, F (backgroundColor), { 0xff2289ba, 0xff4ea0c7, 0xff2289ba, 0xffeeeeee, 0xff1c729b } },
        { 1, F (backgroundTopColor), { 0xff3e98c3, 0xff4ea0c7, 0xff3e98c3, 0xff3e98c3, 0xff3984a8 } },
        { 1, F (backgroundBottomColor), { 0xff1d77a1, 0xff2082b1, 0xff1d77a1, 0xff1d77a1, 0xff186386 } },
        { 1, F (borderColor), { 0xff1c729b, 0xff1c729b, 0xff1c729b, 0xffcccccc, 0xff1c729b } },
        { 1, F (borderTopColor), { 0xffb3d0dd, 0xffb3d0dd, 0xffb3d0dd, 0xffa2a2a2, 0xffb3d0dd } },
        { 1, F (borderBottomColor), { 0xff0e394d, 0xff0e394d, 0xff0e394d, 0xff8b8b8b, 0xff0e394d } },

        { 9, F (textColor), { 0xff494848, 0xff494848, 0xff000000, 0xffbbbbbb, 0xff494848 } },

        { 11, F (textColor), { 0xff666666, 0xff666666, 0xff666666, 0xffaaaaaa, 0xff262626 } },
        { 11, F (shadowColor), all<uint32> (0x28000000) },

        { 12, F (textColor), { 0xff494848, 0xff494848, 0xff000000, 0xffbbbbbb, 0xff888888 } },
        { 12, F (backgroundColor), { 0xffececec, 0xffffffff, 0xffececec, 0xffececec, 0xffececec } },
        { 12, F (borderColor), all<uint32> (0xff222222) },

        { 14, F (textColor), { 0xff666666, 0xff494848, 0xff666666, 0xff666666, 0xff666666 } },

        { 15, F (textColor), { 0xff7b7b7b, 0xff2183b2, 0xff2183b2, 0xff7b7b7b, 0xffffffff } },

        { 17, F (textColor), { 0xff494848, 0xff494848, 0xff2289ba, 0xffbbbbbb, 0xff2289ba } },

        { 18, F (backgroundColor), { 0xffffffff, 0xffffffff, 0xffffffff, 0xffeeeeee, 0xff2289ba } },
        { 18, F (borderTopColor), all<uint32> (0xffbbbbbb) },
        { 18, F (borderBottomColor), all<uint32> (0xff999999) },

        { 19, F (textColor), { 0xffeeeeee, 0xffffffff, 0xffffffff, 0xffbbbbbb, 0xffeeeeee } },
        { 19, F (backgroundColor), { 0xff2289ba, 0xff4ea0c7, 0xff2289ba, 0xffeeeeee, 0xff1c729b } },
        { 19, F (backgroundTopColor), { 0xff3e98c3, 0xff4ea0c7, 0xff3e98c3, 0xff3e98c3, 0xff3984a8 } },
        { 19, F (backgroundBottomColor), { 0xff1d77a1, 0xff2082b1, 0xff1d77a1, 0xff1d77a1, 0xff186386 } },
        { 19, F (borderColor), { 0xff1c729b, 0xff1c729b, 0xff1c729b, 0xffcccccc, 0xff1c729b } },
        { 19, F (borderTopColor), { 0xffb3d0dd, 0xffb3d0dd, 0xffb3d0dd, 0xffa2a2a2, 0xffb3d0dd } },
        { 19, F (borderBottomColor), { 0xff0e394d, 0xff0e394d, 0xff0e394d, 0xff8b8b8b, 0xff0e394d } },

        { 20, F (textColor), all<uint32> (0xff636363) },
        { 20, F (backgroundColor), { 0xffffa500, 0xffffb42a, 0xffffa500, 0xffffa500, 0xffffa500 } },

        { 21, F (textColor), all<uint32> (0xffffffff) },
        { 21, F (backgroundColor), { 0xffff0000, 0xffff2a2a, 0xffff0000, 0xffff0000, 0xffff0000 } },

        { 22, F (textColor), { 0xff494848, 0xff494848, 0xff000000, 0xffbbbbbb, 0xff2183b2 } },

        { 23, F (textColor), { 0xff7b7b7b, 0xff298b52, 0xff298b52, 0xff7b7b7b, 0xff585858 } },
        { 23, F (backgroundColor), { 0xffffffff, 0xffffffff, 0xfff7f7f7, 0xffeeeeee, 0xff38c071 } },

        { 24, F (textColor), { 0xff7b7b7b, 0xffe23c3c, 0xffe23c3c, 0xff7b7b7b, 0xffffffff } },
        { 24, F (backgroundColor), { 0xffffffff, 0xffffffff, 0xfff7f7f7, 0xffeeeeee, 0xffe34646 } },

        { 2, F (textColor), { 0xff494848, 0xff494848, 0xff000000, 0xffbbbbbb, 0xff2183b2 } },

        { 3, F (textColor), { 0xff494848, 0xff494848, 0xff000000, 0xffbbbbbb, 0xff494848 } },

        { 10, F (textColor), { 0xff7c7a7a, 0xff494848, 0xff000000, 0xff7c7a7a, 0xff494848 } },

        { 25, F (textColor), { 0xff494848, 0xff494848, 0xff000000, 0xffbbbbbb, 0xff494848 } },

        { 4, F (textColor), { 0xff494848, 0xff494848, 0xff000000, 0xffbbbbbb, 0xff494848 } },

        { 5, F (textColor), { 0xff494848, 0xff494848, 0xff2289ba, 0xff999999, 0xff2289ba } },
        { 5, F (backgroundColor), { 0xffe3e3e3, 0xffe3e3e3, 0xffe3e3e3, 0xffe3e3e3, 0xfff7f7f7 } },

        { 6, F (textColor), { 0xff494848, 0xff494848, 0xff000000, 0xffbbbbbb, 0xff2183b2 } },

        { 7, F (textColor), { 0xff494848, 0xff494848, 0xff000000, 0xffbbbbbb, 0xff2183b2 } },

        { 8, F (textColor), { 0xff494848, 0xff494848, 0xff000000, 0xffbbbbbb, 0xff2183b2 } },
        { 8, F (backgroundColor), { 0xffffffff, 0xffeeeeee, 0xffeeeeee, 0xffeeeeee, 0xffcae2ee } },

        { 26, F (textColor), all<uint32> (0xff2289ba) },

        { 27, F (textColor), { 0xbf494848, 0xff494848, 0xff2289ba, 0xbf494848, 0xff2289ba } },

        { 28, F (textColor), { 0xb2494848, 0xff494848, 0xff2289ba, 0xb2494848, 0xff2289ba } },
    };
    return rows;
}

#undef F

/** The fields a variant's table lists. */
inline std::set<std::string> listedFields (int variant)
{
    // A set, so neither the order of the tables nor a field that is met twice matters. For variant
    // 16 the result is iconGap, paddingLeft and paddingRight; for variant 1 it is the seven colour
    // fields with rows of its own. Variant 0 yields all 33 fields of the four tables. A number
    // without rows gives an empty set, which by the rule above means a record equal to variant 0
    // in all tabled fields.
    std::set<std::string> names;
    for (const auto& r : flagRows())          if (r.variant == variant) names.insert (r.field);
    for (const auto& r : sizeRows())          if (r.variant == variant) names.insert (r.field);
    for (const auto& r : justificationRows()) if (r.variant == variant) names.insert (r.field);
    for (const auto& r : colourRows())        if (r.variant == variant) names.insert (r.field);
    return names;
}

// Labels a failure inside a table loop, where the line number alone would not tell which row went
// wrong.
inline std::string where (int variant, int state, const char* field)
{
    // For 0, 4 and "borderColor" this gives "variant 0, state 4, borderColor".
    return "variant " + std::to_string (variant) + ", state " + std::to_string (state) + ", " + field;
}

/** Light records, built once for the read-only tests. */
class LightButtonStylesTest : public ::testing::Test
{
protected:
    // googletest calls this once before the first test of a suite, so the tests of that suite
    // share one theme. A test that changes records needs its own from makeLightTheme, or the tests
    // after it would see the change. release hands ownership to the static pointer, and
    // TearDownTestSuite must delete it.
    static void SetUpTestSuite()    { theme = makeLightTheme().release(); }
    // Resetting the pointer matters because suites that reuse this fixture under another name
    // share it: each builds its own theme after the previous one has been deleted.
    static void TearDownTestSuite() { delete theme; theme = nullptr; }

    // Uses find and not getButtonStyle, since the latter would insert a missing record into the
    // theme that the whole suite shares.
    const Style& record (int variant, int state) const
    {
        const auto* r = find (*theme, variant, state);
        // Reports a missing record but lets the test go on. An ASSERT macro is no choice here, as
        // it works only in functions that return void.
        EXPECT_NE (r, nullptr) << "variant " << variant << ", state " << state;
        // Static because the caller receives a reference that has to outlive this call. A default
        // record equals variant 0 in normal, so comparisons on a missing key may still pass; the
        // failure reported above is what marks it.
        static const Style missing;
        return r != nullptr ? *r : missing;
    }

    // inline lets the header define the static member itself, with one pointer for all files that
    // include it. It is null outside a running suite, so record can be called only from within
    // tests of the fixture.
    static inline Theme* theme = nullptr;
};
} // namespace lightButtonStylesRig
