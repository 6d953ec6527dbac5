/*
 * Keeps a process-wide count of heap bytes held and the highest level reached, in atomics that the
 * allocation functions update through the static methods. A HeapPeak object restarts the peak at
 * the current level and sets the refusal limit; its destructor lifts the limit.
 */
#include "support/HeapPeak.h"
#include "support/SanitizerBuild.h"

#include <atomic>

// The thread sanitizer calls these from inside its allocator: they are not watched.
#if defined(KORVANI_TEST_THREAD_SANITIZER)
#define KORVANI_HEAP_PEAK_UNWATCHED __attribute__ ((no_sanitize ("thread")))
#else
#define KORVANI_HEAP_PEAK_UNWATCHED
#endif

namespace
{
// Constant-initialised: the allocation functions use them before main.
std::atomic<long long> heapBytesHeld { 0 };
std::atomic<long long> heapBytesPeak { 0 };
std::atomic<std::size_t> heapRefuseAbove { 0 }; // 0: no HeapPeak lives

KORVANI_HEAP_PEAK_UNWATCHED void raisePeak (long long candidate) noexcept
{
    auto peak = heapBytesPeak.load (std::memory_order_relaxed);

    // A failed exchange reloads peak, so the loop also ends when another thread has stored a
    // higher value.
    while (candidate > peak && ! heapBytesPeak.compare_exchange_weak (peak, candidate, std::memory_order_relaxed))
    {
    }
}
} // namespace

HeapPeak::HeapPeak (std::size_t refuseAbove) : start (heapBytesHeld.load())
{
    heapBytesPeak.store (start);
    heapRefuseAbove.store (refuseAbove);
}

HeapPeak::~HeapPeak() { heapRefuseAbove.store (0); }

std::size_t HeapPeak::bytesAbove() const
{
    const auto peak = heapBytesPeak.load();
    // With start 1000 and peak 1500 this gives 500; the test keeps a negative difference from
    // wrapping to a huge size.
    return peak > start ? (std::size_t) (peak - start) : 0;
}

KORVANI_HEAP_PEAK_UNWATCHED bool HeapPeak::refuses (std::size_t bytes) noexcept
{
    const auto limit = heapRefuseAbove.load (std::memory_order_relaxed);

    if (limit == 0)
        return false;

    // Raises the peak without adding to the bytes held, so a refused request still shows. A size
    // equal to the limit passes.
    raisePeak (heapBytesHeld.load (std::memory_order_relaxed) + (long long) bytes);
    return bytes > limit;
}

KORVANI_HEAP_PEAK_UNWATCHED void HeapPeak::added (std::size_t bytes) noexcept
{
    // fetch_add returns the level before the addition, hence bytes is added again.
    raisePeak (heapBytesHeld.fetch_add ((long long) bytes, std::memory_order_relaxed) + (long long) bytes);
}

KORVANI_HEAP_PEAK_UNWATCHED void HeapPeak::removed (std::size_t bytes) noexcept { heapBytesHeld.fetch_sub ((long long) bytes, std::memory_order_relaxed); }
