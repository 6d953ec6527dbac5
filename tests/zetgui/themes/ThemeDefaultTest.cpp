/*
 * Checks the style records a default zet::Theme holds and what its init...Styles() builders write
 * when they run again. The helpers turn a theme's maps into plain sets, either of variant and
 * state keys or of the fields in which two themes differ, so a whole group of records can be
 * compared with one expected set, and an unwanted change fails just as a missing one does. Tests
 * that change a palette colour run the builders afterwards, because that is when records take
 * their colours. Each test builds its own Theme, so no state passes between tests.
 */
#include "zetgui/themes/Theme.h"

#include "StyleRecordFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>

namespace themeDefaultTest
{
namespace
{
using Theme = zet::Theme;
using juce::Colour;

// One-level maps hold one record per variant, so the map's size is the record count. The overload
// below serves the maps that go from variant to state, and the type of the argument picks between
// the two.
template <typename Record>
size_t countRecords (const Theme::StyleMap<Record>& map)
{
    return map.size();
}

template <typename Record>
size_t countRecords (const Theme::StateStyleMap<Record>& map)
{
    // The outer size() would count variants only, so the inner sizes are added up: four Knob
    // variants with two states each make 8 records.
    size_t total = 0;
    for (const auto& variant : map)
        total += variant.second.size();
    return total;
}

/** Keys of a two-level map as "variant/state" pairs. */
template <typename Record>
std::set<std::pair<int, int>> keysOf (const Theme::StateStyleMap<Record>& map)
{
    std::set<std::pair<int, int>> keys;
    for (const auto& variant : map)
        for (const auto& state : variant.second)
            keys.insert ({ variant.first, state.first });
    return keys;
}

// Builds the full set of keys with variants and states both numbered from zero without gaps; grid
// (4, 2) gives the 8 pairs from 0/0 to 3/1.
std::set<std::pair<int, int>> grid (int numVariants, int numStates)
{
    std::set<std::pair<int, int>> keys;
    for (int v = 0; v < numVariants; ++v)
        for (int s = 0; s < numStates; ++s)
            keys.insert ({ v, s });
    return keys;
}

using styleRecords::differingFields;

using Diff = std::tuple<int, int, std::string>; // variant, state, field

// Walks the records of a and looks each one up in b with at(), which works on const maps and
// throws on a missing key instead of inserting one. Keys found only in b are not visited;
// TwoLevelMapsHoldExactlyTheirVariantsAndStates is what pins the key sets.
std::set<Diff> buttonDiffs (const Theme& a, const Theme& b)
{
    std::set<Diff> diffs;
    for (const auto& variant : a.buttonStyles)
        for (const auto& state : variant.second)
            for (const auto& name : differingFields (state.second, b.buttonStyles.at (variant.first).at (state.first)))
                diffs.insert ({ variant.first, state.first, name });
    return diffs;
}

//==============================================================================
// Colour fields of the widget records, for comparing two themes.
using StyleDiff = std::tuple<std::string, int, int, std::string>; // kind, variant, state, field

// Adds an entry to out for each colour field whose value differs between a and b, and leaves
// earlier entries in place so that several kinds can share one set. The kind string keeps apart
// records of different widgets that have the same variant and state. Sizes, flags and other fields
// that are not colours are not reported.
template <typename Record>
void collectColourDiffs (const char* kind, const Theme::StateStyleMap<Record>& a, const Theme::StateStyleMap<Record>& b,
                         std::set<StyleDiff>& out)
{
    for (const auto& variant : a)
        for (const auto& state : variant.second)
            for (const auto* field : styleRecords::colourFieldsOf<Record>())
                if (field->get (state.second) != field->get (b.at (variant.first).at (state.first)))
                    out.insert ({ kind, variant.first, state.first, field->name });
}

// One-level records have no state, so 0 is entered in its place and both overloads can fill the
// same set. A changed top colour in Panel variant 3 becomes Panel, 3, 0, backgroundTopColor.
template <typename Record>
void collectColourDiffs (const char* kind, const Theme::StyleMap<Record>& a, const Theme::StyleMap<Record>& b,
                         std::set<StyleDiff>& out)
{
    for (const auto& variant : a)
        for (const auto* field : styleRecords::colourFieldsOf<Record>())
            if (field->get (variant.second) != field->get (b.at (variant.first)))
                out.insert ({ kind, variant.first, 0, field->name });
}

// Covers the kinds listed here, while buttons go through buttonDiffs(). A new widget kind needs
// its own line before an empty result says anything about it.
std::set<StyleDiff> widgetColourDiffs (const Theme& a, const Theme& b)
{
    std::set<StyleDiff> diffs;
    collectColourDiffs ("Select", a.selectStyles, b.selectStyles, diffs);
    collectColourDiffs ("SearchableSelect", a.searchableSelectStyles, b.searchableSelectStyles, diffs);
    collectColourDiffs ("ColorPicker", a.colorPickerStyles, b.colorPickerStyles, diffs);
    collectColourDiffs ("IconPicker", a.iconPickerStyles, b.iconPickerStyles, diffs);
    collectColourDiffs ("TextField", a.textFieldStyles, b.textFieldStyles, diffs);
    collectColourDiffs ("Knob", a.knobStyles, b.knobStyles, diffs);
    collectColourDiffs ("Scrollbar", a.scrollbarStyles, b.scrollbarStyles, diffs);
    collectColourDiffs ("Panel", a.panelStyles, b.panelStyles, diffs);
    return diffs;
}

// Rebuilds widget records from the palette t holds at this moment. The panel and button builders
// are not among the calls, so a test that needs them runs them itself, as
// OnlyFieldsDerivedFromThePaletteChange does with initPanelStyles().
void runWidgetBuilders (Theme& t)
{
    t.initScrollbarStyles();
    t.initSelectStyles();
    t.initTextFieldStyles();
    t.initColorGridStyles();
    t.initColorPickerStyles();
    t.initIconGridStyles();
    t.initIconGridFilterStyles();
    t.initIconPickerStyles();
    t.initKnobStyles();
    t.initDialogStyles();
    t.initListStyles();
    t.initListScrollableStyles();
    t.initListFilterStyles();
    t.initSearchableSelectStyles();
    t.initIconGridScrollableStyles();
}
} // namespace

//==============================================================================
TEST (ThemeDefaultStyles, RecordCountsPerKind)
{
    const Theme t;

    struct Row
    {
        const char* kind;
        size_t records;
        // Expected number of records with all states counted, not of variants alone: TextField's 8
        // is 4 variants times 2 states.
        size_t variants;
    };

    const Row rows[] {
        { "Panel", countRecords (t.panelStyles), 9 },
        { "Spinner", countRecords (t.spinnerStyles), 1 },
        { "Scrollbar", countRecords (t.scrollbarStyles), 9 },
        { "Select", countRecords (t.selectStyles), 3 },
        { "TextField", countRecords (t.textFieldStyles), 8 },
        { "ColorGrid", countRecords (t.colorGridStyles), 1 },
        { "ColorPicker", countRecords (t.colorPickerStyles), 3 },
        { "IconGrid", countRecords (t.iconGridStyles), 2 },
        { "IconGridFilter", countRecords (t.iconGridFilterStyles), 1 },
        { "IconPicker", countRecords (t.iconPickerStyles), 3 },
        { "Knob", countRecords (t.knobStyles), 8 },
        { "Dialog", countRecords (t.dialogStyles), 1 },
        { "List", countRecords (t.listStyles), 5 },
        { "ListScrollable", countRecords (t.listScrollableStyles), 4 },
        { "ListFilter", countRecords (t.listFilterStyles), 1 },
        { "SearchableSelect", countRecords (t.searchableSelectStyles), 3 },
        { "IconGridScrollable", countRecords (t.iconGridScrollableStyles), 2 },
        { "Button", countRecords (t.buttonStyles), 145 },
    };

    // Adds up the actual counts of all rows except Button. Giving a widget another variant or
    // state means changing both its row and the total of 64 below.
    size_t widgetTotal = 0;
    for (const auto& row : rows)
    {
        EXPECT_EQ (row.records, row.variants) << row.kind;
        if (std::string (row.kind) != "Button")
            widgetTotal += row.records;
    }

    EXPECT_EQ (widgetTotal, 64u);
}

TEST (ThemeDefaultStyles, TwoLevelMapsHoldExactlyTheirVariantsAndStates)
{
    const Theme t;

    struct Row
    {
        const char* kind;
        std::set<std::pair<int, int>> keys;
        std::set<std::pair<int, int>> expected;
    };

    // A count alone can hide wrong numbering, since 145 button records might also sit under other
    // keys. Comparing key sets rules that out: grid (29, 5) asks for variants 0 to 28, each with
    // states 0 to 4 and nothing more.
    const Row rows[] {
        { "Button", keysOf (t.buttonStyles), grid (29, 5) },
        { "Scrollbar", keysOf (t.scrollbarStyles), grid (3, 3) },
        { "Select", keysOf (t.selectStyles), grid (1, 3) },
        { "TextField", keysOf (t.textFieldStyles), grid (4, 2) },
        { "ColorPicker", keysOf (t.colorPickerStyles), grid (1, 3) },
        { "IconPicker", keysOf (t.iconPickerStyles), grid (1, 3) },
        { "Knob", keysOf (t.knobStyles), grid (4, 2) },
        { "SearchableSelect", keysOf (t.searchableSelectStyles), grid (1, 3) },
    };

    for (const auto& row : rows)
        EXPECT_EQ (row.keys, row.expected) << row.kind;
}

//==============================================================================
TEST (ThemeDefaultButtons, ColoursOfTheDefaultLook)
{
    // Not const, because the lookups below use operator[], which a const map does not offer. For a
    // missing key it would insert a default record rather than fail, so rows must name variants
    // and states that exist.
    Theme t;

    struct Row
    {
        int variant, state;
        const char* field;
        // A pointer to member lets one loop read a different field for each row; the text in field
        // is only there for the failure message.
        Colour Theme::ButtonStyle::*member;
        juce::uint32 expected;
    };

    using B = Theme::ButtonStyle;
    // The rows for 0/4 show how a bevel is derived: red 0x1c is 28, so the top edge is 255 - 227 /
    // 3 = 179 (0xb3) and the bottom edge 28 / 2 = 14 (0x0e). The fill of 1/4 starts from the same
    // colour but is shaded by 0.15: 255 - 227 / 1.15 = 57 (0x39) above and 28 / 1.15 = 24 (0x18)
    // below. Fractions are cut off, not rounded.
    const Row rows[] {
        { 28, 0, "textColor", &B::textColor, 0xb2494848 }, // alpha 0.7: 178.5 rounds to the even 178
        { 27, 0, "textColor", &B::textColor, 0xbf494848 },
        { 28, 1, "textColor", &B::textColor, 0xff494848 },
        { 27, 2, "textColor", &B::textColor, 0xff2289ba },
        { 0, 0, "backgroundBottomColor", &B::backgroundBottomColor, 0xfff2f2f2 },
        { 0, 2, "backgroundColor", &B::backgroundColor, 0xfff7f7f7 },
        { 0, 3, "borderTopColor", &B::borderTopColor, 0xffa2a2a2 },
        { 0, 3, "borderBottomColor", &B::borderBottomColor, 0xff8b8b8b },
        { 0, 4, "borderColor", &B::borderColor, 0xff1c729b },
        { 0, 4, "borderTopColor", &B::borderTopColor, 0xffb3d0dd },
        { 0, 4, "borderBottomColor", &B::borderBottomColor, 0xff0e394d },
        { 0, 4, "backgroundTopColor", &B::backgroundTopColor, 0xff3e98c3 },
        { 1, 1, "backgroundBottomColor", &B::backgroundBottomColor, 0xff2082b1 },
        { 1, 4, "backgroundColor", &B::backgroundColor, 0xff1c729b },
        { 1, 4, "backgroundTopColor", &B::backgroundTopColor, 0xff3984a8 },
        { 1, 4, "backgroundBottomColor", &B::backgroundBottomColor, 0xff186386 },
        { 8, 4, "backgroundColor", &B::backgroundColor, 0xffcae2ee },
        { 8, 1, "backgroundColor", &B::backgroundColor, 0xffeeeeee },
        { 10, 0, "textColor", &B::textColor, 0xff7c7a7a },
        { 10, 3, "textColor", &B::textColor, 0xff7c7a7a },
        { 14, 3, "textColor", &B::textColor, 0xff666666 },
        { 18, 0, "borderTopColor", &B::borderTopColor, 0xffbbbbbb },
        { 20, 1, "backgroundColor", &B::backgroundColor, 0xffffb42a },
        { 21, 1, "backgroundColor", &B::backgroundColor, 0xffff2a2a },
        { 15, 4, "backgroundColor", &B::backgroundColor, 0xff2289ba },
        { 23, 4, "backgroundColor", &B::backgroundColor, 0xff38c071 },
        { 24, 1, "textColor", &B::textColor, 0xffe23c3c },
        { 11, 4, "textColor", &B::textColor, 0xff262626 },
        { 2, 3, "textColor", &B::textColor, 0xffbbbbbb },
    };

    for (const auto& row : rows)
        EXPECT_EQ ((t.buttonStyles[row.variant][row.state].*(row.member)).getARGB(), row.expected)
            << "variant " << row.variant << " state " << row.state << " " << row.field;
}

TEST (ThemeDefaultButtons, FlagsByState)
{
    Theme t;

    struct Row
    {
        int variant;
        const char* field;
        bool Theme::ButtonStyle::*member;
        // Indexed by state from 0 to 4, so one row covers a flag over a whole variant.
        bool expected[5];
    };

    using B = Theme::ButtonStyle;
    // The last column is state 4, the selected one. Variant 0 sets boldWhenSelected there and
    // nowhere else, while variants 6 to 8 set it in the other four states.
    const Row rows[] {
        { 6, "boldWhenSelected", &B::boldWhenSelected, { true, true, true, true, false } },
        { 7, "boldWhenSelected", &B::boldWhenSelected, { true, true, true, true, false } },
        { 8, "boldWhenSelected", &B::boldWhenSelected, { true, true, true, true, false } },
        { 0, "boldWhenSelected", &B::boldWhenSelected, { false, false, false, false, true } },
        { 4, "underlined", &B::underlined, { false, true, true, false, false } },
        { 3, "underlined", &B::underlined, { true, true, true, true, true } },
        { 5, "backgroundVisible", &B::backgroundVisible, { false, true, true, false, true } },
        { 15, "backgroundVisible", &B::backgroundVisible, { false, false, false, false, true } },
        { 0, "shadowVisible", &B::shadowVisible, { true, true, false, false, true } },
        { 18, "backgroundGradient", &B::backgroundGradient, { true, true, false, false, true } },
    };

    for (const auto& row : rows)
        for (int state = 0; state < 5; ++state)
            EXPECT_EQ (t.buttonStyles[row.variant][state].*(row.member), row.expected[state])
                << "variant " << row.variant << " state " << state << " " << row.field;
}

TEST (ThemeDefaultButtons, VariantsDifferFromVariantZeroOnlyWhereTheyShould)
{
    Theme t;
    const Theme::ButtonStyle defaults;

    // Ties the builder to the struct's own initial values: record 0/0 must match a
    // default-constructed ButtonStyle in the fields that differingFields() compares. Changing a
    // default on one side alone breaks this.
    EXPECT_TRUE (differingFields (t.buttonStyles[0][0], defaults).empty());

    // The complete list of fields in which variant 13 may depart from variant 0. It is the same in
    // all five states, so colours and flags stay shared with variant 0 throughout.
    const std::set<std::string> smallSet { "height", "fontHeight", "paddingLeft", "paddingRight",
                                           "iconGap", "iconSize", "radius", "textOffsetY" };

    struct Row
    {
        int variant, state;
        std::set<std::string> expected;
    };

    const Row rows[] {
        { 13, 0, smallSet }, { 13, 1, smallSet }, { 13, 2, smallSet }, { 13, 3, smallSet }, { 13, 4, smallSet },
        { 16, 0, { "paddingLeft", "paddingRight", "iconGap" } },
        { 16, 2, { "paddingLeft", "paddingRight", "iconGap" } },
        { 16, 4, { "paddingLeft", "paddingRight", "iconGap" } },
        { 1, 3, { "backgroundTopColor", "backgroundBottomColor" } },
    };

    // Both records come from the same state, so differences between states do not enter. The sets
    // must match exactly: a field that stops differing fails the row just as a new difference
    // would.
    for (const auto& row : rows)
        EXPECT_EQ (differingFields (t.buttonStyles[row.variant][row.state], t.buttonStyles[0][row.state]), row.expected)
            << "variant " << row.variant << " state " << row.state;
}

TEST (ThemeDefaultButtons, AccentColourIsReadWhenTheBuilderRuns)
{
    const Theme reference;
    Theme t;
    // The constructor has already filled the button records, so the new accent reaches them only
    // through the initButtonStyles() call that follows. The reference theme keeps the default
    // accent.
    t.accentColor = Colour (0xff000000);
    t.initButtonStyles();

    // Every colour derived from the accent, and nothing else.
    std::set<Diff> expected;
    // Walks state 4 of variants 0 to 28. With one variant left out for borderColor and one for the
    // two edge colours, this gives 28 + 2 * 28 = 84 entries.
    for (int v = 0; v <= 28; ++v)
    {
        if (v != 12) // its own plain border
            expected.insert ({ v, 4, "borderColor" });

        if (v != 18) // its own gradient border
        {
            expected.insert ({ v, 4, "borderTopColor" });
            expected.insert ({ v, 4, "borderBottomColor" });
        }
    }

    for (int v : { 1, 19 }) // primary: accent border except when disabled, darkened accent fill when selected
    {
        // State 3 is the disabled one and stays out; the borders of state 4 are already in the set
        // from the loop above. With the three fills below, each of the two variants adds 12
        // entries.
        for (int s : { 0, 1, 2 })
            for (auto* f : { "borderColor", "borderTopColor", "borderBottomColor" })
                expected.insert ({ v, s, f });

        for (auto* f : { "backgroundColor", "backgroundTopColor", "backgroundBottomColor" })
            expected.insert ({ v, 4, f });
    }

    // Outside variants 1 and 19 this is the one fill that follows the accent. It brings the set to
    // 84 + 24 + 1 = 109 entries.
    expected.insert ({ 8, 4, "backgroundColor" });

    // buttonDiffs() reports sizes and flags as well as colours, so an exact match also shows that
    // the accent leaves those alone.
    EXPECT_EQ (buttonDiffs (t, reference), expected);

    struct Row
    {
        int variant, state;
        Colour Theme::ButtonStyle::*member;
        juce::uint32 expected;
    };

    using B = Theme::ButtonStyle;
    // The set above says which fields moved, and these rows say to what. In 1/4 the black fill is
    // shaded to 255 - 255 / 1.15 = 33, which is 0x21 in each channel. The text of 2/4 is a
    // counterexample that keeps its colour whatever the accent is.
    const Row rows[] {
        { 0, 4, &B::borderColor, 0xff000000 },
        { 0, 4, &B::borderTopColor, 0xffaaaaaa }, // black brighter 2: 255 - 255 / 3
        { 0, 4, &B::backgroundColor, 0xff2289ba }, // a constant, not the accent
        { 1, 4, &B::backgroundTopColor, 0xff212121 },
        { 8, 4, &B::backgroundColor, 0xffc2c2c2 }, // brighter 0.2 gives 42, brighter 2.5 then 194
        { 2, 4, &B::textColor, 0xff2183b2 },
    };

    for (const auto& row : rows)
        EXPECT_EQ ((t.buttonStyles[row.variant][row.state].*(row.member)).getARGB(), row.expected)
            << "variant " << row.variant << " state " << row.state;
}

TEST (ThemeDefaultButtons, RerunRestoresAlteredRecords)
{
    const Theme reference;
    Theme t;

    // Spoils each button record in fields of several types: a string, flags, numbers and colours.
    // The flags are flipped rather than set, so they end up wrong whichever value the builder gave
    // them.
    for (auto& variant : t.buttonStyles)
    {
        for (auto& state : variant.second)
        {
            auto& s = state.second;
            s.name = "changed";
            s.bold = ! s.bold;
            s.height = 99.0f;
            s.justification = 0;
            s.textColor = Colour (0x12345678);
            s.borderBottomColor = Colour (0x12345678);
            s.shadowVisible = ! s.shadowVisible;
            s.textOffsetY = 7.0f;
        }
    }

    // The records already exist at this point, so the builder has to overwrite each spoilt field.
    // One that wrote only the fields in which a variant is special would leave the changes above
    // in place.
    t.initButtonStyles();

    EXPECT_TRUE (buttonDiffs (t, reference).empty());
    // This text colour is partly transparent, so its alpha has to come back as 0xb2 (178) and must
    // not be faded a second time, which would leave about 124.
    EXPECT_EQ (t.buttonStyles[28][0].textColor.getARGB(), 0xb2494848u);
}

//==============================================================================
TEST (ThemeDefaultStyles, SelectStylesFollowTheWhiteOfTheMoment)
{
    Theme t;
    // Index 15 is the white end of the grey ramp. Turning it into a mid grey shows which select
    // colours are taken from it when the builders run.
    t.greys[15] = Colour (0xff555555);
    t.initSelectStyles();
    t.initSearchableSelectStyles();

    struct Row
    {
        const char* kind;
        // Refers to the record inside t's map, so nothing is copied and t has to outlive the rows.
        // One type serves both kinds because a searchable select's record can be bound as a
        // SelectStyle.
        Theme::SelectStyle& record;
        juce::uint32 fill, top, bottom;
    };

    // State 0 takes the changed white as it is. State 1 brightens it by 0.5, which gives 255 - 170
    // / 1.5 = 141, or 0x8d. State 2 does not use greys[15], so its gradient stops remain
    // 0xffffffff although the palette's white has changed.
    const Row rows[] {
        { "Select", t.selectStyles[0][0], 0xff555555, 0xff555555, 0xff555555 },
        { "Select", t.selectStyles[0][1], 0xff8d8d8d, 0xff8d8d8d, 0xff8d8d8d }, // brighter 0.5
        { "Select", t.selectStyles[0][2], 0xffeeeeee, 0xffffffff, 0xffffffff },
        { "SearchableSelect", t.searchableSelectStyles[0][0], 0xff555555, 0xff555555, 0xff555555 },
        { "SearchableSelect", t.searchableSelectStyles[0][1], 0xff8d8d8d, 0xff8d8d8d, 0xff8d8d8d },
        { "SearchableSelect", t.searchableSelectStyles[0][2], 0xffeeeeee, 0xffffffff, 0xffffffff },
    };

    for (const auto& row : rows)
    {
        EXPECT_EQ (row.record.backgroundColor.getARGB(), row.fill) << row.kind;
        EXPECT_EQ (row.record.backgroundTopColor.getARGB(), row.top) << row.kind;
        EXPECT_EQ (row.record.backgroundBottomColor.getARGB(), row.bottom) << row.kind;
    }

    // Text and borders in the same record do not come from greys[15] and keep their default
    // values. The name check confirms that the searchable kind keeps its own name even though its
    // fills match those of the plain select.
    EXPECT_EQ (t.selectStyles[0][1].textColor.getARGB(), 0xff303030u);
    EXPECT_EQ (t.selectStyles[0][1].borderTopColor.getARGB(), 0xffafafafu);
    EXPECT_EQ (t.selectStyles[0][1].borderBottomColor.getARGB(), 0xffafafafu);
    EXPECT_EQ (t.searchableSelectStyles[0][1].name, "SearchableSelect");
}

TEST (ThemeDefaultStyles, OnlyFieldsDerivedFromThePaletteChange)
{
    const Theme reference;
    Theme t;
    t.greys[15] = Colour (0xff555555);
    t.surfaceColor = Colour (0xff808080);
    // Both calls have to come after the palette changes. Panels need a call of their own because
    // runWidgetBuilders() leaves them out.
    t.initPanelStyles();
    runWidgetBuilders (t);

    // Ends up with 47 entries: 4 kinds * 2 states * 3 fills = 24, then 4 text fields, 1 knob and 9
    // panels * 2 stops = 18. Scrollbars are compared as well but have no entry, so a colour change
    // there fails the test.
    std::set<StyleDiff> expected;
    for (auto* kind : { "Select", "SearchableSelect", "ColorPicker", "IconPicker" })
        for (int s : { 0, 1 })
            for (auto* f : { "backgroundColor", "backgroundTopColor", "backgroundBottomColor" })
                expected.insert ({ kind, 0, s, f });

    // Only state 0 follows the palette; state 1 is the disabled one and keeps its fixed
    // background.
    for (int v = 0; v < 4; ++v)
        expected.insert ({ "TextField", v, 0, "backgroundColor" });

    // Body colours of the other knob records do not depend on greys[15], so 0/0 stands alone here.
    expected.insert ({ "Knob", 0, 0, "bodyColor" });

    for (int v = 0; v < 9; ++v) // every Panel variant starts from variant 0's gradient
    {
        expected.insert ({ "Panel", v, 0, "backgroundTopColor" });
        expected.insert ({ "Panel", v, 0, "backgroundBottomColor" });
    }

    EXPECT_EQ (widgetColourDiffs (t, reference), expected);

    // Sample values for the groups in the set. The text field and the knob copy the changed white
    // directly, the color picker's state 1 brightens it as the selects do, and the panel stops are
    // derived from surfaceColor.
    EXPECT_EQ (t.textFieldStyles[3][0].backgroundColor.getARGB(), 0xff555555u);
    EXPECT_EQ (t.knobStyles[0][0].bodyColor.getARGB(), 0xff555555u);
    EXPECT_EQ (t.colorPickerStyles[0][1].backgroundTopColor.getARGB(), 0xff8d8d8du);
    EXPECT_EQ (t.panelStyles[0].backgroundTopColor.getARGB(), 0xff959595u);    // 255 - 127 / 1.2
    EXPECT_EQ (t.panelStyles[0].backgroundBottomColor.getARGB(), 0xff797979u); // 128 / 1.05
}

TEST (ThemeDefaultStyles, RerunRestoresAlteredRecords)
{
    const Theme reference;
    Theme t;

    struct Row
    {
        const char* kind;
        // The three functions capture t by reference and run later, in the loop, so they see the
        // theme as it is at that moment. For a valid row, restored() is false after alter() and
        // true again after rerun().
        std::function<void()> alter;
        std::function<void()> rerun;
        std::function<bool()> restored;
    };

    // The rows share one theme, and each rebuilds what it altered before the next one starts.
    // Floats are compared with ==, without tolerance, so a builder has to produce exactly the
    // float that the literal stands for; a change in how it calculates a size can fail a row in
    // the last bit.
    const Row rows[] {
        { "Scrollbar",
          [&] { t.scrollbarStyles[2][2].thumbColor = Colour (0xff010203); t.scrollbarStyles[2][2].thickness = 1.0f; t.scrollbarStyles[1][0].trackVisible = true; },
          [&] { t.initScrollbarStyles(); },
          [&] { const auto& s = t.scrollbarStyles[2][2];
                // Reads both records that were altered, 2/2 and 1/0, so the builder has to restore
                // more than one variant and state.
                return s.thumbColor.getARGB() == 0xff2289ba && s.thickness == 8.5f && s.thumbRadius == 2.55f
                       && ! t.scrollbarStyles[1][0].trackVisible && t.scrollbarStyles[1][0].thickness == 10.2f; } },
        { "Select",
          [&] { auto& s = t.selectStyles[0][2]; s.textColor = Colour (0xff010203); s.backgroundGradient = true; s.radius = 1.0f; s.name = "x"; },
          [&] { t.initSelectStyles(); },
          [&] { const auto& s = t.selectStyles[0][2];
                return s.textColor.getARGB() == 0xff999999 && ! s.backgroundGradient && ! s.borderGradient
                       && s.radius == 5.1f && s.name == "Select" && s.borderColor.getARGB() == 0xffbbbbbb; } },
        { "TextField",
          [&] { auto& s = t.textFieldStyles[3][1]; s.height = 1.0f; s.backgroundVisible = true; s.textColor = Colour (0xff010203); s.font = t.fontBold; },
          [&] { t.initTextFieldStyles(); },
          [&] { const auto& s = t.textFieldStyles[3][1];
                // The alteration put in the bold font. Typefaces are compared by pointer, so the
                // record has to hold the very same typeface object that the embedded font returns,
                // not just one that looks alike.
                return s.height == 25.5f && s.fontHeight == 18.7f && ! s.backgroundVisible && s.radius == 0.0f
                       && s.textInsetX == 0.0f && s.textColor.getARGB() == 0xff999999
                       && s.backgroundColor.getARGB() == 0xffeeeeee
                       && s.font.getTypefacePtr() == EmbeddedFonts::robotoMonoSemiBoldFont().getTypefacePtr(); } },
        { "ColorPicker",
          [&] { t.colorPickerStyles[0][2].swatchBorderColor = Colour (0xff010203); t.colorPickerStyles[0][2].borderBottomColor = Colour (0xff010203); },
          [&] { t.initColorPickerStyles(); },
          [&] { const auto& s = t.colorPickerStyles[0][2];
                // The top edge was not altered, but it is read along with the bottom one because
                // both have the same colour as the swatch border in this state.
                return s.swatchBorderColor.getARGB() == 0xff717171 && s.borderTopColor.getARGB() == 0xff717171
                       && s.borderBottomColor.getARGB() == 0xff717171 && s.backgroundColor.getARGB() == 0xff555555; } },
        { "IconPicker",
          [&] { t.iconPickerStyles[0][1].borderColor = Colour (0xff010203); t.iconPickerStyles[0][1].popupWidth = 1.0f; },
          [&] { t.initIconPickerStyles(); },
          [&] { const auto& s = t.iconPickerStyles[0][1];
                return s.borderColor.getARGB() == 0xffafafaf && s.popupWidth == 187.0f && s.textColor.getARGB() == 0xff303030; } },
        { "Knob",
          [&] { auto& s = t.knobStyles[3][0]; s.arcVisible = false; s.size = 1.0f; s.pointerShape = "Dot"; s.shadowVisible = true; },
          [&] { t.initKnobStyles(); },
          [&] { const auto& k3 = t.knobStyles[3][0];
                // Variant 2 was not altered. It is read to show that the builder keeps the two
                // apart: variant 3 has a visible arc and size 17, variant 2 a hidden arc and size
                // 20.4.
                const auto& k2 = t.knobStyles[2][0];
                return k3.arcVisible && k3.size == 17.0f && k3.marginPercent == 17.0f && k3.pointerShape == "RoundedDash"
                       && ! k3.shadowVisible && ! k3.textVisible && ! k3.ticksVisible
                       && ! k2.arcVisible && k2.pointerWidthPercent == 17.0f && k2.size == 20.4f; } },
        { "IconGrid",
          [&] { t.iconGridStyles[1].panelVisible = true; t.iconGridStyles[0].columns = 1; },
          [&] { t.initIconGridStyles(); },
          [&] { return ! t.iconGridStyles[1].panelVisible && t.iconGridStyles[1].columns == 6 && t.iconGridStyles[0].columns == 6; } },
        { "List",
          [&] { t.listStyles[3].buttonVariant = 0; t.listStyles[3].checkIcons = true; t.listStyles[0].padding = 0.0f; },
          [&] { t.initListStyles(); },
          [&] { const auto& s = t.listStyles[3];
                // Variant 4 was not altered either; its panel has to be visible while variant 3's
                // is hidden.
                return s.buttonVariant == 8 && ! s.checkIcons && ! s.panelVisible && s.padding == 1.7f
                       && t.listStyles[0].padding == 3.4f && t.listStyles[4].panelVisible; } },
        { "ListScrollable",
          [&] { t.listScrollableStyles[2].panelVariant = 0; t.listScrollableStyles[3].panelVisible = true; },
          [&] { t.initListScrollableStyles(); },
          [&] { const auto& s2 = t.listScrollableStyles[2];
                const auto& s3 = t.listScrollableStyles[3];
                // Variant 3 hides its own panel and refers to list variant 1, where variant 2
                // refers to list variant 3.
                return s2.panelVariant == 5 && s2.listVariant == 3 && s2.padding == 0.0f && s2.scrollbarGap == 0.0f
                       && ! s3.panelVisible && s3.listVariant == 1; } },
        { "IconGridScrollable",
          [&] { t.iconGridScrollableStyles[1].padding = 9.0f; t.iconGridScrollableStyles[1].panelVisible = true; },
          [&] { t.initIconGridScrollableStyles(); },
          [&] { const auto& s = t.iconGridScrollableStyles[1];
                return s.padding == 0.0f && ! s.panelVisible && s.scrollbarGap == 3.4f && s.iconGridVariant == 1; } },
        { "Dialog, ColorGrid, IconGridFilter, ListFilter",
          [&] { t.dialogStyles[0].titleHeight = 1.0f; t.colorGridStyles[0].columns = 1; t.iconGridFilterStyles[0].margin = 0.0f; t.listFilterStyles[0].listScrollableVariant = 0; },
          [&] { t.initDialogStyles(); t.initColorGridStyles(); t.initIconGridFilterStyles(); t.initListFilterStyles(); },
          [&] { return t.dialogStyles[0].titleHeight == 25.5f && t.colorGridStyles[0].columns == 4
                       && t.iconGridFilterStyles[0].margin == 3.4f && t.listFilterStyles[0].listScrollableVariant == 3; } },
    };

    for (const auto& row : rows)
    {
        row.alter();
        // Guards against a row that tests nothing: if restored() were still true here, its result
        // after the rerun would have no meaning. One spoilt field is enough to make it false, as
        // the conditions are joined with &&.
        EXPECT_FALSE (row.restored()) << row.kind << ": the alteration did not take";
        row.rerun();
        EXPECT_TRUE (row.restored()) << row.kind;
    }

    // Nothing else moved: the colours match a fresh theme again.
    EXPECT_TRUE (widgetColourDiffs (t, reference).empty());
}

TEST (ThemeDefaultStyles, EdgeCasesOfTheDefaultTheme)
{
    Theme t;

    // Knob variant 3 keeps its arc while variant 2 hides it; both hide texts and ticks.
    EXPECT_TRUE (t.knobStyles[3][0].arcVisible);
    EXPECT_FALSE (t.knobStyles[2][0].arcVisible);
    for (int v : { 2, 3 })
    {
        EXPECT_FALSE (t.knobStyles[v][0].textVisible) << v;
        EXPECT_FALSE (t.knobStyles[v][0].ticksVisible) << v;
    }

    // TextField variants keep the disabled colours of variant 0.
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ (t.textFieldStyles[v][1].textColor.getARGB(), 0xff999999u) << v;
        EXPECT_EQ (t.textFieldStyles[v][1].backgroundColor.getARGB(), 0xffeeeeeeu) << v;
    }

    struct KnobRow
    {
        int variant, state;
        // Expected ARGB values in the order in which the rows list them and the loop checks them.
        juce::uint32 body, border, pointer, arcValue, text, indicator;
    };

    // In state 1 all four variants have the same six colours. In state 0 variant 3 repeats the
    // colours of variant 1, so a colour change in one of them is likely to need the same change in
    // the other row.
    const KnobRow knobs[] {
        { 0, 0, 0xffffffff, 0xff888888, 0xff2289ba, 0xff2289ba, 0xff777777, 0xff2289ba },
        { 1, 0, 0xff777777, 0xff717171, 0xffcccccc, 0xff888888, 0xff777777, 0xff777777 },
        { 2, 0, 0xffbbbbbb, 0xff717171, 0xff666666, 0xff2289ba, 0xff777777, 0xff777777 },
        { 3, 0, 0xff777777, 0xff717171, 0xffcccccc, 0xff888888, 0xff777777, 0xff777777 },
        { 0, 1, 0xffbbbbbb, 0xffeeeeee, 0xff666666, 0xff999999, 0xff999999, 0xff999999 },
        { 1, 1, 0xffbbbbbb, 0xffeeeeee, 0xff666666, 0xff999999, 0xff999999, 0xff999999 },
        { 2, 1, 0xffbbbbbb, 0xffeeeeee, 0xff666666, 0xff999999, 0xff999999, 0xff999999 },
        { 3, 1, 0xffbbbbbb, 0xffeeeeee, 0xff666666, 0xff999999, 0xff999999, 0xff999999 },
    };

    for (const auto& k : knobs)
    {
        const auto& s = t.knobStyles[k.variant][k.state];
        const auto where = std::to_string (k.variant) + "/" + std::to_string (k.state);
        EXPECT_EQ (s.bodyColor.getARGB(), k.body) << where;
        EXPECT_EQ (s.borderColor.getARGB(), k.border) << where;
        EXPECT_EQ (s.pointerColor.getARGB(), k.pointer) << where;
        EXPECT_EQ (s.arcValueColor.getARGB(), k.arcValue) << where;
        EXPECT_EQ (s.textColor.getARGB(), k.text) << where;
        EXPECT_EQ (s.indicatorColor.getARGB(), k.indicator) << where;
        // Written as a rule instead of a table column: variants 0 and 1 have a shadow in state 0
        // only, so 1/0 expects true and 1/1 false. The gradient on the next line belongs to 0/0
        // alone.
        EXPECT_EQ (s.shadowVisible, k.variant <= 1 && k.state == 0) << where;
        EXPECT_EQ (s.bodyGradient, k.variant == 0 && k.state == 0) << where;
    }

    struct ScrollbarRow
    {
        int variant, state;
        float thickness;
        bool trackVisible;
        float thumbRadius;
        juce::uint32 thumb;
    };

    // A sample of four out of nine records. Here thickness goes with the variant and thumb colour
    // with the state: 0/1 and 2/1 are 7.65 and 8.5 thick but share 0xffbbbbbb.
    const ScrollbarRow bars[] {
        { 0, 0, 7.65f, true, 4.25f, 0xffcccccc }, { 0, 1, 7.65f, true, 4.25f, 0xffbbbbbb },
        { 1, 2, 10.2f, false, 4.25f, 0xff2289ba }, { 2, 1, 8.5f, false, 2.55f, 0xffbbbbbb },
    };

    for (const auto& b : bars)
    {
        const auto& s = t.scrollbarStyles[b.variant][b.state];
        EXPECT_EQ (s.thickness, b.thickness) << b.variant << "/" << b.state;
        EXPECT_EQ (s.trackVisible, b.trackVisible) << b.variant << "/" << b.state;
        EXPECT_EQ (s.thumbRadius, b.thumbRadius) << b.variant << "/" << b.state;
        EXPECT_EQ (s.thumbColor.getARGB(), b.thumb) << b.variant << "/" << b.state;
    }
}
} // namespace themeDefaultTest
