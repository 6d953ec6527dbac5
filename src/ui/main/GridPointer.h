#pragma once

#include "ui/main/GridReach.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <vector>

class GridDragTargets;
class LaunchpadPageBox;

/** The grid's mouse: hovering, and what a press on a pad, a top button or a
    page button does, by the side panels open at the press: a button event to
    the controller, a block selected, dragged and dropped in the page editor
    (moved or swapped boxes), or a box dragged onto the timeline; at the
    release the selection is tidied and the press released.

    Owns the hover (the top button, page-column button or pad under the
    pointer, and whether it is over a pad's stop hotspot), the record of the
    press to release, and the gesture in progress (the settings read at the
    press, the drag and its pads, where it started, where it would land).
    The hover changes only with the pointer's moves and releases; the drag
    starts at a press in the page editor or the timeline mode and ends at the
    release. The held pads (the drag's targets) are the grid's live state,
    which this writes. Message thread.
*/
class GridPointer
{
public:
    /** pageBoxes are the grid's page buttons, whose own mouse events the grid passes on. */
    GridPointer (GridReach grid, const std::vector<std::unique_ptr<LaunchpadPageBox>>& pageBoxes, GridDragTargets& targets);

    /** What a press on a pad does, from the side panels open at the press. */
    enum class PressMode
    {
        boxEditor,
        pageEdit,
        timeline,
        normal
    };

    /** The settings that decide the press mode, read at each press on a pad. */
    struct ModeSnapshot
    {
        bool boxEdited = false;
        bool pageEdited = false;
        /** The timeline is open and the media explorer is not. */
        bool timelineDragMode = false;
        bool timelineEdited = false;

        PressMode mode() const noexcept;
    };

    void mouseMove (const juce::MouseEvent& e);
    void mouseEnter (const juce::MouseEvent& e);
    void mouseExit();
    void mouseDown (const juce::MouseEvent& e);
    void mouseDrag (const juce::MouseEvent& e);
    void mouseUp (const juce::MouseEvent& e);

    /** How far the drag images are drawn from their pads. */
    juce::Point<int> getDragOffset() const noexcept { return dragOffset; }

    /** The pad under the pointer, or -1. */
    int hoveredPad() const noexcept { return hoveredPadIndex; }

    /** A drag of boxes runs (page editor or timeline mode). */
    bool isDragging() const noexcept { return dragActive; }

    /** The pads whose boxes the drag takes along, column by column; meaningful while isDragging. */
    const std::vector<int>& draggedPads() const noexcept { return dragged; }

    /** Whether pad shows as dragged. Inline: every pad's refresh asks it. */
    bool isDragged (int pad) const noexcept
    {
        return dragActive && std::find (dragged.begin(), dragged.end(), pad) != dragged.end();
    }

private:
    bool isPageBox (const juce::Component* c) const;
    void clearHover();
    void stopAtHotspot (int pad);
    void pageEditPress (const juce::MouseEvent& e, int pad);
    void updateDragOffset (const juce::MouseEvent& e);
    void pageEditDrag (const juce::MouseEvent& e);
    void rubberBand (const juce::MouseEvent& e);
    void pageEditRelease (const juce::MouseEvent& e);
    void moveSelectedBoxes();
    void swapBoxes();
    void releaseStep (const juce::MouseEvent& e);
    void tidySelection (const juce::MouseEvent& e);

    GridReach grid;
    const std::vector<std::unique_ptr<LaunchpadPageBox>>& pageBoxes;
    GridDragTargets& targets;

    int hoveredTopButton = -1;
    int hoveredSideButton = -1;
    int hoveredPadIndex = -1;
    /** Over the last hovered pad's stop hotspot; off the pads the last pad's answer stands. */
    bool overStopHotspot = false;

    /** The kind of the press to release; 100: none. */
    int lastPressKind = 100;
    int lastPressIndex = 0;
    bool dragActive = false;
    /** The pads whose boxes the drag takes along, column by column. */
    std::vector<int> dragged;
    ModeSnapshot modes;
    bool pressInsideSelection = false;
    int dragOriginPad = -1;
    int dragTargetPad = -1;
    juce::Point<int> mouseDownPosition;
    juce::Point<int> dragOffset;
};
