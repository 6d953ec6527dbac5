/*
 * Turns mouse movement over the arranger's lanes into selecting, moving, resizing or deleting
 * clips. The steps share one drag state: hover records whether the pointer is on a clip's edge,
 * press takes the clip and reads that mode, drag updates the offsets and the drop target, and
 * release decides from them what happens. The order matters, since press relies on the mode the
 * last hover left behind. Changes to the arrangement go out through the edits object or the host,
 * not from here.
 */
#include "ui/timeline/TimelineClipDrag.h"

#include "ui/timeline/TimelineClipEdits.h"
#include "ui/timeline/TimelineDragState.h"
#include "ui/timeline/TimelineLaneCells.h"
#include "ui/timeline/TimelineLaneGeometry.h"
#include "ui/timeline/TimelineLaneHost.h"
#include "ui/timeline/TimelineLaneSelection.h"
#include "ui/timeline/TimelineLaneView.h"

namespace clipDrag
{
namespace
{
constexpr int clickSlop = 2; // a press that moves no further is a click
constexpr int deleteColumnX = 20; // a drag released left of it deletes
constexpr int edgeZone = 5; // the edge zones are edgeZone + 1 pixels high
} // namespace
} // namespace clipDrag

TimelineClipDrag::TimelineClipDrag (TimelineLaneHost& hostToUse, const TimelineLaneGeometry& geometryToUse, const TimelineLaneCells& cellsToUse, TimelineLaneView& viewToUse, TimelineDragState& stateToUse, TimelineLaneSelection& selectionToUse,
                                    TimelineClipEdits& editsToUse)
    : host (hostToUse),
      geometry (geometryToUse),
      cells (cellsToUse),
      view (viewToUse),
      state (stateToUse),
      selection (selectionToUse),
      edits (editsToUse)
{
}

//==============================================================================
void TimelineClipDrag::hover (int column, int row, int y)
{
    // The edge zones of loop clips: the top of the first bar, the bottom of the last.
    int mode = TimelineDragState::noResize;

    // Column c is lane c - 1, so columns 1 to 8 are lanes 0 to 7; over any other column the mode
    // stays noResize.
    if (column >= 1 && column <= 8 && row >= 0)
    {
        const auto bar = view.firstVisibleBar() + row;
        const auto clip = cells.clipAt (bar, column - 1);

        if (TimelineLaneSelection::isClip (clip) && (bar == clip.startBar || bar == clip.endBar))
        {
            const auto top = geometry.rowY (row);
            const auto bottom = geometry.rowBottom (row);

            // Both ends are inclusive: a row starting at y = 100 has its zone at 100 to 105. The
            // top is tested first, so it wins if the two zones of a one-bar clip overlap in a low
            // row.
            if (bar == clip.startBar && top <= y && y <= top + clipDrag::edgeZone)
                mode = TimelineDragState::resizeStart;
            else if ((bar == clip.endBar || clip.startBar == clip.endBar) && bottom - clipDrag::edgeZone <= y && y <= bottom)
                mode = TimelineDragState::resizeEnd;
        }
    }

    // Acts only on a change, so the cursor is not set again on every mouse move.
    if (mode != state.resizeMode())
    {
        host.showResizeCursor (mode != 0);
        state.hoverEdge (mode);
    }
}

void TimelineClipDrag::press (int column, int row, int y)
{
    if (row == -1 || column == -1)
    {
        edgeGrace (column, y);
        return;
    }

    // The bar comes from the view; row only served to tell a cell from a gap. An empty cell is
    // taken as well, but returns below before a drag begins.
    state.take (cells.clipAt (view.barUnderPointer(), column - 1), view.barUnderPointer());

    if (! TimelineLaneSelection::isClip (state.draggedClip()))
        return;

    // A press on an edge resizes that clip, also inside a selection.
    const auto wholeSelection = selection.clips().size() >= 2 && selection.indexOfSelected (state.draggedClip()) >= 0
                             && state.resizeMode() == TimelineDragState::noResize;
    state.begin (view.firstVisibleBar(), wholeSelection);

    if (! wholeSelection && state.resizeMode() != TimelineDragState::noResize)
        measureResizeLimit();

    host.repaintLayer();
}

// Counts free bars from the pressed edge outwards, up to the next active clip or the end of the
// arrangement. With the first bar at 6, bars 5 and 4 free and bar 3 taken, the limit is 2.
void TimelineClipDrag::measureResizeLimit()
{
    const auto& clip = state.draggedClip();
    const auto lane = clip.lane;
    auto limit = 0;

    if (state.resizeMode() == TimelineDragState::resizeStart)
    {
        for (int b = state.startBar() - 1; b >= 0 && ! cells.clipAt (b, lane).active; --b)
            ++limit;
    }
    else
    {
        for (int b = clip.endBar + 1; b < cells.barCount() && ! cells.clipAt (b, lane).active; ++b)
            ++limit;
    }

    // A one-shot loop clip never grows beyond its box's length.
    const auto n = TimelineLaneGeometry::barsOf (clip);

    // Caps the growth, not the size: 3 bars shown of a length of 4, with 5 free bars beyond, leave
    // a limit of 1.
    if (! clip.loop && n + limit > clip.lengthBars)
        limit = clip.lengthBars - n;

    state.limitResize (limit);
}

void TimelineClipDrag::edgeGrace (int column, int y)
{
    if (column < 1)
        return;

    const auto barAt = [this] (int pointY) {
        const auto r = geometry.rowAt (pointY);
        return view.firstVisibleBar() + (r == -1 ? -1 : r);
    };

    // Looks one gap height above and below the pointer, which from inside a gap reaches the bars
    // on either side: y = 50 with a gap of 2 tests 48 and 52.
    const auto upperBar = barAt (y - TimelineLaneGeometry::roundAway (geometry.gap));
    const auto lowerBar = barAt (y + TimelineLaneGeometry::roundAway (geometry.gap));

    if (upperBar == -1 || lowerBar == -1)
        return;

    const auto upper = cells.clipAt (upperBar, column - 1);
    const auto lower = cells.clipAt (lowerBar, column - 1);

    // Equal start and end bars in one lane mean that both sides belong to the same clip. Between
    // two neighbouring clips they differ, and the press takes nothing.
    if (upper.kind != TimelineClip::kindLoop || lower.kind != TimelineClip::kindLoop || ! upper.active || ! lower.active
        || upper.startBar != lower.startBar || upper.endBar != lower.endBar)
        return;

    // The press counts as made on the upper bar, because drag measures the movement from the
    // view's pressed row. The false below drags this clip alone, even if it is part of a
    // selection.
    view.pressBar (upperBar);
    state.take (upper, upperBar);
    state.begin (view.firstVisibleBar(), false);
    host.repaintLayer();
}

//==============================================================================
void TimelineClipDrag::drag (const juce::MouseEvent& e, int column, int row)
{
    if (! state.isDragging())
        return;

    const auto dx = TimelineLaneGeometry::roundEven (e.position.x - e.mouseDownPosition.x);
    const auto dy = TimelineLaneGeometry::roundEven (e.position.y - e.mouseDownPosition.y);
    state.moveBy (dx, dy, e.x < clipDrag::deleteColumnX);

    // Up to 2 pixels may still turn out to be a click, so the focus stays visible until the
    // pointer has moved further.
    if (std::abs (dx) > clipDrag::clickSlop || std::abs (dy) > clipDrag::clickSlop)
        selection.hideFocusWhileDragging();

    if (row == -1 || column == -1)
    {
        // Outside the lanes nothing is placed: the target goes until the pointer returns.
        state.leaveLanes();
        host.repaintOverlay();
        return;
    }

    // Moves the clip's start by as many bars as the pointer has travelled, scrolling included. A
    // clip starting at bar 4, pressed at scroll 2 in row 3 (bar 5) and now at scroll 3 in row 6
    // (bar 9), lands at 4 + 9 - 5 = 8.
    const auto dropBar = state.startBar() + (view.firstVisibleBar() + row) - (state.startScroll() + view.pressRow());
    // The row passed to rowY is negative when the clip would start above the view: drop bar 1 with
    // bar 3 on top gives -2.
    state.aimAt (dropBar, column - 1,
                 { geometry.columnX (column), geometry.rowY (dropBar - view.firstVisibleBar()), TimelineLaneGeometry::roundAway (geometry.cellWidth),
                   geometry.spanHeight (TimelineLaneGeometry::barsOf (state.draggedClip())) });

    if (state.isDraggingSelection())
        state.judgeSelection (selection.clips());
    else
        state.judgeClip();

    host.repaintOverlay();
}

void TimelineClipDrag::release (const juce::MouseEvent& e)
{
    // Read before state.release(), so that it still describes the drag that is ending.
    const auto movedSelection = state.isDraggingSelection();
    state.release();

    if (state.resizeMode() == TimelineDragState::noResize)
    {
        const auto isClick = std::abs (state.deltaX()) <= clipDrag::clickSlop && std::abs (state.deltaY()) <= clipDrag::clickSlop;

        // Tested before the click and the drop; if the host does not take the clip, the release
        // goes on as either of those.
        if (state.overDeleteColumn() && host.takeDraggedOutClip())
        {
            state.clearDrop();
        }
        else if (isClick)
        {
            // A click on a clip inside a selection of several changes nothing, so the selection
            // survives it.
            if (! movedSelection)
            {
                // A copy, so the clip passed on does not change if the drag state does during the
                // call.
                const auto clip = state.draggedClip();
                selection.clickOn (clip, e.mods);
            }
        }
        else if (state.dropValid())
        {
            if (! movedSelection)
            {
                // The dragged clip is held by the drag state, so clearing the selection does not
                // lose it.
                selection.clearSelection();
                edits.dropDraggedClip();
            }
            else
            {
                edits.dropSelectedClips();
            }
        }

        state.finishMove();

        selection.focusSelectionAgain();

        host.repaintLayer();
    }
    else
    {
        // A resize inside a selection keeps the selection, which the rebuild refreshes.
        selection.focusSelectionAgain();

        // An edge press has no click test, so even one released without moving ends here and not
        // in clickOn. The drop is cleared only afterwards.
        edits.applyResize();
    }

    state.clearDrop();
}
