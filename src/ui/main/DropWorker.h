#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>

/** The thread that builds the grid's drop lists, one job after another in
    the order they came. The thread starts with the first job.

    Stopping waits for the thread however long that takes: juce::ThreadPool's
    teardown kills a thread that has not ended within half a second, which
    takes the process down, and a starved machine can take longer than that
    to wake an idle one.
*/
class DropWorker : private juce::Thread
{
public:
    /** A job is given the question whether it should stop early. */
    using Job = std::function<void (const std::function<bool()>& shouldStop)>;

    DropWorker();

    /** Stops as stop does. */
    ~DropWorker() override;

    /** Queues a job behind the others. Any thread but the worker's. */
    void add (Job job);

    /** Drops the jobs not begun, tells the running one to stop and waits for
        the thread to end. Later jobs start it again.
    */
    void stop();

    /** Whether the thread runs. */
    bool isRunning() const { return isThreadRunning(); }

private:
    void run() override;

    juce::CriticalSection lock;
    std::deque<Job> jobs;

    JUCE_DECLARE_NON_COPYABLE (DropWorker)
};
