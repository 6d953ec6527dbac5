#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
class TimelineDnD;

/** The bar-number column: its left strip sets, moves and clears the start
    and end markers ("timelineStart", "timelineEnd" and their switches), the
    rest of it picks the cue point the playback starts from
    ("timelineTempStart"), restarting the own transport there when it runs.

    Writes the lanes' marker handle hover (hoverStartHandle,
    hoverEndHandle), the settings and, when stopped, playPosition; reads the
    markers as the painter last read them. Message thread.
*/
class TimelineMarkerStrip
{
public:
    /** Both outlive this object. */
    TimelineMarkerStrip (TimelineDnD& lanes, Context& context);

    /** The pointer at y over (column, row): which marker handle a release would take. */
    void hover (int column, int row, int y);

    /** A release at x over the bar-number column, in bar. */
    void release (int x, int bar);

private:
    TimelineDnD& lanes;
    juce::ValueTree settings;

    void releaseMarkerStrip (int bar);
    void releaseCueStrip (int bar);
};
