/*
 * Turns the theme's style records into data that tests can loop over. A table entry pairs a
 * field's name with one function that reads it as a Value and one that compares it in two records;
 * both go through overloads chosen by the field's type. The record's pointer type selects the
 * table, and the helpers after the tables use it to find a field, list differences or pick out
 * colours. Tables and palette list are built on first use and then stay until the program ends, so
 * pointers to their entries remain valid.
 */
#pragma once

#include "zetgui/themes/Theme.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

// Field-by-field access to the theme's style records, shared by the theme
// tests: one table of fields per record kind, in declaration order, so that a
// test can compare two records, say which fields differ, or look a field up
// by name.

namespace styleRecords
{
using Theme = zet::Theme;

/** A field's value, compared exactly: floats with ==, colours by ARGB, fonts
    by their typeface object.
*/
using Value = std::variant<bool, int, float, juce::Colour, std::string, const juce::Typeface*>;

// The field's type selects the overload, and the overload fixes which alternative the Value holds,
// whatever the field contains. colourFieldsOf relies on that.
inline Value toValue (bool v)                  { return v; }
inline Value toValue (int v)                   { return v; }
inline Value toValue (float v)                 { return v; }
inline Value toValue (juce::Colour v)          { return v; }
// Converted so that the Value owns its text and compares it by content.
inline Value toValue (const juce::String& v)   { return v.toStdString(); }
// The temporary handle is gone after this line, so the Value holds a bare pointer that is usable
// only while the font or another owner keeps the face. Size is not part of it: one face at heights
// 14 and 20 gives equal Values.
inline Value toValue (const juce::Font& v)     { return static_cast<const juce::Typeface*> (v.getTypefacePtr().get()); }

/** The typeface a font field's Value holds. */
inline const juce::Typeface* typeface (const juce::Typeface::Ptr& p)  { return p.get(); }

// Renders a Value as text; one branch at most matches, because a variant holds one alternative at
// a time.
inline std::string describe (const Value& v)
{
    std::ostringstream out;
    // Floats get nine significant digits, enough to tell any two different floats apart: 13.17f
    // prints as 13.1700001f, while 0.5f stays 0.5f. The comma keeps setting the precision and
    // printing in one branch. Colours print with alpha as eight hex digits, such as 0xff010203,
    // and a null typeface is tested for before its name is read.
    if (auto* b = std::get_if<bool> (&v))                          out << (*b ? "yes" : "no");
    else if (auto* i = std::get_if<int> (&v))                      out << *i;
    else if (auto* f = std::get_if<float> (&v))                    out.precision (9), out << *f << "f";
    else if (auto* c = std::get_if<juce::Colour> (&v))             out << "0x" << c->toDisplayString (true).toLowerCase();
    else if (auto* s = std::get_if<std::string> (&v))              out << '"' << *s << '"';
    else if (auto* t = std::get_if<const juce::Typeface*> (&v))    out << "typeface " << (*t != nullptr ? (*t)->getName().toStdString() : "null");
    return out.str();
}

/** Whether two values of a field are the same: exactly, colours by ARGB,
    fonts by JUCE's comparison and by face, style and metrics.
*/
inline bool same (const juce::String& a, const juce::String& b)  { return a == b; }
inline bool same (bool a, bool b)                                { return a == b; }
// An overload of its own keeps integers exact; as floats, 16777216 and 16777217 would compare
// equal.
inline bool same (int a, int b)                                  { return a == b; }
// There is no tolerance, so 5.1f and the next float up differ. As usual for ==, 0.0f equals -0.0f,
// and a NaN differs even from itself, so it would be reported between a record and its own copy.
inline bool same (float a, float b)                              { return a == b; }
inline bool same (juce::Colour a, juce::Colour b)                { return a.getARGB() == b.getARGB(); }

inline bool same (const juce::Font& a, const juce::Font& b)
{
    // All parts must agree, so a height of 14 against 20 is enough to make two fonts differ.
    return a == b && a.getTypefaceName() == b.getTypefaceName() && a.getTypefaceStyle() == b.getTypefaceStyle()
           && a.getHeight() == b.getHeight() && a.getHorizontalScale() == b.getHorizontalScale()
           && a.getExtraKerningFactor() == b.getExtraKerningFactor();
}

/** One field of a record kind: its name, its value and the comparison. */
template <typename Record>
struct Field
{
    // Points to a string literal made from the member's name, so it needs no owner.
    const char* name;
    // A plain function pointer is enough because the lambdas in the tables capture nothing. Given
    // a derived record, the reference binds to its base part.
    Value (*get) (const Record&);
    // Not equivalent to comparing two results of get: for fonts this also looks at height, scale
    // and kerning, which a Value leaves out.
    bool (*same) (const Record&, const Record&);
};

// Expands to one table entry and needs the alias R for the record type in scope. STYLE_FIELD
// (radius) gives the name "radius", a reader of r.radius and a comparison of a.radius with
// b.radius; same here means the free overloads above, as the lambdas stand outside Field. Renaming
// or removing a member stops the build, but a newly added member goes uncompared until it gets an
// entry.
#define STYLE_FIELD(f) \
    Field<R> { #f, [] (const R& r) { return toValue (r.f); }, [] (const R& a, const R& b) { return same (a.f, b.f); } }

// The tables, one overload per record kind; a record kind derived from
// another (SearchableSelectStyle) finds its base's table.

inline const std::vector<Field<Theme::PanelStyle>>& fieldsOf (const Theme::PanelStyle*)
{
    using R = Theme::PanelStyle;
    // Built on the first call and shared by later ones. The parameter has no name because only its
    // type matters, so a null pointer will do.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (backgroundGradient), STYLE_FIELD (backgroundColor),
        STYLE_FIELD (backgroundTopColor), STYLE_FIELD (backgroundBottomColor), STYLE_FIELD (borderGradient),
        STYLE_FIELD (borderColor), STYLE_FIELD (borderTopColor), STYLE_FIELD (borderBottomColor),
        STYLE_FIELD (radius), STYLE_FIELD (borderWidth),
    };
    return fields;
}

inline const std::vector<Field<Theme::SpinnerStyle>>& fieldsOf (const Theme::SpinnerStyle*)
{
    using R = Theme::SpinnerStyle;
    // The two fonts have no separate height entry, unlike the text field's font, so a change of
    // height shows up only through same.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (titleFont), STYLE_FIELD (messageFont), STYLE_FIELD (overlayColor),
        STYLE_FIELD (boxColor), STYLE_FIELD (titleColor), STYLE_FIELD (messageColor),
    };
    return fields;
}

inline const std::vector<Field<Theme::ButtonStyle>>& fieldsOf (const Theme::ButtonStyle*)
{
    using R = Theme::ButtonStyle;
    // Plain and gradient colours are separate entries, and both sets are compared whatever
    // backgroundGradient and borderGradient say.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (bold), STYLE_FIELD (boldWhenSelected), STYLE_FIELD (height),
        STYLE_FIELD (paddingLeft), STYLE_FIELD (paddingRight), STYLE_FIELD (stackOffsetY), STYLE_FIELD (iconGap),
        STYLE_FIELD (fontHeight), STYLE_FIELD (iconSize), STYLE_FIELD (iconAbove), STYLE_FIELD (backgroundVisible),
        STYLE_FIELD (borderVisible), STYLE_FIELD (backgroundGradient), STYLE_FIELD (borderGradient),
        STYLE_FIELD (underlined), STYLE_FIELD (borderWidth), STYLE_FIELD (radius), STYLE_FIELD (justification),
        STYLE_FIELD (textColor), STYLE_FIELD (backgroundColor), STYLE_FIELD (backgroundTopColor),
        STYLE_FIELD (backgroundBottomColor), STYLE_FIELD (borderColor), STYLE_FIELD (borderTopColor),
        STYLE_FIELD (borderBottomColor), STYLE_FIELD (shadowVisible), STYLE_FIELD (shadowColor),
        STYLE_FIELD (shadowRadius), STYLE_FIELD (shadowOffsetX), STYLE_FIELD (shadowOffsetY), STYLE_FIELD (marginX),
        STYLE_FIELD (marginY), STYLE_FIELD (textOffsetY),
    };
    return fields;
}

inline const std::vector<Field<Theme::ScrollbarStyle>>& fieldsOf (const Theme::ScrollbarStyle*)
{
    using R = Theme::ScrollbarStyle;
    // Track and thumb each have a border width, a radius and colours of their own, so a difference
    // is reported by its full name, such as thumbRadius.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (thickness), STYLE_FIELD (trackVisible), STYLE_FIELD (trackBorderWidth),
        STYLE_FIELD (trackRadius), STYLE_FIELD (trackColor), STYLE_FIELD (trackBorderColor), STYLE_FIELD (thumbColor),
        STYLE_FIELD (thumbBorderColor), STYLE_FIELD (thumbBorderWidth), STYLE_FIELD (thumbRadius),
        STYLE_FIELD (thumbInset),
    };
    return fields;
}

// Also the fields of SearchableSelectStyle, which adds none.
inline const std::vector<Field<Theme::SelectStyle>>& fieldsOf (const Theme::SelectStyle*)
{
    using R = Theme::SelectStyle;
    // Many names also occur in the button's table, but the entries are not interchangeable, as
    // these read through a SelectStyle reference.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (bold), STYLE_FIELD (height), STYLE_FIELD (paddingLeft),
        STYLE_FIELD (paddingRight), STYLE_FIELD (iconGap), STYLE_FIELD (fontHeight), STYLE_FIELD (iconSize),
        STYLE_FIELD (backgroundVisible), STYLE_FIELD (borderVisible), STYLE_FIELD (backgroundGradient),
        STYLE_FIELD (borderGradient), STYLE_FIELD (underlined), STYLE_FIELD (borderWidth), STYLE_FIELD (radius),
        STYLE_FIELD (justification), STYLE_FIELD (textColor), STYLE_FIELD (backgroundColor),
        STYLE_FIELD (backgroundTopColor), STYLE_FIELD (backgroundBottomColor), STYLE_FIELD (borderColor),
        STYLE_FIELD (borderTopColor), STYLE_FIELD (borderBottomColor),
    };
    return fields;
}

inline const std::vector<Field<Theme::TextFieldStyle>>& fieldsOf (const Theme::TextFieldStyle*)
{
    using R = Theme::TextFieldStyle;
    // font and fontHeight are independent: changing fontHeight to 18.7f alone is reported as
    // fontHeight, with font still equal. The spare fields are listed too, so a difference in them
    // counts like any other.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (font), STYLE_FIELD (horizontalScale), STYLE_FIELD (extraKerning),
        STYLE_FIELD (height), STYLE_FIELD (textInsetX), STYLE_FIELD (textInsetY), STYLE_FIELD (textExtraHeight),
        STYLE_FIELD (fontHeight), STYLE_FIELD (backgroundVisible), STYLE_FIELD (spareFlag), STYLE_FIELD (borderWidth),
        STYLE_FIELD (radius), STYLE_FIELD (justification), STYLE_FIELD (textColor), STYLE_FIELD (backgroundColor),
        STYLE_FIELD (highlightedTextColor), STYLE_FIELD (highlightColor), STYLE_FIELD (borderColor),
        STYLE_FIELD (caretColor), STYLE_FIELD (spareColor),
    };
    return fields;
}

inline const std::vector<Field<Theme::ColorGridStyle>>& fieldsOf (const Theme::ColorGridStyle*)
{
    using R = Theme::ColorGridStyle;
    // Only what the record itself stores is compared: if two grids agree on panelVariant, a
    // difference between panel records is not reported here.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (panelVariant), STYLE_FIELD (columns), STYLE_FIELD (cellWidth),
        STYLE_FIELD (cellHeight), STYLE_FIELD (gap), STYLE_FIELD (padding), STYLE_FIELD (selectionColor),
    };
    return fields;
}

inline const std::vector<Field<Theme::ColorPickerStyle>>& fieldsOf (const Theme::ColorPickerStyle*)
{
    using R = Theme::ColorPickerStyle;
    // The swatch entries stand between radius and justification, and appendDifferences reports
    // them at that place.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (bold), STYLE_FIELD (height), STYLE_FIELD (paddingLeft),
        STYLE_FIELD (paddingRight), STYLE_FIELD (iconGap), STYLE_FIELD (fontHeight), STYLE_FIELD (iconSize),
        STYLE_FIELD (backgroundVisible), STYLE_FIELD (borderVisible), STYLE_FIELD (backgroundGradient),
        STYLE_FIELD (borderGradient), STYLE_FIELD (underlined), STYLE_FIELD (borderWidth), STYLE_FIELD (radius),
        STYLE_FIELD (swatchWidth), STYLE_FIELD (swatchHeight), STYLE_FIELD (swatchGap), STYLE_FIELD (swatchRadius),
        STYLE_FIELD (swatchBorderWidth), STYLE_FIELD (justification), STYLE_FIELD (backgroundColor),
        STYLE_FIELD (backgroundTopColor), STYLE_FIELD (backgroundBottomColor), STYLE_FIELD (borderColor),
        STYLE_FIELD (borderTopColor), STYLE_FIELD (borderBottomColor), STYLE_FIELD (textColor),
        STYLE_FIELD (swatchBorderColor),
    };
    return fields;
}

inline const std::vector<Field<Theme::IconGridStyle>>& fieldsOf (const Theme::IconGridStyle*)
{
    using R = Theme::IconGridStyle;
    // Names such as selectedIconColor and selectionColor are close, and findField needs the exact
    // spelling, case included.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (panelVariant), STYLE_FIELD (columns), STYLE_FIELD (cellSize),
        STYLE_FIELD (gap), STYLE_FIELD (padding), STYLE_FIELD (selectionInset), STYLE_FIELD (panelVisible),
        STYLE_FIELD (spareFlag), STYLE_FIELD (iconColor), STYLE_FIELD (selectedIconColor),
        STYLE_FIELD (selectionColor),
    };
    return fields;
}

inline const std::vector<Field<Theme::IconGridFilterStyle>>& fieldsOf (const Theme::IconGridFilterStyle*)
{
    using R = Theme::IconGridFilterStyle;
    // A name counts only within its kind: searchGap is found here and in the list filter's table,
    // but looking it up for the plain icon grid gives nullptr.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (iconGridVariant), STYLE_FIELD (panelVariant), STYLE_FIELD (margin),
        STYLE_FIELD (scrollbarGap), STYLE_FIELD (spareFlag), STYLE_FIELD (searchGap), STYLE_FIELD (iconInset),
        STYLE_FIELD (searchFieldColor), STYLE_FIELD (searchIconColor),
    };
    return fields;
}

inline const std::vector<Field<Theme::IconPickerStyle>>& fieldsOf (const Theme::IconPickerStyle*)
{
    using R = Theme::IconPickerStyle;
    // Repeats much of the colour picker's table, with popupWidth and preview entries instead of
    // the swatch ones. Nothing is shared between the two, so a field added to both records needs
    // an entry in each.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (bold), STYLE_FIELD (height), STYLE_FIELD (popupWidth),
        STYLE_FIELD (paddingLeft), STYLE_FIELD (paddingRight), STYLE_FIELD (iconGap), STYLE_FIELD (fontHeight),
        STYLE_FIELD (iconSize), STYLE_FIELD (backgroundVisible), STYLE_FIELD (borderVisible),
        STYLE_FIELD (backgroundGradient), STYLE_FIELD (borderGradient), STYLE_FIELD (underlined),
        STYLE_FIELD (borderWidth), STYLE_FIELD (radius), STYLE_FIELD (previewSize), STYLE_FIELD (previewGap),
        STYLE_FIELD (previewRadius), STYLE_FIELD (previewBorderWidth), STYLE_FIELD (previewBorderColor),
        STYLE_FIELD (justification), STYLE_FIELD (textColor), STYLE_FIELD (backgroundColor),
        STYLE_FIELD (backgroundTopColor), STYLE_FIELD (backgroundBottomColor), STYLE_FIELD (borderColor),
        STYLE_FIELD (borderTopColor), STYLE_FIELD (borderBottomColor),
    };
    return fields;
}

inline const std::vector<Field<Theme::KnobStyle>>& fieldsOf (const Theme::KnobStyle*)
{
    using R = Theme::KnobStyle;
    // pointerShape is text like name, so describe puts it in quotes, as in "Dot".
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (pointerShape), STYLE_FIELD (shadowVisible), STYLE_FIELD (textVisible),
        STYLE_FIELD (arcVisible), STYLE_FIELD (ticksVisible), STYLE_FIELD (size), STYLE_FIELD (marginPercent),
        STYLE_FIELD (topMarginPercent), STYLE_FIELD (bodyGradient), STYLE_FIELD (borderGradient),
        STYLE_FIELD (borderWidthPercent), STYLE_FIELD (pointerDistancePercent), STYLE_FIELD (pointerWidthPercent),
        STYLE_FIELD (pointerLengthPercent), STYLE_FIELD (labelHeightFactor), STYLE_FIELD (labelGapPercent),
        STYLE_FIELD (valueHeightFactor), STYLE_FIELD (indicatorSizePercent), STYLE_FIELD (bodyColor),
        STYLE_FIELD (bodyTopColor), STYLE_FIELD (bodyBottomColor), STYLE_FIELD (borderColor),
        STYLE_FIELD (borderTopColor), STYLE_FIELD (borderBottomColor), STYLE_FIELD (pointerColor),
        STYLE_FIELD (arcTrackColor), STYLE_FIELD (arcValueColor), STYLE_FIELD (tickColor), STYLE_FIELD (textColor),
        STYLE_FIELD (indicatorColor),
    };
    return fields;
}

inline const std::vector<Field<Theme::DialogStyle>>& fieldsOf (const Theme::DialogStyle*)
{
    using R = Theme::DialogStyle;
    // No flag switches entries off: titleFont and titleHeight are compared even when titleVisible
    // is false.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (borderWidth), STYLE_FIELD (radius), STYLE_FIELD (titleFont),
        STYLE_FIELD (titleFontHeight), STYLE_FIELD (titleVisible), STYLE_FIELD (footerVisible),
        STYLE_FIELD (titleHeight), STYLE_FIELD (footerHeight), STYLE_FIELD (defaultWidth),
        STYLE_FIELD (defaultHeight), STYLE_FIELD (alertWidth), STYLE_FIELD (alertHeight),
        STYLE_FIELD (alertButtonWidth), STYLE_FIELD (margin), STYLE_FIELD (spareSize), STYLE_FIELD (titleGradient),
        STYLE_FIELD (backgroundColor), STYLE_FIELD (borderColor), STYLE_FIELD (titleBarColor),
        STYLE_FIELD (titleBarTopColor), STYLE_FIELD (titleBarBottomColor), STYLE_FIELD (spareColor),
        STYLE_FIELD (titleColor), STYLE_FIELD (separatorColor), STYLE_FIELD (overlayColor),
    };
    return fields;
}

inline const std::vector<Field<Theme::TooltipStyle>>& fieldsOf (const Theme::TooltipStyle*)
{
    using R = Theme::TooltipStyle;
    // Positions do not carry over between kinds: shadowVisible is last here but stands before
    // shadowColor in the button's table. Look fields up by name, not by index.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (backgroundColor), STYLE_FIELD (textColor), STYLE_FIELD (font),
        STYLE_FIELD (fontHeight), STYLE_FIELD (spacing), STYLE_FIELD (maxWidth), STYLE_FIELD (radius),
        STYLE_FIELD (marginX), STYLE_FIELD (marginY), STYLE_FIELD (paddingX), STYLE_FIELD (paddingY),
        STYLE_FIELD (shadowColor), STYLE_FIELD (shadowRadius), STYLE_FIELD (shadowOffsetX),
        STYLE_FIELD (shadowOffsetY), STYLE_FIELD (shadowVisible),
    };
    return fields;
}

inline const std::vector<Field<Theme::ListStyle>>& fieldsOf (const Theme::ListStyle*)
{
    using R = Theme::ListStyle;
    // The numbered spare fields have an entry each, so a report says which one differs, such as
    // spareSize2.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (width), STYLE_FIELD (buttonVariant), STYLE_FIELD (checkIcons),
        STYLE_FIELD (spareFlag1), STYLE_FIELD (spareFlag2), STYLE_FIELD (panelVisible), STYLE_FIELD (spareSize1),
        STYLE_FIELD (spareSize2), STYLE_FIELD (padding),
    };
    return fields;
}

inline const std::vector<Field<Theme::ListScrollableStyle>>& fieldsOf (const Theme::ListScrollableStyle*)
{
    using R = Theme::ListScrollableStyle;
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (listVariant), STYLE_FIELD (panelVariant), STYLE_FIELD (panelVisible),
        STYLE_FIELD (padding), STYLE_FIELD (scrollbarGap),
    };
    return fields;
}

inline const std::vector<Field<Theme::ListFilterStyle>>& fieldsOf (const Theme::ListFilterStyle*)
{
    using R = Theme::ListFilterStyle;
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (listScrollableVariant), STYLE_FIELD (panelVariant), STYLE_FIELD (margin),
        STYLE_FIELD (searchGap), STYLE_FIELD (iconInset), STYLE_FIELD (searchFieldColor),
        STYLE_FIELD (searchIconColor),
    };
    return fields;
}

inline const std::vector<Field<Theme::IconGridScrollableStyle>>& fieldsOf (const Theme::IconGridScrollableStyle*)
{
    using R = Theme::IconGridScrollableStyle;
    // Apart from iconGridVariant the names match those of the scrollable list, but panelVisible
    // comes last here, so the same difference can appear at another place in a report.
    static const std::vector<Field<R>> fields {
        STYLE_FIELD (name), STYLE_FIELD (iconGridVariant), STYLE_FIELD (panelVariant), STYLE_FIELD (padding),
        STYLE_FIELD (scrollbarGap), STYLE_FIELD (panelVisible),
    };
    return fields;
}

#undef STYLE_FIELD

/** The fields of a record kind. */
template <typename Record>
const auto& fieldsOf()
{
    // The null pointer only selects the overload and is not dereferenced. For
    // SearchableSelectStyle it converts to the base pointer, so the entries returned are typed for
    // SelectStyle.
    return fieldsOf (static_cast<const Record*> (nullptr));
}

/** The field with this name, or nullptr. */
template <typename Record>
auto findField (const std::string& name)
{
    // Held by reference: a copy of the vector would die with this function and leave the returned
    // pointer dangling.
    const auto& fields = fieldsOf<Record>();
    const auto found = std::find_if (fields.begin(), fields.end(), [&name] (const auto& f) { return name == f.name; });
    // The pointer leads to a const entry owned by the static table, so callers may keep it but
    // must not delete it.
    return found == fields.end() ? nullptr : &*found;
}

/** The names of the fields in which two records differ. */
template <typename Record>
std::set<std::string> differingFields (const Record& a, const Record& b)
{
    // The set sorts the names: a panel differing in radius and borderWidth yields borderWidth,
    // then radius, although the table lists radius first. Equal records give an empty set.
    std::set<std::string> names;

    // The address serves only to pick the table by type; the values are read through the entries.
    for (const auto& field : fieldsOf (&a))
        if (! field.same (a, b))
            names.insert (field.name);

    return names;
}

/** Appends path + "." + name for each field in which two records differ, in field order. */
template <typename Record>
void appendDifferences (const std::string& path, const Record& a, const Record& b, std::vector<std::string>& out)
{
    // Adds to out without clearing it, so one vector can collect the differences of several
    // records. With the path "button.5" and a differing radius it gains "button.5.radius".
    for (const auto& field : fieldsOf (&a))
        if (! field.same (a, b))
            out.push_back (path + "." + field.name);
}

/** The colour fields of a record kind, in field order. */
template <typename Record>
auto colourFieldsOf()
{
    using RecordField = typename std::decay_t<decltype (fieldsOf<Record>())>::value_type;
    // Points into the static table, so the entries outlive this function. The decay above strips
    // const and reference from the table's type to reach its entry type.
    std::vector<const RecordField*> colours;
    // get needs a record to read from, but its values do not matter here. C++ accepts a const
    // object without an initializer only if its type sets up its own members, so a record kind has
    // to keep doing that.
    const Record sample;

    // Asks which type is held, not what it contains, so a fully transparent colour counts as well.
    for (const auto& field : fieldsOf<Record>())
        if (std::holds_alternative<juce::Colour> (field.get (sample)))
            colours.push_back (&field);

    return colours;
}

/** The theme's palette in position order (0 auxColor1 ... 67 badgeTextColor). */
inline const std::vector<juce::Colour Theme::*>& paletteMembers()
{
    // Member pointers are bound to no theme: theme.*members[3] reads backgroundColor from
    // whichever theme is at hand. Position is part of the contract, since inserting an entry
    // shifts all later ones; the 68 entries must keep their indices 0 to 67. operator[] does not
    // check the range, so callers have to stay below size().
    static const std::vector<juce::Colour Theme::*> members {
        &Theme::auxColor1, &Theme::auxColor2, &Theme::auxColor3, &Theme::backgroundColor,
        &Theme::noticeBackgroundColor, &Theme::surfaceColor, &Theme::surfaceAltColor, &Theme::surfaceDarkColor,
        &Theme::gradientLightColor, &Theme::gradientDarkColor, &Theme::borderColor, &Theme::highlightColor,
        &Theme::shadowColor, &Theme::textColor, &Theme::textInverseColor, &Theme::textLightColor,
        &Theme::selectionColor, &Theme::accentColor, &Theme::accentLightColor, &Theme::accentDarkColor,
        &Theme::secondaryColor, &Theme::secondaryMidColor, &Theme::secondaryLightColor, &Theme::secondaryDarkColor,
        &Theme::mutedColor, &Theme::mutedLightColor, &Theme::mutedDarkColor, &Theme::windowBackgroundColor,
        &Theme::errorColor, &Theme::warningColor, &Theme::successColor, &Theme::infoColor,
        &Theme::gridBackgroundColor, &Theme::pageButtonColor, &Theme::pageButtonSelectedColor,
        &Theme::controlButtonColor, &Theme::controlButtonActiveColor, &Theme::boxIconColor, &Theme::separatorColor,
        &Theme::chartBackgroundColor, &Theme::chartGridColor, &Theme::chartLineColor, &Theme::chartFillColor,
        &Theme::sectionCaptionColor, &Theme::waveformBackgroundColor, &Theme::waveformGridColor,
        &Theme::waveformMarkerColor, &Theme::waveformColor, &Theme::cardColor, &Theme::cardBorderColor,
        &Theme::timelineBackgroundColor, &Theme::clipColor, &Theme::clipTextColor, &Theme::timelineOutsideColor,
        &Theme::timelineEndColor, &Theme::clipMutedColor, &Theme::dropAllowedColor, &Theme::dropPreviewColor,
        &Theme::controlBarColor, &Theme::meterCaptionColor, &Theme::meterBackgroundColor,
        &Theme::explorerCaptionColor, &Theme::thumbnailBackgroundColor, &Theme::previewBackgroundColor,
        &Theme::previewProgressColor, &Theme::folderSelectedColor, &Theme::fileSelectedColor,
        &Theme::badgeTextColor,
    };
    return members;
}
} // namespace styleRecords
