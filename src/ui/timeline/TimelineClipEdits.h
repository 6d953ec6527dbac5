#pragma once

class Context;
class TimelineLaneHost;
struct TimelineLaneGeometry;
class TimelineLaneView;
class TimelineDragState;
class TimelineLaneSelection;

/** The lanes' writes to the arrangement: a dragged clip moved, a selection
    moved together, a loop clip's edge moved, a box from the grid placed.

    Each write pushes an undo snapshot and tells the host (timelineChanging)
    first, writes the project's "timeline" through the TimelineModel (holding
    timelineLock where it edits the bar arrays in place) and ends with the
    host's rebuild (true). It reads where to from the drag state
    (TimelineDragState), clears it after an edge drag, and moves focus and selection (TimelineLaneSelection) with the clips. Message thread.
*/
class TimelineClipEdits
{
public:
    /** All outlive this object. */
    TimelineClipEdits (TimelineLaneHost& host, const TimelineLaneGeometry& geometry, const TimelineLaneView& view, TimelineDragState& drag, TimelineLaneSelection& selection, Context& context);

    /** Moves draggedClip to (dropBar, dropLane). */
    void dropDraggedClip();

    /** Moves every selected clip by the selection offsets. */
    void dropSelectedClips();

    /** Ends an edge drag: draggedClip's new start or length. */
    void applyResize();

    /** Writes draggedClip, a box dragged out of the grid, at (dropBar, dropLane). */
    void placeGridBox();

private:
    TimelineLaneHost& host;
    const TimelineLaneGeometry& geometry;
    const TimelineLaneView& view;
    TimelineDragState& drag;
    TimelineLaneSelection& selection;
    Context& context;

    /** The undo snapshot and onTimelineChanged, before a write. */
    void beginEdit();
};
