/*
 * Runs work for a component on the message thread, testing the safe pointer there just before the
 * call on both routes.
 */
#include "ui/MessageThreadCall.h"

void MessageThreadCall::run (const juce::Component::SafePointer<juce::Component>& target, std::function<void()> work)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (target != nullptr)
            work();

        return;
    }

    juce::MessageManager::callAsync ([target, work = std::move (work)] {
        if (target != nullptr)
            work();
    });
}
