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
    disabled. Copying and destroying are member-wise. Message thread.
*/
struct WidgetStyle
{
    //==============================================================================
    struct CheckboxTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        int height = 0;
        juce::String checkedGlyph;
        juce::String uncheckedGlyph;
        float glyphSize = 0.0f;
        juce::Colour normalColour, hoverColour, onColour, disabledColour;
    };

    struct ButtonTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cornerRadius = 0.0f;
        float borderWidth = 0.0f;
        int height = 0;
        juce::Colour normalText, normalFill, normalBorder;
        juce::Colour hoverText, hoverFill, hoverBorder;
        juce::Colour downText, downFill, downBorder;
        juce::Colour disabledText, disabledFill, disabledBorder;
    };

    struct SpacedButtonTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cornerRadius = 0.0f;
        float borderWidth = 0.0f;
        int height = 0;
        float spacing = 0.0f;
        juce::Colour normalText, normalFill, normalBorder;
        juce::Colour hoverText, hoverFill, hoverBorder;
        juce::Colour downText, downFill, downBorder;
        juce::Colour disabledText, disabledFill, disabledBorder;
    };

    struct IconButtonTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cornerRadius = 0.0f;
        float borderWidth = 0.0f;
        int height = 0;
        int iconX = 0;
        float iconSize = 0.0f;
        juce::Colour normalText, normalFill, normalBorder;
        juce::Colour hoverText, hoverFill, hoverBorder;
        juce::Colour downText, downFill, downBorder;
        juce::Colour disabledText, disabledFill, disabledBorder;
    };

    /** Rows of a list; each state says whether the row shows `icon`. */
    struct ListTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cornerRadius = 0.0f;
        float rowBorderWidth = 0.0f;
        int rowHeight = 0;
        int textX = 0;
        int textRightPadding = 0;
        juce::Colour listBorderColour;
        float listBorderWidth = 0.0f;
        int iconX = 0;
        float iconSize = 0.0f;
        juce::String icon;
        juce::Colour normalText, normalFill, normalBorder;
        bool normalShowIcon = false;
        juce::Colour hoverText, hoverFill, hoverBorder;
        bool hoverShowIcon = false;
        juce::Colour selectedText, selectedFill, selectedBorder;
        bool selectedShowIcon = false;
        juce::Colour disabledText, disabledFill, disabledBorder;
        bool disabledShowIcon = false;
    };

    struct GridListTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cellRadius = 0.0f;
        float cellBorderWidth = 0.0f;
        int rowHeight = 0;
        juce::Colour backgroundColour;
        juce::Colour backgroundBorderColour;
        float padding = 0.0f;
        juce::Colour normalText, normalFill, normalBorder;
        juce::Colour hoverText, hoverFill, hoverBorder;
        juce::Colour selectedText, selectedFill, selectedBorder;
        juce::Colour disabledText, disabledFill, disabledBorder;
    };

    struct ScrollbarTheme
    {
        int margin = 0;
        int thickness = 0;
        int minThumbLength = 0;
        float thumbRadius = 0.0f;
        float thumbBorderWidth = 0.0f;
        float trackPadding = 0.0f;
        float trackRadius = 0.0f;
        juce::Colour normalThumbFill, normalThumbBorder, normalTrackFill, normalTrackBorder;
        juce::Colour hoverThumbFill, hoverThumbBorder, hoverTrackFill, hoverTrackBorder;
        juce::Colour dragThumbFill, dragThumbBorder, dragTrackFill, dragTrackBorder;
        juce::Colour disabledThumbFill, disabledThumbBorder, disabledTrackFill, disabledTrackBorder;
    };

    /** The closed face of a drop-down. */
    struct ComboFaceTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cornerRadius = 0.0f;
        float borderWidth = 0.0f;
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
    };

    /** The closed face of a colour or icon picker. */
    struct PickerFaceTheme
    {
        float cornerRadius = 0.0f;
        float borderWidth = 0.0f;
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
    };

    struct IconGridTheme
    {
        float cornerRadius = 0.0f;
        float cellBorderWidth = 0.0f;
        int iconPadding = 0;
        juce::Colour backgroundColour;
        juce::Colour backgroundBorderColour;
        float padding = 0.0f;
        juce::Colour normalIcon, normalFill, normalBorder;
        juce::Colour hoverIcon, hoverFill, hoverBorder;
        juce::Colour selectedIcon, selectedFill, selectedBorder;
        juce::Colour disabledIcon, disabledFill, disabledBorder;
    };

    struct ColourGridTheme
    {
        float cellRadius = 0.0f;
        float cellBorderWidth = 0.0f;
        int cellHeight = 0;
        juce::Colour backgroundColour;
        juce::Colour borderColour;
        float padding = 0.0f;
        juce::Colour cellBorderColour;
        juce::Colour hoverBorderColour;
        juce::Colour selectedBorderColour;
        juce::Colour extraColour;
    };

    struct TextEditorTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float cornerRadius = 0.0f;
        float borderWidth = 0.0f;
        juce::Colour normalText, normalFill, normalBorder;
        juce::Colour focusedText, focusedFill, focusedBorder;
    };

    struct ComboTheme
    {
        ListTheme list;
        ComboFaceTheme face;
    };

    struct ComboGridTheme
    {
        GridListTheme grid;
        ComboFaceTheme face;
    };

    /** A list with a scroll bar inside a bordered frame. */
    struct ScrollableList
    {
        ListTheme list;
        ScrollbarTheme scrollbar;
        juce::Colour backgroundColour;
        float cornerRadius = 0.0f;
        int inset = 0;
        juce::Colour borderColour;
        int padding = 0;
        int scrollbarGap = 0;
        juce::Colour separatorColour;
    };

    struct ScrollableComboTheme
    {
        ScrollableList scrollableList;
        ComboFaceTheme face;
    };

    /** An icon grid with a scroll bar, framed as ScrollableList. */
    struct ScrollableIconGrid
    {
        IconGridTheme grid;
        ScrollbarTheme scrollbar;
        juce::Colour backgroundColour;
        float cornerRadius = 0.0f;
        int inset = 0;
        juce::Colour borderColour;
        int padding = 0;
        int scrollbarGap = 0;
        juce::Colour separatorColour;
    };

    struct ColourPickerTheme
    {
        ColourGridTheme grid;
        PickerFaceTheme face;
    };

    struct IconPickerTheme
    {
        ScrollableIconGrid scrollableGrid;
        PickerFaceTheme face;
    };

    struct MonoTextTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        int int1 = 0;
        int int2 = 0;
        juce::Colour colour1, colour2, colour3, colour4, colour5, colour6, colour7;
    };

    struct TileTheme
    {
        juce::Font font;
        float fontSize = 0.0f;
        float float1 = 0.0f;
        float float2 = 0.0f;
        int int1 = 0;
        int int2 = 0;
        float float3 = 0.0f;
        int int3 = 0;
        float float4 = 0.0f;
        juce::Colour colour1, colour2, colour3, colour4, colour5, colour6;
        juce::Colour colour7, colour8, colour9, colour10, colour11, colour12;
    };

    //==============================================================================
    /** Every member at its default, built in declaration order: the sources
        of the composite records come first, and each composite holds its own
        copy.
    */
    WidgetStyle();

    //==============================================================================
    CheckboxTheme checkbox;
    MonoTextTheme monoText;
    ButtonTheme button;
    SpacedButtonTheme spacedButton;
    ButtonTheme buttonOutline, buttonLarge, buttonMono, buttonSmall, buttonFlat, buttonGreen, buttonModal;
    SpacedButtonTheme spacedButtonOutline;
    TileTheme tile;
    SpacedButtonTheme spacedButtonFlat, spacedButtonTab, spacedButtonTabSmall, spacedButtonDim;
    IconButtonTheme iconButton, iconButtonFlat, iconButtonTab;
    ListTheme comboList, plainList, roundList;
    GridListTheme gridList, gridListAlt;
    IconGridTheme iconGrid, iconGridPlain;
    ComboTheme combo;
    ComboTheme comboRound;
    ComboGridTheme comboGridAlt;
    ComboGridTheme comboGrid;
    ScrollbarTheme scrollbar, scrollbarAlt;
    ScrollableList scrollableList;
    ScrollableIconGrid scrollableIconGrid;
    ScrollableComboTheme scrollableCombo;
    TextEditorTheme textEditor;
    ColourGridTheme colourGrid, colourGridAlt;
    ComboFaceTheme comboFace;
    ColourPickerTheme colourPicker;
    IconPickerTheme iconPicker;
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
