// Bus listeners reach components through MessageThreadCall: at once on the
// message thread, posted from any other, and never after the component is gone.

#include "ui/MessageThreadCall.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

TEST (MessageThreadCall, RunsAtOnceOnTheMessageThreadAndPostsFromOthers)
{
    juce::Component component;
    const juce::Component::SafePointer<juce::Component> target (&component);
    auto onMessageThread = 0;
    auto elsewhere = 0;

    MessageThreadCall::run (target, [&] {
        onMessageThread += juce::MessageManager::existsAndIsCurrentThread() ? 1 : 100;
    });
    EXPECT_EQ (onMessageThread, 1);

    std::thread other ([&] {
        MessageThreadCall::run (target, [&] { elsewhere += juce::MessageManager::existsAndIsCurrentThread() ? 1 : 100; });
    });
    other.join();
    EXPECT_EQ (elsewhere, 0);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&elsewhere] { return elsewhere != 0; }));
    EXPECT_EQ (elsewhere, 1);
}

TEST (MessageThreadCall, DropsWorkForAComponentThatIsGone)
{
    auto component = std::make_unique<juce::Component>();
    const juce::Component::SafePointer<juce::Component> target (component.get());
    auto calls = 0;

    // Posted while the component lives, delivered after it is deleted.
    std::thread other ([&] { MessageThreadCall::run (target, [&calls] { ++calls; }); });
    other.join();
    component.reset();
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (calls, 0);

    // Already gone on the message thread: nothing runs either.
    MessageThreadCall::run (target, [&calls] { ++calls; });
    EXPECT_EQ (calls, 0);
}
