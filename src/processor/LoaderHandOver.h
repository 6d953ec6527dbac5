#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class SampleLoader;

/** Starts loader jobs for its owner without losing one to a busy loader: a
    start while the sample loader runs another job waits for that job to end
    (tried again every loaderRetryMs), leaving it and its texts alone.

    Message thread only. A retry still queued once this object is gone does
    nothing.
*/
class LoaderHandOver
{
public:
    /** Delay between hand-over attempts while the loader runs another job. */
    static constexpr int loaderRetryMs = 100;

    /** loader must outlive this. Message thread. */
    explicit LoaderHandOver (SampleLoader& loader);

    /** Drops a start still waiting for the loader. Message thread. */
    ~LoaderHandOver();

    /** Runs start, which starts a loader job, at once when the loader is idle;
        otherwise tries again every loaderRetryMs until it is, leaving the
        running job alone. Message thread.
    */
    void handOver (std::function<void()> start);

private:
    SampleLoader& loader;

    // Checked by the queued retries on the message thread: false once this is gone.
    std::shared_ptr<std::atomic<bool>> alive { std::make_shared<std::atomic<bool>> (true) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoaderHandOver)
};
