#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LaunchpadEditor;

/** The grid's mouse: hovering, and what a press on a pad, a top button or a
    page button does, by the side panels open at the press: a button event to
    the controller, a block selected, dragged and dropped in the page editor
    (moved or swapped boxes), or a box dragged onto the timeline; at the
    release the selection is tidied and the press released.

    Owns the record of the gesture in progress (the settings read at the
    press, where it started, where it would land); the hover, the held pads
    and the drag images' pads are the grid's live state, which this writes.
    Message thread.
*/
class GridPointer
{
public:
    explicit GridPointer (LaunchpadEditor& grid);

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

    LaunchpadEditor& grid;

    int lastPressIndex = 0;
    ModeSnapshot modes;
    bool pressInsideSelection = false;
    int dragOriginPad = -1;
    int dragTargetPad = -1;
    juce::Point<int> mouseDownPosition;
    juce::Point<int> dragOffset;
};
