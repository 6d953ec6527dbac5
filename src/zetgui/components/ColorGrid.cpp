/*
 * Lays out colour swatches in rows, paints them on a panel and turns a press into a selection and
 * a report. updateSize derives the column and row counts and the grid size from the held style and
 * the item count, so it runs after each added item and each theme change. getCellBounds is the
 * single source of swatch positions: painting and hit testing both use it and so agree. A press
 * goes through getItemIndexAt to setSelectedIndex, then to onChange.
 */
#include "zetgui/components/ColorGrid.h"

#include <cmath>

namespace zet
{
ColorGrid::ColorGrid (int variantToUse)
    : themes (Themes::getInstance()),
      theme (themes.theme),
      variant (variantToUse),
      style (&theme->getColorGridStyle (variantToUse))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ColorGrid::~ColorGrid() = default;

//==============================================================================
void ColorGrid::addColour (int id, juce::Colour colour, std::string name)
{
    items.push_back ({ id, colour, std::move (name) });
    updateSize();
}

void ColorGrid::updateSize()
{
    // A style with no columns would divide by zero below.
    columns = juce::jmax (1, style->columns);
    // Division rounded up: 10 items in 4 columns give (10 + 3) / 4 = 3 rows, and an empty list
    // gives 0.
    rows = (getNumItems() + columns - 1) / columns;

    const auto c = static_cast<float> (columns);
    const auto r = static_cast<float> (rows);
    // Gaps lie only between cells, padding on both sides: 4 cells of 20 with gap 2 and padding 5
    // make 80 + 6 + 10 = 96.
    gridWidth = style->cellWidth * c + (c - 1.0f) * style->gap + 2.0f * style->padding;
    gridHeight = style->cellHeight * r + (r - 1.0f) * style->gap + 2.0f * style->padding;

    panel.setBounds (0, 0, static_cast<int> (gridWidth), static_cast<int> (gridHeight));
}

ColorGrid::Item ColorGrid::getItem (int index) const
{
    if (index < 0 || index >= getNumItems())
        return {};

    return items[static_cast<size_t> (index)];
}

int ColorGrid::indexOfId (int id) const noexcept
{
    for (int i = 0; i < getNumItems(); ++i)
        if (items[static_cast<size_t> (i)].id == id)
            return i;

    return -1;
}

void ColorGrid::setSelectedIndex (int index)
{
    // Anything outside the list is stored as -1, so paint needs only one comparison to find the
    // outlined swatch.
    selectedIndex = (index >= 0 && index < getNumItems()) ? index : -1;
    repaint();
}

juce::String ColorGrid::getSelectedName() const
{
    if (selectedIndex < 0 || selectedIndex >= getNumItems())
        return {};

    return juce::String (items[static_cast<size_t> (selectedIndex)].name);
}

juce::Rectangle<float> ColorGrid::getCellBounds (int index) const noexcept
{
    // Before the first size computation there are no columns yet.
    const auto perRow = juce::jmax (1, columns);
    // With 4 columns, index 5 lands in column 1 of row 1; cells of 20, gap 2 and padding 5 put its
    // left edge at 22 + 5 = 27.
    const auto column = static_cast<float> (index % perRow);
    const auto row = static_cast<float> (index / perRow);

    return { (style->cellWidth + style->gap) * column + style->padding,
             (style->cellHeight + style->gap) * row + style->padding,
             style->cellWidth, style->cellHeight };
}

int ColorGrid::getItemIndexAt (juce::Point<float> position) const noexcept
{
    // Cells start at whole pixels here, so a press on a swatch's first pixel
    // column or row counts as on it.
    for (int i = 0; i < getNumItems(); ++i)
    {
        // Only the origin is truncated, the size is kept: a cell drawn from 5.5 with width 20 is
        // hit from 5 up to, but not including, 25.
        const auto cell = getCellBounds (i);
        const auto left = std::trunc (cell.getX());
        const auto top = std::trunc (cell.getY());

        if (position.x >= left && position.x < left + cell.getWidth() && position.y >= top
            && position.y < top + cell.getHeight())
            return i;
    }

    return -1;
}

//==============================================================================
void ColorGrid::updateStyle()
{
    auto* current = themes.theme;
    theme = current;

    // The theme pointer above is refreshed even on this early return, because paint reads the
    // background colour through it.
    if (current->id == cachedThemeId)
        return;

    cachedThemeId = current->id;
    style = &current->getColorGridStyle (variant);

    if (style->panelVariant != panel.variant)
    {
        panel.variant = style->panelVariant;
        panel.style = &current->getPanelStyle (style->panelVariant);
        panel.repaint();
    }

    // The new record may have other columns, cell sizes or gaps, so the layout must be redone
    // before paint uses it.
    updateSize();
}

void ColorGrid::paint (juce::Graphics& g)
{
    updateStyle();

    if (fillBackground)
        g.fillAll (theme->getBackgroundColor (backgroundIndex));

    // The panel is no child: it is painted here, at the grid's size.
    panel.paint (g);

    const auto gap = style->gap;

    for (int i = 0; i < getNumItems(); ++i)
    {
        const auto cell = getCellBounds (i);
        g.setColour (items[static_cast<size_t> (i)].colour);
        g.fillRect (cell);

        if (i == selectedIndex)
        {
            g.setColour (style->selectionColor);
            // The outline fills exactly the gap around the swatch. A cell from 27 to 47 with gap 2
            // gives a frame from 25 to 49, drawn 2 thick inwards, so it covers neither this swatch
            // nor the next one, which starts at 49.
            g.drawRect (cell.expanded (gap), gap);
        }
    }
}

void ColorGrid::mouseMove (const juce::MouseEvent& event)
{
    hoveredIndex = getItemIndexAt (event.position);
}

void ColorGrid::mouseDown (const juce::MouseEvent& event)
{
    // The press's own position counts: a touch arrives without a move first.
    hoveredIndex = getItemIndexAt (event.position);

    if (hoveredIndex < 0 || hoveredIndex >= getNumItems())
        return;

    // The selection is made before the id is checked, so a swatch with id -1 is outlined although
    // it is not reported.
    setSelectedIndex (hoveredIndex);

    // Copied: the owner may close the popup or add swatches from the callback.
    const auto item = items[static_cast<size_t> (hoveredIndex)];

    if (item.id != -1 && onChange)
        onChange (item.id, item.colour, juce::String (item.name));
}

} // namespace zet
