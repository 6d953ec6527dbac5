#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the lanes' parts ask of the lanes they work in: repaints, the
    cursor, the rebuild after an edit, and the notices the arranger panel
    hears through the lanes' callbacks. The lanes implement it; a part holds
    only this and the state it shares with its siblings, never the lanes.
    Message thread.
*/
class TimelineLaneHost
{
public:
    virtual ~TimelineLaneHost() = default;

    /** Repaints what moves over the static layer (drag feedback, play line, band). */
    virtual void repaintOverlay() = 0;

    /** The static layer changed: its cache is stale and the lanes repaint. */
    virtual void repaintLayer() = 0;

    /** The up-down cursor over a clip's edge zone, the normal one elsewhere. */
    virtual void showResizeCursor (bool overEdge) = 0;

    /** After a write to the arrangement: the rebuild, the selection's refresh and the warning. */
    virtual void rebuild (bool repaint) = 0;

    /** Before a write to the arrangement, after its undo snapshot. */
    virtual void timelineChanging() = 0;

    virtual void selectionChanged() = 0;
    virtual void selectionCleared() = 0;

    /** A clip dragged onto the bar numbers: false when no one takes it (it is then dropped as usual). */
    virtual bool takeDraggedOutClip() = 0;

    /** The grid's wheel scrolls the lanes as their own does. */
    virtual void wheelFromGrid (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) = 0;
};
