#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <memory>

// JUCE's own pump of one pending message, which runDispatchLoopUntil uses too;
// that one is only compiled with modal loops, which the program does not enable.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace testSupport
{
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    for (;;)
    {
        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
}

bool deliverPosted (int timeoutMs)
{
    // Shared, as the marker can outlive a call that timed out.
    auto arrived = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([arrived] { *arrived = true; });
    return runMessageLoopUntil ([arrived] { return *arrived; }, timeoutMs);
}
} // namespace testSupport
