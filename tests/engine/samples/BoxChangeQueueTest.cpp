#include "engine/samples/BoxChangeQueue.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <thread>
#include <vector>

namespace
{
/** What ran, in order, and whether each ran on the message thread. */
struct Record
{
    std::vector<int> order;
    bool allOnMessageThread = true;
    int batches = 0;

    std::function<void()> change (int number)
    {
        return [this, number] {
            order.push_back (number);
            allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
        };
    }
};
} // namespace

TEST (BoxChangeQueue, ChangesRunOnTheMessageThreadInCallOrderThenTheBatchCallback)
{
    Record record;
    BoxChangeQueue queue ([&] { ++record.batches; });

    std::thread other ([&] {
        for (int i = 1; i <= 3; ++i)
            queue.applyOnMessageThread (record.change (i));
    });
    other.join();
    EXPECT_TRUE (record.order.empty());

    // Handed over on the message thread: runs at once, after those queued before.
    queue.applyOnMessageThread (record.change (4));
    EXPECT_EQ (record.order, (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ (record.batches, 1);

    // The drain posted from the other thread finds nothing left: no second batch.
    testSupport::runMessageLoopUntil ([] { return false; }, 50);
    EXPECT_EQ (record.batches, 1);
    EXPECT_TRUE (record.allOnMessageThread);
}

TEST (BoxChangeQueue, ADetachedQueueLeavesItsChangesToApplyPending)
{
    Record record;
    BoxChangeQueue queue ([&] { ++record.batches; });

    std::thread other ([&] { queue.applyOnMessageThread (record.change (1)); });
    other.join();
    queue.detach();

    testSupport::runMessageLoopUntil ([] { return false; }, 50);
    EXPECT_TRUE (record.order.empty());
    EXPECT_EQ (record.batches, 0);

    queue.applyPending();
    EXPECT_EQ (record.order, (std::vector<int> { 1 }));
    EXPECT_EQ (record.batches, 1);
    EXPECT_TRUE (record.allOnMessageThread);
}
