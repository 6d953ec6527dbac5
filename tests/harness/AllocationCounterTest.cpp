#include "support/AllocationCounter.h"

#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ids = projectIdentifiers;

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
    auto* object = new juce::DynamicObject();
    object->setProperty (ids::type, 5);
    object->setProperty (ids::group, 3);
    object->setProperty (ids::choke, juce::Array<juce::var> { 2, 7 });
    object->setProperty (ids::loop, true);
    object->setProperty (ids::bpm, 120);
    object->setProperty (ids::filePath, "/music/kick.wav");
    const juce::var box (object);

    int sum = 0;
    bool looping = false;
    int pathLength = 0;

    AllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
    {
        sum += (int) box[ids::type];
        sum += (int) box[ids::group];
        sum += (int) box[ids::bpm];
        looping = (bool) box[ids::loop];

        if (const auto* choke = box[ids::choke].getArray())
            for (const auto& id : *choke)
                sum += (int) id;

        pathLength = box[ids::filePath].toString().length();
    }
    const auto allocations = counter.count();

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (sum, 1000 * (5 + 3 + 120 + 2 + 7));
    EXPECT_TRUE (looping);
    EXPECT_EQ (pathLength, 15);
}
