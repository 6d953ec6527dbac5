#pragma once

#include <juce_graphics/juce_graphics.h>

#include "resources/EmbeddedFonts.h"

#include <array>
#include <map>

namespace zet
{
/** One widget theme: sizes, fonts, a grey ramp, the named colours, the box and
    background colour lists and one style map per widget kind.

    A theme is built in place and never copied or moved: components keep
    pointers to its fonts, colours and style records for the whole run. Style
    maps are std::map, whose nodes never move, and nothing is erased from them,
    so a record's address stays valid while the theme lives.

    Message thread only: a style lookup may insert a record.
*/
struct Theme
{
    //==============================================================================
    /** Interaction states, the second key of the two-level style maps. The
        same number means different things for different kinds, hence the
        repeated values.
    */
    enum class WidgetState : int
    {
        normal = 0,

        // Scrollbar
        mouseOver = 1,
        thumbDragged = 2,

        // Select, SearchableSelect, ColorPicker, IconPicker
        popupOpen = 1,
        popupDisabled = 2,

        // TextField, Knob
        fieldDisabled = 1,

        // Button
        hover = 1,
        pressed = 2,
        disabled = 3,
        selected = 4
    };

    /** Variant keys, one enum per widget kind. Only the numbers are stored:
        the maps are keyed by int so that any number from a caller works.
    */
    enum class PanelVariant : int { defaultPanel = 0, squareEdge = 1 };
    enum class SpinnerVariant : int { defaultSpinner = 0 };
    enum class ScrollbarVariant : int { defaultScrollbar = 0, thick = 1, thin = 2 };
    enum class SelectVariant : int { defaultSelect = 0 };
    enum class TextFieldVariant : int { defaultField = 0, plain = 1, small = 2, large = 3 };
    enum class ColorGridVariant : int { defaultGrid = 0 };
    enum class ColorPickerVariant : int { defaultPicker = 0 };
    enum class IconGridVariant : int { defaultGrid = 0, noPanel = 1 };
    enum class IconGridFilterVariant : int { defaultFilter = 0 };
    enum class IconPickerVariant : int { defaultPicker = 0 };
    enum class KnobVariant : int { defaultKnob = 0, flatDark = 1, smallLight = 2, smallDark = 3 };
    enum class DialogVariant : int { defaultDialog = 0 };
    enum class ListVariant : int { defaultList = 0, noPanel = 1, compact = 2, compactRows = 3, rows = 4 };
    enum class ListScrollableVariant : int { defaultList = 0, select = 1, searchableSelect = 2, filter = 3 };
    enum class ListFilterVariant : int { defaultFilter = 0 };
    enum class SearchableSelectVariant : int { defaultSelect = 0 };
    enum class IconGridScrollableVariant : int { defaultGrid = 0, noPanel = 1 };

    enum class ButtonVariant : int
    {
        standard = 0,
        primary = 1,
        text = 2,
        link = 3,
        hoverLink = 4,
        icon = 5,
        listRow = 6,
        listRowPadded = 7,
        listRowCompact = 8,
        checkbox = 9,
        clearIcon = 10,
        tile = 11,
        smallSquare = 12,
        small = 13,
        smallCheckbox = 14,
        smallBoldToggle = 15,
        narrow = 16,
        transport = 17,
        smallSquareCorners = 18,
        smallPrimary = 19,
        smallOrange = 20,
        smallRed = 21,
        iconToggle = 22,
        solo = 23,
        mute = 24,
        textToggle = 25,
        accentIcon = 26,
        faintIcon = 27,
        smallFaintIcon = 28
    };

    /** The int key of a variant or state enum. */
    template <typename Enum>
    static constexpr int key (Enum e) noexcept    { return static_cast<int> (e); }

    //==============================================================================
    // Style records. Plain values: a copy shares strings and fonts, a move
    // assignment exchanges the strings and takes over the fonts.

    /** A Panel: its whole bounds painted as a rounded box. */
    struct PanelStyle
    {
        juce::String name { "Panel" };
        bool backgroundGradient = false;
        juce::Colour backgroundColor { 0xffffffff };
        juce::Colour backgroundTopColor { 0xfff3f2f1 };
        juce::Colour backgroundBottomColor { 0xffe5e4e3 };
        bool borderGradient = false;
        juce::Colour borderColor { 0xffbbbbbb };
        juce::Colour borderTopColor { 0xffffffff };
        juce::Colour borderBottomColor { 0x22000000 };
        float radius = 5.1f;
        float borderWidth = 0.85f;
    };

    /** The busy indicator: overlay, box, title and message. */
    struct SpinnerStyle
    {
        juce::String name { "Spinner" };
        juce::Font titleFont { EmbeddedFonts::robotoRegularFont() };
        juce::Font messageFont { EmbeddedFonts::robotoRegularFont() };
        juce::Colour overlayColor { 0x7f000000 };
        juce::Colour boxColor { 0xaa000000 };
        juce::Colour titleColor { 0xccffffff };
        juce::Colour messageColor { 0xffffffff };
    };

    /** A scrollbar: track box and thumb box. */
    struct ScrollbarStyle
    {
        juce::String name { "Scrollbar" };
        float thickness = 7.65f;
        bool trackVisible = true;
        float trackBorderWidth = 0.0f;
        float trackRadius = 4.25f;
        juce::Colour trackColor { 0xffffffff };
        juce::Colour trackBorderColor { 0xffbdbdbd };
        juce::Colour thumbColor { 0xffcccccc };
        juce::Colour thumbBorderColor { 0xffaaaaaa };
        float thumbBorderWidth = 0.0f;
        float thumbRadius = 4.25f;
        float thumbInset = 0.0f;
    };

    /** A drop-down: box, text and arrow icon. */
    struct SelectStyle
    {
        juce::String name { "Select" };
        bool bold = false;
        float height = 21.25f;
        float paddingLeft = 10.2f;
        float paddingRight = 3.4f;
        float iconGap = 6.8f;
        float fontHeight = 13.17f;
        float iconSize = 13.6f;
        bool backgroundVisible = true;
        bool borderVisible = true;
        bool backgroundGradient = true;
        bool borderGradient = true;
        bool underlined = false;
        float borderWidth = 0.42f;
        float radius = 5.1f;
        int justification = juce::Justification::left;
        juce::Colour textColor { 0xff494848 };
        juce::Colour backgroundColor { 0xffffffff };
        juce::Colour backgroundTopColor { 0xffffffff };
        juce::Colour backgroundBottomColor { 0xffffffff };
        juce::Colour borderColor { 0xff888888 };
        juce::Colour borderTopColor { 0xff9b9b9b };
        juce::Colour borderBottomColor { 0xff717171 };
    };

    /** Same fields as SelectStyle; only the name differs. */
    struct SearchableSelectStyle : public SelectStyle
    {
        SearchableSelectStyle()    { name = "SearchableSelect"; }
    };

    /** A boxed single-line text field around a JUCE text editor. */
    struct TextFieldStyle
    {
        juce::String name { "TextField" };
        juce::Font font { EmbeddedFonts::robotoMonoRegularFont() };
        float horizontalScale = 0.85f;
        float extraKerning = 0.0f;
        float height = 21.25f;
        float textInsetX = 0.85f;
        float textInsetY = -3.4f;
        float textExtraHeight = 0.0f;
        float fontHeight = 15.3f;
        bool backgroundVisible = true;
        bool spareFlag = true;
        float borderWidth = 0.42f;
        float radius = 5.1f;
        int justification = juce::Justification::left;
        juce::Colour textColor { 0xff494848 };
        juce::Colour backgroundColor { 0xffffffff };
        juce::Colour highlightedTextColor { 0xff000000 };
        juce::Colour highlightColor { 0xff8dc2db };
        juce::Colour borderColor { 0xff888888 };
        juce::Colour caretColor { 0xff2289ba };
        juce::Colour spareColor { 0xff999999 };
    };

    /** The grid of colour swatches. */
    struct ColorGridStyle
    {
        juce::String name { "ColorGrid" };
        int panelVariant = 0;
        int columns = 4;
        float cellWidth = 25.5f;
        float cellHeight = 17.0f;
        float gap = 2.55f;
        float padding = 3.4f;
        juce::Colour selectionColor { 0xff2289ba };
    };

    /** The colour drop-down: box, swatch, text and arrow icon. */
    struct ColorPickerStyle
    {
        juce::String name { "ColorPicker" };
        bool bold = false;
        float height = 21.25f;
        float paddingLeft = 6.8f;
        float paddingRight = 3.4f;
        float iconGap = 6.8f;
        float fontHeight = 13.17f;
        float iconSize = 13.6f;
        bool backgroundVisible = true;
        bool borderVisible = true;
        bool backgroundGradient = true;
        bool borderGradient = true;
        bool underlined = false;
        float borderWidth = 0.42f;
        float radius = 5.1f;
        float swatchWidth = 25.5f;
        float swatchHeight = 13.6f;
        float swatchGap = 6.8f;
        float swatchRadius = 2.55f;
        float swatchBorderWidth = 0.0f;
        int justification = juce::Justification::left;
        juce::Colour backgroundColor { 0xffffffff };
        juce::Colour backgroundTopColor { 0xffffffff };
        juce::Colour backgroundBottomColor { 0xffffffff };
        juce::Colour borderColor { 0xff888888 };
        juce::Colour borderTopColor { 0xff9b9b9b };
        juce::Colour borderBottomColor { 0xff717171 };
        juce::Colour textColor { 0xff494848 };
        juce::Colour swatchBorderColor { 0xff888888 };
    };

    /** The grid of icons. */
    struct IconGridStyle
    {
        juce::String name { "IconGrid" };
        int panelVariant = 0;
        int columns = 6;
        float cellSize = 27.2f;
        float gap = 5.1f;
        float padding = 6.8f;
        float selectionInset = 1.7f;
        bool panelVisible = true;
        bool spareFlag = false;
        juce::Colour iconColor { 0xff494848 };
        juce::Colour selectedIconColor { 0xfff1f0ef };
        juce::Colour selectionColor { 0xff2289ba };
    };

    /** The icon grid with a search field above it. */
    struct IconGridFilterStyle
    {
        juce::String name { "IconGridFilter" };
        int iconGridVariant = 1;
        int panelVariant = 0;
        float margin = 3.4f;
        float scrollbarGap = 1.7f;
        bool spareFlag = true;
        float searchGap = 1.7f;
        float iconInset = 3.4f;
        juce::Colour searchFieldColor { 0xffeeeeee };
        juce::Colour searchIconColor { 0xffa4a3a3 };
    };

    /** The icon drop-down: box, preview, text and arrow icon. */
    struct IconPickerStyle
    {
        juce::String name { "IconPicker" };
        bool bold = false;
        float height = 21.25f;
        float popupWidth = 187.0f;
        float paddingLeft = 6.8f;
        float paddingRight = 3.4f;
        float iconGap = 6.8f;
        float fontHeight = 13.17f;
        float iconSize = 13.6f;
        bool backgroundVisible = true;
        bool borderVisible = true;
        bool backgroundGradient = true;
        bool borderGradient = true;
        bool underlined = false;
        float borderWidth = 0.42f;
        float radius = 5.1f;
        float previewSize = 18.7f;
        float previewGap = 6.8f;
        float previewRadius = 2.55f;
        float previewBorderWidth = 0.0f;
        juce::Colour previewBorderColor { 0xff000000 };
        int justification = juce::Justification::left;
        juce::Colour textColor { 0xff494848 };
        juce::Colour backgroundColor { 0xffffffff };
        juce::Colour backgroundTopColor { 0xffffffff };
        juce::Colour backgroundBottomColor { 0xffffffff };
        juce::Colour borderColor { 0xff888888 };
        juce::Colour borderTopColor { 0xff9b9b9b };
        juce::Colour borderBottomColor { 0xff717171 };
    };

    /** Geometry relative to `size`: "Percent" fields are percent of it,
        "Factor" fields thirty-seconds of it.
    */
    struct KnobStyle
    {
        juce::String name { "Knob" };
        juce::String pointerShape { "RoundedDash" };
        bool shadowVisible = true;
        bool textVisible = true;
        bool arcVisible = true;
        bool ticksVisible = true;
        float size = 25.5f;
        float marginPercent = 68.0f;
        float topMarginPercent = 10.2f;
        bool bodyGradient = true;
        bool borderGradient = true;
        float borderWidthPercent = 4.25f;
        float pointerDistancePercent = 51.0f;
        float pointerWidthPercent = 8.5f;
        float pointerLengthPercent = 29.75f;
        float labelHeightFactor = 10.2f;
        float labelGapPercent = 8.5f;
        float valueHeightFactor = 11.9f;
        float indicatorSizePercent = 8.5f;
        juce::Colour bodyColor { 0xffffffff };
        juce::Colour bodyTopColor { 0xffffffff };
        juce::Colour bodyBottomColor { 0xfff2f2f2 };
        juce::Colour borderColor { 0xff888888 };
        juce::Colour borderTopColor { 0xffdddddd };
        juce::Colour borderBottomColor { 0xff666666 };
        juce::Colour pointerColor { 0xff2289ba };
        juce::Colour arcTrackColor { 0xffbbbbbb };
        juce::Colour arcValueColor { 0xff2289ba };
        juce::Colour tickColor { 0xff999999 };
        juce::Colour textColor { 0xff777777 };
        juce::Colour indicatorColor { 0xff2289ba };
    };

    /** Dialog and alert frames. */
    struct DialogStyle
    {
        juce::String name { "Dialog" };
        float borderWidth = 1.06f;
        float radius = 5.1f;
        juce::Font titleFont { EmbeddedFonts::latoBoldFont() };
        float titleFontHeight = 15.3f;
        bool titleVisible = true;
        bool footerVisible = false;
        float titleHeight = 25.5f;
        float footerHeight = 34.0f;
        float defaultWidth = 170.0f;
        float defaultHeight = 85.0f;
        float alertWidth = 297.5f;
        float alertHeight = 153.0f;
        float alertButtonWidth = 76.5f;
        float margin = 8.5f;
        float spareSize = 10.2f;
        bool titleGradient = true;
        juce::Colour backgroundColor { 0xffececec };
        juce::Colour borderColor { 0xffbab9ba };
        juce::Colour titleBarColor { 0xffe1dfe1 };
        juce::Colour titleBarTopColor { 0xfff0eff0 };
        juce::Colour titleBarBottomColor { 0xffd5d3d5 };
        juce::Colour spareColor { 0xffd4d4d4 };
        juce::Colour titleColor { 0xff494848 };
        juce::Colour separatorColor { 0xff999999 };
        juce::Colour overlayColor { 0x40000000 };
    };

    /** The tooltip bubble (one inline record per theme). */
    struct TooltipStyle
    {
        juce::String name { "Tooltip" };
        juce::Colour backgroundColor { 0xff000000 };
        juce::Colour textColor { 0xffffffff };
        juce::Font font { EmbeddedFonts::robotoRegularFont() };
        float fontHeight = 11.9f;
        float spacing = 6.8f;
        float maxWidth = 255.0f;
        float radius = 5.1f;
        float marginX = 0.85f;
        float marginY = 2.55f;
        float paddingX = 2.55f;
        float paddingY = 2.55f;
        juce::Colour shadowColor { 0x88000000 };
        float shadowRadius = 1.27f;
        float shadowOffsetX = 0.85f;
        float shadowOffsetY = 0.85f;
        bool shadowVisible = true;
    };

    /** A list of button rows. */
    struct ListStyle
    {
        juce::String name { "List" };
        float width = 212.5f;
        int buttonVariant = 6;
        bool checkIcons = true;
        bool spareFlag1 = false;
        bool spareFlag2 = false;
        bool panelVisible = true;
        float spareSize1 = 0.0f;
        float spareSize2 = 0.0f;
        float padding = 3.4f;
    };

    /** A list inside a scrolling viewport. */
    struct ListScrollableStyle
    {
        juce::String name { "ListScrollable" };
        int listVariant = 2;
        int panelVariant = 0;
        bool panelVisible = true;
        float padding = 1.7f;
        float scrollbarGap = 1.7f;
    };

    /** A scrolling list with a search field above it. */
    struct ListFilterStyle
    {
        juce::String name { "ListFilter" };
        int listScrollableVariant = 3;
        int panelVariant = 0;
        float margin = 2.55f;
        float searchGap = 1.7f;
        float iconInset = 3.4f;
        juce::Colour searchFieldColor { 0xffeeeeee };
        juce::Colour searchIconColor { 0xffa4a3a3 };
    };

    /** An icon grid inside a scrolling viewport (no component reads it). */
    struct IconGridScrollableStyle
    {
        juce::String name { "IconGridScrollable" };
        int iconGridVariant = 1;
        int panelVariant = 0;
        float padding = 3.4f;
        float scrollbarGap = 3.4f;
        bool panelVisible = true;
    };

    /** The record of every button-like control (see the box rule of the
        widgets). `justification` holds juce::Justification flags.
    */
    struct ButtonStyle
    {
        juce::String name { "Button" };
        bool bold = false;
        bool boldWhenSelected = false;
        float height = 21.25f;
        float paddingLeft = 10.2f;
        float paddingRight = 10.2f;
        float stackOffsetY = 0.0f;
        float iconGap = 6.8f;
        float fontHeight = 13.6f;
        float iconSize = 13.6f;
        bool iconAbove = false;
        bool backgroundVisible = true;
        bool borderVisible = true;
        bool backgroundGradient = true;
        bool borderGradient = true;
        bool underlined = false;
        float borderWidth = 0.42f;
        float radius = 5.1f;
        int justification = juce::Justification::centred;
        juce::Colour textColor { 0xff494848 };
        juce::Colour backgroundColor { 0xffffffff };
        juce::Colour backgroundTopColor { 0xffffffff };
        juce::Colour backgroundBottomColor { 0xfff2f2f2 };
        juce::Colour borderColor { 0xff888888 };
        juce::Colour borderTopColor { 0xffc3c3c3 };
        juce::Colour borderBottomColor { 0xff444444 };
        bool shadowVisible = true;
        juce::Colour shadowColor { 0x33000000 };
        float shadowRadius = 1.27f;
        float shadowOffsetX = 0.85f;
        float shadowOffsetY = 0.85f;
        float marginX = 0.85f;
        float marginY = 2.55f;
        float textOffsetY = -0.21f;
    };

    //==============================================================================
    // Style maps: variant -> record, or variant -> state -> record. Indexing
    // with operator[] is the look-up-or-insert rule: a missing key inserts the
    // record's defaults (or an empty state map).

    template <typename Record>
    using StyleMap = std::map<int, Record>;

    template <typename Record>
    using StateStyleMap = std::map<int, std::map<int, Record>>;

    //==============================================================================
    /** Builds the default theme in place: palette, colour lists, then every
        default style (panels, spinner, buttons and the other builders).
        Message thread (or whichever thread builds the registry).
    */
    Theme();

    /** Destroys the members in reverse order. */
    ~Theme();

    //==============================================================================
    // Identity and sizes
    juce::String name;
    int id = 0;
    float fontSize = 12.75f;
    float heading1Size = 22.1f;
    float heading2Size = 18.7f;
    float heading3Size = 15.3f;
    float heading4Size = 13.6f;
    float heading5Size = 11.9f;
    float heading6Size = 11.05f;
    float borderRadius = 5.1f;
    float borderWidth = 0.85f;
    float scale = 0.85f;

    // Fonts (height 14 copies of the embedded fonts)
    juce::Font fontRegular { EmbeddedFonts::robotoRegularFont() };
    juce::Font fontLight { EmbeddedFonts::robotoLightFont() };
    juce::Font fontLightItalic { EmbeddedFonts::robotoLightItalicFont() };
    juce::Font fontBold { EmbeddedFonts::robotoBoldFont() };
    juce::Font fontItalic { EmbeddedFonts::robotoItalicFont() };
    juce::Font fontBoldItalic { EmbeddedFonts::robotoBoldItalicFont() };
    juce::Font fontMono { EmbeddedFonts::robotoMonoRegularFont() };
    juce::Font fontMonoBold { EmbeddedFonts::robotoMonoBoldFont() };
    juce::Font fontMonoLight { EmbeddedFonts::robotoMonoLightFont() };

    /** Entry k is 0xff000000 + k * 0x111111. */
    std::array<juce::Colour, 16> greys;

    // Colours (defaults: the light look)
    juce::Colour auxColor1 { 0xff0000ff };
    juce::Colour auxColor2 { 0xff66aa66 };
    juce::Colour auxColor3 { 0xffaa80aa };
    juce::Colour backgroundColor { 0xffd9d9da };
    juce::Colour noticeBackgroundColor { 0xffffffff };
    juce::Colour surfaceColor { 0xfff1f0ef };
    juce::Colour surfaceAltColor { 0xffedeceb };
    juce::Colour surfaceDarkColor { 0xffe5e4e3 };
    juce::Colour gradientLightColor { 0xfff3f2f1 };
    juce::Colour gradientDarkColor { 0xffe5e4e3 };
    juce::Colour borderColor { 0xffbdbdbd };
    juce::Colour highlightColor { 0xffffffff };
    juce::Colour shadowColor { 0x22000000 };
    juce::Colour textColor { 0xff494848 };
    juce::Colour textInverseColor { 0xffe0e0e0 };
    juce::Colour textLightColor { 0xffedeceb };
    juce::Colour selectionColor { 0xffe5e4e3 };
    juce::Colour accentColor { 0xff2289ba };
    juce::Colour accentLightColor { 0xff469cc5 };
    juce::Colour accentDarkColor { 0xff1c729b };
    juce::Colour secondaryColor { 0xfffbae20 };
    juce::Colour secondaryMidColor { 0xffffa000 };
    juce::Colour secondaryLightColor { 0xffffd149 };
    juce::Colour secondaryDarkColor { 0xffc67100 };
    juce::Colour mutedColor { 0xff888888 };
    juce::Colour mutedLightColor { 0xffaaaaaa };
    juce::Colour mutedDarkColor { 0xff707070 };
    juce::Colour windowBackgroundColor { 0xffececec };
    juce::Colour errorColor { 0xffff0000 };
    juce::Colour warningColor { 0xffffa500 };
    juce::Colour successColor { 0xff00c853 };
    juce::Colour infoColor { 0xff2196f3 };
    juce::Colour gridBackgroundColor { 0xff3f6d83 };
    juce::Colour pageButtonColor { 0xff8f979b };
    juce::Colour pageButtonSelectedColor { 0xff84b3c9 };
    juce::Colour controlButtonColor { 0xff8f979b };
    juce::Colour controlButtonActiveColor { 0xfff14848 };
    juce::Colour boxIconColor { 0xffaaaaaa };
    juce::Colour separatorColor { 0xffb0b0b0 };
    juce::Colour chartBackgroundColor { 0xffffffff };
    juce::Colour chartGridColor { 0xffcccccc };
    juce::Colour chartLineColor { 0xff2289ba };
    juce::Colour chartFillColor { 0x332289ba };
    juce::Colour sectionCaptionColor { 0xffbbbbbb };
    juce::Colour waveformBackgroundColor { 0xffe8e8e8 };
    juce::Colour waveformGridColor { 0xff3f6d83 };
    juce::Colour waveformMarkerColor { 0x99000000 };
    juce::Colour waveformColor { 0xff5b879c };
    juce::Colour cardColor { 0xffe4e4e4 };
    juce::Colour cardBorderColor { 0xffbbbbbb };
    juce::Colour timelineBackgroundColor { 0xfff2f2f2 };
    juce::Colour clipColor { 0xff888888 };
    juce::Colour clipTextColor { 0xff333333 };
    juce::Colour timelineOutsideColor { 0x66eeeeee };
    juce::Colour timelineEndColor { 0xff666666 };
    juce::Colour clipMutedColor { 0xffaaaaaa };
    juce::Colour dropAllowedColor { 0xffdddddd };
    juce::Colour dropPreviewColor { 0xff555555 };
    juce::Colour controlBarColor { 0xffeeeeee };
    juce::Colour meterCaptionColor { 0xff666666 };
    juce::Colour meterBackgroundColor { 0xffcccccc };
    juce::Colour explorerCaptionColor { 0xff666666 };
    juce::Colour thumbnailBackgroundColor { 0xfff3f3f3 };
    juce::Colour previewBackgroundColor { 0xffffffff };
    juce::Colour previewProgressColor { 0x66000000 };
    juce::Colour folderSelectedColor { 0xffdddddd };
    juce::Colour fileSelectedColor { 0xffb6d5e3 };
    juce::Colour badgeTextColor { 0xffffffff };

    /** On-screen colour of box colour numbers 0 to 52: entry 0 the neutral
        box grey, entries 1 to 52 the palette's screen colours. Read it
        through getBoxColor when the number comes from a document.
    */
    juce::Array<juce::Colour> boxColors;

    /** The widgets' optional background fills, copied from the colour fields
        at construction: background, surface, surfaceAlt, surfaceDark,
        windowBackground, aux1, aux2, aux3. Read it through
        getBackgroundColor. A builder that changes those fields afterwards
        calls rebuildBackgroundColors.
    */
    juce::Array<juce::Colour> backgroundColors;

    // Style maps, in widget-kind order
    StyleMap<PanelStyle> panelStyles;
    StyleMap<SpinnerStyle> spinnerStyles;
    StateStyleMap<ButtonStyle> buttonStyles;
    StateStyleMap<ScrollbarStyle> scrollbarStyles;
    StateStyleMap<SelectStyle> selectStyles;
    StateStyleMap<TextFieldStyle> textFieldStyles;
    StyleMap<ColorGridStyle> colorGridStyles;
    StateStyleMap<ColorPickerStyle> colorPickerStyles;
    StyleMap<IconGridStyle> iconGridStyles;
    StyleMap<IconGridFilterStyle> iconGridFilterStyles;
    StateStyleMap<IconPickerStyle> iconPickerStyles;
    StateStyleMap<KnobStyle> knobStyles;
    StyleMap<DialogStyle> dialogStyles;
    TooltipStyle tooltipStyle;
    StyleMap<ListStyle> listStyles;
    StyleMap<ListScrollableStyle> listScrollableStyles;
    StyleMap<ListFilterStyle> listFilterStyles;
    StateStyleMap<SearchableSelectStyle> searchableSelectStyles;
    StyleMap<IconGridScrollableStyle> iconGridScrollableStyles;

    //==============================================================================
    /** The screen colour of a box colour number; transparent black for any
        number outside 0 to 52 (or beyond the list). Message thread.
    */
    juce::Colour getBoxColor (int colorNumber) const noexcept;

    /** The background fill at a background index; an index outside the list
        takes entry 0, an empty list gives transparent black. Message thread.
    */
    juce::Colour getBackgroundColor (int index) const noexcept;

    /** Refills boxColors: entry 0 is neutralBoxColor, then the 52 palette
        screen colours.
    */
    void rebuildBoxColors (juce::Colour neutralBoxColor);

    /** Refills backgroundColors from the colour fields as they are now. */
    void rebuildBackgroundColors();

    //==============================================================================
    // Look-up-or-insert: each returns the record for the key, inserting the
    // record's defaults (and, for two-level maps, an empty state map) when the
    // key is missing. Never fails; the reference stays valid for the theme's
    // life. Message thread.
    PanelStyle& getPanelStyle (int variant);
    SpinnerStyle& getSpinnerStyle (int variant);
    ButtonStyle& getButtonStyle (int variant, int state);
    ScrollbarStyle& getScrollbarStyle (int variant, int state);
    SelectStyle& getSelectStyle (int variant, int state);
    TextFieldStyle& getTextFieldStyle (int variant, int state);
    ColorGridStyle& getColorGridStyle (int variant);
    ColorPickerStyle& getColorPickerStyle (int variant, int state);
    IconGridStyle& getIconGridStyle (int variant);
    IconGridFilterStyle& getIconGridFilterStyle (int variant);
    IconPickerStyle& getIconPickerStyle (int variant, int state);
    KnobStyle& getKnobStyle (int variant, int state);
    DialogStyle& getDialogStyle (int variant);
    ListStyle& getListStyle (int variant);
    ListScrollableStyle& getListScrollableStyle (int variant);
    ListFilterStyle& getListFilterStyle (int variant);
    SearchableSelectStyle& getSearchableSelectStyle (int variant, int state);
    IconGridScrollableStyle& getIconGridScrollableStyle (int variant);

    //==============================================================================
    // Default-style builders. Each rewrites its kind's records in full, so a
    // second run restores them, and reads the theme's palette at the moment it
    // runs. The built-in themes run some of them again after setting their
    // palettes.
    void initButtonStyles();
    void initScrollbarStyles();
    void initSelectStyles();
    void initTextFieldStyles();
    void initColorGridStyles();
    void initColorPickerStyles();
    void initIconGridStyles();
    void initIconGridFilterStyles();
    void initIconPickerStyles();
    void initKnobStyles();
    void initDialogStyles();
    void initListStyles();
    void initListScrollableStyles();
    void initListFilterStyles();
    void initSearchableSelectStyles();
    void initIconGridScrollableStyles();

    /** The default Panel variants 0 to 8 (reading borderRadius, borderWidth,
        surfaceColor and greys[11] now).
    */
    void initPanelStyles();

    /** The default Spinner variant 0 (the built-in themes share it). */
    void initSpinnerStyles();

    //==============================================================================
    // Builders of the built-in themes. Like the default builders, each
    // rewrites its kind's records in full and reads the palette as it is when
    // it runs, so the caller sets the palette first.

    /** Dark Panel variants 0 to 8 (reading surfaceColor, borderRadius,
        borderWidth, greys[3] and greys[5] now).
    */
    void initDarkPanelStyles();

    /** Dark Button variants 0 to 28 in states 0 to 4: variant 0 first, every
        other variant state by state a copy of the finished variant 0.
    */
    void initDarkButtonStyles();

    void initDarkScrollbarStyles();
    void initDarkSelectStyles();
    void initDarkTextFieldStyles();
    void initDarkColorPickerStyles();
    void initDarkIconGridStyles();
    void initDarkIconGridFilterStyles();
    void initDarkIconPickerStyles();
    void initDarkKnobStyles();

    /** Dark Dialog variant 0; its background is backgroundColor as it is now. */
    void initDarkDialogStyles();

    void initDarkSearchableSelectStyles();

    /** Light Panel variants 0 to 8. */
    void initLightPanelStyles();

    /** Light Button variants 0 to 28 in states 0 to 4. */
    void initLightButtonStyles();

    /** Light TextField variants 0 to 3 in states 0 and 1. */
    void initLightTextFieldStyles();

private:
    JUCE_DECLARE_NON_COPYABLE (Theme)
};

} // namespace zet
