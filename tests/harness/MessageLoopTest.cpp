#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>

TEST (HarnessMessageLoop, RunsUntilAPostedCallHasRun)
{
    bool ran = false;
    juce::MessageManager::callAsync ([&ran] { ran = true; });

    EXPECT_FALSE (ran);
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&ran] { return ran; }, 30000));
}

TEST (HarnessMessageLoop, DeliversWorkFromAnotherThread)
{
    std::atomic<bool> delivered { false };
    juce::Thread::launch ([&delivered] { juce::MessageManager::callAsync ([&delivered] { delivered = true; }); });

    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&delivered] { return delivered.load(); }, 30000));
}

TEST (HarnessMessageLoop, GivesUpAfterTheTimeout)
{
    // Not before the timeout; one that never came would hang here. How soon
    // after it the loop gives up is bench/MessageThreadTimersBench.cpp's figure.
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (testSupport::runMessageLoopUntil ([] { return false; }, 100));
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 100u);
}
