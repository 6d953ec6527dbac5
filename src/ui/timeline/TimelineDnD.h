#pragma once

#include "model/TimelineClip.h"
#include "resources/Icons.h"
#include "ui/timeline/TimelineClipDrag.h"
#include "ui/timeline/TimelineClipEdits.h"
#include "ui/timeline/TimelineClipPainter.h"
#include "ui/timeline/TimelineDragState.h"
#include "ui/timeline/TimelineGridDrag.h"
#include "ui/timeline/TimelineLaneCells.h"
#include "ui/timeline/TimelineLaneGeometry.h"
#include "ui/timeline/TimelineLaneHost.h"
#include "ui/timeline/TimelineLanePainter.h"
#include "ui/timeline/TimelineLaneSelection.h"
#include "ui/timeline/TimelineLaneView.h"
#include "ui/timeline/TimelineMarkerStrip.h"
#include "ui/timeline/TimelineMarkers.h"
#include "ui/timeline/TimelineWarning.h"
#include "zetgui/components/Scrollbar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

class Context;
class LoopPlayerProcessor;
class TsAudioProcessor;

/** The arranger's clip lanes: the project's arrangement as a grid in which
    time runs downwards, one row per bar, with the bar numbers in column 0,
    the eight loop lanes (groups 1 to 8) and the four sample lanes across.

    It paints the clips of Context::barClips, the start and end markers, the
    play line and the drag feedback; keeps the scrollbar and the wheel in step
    with the view; follows playback; works out the arrangement's warning; and
    handles the mouse: focus and selection, moving and resizing clips,
    deleting by dragging onto the bar numbers, the markers and the cue point,
    and boxes dragged out of the grid through the Context's four drag slots.

    Every edit pushes an undo snapshot, calls onTimelineChanged, writes the
    project's "timeline" through the TimelineModel and ends with
    updateWarnings (true).

    The arranger panel owns it and sets it through its functions
    (resetForProject, setWheelEnabled, setPlayPosition, the callback
    setters). Message thread only. Reads of the clip arrays hold the
    Context's timelineLock only while they copy what they need (the audio
    thread never takes that lock: it reads the published timeline); the loop
    player's transport is read from what it publishes at the end of every
    block.

    It keeps the view (TimelineLaneView: scrolling, the wheel, the timer's
    follow of playback, the pointer) and the warning, owns the state its
    parts share, each with one owner: the geometry (TimelineLaneGeometry),
    the cells of the last rebuild (TimelineLaneCells), the drag
    (TimelineDragState), focus, selection and rubber band
    (TimelineLaneSelection) and the markers (TimelineMarkers); and hands each
    mouse event to its part: the clip drags and edge drags
    (TimelineClipDrag), the bar-number column's marker and cue strips
    (TimelineMarkerStrip), boxes dragged out of the grid (TimelineGridDrag),
    the arrangement's writes (TimelineClipEdits), the painters
    (TimelineLanePainter with its cache, TimelineClipPainter) and the
    warning (TimelineWarningCheck). The parts reach the lanes only through
    TimelineLaneHost.
*/
class TimelineDnD : public juce::Component,
                    public zet::Icons,
                    public juce::Timer,
                    public juce::ValueTree::Listener,
                    private TimelineLaneHost
{
public:
    static constexpr int timerIntervalMs = 100;

    /** The lanes with their scrollbar; fills the Context's drag slots and
        listens to the settings tree.
    */
    explicit TimelineDnD (TsAudioProcessor& processor);

    /** Stops listening and empties the Context's drag slots, which point here. */
    ~TimelineDnD() override;

    //==============================================================================
    // Callbacks the panel installs; an empty one is skipped.

    /** The warning's text changed (the panel paints it). */
    void setOnWarningChanged (std::function<void()> callback);

    /** A click, a band or Ctrl+A selected clips. */
    void setOnSelectionChanged (std::function<void()> callback);

    /** The selection and focus went. */
    void setOnSelectionCleared (std::function<void()> callback);

    /** The cue strip picked a bar while stopped. */
    void setOnCuePicked (std::function<void (double)> callback);

    /** An edit of the lanes is about to write the arrangement (after its undo snapshot). */
    void setOnTimelineChanged (std::function<void()> callback);

    /** A clip drag ended over the bar numbers: the panel deletes the dragged clip. */
    void setOnEdit (std::function<void()> callback);

    //==============================================================================
    /** Rebuilds the Context's timeline, then clamps the view to the new bar
        count, refreshes focus and selection from the rebuilt arrays and works
        out the warning. Calls onWarningChanged when its text changed,
        otherwise repaints (static layer included) when repaint is set.
    */
    void updateWarnings (bool repaint);

    /** The static layer changed: the cached image is stale and the lanes repaint. */
    void repaintLayer() override;

    /** Whether the static layer's cache waits to be redrawn, and the cache itself (what a rolling paint blits). */
    bool isLayerStale() const noexcept { return painter.isLayerStale(); }
    const juce::Image& cachedLayer() const noexcept { return painter.cachedLayer(); }

    //==============================================================================
    /** Drops focus and selection, switches the grid highlight off and sends
        the Launchpad refresh.
    */
    void clearSelection();

    /** Selects every clip of the arrangement once (Ctrl+A), the grid's highlight off. */
    void selectAll();

    /** Focus, selected clips and rubber band. */
    const TimelineLaneSelection& selection() const noexcept { return laneSelection; }

    /** What is dragged and where it may land. */
    const TimelineDragState& dragState() const noexcept { return drag; }

    /** The lanes for a project just loaded: a gesture the last one left
        behind dropped, the play line at playPosition (in bars) with the view
        from its bar (within numBars), the rebuild, the timer following
        playback and the wheel on, the selection cleared, and whether the
        arrangement is on.
    */
    void resetForProject (double playPosition, int numBars, bool timelineActive);

    /** The wheel scrolls the lanes (and the grid's wheel through the Context) only while enabled. */
    void setWheelEnabled (bool enabled) noexcept;

    /** The play line moves to bar (a stop rewinds it). */
    void setPlayPosition (double bar);

    /** Cell size, gaps, margins and what follows from them. */
    const TimelineLaneGeometry& geometry() const noexcept { return laneGeometry; }

    /** The view, the play position, the transport flags and the pointer. */
    const TimelineLaneView& view() const noexcept { return laneView; }

    /** The arrangement's warning from the last rebuild. */
    const TimelineWarning& warning() const noexcept { return currentWarning; }

    /** A copy of the clip of (bar, lane) from the last rebuild, taken under
        timelineLock; an empty clip of that cell outside the arrays.
    */
    TimelineClip clipAt (int bar, int lane) const;

    /** Bars of the last rebuild. */
    int barCount() const noexcept { return cells.barCount(); }

    //==============================================================================
    void paint (juce::Graphics& g) override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    void timerCallback() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    const TimelineLaneGeometry laneGeometry;
    Context& context;
    juce::ValueTree settings;
    LoopPlayerProcessor& loopPlayer;

    TimelineLaneView laneView;
    TimelineWarning currentWarning;
    zet::Scrollbar scrollbarV { 0 };

    std::function<void()> onWarningChanged;
    std::function<void()> onSelectionChanged;
    std::function<void()> onSelectionCleared;
    std::function<void (double)> onCuePicked;
    std::function<void()> onTimelineChanged;
    std::function<void()> onEdit;

    TimelineLaneCells cells;
    TimelineDragState drag;
    TimelineLaneSelection laneSelection;
    TimelineMarkers markers;
    TimelineMarkerStrip markerStrip;
    TimelineClipPainter clipPainter;
    TimelineLanePainter painter;
    TimelineClipEdits edits;
    TimelineClipDrag clipDrag;
    TimelineGridDrag gridDrag;

    // What the parts ask of the lanes.
    void repaintOverlay() override;
    void showResizeCursor (bool overEdge) override;
    void rebuild (bool repaint) override;
    void timelineChanging() override;
    void selectionChanged() override;
    void selectionCleared() override;
    bool takeDraggedOutClip() override;
    void wheelFromGrid (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** The scrollbar's lengths and position from the bar count and the first
        visible bar, without its scroll callback.
    */
    void updateScrollbar();

    void initializeScrollbarV();
    void scrolledTo (float position);

    /** The last bar the view may start at, so that the view is full. */
    int maxFirstBar() const noexcept;

    /** Moves the view to start at bar, the wheel and the scrollbar with it. */
    void showFromBar (int bar);

    /** Keeps the pointer of e; its column and row (-1 outside). */
    std::pair<int, int> pointAt (const juce::MouseEvent& e);

    /** The cue strip picked bar: the play line goes there, the panel hears of it. */
    void cuePicked (int bar);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimelineDnD)
};
