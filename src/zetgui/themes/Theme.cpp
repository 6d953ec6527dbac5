/*
 * Fills a theme with its default look and answers lookups on it. Construction runs from plain
 * values to derived ones: the grey ramp, the two colour lists, then the style records, which copy
 * palette values as they are at that moment. A later palette change therefore reaches a list or
 * record only when its builder runs again. The colour getters check their index and change
 * nothing, while the style getters share one look-up-or-insert step and can grow the maps.
 */
#include "zetgui/themes/Theme.h"

#include "model/NamedColour.h"
#include "zetgui/themes/StyleMaps.h"
#include "zetgui/themes/ThemeColours.h"

namespace zet
{
//==============================================================================
Theme::Theme()
{
    // The greys have no initialisers of their own and must be filled before the style builders
    // run: initPanelStyles reads greys[11].
    for (int k = 0; k < (int) greys.size(); ++k)
        greys[(size_t) k] = ThemeColours::grey (k);

    rebuildBoxColors (juce::Colour (0xffbbbbbb));
    rebuildBackgroundColors();

    initPanelStyles();
    initSpinnerStyles();
    initButtonStyles();
    initScrollbarStyles();
    initSelectStyles();
    initTextFieldStyles();
    initColorGridStyles();
    initColorPickerStyles();
    initIconGridStyles();
    initIconGridFilterStyles();
    initIconPickerStyles();
    initKnobStyles();
    initDialogStyles();
    initListStyles();
    initListScrollableStyles();
    initListFilterStyles();
    initSearchableSelectStyles();
    initIconGridScrollableStyles();
}

Theme::~Theme() = default;

//==============================================================================
juce::Colour Theme::getBoxColor (int colorNumber) const noexcept
{
    // The list is public and may be shorter than the palette, so both limits are checked before
    // the unchecked getReference. With the full 53 entries, 52 is the last valid number and 53
    // gives transparent black.
    if (colorNumber < 0 || colorNumber >= numNamedColours || colorNumber >= boxColors.size())
        return juce::Colours::transparentBlack;

    return boxColors.getReference (colorNumber);
}

juce::Colour Theme::getBackgroundColor (int index) const noexcept
{
    // This test must come first, because the fallback below needs an entry 0 to exist.
    if (backgroundColors.isEmpty())
        return juce::Colours::transparentBlack;

    // With the eight entries of rebuildBackgroundColors, index 8 or -1 becomes 0 and gives
    // backgroundColor.
    if (index < 0 || index >= backgroundColors.size())
        index = 0;

    return backgroundColors.getReference (index);
}

void Theme::rebuildBoxColors (juce::Colour neutralBoxColor)
{
    // clearQuick keeps the allocated storage, so a rebuild writes the new entries into the same
    // memory.
    boxColors.clearQuick();
    boxColors.ensureStorageAllocated (numNamedColours);
    boxColors.add (neutralBoxColor);

    // Starts at 1 because entry 0 is the neutral colour already added; this keeps each list index
    // equal to its position in namedColourTable.
    for (int position = 1; position < numNamedColours; ++position)
        boxColors.add (juce::Colour ((juce::uint32) namedColourTable[(size_t) position].argb));
}

void Theme::rebuildBackgroundColors()
{
    backgroundColors.clearQuick();
    // The order defines the indices that getBackgroundColor takes, so moving an entry changes the
    // colour behind a stored index. backgroundColor has to stay first as the fallback.
    backgroundColors.addArray ({ backgroundColor, surfaceColor, surfaceAltColor, surfaceDarkColor,
                                 windowBackgroundColor, auxColor1, auxColor2, auxColor3 });
}

//==============================================================================
void Theme::initPanelStyles()
{
    // This reference is held while the variants below are inserted, which works because std::map
    // nodes stay in place.
    auto& base = panelStyles[0];
    base = PanelStyle();
    base.radius = borderRadius;
    base.borderWidth = borderWidth;
    // These two shades are derived from surfaceColor and copied into every variant, but only
    // variant 2 switches the gradient flags on.
    base.backgroundTopColor = surfaceColor.brighter (0.2f);
    base.backgroundBottomColor = surfaceColor.darker (0.05f);

    // Every further variant starts as a copy of the finished base record.
    auto variant = [this, &base] (int number) -> PanelStyle&
    {
        // Assigning into the existing node keeps its address on a second run and discards earlier
        // edits. The lambda's explicit reference return type matters: returning a copy would lose
        // the changes made below.
        auto& record = panelStyles[number];
        record = base;
        return record;
    };

    variant (1).radius = 0.0f;

    auto& gradient = variant (2);
    gradient.backgroundGradient = true;
    gradient.borderGradient = true;

    auto& lightGrey = variant (3);
    lightGrey.backgroundColor = juce::Colour (0xffdddddd);
    lightGrey.borderColor = juce::Colour (0xffbbbbbb);

    variant (4).borderWidth = 0.0f;

    auto& invisible = variant (5);
    invisible.backgroundColor = juce::Colour (0x00000000);
    invisible.borderWidth = 0.0f;

    auto& grey = variant (6);
    grey.backgroundColor = juce::Colour (0xffe4e4e4);
    // By the ramp's rule, entry 11 is 0xff000000 + 11 * 0x111111 = 0xffbbbbbb.
    grey.borderColor = greys[11];

    auto& translucent = variant (7);
    // Alpha 0xaa is 170 of 255, so about two thirds of the white covers what lies behind.
    translucent.backgroundColor = juce::Colour (0xaaffffff);
    translucent.borderColor = juce::Colour (0xffaaaaaa);

    auto& greySquare = variant (8);
    // Repeats the colours of variant 6, since the helper copies variant 0 and not the variant
    // before.
    greySquare.backgroundColor = juce::Colour (0xffe4e4e4);
    greySquare.borderColor = greys[11];
    greySquare.radius = 0.0f;
}

void Theme::initSpinnerStyles()
{
    spinnerStyles[0] = SpinnerStyle();
}

//==============================================================================
Theme::PanelStyle& Theme::getPanelStyle (int variant)                                 { return StyleMaps::entry (panelStyles, variant); }
Theme::SpinnerStyle& Theme::getSpinnerStyle (int variant)                             { return StyleMaps::entry (spinnerStyles, variant); }
// Two lookups in a row: for an unknown variant the first inserts an empty state map, the second a
// record with the struct's defaults, not a copy of variant 0. Asking again with the same keys
// returns that same record.
Theme::ButtonStyle& Theme::getButtonStyle (int variant, int state)                    { return StyleMaps::entry (buttonStyles, variant, state); }
Theme::ScrollbarStyle& Theme::getScrollbarStyle (int variant, int state)              { return StyleMaps::entry (scrollbarStyles, variant, state); }
Theme::SelectStyle& Theme::getSelectStyle (int variant, int state)                    { return StyleMaps::entry (selectStyles, variant, state); }
Theme::TextFieldStyle& Theme::getTextFieldStyle (int variant, int state)              { return StyleMaps::entry (textFieldStyles, variant, state); }
Theme::ColorGridStyle& Theme::getColorGridStyle (int variant)                         { return StyleMaps::entry (colorGridStyles, variant); }
Theme::ColorPickerStyle& Theme::getColorPickerStyle (int variant, int state)          { return StyleMaps::entry (colorPickerStyles, variant, state); }
Theme::IconGridStyle& Theme::getIconGridStyle (int variant)                           { return StyleMaps::entry (iconGridStyles, variant); }
Theme::IconGridFilterStyle& Theme::getIconGridFilterStyle (int variant)               { return StyleMaps::entry (iconGridFilterStyles, variant); }
Theme::IconPickerStyle& Theme::getIconPickerStyle (int variant, int state)            { return StyleMaps::entry (iconPickerStyles, variant, state); }
Theme::KnobStyle& Theme::getKnobStyle (int variant, int state)                        { return StyleMaps::entry (knobStyles, variant, state); }
Theme::DialogStyle& Theme::getDialogStyle (int variant)                               { return StyleMaps::entry (dialogStyles, variant); }
Theme::ListStyle& Theme::getListStyle (int variant)                                   { return StyleMaps::entry (listStyles, variant); }
Theme::ListScrollableStyle& Theme::getListScrollableStyle (int variant)               { return StyleMaps::entry (listScrollableStyles, variant); }
Theme::ListFilterStyle& Theme::getListFilterStyle (int variant)                       { return StyleMaps::entry (listFilterStyles, variant); }
Theme::SearchableSelectStyle& Theme::getSearchableSelectStyle (int variant, int state) { return StyleMaps::entry (searchableSelectStyles, variant, state); }
Theme::IconGridScrollableStyle& Theme::getIconGridScrollableStyle (int variant)       { return StyleMaps::entry (iconGridScrollableStyles, variant); }

} // namespace zet
