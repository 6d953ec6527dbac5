/*
 * Draws a scrollable grid of icons and reports the icon number of a pressed cell. mouseMove stores
 * the pointer, cellAtMouse turns it into an index, and the inherited pointer state decides the
 * look that paint gives a cell. Hit test and painting both apply scrollOffset, so a cell is hit
 * where it is drawn. count must not exceed items.size(), because paint indexes items up to count.
 */
#include "ui/widgets/MyIconGrid.h"

MyIconGrid::MyIconGrid (IconGridTheme& gridTheme) : theme (gridTheme)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
}

CellGridLayout MyIconGrid::layout() const noexcept
{
    // Built anew on each call, because the owner writes the public layout fields directly and
    // nothing signals a change.
    return { columns, rows, count, theme.padding };
}

int MyIconGrid::cellAtMouse() const
{
    // Subtracting the offset turns a view position into a content position: mouseY 10 with
    // scrollOffset -50 looks up y 60. columns must not be 0, as it divides the width.
    return layout().indexAt (mouseX, mouseY - scrollOffset, width / columns, cellSize,
                             CellGridLayout::PastLastColumn::countsOn);
}

void MyIconGrid::mouseMove (const juce::MouseEvent& e)
{
    storePointer (e);

    if (hoverCell (cellAtMouse()))
        repaint();
}

void MyIconGrid::mouseExit (const juce::MouseEvent&)
{
    leave();
    repaint();
}

void MyIconGrid::mouseDown (const juce::MouseEvent&)
{
    // Hit-tested at the last move, as the pointer was seen to hover.
    if (pressCell (cellAtMouse(), Reselect::quiet) && onSelect)
        onSelect (items[static_cast<size_t> (pressedIndex)]);

    if (pressedIndex != -1)
        repaint();
}

void MyIconGrid::mouseUp (const juce::MouseEvent&)
{
    release();
    repaint();
}

void MyIconGrid::paint (juce::Graphics& g)
{
    drawBox (g, theme.backgroundColour, theme.backgroundBorderColour, 0.0f, 0.0f, static_cast<float> (width),
             static_cast<float> (height), theme.padding, theme.cornerRadius);

    const auto grid = layout();
    const CellPainter painter (theme.cornerRadius, theme.cellBorderWidth);
    const auto iconPad = static_cast<float> (theme.iconPadding);

    for (int i = 0; i < count; ++i)
    {
        const auto cell = grid.cellArea (i, cellSize, cellSize, scrollOffset);
        const auto look = lookOf (i);

        painter.paintBox (g, grid.outerCorners (i),
                          CellPainter::byLook (look, theme.normalFill, theme.hoverFill, theme.selectedFill),
                          CellPainter::byLook (look, theme.normalBorder, theme.hoverBorder, theme.selectedBorder),
                          cell);

        g.setColour (CellPainter::byLook (look, theme.normalIcon, theme.hoverIcon, theme.selectedIcon));
        // The padding is taken off on both sides: a cell 25 pixels wide with iconPadding 4 leaves
        // 17 for the icon.
        drawIcon (g, items[static_cast<size_t> (i)], cell.getX() + iconPad, cell.getY() + iconPad,
                  cell.getWidth() - 2.0f * iconPad, cell.getHeight() - 2.0f * iconPad);
    }
}
