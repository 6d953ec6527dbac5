#pragma once

#include <cstddef>

/** The most heap the whole process held at once while this object lived,
    above what it held when the object was made: a load that allocates for
    what a header claims rather than for what the file holds shows here,
    however it splits its blocks.

    The bytes are counted where AllocationCounter counts allocations: in the
    normal tree by the C allocation functions the test-support library
    defines (usable sizes, as glibc hands them out), in the sanitizer trees by
    the sanitizer's allocation and free hooks (the sizes asked for).

    While one lives, in the normal tree, an allocation of more than
    refuseAbove bytes fails as on a machine without the memory, after its
    size has counted: a test of a load that asks for gigabytes fails without
    taking them from the machine. One at a time; any thread may allocate.

    @code
    HeapPeak peak;
    load();
    EXPECT_LT (peak.bytesAbove(), 64u << 20);
    @endcode
*/
class HeapPeak
{
public:
    explicit HeapPeak (std::size_t refuseAbove = (std::size_t) 1 << 30);
    ~HeapPeak();

    /** The peak since construction, less what the process held then; 0 when it held no more. */
    std::size_t bytesAbove() const;

    //==============================================================================
    // Called by the allocation functions; they allocate nothing.

    /** True when a block of bytes is to fail: while a HeapPeak with a lower limit lives. Counts the attempt. */
    static bool refuses (std::size_t bytes) noexcept;
    static void added (std::size_t bytes) noexcept;
    static void removed (std::size_t bytes) noexcept;

private:
    long long start;

    HeapPeak (const HeapPeak&) = delete;
    HeapPeak& operator= (const HeapPeak&) = delete;
};
