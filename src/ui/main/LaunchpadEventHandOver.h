#pragma once

#include "model/LaunchpadEvent.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** Carries Launchpad events from the threads that emit them (the audio
    callback, for device events) to the message thread, in arrival order.

    A bounded ring: push never allocates, waits or blocks. Writers are
    serialised by a lock that is only tried, so a push that meets another
    writer, or a full ring, drops the event and raises the overflow flag; the
    reader then knows that its copy of the held pads may be stale. drain and
    takeOverflow belong to the one reading thread.
*/
class LaunchpadEventHandOver
{
public:
    static constexpr int capacity = 1024;

    /** Appends an event; false (and the overflow flag raised) when it was dropped. Any thread; real-time safe. */
    bool push (const LaunchpadEvent& event) noexcept;

    /** Calls handle with every event pushed so far, oldest first; returns how many. Reading thread. */
    template <typename Handler>
    int drain (Handler&& handle)
    {
        const auto ready = fifo.getNumReady();
        const auto scope = fifo.read (ready);

        for (int i = 0; i < scope.blockSize1; ++i)
            handle (events[(size_t) (scope.startIndex1 + i)]);

        for (int i = 0; i < scope.blockSize2; ++i)
            handle (events[(size_t) (scope.startIndex2 + i)]);

        return ready;
    }

    /** Whether an event was dropped since the last call; clears the flag. Reading thread. */
    bool takeOverflow() noexcept { return overflow.exchange (false); }

private:
    juce::AbstractFifo fifo { capacity };
    std::array<LaunchpadEvent, capacity> events {};
    juce::SpinLock writerLock;
    std::atomic<bool> overflow { false };
};
