/*
 * Keeps a drop-down field and its popup grid of swatches in step. The constructor connects the
 * two: a click on the field opens the grid, and a press on a swatch comes back through the grid's
 * onChange to pick. The field holds its own copy of the chosen id, colour and name, so painting it
 * does not consult the grid. Choices made in code go through setSelectedId or clearSelection,
 * which update both sides without calling onChange.
 */
#include "zetgui/components/ColorPicker.h"

namespace zet
{
ColorPicker::ColorPicker (int variantToUse)
    : DropDown<Theme::ColorPickerStyle> (&Theme::colorPickerStyles, variantToUse)
{
    onClick = [this] { openGrid(); };
    grid.onChange = [this] (int id, juce::Colour pickedColour, juce::String name) {
        pick (id, pickedColour, std::move (name));
    };
}

ColorPicker::~ColorPicker() = default;

//==============================================================================
void ColorPicker::addColour (int id, juce::Colour newColour, std::string name)
{
    grid.addColour (id, newColour, std::move (name));
    repaint();
}

void ColorPicker::setSelectedId (int id)
{
    const auto index = grid.indexOfId (id);

    if (index < 0)
    {
        grid.setSelectedIndex (-1);
        return;
    }

    grid.setSelectedIndex (index);

    const auto item = grid.getItem (index);
    selectedId = id;
    colourChosen = true;
    colour = item.colour;
    setText (juce::String (item.name));
}

void ColorPicker::clearSelection()
{
    grid.setSelectedIndex (-1);
    selectedId = -1;
    colourChosen = false;
    colour = juce::Colours::transparentBlack;
    setText ({});
}

float ColorPicker::getPreferredWidth()
{
    return grid.getGridWidth();
}

//==============================================================================
void ColorPicker::paint (juce::Graphics& g)
{
    if (! paintField (g))
        return;

    // A swatch with id -1 can be set through setSelectedId, but the field then still shows neither
    // swatch nor name.
    if (selectedId == -1 || ! colourChosen)
        return;

    const auto& s = *dropDownStyle;
    const auto height = static_cast<float> (getHeight());

    // Centred vertically: a swatch 14 high in a field of 30 starts at y = 8.
    drawRoundedBox (g, colour, s.swatchBorderColor, s.paddingLeft, (height - s.swatchHeight) * 0.5f, s.swatchWidth,
                    s.swatchHeight, s.swatchRadius, s.swatchBorderWidth);

    paintFieldTextFrom (g, static_cast<int> (s.paddingLeft + s.swatchWidth + s.swatchGap), s.bold);
}

//==============================================================================
void ColorPicker::openGrid()
{
    // Raises the member itself, so jmin below cannot give less than 20. A grid 96 wide opens at 80
    // when maxPopupWidth is 80, and a grid 12 wide opens at 20.
    maxPopupWidth = juce::jmax (20.0f, maxPopupWidth);

    const auto gridWidth = grid.getGridWidth();
    const auto popupWidth = gridWidth < 20.0f ? 20.0f : juce::jmin (maxPopupWidth, gridWidth);
    const auto popupHeight = juce::jmin (maxPopupHeight, grid.getGridHeight());

    openPopup (grid, popupWidth, popupHeight);
}

void ColorPicker::pick (int id, juce::Colour pickedColour, juce::String name)
{
    // Closed first, so the owner's callback finds the overlay free.
    closePopup();

    // The fields are set before onChange, so a callback that asks the picker for its id or colour
    // gets the new choice. The grid has already moved its outline.
    colourChosen = true;
    selectedId = id;
    colour = pickedColour;
    setText (name);

    if (onChange)
        onChange (id, pickedColour, name);
}

} // namespace zet
