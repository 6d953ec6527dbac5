/*
 * Turns a drag that begins in the grid into a clip preview and drop target on the lanes. Once
 * connect has filled the Context's slots, started builds a clip from the box, each moved call
 * shifts the preview and aims at the cell under it, and ended places the clip and closes the drag.
 * The shared drag state carries the clip and its target between these calls.
 */
#include "ui/timeline/TimelineGridDrag.h"

#include "model/BoxAddress.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/TimelineText.h"
#include "model/VarReader.h"
#include "ui/timeline/TimelineClipEdits.h"
#include "ui/timeline/TimelineDragState.h"
#include "ui/timeline/TimelineLaneGeometry.h"
#include "ui/timeline/TimelineLaneHost.h"
#include "ui/timeline/TimelineLaneSelection.h"
#include "ui/timeline/TimelineLaneView.h"

#include <limits>

namespace gridDrag
{
namespace
{
constexpr int gridOffsetX = 608; // the grid lies left of and above the lanes
constexpr int gridOffsetY = 60;
// A 30-pixel-wide preview at this x ends at -30, wholly left of the lanes.
constexpr int gridPreviewHidden = -60;
constexpr int gridPreviewHalf = 15;
} // namespace
} // namespace gridDrag

TimelineGridDrag::TimelineGridDrag (TimelineLaneHost& hostToUse, const TimelineLaneGeometry& geometryToUse, TimelineLaneView& viewToUse, TimelineDragState& dragToUse, TimelineLaneSelection& selectionToUse, Context& contextToUse,
                                    TimelineClipEdits& editsToUse)
    : host (hostToUse),
      geometry (geometryToUse),
      view (viewToUse),
      drag (dragToUse),
      selection (selectionToUse),
      context (contextToUse),
      edits (editsToUse)
{
}

// The handlers capture this, so disconnect must run before this object is destroyed.
void TimelineGridDrag::connect()
{
    context.onGridDragStart = [this] (juce::var box) { started (box); };
    context.onGridDragMove = [this] (int x, int y) { moved (x, y); };
    context.onGridDragEnd = [this] { ended(); };
    context.onGridMouseWheel = [this] (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) {
        host.wheelFromGrid (e, wheel);
    };
}

void TimelineGridDrag::disconnect()
{
    context.onGridDragStart = nullptr;
    context.onGridDragMove = nullptr;
    context.onGridDragEnd = nullptr;
    context.onGridMouseWheel = nullptr;
}

void TimelineGridDrag::started (const juce::var& box)
{
    // Dropped first, so no selection outline stays beside the new drag.
    selection.clearSelection();

    TimelineClip clip;
    clip.slotId = VarReader::readInt (box, projectIdentifiers::id, -1, 1, BoxAddress::maxBoxId);
    clip.colour = VarReader::readInt (box, projectIdentifiers::color, 0, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max());
    clip.icon = VarReader::readInt (box, projectIdentifiers::icon, 0, std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max());
    clip.kind = clip.boxType = VarReader::readInt (box, projectIdentifiers::type, 0, 0, 7);
    clip.group = VarReader::readInt (box, projectIdentifiers::group, 1, 1, TimelineModel::numLoopLanes);
    clip.lengthBars = VarReader::readInt (box, projectIdentifiers::length, 1, 1, std::numeric_limits<int>::max());
    clip.loop = VarReader::readBool (box, projectIdentifiers::loop, true);
    clip.name = VarReader::readText (box, projectIdentifiers::name, {});
    // Built from the name, so the name has to be read first.
    clip.label = TimelineText::wrapLabelText (clip.name);
    clip.active = true;

    drag.startFromGrid (clip);
    // Parks the preview off the lanes until the first move supplies a real position; only x
    // changes.
    view.pointTo (gridDrag::gridPreviewHidden, view.pointerY());
}

void TimelineGridDrag::moved (int x, int y)
{
    // A move without a running grid drag must not disturb the view's pointer.
    if (! drag.isDraggingFromGrid())
        return;

    view.pointTo (x - gridDrag::gridOffsetX, y - gridDrag::gridOffsetY);

    // The pointer is the preview's top left corner, so half a cell is added to test its middle.
    // Grid point (660, 100) becomes (52, 40) and tests (67, 55), which is column 1, row 1.
    const auto row = geometry.rowAt (view.pointerY() + gridDrag::gridPreviewHalf);
    const auto column = geometry.columnAt (view.pointerX() + gridDrag::gridPreviewHalf);

    if (row >= 0 && column >= 0)
    {
        // Column 0 holds the bar numbers, so column 1 is lane 0.
        drag.aimAt (view.firstVisibleBar() + row, column - 1,
                    { geometry.columnX (column), geometry.rowY (row), TimelineLaneGeometry::roundAway (geometry.cellWidth), TimelineLaneGeometry::roundAway (geometry.cellHeight) });
        drag.judgeClip();
    }
    else
    {
        // Outside the lanes nothing is placed.
        drag.leaveLanes();
    }

    // With the offset of 608, x = 577 gives -31 and counts as visible, while 576 gives -32 and
    // does not.
    if (drag.showGridTarget (view.pointerX() > -32))
        host.repaintOverlay();
}

void TimelineGridDrag::ended()
{
    if (drag.isDraggingFromGrid() && drag.dropValid())
        edits.placeGridBox();

    // Runs after a refused drop too, so the drag ends either way.
    drag.endGridDrag();
    host.repaintOverlay();
}
