#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** The ordered hand-over of project-data changes from any thread to the
    message thread, which alone writes the project.

    Changes run on the message thread in the order they were handed over: at
    once when handed over there (after those queued before), else from a
    drain posted to the message loop. After each batch that ran something,
    afterChanges runs there too. A drain holds the queue's shared state, so
    one that runs after the owner detached (or the queue is gone) does nothing.
    Without a message loop, changes wait for the next applyPending.
*/
class BoxChangeQueue
{
public:
    /** afterChanges runs on the message thread after every batch that was not empty. */
    explicit BoxChangeQueue (std::function<void()> afterChanges);

    /** Detaches, so that a drain posted meanwhile finds no queue. Message thread. */
    ~BoxChangeQueue();

    /** Runs change, a write to the project data, on the message thread: at
        once when called there (after the changes queued before it), else
        queued and run from the message loop in the order of the calls. Any
        thread.
    */
    void applyOnMessageThread (std::function<void()> change);

    /** Runs the queued changes now, then afterChanges (when something ran). Message thread. */
    void applyPending();

    /** Hands what a thread changed in its copy of a box (keys set, changed or
        removed between before and after) to target, the box itself, through
        applyOnMessageThread. Any thread.
    */
    void handOverBoxChanges (const juce::var& before, const juce::var& after, const juce::var& target);

    /** A drain posted before or after this runs nothing. Message thread. */
    void detach();

private:
    struct Shared;

    std::shared_ptr<Shared> shared;
    const std::function<void()> afterChanges;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoxChangeQueue)
};
