#include "ui/widgets/MyGridList.h"

MyGridList::MyGridList (GridListTheme& gridTheme) : theme (gridTheme)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
}

void MyGridList::setOnSelect (std::function<void (int)> callback)
{
    onSelect = std::move (callback);
}

int MyGridList::cellAt (int pointX, int pointY) const
{
    const auto pad = static_cast<int> (theme.padding);
    const auto columnWidth = juce::jmax (1, width / columns);
    // A point right of the last column (the width need not divide evenly)
    // stays in that column instead of running on into the next row.
    const auto column = juce::jmin (columns - 1, juce::jmax (pointX - pad, 0) / columnWidth);
    const auto row = juce::jmin (juce::jmax (pointY - pad, 0), theme.rowHeight * rows - pad) / theme.rowHeight;
    const auto index = juce::jmax (0, row * columns + column);
    return index < count ? index : -1;
}

void MyGridList::mouseMove (const juce::MouseEvent& e)
{
    mouseX = e.x;
    mouseY = e.y;
    const auto cell = cellAt (mouseX, mouseY);

    if (cell != hoverIndex)
    {
        hoverIndex = cell;
        repaint();
    }
}

void MyGridList::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void MyGridList::mouseDown (const juce::MouseEvent& e)
{
    // The press's own position: a press can come without a move before it.
    mouseX = e.x;
    mouseY = e.y;
    pressedIndex = cellAt (mouseX, mouseY);

    if (pressedIndex >= 0 && pressedIndex != selectedIndex)
    {
        selectedIndex = pressedIndex;

        if (onSelect)
            onSelect (items[static_cast<size_t> (pressedIndex)].id);
    }

    repaint();
}

void MyGridList::mouseUp (const juce::MouseEvent&)
{
    pressedIndex = -1;
    repaint();
}

void MyGridList::paint (juce::Graphics& g)
{
    const auto& t = theme;
    const auto padding = t.padding;
    const auto rowH = static_cast<float> (t.rowHeight);
    const auto cellW = static_cast<float> (cellWidth);

    drawBox (g, t.backgroundColour, t.backgroundBorderColour, 0.0f, 0.0f, static_cast<float> (width),
             static_cast<float> (height), padding, t.cellRadius);

    for (int i = 0; i < count; ++i)
    {
        const auto row = i / columns;
        const auto column = i - row * columns;
        const auto cellX = static_cast<float> (static_cast<int> (static_cast<float> (column) * cellW + padding));
        const auto cellY = static_cast<float> (static_cast<int> (static_cast<float> (row) * rowH + padding));

        // Only the grid's own outer corners are rounded.
        const bool topLeft = i == 0;
        const bool topRight = i == columns - 1;
        const bool bottomRight = i == rows * columns - 1;
        const bool bottomLeft = i == rows * columns - columns;

        const bool selected = i == pressedIndex || i == selectedIndex;
        const bool hover = ! selected && i == hoverIndex;
        const auto text = selected ? t.selectedText : hover ? t.hoverText
                                                            : t.normalText;
        const auto fill = selected ? t.selectedFill : hover ? t.hoverFill
                                                            : t.normalFill;
        const auto border = selected ? t.selectedBorder : hover ? t.hoverBorder
                                                                : t.normalBorder;

        if (t.cellRadius > 0.0f)
        {
            if (t.cellBorderWidth > 0.0f)
                drawCustomRoundedBorder (g, topLeft, topRight, bottomRight, bottomLeft, fill, border, cellX, cellY,
                                         cellW, rowH, t.cellRadius, t.cellBorderWidth);
            else
            {
                g.setColour (fill);
                fillCustomRoundedRect (g, topLeft, topRight, bottomRight, bottomLeft, cellX, cellY, cellW, rowH,
                                       t.cellRadius);
            }
        }
        else if (t.cellBorderWidth > 0.0f)
        {
            drawSquareBorderBox (g, fill, border, cellX, cellY, cellW, rowH, t.cellBorderWidth);
        }
        else
        {
            g.setColour (fill);
            g.fillRect (cellX, cellY, cellW, rowH);
        }

        g.setColour (text);
        g.setFont (t.font.withHeight (t.fontSize));
        g.drawText (items[static_cast<size_t> (i)].text,
                    juce::Rectangle<int> (static_cast<int> (cellX), static_cast<int> (cellY), cellWidth, t.rowHeight),
                    juce::Justification::centred, true);
    }
}
