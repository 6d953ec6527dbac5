#pragma once

#include "zetgui/components/Panel.h"
#include "zetgui/themes/Themes.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace zet
{
/** A grid of named colour swatches on a themed panel; a click on a swatch
    selects it, outlines it and reports it.

    Swatches are laid out row by row in the style's column count, in the order
    they were added. The computed grid size (getGridWidth, getGridHeight) is
    what an owner gives the component; the panel is painted by the grid
    itself at that size. Re-reads its style at the next paint after a theme
    switch.

    Message thread only.
*/
class ColorGrid : public juce::Component, public ZetGraphics
{
public:
    /** One swatch: the id reported on a click (−1 reports nothing), the
        colour and its name.
    */
    struct Item
    {
        int id = 0;
        juce::Colour colour { juce::Colours::transparentBlack };
        std::string name { "Unknown" };
    };

    /** variant: a Theme::ColorGridVariant number; an undefined one takes the
        default record.
    */
    explicit ColorGrid (int variant = Theme::key (Theme::ColorGridVariant::defaultGrid));
    ~ColorGrid() override;

    /** Appends a swatch and recomputes the grid size. Nothing is repainted. */
    void addColour (int id, juce::Colour colour, std::string name);

    /** Recomputes rows, columns, the grid size and the panel's bounds from the
        held style and the item count.
    */
    void updateSize();

    /** The item at index; a default Item (id 0, transparent black,
        "Unknown") for an index outside the list.
    */
    Item getItem (int index) const;

    int getNumItems() const noexcept { return static_cast<int> (items.size()); }

    /** The index of the first item with this id, or −1. */
    int indexOfId (int id) const noexcept;

    /** Selects (and outlines) the item at index, −1 or any index outside the
        list for none; repaints. Reports nothing.
    */
    void setSelectedIndex (int index);

    int getSelectedIndex() const noexcept { return selectedIndex; }

    /** The swatch under the pointer at its last move or press, or −1. */
    int getHoveredIndex() const noexcept { return hoveredIndex; }

    /** The selected item's name; empty when nothing is selected. */
    juce::String getSelectedName() const;

    /** The item whose swatch contains the point (in this component's
        coordinates), or −1 on a gap, the padding or outside.
    */
    int getItemIndexAt (juce::Point<float> position) const noexcept;

    /** Where the item at index is drawn (whatever the list holds). */
    juce::Rectangle<float> getCellBounds (int index) const noexcept;

    float getGridWidth() const noexcept { return gridWidth; }
    float getGridHeight() const noexcept { return gridHeight; }
    int getRows() const noexcept { return rows; }
    int getColumns() const noexcept { return columns; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;

    //==============================================================================
    /** A swatch with an id other than −1 was clicked: (id, colour, name). */
    std::function<void (int, juce::Colour, juce::String)> onChange;

    /** Fill the whole component with the theme's background colour
        backgroundIndex before drawing.
    */
    int backgroundIndex = 0;
    bool fillBackground = false;

private:
    /** Re-reads the style and re-sizes after the current theme changed. */
    void updateStyle();

    int cachedThemeId = 0;
    Themes& themes;
    Theme* theme = nullptr;
    int variant = 0;
    const Theme::ColorGridStyle* style = nullptr;
    std::vector<Item> items;
    Panel panel { Theme::key (Theme::PanelVariant::defaultPanel) };
    int rows = 0;
    int columns = 0;
    float gridWidth = 0.0f;
    float gridHeight = 0.0f;
    int selectedIndex = -1;
    int hoveredIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorGrid)
};

} // namespace zet
