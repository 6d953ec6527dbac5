/*
 * Builds light themes and checks their button records against hand-written tables, against each
 * other, and after a rebuild or an unknown look-up. Variant 0 gives a value for every field but
 * the name, and a field that another variant leaves out must equal variant 0's in the same state,
 * so the tables settle whole records. Read-only tests share one theme per suite, while tests that
 * change records build their own. The last part makes the process-wide registry's Light theme
 * current, reads the colours that the look and feel takes from it, and restores the former theme.
 */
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

namespace lightButtonStylesTest
{
// The light theme's Button records: 29 variants in five states, every value
// checked against the light look's own tables.

namespace
{
using Theme = zet::Theme;
using Style = Theme::ButtonStyle;
using juce::Colour;
using juce::uint32;

// Variants run from 0 to 28 without gaps, and the loops rely on that. A new variant needs this
// raised and at least one table row, or EveryVariantAndEveryStateIsCovered fails. The literal 145
// in the key tests is this number times numStates and has to move with it.
constexpr int numVariants = 29;
// The tables' remarks call state 0 normal, 1 hover, 3 disabled and 4 selected. This is also the
// length of every row's value array. If it grew, the missing trailing values would be filled with
// false or zero without a compile error, so each row would need a new entry.
constexpr int numStates = 5;

// Returns a fresh theme owned by the caller. A test may change its records freely, because nothing
// here touches the theme held by the registry.
std::unique_ptr<Theme> makeLightTheme()
{
    // The theme lives on the heap so that the fixture can release it into a static pointer and
    // keep it across tests.
    auto theme = std::make_unique<Theme>();
    zet::createLightTheme (*theme);
    return theme;
}

// Flattens the nested map, variant first and state second, into one set of pairs. Two such sets
// compare equal only if neither side has a key the other lacks, so one comparison catches both
// missing and surplus records.
std::set<std::pair<int, int>> keysOf (const Theme::StateStyleMap<Style>& map)
{
    std::set<std::pair<int, int>> keys;
    for (const auto& variant : map)
        for (const auto& state : variant.second)
            keys.insert ({ variant.first, state.first });
    return keys;
}

/** The record stored under a key, without the inserting look-up. */
const Style* find (const Theme& theme, int variant, int state)
{
    // A key can be absent at either level: { 29, 0 } already fails here at the variant, while { 0,
    // 5 } passes here and fails at the state. Both give null, and the map is left as it was.
    const auto v = theme.buttonStyles.find (variant);
    if (v == theme.buttonStyles.end())
        return nullptr;

    // The result points into the theme's own map and is not a copy. It is therefore good only
    // while that theme and record exist, and its address can be compared with the one
    // getButtonStyle returns.
    const auto s = v->second.find (state);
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
    // T is deduced from the argument, so its type must be exactly the row's element type. A
    // literal such as 0x33000000 fits in an int and would give an array of int, which does not
    // convert to an array of uint32; this is why the colour rows write all<uint32>. Sizes need the
    // f suffix for the same reason.
    return { value, value, value, value, value };
}

// One bool field of one variant, with its value in each state. The pointer to member lets a single
// loop check any such field. Its type depends on the field's type, so bool, float, int and Colour
// fields each have a row type of their own.
struct FlagRow
{
    int variant;
    // Besides labelling failures, this name is matched against the names from
    // styleRecords::fieldsOf to decide which fields a variant lists. A spelling that differs from
    // the one there would leave the field treated as unlisted.
    const char* field;
    bool Style::*member;
    // Indexed by state, so values[4] is the selected state.
    std::array<bool, numStates> values;
};

// Same layout as FlagRow for the float fields. The values are compared for exact equality, so a
// literal must round to the very float the theme holds.
struct SizeRow
{
    int variant;
    const char* field;
    float Style::*member;
    std::array<float, numStates> values;
};

// Same layout again for fields kept as a plain int, which here means the justification alone.
struct JustificationRow
{
    int variant;
    const char* field;
    int Style::*member;
    std::array<int, numStates> values;
};

// Colours are written as 0xAARRGGBB numbers and compared through getARGB, so the alpha byte counts
// as well. Variant 27's normal text, 0xbf494848, has the same red, green and blue as its hover
// text and differs only in alpha.
struct ColourRow
{
    int variant;
    const char* field;
    Colour Style::*member;
    std::array<uint32, numStates> values;
};

// Fills two neighbouring members of a row, the name and the member pointer, from one token, so the
// two cannot drift apart. F (bold) becomes "bold", &Style::bold. The macro is undefined again
// after the last table.
#define F(f) #f, &Style::f

// Short names keep the five-column rows aligned and easy to compare by eye.
constexpr bool yes = true;
constexpr bool no = false;
// These match JUCE's Justification flags, where left is 1 and centred is 36, the sum of
// horizontallyCentred 4 and verticallyCentred 32.
constexpr int left = 1;
constexpr int centred = 36;

// Flag values for the variants that differ from variant 0 in some flag. Variants 1, 13, 16 and 19
// have no row here, which is itself a claim: all their flags must equal variant 0's in every
// state.
const std::vector<FlagRow>& flagRows()
{
    // Built on the first call and kept for the whole run, so every caller gets a reference to the
    // same rows. The order of rows has no effect, since readers either visit them all or filter by
    // variant. Deleting a row does not drop a check but swaps it for equality with variant 0.
    // Without its boldWhenSelected row, variant 9 would be expected to have yes in state 4 instead
    // of no.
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

// Lengths and offsets. Every row here uses all, so no size in these tables changes with the state,
// and a state change alone does not alter a button's measurements. Variant 1 has no row and so
// must have variant 0's sizes throughout.
const std::vector<SizeRow>& sizeRows()
{
    // A zero is listed like any other value when variant 0's is not zero. Variant 15's iconSize of
    // 0.0f has to be written out, because leaving it off would mean 13.6f.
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

// Variant 0 is centred, so only the left-aligned variants need a row. Variant 25 shares its zero
// padding and margins with variant 2 but is not listed here, which means its text must be centred.
const std::vector<JustificationRow>& justificationRows()
{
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

// Colours by state. Variants 13 and 16 have no row and take all eight colours from variant 0,
// while variants 1 and 19 have identical rows for seven colours and take only shadowColor from it.
const std::vector<ColourRow>& colourRows()
{
    // Many of these numbers are derived from a base colour by JUCE's darker, brighter and
    // withAlpha; JuceColourOperationsGiveThePrintedResults redoes that arithmetic. A field is
    // listed even when the variant does not show it: variant 23 has backgroundVisible off in
    // states 0 to 3, yet its backgroundColor is given for all five.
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
std::set<std::string> listedFields (int variant)
{
    // Names from the four tables go into one set, so a field counts once however many rows name
    // it, and a variant without rows gives an empty set. Every call scans all four tables, which
    // is why the caller below asks once per variant and not once per state.
    std::set<std::string> names;
    for (const auto& r : flagRows())          if (r.variant == variant) names.insert (r.field);
    for (const auto& r : sizeRows())          if (r.variant == variant) names.insert (r.field);
    for (const auto& r : justificationRows()) if (r.variant == variant) names.insert (r.field);
    for (const auto& r : colourRows())        if (r.variant == variant) names.insert (r.field);
    return names;
}

// Gives a label such as "variant 4, state 1, underlined" for the trace, so a failure inside the
// nested loops names the exact cell.
std::string where (int variant, int state, const char* field)
{
    return "variant " + std::to_string (variant) + ", state " + std::to_string (state) + ", " + field;
}

/** Light records, built once for the read-only tests. */
class LightButtonStylesTest : public ::testing::Test
{
protected:
    // GoogleTest calls this before the first test of a suite. Ownership passes from the unique_ptr
    // to the raw static pointer, so the delete in TearDownTestSuite is the only thing that frees
    // the theme.
    static void SetUpTestSuite()    { theme = makeLightTheme().release(); }
    // The null makes the pointer ready for the next suite that uses this fixture, which allocates
    // a theme of its own.
    static void TearDownTestSuite() { delete theme; theme = nullptr; }

    // Looks a record up through find, so a missing key is reported and not quietly created. The
    // returned reference belongs to the shared theme and lasts until the suite is torn down.
    const Style& record (int variant, int state) const
    {
        const auto* r = find (*theme, variant, state);
        // This has to be EXPECT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. The test is marked as failed and carries on.
        EXPECT_NE (r, nullptr) << "variant " << variant << ", state " << state;
        // A default record stands in for a missing one, so callers can go on reading fields. Since
        // a default record equals variant 0 in state 0, the comparison that follows may well pass;
        // the expectation above is what fails the test.
        static const Style missing;
        return r != nullptr ? *r : missing;
    }

    // Static, because GoogleTest makes a new fixture object for each test while the theme has to
    // outlive them all. Tests must only read through it, as a change would be seen by the later
    // tests of the suite.
    static Theme* theme;
};

// A static data member that is not inline needs this one definition outside the class.
Theme* LightButtonStylesTest::theme = nullptr;
} // namespace

//==============================================================================
using LightButtonStylesKeys = LightButtonStylesTest;

// The alias above gives these tests a suite name of their own while keeping the same fixture.
// GoogleTest runs SetUpTestSuite once for each suite name, so the Keys, Values and Relations
// groups each get a newly built theme.
TEST_F (LightButtonStylesKeys, AreExactlyVariantsZeroToTwentyEightInStatesZeroToFour)
{
    // The expected set is made from the two constants, so comparing sets finds both a hole and an
    // extra key. The size check below then ties the constants to a fixed figure: 29 times 5 is
    // 145.
    std::set<std::pair<int, int>> expected;
    for (int v = 0; v < numVariants; ++v)
        for (int s = 0; s < numStates; ++s)
            expected.insert ({ v, s });

    EXPECT_EQ (keysOf (theme->buttonStyles), expected);
    EXPECT_EQ (expected.size(), 145u);
}

// Asks only that each expected key is present, unlike the test before it. The registry is shared
// by the whole process, and a look-up elsewhere may have added further keys to its record, so
// testing for an exact set would depend on which tests ran first.
TEST_F (LightButtonStylesKeys, TheRegistryLightRecordHoldsEveryKey)
{
    // Taken without a look-up, so nothing other tests inserted through one shows
    // unless it was inserted into the registry's record.
    const auto& registryLight = zet::Themes::getInstance().lightTheme;
    // A set holds a key once at most, so the count below is either 0 or 1, and 1 means present.
    const auto keys = keysOf (registryLight.buttonStyles);

    for (int v = 0; v < numVariants; ++v)
        for (int s = 0; s < numStates; ++s)
            EXPECT_EQ (keys.count ({ v, s }), 1u) << "variant " << v << ", state " << s;
}

// The name has no row in any table, so it is checked here. It walks the map itself, so it covers
// whatever records exist and not only the expected range.
TEST_F (LightButtonStylesKeys, EveryRecordIsNamedButton)
{
    for (const auto& variant : theme->buttonStyles)
        for (const auto& state : variant.second)
            EXPECT_EQ (state.second.name, "Button") << "variant " << variant.first << ", state " << state.first;
}

//==============================================================================
using LightButtonStylesValues = LightButtonStylesTest;

// Checks the listed flags only; flags a variant does not list are left to
// FieldsATableDoesNotListEqualVariantZero.
TEST_F (LightButtonStylesValues, FlagsMatchTheTables)
{
    for (const auto& row : flagRows())
        for (int s = 0; s < numStates; ++s)
        {
            // The trace is attached to any failure until the end of this loop pass, including the
            // one record raises for a missing key.
            SCOPED_TRACE (where (row.variant, s, row.field));
            // The call to record binds before the member pointer is applied, so this picks the
            // row's field out of the returned record. The cast is there because std::array takes
            // an unsigned index.
            EXPECT_EQ (record (row.variant, s).*row.member, row.values[(size_t) s]);
        }
}

TEST_F (LightButtonStylesValues, SizesMatchTheTables)
{
    for (const auto& row : sizeRows())
        for (int s = 0; s < numStates; ++s)
        {
            SCOPED_TRACE (where (row.variant, s, row.field));
            // An exact comparison of floats, with no tolerance: both sides must be the same float
            // value, not merely close.
            EXPECT_EQ (record (row.variant, s).*row.member, row.values[(size_t) s]);
        }
}

TEST_F (LightButtonStylesValues, JustificationsMatchTheTables)
{
    for (const auto& row : justificationRows())
        for (int s = 0; s < numStates; ++s)
        {
            SCOPED_TRACE (where (row.variant, s, row.field));
            EXPECT_EQ (record (row.variant, s).*row.member, row.values[(size_t) s]);
        }
}

// Works like the three tests above but compares the packed numbers, so a failure prints integers
// and not Colour objects.
TEST_F (LightButtonStylesValues, ColoursMatchTheTables)
{
    for (const auto& row : colourRows())
        for (int s = 0; s < numStates; ++s)
        {
            SCOPED_TRACE (where (row.variant, s, row.field));
            // The inner brackets are needed because a member call binds tighter than the member
            // pointer operator; without them getARGB would be applied to row.member.
            EXPECT_EQ ((record (row.variant, s).*row.member).getARGB(), row.values[(size_t) s]);
        }
}

// Guards the tables themselves, not the theme. Variant 0 lists 9 flags, 15 sizes, 1 justification
// and 8 colours, which is 33 names, and the name field makes 34. A field added to the style
// record's field list fails here until variant 0 gets a row for it.
TEST_F (LightButtonStylesValues, EveryVariantAndEveryStateIsCovered)
{
    for (int v = 0; v < numVariants; ++v)
        EXPECT_FALSE (listedFields (v).empty()) << "variant " << v;

    // Variant 0 is listed in full, name aside, so every state of every field is checked there.
    EXPECT_EQ (listedFields (0).size() + 1, styleRecords::fieldsOf<Style>().size());
}

// The other half of the table checks. Variant 13, for example, lists no colours, so its selected
// text must be variant 0's 0xffe0e0e0. The value tests pin variant 0 in full, so equality with it
// pins these fields too. The name is never listed and is therefore compared here as well.
TEST_F (LightButtonStylesValues, FieldsATableDoesNotListEqualVariantZero)
{
    // Starts at 1 because variant 0 is the reference; comparing it with itself would prove
    // nothing.
    for (int v = 1; v < numVariants; ++v)
    {
        const auto listed = listedFields (v);

        for (int s = 0; s < numStates; ++s)
            for (const auto& field : styleRecords::fieldsOf<Style>())
            {
                // Listed fields are skipped even when their value happens to match variant 0's,
                // because the value tests already cover them.
                if (listed.count (field.name) != 0)
                    continue;

                SCOPED_TRACE (where (v, s, field.name));
                // Both records are taken in the same state. Variant 0 changes from state to state,
                // so comparing with its normal state alone would be wrong.
                EXPECT_TRUE (field.same (record (v, s), record (0, s)));
            }
    }
}

// Repeats a few values that look like slips with literals of their own, apart from the tables.
// Someone who evens out a table row and the theme together still fails here and learns that the
// value is intended.
TEST_F (LightButtonStylesValues, KeepsTheOddValues)
{
    // The field text only labels the trace; the member pointer beside it decides what is read.
    struct Case
    {
        int variant;
        int state;
        const char* field;
        Colour Style::*member;
        uint32 expected;
    };

    // Variant 11's selected text is a dark grey on the blue selected box.
    const Case cases[] {
        { 11, 4, "textColor", &Style::textColor, 0xff262626 },
        { 11, 4, "backgroundColor", &Style::backgroundColor, 0xff2289ba },
        { 11, 4, "backgroundTopColor", &Style::backgroundTopColor, 0xff3e98c3 },
        { 11, 4, "backgroundBottomColor", &Style::backgroundBottomColor, 0xff1d77a1 },
        // Variant 12 selected has a mid grey text on its flat grey box.
        { 12, 4, "textColor", &Style::textColor, 0xff888888 },
        { 12, 4, "backgroundColor", &Style::backgroundColor, 0xffececec },
        // Variant 10 disabled keeps the normal grey.
        { 10, 3, "textColor", &Style::textColor, 0xff7c7a7a },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (where (c.variant, c.state, c.field));
        EXPECT_EQ ((record (c.variant, c.state).*c.member).getARGB(), c.expected);
    }

    // Together with the colours above, these show that selected variant 11 keeps variant 0's
    // gradient fill and bold text. Only its text colour departs from the usual selected look.
    EXPECT_TRUE (record (11, 4).backgroundGradient);
    EXPECT_TRUE (record (11, 4).boldWhenSelected);
}

//==============================================================================
using LightButtonStylesRelations = LightButtonStylesTest;

// Compares pairs of records and expects the exact set of fields that differ. A field that newly
// differs fails just as one that stops differing does. Stored values are compared, not what is
// drawn, so a colour counts even where its visibility flag is off.
TEST_F (LightButtonStylesRelations, RecordsDifferOnlyWhereTheTablesSay)
{
    struct Case
    {
        // The two records to compare. They may be two states of one variant, two variants in one
        // state, or two variants in different states.
        int variantA, stateA, variantB, stateB;
        // Names as used by styleRecords; an empty set claims that the two records are equal in
        // every field.
        std::set<std::string> differing;
    };

    // The fill and border colours that change in variant 0 between normal and selected. Variants
    // 9, 3 and 25 take these from variant 0 and have the same text in both states, so exactly
    // these six differ.
    const std::set<std::string> boxColours { "backgroundColor", "backgroundTopColor", "backgroundBottomColor",
                                             "borderColor", "borderTopColor", "borderBottomColor" };
    // The same set without the two gradient ends, because variant 0 has 0xffffffff and 0xfff2f2f2
    // for them in both the normal and the disabled state.
    const std::set<std::string> fillAndBorder { "backgroundColor", "borderColor", "borderTopColor",
                                                "borderBottomColor" };

    // Each row follows from the tables. For variant 11 in state 2 against state 0, the fill goes
    // from 0xffffffff to 0xfff7f7f7 and the shadow from yes to no, while the text stays
    // 0xff666666, so the set holds just those two names.
    const std::vector<Case> cases {
        // Hover equals normal.
        { 9, 1, 9, 0, {} },
        { 11, 1, 11, 0, {} },
        { 2, 1, 2, 0, {} },
        { 3, 1, 3, 0, {} },
        { 25, 1, 25, 0, {} },
        { 22, 1, 22, 0, {} },
        { 17, 1, 17, 0, {} },
        { 6, 1, 6, 0, {} },
        { 7, 1, 7, 0, {} },
        { 26, 1, 26, 0, {} },

        // The check box equals the text link but when selected, where it equals variant 4.
        { 9, 0, 2, 0, {} },
        { 9, 1, 2, 1, {} },
        { 9, 2, 2, 2, {} },
        { 9, 3, 2, 3, {} },
        { 9, 4, 4, 4, {} },

        // The three tag toggles share their normal and disabled records.
        { 15, 0, 23, 0, {} },
        { 15, 0, 24, 0, {} },
        { 23, 0, 24, 0, {} },
        { 15, 3, 23, 3, {} },
        { 15, 3, 24, 3, {} },
        { 23, 3, 24, 3, {} },
        { 15, 0, 15, 3, fillAndBorder },
        { 15, 1, 15, 2, { "backgroundColor" } },
        { 23, 0, 23, 3, fillAndBorder },
        { 23, 1, 23, 2, { "backgroundColor" } },
        { 24, 0, 24, 3, fillAndBorder },
        { 24, 1, 24, 2, { "backgroundColor" } },

        { 9, 4, 9, 0, boxColours },
        { 3, 4, 3, 0, boxColours },
        { 25, 4, 25, 0, boxColours },
        { 11, 2, 11, 0, { "backgroundColor", "shadowVisible" } },
        { 18, 2, 18, 1, { "backgroundGradient" } },
        { 20, 2, 20, 3, { "borderColor", "borderTopColor", "borderBottomColor" } },
        { 21, 2, 21, 3, { "borderColor", "borderTopColor", "borderBottomColor" } },
        { 20, 0, 21, 0, { "backgroundColor", "textColor" } },
        { 10, 3, 10, 0, { "backgroundGradient", "backgroundColor", "borderColor", "borderTopColor", "borderBottomColor" } },
        { 4, 1, 4, 0, { "underlined" } },
        { 8, 1, 8, 0, { "backgroundColor" } },
        { 22, 0, 2, 0, { "fontHeight", "iconSize" } },
        { 17, 2, 26, 2, {} },
        { 17, 4, 26, 4, {} },
        { 7, 0, 6, 0, { "paddingLeft", "paddingRight" } },
        { 19, 3, 13, 3, { "backgroundTopColor", "backgroundBottomColor" } },
        { 16, 0, 0, 0, { "paddingLeft", "paddingRight", "iconGap" } },
    };

    for (const auto& c : cases)
    {
        // Both keys go into the trace, since a failing set on its own would not say which pair it
        // came from.
        SCOPED_TRACE ("variant " + std::to_string (c.variantA) + " state " + std::to_string (c.stateA)
                      + " against variant " + std::to_string (c.variantB) + " state " + std::to_string (c.stateB));
        EXPECT_EQ (differingFields (record (c.variantA, c.stateA), record (c.variantB, c.stateB)), c.differing);
    }
}

// Ties the member defaults of the style type to the table. It also explains what an unknown key
// yields: getButtonStyle inserts a default record, which then looks like variant 0 in its normal
// state.
TEST_F (LightButtonStylesRelations, VariantZeroNormalIsTheDefaultRecord)
{
    EXPECT_EQ (differingFields (record (0, 0), Style()), std::set<std::string>());
}

// Requires nine records, variant 0 in states 1 to 4 and variant 1 in all five, to differ from
// every other record in the map. Mixing up one of these keys would therefore always change some
// field.
TEST_F (LightButtonStylesRelations, TheOtherStatesOfVariantsZeroAndOneAreUnique)
{
    std::vector<std::pair<int, int>> keys { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 } };
    for (int s = 0; s < numStates; ++s)
        keys.push_back ({ 1, s });

    for (const auto& key : keys)
    {
        // Staying a reference is enough here, because nothing in this test changes the shared
        // theme while the loops run.
        const auto& r = record (key.first, key.second);

        for (const auto& variant : theme->buttonStyles)
            for (const auto& state : variant.second)
            {
                // A record compared with itself has no differing fields and would fail the
                // expectation below, so its own key is passed over. Each of the nine is thus
                // compared with the 144 others.
                if (variant.first == key.first && state.first == key.second)
                    continue;

                SCOPED_TRACE ("variant " + std::to_string (key.first) + " state " + std::to_string (key.second)
                              + " against variant " + std::to_string (variant.first) + " state "
                              + std::to_string (state.first));
                EXPECT_FALSE (differingFields (r, state.second).empty());
            }
    }
}

//==============================================================================
TEST (LightButtonStylesDerivations, JuceColourOperationsGiveThePrintedResults)
{
    enum class Op { none, darker, brighter, alpha };

    // A base colour, up to two operations applied in order, and the printed result. Rows with a
    // single step use Op::none for the second, and its amount is then ignored.
    struct Row
    {
        uint32 source;
        Op op1;
        float amount1;
        Op op2;
        float amount2;
        uint32 expected;
    };

    // In JUCE, darker divides each colour channel by 1 + amount, and brighter does the same to the
    // channel's distance from 255; both drop the fraction and keep alpha. 0x88 is 136: brighter
    // 1.0 gives 255 - 119 / 2 = 195.5, cut to 195 or 0xc3, and darker 1.0 gives 68 or 0x44.
    const auto apply = [] (Colour c, Op op, float amount)
    {
        switch (op)
        {
            case Op::darker:   return c.darker (amount);
            case Op::brighter: return c.brighter (amount);
            case Op::alpha:    return c.withAlpha (amount);
            case Op::none:     break;
        }
        // Reached only for Op::none, which hands the colour on unchanged.
        return c;
    };

    // A two-step row, followed through its red channel: 0x22 is 34, and darker 0.2 gives 28.3, cut
    // to 28 or 0x1c. Brighter 2.0 then gives 255 - 227 / 3 = 179.3, cut to 179, which is the 0xb3
    // in 0xffb3d0dd.
    const Row rows[] {
        { 0xffffffff, Op::darker, 0.03f, Op::none, 0.0f, 0xfff7f7f7 },
        { 0xffffffff, Op::darker, 0.05f, Op::none, 0.0f, 0xfff2f2f2 },
        { 0xff888888, Op::brighter, 1.0f, Op::none, 0.0f, 0xffc3c3c3 },
        { 0xff888888, Op::darker, 1.0f, Op::none, 0.0f, 0xff444444 },
        { 0xff999999, Op::brighter, 0.1f, Op::none, 0.0f, 0xffa2a2a2 },
        { 0xff999999, Op::darker, 0.1f, Op::none, 0.0f, 0xff8b8b8b },
        { 0xff999999, Op::brighter, 0.5f, Op::none, 0.0f, 0xffbbbbbb },
        { 0xff2289ba, Op::brighter, 0.15f, Op::none, 0.0f, 0xff3e98c3 },
        { 0xff2289ba, Op::darker, 0.15f, Op::none, 0.0f, 0xff1d77a1 },
        { 0xff2289ba, Op::brighter, 0.25f, Op::none, 0.0f, 0xff4ea0c7 },
        { 0xff2289ba, Op::darker, 0.05f, Op::none, 0.0f, 0xff2082b1 },
        { 0xff2289ba, Op::darker, 0.2f, Op::none, 0.0f, 0xff1c729b },
        { 0xff2289ba, Op::darker, 0.2f, Op::brighter, 2.0f, 0xffb3d0dd },
        { 0xff2289ba, Op::darker, 0.2f, Op::darker, 1.0f, 0xff0e394d },
        { 0xff2289ba, Op::darker, 0.2f, Op::brighter, 0.15f, 0xff3984a8 },
        { 0xff2289ba, Op::darker, 0.2f, Op::darker, 0.15f, 0xff186386 },
        { 0xff2289ba, Op::brighter, 0.2f, Op::none, 0.0f, 0xff469cc5 },
        { 0xff2289ba, Op::brighter, 0.2f, Op::brighter, 2.5f, 0xffcae2ee },
        { 0xffffa500, Op::brighter, 0.2f, Op::none, 0.0f, 0xffffb42a },
        { 0xffff0000, Op::brighter, 0.2f, Op::none, 0.0f, 0xffff2a2a },
        { 0xff494848, Op::brighter, 1.0f, Op::none, 0.0f, 0xffa4a3a3 },
        { 0xff494848, Op::alpha, 0.75f, Op::none, 0.0f, 0xbf494848 },
        { 0xff494848, Op::alpha, 0.7f, Op::none, 0.0f, 0xb2494848 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ((Colour (row.source).toDisplayString (true) + " " + juce::String (row.amount1) + " "
                      + juce::String (row.amount2)).toStdString());
        // The inner call runs first, and its result already has whole 8-bit channels, so the
        // second step starts from the rounded colour. Merging both steps into one factor could
        // give a result that is one off.
        const auto result = apply (apply (Colour (row.source), row.op1, row.amount1), row.op2, row.amount2);
        EXPECT_EQ (result.getARGB(), row.expected);
    }
}

//==============================================================================
TEST (LightButtonStylesBuilder, FollowsTheAccentColourWhenItRuns)
{
    // The order matters: the theme is built once, then the accent is replaced, then the builder
    // runs again. The derived colours are computed during that run, so the new accent must be in
    // place before it.
    auto theme = makeLightTheme();
    theme->accentColor = Colour (0xff000000);
    theme->initLightButtonStyles();

    // Each row reads one colour of one record after the second run.
    struct Case
    {
        int variant;
        int state;
        const char* field;
        Colour Style::*member;
        uint32 expected;
    };

    // Black darker stays black; brighter 2 gives 255 - 255 / 3 = 170; brighter
    // 0.15 gives 255 - 255 / 1.15 = 33.3, truncated 33; brighter 0.2 gives 42.5,
    // truncated 42, and that brighter 2.5 gives 255 - 213 / 3.5 = 194.1, truncated 194.
    const Case cases[] {
        { 0, 4, "borderColor", &Style::borderColor, 0xff000000 },
        { 0, 4, "borderTopColor", &Style::borderTopColor, 0xffaaaaaa },
        { 0, 4, "borderBottomColor", &Style::borderBottomColor, 0xff000000 },
        { 1, 0, "borderTopColor", &Style::borderTopColor, 0xffaaaaaa },
        { 1, 4, "backgroundColor", &Style::backgroundColor, 0xff000000 },
        { 1, 4, "backgroundTopColor", &Style::backgroundTopColor, 0xff212121 },
        { 1, 4, "backgroundBottomColor", &Style::backgroundBottomColor, 0xff000000 },
        { 19, 2, "borderColor", &Style::borderColor, 0xff000000 },
        { 8, 4, "backgroundColor", &Style::backgroundColor, 0xffc2c2c2 },

        // Constants of the builder stay as they are.
        { 0, 4, "backgroundColor", &Style::backgroundColor, 0xff2289ba },
        { 0, 1, "textColor", &Style::textColor, 0xff2289ba },
        { 1, 0, "backgroundTopColor", &Style::backgroundTopColor, 0xff3e98c3 },
        { 1, 3, "borderColor", &Style::borderColor, 0xffcccccc },
        { 26, 0, "textColor", &Style::textColor, 0xff2289ba },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (where (c.variant, c.state, c.field));
        // The dereference binds tighter than the member pointer operator, so the record is reached
        // first and its field second. There is no null check, so every row must name a key that
        // the builder creates.
        EXPECT_EQ ((*find (*theme, c.variant, c.state).*c.member).getARGB(), c.expected);
    }
}

// Checks that the builder overwrites records that already exist and does not merely fill in
// missing ones. The accent is left alone here, so the second run must give the same values as the
// first.
TEST (LightButtonStylesBuilder, ASecondRunRestoresEveryRecord)
{
    auto theme = makeLightTheme();
    // A full copy, taken before any change. A reference would follow the edits below and leave
    // nothing to compare with.
    const auto built = theme->buttonStyles;

    // The changes touch fields of different types, so each is held as a callable; a single member
    // pointer type could not cover them all.
    struct Change
    {
        int variant;
        int state;
        std::function<void (Style&)> apply;
    };

    // Covers a colour, a flag, a size and the name, on records from the first variant to the last.
    // Each new value differs from the built one: variant 13's height, for instance, is 17.0f
    // before it becomes 99.0f.
    const Change changes[] {
        { 0, 0, [] (Style& s) { s.textColor = Colour (0xff123456); } },
        { 0, 4, [] (Style& s) { s.boldWhenSelected = false; } },
        { 8, 4, [] (Style& s) { s.backgroundColor = Colour (0xff000000); } },
        { 13, 2, [] (Style& s) { s.height = 99.0f; } },
        { 28, 3, [] (Style& s) { s.name = "Changed"; } },
    };

    // Indexing creates a record when the key is missing, so the rows above must name built keys.
    // Otherwise the key comparison below would see an extra one.
    for (const auto& change : changes)
        change.apply (theme->buttonStyles[change.variant][change.state]);

    theme->initLightButtonStyles();

    // The loop that follows walks only the keys of the copy, so a surplus key left behind by the
    // second run would show up here alone.
    EXPECT_EQ (keysOf (theme->buttonStyles), keysOf (built));
    for (const auto& variant : built)
        for (const auto& state : variant.second)
        {
            SCOPED_TRACE ("variant " + std::to_string (variant.first) + " state " + std::to_string (state.first));
            EXPECT_EQ (differingFields (*find (*theme, variant.first, state.first), state.second),
                       std::set<std::string>());
        }
}

// Documents what getButtonStyle does with a key the builder never made: it stores a default record
// in the theme, and the 145 built records stay as they were.
TEST (LightButtonStylesLookup, AnUnbuiltKeyInsertsADefaultRecordAndLeavesTheBuiltOnes)
{
    auto theme = makeLightTheme();
    // The baseline must be copied before the first look-up, since each one below adds a record to
    // the map.
    const auto built = theme->buttonStyles;

    // Covers the first variant past the end, the first state past the end, negative numbers on
    // each side, and a key far outside both ranges. All six are distinct, which the size check
    // below needs.
    const std::pair<int, int> unbuilt[] { { 29, 0 }, { 0, 5 }, { 12, 5 }, { -1, 0 }, { 3, -1 }, { 40, 7 } };

    for (const auto& key : unbuilt)
    {
        SCOPED_TRACE ("variant " + std::to_string (key.first) + " state " + std::to_string (key.second));
        // Fatal on purpose: if the key were already present, the following lines would say nothing
        // about insertion. The look-up uses find, because getButtonStyle would create the very
        // record whose absence is being checked.
        ASSERT_EQ (find (*theme, key.first, key.second), nullptr);

        const auto& inserted = theme->getButtonStyle (key.first, key.second);
        // Equal addresses prove that the returned reference is the stored record itself and not a
        // temporary or a shared fallback.
        EXPECT_EQ (&inserted, find (*theme, key.first, key.second));
        EXPECT_EQ (differingFields (inserted, Style()), std::set<std::string>());
        EXPECT_EQ (inserted.name, "Button");
    }

    // 145 built keys plus the six new ones make 151. A look-up that added more than its own key,
    // such as all five states of a new variant, would raise the total.
    EXPECT_EQ (keysOf (theme->buttonStyles).size(), 145u + std::size (unbuilt));

    for (const auto& variant : built)
        for (const auto& state : variant.second)
        {
            SCOPED_TRACE ("variant " + std::to_string (variant.first) + " state " + std::to_string (state.first));
            EXPECT_EQ (differingFields (*find (*theme, variant.first, state.first), state.second),
                       std::set<std::string>());
        }
}

//==============================================================================
/** Makes the registry's Light record current and puts the previous theme back. */
class LightButtonStylesLookAndFeel : public ::testing::Test
{
protected:
    // Runs before each test. If the assertion fails, GoogleTest skips the test body but still
    // calls TearDown, so the former theme is restored either way.
    void SetUp() override
    {
        // Must come before the selection, which replaces this pointer.
        previous = themes.theme;
        themes.selectThemeByName ("Light");
        // Compares addresses, so it shows that the selected theme is the registry's own Light
        // record and not some other theme with equal values.
        ASSERT_EQ (themes.theme, &themes.lightTheme);
    }

    // The registry outlives this fixture, so without this step later tests in the same process
    // would run with the Light theme selected.
    void TearDown() override
    {
        themes.theme = previous;
    }

    // A reference to the single registry instance; whatever is changed through it is seen by the
    // whole process.
    zet::Themes& themes = zet::Themes::getInstance();

private:
    // Only remembers which theme was current. It does not own that theme and must not delete it.
    zet::Theme* previous = nullptr;
};

// Follows the button colours one step further, from the Light records to the JUCE colour ids that
// stock components read.
TEST_F (LightButtonStylesLookAndFeel, ApplyThemeColoursTakesTheLightButtonColours)
{
    // Created after SetUp has made Light current, and filled by the explicit call below, so the
    // colours come from the theme these rows describe.
    zet::ZETLookAndFeel lookAndFeel;
    lookAndFeel.applyThemeColours();

    // The id text is there for the trace only, because the numeric colour id would mean little in
    // a failure message.
    struct Case
    {
        const char* id;
        int colourId;
        uint32 expected;
    };

    // Several ids share one source value: variant 8's text is 0xff494848 in both normal and hover,
    // so the plain and the highlighted menu text agree, while its hover fill of 0xffeeeeee gives
    // the menu highlight. The button-on colour is the white of variant 0's fill with alpha 0x40,
    // which is 64 of 255, or about a quarter.
    const Case cases[] {
        // From variant 8, normal and hover.
        { "PopupMenu::backgroundColourId", juce::PopupMenu::backgroundColourId, 0xffffffff },
        { "ListBox::backgroundColourId", juce::ListBox::backgroundColourId, 0xffffffff },
        { "PopupMenu::textColourId", juce::PopupMenu::textColourId, 0xff494848 },
        { "PopupMenu::headerTextColourId", juce::PopupMenu::headerTextColourId, 0xff494848 },
        { "ListBox::textColourId", juce::ListBox::textColourId, 0xff494848 },
        { "ToggleButton::textColourId", juce::ToggleButton::textColourId, 0xff494848 },
        { "ToggleButton::tickDisabledColourId", juce::ToggleButton::tickDisabledColourId, 0xff494848 },
        { "PopupMenu::highlightedBackgroundColourId", juce::PopupMenu::highlightedBackgroundColourId, 0xffeeeeee },
        { "PopupMenu::highlightedTextColourId", juce::PopupMenu::highlightedTextColourId, 0xff494848 },
        { "ListBox::outlineColourId", juce::ListBox::outlineColourId, 0x00000000 },

        // From variant 0, normal.
        { "TextButton::buttonColourId", juce::TextButton::buttonColourId, 0xffffffff },
        { "TextButton::textColourOffId", juce::TextButton::textColourOffId, 0xff494848 },
        { "TextButton::buttonOnColourId", juce::TextButton::buttonOnColourId, 0x40ffffff },
        { "TextButton::textColourOnId", juce::TextButton::textColourOnId, 0xff494848 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // JUCE's findColour returns opaque black for an id that has no colour set. No row expects
        // that value, so an id left unset cannot pass by chance.
        EXPECT_EQ (lookAndFeel.findColour (c.colourId).getARGB(), c.expected);
    }
}
} // namespace lightButtonStylesTest
