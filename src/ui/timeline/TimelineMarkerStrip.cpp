#include "ui/timeline/TimelineMarkerStrip.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "ui/timeline/TimelineDnD.h"

namespace markerStrip
{
namespace
{
constexpr int markerStripWidth = 17;
} // namespace
} // namespace markerStrip

TimelineMarkerStrip::TimelineMarkerStrip (TimelineDnD& lanesToMark, Context& context)
    : lanes (lanesToMark),
      settings (context.settings)
{
}

void TimelineMarkerStrip::hover (int column, int row, int y)
{
    // The marker handles of the bar-number column.
    if (column == 0 && row >= 0)
    {
        const auto offset = TimelineLaneGeometry::roundAway ((float) (y - lanes.topMargin) - lanes.rowPitch * (float) row);
        lanes.hoverStartHandle = offset < 15;
        lanes.hoverEndHandle = offset > 16;

        if (lanes.startMarkerOn && (float) lanes.barUnderPointer < lanes.startMarkerBar)
        {
            lanes.hoverStartHandle = true;
            lanes.hoverEndHandle = false;
        }

        if (lanes.endMarkerOn && lanes.endMarkerBar <= (float) lanes.barUnderPointer)
        {
            lanes.hoverEndHandle = true;
            lanes.hoverStartHandle = false;
        }
    }
    else
    {
        lanes.hoverStartHandle = false;
        lanes.hoverEndHandle = false;
    }
}

void TimelineMarkerStrip::release (int x, int bar)
{
    if (x < markerStrip::markerStripWidth)
        releaseMarkerStrip (bar);
    else
        releaseCueStrip (bar);
}

void TimelineMarkerStrip::releaseMarkerStrip (int bar)
{
    if (lanes.hoverStartHandle)
    {
        if (bar == 0)
        {
            settings.setProperty (projectIdentifiers::timelineStartActive, false, nullptr);
        }
        else if (! lanes.startMarkerOn)
        {
            settings.setProperty (projectIdentifiers::timelineStartActive, true, nullptr);
            settings.setProperty (projectIdentifiers::timelineStart, bar, nullptr);
        }
        else if ((int) lanes.startMarkerBar == bar)
        {
            settings.setProperty (projectIdentifiers::timelineStartActive, false, nullptr);
        }
        else
        {
            settings.setProperty (projectIdentifiers::timelineStart, bar, nullptr);
        }
    }
    else if (lanes.hoverEndHandle)
    {
        if (bar == lanes.barCount() - 1)
        {
            settings.setProperty (projectIdentifiers::timelineEndActive, false, nullptr);
        }
        else if (! lanes.endMarkerOn)
        {
            settings.setProperty (projectIdentifiers::timelineEndActive, true, nullptr);
            settings.setProperty (projectIdentifiers::timelineEnd, bar + 1, nullptr);
        }
        else if ((int) lanes.endMarkerBar == bar + 1)
        {
            settings.setProperty (projectIdentifiers::timelineEndActive, false, nullptr);
        }
        else
        {
            settings.setProperty (projectIdentifiers::timelineEnd, bar + 1, nullptr);
        }
    }

    lanes.repaintLayer();
}

void TimelineMarkerStrip::releaseCueStrip (int bar)
{
    if (lanes.transportPlaying)
    {
        // The own transport runs: stop, move the start, start again from there.
        PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
        settings.setProperty (projectIdentifiers::timelineTempStartActive, true, nullptr);
        settings.setProperty (projectIdentifiers::timelineTempStart, bar, nullptr);
        PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);
    }
    else if (! lanes.rolling)
    {
        lanes.playPosition = bar;
        settings.setProperty (projectIdentifiers::timelineTempStartActive, true, nullptr);
        settings.setProperty (projectIdentifiers::timelineTempStart, (double) bar, nullptr);

        if (lanes.onCuePicked)
            lanes.onCuePicked ((double) bar);

        lanes.repaint();
    }
}
