/*
 * Checks the default values, the equality operators and the copied sub-records of WidgetStyle. Two
 * tools do the work: a table of rows, each pairing a reader function with the value it should
 * give, and walkPair(), which goes through two records in step and hands matching leaves to a
 * function. Depending on that function, a walk compares, counts or alters leaves. The copy tests
 * alter one sub-record this way and then look at the one that started with the same values. Styles
 * are built inside the tests, so an altered one never reaches the next test.
 */
#include "ui/widgets/WidgetStyle.h"

#include "support/ComponentDriver.h"
#include "resources/EmbeddedFonts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <variant>

namespace widgetStyleTest
{
namespace
{
// One expected value of any field type; an int where a float is expected (or
// the reverse) fails too, so the rows also pin the field types.
using Value = std::variant<int, float, bool, juce::Colour, juce::String, juce::Font>;

// Builds the text for a failed row. Numbers carry their type as a word, because a row can fail on
// the type alone: a float field checked against 24 reads "float 24.000000, expected int 24".
std::string describe (const Value& v)
{
    // One overload for each alternative of Value, picked by std::visit. The bool overload matters
    // although bool converts to int: without it a flag would still compile, but print as "int 1".
    struct Describe
    {
        std::string operator() (int i) const { return "int " + std::to_string (i); }
        std::string operator() (float f) const { return "float " + std::to_string (f); }
        std::string operator() (bool b) const { return b ? "true" : "false"; }
        // The alpha is included, since many colours here differ from others in nothing else, such
        // as 0x55ffffff and 0x99ffffff.
        std::string operator() (juce::Colour c) const { return "colour 0x" + c.toDisplayString (true).toStdString(); }
        std::string operator() (const juce::String& s) const
        {
            // Icon characters seldom show up in a console, so the code point is printed instead:
            // glyph (0xe834) gives "glyph U+E834". Just the first character is shown, and the
            // empty string is handled before s[0] is read.
            return s.isEmpty() ? std::string ("empty string")
                               : "glyph U+" + juce::String::toHexString ((int) s[0]).toUpperCase().toStdString();
        }
        std::string operator() (const juce::Font& f) const
        {
            // The height is left out, so two fonts that differ in height alone print the same text
            // even though they compare unequal.
            return "font " + (f.getTypefaceName() + " " + f.getTypefaceStyle()).toStdString();
        }
    };
    return std::visit (Describe {}, v);
}

// One line of the table of defaults.
struct Row
{
    // Points to a string literal made by the macro below, so rows can be copied freely without
    // owning the text.
    const char* where;
    // Takes the style as an argument instead of capturing one, so the table can be built before or
    // without a style. The field is copied into the returned Value.
    std::function<Value (const WidgetStyle&)> read;
    Value expected;
};

// Turns a hex number into a Colour so that Value holds its colour alternative; a bare 0xc0ffffff
// is an unsigned integer, which is none of the alternatives.
juce::Colour argb (juce::uint32 c) { return juce::Colour (c); }
juce::String glyph (juce::juce_wchar codePoint) { return juce::String::charToString (codePoint); }
juce::Font regular() { return EmbeddedFonts::robotoRegularFont(); }
juce::Font medium() { return EmbeddedFonts::robotoMediumFont(); }
juce::Font monoRegular() { return EmbeddedFonts::robotoMonoRegularFont(); }
juce::Font monoSemiBold() { return EmbeddedFonts::robotoMonoSemiBoldFont(); }

// Uses the path twice: as text for the failure message and as member access in a lambda without
// captures. WIDGET_STYLE_ROW (checkbox.height, 24) yields the name "checkbox.height", a reader
// returning Value (s.checkbox.height) and the expected Value (24). The type of the literal counts,
// so a float field needs 15.0f and not 15.
#define WIDGET_STYLE_ROW(path, value) \
    Row \
    { \
#path, [](const WidgetStyle& s) { return Value (s.path); }, Value(value) \
    }

// The expected values are written out as literals and not taken from another style, so a changed
// default has to be changed here as well. Fields are named one at a time: a new field is compared
// with a fixed value once it has its own row. The vector is built anew on each call.
std::vector<Row> valueRows()
{
    return {
        // Table A
        WIDGET_STYLE_ROW (checkbox.font, regular()),
        WIDGET_STYLE_ROW (checkbox.fontSize, 15.0f),
        WIDGET_STYLE_ROW (checkbox.height, 24),
        WIDGET_STYLE_ROW (checkbox.checkedGlyph, glyph (0xe834)),
        WIDGET_STYLE_ROW (checkbox.uncheckedGlyph, glyph (0xe835)),
        WIDGET_STYLE_ROW (checkbox.glyphSize, 18.0f),
        WIDGET_STYLE_ROW (checkbox.onColour, argb (0xc0ffffff)),
        WIDGET_STYLE_ROW (checkbox.disabledColour, argb (0x55ffffff)),
        // Table N
        WIDGET_STYLE_ROW (monoText.font, monoRegular()),
        WIDGET_STYLE_ROW (monoText.fontSize, 13.0f),
        WIDGET_STYLE_ROW (monoText.int1, 20),
        WIDGET_STYLE_ROW (monoText.int2, 10),
        WIDGET_STYLE_ROW (monoText.colour1, argb (0xff939292)),
        WIDGET_STYLE_ROW (monoText.colour3, argb (0x99bdbdbd)),
        WIDGET_STYLE_ROW (monoText.colour7, argb (0x55ffffff)),
        // Table B
        WIDGET_STYLE_ROW (button.font, regular()),
        WIDGET_STYLE_ROW (button.fontSize, 15.4f),
        WIDGET_STYLE_ROW (button.height, 26),
        WIDGET_STYLE_ROW (button.hoverBorder, argb (0xff808689)),
        WIDGET_STYLE_ROW (button.disabledText, argb (0x33cbced0)),
        WIDGET_STYLE_ROW (buttonOutline.font, medium()),
        WIDGET_STYLE_ROW (buttonOutline.borderWidth, 1.0f),
        WIDGET_STYLE_ROW (buttonOutline.downFill, argb (0xff474027)),
        WIDGET_STYLE_ROW (buttonLarge.fontSize, 16.0f),
        WIDGET_STYLE_ROW (buttonLarge.cornerRadius, 0.0f),
        WIDGET_STYLE_ROW (buttonLarge.height, 40),
        WIDGET_STYLE_ROW (buttonLarge.downFill, argb (0xff1f2a2f)),
        WIDGET_STYLE_ROW (buttonMono.font, monoRegular()),
        WIDGET_STYLE_ROW (buttonMono.fontSize, 14.0f),
        WIDGET_STYLE_ROW (buttonMono.hoverFill, argb (0xff4f5c64)),
        WIDGET_STYLE_ROW (buttonMono.disabledFill, argb (0x993d4951)),
        WIDGET_STYLE_ROW (buttonSmall.fontSize, 12.5f),
        WIDGET_STYLE_ROW (buttonSmall.normalFill, argb (0x22888888)),
        WIDGET_STYLE_ROW (buttonSmall.hoverFill, argb (0x44888888)),
        WIDGET_STYLE_ROW (buttonSmall.downFill, argb (0x66888888)),
        WIDGET_STYLE_ROW (buttonSmall.disabledFill, argb (0xff444444)),
        WIDGET_STYLE_ROW (buttonSmall.downBorder, argb (0x99ffffff)),
        WIDGET_STYLE_ROW (buttonFlat.fontSize, 13.0f),
        WIDGET_STYLE_ROW (buttonFlat.normalText, argb (0x90ffffff)),
        WIDGET_STYLE_ROW (buttonFlat.disabledBorder, argb (0x00000000)),
        WIDGET_STYLE_ROW (buttonGreen.cornerRadius, 5.0f),
        WIDGET_STYLE_ROW (buttonGreen.borderWidth, 2.0f),
        WIDGET_STYLE_ROW (buttonGreen.normalText, argb (0xffffbbee)),
        WIDGET_STYLE_ROW (buttonGreen.normalFill, argb (0xff026c3d)),
        WIDGET_STYLE_ROW (buttonGreen.downText, argb (0xff222121)),
        WIDGET_STYLE_ROW (buttonModal.normalText, argb (0xffbfcdd3)),
        WIDGET_STYLE_ROW (buttonModal.hoverFill, argb (0xff262f34)),
        WIDGET_STYLE_ROW (buttonModal.downBorder, argb (0xff343020)),
        WIDGET_STYLE_ROW (buttonModal.disabledBorder, argb (0xff3f4c53)),
        // Table C
        WIDGET_STYLE_ROW (spacedButton.font, regular()),
        WIDGET_STYLE_ROW (spacedButton.height, 26),
        WIDGET_STYLE_ROW (spacedButton.spacing, 6.0f),
        WIDGET_STYLE_ROW (spacedButton.disabledBorder, argb (0xff000000)),
        WIDGET_STYLE_ROW (spacedButtonOutline.spacing, 4.0f),
        WIDGET_STYLE_ROW (spacedButtonOutline.disabledText, argb (0x66ffffff)),
        WIDGET_STYLE_ROW (spacedButtonOutline.disabledBorder, argb (0x66576e7a)),
        WIDGET_STYLE_ROW (spacedButtonFlat.normalFill, argb (0x00323e44)),
        WIDGET_STYLE_ROW (spacedButtonFlat.disabledText, argb (0x44ffffff)),
        WIDGET_STYLE_ROW (spacedButtonTab.cornerRadius, 0.0f),
        WIDGET_STYLE_ROW (spacedButtonTab.height, 30),
        WIDGET_STYLE_ROW (spacedButtonTab.spacing, 8.0f),
        WIDGET_STYLE_ROW (spacedButtonTab.normalFill, argb (0xff353a3d)),
        WIDGET_STYLE_ROW (spacedButtonTabSmall.height, 24),
        WIDGET_STYLE_ROW (spacedButtonTabSmall.normalBorder, argb (0x55ffffff)),
        WIDGET_STYLE_ROW (spacedButtonTabSmall.downFill, argb (0xff323e44)),
        WIDGET_STYLE_ROW (spacedButtonDim.normalText, argb (0x90ffffff)),
        WIDGET_STYLE_ROW (spacedButtonDim.normalBorder, argb (0xff576e7a)),
        WIDGET_STYLE_ROW (spacedButtonDim.disabledFill, argb (0xff444444)),
        // Table O
        WIDGET_STYLE_ROW (tile.font, medium()),
        WIDGET_STYLE_ROW (tile.fontSize, 13.0f),
        WIDGET_STYLE_ROW (tile.float2, 1.0f),
        WIDGET_STYLE_ROW (tile.int1, 60),
        WIDGET_STYLE_ROW (tile.float3, 0.75f),
        WIDGET_STYLE_ROW (tile.int3, 4),
        WIDGET_STYLE_ROW (tile.float4, 24.0f),
        WIDGET_STYLE_ROW (tile.colour1, argb (0xffc6c9ca)),
        WIDGET_STYLE_ROW (tile.colour7, argb (0xffffa500)),
        WIDGET_STYLE_ROW (tile.colour12, argb (0x66576e7a)),
        // Table D
        WIDGET_STYLE_ROW (iconButton.font, medium()),
        WIDGET_STYLE_ROW (iconButton.borderWidth, 1.0f),
        WIDGET_STYLE_ROW (iconButton.iconX, 4),
        WIDGET_STYLE_ROW (iconButton.iconSize, 16.0f),
        WIDGET_STYLE_ROW (iconButton.disabledBorder, argb (0x66576e7a)),
        WIDGET_STYLE_ROW (iconButtonFlat.normalFill, argb (0xff323e44)),
        WIDGET_STYLE_ROW (iconButtonFlat.disabledFill, argb (0x00000000)),
        WIDGET_STYLE_ROW (iconButtonTab.height, 30),
        WIDGET_STYLE_ROW (iconButtonTab.iconX, 8),
        WIDGET_STYLE_ROW (iconButtonTab.normalBorder, argb (0x60ffffff)),
        // Table E
        WIDGET_STYLE_ROW (comboList.font, medium()),
        WIDGET_STYLE_ROW (comboList.cornerRadius, 3.0f),
        WIDGET_STYLE_ROW (comboList.rowHeight, 28),
        WIDGET_STYLE_ROW (comboList.textX, 26),
        WIDGET_STYLE_ROW (comboList.textRightPadding, 8),
        WIDGET_STYLE_ROW (comboList.listBorderColour, argb (0xff576e7a)),
        WIDGET_STYLE_ROW (comboList.listBorderWidth, 1.0f),
        WIDGET_STYLE_ROW (comboList.iconX, 5),
        WIDGET_STYLE_ROW (comboList.icon, glyph (0xe5ca)),
        WIDGET_STYLE_ROW (comboList.hoverBorder, argb (0x00ffffff)),
        WIDGET_STYLE_ROW (plainList.cornerRadius, 0.0f),
        WIDGET_STYLE_ROW (plainList.listBorderColour, argb (0x00000000)),
        WIDGET_STYLE_ROW (plainList.listBorderWidth, 0.0f),
        WIDGET_STYLE_ROW (plainList.normalBorder, argb (0xff576e7a)),
        WIDGET_STYLE_ROW (roundList.cornerRadius, 5.0f),
        WIDGET_STYLE_ROW (roundList.rowHeight, 32),
        WIDGET_STYLE_ROW (roundList.selectedFill, argb (0xff1f2a2f)),
        WIDGET_STYLE_ROW (roundList.disabledText, argb (0x33ffffff)),
        // Table F
        WIDGET_STYLE_ROW (gridList.cellRadius, 3.0f),
        WIDGET_STYLE_ROW (gridList.rowHeight, 28),
        WIDGET_STYLE_ROW (gridList.backgroundColour, argb (0xff273339)),
        WIDGET_STYLE_ROW (gridList.padding, 1.0f),
        WIDGET_STYLE_ROW (gridListAlt.backgroundColour, argb (0xfff919f0)),
        WIDGET_STYLE_ROW (gridListAlt.backgroundBorderColour, argb (0xff00bfff)),
        WIDGET_STYLE_ROW (gridListAlt.hoverText, argb (0xff000000)),
        WIDGET_STYLE_ROW (gridListAlt.hoverFill, argb (0xffffdead)),
        // Table H
        WIDGET_STYLE_ROW (iconGrid.iconPadding, 2),
        WIDGET_STYLE_ROW (iconGrid.backgroundColour, argb (0xff273339)),
        WIDGET_STYLE_ROW (iconGrid.padding, 1.0f),
        WIDGET_STYLE_ROW (iconGrid.selectedIcon, argb (0xff442400)),
        WIDGET_STYLE_ROW (iconGridPlain.backgroundColour, argb (0xff323e44)),
        WIDGET_STYLE_ROW (iconGridPlain.padding, 0.0f),
        WIDGET_STYLE_ROW (iconGridPlain.selectedFill, argb (0xffff8800)),
        // Table G and the copied lists and grids
        WIDGET_STYLE_ROW (combo.list.cornerRadius, 3.0f),
        WIDGET_STYLE_ROW (combo.face.font, monoSemiBold()),
        WIDGET_STYLE_ROW (combo.face.cornerRadius, 0.0f),
        WIDGET_STYLE_ROW (combo.face.textRightPadding, 26),
        WIDGET_STYLE_ROW (combo.face.arrowGlyph, glyph (0xe5c5)),
        WIDGET_STYLE_ROW (combo.face.disabledText, argb (0xffcbced0)),
        WIDGET_STYLE_ROW (comboRound.list.rowHeight, 32),
        WIDGET_STYLE_ROW (comboRound.face.font, medium()),
        WIDGET_STYLE_ROW (comboRound.face.borderWidth, 1.0f),
        WIDGET_STYLE_ROW (comboRound.face.normalText, argb (0x9affffff)),
        WIDGET_STYLE_ROW (comboGridAlt.grid.backgroundColour, argb (0xfff919f0)),
        WIDGET_STYLE_ROW (comboGridAlt.face.cornerRadius, 3.0f),
        WIDGET_STYLE_ROW (comboGrid.grid.backgroundColour, argb (0xff273339)),
        WIDGET_STYLE_ROW (comboGrid.face.height, 24),
        WIDGET_STYLE_ROW (comboGrid.face.arrowRightPadding, 5),
        WIDGET_STYLE_ROW (comboGrid.face.arrowSize, 20.0f),
        WIDGET_STYLE_ROW (comboGrid.face.disabledText, argb (0x28ffffff)),
        WIDGET_STYLE_ROW (comboFace.font, medium()),
        WIDGET_STYLE_ROW (comboFace.textX, 8),
        WIDGET_STYLE_ROW (comboFace.openBorder, argb (0xff6f8895)),
        WIDGET_STYLE_ROW (comboFace.arrowGlyph, glyph (0xe5c5)),
        // Table I
        WIDGET_STYLE_ROW (scrollbar.margin, 3),
        WIDGET_STYLE_ROW (scrollbar.thickness, 12),
        WIDGET_STYLE_ROW (scrollbar.minThumbLength, 30),
        WIDGET_STYLE_ROW (scrollbar.thumbRadius, 5.0f),
        WIDGET_STYLE_ROW (scrollbar.trackRadius, 2.0f),
        WIDGET_STYLE_ROW (scrollbar.hoverThumbBorder, argb (0xbb323e44)),
        WIDGET_STYLE_ROW (scrollbar.disabledThumbFill, argb (0xffffffff)),
        WIDGET_STYLE_ROW (scrollbarAlt.normalTrackBorder, argb (0xffff0000)),
        WIDGET_STYLE_ROW (scrollbarAlt.hoverTrackFill, argb (0xffffff00)),
        WIDGET_STYLE_ROW (scrollbarAlt.dragTrackBorder, argb (0xff0f00ff)),
        // Table J with the copied list and the scroll bar column
        WIDGET_STYLE_ROW (scrollableList.list.listBorderWidth, 0.0f),
        WIDGET_STYLE_ROW (scrollableList.scrollbar.normalTrackFill, argb (0x00000000)),
        WIDGET_STYLE_ROW (scrollableList.backgroundColour, argb (0xff323e44)),
        WIDGET_STYLE_ROW (scrollableList.cornerRadius, 4.0f),
        WIDGET_STYLE_ROW (scrollableList.inset, 1),
        WIDGET_STYLE_ROW (scrollableList.borderColour, argb (0xff576e7a)),
        WIDGET_STYLE_ROW (scrollableList.padding, 1),
        WIDGET_STYLE_ROW (scrollableList.scrollbarGap, 1),
        WIDGET_STYLE_ROW (scrollableList.separatorColour, argb (0xff576e7a)),
        WIDGET_STYLE_ROW (scrollableIconGrid.grid.padding, 0.0f),
        WIDGET_STYLE_ROW (scrollableIconGrid.scrollbar.thickness, 12),
        WIDGET_STYLE_ROW (scrollableIconGrid.cornerRadius, 4.0f),
        WIDGET_STYLE_ROW (scrollableIconGrid.scrollbarGap, 1),
        WIDGET_STYLE_ROW (scrollableCombo.scrollableList.list.cornerRadius, 0.0f),
        WIDGET_STYLE_ROW (scrollableCombo.scrollableList.inset, 1),
        WIDGET_STYLE_ROW (scrollableCombo.face.font, monoSemiBold()),
        // Table K
        WIDGET_STYLE_ROW (textEditor.font, monoSemiBold()),
        WIDGET_STYLE_ROW (textEditor.fontSize, 15.4f),
        WIDGET_STYLE_ROW (textEditor.borderWidth, 0.0f),
        WIDGET_STYLE_ROW (textEditor.normalText, argb (0xffcbced0)),
        WIDGET_STYLE_ROW (textEditor.focusedText, argb (0xffffffff)),
        WIDGET_STYLE_ROW (textEditor.focusedFill, argb (0xff323e44)),
        // Table L
        WIDGET_STYLE_ROW (colourGrid.cellRadius, 2.0f),
        WIDGET_STYLE_ROW (colourGrid.cellBorderWidth, 2.0f),
        WIDGET_STYLE_ROW (colourGrid.cellHeight, 22),
        WIDGET_STYLE_ROW (colourGrid.hoverBorderColour, argb (0x77000000)),
        WIDGET_STYLE_ROW (colourGridAlt.cellHeight, 22),
        WIDGET_STYLE_ROW (colourGridAlt.backgroundColour, argb (0xff273339)),
        WIDGET_STYLE_ROW (colourPicker.grid.selectedBorderColour, argb (0xff000000)),
        // Table M
        WIDGET_STYLE_ROW (colourPicker.face.width, 49),
        WIDGET_STYLE_ROW (colourPicker.face.arrowGlyph, glyph (0xe5c5)),
        WIDGET_STYLE_ROW (colourPicker.face.hoverText, argb (0xffffffff)),
        WIDGET_STYLE_ROW (colourPicker.face.disabledText, argb (0x28ffffff)),
        WIDGET_STYLE_ROW (iconPicker.face.width, 49),
        WIDGET_STYLE_ROW (iconPicker.face.hoverText, argb (0xffcbced0)),
        WIDGET_STYLE_ROW (iconPicker.face.disabledText, argb (0xffcbced0)),
        WIDGET_STYLE_ROW (iconPicker.scrollableGrid.grid.backgroundColour, argb (0xff323e44)),
        WIDGET_STYLE_ROW (iconPicker.scrollableGrid.separatorColour, argb (0xff576e7a)),
    };
}

#undef WIDGET_STYLE_ROW

//==============================================================================
// Walks the leaves (fonts, numbers, flags, colours, glyphs) of a record and its
// nested records through forEachField, naming each by its dotted path.
template <typename T>
constexpr bool isLeaf = std::is_arithmetic_v<T> || std::is_same_v<T, juce::Font> || std::is_same_v<T, juce::Colour> || std::is_same_v<T, juce::String>;

// Record::forEachField passes a name and a pointer to member for each field. The same pointer is
// applied to both records, so a and b advance together and the leaf function gets the same field
// of each, in an order that stays the same from walk to walk. Pass non-const records: with a const
// one the deduced field types are const too, and isLeaf doesn't match a const Font, Colour or
// String. Both arguments may be the same object.
template <typename Record, typename Leaf>
void walkPair (Record& a, Record& b, const std::string& path, Leaf& leaf)
{
    Record::forEachField ([&] (const char* name, auto member) {
        using Field = std::remove_reference_t<decltype (a.*member)>;
        // The outermost call has an empty path and so adds no leading dot. Going down, the names
        // grow from "combo" to "combo.list" to "combo.list.cornerRadius".
        const auto where = path.empty() ? std::string (name) : path + "." + name;

        // The choice has to be made at compile time, because both branches would otherwise be
        // compiled for each field, and a float or a Colour has no forEachField to recurse into.
        if constexpr (isLeaf<Field>)
            leaf (where, a.*member, b.*member);
        else
            walkPair (a.*member, b.*member, where, leaf);
    });
}

// Gives a leaf a different value of its own type.
void change (juce::Font& f) { f.setHeight (f.getHeight() + 1.0f); }
// The overloads take non-const references, which rule out conversions between the types. A new
// kind of leaf therefore fails to compile until it has its own overload. Adding 1 shows at the
// sizes used in the table; from 2^24 upwards a float could round it away.
void change (float& f) { f += 1.0f; }
void change (int& i) { ++i; }
void change (bool& b) { b = ! b; }
// Flips the lowest bit of alpha and of blue, so 0xff576e7a becomes 0xfe576e7b. Flipping can't
// overflow into another channel and gives a different colour for whatever value it starts from,
// fully transparent ones included.
void change (juce::Colour& c) { c = juce::Colour (c.getARGB() ^ 0x01000001u); }
// Appending changes an empty string as well, which replacing a character would not.
void change (juce::String& s) { s << "x"; }

// Changes every leaf of a record.
template <typename Record>
void changeAll (Record& r)
{
    // walkPair() gets the same record twice here, so the third argument is the same object as x.
    // It must be left alone: changing both would flip a bool back to where it was. The lambda
    // needs a name because walkPair() takes it by non-const reference.
    auto leaf = [] (const std::string&, auto& x, auto&) { change (x); };
    walkPair (r, r, {}, leaf);
}

// Every (source, copy) pair the constructor makes.
struct CopyCase
{
    // Names the pair in failure messages, in the form "comboList -> combo.list".
    const char* name;
    // Alters the source inside the style it is given, down to the nested records.
    std::function<void (WidgetStyle&)> changeSource;
    // Takes the altered style first and an untouched one second, as does sourceChanged.
    std::function<bool (const WidgetStyle&, const WidgetStyle&)> copyUnchanged;
    // Guards the check above: if changeSource did nothing, the copy would be unchanged as well and
    // the case would pass without having tested anything.
    std::function<bool (const WidgetStyle&, const WidgetStyle&)> sourceChanged;
};

// Both parameters are pasted behind "s.", so a dotted path such as scrollableList.scrollbar works
// for either side. The two names and the arrow are adjacent literals, which the compiler joins
// into one.
#define WIDGET_STYLE_COPY(source, copy) \
    CopyCase \
    { \
#source " -> " #copy, [](WidgetStyle & s) { changeAll (s.source); }, \
                                                                          [](const WidgetStyle& s, const WidgetStyle& fresh) { return s.copy == fresh.copy; }, \
                                                                                                                                                            [](const WidgetStyle& s, const WidgetStyle& fresh) { return s.source != fresh.source; } \
    }

// The vector is a local static, built at the first call, so the returned reference stays valid for
// the whole run. Some pairs form chains: iconGridPlain goes into scrollableIconGrid.grid, and
// scrollableIconGrid in turn into iconPicker.scrollableGrid. Each link has its own entry, as a
// case alters just its direct source.
const std::vector<CopyCase>& copyCases()
{
    static const std::vector<CopyCase> cases {
        WIDGET_STYLE_COPY (comboList, combo.list),
        WIDGET_STYLE_COPY (roundList, comboRound.list),
        WIDGET_STYLE_COPY (gridList, comboGrid.grid),
        WIDGET_STYLE_COPY (gridListAlt, comboGridAlt.grid),
        WIDGET_STYLE_COPY (plainList, scrollableList.list),
        WIDGET_STYLE_COPY (scrollableList, scrollableCombo.scrollableList),
        WIDGET_STYLE_COPY (scrollableIconGrid, iconPicker.scrollableGrid),
        WIDGET_STYLE_COPY (colourGrid, colourPicker.grid),
        WIDGET_STYLE_COPY (iconGridPlain, scrollableIconGrid.grid),
        WIDGET_STYLE_COPY (scrollbar, scrollableList.scrollbar),
        WIDGET_STYLE_COPY (comboFace, comboGrid.face),
    };
    return cases;
}

#undef WIDGET_STYLE_COPY

//==============================================================================
TEST (WidgetStyle, EveryMemberHoldsItsDefaults)
{
    const WidgetStyle style;

    // The range-based loop keeps the returned vector alive until its end, so the row references
    // stay valid.
    for (const auto& row : valueRows())
    {
        const auto actual = row.read (style);
        // Variants compare which alternative they hold before they compare its value; this is what
        // makes 13 and 13.0f unequal. A failing row doesn't end the loop, so one run reports each
        // wrong default.
        EXPECT_TRUE (actual == row.expected) << row.where << ": " << describe (actual) << ", expected "
                                             << describe (row.expected);
    }
}

// The font rows rest on this test: if two of the embedded fonts compared equal, a field holding
// the wrong one of them would still pass.
TEST (WidgetStyle, TheFourFontsAreDistinct)
{
    // Font rows could not tell the fonts apart otherwise.
    const juce::Font fonts[] = { regular(), medium(), monoRegular(), monoSemiBold() };

    // Goes through all 16 ordered pairs. The four on the diagonal must be equal and the other
    // twelve unequal, which also covers equality in both directions.
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j)
            EXPECT_EQ (fonts[i] == fonts[j], i == j) << i << ", " << j;

    // Pins the height that comes with the font, which the rows using regular() compare along with
    // the typeface.
    EXPECT_EQ (regular().getHeight(), 14.0f);
}

// Builds two styles independently and compares them leaf by leaf before using their operators, so
// a default that varies between constructions is reported by its path and not just as an unequal
// pair.
TEST (WidgetStyle, TwoStylesAreEqualFieldByField)
{
    WidgetStyle a;
    WidgetStyle b;
    // Counted so that the walk itself is checked: a walk that skipped a nested record would find
    // no difference there and pass. Adding or removing a field changes the expected total below.
    int leaves = 0;
    auto same = [&leaves] (const std::string& where, auto& x, auto& y) {
        ++leaves;
        EXPECT_TRUE (x == y) << where;
    };
    walkPair (a, b, {}, same);

    // Every leaf of the 43 members, nested records included.
    EXPECT_EQ (leaves, 1071);
    // Both operators are called, here and in the next test, so that == and != can't drift apart
    // unnoticed.
    EXPECT_TRUE (a == b);
    EXPECT_FALSE (a != b);
}

// Finds the number of leaves first, then alters one leaf per round in a new style and expects the
// operators to see it. With 1071 leaves that makes 1071 rounds of 1071 visits, about 1.15 million
// in all, so work added to the walk is multiplied accordingly.
TEST (WidgetStyle, EqualityNoticesEveryField)
{
    const WidgetStyle original;
    int total = 0;
    auto count = [&total] (const std::string&, auto&, auto&) { ++total; };
    WidgetStyle probe;
    // The probe is passed as both records because this walk counts and compares nothing.
    walkPair (probe, probe, {}, count);

    for (int target = 0; target < total; ++target)
    {
        // A new style in each round keeps the difference to a single leaf; otherwise a change
        // noticed in one round would hide a field overlooked in a later one.
        WidgetStyle changed;
        int index = 0;
        std::string where;
        auto changeOne = [&] (const std::string& path, auto& x, auto&) {
            // The index goes up for each leaf visited, hit or not, so exactly one leaf matches:
            // target 2 picks the third. This relies on the walk having the same order in each
            // round.
            if (index++ == target)
            {
                change (x);
                where = path;
            }
        };
        walkPair (changed, changed, {}, changeOne);

        EXPECT_FALSE (changed == original) << where;
        EXPECT_TRUE (changed != original) << where;
    }
}

TEST (WidgetStyle, NoValueDependsOnTheZetTheme)
{
    // Has to be built before the ScopedTheme below, and with a theme other than Light in force;
    // otherwise both styles would be constructed under the same theme and their equality would say
    // nothing.
    const WidgetStyle underDark;
    testSupport::ScopedTheme light ("Light");
    const WidgetStyle underLight;

    EXPECT_TRUE (underDark == underLight);
}

TEST (WidgetStyle, ScrollableComboListIsTheScrollableList)
{
    const WidgetStyle style;
    auto same = [] (const std::string& where, auto& x, auto& y) { EXPECT_TRUE (x == y) << where; };
    // Copied into non-const variables because walkPair() can't classify the fields of a const
    // record.
    auto a = style.scrollableCombo.scrollableList;
    auto b = style.scrollableList;
    walkPair (a, b, {}, same);

    EXPECT_TRUE (style.scrollableCombo.scrollableList == style.scrollableList);
    // Equality alone would also hold if both places had the wrong list. These two values tell
    // plainList, with radius 0 and border width 0, from comboList, which has 3 and 1.
    EXPECT_EQ (style.scrollableCombo.scrollableList.list.cornerRadius, 0.0f);
    EXPECT_EQ (style.scrollableCombo.scrollableList.list.listBorderWidth, 0.0f);
}

// First alters each source and checks that its copy doesn't follow, then checks on an untouched
// style that source and copy begin with equal values. A member that referred to its source instead
// of holding its own values would fail the first part.
TEST (WidgetStyle, CopiesStartEqualAndStayApartFromTheirSources)
{
    const WidgetStyle fresh;

    for (const auto& c : copyCases())
    {
        // Each case starts from its own style, so changes made for an earlier pair can't be
        // mistaken for a copy following its source.
        WidgetStyle style;
        c.changeSource (style);
        EXPECT_TRUE (c.sourceChanged (style, fresh)) << c.name;
        EXPECT_TRUE (c.copyUnchanged (style, fresh)) << c.name;
    }

    // The copies start with their sources' values.
    EXPECT_TRUE (fresh.combo.list == fresh.comboList);
    EXPECT_TRUE (fresh.comboRound.list == fresh.roundList);
    EXPECT_TRUE (fresh.comboGrid.grid == fresh.gridList);
    EXPECT_TRUE (fresh.comboGridAlt.grid == fresh.gridListAlt);
    EXPECT_TRUE (fresh.scrollableList.list == fresh.plainList);
    EXPECT_TRUE (fresh.scrollableList.scrollbar == fresh.scrollbar);
    EXPECT_TRUE (fresh.scrollableIconGrid.grid == fresh.iconGridPlain);
    // With the line above, this carries the values along the chain: the grid in
    // iconPicker.scrollableGrid equals iconGridPlain too.
    EXPECT_TRUE (fresh.iconPicker.scrollableGrid == fresh.scrollableIconGrid);
    EXPECT_TRUE (fresh.colourPicker.grid == fresh.colourGrid);
    EXPECT_TRUE (fresh.colourGridAlt == fresh.colourGrid);
    EXPECT_TRUE (fresh.comboGrid.face == fresh.comboFace);
    // This pair and the next, like colourGridAlt above, have no entry in copyCases(). Just their
    // equal starting values are required here.
    EXPECT_TRUE (fresh.comboGridAlt.face == fresh.comboRound.face);
    EXPECT_TRUE (fresh.scrollableCombo.face == fresh.combo.face);
}

TEST (WidgetStyle, OnlyTheSelectedRowShowsTheCheckMark)
{
    const WidgetStyle style;
    const struct
    {
        const char* name;
        // Refers into the style above, which therefore has to be declared before the array and
        // outlive it.
        const ListTheme& list;
    } lists[] = {
        { "comboList", style.comboList },
        { "plainList", style.plainList },
        { "roundList", style.roundList },
        { "combo.list", style.combo.list },
        { "comboRound.list", style.comboRound.list },
        { "scrollableList.list", style.scrollableList.list },
        { "scrollableCombo.scrollableList.list", style.scrollableCombo.scrollableList.list },
    };

    // The nested lists are checked besides the three top-level ones because each holds its own
    // flags, which could be set apart from those of its source.
    for (const auto& l : lists)
    {
        EXPECT_FALSE (l.list.normalShowIcon) << l.name;
        EXPECT_FALSE (l.list.hoverShowIcon) << l.name;
        EXPECT_TRUE (l.list.selectedShowIcon) << l.name;
        EXPECT_FALSE (l.list.disabledShowIcon) << l.name;
        EXPECT_EQ (l.list.icon, glyph (0xe5ca)) << l.name;
    }
}
} // namespace
} // namespace widgetStyleTest
