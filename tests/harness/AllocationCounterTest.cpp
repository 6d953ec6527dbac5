#include "support/AllocationCounter.h"

#include "model/BoxKeys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>


TEST (HarnessAllocationCounter, SeesAGrowingVectorAllocate)
{
    std::vector<int> values;
    AllocationCounter counter;

    for (int i = 0; i < 100; ++i)
        values.push_back (i);

    EXPECT_GT (counter.count(), 0u);
}

TEST (HarnessAllocationCounter, CountsOnlyTheCallingThread)
{
    std::atomic<bool> go { false }, done { false };
    std::size_t seenByOther = 0;

    std::thread other ([&] {
        while (! go.load())
            std::this_thread::yield();

        AllocationCounter own;
        std::vector<int> v (1000, 1);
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
    EXPECT_EQ (sum, 1000 * (5 + 3 + 120 + 2 + 7));
    EXPECT_TRUE (looping);
    EXPECT_EQ (pathLength, 15);
}
