#pragma once

#include "zetgui/components/ColorGrid.h"
#include "zetgui/components/DropDown.h"

#include <functional>
#include <string>

namespace zet
{
/** The colour drop-down: a field showing the chosen colour as a small
    rounded swatch with its name, and the drop-down arrow; a click opens its
    ColorGrid below it in the editor's widget overlay, and a pick there
    closes the popup, shows the colour and reports (id, colour, name).

    Until a colour has been chosen the field shows only its box and arrow.
    The grid does not scroll: a popup cut at maxPopupHeight hides the rows
    below.

    Message thread only.
*/
class ColorPicker : public DropDown<Theme::ColorPickerStyle>
{
public:
    /** variant: a Theme::ColorPickerVariant number. */
    explicit ColorPicker (int variant = Theme::key (Theme::ColorPickerVariant::defaultPicker));
    ~ColorPicker() override;

    /** Appends a swatch to the popup's grid and repaints. */
    void addColour (int id, juce::Colour colour, std::string name);

    /** Shows the first swatch with this id and outlines it in the grid,
        without reporting it. An id no swatch has only removes the grid's
        outline: the field keeps its id, swatch and name.
    */
    void setSelectedId (int id);

    /** No colour chosen: the field shows only its box and arrow and the grid
        no outline, as before the first choice. Fires nothing.
    */
    void clearSelection();
    int getSelectedId() const noexcept { return selectedId; }

    /** Whether a colour has been chosen (picked or set) at least once. */
    bool hasSelection() const noexcept { return colourChosen; }

    /** The colour of the field's swatch. */
    juce::Colour getColour() const noexcept { return colour; }

    /** The popup's content. */
    ColorGrid& getGrid() noexcept { return grid; }

    /** The grid's width. */
    float getPreferredWidth() override;

    void paint (juce::Graphics& g) override;

    //==============================================================================
    /** The popup's height at most; the grid is cut below it. */
    float maxPopupHeight = 150.0f;

    /** A swatch was picked in the popup: (id, colour, name), after the
        popup closed.
    */
    std::function<void (int, juce::Colour, juce::String)> onChange;

private:
    void openGrid();
    void pick (int id, juce::Colour pickedColour, juce::String name);

    bool colourChosen = false;
    juce::Colour colour { juce::Colours::transparentBlack };
    ColorGrid grid { Theme::key (Theme::ColorGridVariant::defaultGrid) };
    int selectedId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorPicker)
};

} // namespace zet
