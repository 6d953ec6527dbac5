#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/components/IconGrid.h"
#include "zetgui/components/Panel.h"
#include "zetgui/components/Scrollbar.h"
#include "zetgui/components/TextField.h"

#include <functional>
#include <vector>

namespace zet
{
/** An icon grid under a search field: typing narrows the grid to the icons
    whose name, or else keywords, contain the text (trimmed, any letter
    case), in the order they were offered. A glyph marks the field, a clear
    button empties it, and a scrollbar appears beside the grid when the
    icons do not fit.

    The owner offers icons with addIcon; until the first one, every icon of
    the table is offered (placeholders included). The search text stays
    until the owner or the user clears it.

    Takes its style from the current theme's IconGridFilter map and re-reads
    it at the paint after a theme switch. Message thread only.
*/
class IconGridFilter : public juce::Component, public ZetGraphics
{
public:
    /** variant: a Theme::IconGridFilterVariant number. */
    explicit IconGridFilter (int variant = Theme::key (Theme::IconGridFilterVariant::defaultFilter));
    ~IconGridFilter() override;

    /** Shows the offered icons that match text (trimmed, lower-cased), in the
        order offered, scrolled to the top; the clear button shows exactly
        while the trimmed text is not empty.
    */
    void applyFilter (const juce::String& text);

    /** Fills the grid with the visible icons and lays out once. */
    void rebuildGrid();

    /** Places the children from the size and the styles. */
    void layout();

    /** Offers one more icon, after those offered before. It joins the grid
        at once when it matches the search text; the scroll position stays.
        The first offered icon replaces the whole table. Numbers outside the
        table are skipped.
    */
    void addIcon (int iconIndex);

    /** Empties the search field silently and, when it held a text, shows
        every offered icon again.
    */
    void resetSearch();

    /** Whether an icon of the table passes the search text q (already
        trimmed and lower-cased): its name, or else its keywords, contain it.
    */
    static bool matches (int iconIndex, const juce::String& q);

    //==============================================================================
    /** The icons offered, in order (empty: every icon of the table). */
    const std::vector<int>& getIconList() const noexcept { return iconList; }

    /** The icons in the grid now, in order. */
    const std::vector<int>& getVisibleList() const noexcept { return visibleList; }

    /** The grid's offset as this filter last set it; -1 after a resize with
        nothing selected.
    */
    float getScrollOffset() const noexcept { return scrollOffset; }
    void setScrollOffset (float offset) noexcept { scrollOffset = offset; }

    bool isScrollbarVisible() const noexcept { return scrollbarVisible; }
    float getScrollbarThickness() const noexcept { return scrollbarThickness; }

    /** The style in use; never null. */
    const Theme::IconGridFilterStyle& getStyle() const noexcept { return *style; }

    //==============================================================================
    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** A click on an icon of the grid: its number, fitted path and name. */
    std::function<void (int iconIndex, juce::Path path, juce::String name)> onSelect;

    // Children, in the order added.
    TextField searchField { Theme::key (Theme::TextFieldVariant::plain) };
    IconGrid grid { Theme::key (Theme::IconGridVariant::noPanel) };
    Scrollbar scrollbar { Theme::key (Theme::ScrollbarVariant::thin) };
    Button clearButton { Theme::key (Theme::ButtonVariant::clearIcon) };

    /** Fill the whole component with the theme's background colour
        backgroundIndex before drawing.
    */
    bool fillBackground = false;
    int backgroundIndex = 2;

private:
    /** The search field's text, trimmed and lower-cased. */
    juce::String query() const;

    void takeStyle();

    std::vector<int> iconList;
    std::vector<int> visibleList;
    juce::Path searchGlyph;
    float scrollOffset = 0.0f;
    bool scrollbarVisible = false;
    float scrollbarThickness = 0.0f;

    int variant;
    Themes& themes;
    Theme* theme = nullptr;
    int cachedThemeId = 0;
    const Theme::IconGridFilterStyle* style = nullptr;

    // Paints the background only; never a child.
    Panel panel { Theme::key (Theme::PanelVariant::defaultPanel) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconGridFilter)
};

} // namespace zet
