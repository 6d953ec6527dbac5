#pragma once

#include "ui/widgets/CellPainter.h"

#include <juce_graphics/juce_graphics.h>

/** Where the cells of an older grid widget (grid list, icon grid, colour
    grid) lie: count cells filled row by row into columns, from (padding,
    padding) of the widget. A value the widget builds from its fields when it
    paints or hit-tests. Message thread.
*/
struct CellGridLayout
{
    /** Where a point right of the last column goes. */
    enum class PastLastColumn
    {
        /** Counted on into the columns after it (the next row's cells). */
        countsOn,
        /** Kept in the last column. */
        staysInLastColumn
    };

    /** The cell of this index, cellWidth × cellHeight, its corner on whole
        pixels; offsetY moves the cells (not the padding) down, negative when
        scrolled.
    */
    juce::Rectangle<float> cellArea (int index, int cellWidth, int cellHeight, int offsetY = 0) const noexcept;

    /** The grid's own outer corners that the cell of this index holds. */
    CellPainter::Corners outerCorners (int index) const noexcept;

    /** The cell under a point of the widget, or -1 beyond the last cell. A
        point left of or above the cells is in the first column or row, one
        below them in the last row. columnWidth and rowHeight must be > 0.
    */
    int indexAt (int pointX, int pointY, int columnWidth, int rowHeight, PastLastColumn pastLastColumn) const noexcept;

    int columns = 1;
    int rows = 1;
    int count = 0;
    float padding = 0.0f;
};
