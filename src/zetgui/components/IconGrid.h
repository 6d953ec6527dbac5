#pragma once

#include "zetgui/components/Panel.h"
#include "zetgui/themes/Themes.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace zet
{
/** A scrollable grid of equal cells, each showing one icon of the icon
    table; a click on a cell selects it and reports the icon.

    The grid scrolls vertically by its own offset (no viewport): the owner
    drives it through setScrollPosition and shows a scrollbar beside it.
    Hovering has no look; the selected cell is drawn on a rounded highlight.

    Takes its style from the current theme's IconGrid map and re-reads it
    when the theme changed, before any use of the geometry. Message thread
    only.
*/
class IconGrid : public juce::Component, public ZetGraphics
{
public:
    /** One cell: the icon number, its outline fitted to the cell (in content
        coordinates, before scrolling) and its name from the icon table.
    */
    struct Item
    {
        int iconIndex = 0;
        juce::Path path;
        juce::String name;
    };

    /** variant: a Theme::IconGridVariant number. */
    explicit IconGrid (int variant = Theme::key (Theme::IconGridVariant::defaultGrid));
    ~IconGrid() override;

    /** Appends the icon in the next cell. A number outside the icon table is
        skipped, so no name is read from outside it.
    */
    void addItem (int iconIndex);

    /** Removes every item, deselects and lays out the empty grid. */
    void clear();

    /** Selects the first item showing that icon, or nothing when none does. */
    void setSelectedId (int iconIndex);

    /** Scrolls the selected item's row to the middle of the view, as far as
        the content allows. Returns the resulting offset, or -1 (nothing
        moved) when nothing is selected.
    */
    float scrollToSelected();

    /** Scrolls to offset, limited to 0 ... contentHeight - height. Does
        nothing while the grid has no height.
    */
    void setScrollPosition (float offset);

    /** Re-reads the style when the current theme changed since the last
        time, switching the background panel's variant and laying out.
    */
    void updateStyle();

    /** Recomputes columns, rows and the content size from the held style. */
    void updateLayout();

    /** Switches to another IconGrid variant at once: style, layout, repaint. */
    void setVariant (int newVariant);

    //==============================================================================
    int getVariant() const noexcept { return variant; }
    const std::vector<Item>& getItems() const noexcept { return items; }

    /** Position of the selected item in getItems(), or -1. */
    int getSelected() const noexcept { return selected; }

    /** Position of the item under the pointer, or -1. */
    int getHover() const noexcept { return hover; }

    int getColumns() const noexcept { return columns; }
    int getRows() const noexcept { return rows; }
    float getContentWidth() const noexcept { return contentWidth; }
    float getContentHeight() const noexcept { return contentHeight; }
    float getScrollOffset() const noexcept { return scrollOffset; }

    /** The style in use; never null. */
    const Theme::IconGridStyle& getStyle() const noexcept { return *style; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** A click on an item: its icon number, fitted path and name. */
    std::function<void (int iconIndex, juce::Path path, juce::String name)> onSelect;

    /** Fill the whole grid with the theme's background colour backgroundIndex
        before drawing.
    */
    bool fillBackground = false;
    int backgroundIndex = 0;

private:
    /** Top-left corner of item n's cell in content coordinates. */
    juce::Point<float> cellOrigin (int n) const noexcept;

    /** The item whose cell holds the point (grid coordinates), or -1. */
    int itemAt (juce::Point<int> position) const noexcept;

    void takeStyle();

    std::vector<Item> items;
    int columns = 1;
    int rows = 0;
    float contentWidth = 0.0f;
    float contentHeight = 0.0f;
    float scrollOffset = 0.0f;
    int selected = -1;
    int hover = -1;

    int variant;
    Themes& themes;
    Theme* theme = nullptr;
    int cachedThemeId = 0;
    const Theme::IconGridStyle* style = nullptr;

    // Paints the background only; never a child, so it does not scroll.
    Panel panel { Theme::key (Theme::PanelVariant::defaultPanel) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconGrid)
};

} // namespace zet
