#include "ui/timeline/TimelineClipDrag.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "ui/timeline/TimelineClipEdits.h"
#include "ui/timeline/TimelineDnD.h"
#include "ui/timeline/TimelineLaneSelection.h"

namespace clipDrag
{
namespace
{
constexpr int clickSlop = 2; // a press that moves no further is a click
constexpr int deleteColumnX = 20; // a drag released left of it deletes
constexpr int edgeZone = 5; // the edge zones are edgeZone + 1 pixels high
} // namespace
} // namespace clipDrag

TimelineClipDrag::TimelineClipDrag (TimelineDnD& lanesToDragIn, Context& context, TimelineLaneSelection& selectionToUse,
                                    TimelineClipEdits& editsToUse)
    : lanes (lanesToDragIn),
      selection (selectionToUse),
      edits (editsToUse),
      settings (context.settings)
{
}

//==============================================================================
void TimelineClipDrag::hover (int column, int row, int y)
{
    // The edge zones of loop clips: the top of the first bar, the bottom of the last.
    int mode = 0;

    if (column >= 1 && column <= 8 && row >= 0)
    {
        const auto bar = lanes.firstVisibleBar + row;
        const auto clip = lanes.clipAt (bar, column - 1);

        if (TimelineLaneSelection::isClip (clip) && (bar == clip.startBar || bar == clip.endBar))
        {
            const auto top = lanes.rowY (row);
            const auto bottom = lanes.rowBottom (row);

            if (bar == clip.startBar && top <= y && y <= top + clipDrag::edgeZone)
                mode = 1;
            else if ((bar == clip.endBar || clip.startBar == clip.endBar) && bottom - clipDrag::edgeZone <= y && y <= bottom)
                mode = 2;
        }
    }

    if (mode != lanes.resizeMode)
    {
        lanes.setMouseCursor (mode != 0 ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
        lanes.resizeMode = mode;
    }
}

void TimelineClipDrag::press (int column, int row, int y)
{
    if (row == -1 || column == -1)
    {
        edgeGrace (column, y);
        return;
    }

    lanes.draggedClip = lanes.clipAt (lanes.barUnderPointer, column - 1);
    lanes.draggedClipBar = lanes.barUnderPointer;
    lanes.dragStartBar = lanes.draggedClip.startBar;

    if (! TimelineLaneSelection::isClip (lanes.draggedClip))
        return;

    // A press on an edge resizes that clip, also inside a selection.
    if (lanes.selectedClips.size() >= 2 && selection.indexOfSelected (lanes.draggedClip) >= 0 && lanes.resizeMode == 0)
    {
        lanes.dragging = lanes.draggingSelection = true;
        lanes.dragStartScroll = lanes.firstVisibleBar;
        lanes.repaintLayer();
        return;
    }

    lanes.dragging = true;
    lanes.dragStartScroll = lanes.firstVisibleBar;

    if (lanes.resizeMode != 0)
        measureResizeLimit();

    lanes.repaintLayer();
}

void TimelineClipDrag::measureResizeLimit()
{
    const auto lane = lanes.draggedClip.lane;
    lanes.resizeLimit = 0;

    if (lanes.resizeMode == 1)
    {
        for (int b = lanes.dragStartBar - 1; b >= 0 && ! lanes.clipAt (b, lane).active; --b)
            ++lanes.resizeLimit;
    }
    else
    {
        for (int b = lanes.draggedClip.endBar + 1; b < lanes.barCount && ! lanes.clipAt (b, lane).active; ++b)
            ++lanes.resizeLimit;
    }

    // A one-shot loop clip never grows beyond its box's length.
    const auto n = TimelineLaneGeometry::barsOf (lanes.draggedClip);

    if (! lanes.draggedClip.loop && n + lanes.resizeLimit > lanes.draggedClip.lengthBars)
        lanes.resizeLimit = lanes.draggedClip.lengthBars - n;
}

void TimelineClipDrag::edgeGrace (int column, int y)
{
    if (column < 1)
        return;

    const auto barAt = [this] (int pointY) {
        const auto r = lanes.rowAt (pointY);
        return lanes.firstVisibleBar + (r == -1 ? -1 : r);
    };

    const auto upperBar = barAt (y - TimelineLaneGeometry::roundAway (lanes.gap));
    const auto lowerBar = barAt (y + TimelineLaneGeometry::roundAway (lanes.gap));

    if (upperBar == -1 || lowerBar == -1)
        return;

    const auto upper = lanes.clipAt (upperBar, column - 1);
    const auto lower = lanes.clipAt (lowerBar, column - 1);

    if (upper.kind != TimelineClip::kindLoop || lower.kind != TimelineClip::kindLoop || ! upper.active || ! lower.active
        || upper.startBar != lower.startBar || upper.endBar != lower.endBar)
        return;

    lanes.barUnderPointer = upperBar;
    lanes.pressRow = upperBar - lanes.firstVisibleBar;
    lanes.draggedClip = upper;
    lanes.draggedClipBar = upperBar;
    lanes.dragStartBar = upper.startBar;
    lanes.dragging = true;
    lanes.dragStartScroll = lanes.firstVisibleBar;
    lanes.repaintLayer();
}

//==============================================================================
void TimelineClipDrag::drag (const juce::MouseEvent& e, int column, int row)
{
    if (! lanes.dragging)
        return;

    lanes.dragDeltaX = TimelineLaneGeometry::roundEven (e.position.x - e.mouseDownPosition.x);
    lanes.dragDeltaY = TimelineLaneGeometry::roundEven (e.position.y - e.mouseDownPosition.y);

    if (lanes.hasFocus && (std::abs (lanes.dragDeltaX) > clipDrag::clickSlop || std::abs (lanes.dragDeltaY) > clipDrag::clickSlop))
        lanes.hasFocus = false;

    lanes.overDeleteColumn = e.x < clipDrag::deleteColumnX;

    if (row == -1 || column == -1)
    {
        // Outside the lanes nothing is placed: the target goes until the pointer returns.
        lanes.dropValid = false;
        lanes.dropTargetVisible = false;
        lanes.repaint();
        return;
    }

    lanes.dropLane = column - 1;
    lanes.dropBar = lanes.dragStartBar + (lanes.firstVisibleBar + row) - (lanes.dragStartScroll + lanes.pressRow);
    lanes.dropTarget = { lanes.columnX (column), lanes.rowY (lanes.dropBar - lanes.firstVisibleBar),
                         TimelineLaneGeometry::roundAway (lanes.cellWidth),
                         lanes.spanHeight (TimelineLaneGeometry::barsOf (lanes.draggedClip)) };

    if (lanes.draggingSelection)
    {
        lanes.selectionBarOffset = lanes.dropBar - lanes.dragStartBar;
        lanes.selectionLaneOffset = lanes.dropLane - lanes.draggedClip.lane;
        lanes.dropValid = lanes.dropTargetVisible = canDropSelection();
    }
    else
    {
        lanes.dropValid = canDrop();
        lanes.dropTargetVisible = laneAcceptsDraggedClip();
    }

    lanes.repaint();
}

void TimelineClipDrag::release (const juce::MouseEvent& e)
{
    const auto movedSelection = lanes.draggingSelection;
    lanes.dragging = false;
    lanes.draggingSelection = false;

    if (lanes.resizeMode == 0)
    {
        const auto isClick = std::abs (lanes.dragDeltaX) <= clipDrag::clickSlop && std::abs (lanes.dragDeltaY) <= clipDrag::clickSlop;

        if (lanes.overDeleteColumn && lanes.onEdit)
        {
            lanes.onEdit();
            lanes.overDeleteColumn = false;
        }
        else if (isClick)
        {
            if (! movedSelection)
            {
                const auto clip = lanes.draggedClip;
                selection.clickOn (clip, e.mods);
            }
        }
        else if (lanes.dropValid)
        {
            if (! movedSelection)
            {
                selection.clearSelection();
                edits.dropDraggedClip();
            }
            else
            {
                edits.dropSelectedClips();
            }
        }

        lanes.dragDeltaX = lanes.dragDeltaY = 0;
        lanes.selectionBarOffset = lanes.selectionLaneOffset = 0;
        lanes.draggedClip = TimelineClip();

        if (! lanes.selectedClips.empty())
            lanes.hasFocus = true;

        lanes.repaintLayer();
    }
    else
    {
        // A resize inside a selection keeps the selection, which the rebuild refreshes.
        if (! lanes.selectedClips.empty())
            lanes.hasFocus = true;

        edits.applyResize();
        lanes.resizeMode = 0;
    }

    lanes.overDeleteColumn = false;
    lanes.dropValid = false;
}

//==============================================================================
bool TimelineClipDrag::laneAcceptsDraggedClip() const noexcept
{
    if (lanes.draggedClip.kind == TimelineClip::kindSample)
        return lanes.dropLane >= TimelineModel::firstSampleLane;

    if (lanes.draggedClip.kind == TimelineClip::kindLoop)
        return lanes.dropLane >= 0 && lanes.dropLane < TimelineModel::numLoopLanes;

    return false;
}

bool TimelineClipDrag::canDrop() const
{
    if (lanes.dropBar < 0 || lanes.dropBar >= lanes.barCount || lanes.dropLane < 0)
        return false;

    // The box must still be of its lane's kind.
    if (lanes.draggedClip.kind != lanes.draggedClip.boxType)
        return false;

    const auto& clip = lanes.draggedClip;
    const auto n = TimelineLaneGeometry::barsOf (clip);

    if (clip.kind == TimelineClip::kindSample)
    {
        if (! lanes.draggingFromGrid && lanes.dropBar == clip.startBar && lanes.dropLane == clip.lane)
            return true;

        return lanes.dropLane >= TimelineModel::firstSampleLane && lanes.dropLane < TimelineModel::numLanes
            && lanes.clipAt (lanes.dropBar, lanes.dropLane).kind == TimelineClip::kindNone;
    }

    if (clip.kind == TimelineClip::kindLoop)
    {
        if (lanes.dropLane >= TimelineModel::numLoopLanes)
            return false;

        if (VarReader::readBool (settings, projectIdentifiers::strictMode, false) && lanes.dropLane != clip.group - 1)
            return false;

        if (lanes.dropBar + n > lanes.barCount)
            return false;

        for (int b = lanes.dropBar; b < lanes.dropBar + n; ++b)
        {
            const auto cell = lanes.clipAt (b, lanes.dropLane);
            const auto itself = ! lanes.draggingFromGrid && cell.lane == clip.lane && cell.startBar == clip.startBar
                             && cell.endBar == clip.endBar;

            if (cell.active && ! itself)
                return false;
        }

        return true;
    }

    return false;
}

bool TimelineClipDrag::canDropSelection() const
{
    const auto strict = VarReader::readBool (settings, projectIdentifiers::strictMode, false);

    for (const auto& clip : lanes.selectedClips)
    {
        const auto newStart = clip.startBar + lanes.selectionBarOffset;
        const auto newLane = clip.lane + lanes.selectionLaneOffset;
        const auto n = TimelineLaneGeometry::barsOf (clip);

        if (newStart < 0 || newLane < 0 || newStart + n > lanes.barCount)
            return false;

        if (clip.kind == TimelineClip::kindSample)
        {
            if (newLane < TimelineModel::firstSampleLane || newLane >= TimelineModel::numLanes)
                return false;

            if (lanes.clipAt (newStart, newLane).kind != TimelineClip::kindNone && ! selection.holdsCell (newStart, newLane))
                return false;
        }
        else if (clip.kind == TimelineClip::kindLoop)
        {
            if (newLane >= TimelineModel::numLoopLanes || (strict && newLane != clip.group - 1))
                return false;

            for (int b = newStart; b < newStart + n; ++b)
                if (lanes.clipAt (b, newLane).active && ! selection.holdsCell (b, newLane))
                    return false;
        }
        else
        {
            return false;
        }
    }

    return true;
}
