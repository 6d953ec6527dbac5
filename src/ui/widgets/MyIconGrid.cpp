#include "ui/widgets/MyIconGrid.h"

#include <cmath>

MyIconGrid::MyIconGrid (IconGridTheme& gridTheme) : theme (gridTheme)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
}

int MyIconGrid::cellAtMouse() const
{
    const auto cellWidth = width / columns;
    const auto pad = static_cast<int> (theme.padding);
    const auto column = juce::jmax (mouseX - pad, 0) / cellWidth;
    const auto row = juce::jmin (juce::jmax (mouseY - scrollOffset - pad, 0), cellSize * rows - pad) / cellSize;
    const auto index = juce::jmax (0, row * columns + column);
    return index > count - 1 ? -1 : index;
}

void MyIconGrid::mouseMove (const juce::MouseEvent& e)
{
    mouseX = juce::roundToInt (e.position.x);
    mouseY = juce::roundToInt (e.position.y);
    const auto cell = cellAtMouse();

    if (cell != hoverIndex)
    {
        hoverIndex = cell;
        repaint();
    }
}

void MyIconGrid::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void MyIconGrid::mouseDown (const juce::MouseEvent&)
{
    // Hit-tested at the last move, as the pointer was seen to hover.
    pressedIndex = cellAtMouse();

    if (pressedIndex == -1)
        return;

    if (pressedIndex != selectedIndex)
    {
        selectedIndex = pressedIndex;
        if (onSelect)
            onSelect (items[static_cast<size_t> (pressedIndex)]);
    }

    repaint();
}

void MyIconGrid::mouseUp (const juce::MouseEvent&)
{
    pressedIndex = -1;
    repaint();
}

void MyIconGrid::paint (juce::Graphics& g)
{
    drawBox (g, theme.backgroundColour, theme.backgroundBorderColour, 0.0f, 0.0f, static_cast<float> (width),
             static_cast<float> (height), theme.padding, theme.cornerRadius);

    const auto side = static_cast<float> (cellSize);
    const auto iconPad = static_cast<float> (theme.iconPadding);
    const auto last = rows * columns;

    for (int i = 0; i < count; ++i)
    {
        const auto row = i / columns;
        const auto column = i - row * columns;
        const auto cellX = static_cast<int> (static_cast<float> (column * cellSize) + theme.padding);
        const auto cellY = static_cast<int> (static_cast<float> (row * cellSize) + theme.padding
                                             + static_cast<float> (scrollOffset));
        const auto fx = static_cast<float> (cellX);
        const auto fy = static_cast<float> (cellY);

        const auto topLeft = i == 0;
        const auto topRight = i == columns - 1;
        const auto bottomRight = i == last - 1;
        const auto bottomLeft = i == last - columns;

        const auto chosen = i == pressedIndex || i == selectedIndex;
        const auto hovered = ! chosen && i == hoverIndex;
        const auto icon = chosen ? theme.selectedIcon : hovered ? theme.hoverIcon
                                                                : theme.normalIcon;
        const auto fill = chosen ? theme.selectedFill : hovered ? theme.hoverFill
                                                                : theme.normalFill;
        const auto border = chosen ? theme.selectedBorder : hovered ? theme.hoverBorder
                                                                    : theme.normalBorder;

        if (theme.cornerRadius > 0.0f)
        {
            if (theme.cellBorderWidth > 0.0f)
            {
                drawCustomRoundedBorder (g, topLeft, topRight, bottomRight, bottomLeft, fill, border, fx, fy, side,
                                         side, theme.cornerRadius, theme.cellBorderWidth);
            }
            else
            {
                g.setColour (fill);
                fillCustomRoundedRect (g, topLeft, topRight, bottomRight, bottomLeft, fx, fy, side, side,
                                       theme.cornerRadius);
            }
        }
        else if (theme.cellBorderWidth > 0.0f)
        {
            drawSquareBorderBox (g, fill, border, fx, fy, side, side, theme.cellBorderWidth);
        }
        else
        {
            g.setColour (fill);
            g.fillRect (fx, fy, side, side);
        }

        g.setColour (icon);
        drawIcon (g, items[static_cast<size_t> (i)], fx + iconPad, fy + iconPad, side - 2.0f * iconPad,
                  side - 2.0f * iconPad);
    }
}
