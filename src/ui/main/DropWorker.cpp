/*
 * Runs queued jobs one at a time on a single thread: add appends under the lock and wakes run,
 * which takes from the front and sleeps when the queue is empty.
 */
#include "ui/main/DropWorker.h"

#include <utility>

DropWorker::DropWorker() : juce::Thread ("Drop list")
{
}

DropWorker::~DropWorker()
{
    stop();
}

void DropWorker::add (Job job)
{
    {
        const juce::ScopedLock sl (lock);
        jobs.push_back (std::move (job));
    }

    if (! isThreadRunning())
        startThread();

    // The thread's event keeps a notify sent before the wait, so a job queued just after run found
    // nothing still wakes it.
    notify();
}

void DropWorker::stop()
{
    signalThreadShouldExit();

    {
        const juce::ScopedLock sl (lock);
        jobs.clear();
    }

    notify();
    waitForThreadToExit (-1);
}

void DropWorker::run()
{
    const std::function<bool()> shouldStop = [this] { return threadShouldExit(); };

    while (! threadShouldExit())
    {
        Job job;

        {
            const juce::ScopedLock sl (lock);

            if (! jobs.empty())
            {
                job = std::move (jobs.front());
                jobs.pop_front();
            }
        }

        if (job)
            job (shouldStop);
        else
            wait (-1);
    }
}
