// Long because it is a table: every field of every record the older widgets
// read, each listed once more by name for comparing records field by field.
#pragma once

#include <juce_graphics/juce_graphics.h>

/** The one fixed style sheet of the older widgets (the My… classes): fonts,
    sizes, glyphs and colours grouped into plain sub-records, one or more per
    kind of widget.

    Every component that builds older widgets owns a WidgetStyle by value and
    hands each widget a reference to one of its sub-records; the widget reads
    it at paint time and never changes it, so the owner declares its
    WidgetStyle before the widgets. The values are fixed defaults, the same in
    every instance; nothing here follows the zet theme or the settings.

    Fonts are copies of the embedded fonts (height 14; widgets set the height
    from the record's size field when drawing). Glyphs are one-character
    strings of the Material Icons font. A size or width of 0 means none: no
    border, square corners. State groups run normal, hover, down/open/selected,
    disabled. Copying and destroying are member-wise; records compare equal
    when every field does. Message thread.
*/
struct WidgetStyle
{
    //==============================================================================
    struct CheckboxTheme
    {
        // The record keeps its own copy of the font, and fontSize stands apart from it: editing
        // fontSize leaves the height stored in this copy alone, so two records that differ only in
        // fontSize still have equal fonts. juce::Font copies share their internals until one is
        // changed, which keeps holding one per record cheap.
        juce::Font font;
        // The initialisers here and below matter because a plain float or int member would
        // otherwise start out indeterminate, and comparing or drawing with it would be undefined
        // behaviour. A record declared on its own therefore starts with zeros and transparent
        // colours, not with usable defaults.
        float fontSize = 0.0f;
        int height = 0;
        // Both glyphs are code points of the icon font, not of ordinary text, so drawing them with
        // a text font would show a missing or wrong character.
        juce::String checkedGlyph;
        juce::String uncheckedGlyph;
        float glyphSize = 0.0f;
        // One colour per state, with "on" in the place where the button records have "down". There
        // are no separate text, fill and border colours as in those records.
        juce::Colour normalColour, hoverColour, onColour, disabledColour;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // Shared contract of all the forEachField functions: they are static and hand over
            // member pointers, not values, so one visitor can apply the same pointer to two
            // records, as in a.*member == b.*member. The visitor's return value is ignored and
            // there is no early exit, so a comparison has to gather its result in its own state.
            // The visitor is called as an lvalue each time and never moved from, so that state
            // survives from one call to the next.
            visit ("font", &CheckboxTheme::font);
            // The pointer type changes from call to call (Font, float, int, String, Colour), so
            // the visitor needs a generic or overloaded second parameter. The names are string
            // literals of different lengths; taking them as const char* fits them all, and the
            // pointers stay valid for the life of the program.
            visit ("fontSize", &CheckboxTheme::fontSize);
            visit ("height", &CheckboxTheme::height);
            visit ("checkedGlyph", &CheckboxTheme::checkedGlyph);
            // Nothing ties this list to the declarations above. Renaming a field breaks the member
            // pointer at compile time but leaves the quoted name stale, and a new field that is
            // not added here compiles and is simply skipped, so two records differing only in that
            // field would look equal to a visitor.
            visit ("uncheckedGlyph", &CheckboxTheme::uncheckedGlyph);
            visit ("glyphSize", &CheckboxTheme::glyphSize);
            visit ("normalColour", &CheckboxTheme::normalColour);
            visit ("hoverColour", &CheckboxTheme::hoverColour);
            visit ("onColour", &CheckboxTheme::onColour);
            visit ("disabledColour", &CheckboxTheme::disabledColour);
        }
    };

    // The basic record for a text button. SpacedButtonTheme and IconButtonTheme repeat its fields
    // with extras but do not derive from it, so the three types do not convert to one another, and
    // a field added here does not appear in them.
    struct ButtonTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cornerRadius = 0.0f;
        float borderWidth = 0.0f;
        int height = 0;
        // Four states of three colours each, 12 in all, named state first and then part. The four
        // lines keep the same text, fill, border order, so a given part sits at the same place in
        // every state.
        juce::Colour normalText, normalFill, normalBorder;
        juce::Colour hoverText, hoverFill, hoverBorder;
        juce::Colour downText, downFill, downBorder;
        juce::Colour disabledText, disabledFill, disabledBorder;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 17 entries: 5 for font and geometry, then 12 colours. Counting them against the
            // declarations is a quick check after adding or removing a field.
            visit ("font", &ButtonTheme::font);
            visit ("fontSize", &ButtonTheme::fontSize);
            visit ("cornerRadius", &ButtonTheme::cornerRadius);
            visit ("borderWidth", &ButtonTheme::borderWidth);
            visit ("height", &ButtonTheme::height);
            // The visiting order is also the order in which a visitor that reports differences
            // would name them, so a changed normal state shows up before a changed hover state.
            visit ("normalText", &ButtonTheme::normalText);
            visit ("normalFill", &ButtonTheme::normalFill);
            visit ("normalBorder", &ButtonTheme::normalBorder);
            visit ("hoverText", &ButtonTheme::hoverText);
            visit ("hoverFill", &ButtonTheme::hoverFill);
            visit ("hoverBorder", &ButtonTheme::hoverBorder);
            visit ("downText", &ButtonTheme::downText);
            visit ("downFill", &ButtonTheme::downFill);
            visit ("downBorder", &ButtonTheme::downBorder);
            visit ("disabledText", &ButtonTheme::disabledText);
            visit ("disabledFill", &ButtonTheme::disabledFill);
            visit ("disabledBorder", &ButtonTheme::disabledBorder);
        }
    };

    // ButtonTheme with one more number, spacing. It is a type of its own, so a widget that takes a
    // SpacedButtonTheme cannot be handed a ButtonTheme by mistake, and the two cannot be compared
    // with each other.
    struct SpacedButtonTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cornerRadius = 0.0f;
        float borderWidth = 0.0f;
        int height = 0;
        // Sits between the geometry and the colours. A positional brace initialiser written for
        // ButtonTheme would therefore not fit this record from the sixth value on.
        float spacing = 0.0f;
        juce::Colour normalText, normalFill, normalBorder;
        juce::Colour hoverText, hoverFill, hoverBorder;
        juce::Colour downText, downFill, downBorder;
        juce::Colour disabledText, disabledFill, disabledBorder;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 18 entries, the 17 of ButtonTheme plus spacing. The pointers must name
            // SpacedButtonTheme itself: a pointer to a ButtonTheme member has another type and
            // cannot be applied to this record.
            visit ("font", &SpacedButtonTheme::font);
            visit ("fontSize", &SpacedButtonTheme::fontSize);
            visit ("cornerRadius", &SpacedButtonTheme::cornerRadius);
            visit ("borderWidth", &SpacedButtonTheme::borderWidth);
            visit ("height", &SpacedButtonTheme::height);
            visit ("spacing", &SpacedButtonTheme::spacing);
            visit ("normalText", &SpacedButtonTheme::normalText);
            visit ("normalFill", &SpacedButtonTheme::normalFill);
            visit ("normalBorder", &SpacedButtonTheme::normalBorder);
            visit ("hoverText", &SpacedButtonTheme::hoverText);
            visit ("hoverFill", &SpacedButtonTheme::hoverFill);
            visit ("hoverBorder", &SpacedButtonTheme::hoverBorder);
            visit ("downText", &SpacedButtonTheme::downText);
            visit ("downFill", &SpacedButtonTheme::downFill);
            visit ("downBorder", &SpacedButtonTheme::downBorder);
            visit ("disabledText", &SpacedButtonTheme::disabledText);
            visit ("disabledFill", &SpacedButtonTheme::disabledFill);
            visit ("disabledBorder", &SpacedButtonTheme::disabledBorder);
        }
    };

    // ButtonTheme with a place and a size for an icon. The glyph itself is not part of the record,
    // unlike ListTheme::icon or ComboFaceTheme::arrowGlyph, so whoever draws the button has to get
    // it from elsewhere.
    struct IconButtonTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cornerRadius = 0.0f;
        float borderWidth = 0.0f;
        int height = 0;
        // A whole number, while iconSize is a float: a fractional position assigned here loses its
        // fraction, so 7.5 would become 7.
        int iconX = 0;
        float iconSize = 0.0f;
        // There is no separate icon colour; the states offer only text, fill and border.
        juce::Colour normalText, normalFill, normalBorder;
        juce::Colour hoverText, hoverFill, hoverBorder;
        juce::Colour downText, downFill, downBorder;
        juce::Colour disabledText, disabledFill, disabledBorder;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 19 entries, the 17 of ButtonTheme plus iconX and iconSize.
            visit ("font", &IconButtonTheme::font);
            visit ("fontSize", &IconButtonTheme::fontSize);
            visit ("cornerRadius", &IconButtonTheme::cornerRadius);
            visit ("borderWidth", &IconButtonTheme::borderWidth);
            visit ("height", &IconButtonTheme::height);
            visit ("iconX", &IconButtonTheme::iconX);
            visit ("iconSize", &IconButtonTheme::iconSize);
            visit ("normalText", &IconButtonTheme::normalText);
            visit ("normalFill", &IconButtonTheme::normalFill);
            visit ("normalBorder", &IconButtonTheme::normalBorder);
            visit ("hoverText", &IconButtonTheme::hoverText);
            visit ("hoverFill", &IconButtonTheme::hoverFill);
            visit ("hoverBorder", &IconButtonTheme::hoverBorder);
            visit ("downText", &IconButtonTheme::downText);
            visit ("downFill", &IconButtonTheme::downFill);
            visit ("downBorder", &IconButtonTheme::downBorder);
            visit ("disabledText", &IconButtonTheme::disabledText);
            visit ("disabledFill", &IconButtonTheme::disabledFill);
            visit ("disabledBorder", &IconButtonTheme::disabledBorder);
        }
    };

    /** Rows of a list; each state says whether the row shows `icon`. */
    struct ListTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cornerRadius = 0.0f;
        // Two borders are kept apart: this width goes with the per-state border colours of the
        // rows, while listBorderWidth goes with listBorderColour for the list as a whole. Setting
        // one to 0 leaves the other in place.
        float rowBorderWidth = 0.0f;
        int rowHeight = 0;
        int textX = 0;
        int textRightPadding = 0;
        // A single colour for all states: hovering or disabling has no counterpart for the outer
        // border in this record.
        juce::Colour listBorderColour;
        float listBorderWidth = 0.0f;
        int iconX = 0;
        float iconSize = 0.0f;
        // One glyph serves all four states; a state can show or hide it through its flag but
        // cannot swap it for another.
        juce::String icon;
        juce::Colour normalText, normalFill, normalBorder;
        // The flag follows the three colours of its state, so each state takes up four consecutive
        // fields here instead of three. All four flags start as false, so an icon appears only in
        // states that are switched on explicitly.
        bool normalShowIcon = false;
        juce::Colour hoverText, hoverFill, hoverBorder;
        bool hoverShowIcon = false;
        juce::Colour selectedText, selectedFill, selectedBorder;
        bool selectedShowIcon = false;
        juce::Colour disabledText, disabledFill, disabledBorder;
        bool disabledShowIcon = false;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 28 entries: 12 for font, geometry, outer border and icon, then four states of four.
            // This is the one record with bool fields, so a visitor with a fixed set of overloads
            // needs one for bool; otherwise the flags could silently convert to a number or fail
            // to compile.
            visit ("font", &ListTheme::font);
            visit ("fontSize", &ListTheme::fontSize);
            visit ("cornerRadius", &ListTheme::cornerRadius);
            visit ("rowBorderWidth", &ListTheme::rowBorderWidth);
            visit ("rowHeight", &ListTheme::rowHeight);
            visit ("textX", &ListTheme::textX);
            visit ("textRightPadding", &ListTheme::textRightPadding);
            visit ("listBorderColour", &ListTheme::listBorderColour);
            visit ("listBorderWidth", &ListTheme::listBorderWidth);
            visit ("iconX", &ListTheme::iconX);
            visit ("iconSize", &ListTheme::iconSize);
            visit ("icon", &ListTheme::icon);
            visit ("normalText", &ListTheme::normalText);
            visit ("normalFill", &ListTheme::normalFill);
            visit ("normalBorder", &ListTheme::normalBorder);
            // The flag is visited with its own state and not in a block at the end, matching the
            // declarations. Two lists that differ only in whether hovered rows show the icon are
            // thus still unequal.
            visit ("normalShowIcon", &ListTheme::normalShowIcon);
            visit ("hoverText", &ListTheme::hoverText);
            visit ("hoverFill", &ListTheme::hoverFill);
            visit ("hoverBorder", &ListTheme::hoverBorder);
            visit ("hoverShowIcon", &ListTheme::hoverShowIcon);
            visit ("selectedText", &ListTheme::selectedText);
            visit ("selectedFill", &ListTheme::selectedFill);
            visit ("selectedBorder", &ListTheme::selectedBorder);
            visit ("selectedShowIcon", &ListTheme::selectedShowIcon);
            visit ("disabledText", &ListTheme::disabledText);
            visit ("disabledFill", &ListTheme::disabledFill);
            visit ("disabledBorder", &ListTheme::disabledBorder);
            visit ("disabledShowIcon", &ListTheme::disabledShowIcon);
        }
    };

    // Cells of text laid on a shared background. Unlike ListTheme it has no text offsets, no icon
    // and no per-state flags, so code written for list rows cannot be reused on it by swapping the
    // type.
    struct GridListTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cellRadius = 0.0f;
        float cellBorderWidth = 0.0f;
        int rowHeight = 0;
        // Background and background border are the same in every state; only the cells change
        // between normal, hover, selected and disabled.
        juce::Colour backgroundColour;
        juce::Colour backgroundBorderColour;
        // A float here and in the other two grid records, but an int in ScrollableList and
        // ScrollableIconGrid. Copying a padding of 4.5 from here into one of those would leave 4.
        float padding = 0.0f;
        juce::Colour normalText, normalFill, normalBorder;
        juce::Colour hoverText, hoverFill, hoverBorder;
        juce::Colour selectedText, selectedFill, selectedBorder;
        juce::Colour disabledText, disabledFill, disabledBorder;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 20 entries: 8 shared ones, then 12 cell colours.
            visit ("font", &GridListTheme::font);
            visit ("fontSize", &GridListTheme::fontSize);
            visit ("cellRadius", &GridListTheme::cellRadius);
            visit ("cellBorderWidth", &GridListTheme::cellBorderWidth);
            visit ("rowHeight", &GridListTheme::rowHeight);
            visit ("backgroundColour", &GridListTheme::backgroundColour);
            visit ("backgroundBorderColour", &GridListTheme::backgroundBorderColour);
            visit ("padding", &GridListTheme::padding);
            visit ("normalText", &GridListTheme::normalText);
            visit ("normalFill", &GridListTheme::normalFill);
            visit ("normalBorder", &GridListTheme::normalBorder);
            visit ("hoverText", &GridListTheme::hoverText);
            visit ("hoverFill", &GridListTheme::hoverFill);
            visit ("hoverBorder", &GridListTheme::hoverBorder);
            visit ("selectedText", &GridListTheme::selectedText);
            visit ("selectedFill", &GridListTheme::selectedFill);
            visit ("selectedBorder", &GridListTheme::selectedBorder);
            visit ("disabledText", &GridListTheme::disabledText);
            visit ("disabledFill", &GridListTheme::disabledFill);
            visit ("disabledBorder", &GridListTheme::disabledBorder);
        }
    };

    // Geometry and colours of a scroll bar, with thumb and track coloured separately. It has no
    // font or glyph, so it can be embedded in a list or a grid without affecting their text.
    struct ScrollbarTheme
    {
        int margin = 0;
        int thickness = 0;
        int minThumbLength = 0;
        float thumbRadius = 0.0f;
        // The only border width in the record. The track has border colours for each state but no
        // width field of its own.
        float thumbBorderWidth = 0.0f;
        float trackPadding = 0.0f;
        float trackRadius = 0.0f;
        // Each state has four colours instead of three: fill and border for the thumb, then fill
        // and border for the track. Four states give 16, and the third state is called drag where
        // buttons have down.
        juce::Colour normalThumbFill, normalThumbBorder, normalTrackFill, normalTrackBorder;
        juce::Colour hoverThumbFill, hoverThumbBorder, hoverTrackFill, hoverTrackBorder;
        juce::Colour dragThumbFill, dragThumbBorder, dragTrackFill, dragTrackBorder;
        juce::Colour disabledThumbFill, disabledThumbBorder, disabledTrackFill, disabledTrackBorder;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 23 entries: 7 numbers, then 16 colours in state order.
            visit ("margin", &ScrollbarTheme::margin);
            visit ("thickness", &ScrollbarTheme::thickness);
            visit ("minThumbLength", &ScrollbarTheme::minThumbLength);
            visit ("thumbRadius", &ScrollbarTheme::thumbRadius);
            visit ("thumbBorderWidth", &ScrollbarTheme::thumbBorderWidth);
            visit ("trackPadding", &ScrollbarTheme::trackPadding);
            visit ("trackRadius", &ScrollbarTheme::trackRadius);
            visit ("normalThumbFill", &ScrollbarTheme::normalThumbFill);
            visit ("normalThumbBorder", &ScrollbarTheme::normalThumbBorder);
            visit ("normalTrackFill", &ScrollbarTheme::normalTrackFill);
            visit ("normalTrackBorder", &ScrollbarTheme::normalTrackBorder);
            visit ("hoverThumbFill", &ScrollbarTheme::hoverThumbFill);
            visit ("hoverThumbBorder", &ScrollbarTheme::hoverThumbBorder);
            visit ("hoverTrackFill", &ScrollbarTheme::hoverTrackFill);
            visit ("hoverTrackBorder", &ScrollbarTheme::hoverTrackBorder);
            visit ("dragThumbFill", &ScrollbarTheme::dragThumbFill);
            visit ("dragThumbBorder", &ScrollbarTheme::dragThumbBorder);
            visit ("dragTrackFill", &ScrollbarTheme::dragTrackFill);
            visit ("dragTrackBorder", &ScrollbarTheme::dragTrackBorder);
            visit ("disabledThumbFill", &ScrollbarTheme::disabledThumbFill);
            visit ("disabledThumbBorder", &ScrollbarTheme::disabledThumbBorder);
            visit ("disabledTrackFill", &ScrollbarTheme::disabledTrackFill);
            visit ("disabledTrackBorder", &ScrollbarTheme::disabledTrackBorder);
        }
    };

    /** The closed face of a drop-down. */
    struct ComboFaceTheme
    {
        // This font belongs to the closed face alone. A drop-down record also holds a list or grid
        // with a font and fontSize of its own, so changing the text size of a whole drop-down
        // takes two edits.
        juce::Font font;
        float fontSize = 0.0f;
        float cornerRadius = 0.0f;
        float borderWidth = 0.0f;
        int height = 0;
        int textX = 0;
        // The right side has two separate paddings, one for the text and one for the arrow, and
        // neither is derived from the other. A change to arrowSize or arrowRightPadding does not
        // move the text limit by itself.
        int textRightPadding = 0;
        int arrowRightPadding = 0;
        float arrowSize = 0.0f;
        juce::String arrowGlyph;
        juce::Colour normalText, normalFill, normalBorder;
        juce::Colour hoverText, hoverFill, hoverBorder;
        // Open takes the place that down has in the buttons. There is no pressed state in this
        // record.
        juce::Colour openText, openFill, openBorder;
        juce::Colour disabledText, disabledFill, disabledBorder;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 22 entries: 10 for font, geometry and arrow, then 12 colours.
            visit ("font", &ComboFaceTheme::font);
            visit ("fontSize", &ComboFaceTheme::fontSize);
            visit ("cornerRadius", &ComboFaceTheme::cornerRadius);
            visit ("borderWidth", &ComboFaceTheme::borderWidth);
            visit ("height", &ComboFaceTheme::height);
            visit ("textX", &ComboFaceTheme::textX);
            visit ("textRightPadding", &ComboFaceTheme::textRightPadding);
            visit ("arrowRightPadding", &ComboFaceTheme::arrowRightPadding);
            visit ("arrowSize", &ComboFaceTheme::arrowSize);
            visit ("arrowGlyph", &ComboFaceTheme::arrowGlyph);
            visit ("normalText", &ComboFaceTheme::normalText);
            visit ("normalFill", &ComboFaceTheme::normalFill);
            visit ("normalBorder", &ComboFaceTheme::normalBorder);
            visit ("hoverText", &ComboFaceTheme::hoverText);
            visit ("hoverFill", &ComboFaceTheme::hoverFill);
            visit ("hoverBorder", &ComboFaceTheme::hoverBorder);
            visit ("openText", &ComboFaceTheme::openText);
            visit ("openFill", &ComboFaceTheme::openFill);
            visit ("openBorder", &ComboFaceTheme::openBorder);
            visit ("disabledText", &ComboFaceTheme::disabledText);
            visit ("disabledFill", &ComboFaceTheme::disabledFill);
            visit ("disabledBorder", &ComboFaceTheme::disabledBorder);
        }
    };

    /** The closed face of a colour or icon picker. */
    struct PickerFaceTheme
    {
        // Nearly ComboFaceTheme, but with a width and without font and fontSize. Text drawn with
        // textX and the text colours therefore needs its font from somewhere else.
        float cornerRadius = 0.0f;
        float borderWidth = 0.0f;
        // ComboFaceTheme has only a height; the width field exists in this record alone.
        int width = 0;
        int height = 0;
        int textX = 0;
        int textRightPadding = 0;
        int arrowRightPadding = 0;
        float arrowSize = 0.0f;
        juce::String arrowGlyph;
        juce::Colour normalText, normalFill, normalBorder;
        juce::Colour hoverText, hoverFill, hoverBorder;
        juce::Colour openText, openFill, openBorder;
        juce::Colour disabledText, disabledFill, disabledBorder;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 21 entries: the 22 of ComboFaceTheme less font and fontSize, plus width. From textX
            // on, both lists run through the same names in the same order.
            visit ("cornerRadius", &PickerFaceTheme::cornerRadius);
            visit ("borderWidth", &PickerFaceTheme::borderWidth);
            visit ("width", &PickerFaceTheme::width);
            visit ("height", &PickerFaceTheme::height);
            visit ("textX", &PickerFaceTheme::textX);
            visit ("textRightPadding", &PickerFaceTheme::textRightPadding);
            visit ("arrowRightPadding", &PickerFaceTheme::arrowRightPadding);
            visit ("arrowSize", &PickerFaceTheme::arrowSize);
            visit ("arrowGlyph", &PickerFaceTheme::arrowGlyph);
            visit ("normalText", &PickerFaceTheme::normalText);
            visit ("normalFill", &PickerFaceTheme::normalFill);
            visit ("normalBorder", &PickerFaceTheme::normalBorder);
            visit ("hoverText", &PickerFaceTheme::hoverText);
            visit ("hoverFill", &PickerFaceTheme::hoverFill);
            visit ("hoverBorder", &PickerFaceTheme::hoverBorder);
            visit ("openText", &PickerFaceTheme::openText);
            visit ("openFill", &PickerFaceTheme::openFill);
            visit ("openBorder", &PickerFaceTheme::openBorder);
            visit ("disabledText", &PickerFaceTheme::disabledText);
            visit ("disabledFill", &PickerFaceTheme::disabledFill);
            visit ("disabledBorder", &PickerFaceTheme::disabledBorder);
        }
    };

    // Cells that hold an icon, so each state has an icon colour where the text grids have a text
    // colour. The rest follows GridListTheme, without font and row height.
    struct IconGridTheme
    {
        float cornerRadius = 0.0f;
        float cellBorderWidth = 0.0f;
        // Belongs to the icon, as opposed to the padding further down, which is a float. The two
        // are independent values.
        int iconPadding = 0;
        juce::Colour backgroundColour;
        juce::Colour backgroundBorderColour;
        float padding = 0.0f;
        // The first colour of each triple is called Icon, not Text, so generic code that looks
        // fields up by a name such as "normalText" finds nothing in this record.
        juce::Colour normalIcon, normalFill, normalBorder;
        juce::Colour hoverIcon, hoverFill, hoverBorder;
        juce::Colour selectedIcon, selectedFill, selectedBorder;
        juce::Colour disabledIcon, disabledFill, disabledBorder;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 18 entries: 6 shared ones, then 12 cell colours.
            visit ("cornerRadius", &IconGridTheme::cornerRadius);
            visit ("cellBorderWidth", &IconGridTheme::cellBorderWidth);
            visit ("iconPadding", &IconGridTheme::iconPadding);
            visit ("backgroundColour", &IconGridTheme::backgroundColour);
            visit ("backgroundBorderColour", &IconGridTheme::backgroundBorderColour);
            visit ("padding", &IconGridTheme::padding);
            visit ("normalIcon", &IconGridTheme::normalIcon);
            visit ("normalFill", &IconGridTheme::normalFill);
            visit ("normalBorder", &IconGridTheme::normalBorder);
            visit ("hoverIcon", &IconGridTheme::hoverIcon);
            visit ("hoverFill", &IconGridTheme::hoverFill);
            visit ("hoverBorder", &IconGridTheme::hoverBorder);
            visit ("selectedIcon", &IconGridTheme::selectedIcon);
            visit ("selectedFill", &IconGridTheme::selectedFill);
            visit ("selectedBorder", &IconGridTheme::selectedBorder);
            visit ("disabledIcon", &IconGridTheme::disabledIcon);
            visit ("disabledFill", &IconGridTheme::disabledFill);
            visit ("disabledBorder", &IconGridTheme::disabledBorder);
        }
    };

    // Does not follow the usual state groups. Only the cell border has variants, for normal, hover
    // and selected; there are no fill colours for cells and no disabled state, so the colours
    // shown in the cells must come from outside the record.
    struct ColourGridTheme
    {
        float cellRadius = 0.0f;
        float cellBorderWidth = 0.0f;
        int cellHeight = 0;
        juce::Colour backgroundColour;
        // The counterpart of backgroundBorderColour in the other two grid records, under a shorter
        // name. It is distinct from cellBorderColour below.
        juce::Colour borderColour;
        float padding = 0.0f;
        juce::Colour cellBorderColour;
        juce::Colour hoverBorderColour;
        juce::Colour selectedBorderColour;
        juce::Colour extraColour;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // All 10 fields, with no state triples to count.
            visit ("cellRadius", &ColourGridTheme::cellRadius);
            visit ("cellBorderWidth", &ColourGridTheme::cellBorderWidth);
            visit ("cellHeight", &ColourGridTheme::cellHeight);
            visit ("backgroundColour", &ColourGridTheme::backgroundColour);
            visit ("borderColour", &ColourGridTheme::borderColour);
            visit ("padding", &ColourGridTheme::padding);
            visit ("cellBorderColour", &ColourGridTheme::cellBorderColour);
            visit ("hoverBorderColour", &ColourGridTheme::hoverBorderColour);
            visit ("selectedBorderColour", &ColourGridTheme::selectedBorderColour);
            visit ("extraColour", &ColourGridTheme::extraColour);
        }
    };

    // Has two states only, normal and focused, so code that expects hover or disabled colours
    // cannot be applied to it. It also carries no height, unlike the button and combo records.
    struct TextEditorTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cornerRadius = 0.0f;
        float borderWidth = 0.0f;
        juce::Colour normalText, normalFill, normalBorder;
        juce::Colour focusedText, focusedFill, focusedBorder;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 10 entries: 4 for font and geometry, then two states of three colours.
            visit ("font", &TextEditorTheme::font);
            visit ("fontSize", &TextEditorTheme::fontSize);
            visit ("cornerRadius", &TextEditorTheme::cornerRadius);
            visit ("borderWidth", &TextEditorTheme::borderWidth);
            visit ("normalText", &TextEditorTheme::normalText);
            visit ("normalFill", &TextEditorTheme::normalFill);
            visit ("normalBorder", &TextEditorTheme::normalBorder);
            visit ("focusedText", &TextEditorTheme::focusedText);
            visit ("focusedFill", &TextEditorTheme::focusedFill);
            visit ("focusedBorder", &TextEditorTheme::focusedBorder);
        }
    };

    // Joins the opened list and the closed face of a drop-down so that one reference gives a
    // widget both. The parts are held by value, so a ComboTheme shares nothing with any other
    // record.
    struct ComboTheme
    {
        // List and face have several field names in common, such as cornerRadius,
        // height-independent colours like normalFill, and textX. Code that flattens the record
        // needs a prefix: "list.cornerRadius" and "face.cornerRadius" are two different settings.
        ListTheme list;
        ComboFaceTheme face;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // The nested record is passed as a whole, not field by field. A visitor that compares
            // can use the operator== of ListTheme on it; one that wants single fields has to go on
            // into ListTheme::forEachField. There are 2 entries here but 28 + 22 = 50 single
            // fields beneath them.
            visit ("list", &ComboTheme::list);
            visit ("face", &ComboTheme::face);
        }
    };

    // The same pairing as ComboTheme with a grid of text cells in place of the list. The member is
    // called grid, not list, so the two types are not interchangeable even in templates that go by
    // member name.
    struct ComboGridTheme
    {
        GridListTheme grid;
        ComboFaceTheme face;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 2 entries standing for 20 + 22 = 42 single fields.
            visit ("grid", &ComboGridTheme::grid);
            visit ("face", &ComboGridTheme::face);
        }
    };

    /** A list with a scroll bar inside a bordered frame. */
    struct ScrollableList
    {
        // The embedded list keeps its own outer border and corner radius beside those of the
        // frame. Both sets are present at once, so list.cornerRadius and cornerRadius have to be
        // set separately.
        ListTheme list;
        ScrollbarTheme scrollbar;
        juce::Colour backgroundColour;
        float cornerRadius = 0.0f;
        int inset = 0;
        juce::Colour borderColour;
        // Whole numbers, like inset above, in contrast to the float padding of the grid records. A
        // layout computed from these three stays in integers.
        int padding = 0;
        int scrollbarGap = 0;
        juce::Colour separatorColour;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 9 entries, two of them nested records: 28 + 23 + 7 gives 58 single fields. A visitor
            // must handle ListTheme, ScrollbarTheme, Colour, float and int.
            visit ("list", &ScrollableList::list);
            visit ("scrollbar", &ScrollableList::scrollbar);
            visit ("backgroundColour", &ScrollableList::backgroundColour);
            visit ("cornerRadius", &ScrollableList::cornerRadius);
            visit ("inset", &ScrollableList::inset);
            visit ("borderColour", &ScrollableList::borderColour);
            visit ("padding", &ScrollableList::padding);
            visit ("scrollbarGap", &ScrollableList::scrollbarGap);
            visit ("separatorColour", &ScrollableList::separatorColour);
        }
    };

    // A drop-down whose opened part scrolls. It nests two levels deep, so the row height, for
    // example, is reached as scrollableList.list.rowHeight.
    struct ScrollableComboTheme
    {
        ScrollableList scrollableList;
        ComboFaceTheme face;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 2 entries standing for 58 + 22 = 80 single fields. A visitor that descends only one
            // level would stop at ScrollableList and miss the list and scroll bar inside it.
            visit ("scrollableList", &ScrollableComboTheme::scrollableList);
            visit ("face", &ScrollableComboTheme::face);
        }
    };

    /** An icon grid with a scroll bar, framed as ScrollableList. */
    struct ScrollableIconGrid
    {
        // Three names of the frame also occur in the grid: backgroundColour, cornerRadius and
        // padding. The padding even differs in type, a float in the grid and an int here, so
        // mixing up the two can compile and only lose the fraction.
        IconGridTheme grid;
        ScrollbarTheme scrollbar;
        juce::Colour backgroundColour;
        float cornerRadius = 0.0f;
        int inset = 0;
        juce::Colour borderColour;
        int padding = 0;
        int scrollbarGap = 0;
        juce::Colour separatorColour;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 9 entries in the same order as ScrollableList, with grid in place of list: 18 + 23 +
            // 7 gives 48 single fields.
            visit ("grid", &ScrollableIconGrid::grid);
            visit ("scrollbar", &ScrollableIconGrid::scrollbar);
            visit ("backgroundColour", &ScrollableIconGrid::backgroundColour);
            visit ("cornerRadius", &ScrollableIconGrid::cornerRadius);
            visit ("inset", &ScrollableIconGrid::inset);
            visit ("borderColour", &ScrollableIconGrid::borderColour);
            visit ("padding", &ScrollableIconGrid::padding);
            visit ("scrollbarGap", &ScrollableIconGrid::scrollbarGap);
            visit ("separatorColour", &ScrollableIconGrid::separatorColour);
        }
    };

    // Pairs the grid with PickerFaceTheme, not with ComboFaceTheme, so the closed face has a width
    // but no font. The grid is held directly, with no scroll bar record in between.
    struct ColourPickerTheme
    {
        ColourGridTheme grid;
        PickerFaceTheme face;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 2 entries standing for 10 + 21 = 31 single fields.
            visit ("grid", &ColourPickerTheme::grid);
            visit ("face", &ColourPickerTheme::face);
        }
    };

    // Like ColourPickerTheme but with a scrolling grid, which adds a level: the cells' colours are
    // at scrollableGrid.grid, while the frame around them is at scrollableGrid itself.
    struct IconPickerTheme
    {
        ScrollableIconGrid scrollableGrid;
        PickerFaceTheme face;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 2 entries standing for 48 + 21 = 69 single fields.
            visit ("scrollableGrid", &IconPickerTheme::scrollableGrid);
            visit ("face", &IconPickerTheme::face);
        }
    };

    struct MonoTextTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        // The numbered names here and below tell nothing of the role of a value. Find the code
        // that reads a field before changing it, because two neighbours of the same type can be
        // swapped without any complaint from the compiler.
        int int1 = 0;
        int int2 = 0;
        // Numbered in declaration order and not grouped by state, so the text, fill, border
        // pattern of the other records must not be assumed here.
        juce::Colour colour1, colour2, colour3, colour4, colour5, colour6, colour7;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 11 entries: font, size, 2 ints and 7 colours.
            visit ("font", &MonoTextTheme::font);
            visit ("fontSize", &MonoTextTheme::fontSize);
            visit ("int1", &MonoTextTheme::int1);
            visit ("int2", &MonoTextTheme::int2);
            visit ("colour1", &MonoTextTheme::colour1);
            visit ("colour2", &MonoTextTheme::colour2);
            visit ("colour3", &MonoTextTheme::colour3);
            visit ("colour4", &MonoTextTheme::colour4);
            visit ("colour5", &MonoTextTheme::colour5);
            visit ("colour6", &MonoTextTheme::colour6);
            visit ("colour7", &MonoTextTheme::colour7);
        }
    };

    struct TileTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        // The numbers count per type, not per position: the sequence runs float1, float2, int1,
        // int2, float3, int3, float4. Sorting the fields by type would change the order expected
        // by a positional initialiser.
        float float1 = 0.0f;
        float float2 = 0.0f;
        int int1 = 0;
        int int2 = 0;
        float float3 = 0.0f;
        int int3 = 0;
        float float4 = 0.0f;
        // Twelve colours, as many as four states of three would need, but the names do not confirm
        // such a grouping, so check the reader before relying on it.
        juce::Colour colour1, colour2, colour3, colour4, colour5, colour6;
        juce::Colour colour7, colour8, colour9, colour10, colour11, colour12;

        /** Every field in declaration order as (name, member pointer). */
        template <typename Visit>
        static void forEachField (Visit&& visit)
        {
            // 21 entries: font, size, 4 floats, 3 ints and 12 colours, in the mixed order of the
            // declarations.
            visit ("font", &TileTheme::font);
            visit ("fontSize", &TileTheme::fontSize);
            visit ("float1", &TileTheme::float1);
            visit ("float2", &TileTheme::float2);
            visit ("int1", &TileTheme::int1);
            visit ("int2", &TileTheme::int2);
            visit ("float3", &TileTheme::float3);
            visit ("int3", &TileTheme::int3);
            visit ("float4", &TileTheme::float4);
            visit ("colour1", &TileTheme::colour1);
            visit ("colour2", &TileTheme::colour2);
            visit ("colour3", &TileTheme::colour3);
            visit ("colour4", &TileTheme::colour4);
            visit ("colour5", &TileTheme::colour5);
            visit ("colour6", &TileTheme::colour6);
            visit ("colour7", &TileTheme::colour7);
            visit ("colour8", &TileTheme::colour8);
            visit ("colour9", &TileTheme::colour9);
            visit ("colour10", &TileTheme::colour10);
            visit ("colour11", &TileTheme::colour11);
            visit ("colour12", &TileTheme::colour12);
        }
    };

    //==============================================================================
    /** Every member at its default, built in declaration order: the sources
        of the composite records come first, and each composite holds its own
        copy.
    */
    WidgetStyle();

    //==============================================================================
    CheckboxTheme checkbox;
    // Members are constructed in the order they are declared here, whatever order a constructor's
    // initialiser list uses. Moving one can therefore make an initialiser read a member that has
    // not been constructed yet.
    MonoTextTheme monoText;
    ButtonTheme button;
    SpacedButtonTheme spacedButton;
    // Variants of one type that can differ only in their values, so a widget taking a ButtonTheme
    // accepts any of them, and handing it the wrong one is not caught by the compiler. Within a
    // single declaration, too, construction runs from left to right.
    ButtonTheme buttonOutline, buttonLarge, buttonMono, buttonSmall, buttonFlat, buttonGreen, buttonModal;
    SpacedButtonTheme spacedButtonOutline;
    TileTheme tile;
    SpacedButtonTheme spacedButtonFlat, spacedButtonTab, spacedButtonTabSmall, spacedButtonDim;
    IconButtonTheme iconButton, iconButtonFlat, iconButtonTab;
    // Standalone lists. Editing one of them after construction does not reach combo.list or
    // scrollableList.list, which are separate objects; a widget holding a reference to one of
    // those would keep showing the old values.
    ListTheme comboList, plainList, roundList;
    GridListTheme gridList, gridListAlt;
    IconGridTheme iconGrid, iconGridPlain;
    // The lists and grids are already constructed at this point and may be copied from. comboFace
    // is declared further down, so an initialiser of this member or of the other drop-downs below
    // must not read it.
    ComboTheme combo;
    ComboTheme comboRound;
    // Declared ahead of comboGrid, the reverse of gridList and gridListAlt above. The visiting
    // order in forEachField follows this.
    ComboGridTheme comboGridAlt;
    ComboGridTheme comboGrid;
    ScrollbarTheme scrollbar, scrollbarAlt;
    // Comes after the lists and scroll bars, and before scrollableCombo, which holds a record of
    // this type. That order lets each step be copied from finished members.
    ScrollableList scrollableList;
    ScrollableIconGrid scrollableIconGrid;
    ScrollableComboTheme scrollableCombo;
    TextEditorTheme textEditor;
    ColourGridTheme colourGrid, colourGridAlt;
    // A face on its own, for use without a list or grid. It is separate from the face inside each
    // drop-down record, so changing it leaves those as they are.
    ComboFaceTheme comboFace;
    // The pickers come last, after the grids they have counterparts for. PickerFaceTheme has no
    // standalone member in the style sheet: a face of that type exists only as colourPicker.face
    // and iconPicker.face.
    ColourPickerTheme colourPicker;
    IconPickerTheme iconPicker;

    /** Every member in declaration order as (name, member pointer). */
    template <typename Visit>
    static void forEachField (Visit&& visit)
    {
        // One level above the record lists: each call passes a whole sub-record, 42 in all, and 20
        // different record types occur. The visitor must therefore be generic or cover them all,
        // and must call the record's own forEachField if it wants single fields. A member added
        // above but not here compiles and is skipped without notice.
        visit ("checkbox", &WidgetStyle::checkbox);
        visit ("monoText", &WidgetStyle::monoText);
        visit ("button", &WidgetStyle::button);
        visit ("spacedButton", &WidgetStyle::spacedButton);
        visit ("buttonOutline", &WidgetStyle::buttonOutline);
        visit ("buttonLarge", &WidgetStyle::buttonLarge);
        visit ("buttonMono", &WidgetStyle::buttonMono);
        visit ("buttonSmall", &WidgetStyle::buttonSmall);
        visit ("buttonFlat", &WidgetStyle::buttonFlat);
        visit ("buttonGreen", &WidgetStyle::buttonGreen);
        visit ("buttonModal", &WidgetStyle::buttonModal);
        visit ("spacedButtonOutline", &WidgetStyle::spacedButtonOutline);
        visit ("tile", &WidgetStyle::tile);
        visit ("spacedButtonFlat", &WidgetStyle::spacedButtonFlat);
        visit ("spacedButtonTab", &WidgetStyle::spacedButtonTab);
        visit ("spacedButtonTabSmall", &WidgetStyle::spacedButtonTabSmall);
        visit ("spacedButtonDim", &WidgetStyle::spacedButtonDim);
        visit ("iconButton", &WidgetStyle::iconButton);
        visit ("iconButtonFlat", &WidgetStyle::iconButtonFlat);
        visit ("iconButtonTab", &WidgetStyle::iconButtonTab);
        visit ("comboList", &WidgetStyle::comboList);
        visit ("plainList", &WidgetStyle::plainList);
        visit ("roundList", &WidgetStyle::roundList);
        visit ("gridList", &WidgetStyle::gridList);
        visit ("gridListAlt", &WidgetStyle::gridListAlt);
        visit ("iconGrid", &WidgetStyle::iconGrid);
        visit ("iconGridPlain", &WidgetStyle::iconGridPlain);
        visit ("combo", &WidgetStyle::combo);
        visit ("comboRound", &WidgetStyle::comboRound);
        // Keeps the declared order, Alt first. Name and pointer must be swapped together if this
        // is ever reordered; a mismatched pair still compiles, since both members have the same
        // type.
        visit ("comboGridAlt", &WidgetStyle::comboGridAlt);
        visit ("comboGrid", &WidgetStyle::comboGrid);
        visit ("scrollbar", &WidgetStyle::scrollbar);
        visit ("scrollbarAlt", &WidgetStyle::scrollbarAlt);
        visit ("scrollableList", &WidgetStyle::scrollableList);
        visit ("scrollableIconGrid", &WidgetStyle::scrollableIconGrid);
        visit ("scrollableCombo", &WidgetStyle::scrollableCombo);
        visit ("textEditor", &WidgetStyle::textEditor);
        visit ("colourGrid", &WidgetStyle::colourGrid);
        visit ("colourGridAlt", &WidgetStyle::colourGridAlt);
        visit ("comboFace", &WidgetStyle::comboFace);
        visit ("colourPicker", &WidgetStyle::colourPicker);
        visit ("iconPicker", &WidgetStyle::iconPicker);
    }
};

using CheckboxTheme = WidgetStyle::CheckboxTheme;
using ButtonTheme = WidgetStyle::ButtonTheme;
using SpacedButtonTheme = WidgetStyle::SpacedButtonTheme;
using IconButtonTheme = WidgetStyle::IconButtonTheme;
using ListTheme = WidgetStyle::ListTheme;
using GridListTheme = WidgetStyle::GridListTheme;
using ScrollbarTheme = WidgetStyle::ScrollbarTheme;
using ComboFaceTheme = WidgetStyle::ComboFaceTheme;
using PickerFaceTheme = WidgetStyle::PickerFaceTheme;
using IconGridTheme = WidgetStyle::IconGridTheme;
using ColourGridTheme = WidgetStyle::ColourGridTheme;
using TextEditorTheme = WidgetStyle::TextEditorTheme;
using ComboTheme = WidgetStyle::ComboTheme;
using ComboGridTheme = WidgetStyle::ComboGridTheme;
using ScrollableList = WidgetStyle::ScrollableList;
using ScrollableComboTheme = WidgetStyle::ScrollableComboTheme;
using ScrollableIconGrid = WidgetStyle::ScrollableIconGrid;
using ColourPickerTheme = WidgetStyle::ColourPickerTheme;
using IconPickerTheme = WidgetStyle::IconPickerTheme;
using MonoTextTheme = WidgetStyle::MonoTextTheme;
using TileTheme = WidgetStyle::TileTheme;

/** Field-by-field comparison of the records and of whole style sheets. */
bool operator== (const WidgetStyle::CheckboxTheme& a, const WidgetStyle::CheckboxTheme& b);
// Both operators are declared for each record because C++ before C++20 does not derive != from ==.
// A new record type needs its own pair, since the language does not supply == for a class by
// itself. Being free functions in the namespace of WidgetStyle, they are found by
// argument-dependent lookup from code in other namespaces as well.
bool operator!= (const WidgetStyle::CheckboxTheme& a, const WidgetStyle::CheckboxTheme& b);
bool operator== (const WidgetStyle::ButtonTheme& a, const WidgetStyle::ButtonTheme& b);
bool operator!= (const WidgetStyle::ButtonTheme& a, const WidgetStyle::ButtonTheme& b);
bool operator== (const WidgetStyle::SpacedButtonTheme& a, const WidgetStyle::SpacedButtonTheme& b);
bool operator!= (const WidgetStyle::SpacedButtonTheme& a, const WidgetStyle::SpacedButtonTheme& b);
bool operator== (const WidgetStyle::IconButtonTheme& a, const WidgetStyle::IconButtonTheme& b);
bool operator!= (const WidgetStyle::IconButtonTheme& a, const WidgetStyle::IconButtonTheme& b);
bool operator== (const WidgetStyle::ListTheme& a, const WidgetStyle::ListTheme& b);
bool operator!= (const WidgetStyle::ListTheme& a, const WidgetStyle::ListTheme& b);
bool operator== (const WidgetStyle::GridListTheme& a, const WidgetStyle::GridListTheme& b);
bool operator!= (const WidgetStyle::GridListTheme& a, const WidgetStyle::GridListTheme& b);
bool operator== (const WidgetStyle::ScrollbarTheme& a, const WidgetStyle::ScrollbarTheme& b);
bool operator!= (const WidgetStyle::ScrollbarTheme& a, const WidgetStyle::ScrollbarTheme& b);
bool operator== (const WidgetStyle::ComboFaceTheme& a, const WidgetStyle::ComboFaceTheme& b);
bool operator!= (const WidgetStyle::ComboFaceTheme& a, const WidgetStyle::ComboFaceTheme& b);
bool operator== (const WidgetStyle::PickerFaceTheme& a, const WidgetStyle::PickerFaceTheme& b);
bool operator!= (const WidgetStyle::PickerFaceTheme& a, const WidgetStyle::PickerFaceTheme& b);
bool operator== (const WidgetStyle::IconGridTheme& a, const WidgetStyle::IconGridTheme& b);
bool operator!= (const WidgetStyle::IconGridTheme& a, const WidgetStyle::IconGridTheme& b);
bool operator== (const WidgetStyle::ColourGridTheme& a, const WidgetStyle::ColourGridTheme& b);
bool operator!= (const WidgetStyle::ColourGridTheme& a, const WidgetStyle::ColourGridTheme& b);
bool operator== (const WidgetStyle::TextEditorTheme& a, const WidgetStyle::TextEditorTheme& b);
bool operator!= (const WidgetStyle::TextEditorTheme& a, const WidgetStyle::TextEditorTheme& b);
// From here on the operands contain other records, so equality rests on the operators of the
// parts: a ComboTheme is equal only if both its list and its face are. A difference in a single
// arrow colour makes the whole drop-down unequal.
bool operator== (const WidgetStyle::ComboTheme& a, const WidgetStyle::ComboTheme& b);
bool operator!= (const WidgetStyle::ComboTheme& a, const WidgetStyle::ComboTheme& b);
bool operator== (const WidgetStyle::ComboGridTheme& a, const WidgetStyle::ComboGridTheme& b);
bool operator!= (const WidgetStyle::ComboGridTheme& a, const WidgetStyle::ComboGridTheme& b);
bool operator== (const WidgetStyle::ScrollableList& a, const WidgetStyle::ScrollableList& b);
bool operator!= (const WidgetStyle::ScrollableList& a, const WidgetStyle::ScrollableList& b);
// Depends on two levels of comparison, through ScrollableList down to ListTheme and
// ScrollbarTheme.
bool operator== (const WidgetStyle::ScrollableComboTheme& a, const WidgetStyle::ScrollableComboTheme& b);
bool operator!= (const WidgetStyle::ScrollableComboTheme& a, const WidgetStyle::ScrollableComboTheme& b);
bool operator== (const WidgetStyle::ScrollableIconGrid& a, const WidgetStyle::ScrollableIconGrid& b);
bool operator!= (const WidgetStyle::ScrollableIconGrid& a, const WidgetStyle::ScrollableIconGrid& b);
bool operator== (const WidgetStyle::ColourPickerTheme& a, const WidgetStyle::ColourPickerTheme& b);
bool operator!= (const WidgetStyle::ColourPickerTheme& a, const WidgetStyle::ColourPickerTheme& b);
bool operator== (const WidgetStyle::IconPickerTheme& a, const WidgetStyle::IconPickerTheme& b);
bool operator!= (const WidgetStyle::IconPickerTheme& a, const WidgetStyle::IconPickerTheme& b);
// The numbered fields count like all others, so a change in colour7 alone makes two records
// unequal. Colours compare by their full ARGB value: transparent white and transparent black are
// different although both draw nothing.
bool operator== (const WidgetStyle::MonoTextTheme& a, const WidgetStyle::MonoTextTheme& b);
bool operator!= (const WidgetStyle::MonoTextTheme& a, const WidgetStyle::MonoTextTheme& b);
bool operator== (const WidgetStyle::TileTheme& a, const WidgetStyle::TileTheme& b);
bool operator!= (const WidgetStyle::TileTheme& a, const WidgetStyle::TileTheme& b);
// Compares values, not identity. Two style sheets fresh from the constructor are equal although
// each owns its records, so a result of false means at least one was changed after construction.
bool operator== (const WidgetStyle& a, const WidgetStyle& b);
bool operator!= (const WidgetStyle& a, const WidgetStyle& b);
