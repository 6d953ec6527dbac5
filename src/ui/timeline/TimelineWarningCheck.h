#pragma once

#include "model/TimelineClip.h"
#include "ui/timeline/TimelineWarning.h"

class TimelineModel;

/** Works out the arrangement's warning from the clip arrays of a rebuild:
    two tempos in one bar (an error), clips without audio (an error), several
    tempos in the arrangement, or a tempo other than the project's, in that
    order of precedence. Sample clips take no part; a copy slot stands for its
    box, and a box without a tempo counts for none.

    Holds nothing. Called by the lanes on the message thread while they hold
    the Context's timelineLock, which keeps bars and the boxes still.
*/
class TimelineWarningCheck
{
public:
    TimelineWarningCheck() = delete;

    /** The warning for bars, with box tempos read from timeline's boxes. */
    static TimelineWarning check (const TimelineBars& bars, const TimelineModel& timeline, int projectTempo);
};
