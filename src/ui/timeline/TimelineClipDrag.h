#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TimelineClipEdits;
class TimelineLaneHost;
struct TimelineLaneGeometry;
class TimelineLaneCells;
class TimelineLaneView;
class TimelineDragState;
class TimelineLaneSelection;

/** The mouse on the lanes' clips: the resize cursor over a loop clip's edge
    zones, a press that takes a clip, a selection or an edge, the drag with
    its drop target, and the release that selects, moves, resizes or (over
    the bar numbers) hands the clip to onEdit for deleting. Also the rules of
    where it may land by the drag state's rules.

    Writes the drag state (TimelineDragState) and the cursor; selecting goes
    to TimelineLaneSelection and writing the arrangement to TimelineClipEdits.
    Message thread.
*/
class TimelineClipDrag
{
public:
    /** All outlive this object. */
    TimelineClipDrag (TimelineLaneHost& host, const TimelineLaneGeometry& geometry, const TimelineLaneCells& cells, TimelineLaneView& view, TimelineDragState& state, TimelineLaneSelection& selection, TimelineClipEdits& edits);

    /** The pointer at y over (column, row), no button down: the resize
        cursor over the top of a loop clip's first bar or the bottom of its last.
    */
    void hover (int column, int row, int y);

    /** A left press without modifiers at y over (column, row). */
    void press (int column, int row, int y);

    /** A left drag: the drag offsets, the drop place and whether it is valid. */
    void drag (const juce::MouseEvent& e, int column, int row);

    /** Ends a drag (also an edge drag). */
    void release (const juce::MouseEvent& e);

private:
    TimelineLaneHost& host;
    const TimelineLaneGeometry& geometry;
    const TimelineLaneCells& cells;
    TimelineLaneView& view;
    TimelineDragState& state;
    TimelineLaneSelection& selection;
    TimelineClipEdits& edits;

    /** A press in the gap between two bars of one loop clip takes that clip. */
    void edgeGrace (int column, int y);

    /** How far the pressed edge may move: free bars beyond it, and a one-shot no longer than its box. */
    void measureResizeLimit();
};
