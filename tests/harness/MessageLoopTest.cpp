#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>

TEST (HarnessMessageLoop, RunsUntilAPostedCallHasRun)
{
    bool ran = false;
    juce::MessageManager::callAsync ([&ran] { ran = true; });

    EXPECT_FALSE (ran);
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&ran] { return ran; }, 2000));
}

TEST (HarnessMessageLoop, DeliversWorkFromAnotherThread)
{
    std::atomic<bool> delivered { false };
    juce::Thread::launch ([&delivered] { juce::MessageManager::callAsync ([&delivered] { delivered = true; }); });

    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&delivered] { return delivered.load(); }, 2000));
}

TEST (HarnessMessageLoop, GivesUpAfterTheTimeout)
{
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (testSupport::runMessageLoopUntil ([] { return false; }, 100));
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    EXPECT_GE (elapsed, 100u);
    EXPECT_LT (elapsed, 2000u);
}
