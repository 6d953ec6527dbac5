/*
 * Checks a bar and lane against the Context's clip arrays before reading them.
 */
#include "ui/timeline/TimelineLaneCells.h"

#include "model/Context.h"

TimelineLaneCells::TimelineLaneCells (Context& contextToRead) noexcept
    : context (contextToRead)
{
}

TimelineClip TimelineLaneCells::clipAt (int bar, int lane) const
{
    // Released only after the return value is built, so the copy is complete.
    const juce::ScopedLock sl (context.timelineLock);

    if (bar >= 0 && bar < context.barClips.size() && lane >= 0)
    {
        const auto& entries = context.barClips.getReference (bar);

        if (lane < entries.size())
            return entries.getReference (lane);
    }

    return TimelineClip (bar, lane);
}
