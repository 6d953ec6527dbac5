#pragma once

#include <juce_core/juce_core.h>

class Context;
class TimelineClipEdits;
class TimelineLaneHost;
struct TimelineLaneGeometry;
class TimelineLaneView;
class TimelineDragState;
class TimelineLaneSelection;

/** Boxes dragged out of the grid onto the lanes. The grid calls through the
    Context's four drag slots (start, move, end, wheel), which this fills on
    connect and empties on disconnect; the start takes the box as the dragged
    clip, a move places its preview and drop target (grid coordinates turned
    into the lanes'), the end writes it where it may land.

    Writes the drag state (TimelineDragState), whose landing rules it
    follows, and the view's pointer (the preview's place); the write is TimelineClipEdits'. Message thread, where
    the grid's drag runs.
*/
class TimelineGridDrag
{
public:
    /** All outlive this object. */
    TimelineGridDrag (TimelineLaneHost& host, const TimelineLaneGeometry& geometry, TimelineLaneView& view, TimelineDragState& drag, TimelineLaneSelection& selection, Context& context,
                      TimelineClipEdits& edits);

    /** Fills the Context's four drag slots with the handlers below and the lanes' wheel. */
    void connect();

    /** Empties the Context's four drag slots. */
    void disconnect();

    /** The grid-drag handlers behind the Context's slots. x and y are in grid coordinates. */
    void started (const juce::var& box);
    void moved (int x, int y);
    void ended();

private:
    TimelineLaneHost& host;
    const TimelineLaneGeometry& geometry;
    TimelineLaneView& view;
    TimelineDragState& drag;
    TimelineLaneSelection& selection;
    Context& context;
    TimelineClipEdits& edits;
};
