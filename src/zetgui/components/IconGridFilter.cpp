/*
 * Joins a search field, an icon grid, a scrollbar and a clear button into a searchable icon
 * chooser. The candidates are the icons in iconList, or the whole table while that is empty; those
 * matching the query go into visibleList, from which the grid is refilled. Each refill ends in
 * layout, which decides from the grid's new content height whether the scrollbar shows. Thumb
 * drags and wheel moves both end in the grid's setScrollPosition, with scrollOffset holding the
 * shared position.
 */
#include "zetgui/components/IconGridFilter.h"

#include "resources/IconTable.h"
#include "zetgui/components/PixelRounding.h"

namespace zet
{
namespace iconGridFilterDetail
{
constexpr int closeIcon = 30;
constexpr int searchIcon = 31;
constexpr float wheelStep = 40.0f;
constexpr float searchBoxCorner = 4.0f;
} // namespace iconGridFilterDetail

IconGridFilter::IconGridFilter (int variantToUse)
    : variant (variantToUse),
      themes (Themes::getInstance()),
      theme (themes.theme),
      style (&theme->getIconGridFilterStyle (variant))
{
    addAndMakeVisible (searchField);
    addAndMakeVisible (grid);
    addAndMakeVisible (scrollbar);
    addChildComponent (clearButton);

    scrollbarThickness = theme->getScrollbarStyle (scrollbar.variant, Theme::key (Theme::WidgetState::normal)).thickness;

    clearButton.showIcon = true;
    clearButton.icon = iconGridFilterDetail::closeIcon;
    clearButton.updateIcon();
    // setText is told not to send a change message, so the empty filter has to be applied by hand.
    clearButton.onClick = [this] {
        searchField.editor.setText ({}, false);
        applyFilter ({});
    };

    for (int i = 0; i < IconTable::count; ++i)
        visibleList.push_back (i);

    // Tests onSelect at the moment of the click, so the owner can set or replace it after
    // construction.
    grid.onSelect = [this] (int iconIndex, juce::Path path, juce::String name) {
        if (onSelect)
            onSelect (iconIndex, std::move (path), std::move (name));
    };

    scrollbar.onScroll = [this] (float offset) {
        scrollOffset = offset;
        grid.setScrollPosition (offset);
    };

    searchField.onChange = [this] (juce::String text) { applyFilter (text); };

    cachedThemeId = theme->id;
    // Comes before the first rebuildGrid because it sets the grid's variant, and addItem fits each
    // outline to the cell size of the style held at that time.
    takeStyle();
    rebuildGrid();
}

IconGridFilter::~IconGridFilter() = default;

//==============================================================================
bool IconGridFilter::matches (int iconIndex, const juce::String& q)
{
    if (iconIndex < 0 || iconIndex >= IconTable::count)
        return false;

    const auto& info = iconTable[static_cast<size_t> (iconIndex)];
    // Finds q anywhere in the name or the keywords. Only the table's text is lowered here, so q
    // must already be in lower case, as query and applyFilter make it.
    return info.name.toLowerCase().contains (q) || info.keywords.toLowerCase().contains (q);
}

juce::String IconGridFilter::query() const
{
    return searchField.getText().trim().toLowerCase();
}

void IconGridFilter::applyFilter (const juce::String& text)
{
    // Back to the top before the refill, since the new result may be much shorter than the old
    // offset. The refill also drops the selection, as the grid's clear deselects.
    grid.setScrollPosition (0.0f);
    scrollOffset = 0.0f;
    scrollbar.setScrollPosition (0.0f, false);

    const auto q = text.trim().toLowerCase();
    visibleList.clear();

    if (iconList.empty())
    {
        for (int i = 0; i < IconTable::count; ++i)
            if (q.isEmpty() || matches (i, q))
                visibleList.push_back (i);
    }
    else
    {
        // Keeps the order in which the icons were offered; one offered twice appears twice.
        for (const auto icon : iconList)
            if (q.isEmpty() || matches (icon, q))
                visibleList.push_back (icon);
    }

    rebuildGrid();
    // Uses the trimmed query: a field holding only spaces lists everything and shows no clear
    // button.
    clearButton.setVisible (q.isNotEmpty());
}

void IconGridFilter::rebuildGrid()
{
    grid.clear();

    for (const auto icon : visibleList)
        grid.addItem (icon);

    // Must follow the adding, as the scrollbar depends on the height of the filled grid.
    layout();
    repaint();
}

void IconGridFilter::addIcon (int iconIndex)
{
    if (iconIndex < 0 || iconIndex >= IconTable::count)
        return;

    iconList.push_back (iconIndex);

    // Until the first offer the grid shows the whole table.
    if (iconList.size() == 1)
    {
        visibleList.clear();
        grid.clear();
    }

    // An icon added during a search is shown only when it matches, but iconList already holds it,
    // so it turns up once the query is cleared.
    const auto q = query();

    if (q.isEmpty() || matches (iconIndex, q))
    {
        visibleList.push_back (iconIndex);
        grid.addItem (iconIndex);
        layout();
    }

    repaint();
}

void IconGridFilter::resetSearch()
{
    const auto previous = searchField.getText();
    searchField.editor.setText ({}, false);

    // Skipped when the field was empty already, so the grid then keeps its selection and scroll
    // position.
    if (previous.isNotEmpty())
        applyFilter ({});
}

//==============================================================================
void IconGridFilter::takeStyle()
{
    style = &theme->getIconGridFilterStyle (variant);
    layout();

    if (grid.getVariant() != style->iconGridVariant)
        grid.setVariant (style->iconGridVariant);

    if (panel.variant != style->panelVariant)
    {
        panel.variant = style->panelVariant;
        panel.style = &theme->getPanelStyle (panel.variant);
    }
}

void IconGridFilter::layout()
{
    const auto nearest = PixelRounding::nearest;

    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    // Without a size nothing is placed; resized runs the layout again once there is one.
    if (width <= 0.0f || height <= 0.0f)
        return;

    const auto& s = *style;
    const auto m = s.margin;
    const auto t = searchField.getStyle().height;

    // With a margin of 4, a field height of 24, a search gap of 6 and a height of 200, the grid
    // starts at 34 and is 200 - 34 - 4 = 162 high.
    const auto gridTop = m + t + s.searchGap;
    const auto gridHeight = height - gridTop - m;

    // The grid's columns come from its style and not from its width, so narrowing it for the
    // scrollbar cannot change the content height compared here.
    scrollbarVisible = grid.getContentHeight() > gridHeight && gridHeight > 0.0f;
    const auto reserved = scrollbarVisible ? s.scrollbarGap + scrollbarThickness : 0.0f;

    // A t-wide square stays free at each end of the field: glyph and clear button.
    searchField.setBounds (nearest (m) + nearest (t), nearest (m), nearest (width - 2.0f * m - 2.0f * t), nearest (t));
    grid.setBounds (nearest (m), nearest (gridTop), nearest (width - 2.0f * m - reserved), nearest (gridHeight));

    if (scrollbarVisible)
    {
        scrollbar.setBounds (nearest (width - scrollbarThickness - m), nearest (gridTop), nearest (scrollbarThickness),
                             nearest (gridHeight));
        scrollbar.contentSize = grid.getContentHeight();
        scrollbar.viewSize = gridHeight;

        if (scrollOffset >= 0.0f) // -1: nothing was selected at the last resize
            scrollbar.scrollOffset = scrollOffset;

        // The sizes and the offset were written straight into the scrollbar's fields, so the thumb
        // is updated after them.
        scrollbar.updateThumb();
    }

    panel.setBounds (0, 0, nearest (width), nearest (height));
    scrollbar.setVisible (scrollbarVisible);

    // Centres the glyph in the square left of the field: a margin of 4 and a height of 24 put a
    // 16-pixel glyph at 8, in the middle of 4 to 28.
    searchGlyph = Icons::getInstance().getIconFitted (iconGridFilterDetail::searchIcon, 2.0f * m, 2.0f * m,
                                                      t - 2.0f * m, t - 2.0f * m);
    clearButton.setBounds (nearest (width - m - t), nearest (m), nearest (t), nearest (t));
}

void IconGridFilter::resized()
{
    // Has to come first: scrollToSelected centres the row by the grid's height, which layout sets.
    layout();
    scrollOffset = grid.scrollToSelected();
    scrollbar.setScrollPosition (juce::jmax (0.0f, scrollOffset), false);
}

void IconGridFilter::paint (juce::Graphics& g)
{
    // A theme switch is noticed here, at the next paint; takeStyle lays out again because margins
    // and gaps may differ.
    if (themes.theme->id != cachedThemeId)
    {
        theme = themes.theme;
        cachedThemeId = theme->id;
        takeStyle();
    }

    if (fillBackground)
        g.fillAll (theme->getBackgroundColor (backgroundIndex));

    panel.paint (g);

    const auto& s = *style;
    const auto m = s.margin;

    g.setColour (s.searchFieldColor);
    // One box across the full width between the margins, so that glyph, field and clear button
    // appear to share it.
    g.fillRoundedRectangle (m, m, static_cast<float> (getWidth()) - 2.0f * m, searchField.getStyle().height,
                            iconGridFilterDetail::searchBoxCorner);

    g.setColour (s.searchIconColor);
    g.fillPath (searchGlyph);
}

void IconGridFilter::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! scrollbarVisible)
        return;

    // From the position shown: scrollOffset is -1 after a resize with
    // nothing selected.
    const auto maximum = juce::jmax (0.0f, grid.getContentHeight() - static_cast<float> (grid.getHeight()));
    // A positive deltaY moves towards the top: from offset 100, a deltaY of 0.5 gives 100 - 40 *
    // 0.5 = 80. The result stays between 0 and the part of the content that does not fit.
    scrollOffset = juce::jlimit (0.0f, maximum, grid.getScrollOffset() - iconGridFilterDetail::wheelStep * wheel.deltaY);

    // Grid and scrollbar get the same limited offset, which keeps the thumb in step with the
    // icons.
    grid.setScrollPosition (scrollOffset);
    scrollbar.setScrollPosition (scrollOffset, false);
}

} // namespace zet
