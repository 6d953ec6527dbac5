#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Which cell of an older cell widget (grid list, icon grid, colour grid,
    list) the pointer hovers and presses, which one is selected, and the
    pointer position the widget's hit test reads. The widget hit-tests and
    repaints; this keeps the indices (-1 for none) and the rules that move
    them.

    A flat base with no virtual functions: the indices and the position are
    the widgets' public fields, read and set by their owners (drop-downs,
    pickers, editors), so they stay members of the widget. Message thread.
*/
class CellPointerState
{
public:
    /** How a cell is painted. */
    enum class Look
    {
        normal,
        hover,
        selected
    };

    /** Whether a press on the cell that is selected already reports again. */
    enum class Reselect
    {
        quiet,
        reports
    };

    /** Keeps the event's position (rounded to whole pixels) as mouseX, mouseY. */
    void storePointer (const juce::MouseEvent& e) noexcept;

    /** Hovers cell (-1: none); true when the hovered cell changed. */
    bool hoverCell (int cell) noexcept;

    /** The pointer left the widget: no cell is hovered. */
    void leave() noexcept;

    /** Presses cell (-1: none) and selects it when it is a cell; true when
        the press is to be reported: a cell other than the selected one, or
        any cell with Reselect::reports.
    */
    bool pressCell (int cell, Reselect reselect) noexcept;

    /** The press ended: no cell is pressed. */
    void release() noexcept;

    /** A pressed or selected cell looks selected, else a hovered one hovers. */
    Look lookOf (int index) const noexcept;

    int hoverIndex = -1;
    int pressedIndex = -1;
    int selectedIndex = -1;
    int mouseX = 0;
    int mouseY = 0;
};
