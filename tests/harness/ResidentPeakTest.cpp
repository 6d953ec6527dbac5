#include "support/ResidentPeak.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace residentPeakTest
{
namespace
{
// Through volatile pointers, so that the compiler cannot drop a block it sees freed unwritten.
void* (*volatile residentPeakMalloc) (std::size_t) = std::malloc;
void* (*volatile residentPeakMemset) (void*, int, std::size_t) = std::memset;
void (*volatile residentPeakFree) (void*) = std::free;

constexpr std::size_t mebibyte = (std::size_t) 1 << 20;

TEST (HarnessResidentPeak, CountsTheMemoryWrittenNotTheMemoryAllocated)
{
    {
        ResidentPeak peak;
        ASSERT_TRUE (peak.isMeasured());

        // 64 MiB allocated and freed unwritten: the pages were never there.
        residentPeakFree (residentPeakMalloc (64 * mebibyte));
        EXPECT_LT (peak.bytesAbove(), 16 * mebibyte);
    }

    // 48 MiB written, then freed: the peak keeps them.
    ResidentPeak peak;
    auto* block = residentPeakMalloc (48 * mebibyte);
    ASSERT_NE (block, nullptr);
    residentPeakMemset (block, 1, 48 * mebibyte);
    residentPeakFree (block);

    EXPECT_GE (peak.bytesAbove(), 46 * mebibyte);
    EXPECT_LT (peak.bytesAbove(), 80 * mebibyte);
}
} // namespace
} // namespace residentPeakTest
