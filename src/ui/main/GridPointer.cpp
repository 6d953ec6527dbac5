/*
 * Turns mouse input on the grid into button and pad events, hover marks and drags of boxes.
 * mouseMove decides what is hovered, and mouseDown acts on that rather than on its own position. A
 * pad press copies the editing settings into modes, and mouseDrag and mouseUp follow that copy, so
 * a setting changed in the middle of a gesture does not alter it. In page editing, the drag writes
 * its landing pads to the shared GridHeld and its verdict to targets, and pageEditRelease reads
 * both to move or swap boxes. mouseUp always ends in releaseStep, which sends the release still
 * owed for the last press.
 */
#include "ui/main/GridPointer.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/PageModel.h"
#include "processor/TsAudioProcessor.h"
#include "ui/main/GridDragTargets.h"
#include "ui/main/GridBoxEdits.h"
#include "ui/main/GridHeld.h"
#include "ui/main/GridSelection.h"
#include "ui/main/LaunchpadPageBox.h"

#include <algorithm>
#include <array>
#include <cmath>

GridPointer::GridPointer (GridReach reach, const std::vector<std::unique_ptr<LaunchpadPageBox>>& pageButtons, GridDragTargets& dragTargets)
    : grid (reach), pageBoxes (pageButtons), targets (dragTargets)
{
}

// The order of the tests is the precedence: with boxEdited and pageEdited both set, a pad press
// goes to the box editor. The timeline needs both of its flags, or the press is a normal one.
GridPointer::PressMode GridPointer::ModeSnapshot::mode() const noexcept
{
    if (boxEdited)
        return PressMode::boxEditor;

    if (pageEdited)
        return PressMode::pageEdit;

    if (timelineDragMode && timelineEdited)
        return PressMode::timeline;

    return PressMode::normal;
}

bool GridPointer::isPageBox (const juce::Component* c) const
{
    // Compares addresses, so only the page box itself matches, not a child component inside it.
    return std::any_of (pageBoxes.begin(), pageBoxes.end(), [c] (const auto& box) { return box.get() == c; });
}

void GridPointer::clearHover()
{
    const auto previous = hoveredPadIndex;
    hoveredTopButton = hoveredSideButton = hoveredPadIndex = -1;
    // The index is -1 when no pad was hovered, so refreshPad has to accept that value; mouseMove
    // relies on the same.
    grid.refreshPad (previous);
}

void GridPointer::mouseMove (const juce::MouseEvent& e)
{
    if (isPageBox (e.originalComponent))
    {
        clearHover();
        return;
    }

    const auto hit = GridGeometry::hitAt (e.getPosition());

    if (hit.top != hoveredTopButton || hit.side != hoveredSideButton || hit.pad != hoveredPadIndex)
    {
        const auto previousPad = hoveredPadIndex;
        hoveredTopButton = hit.top;
        hoveredSideButton = hit.side;
        hoveredPadIndex = hit.pad;

        // A move between buttons only updates the indices; pads are refreshed when the hovered pad
        // itself changes, the old one as well as the new one.
        if (hit.pad != previousPad)
        {
            grid.refreshPad (previousPad);
            grid.refreshPad (hit.pad);
        }
    }

    // Off the pads the last pad's answer stands.
    if (hit.pad != -1)
        overStopHotspot = hit.stopHotspot;
}

void GridPointer::mouseEnter (const juce::MouseEvent& e)
{
    if (isPageBox (e.originalComponent) && hoveredPadIndex != -1)
        clearHover();
}

void GridPointer::mouseExit()
{
    if (hoveredTopButton == -1 && hoveredSideButton == -1 && hoveredPadIndex == -1)
        return;

    const auto previous = hoveredPadIndex;
    hoveredTopButton = hoveredSideButton = hoveredPadIndex = -1;

    // Leaving from a pad redraws just that pad, leaving from a button redraws the whole grid.
    if (previous >= 0 && previous <= 63)
        grid.refreshPad (previous);
    else
        grid.repaint();
}

void GridPointer::mouseDown (const juce::MouseEvent& e)
{
    if (isPageBox (e.originalComponent))
        return;

    // Kind and index are remembered with each press sent, so that releaseStep can answer it with
    // the matching release wherever the pointer is by then.
    if (hoveredTopButton != -1)
    {
        lastPressKind = LaunchpadEvent::topButtonPressed;
        lastPressIndex = hoveredTopButton;
        grid.send (LaunchpadEvent::topButtonPressed, hoveredTopButton, 127);
        return;
    }

    if (hoveredSideButton != -1)
    {
        lastPressKind = LaunchpadEvent::sideButtonPressed;
        lastPressIndex = hoveredSideButton;
        grid.send (LaunchpadEvent::sideButtonPressed, hoveredSideButton, 127);
        return;
    }

    const auto pad = hoveredPadIndex;

    if (pad == -1)
        return;

    namespace ids = projectIdentifiers;
    const auto& settings = grid.settings;
    modes.boxEdited = (bool) settings.getProperty (ids::boxEdited);
    modes.pageEdited = (bool) settings.getProperty (ids::pageEdited);
    // An active media explorer switches timeline dragging off even while the timeline is active.
    modes.timelineDragMode = (bool) settings.getProperty (ids::timelineActive)
                          && ! (bool) settings.getProperty (ids::mediaExplorerActive);
    modes.timelineEdited = (bool) settings.getProperty (ids::timelineEdited);

    switch (modes.mode())
    {
        case PressMode::boxEditor:
            lastPressKind = LaunchpadEvent::padPressed;
            lastPressIndex = pad;
            grid.send (LaunchpadEvent::padPressed, pad, 127);
            break;

        case PressMode::pageEdit:
            pageEditPress (e, pad);
            break;

        case PressMode::timeline:
        {
            // A pad of type 0 has nothing to drag; dragActive stays false and the following drag
            // events do nothing in this mode.
            if (grid.boxes.typeAt (pad, 100) == 0)
                break;

            // Edits send nothing to the controller, so nothing is released later.
            dragOriginPad = pad;
            dragged = { pad };
            dragActive = true;
            grid.held.editBox (-1);
            dragOffset = {};

            // The hook is optional and gets a clone, not the live box.
            if (grid.context.onGridDragStart)
                grid.context.onGridDragStart (grid.boxes.box (pad).clone());

            grid.refreshAllPads();
            grid.repaint();
            break;
        }

        case PressMode::normal:
        {
            const auto& padState = grid.context.pageModel.getPadState (pad);
            const auto boxId = grid.boxes.boxId (pad);
            auto playing = false;

            // For other types the hotspot is an ordinary part of the pad, and the press is sent as
            // usual.
            if (overStopHotspot && (padState.type == 5 || padState.type == 6))
            {
                // The check that the slot exists and the read of its state share one lock. The
                // answer is copied out so that the lock is released before stopAtHotspot calls the
                // players.
                const juce::ScopedLock lock (grid.context.slotLock);
                playing = grid.context.hasSlot (boxId) && grid.context.getSlot (boxId).playing;
            }

            if (playing)
            {
                // No press is sent or recorded here, so there is no release to send for it later.
                stopAtHotspot (pad);
                break;
            }

            lastPressKind = LaunchpadEvent::padPressed;
            lastPressIndex = pad;
            grid.send (LaunchpadEvent::padPressed, pad, 127);
            break;
        }
    }
}

// Type 6 stops its whole loop group, and the result of that request is ignored. Otherwise, which
// from mouseDown means type 5, only the pad's own slot stops.
void GridPointer::stopAtHotspot (int pad)
{
    const auto& padState = grid.context.pageModel.getPadState (pad);

    if (padState.type == 6)
        juce::ignoreUnused (grid.processor.loopPlayer.postGroupStop (
            LoopPlayerProcessor::GroupStopKind::stopAndIdleStates, padState.loop.group));
    else
        grid.processor.samplePlayer.stopSlot (grid.boxes.boxId (pad));
}

void GridPointer::pageEditPress (const juce::MouseEvent& e, int pad)
{
    auto& context = grid.context;
    auto& selection = grid.selection;
    // Pad 19 is column 3, row 2.
    const auto column = pad % 8;
    const auto row = pad / 8;
    const auto insideSelection = context.selectionActive && selection.contains (column, row);
    // Kept for the release, because only then is it known whether this was a click or a drag.
    pressInsideSelection = insideSelection;
    dragOriginPad = pad;
    // A target left over from the last gesture would swallow this drag's first move.
    dragTargetPad = pad;

    // This branch leaves dragActive false, so the drag events that follow stretch a rubber band
    // from mouseDownPosition instead of moving boxes.
    if (e.mods.isRightButtonDown() || e.mods.isShiftDown())
    {
        if (e.mods.isShiftDown() && selection.isUsable())
        {
            selection.extendTo (column, row);
        }
        else
        {
            selection.extending = false;
            selection.selectCell (column, row);
        }

        mouseDownPosition = e.getPosition();
        grid.refreshAllPads();
        grid.repaint();
        return;
    }

    // A press inside the selection keeps it, so that the whole block can be dragged. A press
    // outside first reduces it to the pressed cell.
    if (! insideSelection)
    {
        selection.selectCell (column, row);
        mouseDownPosition = e.getPosition();
    }

    dragged.clear();

    // Pads of type 0 are left out. A selection without boxes therefore gives an empty list, and
    // the release then moves nothing.
    for (auto p : selection.padsByColumn())
        if (grid.boxes.typeAt (p, 100) != 0)
            dragged.push_back (p);

    // The boxes start out landing on their own pads, so both lists have the same length and order
    // from the beginning.
    grid.held.showTargets (dragged);
    dragActive = true;
    dragOffset = {};
    grid.refreshAllPads();
    grid.repaint();
}

void GridPointer::mouseDrag (const juce::MouseEvent& e)
{
    if (modes.pageEdited)
    {
        if (dragActive)
            pageEditDrag (e);
        else
            rubberBand (e);

        return;
    }

    if (modes.timelineDragMode && dragActive)
    {
        // Taken before the offset changes, so the step that carries the image out of the grid
        // still repaints and wipes its last position.
        const auto oldLeft = GridGeometry::padOrigin (dragOriginPad).x + dragOffset.x;
        updateDragOffset (e);

        if (grid.context.onGridDragMove)
            grid.context.onGridDragMove (e.x, e.y);

        // Only while the drag image was still inside the grid.
        if (oldLeft < 584)
            grid.repaint();
    }
}

void GridPointer::updateDragOffset (const juce::MouseEvent& e)
{
    // From the event's own press position, each to the nearest integer, halves to even.
    const auto offset = e.position - e.mouseDownPosition;
    // In the default rounding mode a move of 2.5 pixels gives 2 and one of 3.5 gives 4.
    dragOffset = { (int) std::nearbyint (offset.x), (int) std::nearbyint (offset.y) };
}

void GridPointer::pageEditDrag (const juce::MouseEvent& e)
{
    updateDragOffset (e);
    const auto position = e.getPosition();
    const auto inside = GridGeometry::isOverPads (position);

    if (grid.context.selectionActive)
    {
        if (inside)
        {
            const auto target = GridGeometry::padAt (position);

            // Moves within one pad skip the landing check and only repaint the images.
            if (target != dragTargetPad)
            {
                dragTargetPad = target;

                // In a gap between pads the target is -1: the last landing pads stay, and the next
                // pad entered counts as a change.
                if (target != -1)
                {
                    // The whole block shifts by the distance between the origin and the target.
                    // From pad 9 to pad 19 that is 2 columns and 1 row, so a dragged pad 10 lands
                    // on pad 20.
                    const auto dc = target % 8 - dragOriginPad % 8;
                    const auto dr = target / 8 - dragOriginPad / 8;
                    std::vector<int> shifted;
                    auto leaves = false;

                    for (auto p : dragged)
                    {
                        const auto c = p % 8 + dc;
                        const auto r = p / 8 + dr;
                        leaves = leaves || c < 0 || c > 7 || r < 0 || r > 7;
                        shifted.push_back (c + 8 * r);
                    }

                    // If a single box would leave the grid, the whole block keeps its previous
                    // landing pads, and the verdict is worked out for those.
                    const auto landing = leaves ? grid.held.pads() : shifted;
                    // A pad that is itself being dragged counts as free, because its box moves
                    // away too. Without this a block could not shift by less than its own width.
                    targets.dragChecked (std::all_of (landing.begin(), landing.end(), [this] (int t) {
                        return GridHeld::contains (dragged, t) || grid.boxes.typeAt (t, 100) == 0;
                    }));
                    grid.held.showTargets (landing);
                }
            }
        }
    }
    else if (inside)
    {
        const auto target = GridGeometry::padAt (position);

        if (target == -1)
        {
            grid.held.clearPads();
            return;
        }

        if (target != dragTargetPad)
        {
            dragTargetPad = target;
            grid.held.showTargets ({ target });
        }
    }

    grid.repaint();
}

void GridPointer::rubberBand (const juce::MouseEvent& e)
{
    updateDragOffset (e);
    // The anchor is the position stored by the selecting press, while the offset comes from the
    // event.
    grid.selection.rubberBand (mouseDownPosition, dragOffset);
    grid.refreshAllPads();
    grid.repaint();
}

void GridPointer::mouseUp (const juce::MouseEvent& e)
{
    if (modes.pageEdited && dragActive)
        pageEditRelease (e);
    else if (modes.timelineDragMode && dragActive)
    {
        if (grid.context.onGridDragEnd)
            grid.context.onGridDragEnd();

        dragActive = false;
    }

    releaseStep (e);
}

void GridPointer::pageEditRelease (const juce::MouseEvent& e)
{
    dragActive = false;

    // A release in a gap or outside the pads keeps the last target, so the drop still goes to the
    // pads last shown.
    if (const auto pad = GridGeometry::padAt (e.getPosition()); pad != -1)
        dragTargetPad = pad;

    // The pointer is back on its first pad, or never left it, so no box moves. Such a click clears
    // a selection it fell inside; a cell freshly selected by the press stays.
    if (dragTargetPad == dragOriginPad)
    {
        grid.held.clearPads();

        if (pressInsideSelection)
            grid.clearSelection();

        grid.refreshAllPads();
        grid.repaint();
        return;
    }

    // Has to come before the move or swap, so that the snapshot holds the state from before the
    // drop.
    grid.context.pushHistorySnapshot();

    if (grid.context.selectionActive)
        moveSelectedBoxes();
    else
        swapBoxes();

    grid.refreshAllPads();
    grid.repaint();
    grid.context.modalEvents.emit (ModalTypes::SelectionChanged, {});
}

void GridPointer::moveSelectedBoxes()
{
    // Landing pads are built in the order of the dragged ones, so equal lengths are needed to pair
    // them. Device events can change the held pads during a drag, which the size check catches
    // when the count differs.
    if (! targets.areFree() || dragged.empty() || grid.held.pads().size() != dragged.size())
    {
        grid.held.clearPads();
        return;
    }

    grid.boxes.move (dragged, grid.held.pads());
    grid.clearSelection();
    grid.send (LaunchpadEvent::refreshAfterHistory, 0, 0);
}

void GridPointer::swapBoxes()
{
    if (dragged.empty())
        return;

    // Only the first dragged pad takes part in a swap.
    const auto source = dragged.front();

    if (grid.boxes.typeAt (source, 100) == 0)
    {
        grid.held.clearPads();
        return;
    }

    grid.boxes.stopPlayback (grid.boxes.box (source));

    // Without a landing pad nothing is swapped, but the held pads are still cleared and the
    // refresh is still sent.
    if (! grid.held.pads().empty() && grid.held.pads().front() != -1)
        grid.boxes.swap (source, grid.held.pads().front());

    grid.held.clearPads();
    grid.send (LaunchpadEvent::refreshAfterHistory, 0, 0);
}

void GridPointer::releaseStep (const juce::MouseEvent& e)
{
    tidySelection (e);

    // The value 100 marks that no press awaits its release, as after a timeline or page editing
    // gesture. The selection has been tidied by then in any case.
    if (lastPressKind == 100)
        return;

    const auto kind = lastPressKind == LaunchpadEvent::topButtonPressed  ? LaunchpadEvent::topButtonReleased
                    : lastPressKind == LaunchpadEvent::sideButtonPressed ? LaunchpadEvent::sideButtonReleased
                                                                         : LaunchpadEvent::padReleased;

    // JUCE sends drags instead of moves while a button is down, so the hovered pad is out of date
    // here. Off the pads it keeps its old value.
    if (const auto pad = GridGeometry::padAt (e.getPosition()); pad != -1)
        hoveredPadIndex = pad;

    lastPressKind = 100;
    // The release names the pressed index, not the pad now under the pointer; otherwise the
    // pressed one would stay held.
    grid.send (kind, lastPressIndex, 0);
}

void GridPointer::tidySelection (const juce::MouseEvent& e)
{
    // Read before shrinkToBoxes changes the selection, so the comparison below can tell whether a
    // repaint is needed.
    const auto before = grid.selection.bounds();
    const auto tidied = grid.selection.shrinkToBoxes (
        [this] (int c, int r) { return grid.boxes.typeAt (c + 8 * r, 0) == 0; },
        [this] (int c, int r) { return grid.context.pageModel.getPadState (c + 8 * r).type == 0; });

    if (tidied == GridSelection::Tidied::notUsable)
        return;

    // A collapsed selection is repainted without comparing bounds, and the hovered pad is left as
    // it was.
    if (tidied == GridSelection::Tidied::collapsed)
    {
        grid.repaint();
        grid.context.modalEvents.emit (ModalTypes::SelectionChanged, {});
        return;
    }

    hoveredPadIndex = GridGeometry::padAt (e.getPosition());

    if (before != grid.selection.bounds())
        grid.repaint();

    grid.context.modalEvents.emit (ModalTypes::SelectionChanged, {});
}
