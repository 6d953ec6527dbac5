#pragma once

#include "model/TimelineClip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Context;
class TimelineLaneHost;
struct TimelineLaneGeometry;
class TimelineLaneCells;
class TimelineLaneView;
class TimelineDragState;

/** The lanes' focus and selection: clicks (plain, ctrl to toggle, shift for
    the rectangle from the first selected clip), the rubber band of a right
    drag, the refresh of focus and selection after a rebuild, and the grid's
    highlight of the selected clip's box (with its page turned to and the
    Launchpad refresh sent).

    Owns the focus (focusClip may be an empty cell: the paste target), the
    selected clips in the order added (the first is the shift-click anchor)
    and the rubber band; ends a selection drag of the drag state when the
    selection goes, and writes the Context's grid selection; calls the
    host's selectionChanged and selectionCleared. Message thread.
*/
class TimelineLaneSelection
{
public:
    /** The cells a right drag spans: bar and lane where it began and where it is. */
    struct RubberBand
    {
        bool active = false;
        int startBar = -1;
        int startLane = -1;
        int endBar = -1;
        int endLane = -1;
    };

    /** All outlive this object. */
    TimelineLaneSelection (TimelineLaneHost& host, const TimelineLaneGeometry& geometry, const TimelineLaneCells& cells, const TimelineLaneView& view, TimelineDragState& drag, Context& context);

    /** A clip, not an empty cell nor an inactive entry. */
    static bool isClip (const TimelineClip& clip) noexcept;

    /** The same clip for the selection: box id, start bar and lane. */
    static bool sameClip (const TimelineClip& a, const TimelineClip& b) noexcept;

    bool hasFocus() const noexcept { return focused; }
    const TimelineClip& focusClip() const noexcept { return focus; }
    const std::vector<TimelineClip>& clips() const noexcept { return selected; }
    const RubberBand& rubberBand() const noexcept { return band; }

    /** A clip dragged beyond a click loses the focus outline while it moves. */
    void hideFocusWhileDragging() noexcept;

    /** After a drag the selection, if any, has the focus again. */
    void focusSelectionAgain() noexcept;

    /** The selection moved together by bars and lanes; the first clip takes the focus. */
    void moveSelectionBy (int bars, int lanes);

    /** A clip's edge drag moved its start: the selection and focus follow. */
    void followResize (const TimelineClip& clip, int newStart) noexcept;

    /** A release that selects: shift extends a selection there is, ctrl toggles. */
    void clickOn (const TimelineClip& clip, const juce::ModifierKeys& mods);

    void selectClip (const TimelineClip& clip, bool toggle);
    void extendSelection (const TimelineClip& clip);
    void clearSelection();

    /** Every clip of the arrangement once, the grid's highlight off. */
    void selectAll();
    void showClipOnGrid (const TimelineClip& clip);
    int indexOfSelected (const TimelineClip& clip) const;

    /** Focus and selection as the rebuilt bars hold them; the selection
        loses cells that hold no clip any more. The caller holds timelineLock.
    */
    void refreshFrom (const TimelineBars& bars);

    /** A right press at (column, row) starts the band on a lane's cell. */
    void beginRubberBand (int column, int row);

    /** A right drag over a lane's cell moves the band's far corner there. */
    void extendRubberBand (int column, int row);

    /** The release: the clips in the band become the selection. */
    void releaseRubberBand();

    /** The view scrolled under the band: its far corner moves to bar. */
    void scrollRubberBandTo (int bar) noexcept;

    /** The band's far corner within the arrangement's bars. */
    void keepRubberBandIn (int barCount) noexcept;

    /** A band the last project left behind is dropped. */
    void cancelRubberBand() noexcept;

private:
    TimelineLaneHost& host;
    const TimelineLaneGeometry& geometry;
    const TimelineLaneCells& cells;
    const TimelineLaneView& view;
    TimelineDragState& drag;
    Context& context;
    juce::ValueTree settings;

    bool focused = false;
    TimelineClip focus;
    std::vector<TimelineClip> selected;
    RubberBand band;

    void selectRectangle (int bar1, int bar2, int lane1, int lane2);
    void finishRectangleSelection();

    /** Focus on the last selected clip; the grid shows the box of a selection of one. */
    void focusOnSelection();
    void gridHighlightOff();

    /** Tells the grid and the Launchpad to redraw the highlight. */
    void sendGridRefresh();
};
