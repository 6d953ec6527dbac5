#include "ui/widgets/MyColourGrid.h"

#include "model/NamedColour.h"

#include <algorithm>
#include <cmath>

MyColourGrid::MyColourGrid (ColourGridTheme& style) : theme (style)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
}

int MyColourGrid::cellAtPointer() const
{
    const auto pad = (int) theme.padding;
    const auto columnWidth = std::max (1, width / std::max (1, columns));
    const auto column = std::max (mouseX - pad, 0) / columnWidth;
    const auto cellHeight = std::max (1, theme.cellHeight);
    const auto row = std::min (std::max (mouseY - pad, 0), cellHeight * rows - pad) / cellHeight;
    const auto index = std::max (row * columns + column, 0);
    return index > count - 1 ? -1 : index;
}

void MyColourGrid::mouseMove (const juce::MouseEvent& e)
{
    mouseX = juce::roundToInt (e.position.x);
    mouseY = juce::roundToInt (e.position.y);

    const auto cell = cellAtPointer();
    if (cell != hoverIndex)
    {
        hoverIndex = cell;
        repaint();
    }
}

void MyColourGrid::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void MyColourGrid::mouseDown (const juce::MouseEvent&)
{
    // The press uses the position of the last move, as the hover shows it.
    pressedIndex = cellAtPointer();
    if (pressedIndex == -1)
        return;

    if (pressedIndex != selectedIndex)
    {
        selectedIndex = pressedIndex;
        if (onSelect)
            onSelect (items[(size_t) pressedIndex].colourNumber);
    }

    repaint();
}

void MyColourGrid::mouseUp (const juce::MouseEvent&)
{
    pressedIndex = -1;
    repaint();
}

void MyColourGrid::paint (juce::Graphics& g)
{
    const auto p = theme.padding;
    drawBox (g, theme.backgroundColour, theme.borderColour, 0.0f, 0.0f, (float) width, (float) height, p,
             theme.cellRadius);

    for (int i = 0; i < count; ++i)
    {
        const auto colour = juce::Colour (NamedColour::at (items[(size_t) i].colourNumber).getArgb());
        const auto row = i / columns;
        const auto column = i - row * columns;
        const auto cellX = (float) (int) ((float) (column * cellWidth) + p);
        const auto cellY = (float) (int) ((float) (row * theme.cellHeight) + p);
        const auto cellW = (float) cellWidth;
        const auto cellH = (float) theme.cellHeight;

        const bool topLeft = i == 0;
        const bool topRight = i == columns - 1;
        const bool bottomRight = i == rows * columns - 1;
        const bool bottomLeft = i == rows * columns - columns;

        const auto border = (i == pressedIndex || i == selectedIndex) ? theme.selectedBorderColour
                          : i == hoverIndex                           ? theme.hoverBorderColour
                                                                      : theme.cellBorderColour;

        if (theme.cellRadius > 0.0f)
        {
            g.setColour (colour);
            fillCustomRoundedRect (g, topLeft, topRight, bottomRight, bottomLeft, cellX, cellY, cellW, cellH,
                                   theme.cellRadius);
            if (theme.cellBorderWidth > 0.0f)
            {
                g.setColour (border);
                strokeCustomRoundedRect (g, topLeft, topRight, bottomRight, bottomLeft, cellX, cellY, cellW, cellH,
                                         theme.cellRadius, theme.cellBorderWidth);
            }
        }
        else if (theme.cellBorderWidth > 0.0f)
        {
            drawSquareBorderBox (g, colour, border, cellX, cellY, cellW, cellH, theme.cellBorderWidth);
        }
        else
        {
            g.setColour (colour);
            g.fillRect (cellX, cellY, cellW, cellH);
        }
    }
}
