/*
 * Keeps the state of one drag at a time and decides whether its drop cell is allowed. The lanes'
 * route is take, begin, then moveBy, aimAt and a judge call for each move, then release and a
 * finish call; a grid box enters through startFromGrid and leaves through endGridDrag. The judge
 * calls read the cell set by aimAt, so aiming has to come first. Occupancy is read from the cells
 * of the last rebuild, and strict mode from the settings at each check.
 */
#include "ui/timeline/TimelineDragState.h"

#include "model/Identifiers.h"
#include "model/TimelineModel.h"
#include "model/VarReader.h"
#include "ui/timeline/TimelineLaneCells.h"
#include "ui/timeline/TimelineLaneGeometry.h"

#include <algorithm>

TimelineDragState::TimelineDragState (const TimelineLaneCells& cellsToRead, juce::ValueTree settingsToRead)
    : cells (cellsToRead),
      settings (std::move (settingsToRead))
{
}

//==============================================================================
bool TimelineDragState::hoverEdge (int mode) noexcept
{
    // Reports only a change, so a caller can tell entering or leaving an edge zone from moving
    // within it.
    if (mode == resize)
        return false;

    resize = mode;
    return true;
}

void TimelineDragState::take (const TimelineClip& pressed, int pressedBar) noexcept
{
    clip = pressed;
    // The pressed bar and the first bar can differ: pressing bar 6 of a clip that starts at bar 4
    // keeps 6 here and 4 as the drag's start.
    clipBar = pressedBar;
    dragStartBar = pressed.startBar;
}

void TimelineDragState::begin (int firstVisibleBar, bool wholeSelection) noexcept
{
    dragging = true;

    // A false argument does not clear the flag; release, forgetSelection and reset do that.
    if (wholeSelection)
        draggingSelection = true;

    dragStartScroll = firstVisibleBar;
}

void TimelineDragState::moveBy (int x, int y, bool overBarNumbers) noexcept
{
    dx = x;
    dy = y;
    overDelete = overBarNumbers;
}

void TimelineDragState::leaveLanes() noexcept
{
    valid = false;
    targetVisible = false;
}

void TimelineDragState::aimAt (int dropBarToUse, int dropLaneToUse, juce::Rectangle<int> targetToShow) noexcept
{
    bar = dropBarToUse;
    lane = dropLaneToUse;
    target = targetToShow;
}

void TimelineDragState::judgeClip() noexcept
{
    // Two separate answers: over an occupied cell in a lane of the right kind the target is still
    // shown, though the drop is not valid.
    valid = canDrop();
    targetVisible = laneAcceptsDraggedClip();
}

void TimelineDragState::judgeSelection (const std::vector<TimelineClip>& selected)
{
    // Offsets are measured from the taken clip: one at bar 4, lane 1, aimed at bar 6, lane 3,
    // gives 2 and 2. They must be set before canDropSelection, which applies them to every
    // selected clip.
    barOffset = bar - dragStartBar;
    laneOffset = lane - clip.lane;
    valid = targetVisible = canDropSelection (selected);
}

void TimelineDragState::release() noexcept
{
    dragging = false;
    draggingSelection = false;
}

void TimelineDragState::finishMove() noexcept
{
    dx = dy = 0;
    barOffset = laneOffset = 0;
    clip = TimelineClip();
}

void TimelineDragState::finishResize() noexcept
{
    resize = noResize;
    dx = dy = 0;
    clip = TimelineClip();
}

void TimelineDragState::clearDrop() noexcept
{
    overDelete = false;
    valid = false;
}

void TimelineDragState::forgetSelection() noexcept
{
    barOffset = laneOffset = 0;
    draggingSelection = false;
}

void TimelineDragState::startFromGrid (const TimelineClip& box) noexcept
{
    clip = box;
    clipBar = 0;
    // Besides naming the source, this switches off the exceptions in canDrop for a clip landing on
    // its own cells, since a grid box occupies none.
    fromGrid = true;
    dx = dy = 0;
    valid = targetVisible = false;
    targetHidden = false;
}

bool TimelineDragState::showGridTarget (bool overLanes) noexcept
{
    if (overLanes)
    {
        targetHidden = false;
        return true;
    }

    // Outside the lanes only the first call returns true, after moving the target to a negative x;
    // over the lanes every call does.
    if (targetHidden)
        return false;

    targetHidden = true;
    target.setX (-50);
    return true;
}

void TimelineDragState::endGridDrag() noexcept
{
    fromGrid = false;
    valid = false;
    targetVisible = false;
    clip = TimelineClip();
}

void TimelineDragState::reset() noexcept
{
    // Clears the flags and the edge mode only. The clip, offsets and target keep their old values
    // until the next drag sets them.
    dragging = draggingSelection = fromGrid = false;
    resize = noResize;
    valid = targetVisible = targetHidden = overDelete = false;
}

//==============================================================================
bool TimelineDragState::laneAcceptsDraggedClip() const noexcept
{
    if (clip.kind == TimelineClip::kindSample)
        return lane >= TimelineModel::firstSampleLane;

    if (clip.kind == TimelineClip::kindLoop)
        return lane >= 0 && lane < TimelineModel::numLoopLanes;

    return false;
}

bool TimelineDragState::canDrop() const
{
    const auto barCount = cells.barCount();

    // Comes first so that the cell lookups below start from a bar inside the arrangement.
    if (bar < 0 || bar >= barCount || lane < 0)
        return false;

    // The box must still be of its lane's kind.
    if (clip.kind != clip.boxType)
        return false;

    const auto n = TimelineLaneGeometry::barsOf (clip);

    if (clip.kind == TimelineClip::kindSample)
    {
        // Putting a sample back where it came from is allowed, although its own cell is occupied
        // by itself.
        if (! fromGrid && bar == clip.startBar && lane == clip.lane)
            return true;

        return lane >= TimelineModel::firstSampleLane && lane < TimelineModel::numLanes
            && cells.clipAt (bar, lane).kind == TimelineClip::kindNone;
    }

    if (clip.kind == TimelineClip::kindLoop)
    {
        if (lane >= TimelineModel::numLoopLanes)
            return false;

        // Groups count from 1 and lanes from 0, so in strict mode a clip of group 3 may only land
        // in lane 2.
        if (VarReader::readBool (settings, projectIdentifiers::strictMode, false) && lane != clip.group - 1)
            return false;

        // The whole length has to fit: with 16 bars, a clip of 4 may start at bar 12 but not at
        // 13.
        if (bar + n > barCount)
            return false;

        for (int b = bar; b < bar + n; ++b)
        {
            const auto cell = cells.clipAt (b, lane);
            // A clip may overlap its old place. Moving one from bars 4 to 7 down by one bar meets
            // its own cells at 5, 6 and 7, so only bar 8 has to be free.
            const auto itself = ! fromGrid && cell.lane == clip.lane && cell.startBar == clip.startBar
                             && cell.endBar == clip.endBar;

            if (cell.active && ! itself)
                return false;
        }

        return true;
    }

    return false;
}

bool TimelineDragState::canDropSelection (const std::vector<TimelineClip>& selected) const
{
    const auto strict = VarReader::readBool (settings, projectIdentifiers::strictMode, false);
    const auto barCount = cells.barCount();

    // Selected clips leave their cells together, so a cell one of them holds counts as free for
    // the others. endBar is inclusive.
    const auto heldBySelection = [&selected] (int b, int l) {
        return std::any_of (selected.begin(), selected.end(), [b, l] (const TimelineClip& c) {
            return c.lane == l && c.startBar <= b && b <= c.endBar;
        });
    };

    // The move is all or nothing: one clip that cannot land rejects it. An empty selection passes.
    for (const auto& selectedClip : selected)
    {
        const auto newStart = selectedClip.startBar + barOffset;
        const auto newLane = selectedClip.lane + laneOffset;
        const auto n = TimelineLaneGeometry::barsOf (selectedClip);

        if (newStart < 0 || newLane < 0 || newStart + n > barCount)
            return false;

        if (selectedClip.kind == TimelineClip::kindSample)
        {
            if (newLane < TimelineModel::firstSampleLane || newLane >= TimelineModel::numLanes)
                return false;

            if (cells.clipAt (newStart, newLane).kind != TimelineClip::kindNone && ! heldBySelection (newStart, newLane))
                return false;
        }
        else if (selectedClip.kind == TimelineClip::kindLoop)
        {
            if (newLane >= TimelineModel::numLoopLanes || (strict && newLane != selectedClip.group - 1))
                return false;

            for (int b = newStart; b < newStart + n; ++b)
                if (cells.clipAt (b, newLane).active && ! heldBySelection (b, newLane))
                    return false;
        }
        else
        {
            return false;
        }
    }

    return true;
}
