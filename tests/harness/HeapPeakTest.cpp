#include "support/HeapPeak.h"
#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace
{
// Through volatile pointers, so that the compiler cannot drop a block it sees freed unused.
void* (*volatile heapPeakMalloc) (std::size_t) = std::malloc;
void* (*volatile heapPeakRealloc) (void*, std::size_t) = std::realloc;
void (*volatile heapPeakFree) (void*) = std::free;

constexpr std::size_t mebibyte = (std::size_t) 1 << 20;

TEST (HarnessHeapPeak, CountsTheMostHeldAtOnceOnAnyThreadNotTheSumOfBlocks)
{
    HeapPeak peak;
    EXPECT_LT (peak.bytesAbove(), mebibyte);

    // Ten blocks of 8 MiB one after another, each freed before the next: 8 MiB held at most.
    for (int i = 0; i < 10; ++i)
        heapPeakFree (heapPeakMalloc (8 * mebibyte));

    EXPECT_GE (peak.bytesAbove(), 8 * mebibyte);
    EXPECT_LT (peak.bytesAbove(), 12 * mebibyte);

    // 24 MiB held together by another thread, grown in place or moved by realloc.
    std::thread ([] {
        void* blocks[3] {};

        for (auto& block : blocks)
            block = heapPeakMalloc (4 * mebibyte);

        for (auto& block : blocks)
            block = heapPeakRealloc (block, 8 * mebibyte);

        for (auto* block : blocks)
            heapPeakFree (block);
    }).join();

    EXPECT_GE (peak.bytesAbove(), 24 * mebibyte);
    EXPECT_LT (peak.bytesAbove(), 40 * mebibyte);
}

#if ! defined(KORVANI_TEST_ADDRESS_SANITIZER) && ! defined(KORVANI_TEST_THREAD_SANITIZER)
TEST (HarnessHeapPeak, ABlockAboveTheLimitFailsButCounts)
{
    HeapPeak peak (64 * mebibyte);
    EXPECT_EQ (heapPeakMalloc (65 * mebibyte), nullptr);
    EXPECT_GE (peak.bytesAbove(), 65 * mebibyte);

    void* block = heapPeakMalloc (32 * mebibyte);
    EXPECT_NE (block, nullptr);
    heapPeakFree (block);
}
#endif
} // namespace
