#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The start and end markers of the arrangement as the lanes last painted
    them: whether each is on, its bar and whether it lies in the view. The
    painter reads them from the settings ("timelineStartActive",
    "timelineStart", "timelineEndActive", "timelineEnd") each time it paints
    the static layer; the marker strip decides by them what a click sets.
    A plain value, message thread.
*/
class TimelineMarkers
{
public:
    /** Reads both markers from settings for a view starting at firstVisibleBar. */
    void read (const juce::ValueTree& settings, int firstVisibleBar);

    bool startOn() const noexcept { return startActive; }
    float startBar() const noexcept { return start; }
    bool startVisible() const noexcept { return startShown; }
    bool endOn() const noexcept { return endActive; }
    float endBar() const noexcept { return end; }
    bool endVisible() const noexcept { return endShown; }

private:
    bool startActive = false;
    float start = 0.0f;
    bool startShown = false;
    bool endActive = false;
    float end = 0.0f;
    bool endShown = false;
};
