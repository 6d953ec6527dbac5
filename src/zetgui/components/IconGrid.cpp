/*
 * Lays icons out in rows of a fixed number of columns, paints them with the selected one
 * highlighted, and reports the icon that is pressed. Outlines and cell corners are held in content
 * coordinates; painting subtracts scrollOffset and hit testing adds it. Adding, scrolling,
 * painting and mouse handling call updateStyle first, so that the geometry comes from the current
 * theme. selected and hover are positions in items, not icon numbers.
 */
#include "zetgui/components/IconGrid.h"

#include "resources/IconTable.h"

namespace zet
{
// The initialisers build on each other (themes, then theme, then style from theme and variant), so
// these members must stay declared in that order.
IconGrid::IconGrid (int variantToUse)
    : variant (variantToUse),
      themes (Themes::getInstance()),
      theme (themes.theme),
      style (&theme->getIconGridStyle (variant))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    updateStyle();
}

IconGrid::~IconGrid() = default;

void IconGrid::takeStyle()
{
    style = &theme->getIconGridStyle (variant);

    if (panel.variant != style->panelVariant)
    {
        panel.variant = style->panelVariant;
        panel.style = &theme->getPanelStyle (panel.variant);
        panel.repaint();
    }

    updateLayout();
}

void IconGrid::updateStyle()
{
    auto* current = themes.theme;

    if (current->id == cachedThemeId)
        return;

    cachedThemeId = current->id;
    theme = current;
    takeStyle();
}

// Takes the style without the id check of updateStyle, which would return early when only the
// variant changed. Storing the id spares the next updateStyle the same work.
void IconGrid::setVariant (int newVariant)
{
    variant = newVariant;
    theme = themes.theme;
    cachedThemeId = theme->id;
    takeStyle();
    repaint();
}

void IconGrid::updateLayout()
{
    const auto& s = *style;
    const auto count = static_cast<int> (items.size());

    columns = s.columns;
    jassert (columns >= 1); // every theme's grids have six columns
    columns = juce::jmax (1, columns);
    // Rounds up, so that a part-filled last row counts: 13 items in 6 columns give (13 + 5) / 6 =
    // 3 rows.
    rows = (count + columns - 1) / columns;

    // Gaps lie between cells only, one fewer than there are cells; the padding is added at both
    // ends.
    contentWidth = static_cast<float> (columns - 1) * s.gap + static_cast<float> (columns) * s.cellSize
                 + 2.0f * s.padding;
    contentHeight = static_cast<float> (rows - 1) * s.gap + static_cast<float> (rows) * s.cellSize + 2.0f * s.padding;

    panel.setBounds (0, 0, static_cast<int> (contentWidth), static_cast<int> (contentHeight));
}

// Fills row by row. With 6 columns, cells of 24, a gap of 4 and a padding of 8, item 8 is in
// column 2 of row 1, at x = 2 * 28 + 8 = 64 and y = 28 + 8 = 36. The division needs columns >= 1,
// which updateLayout keeps.
juce::Point<float> IconGrid::cellOrigin (int n) const noexcept
{
    const auto step = style->cellSize + style->gap;
    return { static_cast<float> (n % columns) * step + style->padding,
             static_cast<float> (n / columns) * step + style->padding };
}

void IconGrid::addItem (int iconIndex)
{
    if (iconIndex < 0 || iconIndex >= IconTable::count)
        return;

    updateStyle();

    // The size before the push is the new item's position. The outline is fitted to that cell
    // once, here, and is not moved when the grid scrolls.
    const auto origin = cellOrigin (static_cast<int> (items.size()));
    const auto size = style->cellSize;

    items.push_back ({ iconIndex, Icons::getInstance().getIconFitted (iconIndex, origin.x, origin.y, size, size),
                       iconTable[static_cast<size_t> (iconIndex)].name });
    updateLayout();
}

void IconGrid::clear()
{
    items.clear();
    selected = -1;
    hover = -1;

    // Without this the content height of the old items would stay, and an
    // owner laying out after a rebuild to nothing would still scroll.
    updateLayout();
    repaint();
}

// Neither scrolls nor calls onSelect; an owner that wants the item in view calls scrollToSelected
// afterwards.
void IconGrid::setSelectedId (int iconIndex)
{
    selected = -1;

    for (size_t n = 0; n < items.size(); ++n)
    {
        if (items[n].iconIndex == iconIndex)
        {
            selected = static_cast<int> (n);
            break;
        }
    }

    repaint();
}

void IconGrid::setScrollPosition (float offset)
{
    updateStyle();
    const auto height = static_cast<float> (getHeight());

    if (height <= 0.0f)
        return;

    // Content 400 high in a view of 150 scrolls to 250 at most; content lower than the view stays
    // at 0.
    const auto maximum = juce::jmax (contentHeight - height, 0.0f);
    scrollOffset = offset < 0.0f ? 0.0f : juce::jmin (offset, maximum);
    repaint();
}

float IconGrid::scrollToSelected()
{
    updateStyle();

    if (selected < 0 || selected >= static_cast<int> (items.size()))
        return -1.0f;

    const auto& s = *style;
    const auto row = static_cast<float> (selected / columns);
    // The row's centre minus half the view. For row 10 with cells of 24, a gap of 4 and a padding
    // of 8, that is 280 + 8 + 12 = 300, so a view of 200 asks for offset 100 less, 200;
    // setScrollPosition then limits it.
    setScrollPosition (row * (s.cellSize + s.gap) + s.padding + s.cellSize * 0.5f
                       - static_cast<float> (getHeight()) * 0.5f);
    return scrollOffset;
}

void IconGrid::paint (juce::Graphics& g)
{
    updateStyle();
    const auto& s = *style;

    if (fillBackground)
        g.fillAll (theme->getBackgroundColor (backgroundIndex));

    if (s.panelVisible)
        panel.paint (g);

    const auto clip = g.getClipBounds().toFloat();
    // The highlight reaches into the gaps round the cell, less the inset: a cell of 24 with a gap
    // of 4 and an inset of 1 gets a square of 30.
    const auto highlightSize = 2.0f * s.gap + s.cellSize - 2.0f * s.selectionInset;
    const auto shift = juce::AffineTransform::translation (0.0f, -scrollOffset);

    for (size_t n = 0; n < items.size(); ++n)
    {
        const auto origin = cellOrigin (static_cast<int> (n));
        // Top of the highlight, one gap above the cell, so that a row of which only the highlight
        // shows is not skipped below.
        const auto top = origin.y - s.gap - scrollOffset;

        // Rows wholly outside the clip (scrolled out of view) paint nothing.
        if (top > clip.getBottom() || top + s.cellSize + 2.0f * s.gap < clip.getY())
            continue;

        if (static_cast<int> (n) == selected)
        {
            g.setColour (s.selectionColor);
            g.fillRoundedRectangle (origin.x - s.gap + s.selectionInset, top + s.selectionInset, highlightSize,
                                    highlightSize, s.gap);
            g.setColour (s.selectedIconColor);
        }
        else
        {
            g.setColour (s.iconColor);
        }

        g.fillPath (items[n].path, shift);
    }
}

// Compares in whole pixels, cutting off the fractions of the offset and of the cell corners. The
// right and bottom edges are exclusive, and a point in a gap or in the padding hits nothing.
int IconGrid::itemAt (juce::Point<int> position) const noexcept
{
    const auto size = style->cellSize;
    const auto y = static_cast<float> (position.y + static_cast<int> (scrollOffset));
    const auto x = static_cast<float> (position.x);

    for (size_t n = 0; n < items.size(); ++n)
    {
        const auto origin = cellOrigin (static_cast<int> (n));
        const auto x0 = static_cast<float> (static_cast<int> (origin.x));
        const auto y0 = static_cast<float> (static_cast<int> (origin.y));

        if (x0 <= x && x < x0 + size && y0 <= y && y < y0 + size)
            return static_cast<int> (n);
    }

    return -1;
}

void IconGrid::mouseMove (const juce::MouseEvent& event)
{
    updateStyle();
    hover = itemAt (event.getPosition());
}

void IconGrid::mouseDown (const juce::MouseEvent& event)
{
    // The press point decides, not the last move: after a wheel scroll the
    // pointer may rest over another item than the one it last moved onto.
    mouseMove (event);

    // A press beside the cells deselects, and onSelect is not called for it.
    selected = hover >= 0 && hover < static_cast<int> (items.size()) ? hover : -1;
    repaint();

    if (selected < 0 || ! onSelect)
        return;

    const auto& item = items[static_cast<size_t> (selected)];

    // onSelect takes the path and name by value, so the callback works on copies and may clear or
    // refill the grid.
    if (item.iconIndex != -1)
        onSelect (item.iconIndex, item.path, item.name);
}

} // namespace zet
