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

CellGridLayout MyGridList::layout() const noexcept
{
    return { columns, rows, count, theme.padding };
}

int MyGridList::cellAt (int pointX, int pointY) const
{
    // A point right of the last column (the width need not divide evenly)
    // stays in that column instead of running on into the next row.
    return layout().indexAt (pointX, pointY, juce::jmax (1, width / columns), theme.rowHeight,
                             CellGridLayout::PastLastColumn::staysInLastColumn);
}

void MyGridList::mouseMove (const juce::MouseEvent& e)
{
    storePointer (e);

    if (hoverCell (cellAt (mouseX, mouseY)))
        repaint();
}

void MyGridList::mouseExit (const juce::MouseEvent&)
{
    leave();
    repaint();
}

void MyGridList::mouseDown (const juce::MouseEvent& e)
{
    // The press's own position: a press can come without a move before it.
    storePointer (e);

    if (pressCell (cellAt (mouseX, mouseY), Reselect::quiet) && onSelect)
        onSelect (items[static_cast<size_t> (pressedIndex)].id);

    repaint();
}

void MyGridList::mouseUp (const juce::MouseEvent&)
{
    release();
    repaint();
}

void MyGridList::paint (juce::Graphics& g)
{
    const auto& t = theme;
    const auto grid = layout();
    const CellPainter painter (t.cellRadius, t.cellBorderWidth);

    drawBox (g, t.backgroundColour, t.backgroundBorderColour, 0.0f, 0.0f, static_cast<float> (width),
             static_cast<float> (height), t.padding, t.cellRadius);

    for (int i = 0; i < count; ++i)
    {
        const auto cell = grid.cellArea (i, cellWidth, t.rowHeight);
        const auto look = lookOf (i);

        // Only the grid's own outer corners are rounded.
        painter.paintBox (g, grid.outerCorners (i), CellPainter::byLook (look, t.normalFill, t.hoverFill, t.selectedFill),
                          CellPainter::byLook (look, t.normalBorder, t.hoverBorder, t.selectedBorder), cell);

        g.setColour (CellPainter::byLook (look, t.normalText, t.hoverText, t.selectedText));
        g.setFont (t.font.withHeight (t.fontSize));
        g.drawText (items[static_cast<size_t> (i)].text, cell.toNearestInt(), juce::Justification::centred, true);
    }
}
