#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread, through the global
    operator new and the C allocation functions alike (malloc, calloc,
    realloc, aligned_alloc, posix_memalign, memalign, valloc, pvalloc): JUCE's
    containers and the standard library allocate with malloc as well as with
    new. Used to prove that real-time paths allocate nothing.

    How the count is taken depends on the tree:
    - normal tree: the test-support library defines the C allocation functions
      itself, forwarding to glibc's allocator (__libc_malloc and its kin), and
      replaces the global operator new on top of malloc;
    - AddressSanitizer and ThreadSanitizer trees: the sanitizer owns malloc,
      so a sanitizer allocation hook counts the blocks its allocator hands
      out, which covers the same functions; ThreadSanitizer's runtime calls
      it for malloc, calloc, realloc and operator new but not for the aligned
      forms, which that tree therefore does not count.

    @code
    AllocationCounter counter;
    hotPath();
    EXPECT_EQ (counter.count(), 0u);
    @endcode
*/
class AllocationCounter
{
public:
    /** Starts counting from now, on the calling thread. */
    AllocationCounter();

    /** Allocations by this thread since construction (or the last reset). */
    std::size_t count() const;

    void reset();

    /** Allocations by the calling thread since it started. */
    static std::size_t totalForThisThread();

private:
    std::size_t start;
};
