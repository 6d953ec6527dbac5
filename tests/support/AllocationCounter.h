#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread through the global
    operator new, which the test-support library replaces. Used to prove that
    real-time paths allocate nothing.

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
