/*
 * Keeps hover, press and selection as three separate indices that lookOf combines into one look
 * per cell. Releasing or leaving clears only its own index, so the selection outlasts both.
 */
#include "ui/widgets/CellPointerState.h"

void CellPointerState::storePointer (const juce::MouseEvent& e) noexcept
{
    mouseX = juce::roundToInt (e.position.x);
    mouseY = juce::roundToInt (e.position.y);
}

bool CellPointerState::hoverCell (int cell) noexcept
{
    if (cell == hoverIndex)
        return false;

    hoverIndex = cell;
    return true;
}

void CellPointerState::leave() noexcept
{
    hoverIndex = -1;
}

bool CellPointerState::pressCell (int cell, Reselect reselect) noexcept
{
    // Stored even when the press is not reported, so callers can test pressedIndex afterwards.
    pressedIndex = cell;

    if (cell < 0 || (reselect == Reselect::quiet && cell == selectedIndex))
        return false;

    selectedIndex = cell;
    return true;
}

void CellPointerState::release() noexcept
{
    pressedIndex = -1;
}

CellPointerState::Look CellPointerState::lookOf (int index) const noexcept
{
    // Expects a real cell index: -1 would match an empty pressedIndex and look selected.
    if (index == pressedIndex || index == selectedIndex)
        return Look::selected;

    return index == hoverIndex ? Look::hover : Look::normal;
}
