/*
 * Checks that AllocationCounter counts the heap allocations of the thread that made it, one for
 * each call, with frees left out. The tests then use it to hold the BoxKeys readers to no
 * allocation at all. Each test sets up its data, makes the counter, runs the code to be measured
 * and reads count(). Where frees or a join follow, the count goes into a local first, so that they
 * cannot change it.
 */
#include "support/AllocationCounter.h"
#include "support/SanitizerBuild.h"

#include "model/BoxKeys.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <thread>
#include <vector>

namespace
{
// Called through volatile pointers, so that the compiler cannot pair an
// allocation with its free and leave both out.
void* (*volatile callMalloc) (std::size_t) = std::malloc;
void* (*volatile callCalloc) (std::size_t, std::size_t) = std::calloc;
void* (*volatile callRealloc) (void*, std::size_t) = std::realloc;
void* (*volatile callAlignedAlloc) (std::size_t, std::size_t) = std::aligned_alloc;
int (*volatile callPosixMemalign) (void**, std::size_t, std::size_t) = posix_memalign;
void* (*volatile callMemalign) (std::size_t, std::size_t) = memalign;
void (*volatile callFree) (void*) = std::free;

// The table's lambdas convert to a plain function pointer, so they can capture nothing. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct CAllocationCase
{
    const char* name;
    void* (*allocate)();
    // Read only in ThreadSanitizer builds, where true skips the case.
    bool aligned;
};

// aligned_alloc gets 128 bytes, a multiple of its alignment of 64 as C11 asks; posix_memalign and
// memalign take 100 as it is.
const CAllocationCase cAllocationCases[] = {
    { "malloc", [] { return callMalloc (100); }, false },
    { "calloc", [] { return callCalloc (10, 10); }, false },
    { "reallocOfNothing", [] { return callRealloc (nullptr, 100); }, false },
    { "alignedAlloc", [] { return callAlignedAlloc (64, 128); }, true },
    { "posixMemalign", [] {
         void* block = nullptr;
         return callPosixMemalign (&block, 64, 100) == 0 ? block : nullptr;
     },
      true },
    { "memalign", [] { return callMemalign (64, 100); }, true },
};

class HarnessAllocationCounterC : public ::testing::TestWithParam<CAllocationCase>
{
};

TEST_P (HarnessAllocationCounterC, CountsEachCallOfACAllocationFunctionOnce)
{
#if defined(KORVANI_TEST_THREAD_SANITIZER)
    if (GetParam().aligned)
        GTEST_SKIP() << "ThreadSanitizer's runtime calls the allocation hook for malloc, calloc, realloc and "
                        "operator new, not for the aligned forms";
#endif

    AllocationCounter counter;
    void* block = GetParam().allocate();
    const auto counted = counter.count();
    callFree (block);

    EXPECT_NE (block, nullptr);
    EXPECT_EQ (counted, 1u);
}

INSTANTIATE_TEST_SUITE_P (Harness, HarnessAllocationCounterC, ::testing::ValuesIn (cAllocationCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (HarnessAllocationCounter, CountsAReallocThatGrowsAndNotTheFree)
{
    void* block = callMalloc (16);
    AllocationCounter counter;
    // The 16 byte block was taken before the counter began, so growing it to 1 MiB is the one call
    // counted.
    block = callRealloc (block, 1 << 20);
    const auto afterGrowing = counter.count();
    callFree (block);

    EXPECT_NE (block, nullptr);
    EXPECT_EQ (afterGrowing, 1u);
    EXPECT_EQ (counter.count(), 1u);
}

TEST (HarnessAllocationCounter, CountsOperatorNewOnce)
{
    AllocationCounter counter;
    // Kept in volatile pointers, so that the compiler cannot leave the pairs out.
    int* volatile single = new int (7);
    int* volatile many = new int[100];
    // Default operator new[] goes through operator new, yet each expression must add one: 1 + 1 =
    // 2.
    const auto counted = counter.count();
    delete single;
    delete[] many;

    EXPECT_EQ (counted, 2u);
}

TEST (HarnessAllocationCounter, SeesAJuceArrayThatClearsAndRefills)
{
    // juce::Array allocates with malloc, not new: clearing frees its storage
    // and the next add takes it again.
    juce::Array<int> values;
    // Gives the array storage before counting starts, so that clear() below has something to free.
    values.add (1);

    AllocationCounter counter;
    values.clear();
    values.add (2);
    EXPECT_EQ (counter.count(), 1u);

    counter.reset();
    // clearQuick() keeps the storage, so the next add fits in it and the count stays 0.
    values.clearQuick();
    values.add (3);
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace

TEST (HarnessAllocationCounter, SeesAGrowingVectorAllocate)
{
    std::vector<int> values;
    AllocationCounter counter;

    for (int i = 0; i < 100; ++i)
        values.push_back (i);

    // How often a vector grows depends on the standard library, so no exact count is asked for.
    EXPECT_GT (counter.count(), 0u);
}

TEST (HarnessAllocationCounter, CountsOnlyTheCallingThread)
{
    std::atomic<bool> go { false }, done { false };
    std::size_t seenByOther = 0;

    // Starting a thread allocates on this one, so it comes before this thread's counter; the other
    // waits for go until that counter exists.
    std::thread other ([&] {
        while (! go.load())
            std::this_thread::yield();

        AllocationCounter own;
        std::vector<int> v (1000, 1);
        // A plain variable is enough: it is read only after join().
        seenByOther = own.count();
        done = true;
    });

    AllocationCounter counter;
    go = true;
    while (! done.load())
        std::this_thread::yield();
    const auto seenHere = counter.count();
    other.join();

    EXPECT_EQ (seenHere, 0u);
    EXPECT_GT (seenByOther, 0u);
}

TEST (HarnessAllocationCounter, ReadingPadPressKeysThroughTheConstantsAllocatesNothing)
{
    // Values as a restored project holds them: numbers and flags may be text.
    const auto box = juce::JSON::parse (R"({"type": 5, "group": "3", "choke": [2, "7", 900], "loop": "1",
                                            "bpm": 120.0, "filePath": "/music/kick.wav"})");
    ASSERT_TRUE (box.isObject());

    int sum = 0;
    bool looping = false;
    int pathLength = 0;

    // Made after the parse, which allocates.
    AllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
    {
        sum += static_cast<int> (BoxKeys::getType (box));
        sum += BoxKeys::getGroup (box);
        sum += BoxKeys::getBpm (box);
        looping = BoxKeys::getLoop (box);
        BoxKeys::forEachChokeId (box, [&sum] (int id) { sum += id; });
        pathLength = BoxKeys::getFilePath (box).length();
    }
    const auto allocations = counter.count();

    EXPECT_EQ (allocations, 0u);
    // One pass adds 5 + 3 + 120 + 2 + 7 = 137: the texts "3" and "7" count as numbers, and the
    // choke id 900 is not handed over.
    EXPECT_EQ (sum, 1000 * (5 + 3 + 120 + 2 + 7));
    EXPECT_TRUE (looping);
    EXPECT_EQ (pathLength, 15);
}
