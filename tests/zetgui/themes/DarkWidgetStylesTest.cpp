/*
 * Checks the dark theme's widget maps as a whole: which keys they hold, a few surprising colours,
 * the colour arithmetic behind some values, and whether each builder can be run again. The tests
 * are table-driven, with a local Case type per test and a trace that names the failing row.
 * Comparisons of complete maps rely on mapDiffs and keysOf from the rig, while single values are
 * read with at, which inserts nothing.
 */
#include "DarkWidgetStylesRig.h"

namespace darkWidgetStylesTest
{
using namespace darkWidgetStylesRig;

namespace
{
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

    // The actual keys are collected while this table is built, directly from the maps. State
    // counts differ by widget: scrollbars and the selects have states 0 to 2, text fields and
    // knobs only 0 and 1. Icon grids, their filter and dialogs have no state level and appear with
    // state 0.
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

    // The number of the disabled state depends on the widget: it is 2 for the searchable select
    // but 1 for text fields and knobs. The colours are read while the table is built, so a missing
    // key throws before the first comparison.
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
        // Holds a proportion for the first three operations but a whole alpha value from 0 to 255
        // for withAlphaByte, which is why 64.0f appears below.
        float amount;
        juce::uint32 printed;
    };

    // In the first row 0x22 is 34, and 34 / 1.2 = 28.3 is cut to 28 = 0x1c. In the second, 0x49 is
    // 73, and 255 - 182 / 2 = 164 = 0xa4.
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
            // The cast selects the overload that takes the alpha as a byte, so 64 becomes 0x40.
            // Without it the float overload would be called, which expects a proportion between 0
            // and 1.
            case Op::withAlphaByte: result = source.withAlpha (static_cast<juce::uint8> (c.amount)); break;
        }
        // The comparison itself prints decimal numbers, so the result is added in hexadecimal to
        // match the table.
        EXPECT_EQ (result.getARGB(), c.printed) << std::hex << result.getARGB();
    }

    const auto theme = makeDarkTheme();
    // Links the arithmetic to the theme: the stored overlay has to be the colour that the last row
    // derives.
    EXPECT_EQ (theme->dialogStyles.at (0).overlayColor, Colour (0xff000000).withAlpha (static_cast<juce::uint8> (0x40)));
}

//==============================================================================
// Each builder run a second time on the finished record restores its map.
TEST (DarkWidgetStyles, SecondRunRestoresEveryMap)
{
    // Stays unchanged for the whole test and serves all cases as the picture of a finished theme.
    const auto reference = makeDarkTheme();

    struct Case
    {
        // A case damages some records, reruns one builder and compares that builder's map with the
        // reference. The three functions must concern the same map, or the check says nothing
        // about the builder.
        const char* builder;
        std::function<void (Theme&)> change;
        std::function<void (Theme&)> rebuild;
        std::function<std::set<std::string> (const Theme&, const Theme&)> diff;
    };

    // The changes use at, so they alter existing records and cannot add keys. Several cases touch
    // two records or two kinds of field, such as a colour and a thickness, a font and a flag, or a
    // string and a colour. A new widget builder needs its own row here.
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
        // A new theme per case keeps one case's changes from reaching the next builder.
        const auto theme = makeDarkTheme();
        c.change (*theme);
        // If the change left no difference, the check after the rebuild would pass even with a
        // builder that does nothing. This ASSERT stands in the test body, so a failure also skips
        // the remaining cases.
        ASSERT_FALSE (c.diff (*theme, *reference).empty()) << "the change must show before the rebuild";

        c.rebuild (*theme);
        const auto diffs = c.diff (*theme, *reference);
        // The lambda joins the differing entries into one line. GoogleTest evaluates the streamed
        // message only when the expectation fails, so it does not run for a passing case.
        EXPECT_TRUE (diffs.empty()) << [&diffs] { std::string s; for (auto& d : diffs) s += d + "; "; return s; }();
    }
}
} // namespace
} // namespace darkWidgetStylesTest
