/*
 * Connects the stored pointer position, the grid layout and the cell painter. A move stores the
 * position and updates the hovered cell; a press hit-tests that same position and reports a new
 * selection through onSelect; paint asks lookOf for each cell's border. The count field and the
 * items vector must agree, as both drive the indexing.
 */
#include "ui/widgets/MyColourGrid.h"

#include "model/NamedColour.h"

#include <algorithm>

MyColourGrid::MyColourGrid (ColourGridTheme& style) : theme (style)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
}

CellGridLayout MyColourGrid::layout() const noexcept
{
    return { columns, rows, count, theme.padding };
}

int MyColourGrid::cellAtPointer() const
{
    // Both sizes are raised to at least 1, because indexAt divides by them and the width or
    // columns may still be 0.
    return layout().indexAt (mouseX, mouseY, std::max (1, width / std::max (1, columns)),
                             std::max (1, theme.cellHeight), CellGridLayout::PastLastColumn::countsOn);
}

void MyColourGrid::mouseMove (const juce::MouseEvent& e)
{
    storePointer (e);

    // Moves within one cell cause no repaint.
    if (hoverCell (cellAtPointer()))
        repaint();
}

void MyColourGrid::mouseExit (const juce::MouseEvent&)
{
    leave();
    repaint();
}

// A reported press has an index from 0 to count - 1, so it can index items directly. The grid is
// used again after onSelect, so that callback must not delete it.
void MyColourGrid::mouseDown (const juce::MouseEvent&)
{
    // The press uses the position of the last move, as the hover shows it.
    if (pressCell (cellAtPointer(), Reselect::quiet) && onSelect)
        onSelect (items[(size_t) pressedIndex].colourNumber);

    // Also true for a press on the cell already selected, which is not reported.
    if (pressedIndex != -1)
        repaint();
}

void MyColourGrid::mouseUp (const juce::MouseEvent&)
{
    release();
    repaint();
}

void MyColourGrid::paint (juce::Graphics& g)
{
    // The padding serves as the frame's border width, so the cells begin where the frame ends.
    drawBox (g, theme.backgroundColour, theme.borderColour, 0.0f, 0.0f, (float) width, (float) height, theme.padding,
             theme.cellRadius);

    const auto grid = layout();
    // The cell is its palette colour to the edge; the state shows in the
    // border stroked over it.
    const CellPainter painter (theme.cellRadius, theme.cellBorderWidth, CellPainter::RoundedBorder::strokeOverFill);

    for (int i = 0; i < count; ++i)
    {
        const auto colour = juce::Colour (NamedColour::at (items[(size_t) i].colourNumber).getArgb());
        const auto border = CellPainter::byLook (lookOf (i), theme.cellBorderColour, theme.hoverBorderColour,
                                                 theme.selectedBorderColour);

        painter.paintBox (g, grid.outerCorners (i), colour, border, grid.cellArea (i, cellWidth, theme.cellHeight));
    }
}
