#pragma once

#include "model/TimelineClip.h"

class Context;

/** The arrangement as the lanes last rebuilt it: how many bars it has and
    the clip of each cell, read from the Context's clip arrays.

    The lanes set the bar count after each rebuild; a cell is read under the
    Context's timelineLock, only as long as the copy takes. Message thread.
*/
class TimelineLaneCells
{
public:
    /** context outlives this object. */
    explicit TimelineLaneCells (Context& context) noexcept;

    /** A copy of the clip of (bar, lane) from the last rebuild, taken under
        timelineLock; an empty clip of that cell outside the arrays.
    */
    TimelineClip clipAt (int bar, int lane) const;

    /** Bars of the last rebuild. */
    int barCount() const noexcept { return bars; }

    /** The rebuild's bar count. */
    void setBarCount (int numBars) noexcept { bars = numBars; }

private:
    Context& context;
    int bars = 99;
};
