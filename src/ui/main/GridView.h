#pragma once

/** What the grid's parts ask of the component that shows them: redraw pads
    and the grid, and end the selection. The grid implements it; a part that
    holds a GridView knows nothing else of the grid. Message thread.
*/
class GridView
{
public:
    virtual ~GridView() = default;

    /** Recomputes one pad's display state and repaints it when it changed; indices outside 0-63 are ignored. */
    virtual void refreshPad (int index) = 0;

    /** refreshPad for every pad. */
    virtual void refreshAllPads() = 0;

    /** Repaints the whole grid (the top row, the frames and the drag images). */
    virtual void repaintGrid() = 0;

    /** Ends the grid selection, forgets the edited box and the held pads and
        announces the change (modal code 29).
    */
    virtual void clearSelection() = 0;
};
