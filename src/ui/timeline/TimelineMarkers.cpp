#include "ui/timeline/TimelineMarkers.h"

#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "model/VarReader.h"

void TimelineMarkers::read (const juce::ValueTree& settings, int firstVisibleBar)
{
    // A marker that is off keeps its last bar and visibility, which nothing reads while it is off.
    startActive = VarReader::readBool (settings, projectIdentifiers::timelineStartActive, false);

    if (startActive)
    {
        start = (float) ProjectSettingsKeys::readTimelineStart (settings);
        startShown = (float) firstVisibleBar <= start;
    }

    endActive = VarReader::readBool (settings, projectIdentifiers::timelineEndActive, false);

    if (endActive)
    {
        end = (float) ProjectSettingsKeys::readTimelineEnd (settings);
        endShown = end < (float) (firstVisibleBar + 16);
    }
}
