#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** How a bus listener, which runs on the emitting thread, reaches a component:
    work runs at once when called on the message thread, otherwise it is posted
    there and dropped if the component is gone when it arrives.

    The safe pointer must have been made on the message thread (e.g. when the
    listener was subscribed): making one races with the component's deletion.
*/
class MessageThreadCall
{
public:
    /** Any thread. work may use the component: it only runs while target lives. */
    static void run (const juce::Component::SafePointer<juce::Component>& target, std::function<void()> work);
};
