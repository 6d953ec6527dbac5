#pragma once

#include "model/TimelineClip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class TimelineLaneCells;

/** What the lanes drag and where it may land: the clip pressed in the lanes
    or the box dragged out of the grid, a moved selection's offsets, an edge
    drag's mode and limit, the drag offsets, the drop cell with its target
    rectangle and whether it is valid, and the bar-number column as the
    delete target.

    The rules tie the fields together here: a drag takes a clip, then moves
    and aims at a cell, and ends with the fields cleared for the next; the
    landing rules (canDrop, laneAcceptsDraggedClip, canDropSelection) are the
    same for a clip of the lanes and a box of the grid. TimelineClipDrag and
    TimelineGridDrag write it, TimelineClipEdits and the painters read it.
    Message thread.
*/
class TimelineDragState
{
public:
    enum ResizeMode
    {
        noResize = 0,
        resizeStart = 1,
        resizeEnd = 2
    };

    /** cells outlives this object; settings holds "strictMode". */
    TimelineDragState (const TimelineLaneCells& cells, juce::ValueTree settings);

    //==============================================================================
    const TimelineClip& draggedClip() const noexcept { return clip; }
    int draggedClipBar() const noexcept { return clipBar; } ///< the bar draggedClip was read from
    bool isDragging() const noexcept { return dragging; }
    bool isDraggingSelection() const noexcept { return draggingSelection; }
    bool isDraggingFromGrid() const noexcept { return fromGrid; }
    int resizeMode() const noexcept { return resize; }
    int resizeLimit() const noexcept { return limit; }
    int startBar() const noexcept { return dragStartBar; }
    int startScroll() const noexcept { return dragStartScroll; } ///< first visible bar when the drag began
    int deltaX() const noexcept { return dx; }
    int deltaY() const noexcept { return dy; }
    bool hasMoved() const noexcept { return dx != 0 || dy != 0; }
    int dropBar() const noexcept { return bar; }
    int dropLane() const noexcept { return lane; }
    bool dropValid() const noexcept { return valid; }
    bool dropTargetVisible() const noexcept { return targetVisible; }
    bool dropTargetHidden() const noexcept { return targetHidden; }
    juce::Rectangle<int> dropTarget() const noexcept { return target; }
    bool overDeleteColumn() const noexcept { return overDelete; }
    int selectionBarOffset() const noexcept { return barOffset; }
    int selectionLaneOffset() const noexcept { return laneOffset; }

    /** A drag, an edge drag or a grid box in the lanes: the static layer is not cached. */
    bool isInteracting() const noexcept { return dragging || fromGrid || resize != noResize; }

    //==============================================================================
    /** The edge zone under the pointer (ResizeMode); true when it changed. */
    bool hoverEdge (int mode) noexcept;

    /** A press takes the clip read from bar: the drag starts from its first bar. */
    void take (const TimelineClip& pressed, int pressedBar) noexcept;

    /** The drag of the taken clip (or of the selection holding it) begins at that first visible bar. */
    void begin (int firstVisibleBar, bool wholeSelection) noexcept;

    /** How far the pressed edge may move. */
    void limitResize (int bars) noexcept { limit = bars; }

    /** The pointer moved by (x, y) since the press; overDeleteColumn when over the bar numbers. */
    void moveBy (int x, int y, bool overBarNumbers) noexcept;

    /** The pointer left the lanes: nothing is placed, the target goes. */
    void leaveLanes() noexcept;

    /** The clip's first bar would land at (dropBar, dropLane), shown as target. */
    void aimAt (int dropBarToUse, int dropLaneToUse, juce::Rectangle<int> targetToShow) noexcept;

    /** Whether a single clip may land there, and whether its target is shown. */
    void judgeClip() noexcept;

    /** The selection moves as the taken clip does; valid and shown when every selected clip may land. */
    void judgeSelection (const std::vector<TimelineClip>& selected);

    /** The release: the drag is over, its result not yet applied. */
    void release() noexcept;

    /** After a move or a click: the offsets and the clip go. */
    void finishMove() noexcept;

    /** After an edge drag: mode, offsets and clip go. */
    void finishResize() noexcept;

    /** The delete target and the drop are consumed. */
    void clearDrop() noexcept;

    /** The selection is gone: a selection drag stops being one. */
    void forgetSelection() noexcept;

    /** A box dragged out of the grid becomes the dragged clip. */
    void startFromGrid (const TimelineClip& box) noexcept;

    /** The grid box's preview is over the lanes (true) or left of them: the target is moved away once. */
    bool showGridTarget (bool overLanes) noexcept;

    /** The grid's drag ended. */
    void endGridDrag() noexcept;

    /** A gesture the last project left behind is dropped. */
    void reset() noexcept;

    //==============================================================================
    /** Whether the dragged clip may land with its first bar at (dropBar, dropLane). */
    bool canDrop() const;

    /** Whether dropLane is a lane of the dragged clip's kind. */
    bool laneAcceptsDraggedClip() const noexcept;

    /** Whether every selected clip may move by the selection offsets (cells of the selection count as free). */
    bool canDropSelection (const std::vector<TimelineClip>& selected) const;

private:
    const TimelineLaneCells& cells;
    juce::ValueTree settings;

    TimelineClip clip; ///< the pressed clip or the box dragged from the grid
    int clipBar = 0;
    bool dragging = false;
    bool draggingSelection = false;
    bool fromGrid = false;
    int resize = noResize;
    int limit = 0;
    int dragStartBar = 0;
    int dragStartScroll = 0;
    int dx = 0;
    int dy = 0;
    int bar = 0;
    int lane = 0;
    bool valid = false;
    bool targetVisible = false;
    bool targetHidden = false;
    bool overDelete = false;
    juce::Rectangle<int> target;
    int barOffset = 0;
    int laneOffset = 0;
};
