#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Context;
class TimelineLaneHost;
struct TimelineLaneGeometry;
class TimelineLaneCells;
class TimelineLaneView;
class TimelineMarkers;

/** The bar-number column: its left strip sets, moves and clears the start
    and end markers ("timelineStart", "timelineEnd" and their switches), the
    rest of it picks the cue point the playback starts from
    ("timelineTempStart"), restarting the own transport there when it runs.

    Owns which marker handle the pointer is over; writes the settings and,
    when stopped, hands the picked bar to cuePicked (the lanes move the play
    line there); reads the markers
    (TimelineMarkers) as the painter last read them. Message thread.
*/
class TimelineMarkerStrip
{
public:
    /** All outlive this object. */
    TimelineMarkerStrip (TimelineLaneHost& host, const TimelineLaneGeometry& geometry, const TimelineLaneCells& cells, const TimelineLaneView& view, const TimelineMarkers& markers, Context& context,
                         std::function<void (int)> cuePicked);

    /** The pointer at y over (column, row): which marker handle a release would take. */
    void hover (int column, int row, int y);

    /** Whether a release would take the start or the end marker's handle. */
    bool isOverHandle() const noexcept { return overStartHandle || overEndHandle; }

    /** The pointer is over no handle (a gesture the last project left behind is dropped). */
    void leave() noexcept;

    /** A release at x over the bar-number column, in bar. */
    void release (int x, int bar);

private:
    TimelineLaneHost& host;
    const TimelineLaneGeometry& geometry;
    const TimelineLaneCells& cells;
    const TimelineLaneView& view;
    const TimelineMarkers& markers;
    juce::ValueTree settings;
    std::function<void (int)> cuePicked;
    bool overStartHandle = false;
    bool overEndHandle = false;

    void releaseMarkerStrip (int bar);
    void releaseCueStrip (int bar);
};
