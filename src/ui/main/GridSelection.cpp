/*
 * Keeps a rectangle of grid cells as four inclusive bounds in the context, so whoever reads the
 * context sees each change at once. A press sets or extends the bounds, a rubber band then
 * overwrites them as the pointer moves, and shrinkToBoxes trims them after the gesture. extendTo
 * has to run before a rubber band that should keep the old block, since it stores the bounds that
 * rubberBand joins in.
 */
#include "ui/main/GridSelection.h"

#include "model/Context.h"

#include <algorithm>

GridSelection::GridSelection (Context& owner) : context (owner)
{
}

bool GridSelection::isUsable() const noexcept
{
    return context.hasUsableSelection();
}

bool GridSelection::contains (int column, int row) const noexcept
{
    return context.selectionLeft <= column && column <= context.selectionRight && context.selectionTop <= row
        && row <= context.selectionBottom;
}

bool GridSelection::shows (int pad) const noexcept
{
    // Pads are numbered row by row, eight to a row: pad 19 is column 3, row 2.
    return isUsable() && contains (pad % 8, pad / 8);
}

std::vector<int> GridSelection::padsByColumn() const
{
    std::vector<int> pads;

    if (! isUsable())
        return pads;

    for (int c = context.selectionLeft; c <= context.selectionRight; ++c)
        for (int r = context.selectionTop; r <= context.selectionBottom; ++r)
            pads.push_back (c + 8 * r);

    return pads;
}

void GridSelection::clear()
{
    context.selectionActive = false;
    context.selectionLeft = context.selectionTop = context.selectionRight = context.selectionBottom = -1;
    extending = false;
}

void GridSelection::selectCell (int column, int row)
{
    context.selectionActive = true;
    context.selectionLeft = context.selectionRight = column;
    context.selectionTop = context.selectionBottom = row;
}

void GridSelection::extendTo (int column, int row)
{
    extending = true;
    // Taken before the bounds grow, so that a rubber band can fall back to the block as it was
    // before the press.
    saved = bounds();
    context.selectionActive = true;
    context.selectionLeft = std::min (context.selectionLeft, column);
    context.selectionTop = std::min (context.selectionTop, row);
    context.selectionRight = std::max (context.selectionRight, column);
    context.selectionBottom = std::max (context.selectionBottom, row);
}

void GridSelection::rubberBand (juce::Point<int> press, juce::Point<int> offset)
{
    auto block = GridGeometry::blockUnder (press, offset);

    // Joined with the saved bounds, not the current ones, which an earlier move may have widened:
    // with columns 2-3 saved, a band over 5-6 gives 2-6, and back over 4 it gives 2-4.
    if (extending)
    {
        block.left = std::min (block.left, saved[0]);
        block.top = std::min (block.top, saved[1]);
        block.right = std::max (block.right, saved[2]);
        block.bottom = std::max (block.bottom, saved[3]);
    }

    context.selectionLeft = block.left;
    context.selectionTop = block.top;
    context.selectionRight = block.right;
    context.selectionBottom = block.bottom;
}

GridSelection::Tidied GridSelection::shrinkToBoxes (const CellTest& isEmptyBox, const CellTest& isEmptyPad)
{
    if (! isUsable())
        return Tidied::notUsable;

    // References into the context: the lambdas below see each bound as it moves.
    auto& left = context.selectionLeft;
    auto& top = context.selectionTop;
    auto& right = context.selectionRight;
    auto& bottom = context.selectionBottom;
    auto allEmpty = true;

    for (int c = left; c <= right; ++c)
        for (int r = top; r <= bottom; ++r)
            allEmpty = allEmpty && isEmptyBox (c, r);

    // A single empty cell does not collapse; it keeps its bounds and is reported as shrunk.
    if (allEmpty && (right > left || bottom > top))
    {
        right = left;
        bottom = top;
        return Tidied::collapsed;
    }

    const auto emptyColumn = [&] (int c) {
        for (int r = top; r <= bottom; ++r)
            if (! isEmptyPad (c, r))
                return false;
        return true;
    };
    const auto emptyRow = [&] (int r) {
        for (int c = left; c <= right; ++c)
            if (! isEmptyPad (c, r))
                return false;
        return true;
    };

    auto anyBox = false;

    for (int c = left; c <= right; ++c)
        anyBox = anyBox || ! emptyColumn (c);

    // An entirely empty rectangle keeps its bounds.
    if (anyBox)
    {
        // Columns go first, so the row tests scan only the columns that remain. At least one pad
        // is not empty, which stops each loop before the bounds can cross; without the anyBox test
        // they would run on past the block.
        while (emptyColumn (left))
            ++left;
        while (emptyColumn (right))
            --right;
        while (emptyRow (top))
            ++top;
        while (emptyRow (bottom))
            --bottom;
    }

    return Tidied::shrunk;
}

std::array<int, 4> GridSelection::bounds() const noexcept
{
    return { context.selectionLeft, context.selectionTop, context.selectionRight, context.selectionBottom };
}
