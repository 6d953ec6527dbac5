/*
 * Converts between cell indices and pixels for a grid filled row by row: cellArea and outerCorners
 * serve painting, indexAt serves hit-testing. Columns must not be 0, since cellArea divides by it.
 */
#include "ui/widgets/CellGridLayout.h"

juce::Rectangle<float> CellGridLayout::cellArea (int index, int cellWidth, int cellHeight, int offsetY) const noexcept
{
    const auto row = index / columns;
    const auto column = index - row * columns;
    const auto cellX = static_cast<int> (static_cast<float> (column * cellWidth) + padding);
    const auto cellY = static_cast<int> (static_cast<float> (row * cellHeight) + padding + static_cast<float> (offsetY));
    return { static_cast<float> (cellX), static_cast<float> (cellY), static_cast<float> (cellWidth),
             static_cast<float> (cellHeight) };
}

CellPainter::Corners CellGridLayout::outerCorners (int index) const noexcept
{
    const auto last = rows * columns;
    // In Corners order, clockwise from the top left: 4 columns and 3 rows give the cells 0, 3, 11
    // and 8.
    return { index == 0, index == columns - 1, index == last - 1, index == last - columns };
}

int CellGridLayout::indexAt (int pointX, int pointY, int columnWidth, int rowHeight,
                             PastLastColumn pastLastColumn) const noexcept
{
    const auto pad = static_cast<int> (padding);
    auto column = juce::jmax (pointX - pad, 0) / columnWidth;

    // Without this limit, column 4 of a 4-column grid in row 0 yields index 4, the first cell of
    // row 1.
    if (pastLastColumn == PastLastColumn::staysInLastColumn)
        column = juce::jmin (columns - 1, column);

    const auto row = juce::jmin (juce::jmax (pointY - pad, 0), rowHeight * rows - pad) / rowHeight;
    const auto index = juce::jmax (0, row * columns + column);
    // A part-filled last row has empty slots: with 4 columns and 10 cells, row 2 column 3 is index
    // 11 and gives -1.
    return index < count ? index : -1;
}
