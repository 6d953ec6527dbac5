/*
 * Appends one event under a lock that is only tried; the slot is filled before the write scope
 * ends and publishes it.
 */
#include "ui/main/LaunchpadEventHandOver.h"

bool LaunchpadEventHandOver::push (const LaunchpadEvent& event) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (writerLock);

    if (! lock.isLocked() || fifo.getFreeSpace() < 1)
    {
        overflow = true;
        return false;
    }

    const auto scope = fifo.write (1);
    events[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = event;
    return true;
}
