#include "model/EventListenerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using IntList = EventListenerList<void (int)>;

void waitFor (const std::atomic<bool>& flag)
{
    while (! flag.load())
        std::this_thread::yield();
}

//==============================================================================
TEST (EventListenerList, IdsCountUpFromZeroPerListAndAreNeverReused)
{
    IntList first;
    IntList second;

    EXPECT_EQ (first.subscribe ([] (int) {}), 0);
    EXPECT_EQ (first.subscribe ([] (int) {}), 1);
    EXPECT_EQ (second.subscribe ([] (int) {}), 0);
    EXPECT_EQ (first.subscribe ([] (int) {}), 2);

    first.unsubscribe (2);
    first.unsubscribe (0);
    EXPECT_EQ (first.subscribe ([] (int) {}), 3);
    EXPECT_EQ (second.subscribe ([] (int) {}), 1);
}

TEST (EventListenerList, UnsubscribeRemovesOnlyThatIdAndKeepsTheOrder)
{
    const struct
    {
        std::vector<int> removed;
        std::string calledInOrder;
    } table[] {
        { {}, "ABCDE" },
        { { 0 }, "BCDE" },
        { { 2 }, "ABDE" },
        { { 4 }, "ABCD" },
        { { 1, 3 }, "ACE" },
        { { 3, 1 }, "ACE" },
        { { 2, 2 }, "ABDE" },          // a second unsubscribe is harmless
        { { 5, -1, 1000 }, "ABCDE" },  // unknown ids are ignored
        { { 0, 1, 2, 3, 4 }, "" },
    };

    for (const auto& row : table)
    {
        IntList list;
        std::string calls;

        for (char name : std::string ("ABCDE"))
            list.subscribe ([&calls, name] (int) { calls += name; });

        for (int id : row.removed)
            list.unsubscribe (id);

        list.emit (0);
        EXPECT_EQ (calls, row.calledInOrder) << ::testing::PrintToString (row.removed);
    }
}

TEST (EventListenerList, EmptyCallbackUsesAnIdButIsNeverCalled)
{
    IntList list;
    std::vector<int> received;

    EXPECT_EQ (list.subscribe (nullptr), 0);
    EXPECT_EQ (list.subscribe ([&] (int v) { received.push_back (v); }), 1);

    list.emit (7);
    list.emit (8);
    EXPECT_EQ (received, (std::vector<int> { 7, 8 }));
}

TEST (EventListenerList, ByValueArgumentIsCopiedForEachListenerByReferenceIsShared)
{
    EventListenerList<void (std::string)> byValue;
    std::vector<std::string> seen;
    byValue.subscribe ([&] (std::string s) { seen.push_back (s); s = "changed"; });
    byValue.subscribe ([&] (std::string s) { seen.push_back (s); });
    byValue.emit ("note");
    EXPECT_EQ (seen, (std::vector<std::string> { "note", "note" }));

    EventListenerList<void (int&)> byReference;
    std::vector<int> values;
    byReference.subscribe ([&] (int& v) { values.push_back (v); v = 5; });
    byReference.subscribe ([&] (int& v) { values.push_back (v); });
    int value = 1;
    byReference.emit (value);
    EXPECT_EQ (values, (std::vector<int> { 1, 5 }));
    EXPECT_EQ (value, 5);
}

//==============================================================================
// Writer operations made from inside a listener retire the snapshot that the
// running emission still walks; it must stay alive until the emission ends
// (the sanitizer build turns an early free into a report).
TEST (EventListenerListNesting, ListenerChangingTheListKeepsTheRunningSnapshotAlive)
{
    IntList list;
    std::string calls;
    int later = -1;
    int added = -1;

    list.subscribe ([&] (int v)
    {
        calls += 'A';

        if (v == 1)
        {
            list.unsubscribe (later);
            for (int i = 0; i < 20; ++i)
                added = list.subscribe ([&calls] (int) { calls += 'N'; });
            for (int i = 0; i < 19; ++i)
                list.unsubscribe (added - i);
        }
    });
    list.subscribe ([&] (int) { calls += 'B'; });
    later = list.subscribe ([&] (int) { calls += 'C'; });

    list.emit (1);
    EXPECT_EQ (calls, "ABC"); // C was removed during the emission, after it started

    calls.clear();
    list.emit (2);
    EXPECT_EQ (calls, "ABN"); // C is gone; one of the twenty added ones is left
    EXPECT_EQ (added, 22);
}

TEST (EventListenerListNesting, ThrowingListenerLeavesTheListUsable)
{
    IntList list;
    int laterCalls = 0;

    const int thrower = list.subscribe ([] (int v)
    {
        if (v == 1)
            throw std::runtime_error ("listener failed");
    });
    list.subscribe ([&] (int) { ++laterCalls; });

    EXPECT_THROW (list.emit (1), std::runtime_error);
    EXPECT_EQ (laterCalls, 0);
    EXPECT_EQ (eventListenerDetail::innermostFrame, nullptr);

    // From another thread this waits for every emission still counted: it
    // would hang if the failed emission had not been taken off the count.
    std::thread other ([&] { list.unsubscribe (thrower); });
    other.join();

    list.emit (1);
    EXPECT_EQ (laterCalls, 1);
}

//==============================================================================
// The emitter thread is inside a listener when the main thread unsubscribes:
// unsubscribe must not return before that emission has ended, and must not
// hold the writer lock meanwhile, since that listener subscribes.
TEST (EventListenerListThreads, UnsubscribeWaitsForAnotherThreadsEmissionWithoutBlockingItsSubscribe)
{
    IntList list;
    std::atomic<bool> insideEmission { false };
    std::atomic<bool> unsubscribing { false };
    std::atomic<bool> emissionFinished { false };
    std::atomic<int> idFromEmitterThread { -1 };

    const int target = list.subscribe ([&] (int)
    {
        insideEmission = true;
        waitFor (unsubscribing);
        std::this_thread::sleep_for (std::chrono::milliseconds (50)); // the main thread is waiting by now
        idFromEmitterThread = list.subscribe ([] (int) {});
    });
    list.subscribe ([&] (int) { emissionFinished = true; });

    std::thread emitter ([&] { list.emit (0); });

    waitFor (insideEmission);
    unsubscribing = true;
    list.unsubscribe (target);

    EXPECT_TRUE (emissionFinished.load());
    emitter.join();
    EXPECT_EQ (idFromEmitterThread.load(), 2);
}

template <typename Lock>
class EventListenerListWriters : public ::testing::Test
{
};

using WriterLocks = ::testing::Types<std::mutex, juce::SpinLock>;
TYPED_TEST_SUITE (EventListenerListWriters, WriterLocks, ); // the empty name generator keeps -Wpedantic quiet

TYPED_TEST (EventListenerListWriters, ConcurrentSubscribersGetDistinctIdsAndAllAreCalled)
{
    constexpr int threads = 4;
    constexpr int perThread = 200;

    EventListenerList<void (int), TypeParam> list;
    std::vector<std::atomic<int>> callsPerId (threads * perThread);
    std::vector<std::vector<int>> ids (threads);
    std::vector<std::thread> writers;

    for (int t = 0; t < threads; ++t)
        writers.emplace_back ([&, t]
        {
            for (int i = 0; i < perThread; ++i)
            {
                // Each listener learns its own id through a shared slot.
                auto slot = std::make_shared<std::atomic<int>> (-1);
                const int id = list.subscribe ([&callsPerId, slot] (int)
                {
                    if (const int own = slot->load(); own >= 0)
                        callsPerId[(size_t) own] += 1;
                });
                *slot = id;
                ids[(size_t) t].push_back (id);
            }
        });

    // Emissions run meanwhile; listeners whose slot is not set yet are skipped.
    std::thread emitter ([&]
    {
        for (int i = 0; i < 200; ++i)
            list.emit (0);
    });

    for (auto& w : writers)
        w.join();
    emitter.join();

    std::vector<int> all;
    for (const auto& v : ids)
        all.insert (all.end(), v.begin(), v.end());
    std::sort (all.begin(), all.end());

    ASSERT_EQ (all.size(), (size_t) threads * perThread);
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ (all[i], (int) i);

    for (auto& c : callsPerId)
        c = 0;

    list.emit (0);

    for (size_t id = 0; id < callsPerId.size(); ++id)
        ASSERT_EQ (callsPerId[id].load(), 1) << id;

    for (int id : all)
        list.unsubscribe (id);

    list.emit (0);
    for (auto& c : callsPerId)
        EXPECT_EQ (c.load(), 1);
}
} // namespace
