#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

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
} // namespace testSupport
