/*
 * Gives widget style tests two ways to examine a theme's maps: against rows of expected field
 * values, or against a second map of the same type. Both go through the field lists of
 * styleRecords, so only fields listed there are compared. The helpers come in pairs, one for maps
 * of variant to record and one for maps of variant to state to record, and the compiler picks the
 * more specialised nested form when both fit.
 */
#pragma once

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

/* What the tests of the dark theme's widget records share: a freshly built
   dark theme, the rows of their tables and readers of the stored maps. */
namespace darkWidgetStylesRig
{
using Theme = zet::Theme;
using juce::Colour;

// Each call returns a separate theme owned by the caller, so tests may change it freely. It is
// inline because the header can be included by several source files.
inline std::unique_ptr<Theme> makeDarkTheme()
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
    // Looked up by name at run time, so a misspelt field is reported by checkRecord and not by the
    // compiler.
    const char* field;
    Value expected;
};

template <typename Stored>
void checkRecord (const Stored& record, const Row& row)
{
    SCOPED_TRACE (testing::Message() << "variant " << row.variant << " state " << row.state << " field " << row.field);
    const auto* field = styleRecords::findField<Stored> (row.field);
    // ASSERT in a helper leaves only that helper. After an unknown field name, checkRows still
    // goes on to its next row.
    ASSERT_NE (field, nullptr) << "unknown field";
    const auto actual = field->get (record);
    EXPECT_TRUE (actual == row.expected) << "actual " << describe (actual) << ", expected " << describe (row.expected);
}

template <typename Stored>
void checkRows (const std::map<int, std::map<int, Stored>>& map, const std::vector<Row>& rows)
{
    for (const auto& row : rows)
    {
        // Keys are tested before at is called, so a missing one gives a readable failure instead
        // of an exception. It also ends checkRows, leaving the later rows unchecked.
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
            // Entries read "variant/state field": the prefix for variant 2, state 1 is "2/1 ".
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
    // The first loop sees only the keys of a, so a second pass is needed to find keys that exist
    // in b alone.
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
        // With no state level, the prefix is the variant alone, so an absent variant 3 is listed
        // as "3 missing".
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

// An outer key with an empty inner map adds no pair, because pairs come from the states.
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
    // State 0 fills the second place, so single-level and nested maps can share one table of
    // expected keys.
    for (const auto& variant : map)
        keys.insert ({ variant.first, 0 });
    return keys;
}

inline std::string describe (const Keys& keys)
{
    std::string text;
    // Each pair ends with a space, giving "(0,0) (0,1) ", so callers can append more text
    // directly. An empty set gives an empty string.
    for (const auto& k : keys)
        text += "(" + std::to_string (k.first) + "," + std::to_string (k.second) + ") ";
    return text;
}
} // namespace darkWidgetStylesRig
