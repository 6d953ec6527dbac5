#pragma once

#include "engine/samples/SampleMemoryBudget.h"
#include "support/MessageLoop.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testSupport
{
/** Another load under way: bytes of the sample memory budget reserved on a
    thread of its own and held until this goes, as a load on a stalled mount
    holds them. It lets go by itself only after hangLimitMs, so that a load
    that waits for it ends at last; gaveUp() then tells the test that the
    load waited. Reserved before the constructor returns.
*/
class HeldReservation
{
public:
    explicit HeldReservation (juce::int64 bytesToHold)
        : holder ([this, bytesToHold] {
              juce::String refusal;
              auto reservation = SampleMemoryBudget::reserve ((double) bytesToHold, refusal, {});
              std::unique_lock<std::mutex> lock (mutex);
              granted = reservation.has_value();
              reserved = true;
              changed.notify_all();

              if (! changed.wait_for (lock, std::chrono::milliseconds (hangLimitMs), [this] { return released; }))
                  timedOut = true;

              reservation.reset();
          })
    {
        std::unique_lock<std::mutex> lock (mutex);
        changed.wait (lock, [this] { return reserved; });
    }

    ~HeldReservation()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            released = true;
        }

        changed.notify_all();
        holder.join();
    }

    /** Whether the budget gave the bytes. */
    [[nodiscard]] bool isHeld() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return granted && ! timedOut;
    }

    /** Whether the hold ran out before it was let go: something waited for it. */
    [[nodiscard]] bool gaveUp() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return timedOut;
    }

    HeldReservation (const HeldReservation&) = delete;
    HeldReservation& operator= (const HeldReservation&) = delete;

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool reserved = false, granted = false, released = false, timedOut = false;
    std::thread holder; // last: it starts once the flags above exist
};
} // namespace testSupport
