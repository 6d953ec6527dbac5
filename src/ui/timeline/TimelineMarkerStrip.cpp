/*
 * Turns pointer positions over the bar-number column into project settings for where playback
 * starts and ends. hover records which handle lies under the pointer and release acts on that
 * record, so a hover at the same place has to come first. Clicks are judged by the markers as last
 * painted, while the result goes straight into the settings tree, without an undo manager.
 */
#include "ui/timeline/TimelineMarkerStrip.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "ui/timeline/TimelineLaneCells.h"
#include "ui/timeline/TimelineLaneGeometry.h"
#include "ui/timeline/TimelineLaneHost.h"
#include "ui/timeline/TimelineLaneView.h"
#include "ui/timeline/TimelineMarkers.h"

namespace markerStrip
{
namespace
{
constexpr int markerStripWidth = 17;
} // namespace
} // namespace markerStrip

TimelineMarkerStrip::TimelineMarkerStrip (TimelineLaneHost& hostToUse, const TimelineLaneGeometry& geometryToUse, const TimelineLaneCells& cellsToUse, const TimelineLaneView& viewToUse, const TimelineMarkers& markersToRead, Context& context,
                                          std::function<void (int)> onCue)
    : host (hostToUse),
      geometry (geometryToUse),
      cells (cellsToUse),
      view (viewToUse),
      markers (markersToRead),
      settings (context.settings),
      cuePicked (std::move (onCue))
{
}

void TimelineMarkerStrip::hover (int column, int row, int y)
{
    // The marker handles of the bar-number column.
    if (column == 0 && row >= 0)
    {
        // Distance from the row's top, which splits the cell by height: 14 takes the start handle,
        // 15 and 16 take neither, 17 takes the end handle.
        const auto offset = TimelineLaneGeometry::roundAway ((float) (y - geometry.topMargin) - geometry.rowPitch * (float) row);
        overStartHandle = offset < 15;
        overEndHandle = offset > 16;

        // In front of an active start marker the whole cell is its handle: with the start at 8,
        // bar 5 takes it at any height.
        if (markers.startOn() && (float) view.barUnderPointer() < markers.startBar())
        {
            overStartHandle = true;
            overEndHandle = false;
        }

        // The end is exclusive: with it at 12, the zero-based bar 12 already lies behind it.
        // Checked second, this wins when both cases hold.
        if (markers.endOn() && markers.endBar() <= (float) view.barUnderPointer())
        {
            overEndHandle = true;
            overStartHandle = false;
        }
    }
    else
    {
        overStartHandle = false;
        overEndHandle = false;
    }
}

void TimelineMarkerStrip::leave() noexcept
{
    overStartHandle = overEndHandle = false;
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
    if (overStartHandle)
    {
        if (bar == 0)
        {
            settings.setProperty (projectIdentifiers::timelineStartActive, false, nullptr);
        }
        else if (! markers.startOn())
        {
            settings.setProperty (projectIdentifiers::timelineStartActive, true, nullptr);
            settings.setProperty (projectIdentifiers::timelineStart, bar, nullptr);
        }
        else if ((int) markers.startBar() == bar)
        {
            settings.setProperty (projectIdentifiers::timelineStartActive, false, nullptr);
        }
        else
        {
            settings.setProperty (projectIdentifiers::timelineStart, bar, nullptr);
        }
    }
    else if (overEndHandle)
    {
        // With 64 bars, bar 63 would give an end of 64, the arrangement's own end, so the marker
        // goes off instead.
        if (bar == cells.barCount() - 1)
        {
            settings.setProperty (projectIdentifiers::timelineEndActive, false, nullptr);
        }
        else if (! markers.endOn())
        {
            settings.setProperty (projectIdentifiers::timelineEndActive, true, nullptr);
            // Stored as the first bar behind the range: a release on bar 7 writes 8.
            settings.setProperty (projectIdentifiers::timelineEnd, bar + 1, nullptr);
        }
        else if ((int) markers.endBar() == bar + 1)
        {
            settings.setProperty (projectIdentifiers::timelineEndActive, false, nullptr);
        }
        else
        {
            settings.setProperty (projectIdentifiers::timelineEnd, bar + 1, nullptr);
        }
    }

    // The markers are read again when the static layer is painted, so the next click depends on
    // this to see the new state.
    host.repaintLayer();
}

// Rolling without the own transport matches neither branch and leaves the cue untouched.
void TimelineMarkerStrip::releaseCueStrip (int bar)
{
    if (view.isTransportPlaying())
    {
        // The own transport runs: stop, move the start, start again from there.
        PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
        settings.setProperty (projectIdentifiers::timelineTempStartActive, true, nullptr);
        settings.setProperty (projectIdentifiers::timelineTempStart, bar, nullptr);
        PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);
    }
    else if (! view.isRolling())
    {
        settings.setProperty (projectIdentifiers::timelineTempStartActive, true, nullptr);
        settings.setProperty (projectIdentifiers::timelineTempStart, (double) bar, nullptr);
        // Has to hold a function: calling an empty std::function throws.
        cuePicked (bar);
    }
}
