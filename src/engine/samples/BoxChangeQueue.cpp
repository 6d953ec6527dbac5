#include "engine/samples/BoxChangeQueue.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>
#include <vector>

//==============================================================================
/** What a drain posted to the message loop holds, so that one that runs after
    the queue has gone finds no owner.
*/
struct BoxChangeQueue::Shared
{
    std::mutex lock;
    std::vector<std::function<void()>> pending; // guarded by lock
    bool drainPosted = false; // guarded by lock
    std::atomic<BoxChangeQueue*> owner { nullptr }; // set and cleared on the message thread
};

//==============================================================================
BoxChangeQueue::BoxChangeQueue (std::function<void()> afterBatch)
    : shared (std::make_shared<Shared>()),
      afterChanges (std::move (afterBatch))
{
    shared->owner = this;
}

BoxChangeQueue::~BoxChangeQueue()
{
    detach();
}

void BoxChangeQueue::detach()
{
    shared->owner = nullptr;
}

//==============================================================================
void BoxChangeQueue::applyOnMessageThread (std::function<void()> change)
{
    if (change == nullptr)
        return;

    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();

    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->pending.push_back (std::move (change));

        if (! onMessageThread && std::exchange (shared->drainPosted, true))
            return;
    }

    // Earlier hand-overs run first, so the project sees the changes in call order.
    if (onMessageThread)
    {
        applyPending();
        return;
    }

    const auto posted = juce::MessageManager::callAsync ([state = shared] {
        if (auto* queue = state->owner.load())
            queue->applyPending();
    });

    if (! posted)
    {
        // No message loop: the changes wait for the next drain (the owner's
        // applyPending, e.g. a loader's cancel or destructor, or a later post).
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->drainPosted = false;
    }
}

void BoxChangeQueue::applyPending()
{
    std::vector<std::function<void()>> batch;

    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        batch.swap (shared->pending);
        shared->drainPosted = false;
    }

    if (batch.empty())
        return;

    for (auto& change : batch)
        change();

    if (afterChanges != nullptr)
        afterChanges();
}

void BoxChangeQueue::handOverBoxChanges (const juce::var& before, const juce::var& after, const juce::var& target)
{
    auto* old = before.getDynamicObject();
    auto* now = after.getDynamicObject();

    if (now == nullptr)
        return;

    // In the copy's order, so keys new to the box are appended as a direct write would.
    juce::NamedValueSet changed;
    juce::Array<juce::Identifier> removed;

    for (const auto& property : now->getProperties())
        if (old == nullptr || ! old->hasProperty (property.name) || ! old->getProperty (property.name).equalsWithSameType (property.value))
            changed.set (property.name, property.value.clone());

    if (old != nullptr)
        for (const auto& property : old->getProperties())
            if (! now->hasProperty (property.name))
                removed.add (property.name);

    if (changed.isEmpty() && removed.isEmpty())
        return;

    applyOnMessageThread ([target, changed, removed] {
        if (auto* box = target.getDynamicObject())
        {
            for (const auto& key : removed)
                box->removeProperty (key);

            for (const auto& property : changed)
                box->setProperty (property.name, property.value);
        }
    });
}
