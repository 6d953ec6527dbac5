#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class Context;

/** The background side of turning dropped samples into loops: runs a
    conversion pass over the requested boxes on its worker thread, one
    request at a time, with the Context's work flag (loaderBusy) raised from
    the request until the finish step, so that no loader job ending meanwhile
    releases the sample buffers the pass reads.

    Requests, the finish step and destruction on the message thread; the pass
    on worker. A finish step still queued once this object is gone does
    nothing: its onDone is dropped.
*/
class LoopConversionWorker
{
public:
    using Pass = std::function<void (juce::Array<int>)>;

    /** pass runs on worker with the requested ids; context outlives this. Message thread. */
    LoopConversionWorker (Context& context, Pass pass);

    /** Asks a running pass to stop before its next box and waits for it;
        lowers the work flag a request raised. Message thread.
    */
    ~LoopConversionWorker();

    /** Runs the pass over boxIds on worker; onDone (may be empty) runs
        afterwards on the message thread, after busy and the work flag are
        cleared, so it may start the next request.

        A request while another has not reported back runs nothing: its
        onDone is posted at once. A worker that cannot be started ends the
        request the same way as a finished one. Message thread.
    */
    void start (juce::Array<int> boxIds, std::function<void()> onDone);

    /** True from an accepted request until its finish step. Any thread. */
    [[nodiscard]] bool isBusy() const noexcept { return busy.load(); }

    /** True while a pass should stop before its next box. Any thread. */
    [[nodiscard]] bool isStopRequested() const noexcept { return stopRequested.load(); }

private:
    void raiseWorkFlag();
    void lowerWorkFlag();
    void finish (std::function<void()> onDone);
    void joinWorker();

    Context& context;
    const Pass pass;
    bool workFlagRaised = false; // message thread only
    std::atomic<bool> busy { false };
    std::atomic<bool> stopRequested { false };

    // Checked by queued steps on the message thread: false once this is gone.
    std::shared_ptr<std::atomic<bool>> alive { std::make_shared<std::atomic<bool>> (true) };

    // Declared last: joined in the destructor before anything it uses goes.
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopConversionWorker)
};
