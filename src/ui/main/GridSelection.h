#pragma once

#include "ui/main/GridGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <vector>

class Context;

/** The grid selection: a block of pads on the shown page, kept in the
    context (selectionActive and its four bounds, column and row, -1 when
    unset) where the page editor, the timeline and the commands read it.
    Owns the record of a Shift press that extends the block, so that a
    rubber band from there keeps the block it started from.

    Message thread.
*/
class GridSelection
{
public:
    /** A predicate on a pad's column and row. */
    using CellTest = std::function<bool (int column, int row)>;

    explicit GridSelection (Context& context);

    /** Active with all four bounds set. */
    bool isUsable() const noexcept;

    /** Whether the cell lies within the four bounds, active or not. */
    bool contains (int column, int row) const noexcept;

    /** Whether pad (0-63) lies inside a usable selection. */
    bool shows (int pad) const noexcept;

    /** The pads of a usable selection column by column, each column top to bottom; none without one. */
    std::vector<int> padsByColumn() const;

    /** No selection, no extension record. Announces nothing. */
    void clear();

    /** The selection is the one cell; the Shift record stays as it is. */
    void selectCell (int column, int row);

    /** A Shift press: the bounds grow to take the cell in, and the bounds
        before it are kept for a rubber band from here.
    */
    void extendTo (int column, int row);

    /** A rubber band: the block under it (GridGeometry::blockUnder), joined
        with the bounds before a Shift press.
    */
    void rubberBand (juce::Point<int> press, juce::Point<int> offset);

    /** What shrinkToBoxes did. */
    enum class Tidied
    {
        /** No usable selection: nothing done. */
        notUsable,
        /** A block of several cells without any box became its top left cell. */
        collapsed,
        /** The bounds were kept or moved inward past empty edges. */
        shrunk
    };

    /** After a gesture: a block of several cells whose boxes are all empty
        (isEmptyBox) becomes its top left cell; otherwise empty edge columns
        and rows (by isEmptyPad) are cut off, unless every pad is empty.
    */
    Tidied shrinkToBoxes (const CellTest& isEmptyBox, const CellTest& isEmptyPad);

    /** The four bounds: left, top, right, bottom. */
    std::array<int, 4> bounds() const noexcept;

    /** Set by a Shift press that grew the selection; ended by clear and by a right-button press. */
    bool extending = false;

private:
    Context& context;
    /** The bounds before the Shift press: left, top, right, bottom. */
    std::array<int, 4> saved { -1, -1, -1, -1 };
};
