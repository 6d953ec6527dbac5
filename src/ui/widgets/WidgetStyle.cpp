/*
 * Supplies the default fonts, measures and colours of the widgets as plain records, and tells
 * whether two such records are equal. Helper functions fill a fresh record, setting measures
 * directly and spreading a run of ARGB numbers over a table of member pointers. The WidgetStyle
 * constructor calls them with the numbers of its variants and builds some composites from members
 * initialised before them, so declaration order matters. The comparison operators hand over to
 * sameFields, which goes by the record's own forEachField.
 */
#include "ui/widgets/WidgetStyle.h"

#include "resources/EmbeddedFonts.h"
#include "resources/MaterialIconGlyphs.h"

#include <array>

namespace widgetStyleDetail
{
namespace
{
// Colour runs are given as ARGB numbers in the record's field order: three per
// state (text, fill, border), four for the scroll bar (thumb fill and border,
// track fill and border), states normal, hover, down/open/selected, disabled.
using Run12 = std::array<juce::uint32, 12>;
using Run16 = std::array<juce::uint32, 16>;

// Only the face is chosen here. The records carry the size in a separate fontSize field, so this
// one font serves 12.5, 13 and 15.4 alike.
juce::Font regular() { return EmbeddedFonts::robotoRegularFont(); }
juce::Font medium() { return EmbeddedFonts::robotoMediumFont(); }
juce::Font monoRegular() { return EmbeddedFonts::robotoMonoRegularFont(); }
juce::Font monoSemiBold() { return EmbeddedFonts::robotoMonoSemiBoldFont(); }

// Fills twelve colour fields (four states of three) from a run, in order.
template <typename Record>
void setStates (Record& r, juce::Colour Record::*const (&fields)[12], const Run12& c)
{
    // Fields and colours pair up by position alone, so a swapped entry still compiles and shows
    // only as a wrong colour. Slot 4 is the second colour of the second state: 1 * 3 + 1. A run
    // with fewer numbers compiles too, and std::array fills the rest with 0, fully transparent; a
    // field table with fewer entries would hold null member pointers, which must not be written
    // through.
    for (size_t i = 0; i < 12; ++i)
        r.*fields[i] = juce::Colour (c[i]);
}

// Works for a record that has these twelve field names, with no common base needed; here
// ButtonTheme, SpacedButtonTheme and IconButtonTheme. The rows must keep the text, fill, border
// order of the runs.
template <typename Record>
void setButtonStates (Record& r, const Run12& c)
{
    juce::Colour Record::*const fields[12] = {
        &Record::normalText,
        &Record::normalFill,
        &Record::normalBorder,
        &Record::hoverText,
        &Record::hoverFill,
        &Record::hoverBorder,
        &Record::downText,
        &Record::downFill,
        &Record::downBorder,
        &Record::disabledText,
        &Record::disabledFill,
        &Record::disabledBorder,
    };
    setStates (r, fields, c);
}

// Differs from setButtonStates in the third state alone, which goes to the selected fields.
// ListTheme and GridListTheme use it; a record lacking one of the names fails to compile instead
// of going uncoloured.
template <typename Record>
void setSelectableStates (Record& r, const Run12& c)
{
    juce::Colour Record::*const fields[12] = {
        &Record::normalText,
        &Record::normalFill,
        &Record::normalBorder,
        &Record::hoverText,
        &Record::hoverFill,
        &Record::hoverBorder,
        &Record::selectedText,
        &Record::selectedFill,
        &Record::selectedBorder,
        &Record::disabledText,
        &Record::disabledFill,
        &Record::disabledBorder,
    };
    setStates (r, fields, c);
}

// The third state is the open one here, for ComboFaceTheme and PickerFaceTheme. A button's run
// would compile as well, since a Run12 carries no mark of the states it was written for.
template <typename Record>
void setOpenableStates (Record& r, const Run12& c)
{
    juce::Colour Record::*const fields[12] = {
        &Record::normalText,
        &Record::normalFill,
        &Record::normalBorder,
        &Record::hoverText,
        &Record::hoverFill,
        &Record::hoverBorder,
        &Record::openText,
        &Record::openFill,
        &Record::openBorder,
        &Record::disabledText,
        &Record::disabledFill,
        &Record::disabledBorder,
    };
    setStates (r, fields, c);
}

// The three floats after the font are told apart by order only. The call for buttonLarge, 16.0f,
// 0.0f, 1.0f, 40, means text size 16, square corners, a border 1 wide and a height of 40.
ButtonTheme button (const juce::Font& font, float fontSize, float cornerRadius, float borderWidth, int height,
                    const Run12& colours)
{
    ButtonTheme r;
    r.font = font;
    r.fontSize = fontSize;
    r.cornerRadius = cornerRadius;
    r.borderWidth = borderWidth;
    r.height = height;
    setButtonStates (r, colours);
    return r;
}

// Unlike button, this takes no font size, so the first float is already the corner radius. height
// and spacing are a neighbouring int and float that convert into one another, so swapping them
// would still compile.
SpacedButtonTheme spacedButton (const juce::Font& font, float cornerRadius, float borderWidth, int height,
                                float spacing, const Run12& colours)
{
    SpacedButtonTheme r;
    r.font = font;
    r.fontSize = 15.4f;
    r.cornerRadius = cornerRadius;
    r.borderWidth = borderWidth;
    r.height = height;
    r.spacing = spacing;
    setButtonStates (r, colours);
    return r;
}

// Font, text size and icon size are fixed, so variants differ in corners, border, height, icon
// position and colours. The two 24 high styles put the icon at 4, the 30 high tab style at 8.
IconButtonTheme iconButton (float cornerRadius, float borderWidth, int height, int iconX, const Run12& colours)
{
    IconButtonTheme r;
    r.font = medium();
    r.fontSize = 15.4f;
    r.cornerRadius = cornerRadius;
    r.borderWidth = borderWidth;
    r.height = height;
    r.iconX = iconX;
    r.iconSize = 16.0f;
    setButtonStates (r, colours);
    return r;
}

// The three lists differ only in their corners, row height, list border and
// row borders; all show the check mark on the selected row alone.
ListTheme list (float cornerRadius, int rowHeight, juce::uint32 listBorderColour, float listBorderWidth,
                juce::uint32 rowBorder, juce::uint32 hoverBorder, juce::uint32 selectedBorder)
{
    ListTheme r;
    r.font = medium();
    r.fontSize = 15.4f;
    r.cornerRadius = cornerRadius;
    r.rowBorderWidth = 0.0f;
    r.rowHeight = rowHeight;
    // One text start serves rows with and without the icon: iconX 5 plus iconSize 16 ends at 21,
    // and textX 26 adds a gap of 5. A larger icon needs textX moved with it.
    r.textX = 26;
    r.textRightPadding = 8;
    r.listBorderColour = juce::Colour (listBorderColour);
    r.listBorderWidth = listBorderWidth;
    r.iconX = 5;
    r.iconSize = 16.0f;
    r.icon = glyph_check;
    // The caller's three borders land in slots 2, 5 and 8, the last place of the normal, hover and
    // selected states. Changing one of the fixed numbers changes comboList, plainList and
    // roundList together, along with the composites copied from them.
    setSelectableStates (r, { 0x99ffffff, 0xff323e44, rowBorder, 0xffffffff, 0xff323e44, hoverBorder, 0xffffffff,
                              0xff1f2a2f, selectedBorder, 0x33ffffff, 0xff444444, 0x00000000 });
    r.normalShowIcon = false;
    r.hoverShowIcon = false;
    r.selectedShowIcon = true;
    r.disabledShowIcon = false;
    return r;
}

GridListTheme gridList (juce::uint32 background, juce::uint32 backgroundBorder, juce::uint32 hoverText,
                        juce::uint32 hoverFill)
{
    GridListTheme r;
    r.font = medium();
    r.fontSize = 15.4f;
    r.cellRadius = 3.0f;
    r.cellBorderWidth = 0.0f;
    r.rowHeight = 28;
    r.backgroundColour = juce::Colour (background);
    r.backgroundBorderColour = juce::Colour (backgroundBorder);
    r.padding = 1.0f;
    // Slots 3 and 4, the hover text and fill, come from the caller. With the two background
    // colours that makes four differences between gridList and gridListAlt; their measures are the
    // same.
    setSelectableStates (r, { 0x99ffffff, 0xff323e44, 0xff576e7a, hoverText, hoverFill, 0xff6f8895, 0xffffffff,
                              0xff1f2a2f, 0xff6f8895, 0x33ffffff, 0xff444444, 0x00000000 });
    return r;
}

// The parameters cover just what the variants differ in: iconGrid has the darker 0xff273339 and
// padding 1, iconGridPlain 0xff323e44 and no padding. Other numbers reach both, and the scrollable
// grids as well.
IconGridTheme iconGrid (juce::uint32 background, float padding)
{
    IconGridTheme r;
    r.cornerRadius = 3.0f;
    r.cellBorderWidth = 0.0f;
    r.iconPadding = 2;
    r.backgroundColour = juce::Colour (background);
    r.backgroundBorderColour = juce::Colour (0xff576e7a);
    r.padding = padding;
    // The table is written out because the first colour of a state belongs to an icon here: the
    // field is normalIcon where setSelectableStates names normalText. Fill and border keep their
    // usual places.
    juce::Colour IconGridTheme::*const fields[12] = {
        &IconGridTheme::normalIcon,
        &IconGridTheme::normalFill,
        &IconGridTheme::normalBorder,
        &IconGridTheme::hoverIcon,
        &IconGridTheme::hoverFill,
        &IconGridTheme::hoverBorder,
        &IconGridTheme::selectedIcon,
        &IconGridTheme::selectedFill,
        &IconGridTheme::selectedBorder,
        &IconGridTheme::disabledIcon,
        &IconGridTheme::disabledFill,
        &IconGridTheme::disabledBorder,
    };
    // Selection reverses the contrast: slot 6 puts a dark 0xff442400 icon on slot 7's bright
    // 0xffff8800, whereas normal and hover have a light icon on a dark fill.
    setStates (r, fields, { 0x99ffffff, 0xff323e44, 0xff576e7a, 0xffffffff, 0xff323e44, 0xff6f8895, 0xff442400, 0xffff8800, 0xff6f8895, 0x33ffffff, 0xff444444, 0x00000000 });
    return r;
}

// Serves both iconGridPlain and scrollableIconGrid(). Its background 0xff323e44 is also the frame
// colour in setFrame, so the two need changing together to stay alike.
IconGridTheme iconGridPlainColumn() { return iconGrid (0xff323e44, 0.0f); }

// Both scroll bars have the same measures and differ in colours. These come four to a state, so a
// slot is state times four plus part: the drag state's track fill is 2 * 4 + 2 = 10.
ScrollbarTheme scrollbar (const Run16& c)
{
    ScrollbarTheme r;
    r.margin = 3;
    r.thickness = 12;
    r.minThumbLength = 30;
    r.thumbRadius = 5.0f;
    r.thumbBorderWidth = 1.0f;
    r.trackPadding = 0.0f;
    r.trackRadius = 2.0f;
    juce::Colour ScrollbarTheme::*const fields[16] = {
        &ScrollbarTheme::normalThumbFill,
        &ScrollbarTheme::normalThumbBorder,
        &ScrollbarTheme::normalTrackFill,
        &ScrollbarTheme::normalTrackBorder,
        &ScrollbarTheme::hoverThumbFill,
        &ScrollbarTheme::hoverThumbBorder,
        &ScrollbarTheme::hoverTrackFill,
        &ScrollbarTheme::hoverTrackBorder,
        &ScrollbarTheme::dragThumbFill,
        &ScrollbarTheme::dragThumbBorder,
        &ScrollbarTheme::dragTrackFill,
        &ScrollbarTheme::dragTrackBorder,
        &ScrollbarTheme::disabledThumbFill,
        &ScrollbarTheme::disabledThumbBorder,
        &ScrollbarTheme::disabledTrackFill,
        &ScrollbarTheme::disabledTrackBorder,
    };
    // setStates is fixed at twelve fields, so this run is copied by its own loop. Pairing is again
    // by position, and the bound has to follow the sizes of fields and Run16.
    for (size_t i = 0; i < 16; ++i)
        r.*fields[i] = juce::Colour (c[i]);
    return r;
}

ScrollbarTheme scrollbarColumn()
{
    // The track's fill and border have alpha 0 in the normal, hover and drag states, slots 2, 3,
    // 6, 7, 10 and 11; the disabled state alone gives them opaque colours.
    return scrollbar ({ 0xff576e7a, 0xff323e44, 0x00000000, 0x00000000, 0xff6f8895, 0xbb323e44, 0x00000000,
                        0x00000000, 0xff6f8895, 0xff323e44, 0x00000000, 0x00000000, 0xffffffff, 0xff444444,
                        0xff444444, 0xff000000 });
}

ComboFaceTheme comboFace (const juce::Font& font, float cornerRadius, float borderWidth, const Run12& colours)
{
    ComboFaceTheme r;
    r.font = font;
    r.fontSize = 15.4f;
    r.cornerRadius = cornerRadius;
    r.borderWidth = borderWidth;
    r.height = 24;
    r.textX = 8;
    // The right padding keeps the text off the arrow: arrowRightPadding 5 plus arrowSize 20 takes
    // 25, and 26 leaves 1 to spare. The three values need changing together.
    r.textRightPadding = 26;
    r.arrowRightPadding = 5;
    r.arrowSize = 20.0f;
    r.arrowGlyph = glyph_arrow_drop_down;
    setOpenableStates (r, colours);
    return r;
}

ComboFaceTheme comboFaceColumn()
{
    // The four states repeat one triple, so hovering, opening or disabling this face changes none
    // of its colours. combo and scrollableCombo both use it.
    return comboFace (monoSemiBold(), 0.0f, 0.0f,
                      { 0xffcbced0, 0xff323e44, 0x00000000, 0xffcbced0, 0xff323e44, 0x00000000, 0xffcbced0,
                        0xff323e44, 0x00000000, 0xffcbced0, 0xff323e44, 0x00000000 });
}

// The rounded, bordered face: comboRound's, the grid combos' and comboFace.
ComboFaceTheme roundFaceColumn()
{
    // The fill is the same in all four states. Hover and open are alike, with full white text and
    // the lighter border, while disabled drops the text alpha to 0x28 and the border's to 0.
    return comboFace (medium(), 3.0f, 1.0f,
                      { 0x9affffff, 0xff1f2a2f, 0xff576e7a, 0xffffffff, 0xff1f2a2f, 0xff6f8895, 0xffffffff,
                        0xff1f2a2f, 0xff6f8895, 0x28ffffff, 0xff1f2a2f, 0x00000000 });
}

PickerFaceTheme pickerFace (const Run12& colours)
{
    PickerFaceTheme r;
    r.cornerRadius = 0.0f;
    r.borderWidth = 0.0f;
    // Of the 49, textX takes 8 and textRightPadding 26, which leaves 15 between the left margin
    // and the arrow's space.
    r.width = 49;
    r.height = 24;
    r.textX = 8;
    r.textRightPadding = 26;
    r.arrowRightPadding = 5;
    r.arrowSize = 20.0f;
    r.arrowGlyph = glyph_arrow_drop_down;
    setOpenableStates (r, colours);
    return r;
}

// Called separately for colourGrid, colourGridAlt and the grid in colourPicker, so these begin
// with the same numbers yet can be changed one by one.
ColourGridTheme colourGridColumn()
{
    ColourGridTheme r;
    r.cellRadius = 2.0f;
    r.cellBorderWidth = 2.0f;
    r.cellHeight = 22;
    r.backgroundColour = juce::Colour (0xff273339);
    r.borderColour = juce::Colour (0xff000000);
    r.padding = 0.0f;
    // The three cell border colours are black at rising strength: alpha 0 normally, 0x77 on hover,
    // 0xff when selected. The width is a single value, so the colour alone tells the states apart.
    r.cellBorderColour = juce::Colour (0x00000000);
    r.hoverBorderColour = juce::Colour (0x77000000);
    r.selectedBorderColour = juce::Colour (0xff000000);
    r.extraColour = juce::Colour (0x00000000);
    return r;
}

// The frame around a scrolling list or icon grid, the same for all three.
template <typename Scrollable>
void setFrame (Scrollable& r)
{
    // Only the field names tie this to the record, so ScrollableList and ScrollableIconGrid need
    // no common base. The inner list or grid and the scroll bar are left to the caller.
    r.backgroundColour = juce::Colour (0xff323e44);
    r.cornerRadius = 4.0f;
    r.inset = 1;
    r.borderColour = juce::Colour (0xff576e7a);
    r.padding = 1;
    r.scrollbarGap = 1;
    r.separatorColour = juce::Colour (0xff576e7a);
}

// Takes a copy, so the inner list does not follow later changes to source. The constructor passes
// its own plainList, which therefore has to be initialised before scrollableList.
ScrollableList scrollableList (const ListTheme& source)
{
    ScrollableList r;
    r.list = source;
    r.scrollbar = scrollbarColumn();
    setFrame (r);
    return r;
}

// The constructor calls this twice, for its scrollableIconGrid and inside iconPicker, so the two
// hold separate records. No member is passed in, so iconGridPlain need not be built first.
ScrollableIconGrid scrollableIconGrid()
{
    ScrollableIconGrid r;
    r.grid = iconGridPlainColumn();
    r.scrollbar = scrollbarColumn();
    setFrame (r);
    return r;
}

CheckboxTheme checkbox()
{
    CheckboxTheme r;
    r.font = regular();
    r.fontSize = 15.0f;
    r.height = 24;
    r.checkedGlyph = glyph_check_box;
    r.uncheckedGlyph = glyph_check_box_outline_blank;
    r.glyphSize = 18.0f;
    // Normal, hover and on share one colour, so the two glyphs alone tell a ticked box from an
    // empty one; disabled lowers the alpha from 0xc0 to 0x55.
    r.normalColour = juce::Colour (0xc0ffffff);
    r.hoverColour = juce::Colour (0xc0ffffff);
    r.onColour = juce::Colour (0xc0ffffff);
    r.disabledColour = juce::Colour (0x55ffffff);
    return r;
}

MonoTextTheme monoText()
{
    MonoTextTheme r;
    r.font = monoRegular();
    r.fontSize = 13.0f;
    r.int1 = 20;
    r.int2 = 10;
    // Seven colours do not fit setStates, so they get their own table and loop. Position decides
    // again: colour5 takes c[4], 0xffffffff. The three sevens have to change together when a
    // colour is added or removed.
    juce::Colour MonoTextTheme::*const fields[7] = {
        &MonoTextTheme::colour1,
        &MonoTextTheme::colour2,
        &MonoTextTheme::colour3,
        &MonoTextTheme::colour4,
        &MonoTextTheme::colour5,
        &MonoTextTheme::colour6,
        &MonoTextTheme::colour7,
    };
    const juce::uint32 c[7] = { 0xff939292, 0xffffffff, 0x99bdbdbd, 0xffcbced0, 0xffffffff, 0xffcbced0, 0x55ffffff };
    for (size_t i = 0; i < 7; ++i)
        r.*fields[i] = juce::Colour (c[i]);
    return r;
}

TileTheme tile()
{
    TileTheme r;
    r.font = medium();
    r.fontSize = 13.0f;
    r.float1 = 0.0f;
    r.float2 = 1.0f;
    r.int1 = 60;
    r.int2 = 60;
    r.float3 = 0.75f;
    r.int3 = 4;
    r.float4 = 24.0f;
    // The field table is a braced list bound to setStates' array reference, with TileTheme deduced
    // as the record. A field's number is one above its slot: colour7 is slot 6, 0xffffa500, and
    // colour12 is slot 11, 0x66576e7a.
    setStates (r,
               { &TileTheme::colour1, &TileTheme::colour2, &TileTheme::colour3, &TileTheme::colour4,
                 &TileTheme::colour5, &TileTheme::colour6, &TileTheme::colour7, &TileTheme::colour8,
                 &TileTheme::colour9, &TileTheme::colour10, &TileTheme::colour11, &TileTheme::colour12 },
               { 0xffc6c9ca, 0xff344147, 0xff101619, 0xffffffff, 0xff344147, 0xff4a5960, 0xffffa500, 0xff344147,
                 0xff354349, 0xff6b7274, 0x66344147, 0x66576e7a });
    return r;
}

TextEditorTheme textEditor()
{
    TextEditorTheme r;
    r.font = monoSemiBold();
    r.fontSize = 15.4f;
    r.cornerRadius = 0.0f;
    r.borderWidth = 0.0f;
    // Focus changes the text alone, from 0xffcbced0 to white; the fills are equal and both borders
    // have alpha 0. PathLookAndFeel copies this record but paints its background from pathColour,
    // not from normalFill.
    r.normalText = juce::Colour (0xffcbced0);
    r.normalFill = juce::Colour (0xff323e44);
    r.normalBorder = juce::Colour (0x00000000);
    r.focusedText = juce::Colour (0xffffffff);
    r.focusedFill = juce::Colour (0xff323e44);
    r.focusedBorder = juce::Colour (0x00000000);
    return r;
}

// Equal when every field listed by the record's forEachField is; nested
// records compare through their own operator==.
template <typename Record>
bool sameFields (const Record& a, const Record& b)
{
    // forEachField hands over a name, ignored here, and a member pointer; the auto parameter lets
    // one lambda take fields of different types. The callback returns nothing and so cannot end
    // the walk, but && skips further comparisons after the first difference. Floats are compared
    // exactly, with no tolerance. A field left out of forEachField is not compared, so records
    // differing only there count as equal.
    bool same = true;
    Record::forEachField ([&] (const char*, auto member) { same = same && a.*member == b.*member; });
    return same;
}
} // namespace
} // namespace widgetStyleDetail

// Members are initialised in declaration order, so each composite below copies
// a source that is already complete; after that every member is independent.
WidgetStyle::WidgetStyle()
    : checkbox (widgetStyleDetail::checkbox()),
      monoText (widgetStyleDetail::monoText()),
      button (widgetStyleDetail::button (widgetStyleDetail::regular(), 15.4f, 3.0f, 0.0f, 26,
                                         { 0xffcbced0, 0xff3f4a50, 0x00000000, 0xffffffff, 0xff3f4a50, 0xff808689,
                                           0xffcbced0, 0xff222121, 0x00000000, 0x33cbced0, 0xff3f4a50,
                                           0xff000000 })),
      spacedButton (widgetStyleDetail::spacedButton (widgetStyleDetail::regular(), 3.0f, 0.0f, 26, 6.0f,
                                                     { 0xffcbced0, 0xff3f4a50, 0x00000000, 0xffffffff, 0xff3f4a50,
                                                       0xff808689, 0xffcbced0, 0xff222121, 0x00000000, 0x33cbced0,
                                                       0xff3f4a50, 0xff000000 })),
      buttonOutline (widgetStyleDetail::button (widgetStyleDetail::medium(), 15.4f, 3.0f, 1.0f, 24,
                                                { 0xc0ffffff, 0xff1f2a2f, 0xff576e7a, 0xffffffff, 0xff1f2a2f,
                                                  0xff6f8895, 0xffffa500, 0xff474027, 0xffffa500, 0xffffffff,
                                                  0xff444444, 0xff000000 })),
      buttonLarge (widgetStyleDetail::button (widgetStyleDetail::medium(), 16.0f, 0.0f, 1.0f, 40,
                                              { 0xc0ffffff, 0xff1f2a2f, 0xff576e7a, 0xffffffff, 0xff1f2a2f,
                                                0xff6f8895, 0xffffa500, 0xff1f2a2f, 0xffffa500, 0xffffffff,
                                                0xff444444, 0xff000000 })),
      buttonMono (widgetStyleDetail::button (widgetStyleDetail::monoRegular(), 14.0f, 3.0f, 0.0f, 20,
                                             { 0xc0ffffff, 0xff3d4951, 0x00000000, 0xffffffff, 0xff4f5c64,
                                               0x00000000, 0xffffffff, 0xff3d4951, 0x00000000, 0x66ffffff,
                                               0x993d4951, 0x00000000 })),
      buttonSmall (widgetStyleDetail::button (widgetStyleDetail::regular(), 12.5f, 3.0f, 1.0f, 20,
                                              { 0xc0ffffff, 0x22888888, 0x66ffffff, 0xffffffff, 0x44888888,
                                                0x88ffffff, 0xffffffff, 0x66888888, 0x99ffffff, 0xffffffff,
                                                0xff444444, 0xff000000 })),
      buttonFlat (widgetStyleDetail::button (widgetStyleDetail::regular(), 13.0f, 3.0f, 0.0f, 20,
                                             { 0x90ffffff, 0x001f2a2f, 0x00576e7a, 0xffffffff, 0x001f2a2f,
                                               0x006f8895, 0xffffffff, 0x22888888, 0x006f8895, 0xffffffff,
                                               0x00444444, 0x00000000 })),
      buttonGreen (widgetStyleDetail::button (widgetStyleDetail::medium(), 15.4f, 5.0f, 2.0f, 24,
                                              { 0xffffbbee, 0xff026c3d, 0xff576e7a, 0xffaaaaaa, 0xff222121,
                                                0xff6f8895, 0xff222121, 0xff808689, 0xff6f8895, 0xffffffff,
                                                0xff444444, 0xff000000 })),
      buttonModal (widgetStyleDetail::button (widgetStyleDetail::regular(), 15.4f, 3.0f, 1.0f, 24,
                                              { 0xffbfcdd3, 0xff323e44, 0xff0b0f11, 0xffffa500, 0xff262f34,
                                                0xff0b0f11, 0xffffa500, 0xff191f22, 0xff343020, 0x33ffffff,
                                                0xff3f4c53, 0xff3f4c53 })),
      spacedButtonOutline (widgetStyleDetail::spacedButton (widgetStyleDetail::medium(), 3.0f, 1.0f, 24, 4.0f,
                                                            { 0xc0ffffff, 0xff1f2a2f, 0xff576e7a, 0xffffffff,
                                                              0xff1f2a2f, 0xff6f8895, 0xffffa500, 0xff474027,
                                                              0xffffa500, 0x66ffffff, 0x661f2a2f, 0x66576e7a })),
      tile (widgetStyleDetail::tile()),
      spacedButtonFlat (widgetStyleDetail::spacedButton (widgetStyleDetail::medium(), 3.0f, 0.0f, 24, 4.0f,
                                                         { 0xc0ffffff, 0x00323e44, 0x00576e7a, 0xffffffff,
                                                           0xff1f2a2f, 0xff6f8895, 0xffffa500, 0xff1f2a2f,
                                                           0xffffa500, 0x44ffffff, 0x00444444, 0x00000000 })),
      spacedButtonTab (widgetStyleDetail::spacedButton (widgetStyleDetail::medium(), 0.0f, 0.0f, 30, 8.0f,
                                                        { 0xc0ffffff, 0xff353a3d, 0x55ffffff, 0xffffffff,
                                                          0xff353a3d, 0xff6f8895, 0xffffa500, 0xff353a3d,
                                                          0xffffa500, 0x44ffffff, 0x00444444, 0x00000000 })),
      spacedButtonTabSmall (widgetStyleDetail::spacedButton (widgetStyleDetail::medium(), 0.0f, 0.0f, 24, 4.0f,
                                                             { 0xc0ffffff, 0xff323e44, 0x55ffffff, 0xffffffff,
                                                               0xff323e44, 0xff6f8895, 0xffffa500, 0xff323e44,
                                                               0xffffa500, 0x44ffffff, 0x00444444, 0x00000000 })),
      spacedButtonDim (widgetStyleDetail::spacedButton (widgetStyleDetail::medium(), 3.0f, 0.0f, 24, 4.0f,
                                                        { 0x90ffffff, 0x00323e44, 0xff576e7a, 0xffffffff,
                                                          0xff1f2a2f, 0xff6f8895, 0xffffa500, 0xff1f2a2f,
                                                          0xffffa500, 0xffffffff, 0xff444444, 0xff000000 })),
      iconButton (widgetStyleDetail::iconButton (3.0f, 1.0f, 24, 4,
                                                 { 0xc0ffffff, 0xff1f2a2f, 0xff576e7a, 0xffffffff, 0xff1f2a2f,
                                                   0xff6f8895, 0xffffa500, 0xff474027, 0xffffa500, 0x66ffffff,
                                                   0x661f2a2f, 0x66576e7a })),
      iconButtonFlat (widgetStyleDetail::iconButton (3.0f, 0.0f, 24, 4,
                                                     { 0xc0ffffff, 0xff323e44, 0xff576e7a, 0xffffffff, 0xff1f2a2f,
                                                       0xff6f8895, 0xffffa500, 0xff1f2a2f, 0xffffa500, 0x66ffffff,
                                                       0x00000000, 0x00000000 })),
      iconButtonTab (widgetStyleDetail::iconButton (0.0f, 0.0f, 30, 8,
                                                    { 0xc0ffffff, 0xff353a3d, 0x60ffffff, 0xffffffff, 0xff353a3d,
                                                      0xff6f8895, 0xffffa500, 0xff353a3d, 0xffffa500, 0x66ffffff,
                                                      0x00000000, 0x00000000 })),
      comboList (widgetStyleDetail::list (3.0f, 28, 0xff576e7a, 1.0f, 0x00000000, 0x00ffffff, 0x00000000)),
      plainList (widgetStyleDetail::list (0.0f, 28, 0x00000000, 0.0f, 0xff576e7a, 0xff6f8895, 0xff6f8895)),
      roundList (widgetStyleDetail::list (5.0f, 32, 0xff576e7a, 1.0f, 0xff576e7a, 0xff6f8895, 0xff6f8895)),
      gridList (widgetStyleDetail::gridList (0xff273339, 0xff576e7a, 0xffffffff, 0xff323e44)),
      gridListAlt (widgetStyleDetail::gridList (0xfff919f0, 0xff00bfff, 0xff000000, 0xffffdead)),
      iconGrid (widgetStyleDetail::iconGrid (0xff273339, 1.0f)),
      iconGridPlain (widgetStyleDetail::iconGridPlainColumn()),
      combo { comboList, widgetStyleDetail::comboFaceColumn() },
      comboRound { roundList, widgetStyleDetail::roundFaceColumn() },
      comboGridAlt { gridListAlt, widgetStyleDetail::roundFaceColumn() },
      comboGrid { gridList, widgetStyleDetail::roundFaceColumn() },
      scrollbar (widgetStyleDetail::scrollbarColumn()),
      scrollbarAlt (widgetStyleDetail::scrollbar ({ 0xff576e7a, 0xff323e44, 0xff000000, 0xffff0000, 0xff6f8895,
                                                    0xbb323e44, 0xffffff00, 0xfff0f00f, 0xff6f8895, 0xff323e44,
                                                    0xff0ff00f, 0xff0f00ff, 0xffffffff, 0xff444444, 0xff444444,
                                                    0xff000000 })),
      scrollableList (widgetStyleDetail::scrollableList (plainList)),
      scrollableIconGrid (widgetStyleDetail::scrollableIconGrid()),
      scrollableCombo { scrollableList, widgetStyleDetail::comboFaceColumn() },
      textEditor (widgetStyleDetail::textEditor()),
      colourGrid (widgetStyleDetail::colourGridColumn()),
      colourGridAlt (widgetStyleDetail::colourGridColumn()),
      comboFace (widgetStyleDetail::roundFaceColumn()),
      colourPicker { widgetStyleDetail::colourGridColumn(),
                     widgetStyleDetail::pickerFace ({ 0xffcbced0, 0xff323e44, 0x00000000, 0xffffffff, 0xff323e44,
                                                      0x00000000, 0xffffffff, 0xff323e44, 0x00000000, 0x28ffffff,
                                                      0xff323e44, 0x00000000 }) },
      iconPicker { widgetStyleDetail::scrollableIconGrid(),
                   widgetStyleDetail::pickerFace ({ 0xffcbced0, 0xff323e44, 0x00000000, 0xffcbced0, 0xff323e44,
                                                    0x00000000, 0xffcbced0, 0xff323e44, 0x00000000, 0xffcbced0,
                                                    0xff323e44, 0x00000000 }) }
{
}

//==============================================================================
bool operator== (const CheckboxTheme& a, const CheckboxTheme& b)
{
    // sameFields lives in another namespace and finds these operators for nested records by
    // argument-dependent lookup, so they have to stay in the namespace of the record types.
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const CheckboxTheme& a, const CheckboxTheme& b)
{
    // Written as the negation of ==, here and in the pairs below, so the two cannot contradict
    // each other and a new field needs listing in forEachField only.
    return ! (a == b);
}

bool operator== (const ButtonTheme& a, const ButtonTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const ButtonTheme& a, const ButtonTheme& b)
{
    return ! (a == b);
}

bool operator== (const SpacedButtonTheme& a, const SpacedButtonTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const SpacedButtonTheme& a, const SpacedButtonTheme& b)
{
    return ! (a == b);
}

bool operator== (const IconButtonTheme& a, const IconButtonTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const IconButtonTheme& a, const IconButtonTheme& b)
{
    return ! (a == b);
}

bool operator== (const ListTheme& a, const ListTheme& b)
{
    // Colours compare by their full ARGB value, so 0x00ffffff and 0x00000000 count as different
    // although neither shows; comboList has both among its row borders.
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const ListTheme& a, const ListTheme& b)
{
    return ! (a == b);
}

bool operator== (const GridListTheme& a, const GridListTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const GridListTheme& a, const GridListTheme& b)
{
    return ! (a == b);
}

bool operator== (const ScrollbarTheme& a, const ScrollbarTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const ScrollbarTheme& a, const ScrollbarTheme& b)
{
    return ! (a == b);
}

bool operator== (const ComboFaceTheme& a, const ComboFaceTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const ComboFaceTheme& a, const ComboFaceTheme& b)
{
    return ! (a == b);
}

bool operator== (const PickerFaceTheme& a, const PickerFaceTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const PickerFaceTheme& a, const PickerFaceTheme& b)
{
    return ! (a == b);
}

bool operator== (const IconGridTheme& a, const IconGridTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const IconGridTheme& a, const IconGridTheme& b)
{
    return ! (a == b);
}

bool operator== (const ColourGridTheme& a, const ColourGridTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const ColourGridTheme& a, const ColourGridTheme& b)
{
    return ! (a == b);
}

bool operator== (const TextEditorTheme& a, const TextEditorTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const TextEditorTheme& a, const TextEditorTheme& b)
{
    return ! (a == b);
}

bool operator== (const ComboTheme& a, const ComboTheme& b)
{
    // The list and the face inside are compared by the ListTheme and ComboFaceTheme operators
    // above. The list in combo is a copy of comboList, so its values count and not where they came
    // from.
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const ComboTheme& a, const ComboTheme& b)
{
    return ! (a == b);
}

bool operator== (const ComboGridTheme& a, const ComboGridTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const ComboGridTheme& a, const ComboGridTheme& b)
{
    return ! (a == b);
}

bool operator== (const ScrollableList& a, const ScrollableList& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const ScrollableList& a, const ScrollableList& b)
{
    return ! (a == b);
}

bool operator== (const ScrollableComboTheme& a, const ScrollableComboTheme& b)
{
    // Goes two levels deep: the ScrollableList inside is compared by its own operator, which in
    // turn goes to those of ListTheme and ScrollbarTheme.
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const ScrollableComboTheme& a, const ScrollableComboTheme& b)
{
    return ! (a == b);
}

bool operator== (const ScrollableIconGrid& a, const ScrollableIconGrid& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const ScrollableIconGrid& a, const ScrollableIconGrid& b)
{
    return ! (a == b);
}

bool operator== (const ColourPickerTheme& a, const ColourPickerTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const ColourPickerTheme& a, const ColourPickerTheme& b)
{
    return ! (a == b);
}

bool operator== (const IconPickerTheme& a, const IconPickerTheme& b)
{
    // The first part is a ScrollableIconGrid, so a difference in its grid or scroll bar passes up
    // through that record's operator and makes the pickers unequal.
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const IconPickerTheme& a, const IconPickerTheme& b)
{
    return ! (a == b);
}

bool operator== (const MonoTextTheme& a, const MonoTextTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const MonoTextTheme& a, const MonoTextTheme& b)
{
    return ! (a == b);
}

bool operator== (const TileTheme& a, const TileTheme& b)
{
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const TileTheme& a, const TileTheme& b)
{
    return ! (a == b);
}

bool operator== (const WidgetStyle& a, const WidgetStyle& b)
{
    // Composites hold copies, so after a change to comboList in one style its combo still equals
    // the other style's combo; the difference lies in comboList itself.
    return widgetStyleDetail::sameFields (a, b);
}

bool operator!= (const WidgetStyle& a, const WidgetStyle& b)
{
    return ! (a == b);
}
