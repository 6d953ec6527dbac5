#include "ui/timeline/TimelineGridDrag.h"

#include "model/BoxAddress.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/TimelineText.h"
#include "model/VarReader.h"
#include "ui/timeline/TimelineClipEdits.h"
#include "ui/timeline/TimelineDnD.h"

#include <limits>

namespace gridDrag
{
namespace
{
constexpr int gridOffsetX = 608; // the grid lies left of and above the lanes
constexpr int gridOffsetY = 60;
constexpr int gridPreviewHidden = -60;
constexpr int gridPreviewHalf = 15;
} // namespace
} // namespace gridDrag

TimelineGridDrag::TimelineGridDrag (TimelineDnD& lanesToDropOn, Context& contextToUse, TimelineClipEdits& editsToUse)
    : lanes (lanesToDropOn),
      context (contextToUse),
      edits (editsToUse)
{
}

void TimelineGridDrag::connect()
{
    context.onGridDragStart = [this] (juce::var box) { started (box); };
    context.onGridDragMove = [this] (int x, int y) { moved (x, y); };
    context.onGridDragEnd = [this] { ended(); };
    context.onGridMouseWheel = [this] (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) {
        lanes.mouseWheelMove (e, wheel);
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
    lanes.clearSelection();

    lanes.draggedClip = TimelineClip();
    lanes.draggedClip.slotId = VarReader::readInt (box, projectIdentifiers::id, -1, 1, BoxAddress::maxBoxId);
    lanes.draggedClip.colour = VarReader::readInt (box, projectIdentifiers::color, 0, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max());
    lanes.draggedClip.icon = VarReader::readInt (box, projectIdentifiers::icon, 0, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max());
    lanes.draggedClip.kind = lanes.draggedClip.boxType = VarReader::readInt (box, projectIdentifiers::type, 0, 0, 7);
    lanes.draggedClip.group = VarReader::readInt (box, projectIdentifiers::group, 1, 1, TimelineModel::numLoopLanes);
    lanes.draggedClip.lengthBars = VarReader::readInt (box, projectIdentifiers::length, 1, 1, std::numeric_limits<int>::max());
    lanes.draggedClip.loop = VarReader::readBool (box, projectIdentifiers::loop, true);
    lanes.draggedClip.name = VarReader::readText (box, projectIdentifiers::name, {});
    lanes.draggedClip.label = TimelineText::wrapLabelText (lanes.draggedClip.name);
    lanes.draggedClip.active = true;
    lanes.draggedClipBar = 0;

    lanes.draggingFromGrid = true;
    lanes.dragDeltaX = lanes.dragDeltaY = 0;

    lanes.dropValid = lanes.dropTargetVisible = false;
    lanes.dropTargetHidden = false;
    lanes.pointerX = gridDrag::gridPreviewHidden;
}

void TimelineGridDrag::moved (int x, int y)
{
    if (! lanes.draggingFromGrid)
        return;

    lanes.pointerX = x - gridDrag::gridOffsetX;
    lanes.pointerY = y - gridDrag::gridOffsetY;

    const auto row = lanes.rowAt (lanes.pointerY + gridDrag::gridPreviewHalf);
    const auto column = lanes.columnAt (lanes.pointerX + gridDrag::gridPreviewHalf);

    if (row >= 0 && column >= 0)
    {
        lanes.dropLane = column - 1;
        lanes.dropTarget = { lanes.columnX (column), lanes.rowY (row), TimelineLaneGeometry::roundAway (lanes.cellWidth), TimelineLaneGeometry::roundAway (lanes.cellHeight) };
        lanes.dropBar = lanes.firstVisibleBar + row;
        lanes.dropValid = lanes.canDrop();
        lanes.dropTargetVisible = lanes.laneAcceptsDraggedClip();
    }
    else
    {
        // Outside the lanes nothing is placed.
        lanes.dropValid = false;
        lanes.dropTargetVisible = false;
    }

    if (lanes.pointerX > -32)
    {
        lanes.repaint();
        lanes.dropTargetHidden = false;
    }
    else if (! lanes.dropTargetHidden)
    {
        lanes.dropTargetHidden = true;
        lanes.dropTarget.setX (-50);
        lanes.repaint();
    }
}

void TimelineGridDrag::ended()
{
    if (lanes.draggingFromGrid && lanes.dropValid)
        edits.placeGridBox();

    lanes.draggingFromGrid = false;
    lanes.dropValid = false;
    lanes.dropTargetVisible = false;
    lanes.draggedClip = TimelineClip();
    lanes.repaint();
}
