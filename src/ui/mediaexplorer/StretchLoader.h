#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>

class SampleLoader;

/** The media explorer's preview loader: loads a file into a sample slot,
    usually converted to the project tempo ({"tempoRatio": r}), on its own
    thread "PreviewStretchLoader", so that the interface never waits for a
    conversion.

    One request at a time. A request made while another one runs waits behind
    it (a newer waiting request replaces an older one, which is then answered
    as not loaded). cancel() asks the running load to stop and drops the
    waiting one; it never waits: the conversion notices between two of its
    processing blocks (the sample loader's shouldStop reads this thread's
    exit flag) and the thread ends. A request made after a cancel starts once
    the stopped load has ended.

    Every request is answered exactly once, on the message thread, with
    onDone (loaded, requestId); the owner tells stale answers by the id. An
    answer that arrives after this object is gone is dropped, so an owner
    holding it by value never hears from a dead loader.

    Threads: start, cancel and the destructor on the message thread; the load
    runs on this thread. The slot itself is (re)created by
    SampleLoader::loadFileToSlot under the Context's slot lock. No thread is
    ever killed: the destructor asks the load to stop and waits for it.
*/
class StretchLoader : private juce::Thread
{
public:
    /** One load: which file goes into which slot, converted how. */
    struct Request
    {
        juce::File file;
        int slotId = -1;
        juce::var loadOptions; ///< void (as the file is) or {"tempoRatio": r}
        int requestId = 0;

        /** Called once on the message thread: whether the slot now plays the file, and requestId. */
        std::function<void (bool loaded, int requestId)> onDone;
    };

    /** Nothing runs until the first start. Message thread. */
    explicit StretchLoader (SampleLoader& loader);

    /** Asks a running load to stop and waits for the thread to end; answers
        not delivered yet are dropped. Message thread.
    */
    ~StretchLoader() override;

    /** Starts the load, or queues it behind the running one. Never waits for
        a conversion. Message thread.
    */
    void start (Request request);

    /** Asks the running load to stop (its answer: not loaded, unless it had
        finished) and answers a waiting request as not loaded. Does not wait.
        Message thread.
    */
    void cancel();

    /** True while a load runs or waits. Any thread. */
    [[nodiscard]] bool isLoading() const;

    /** The thread's name. */
    static constexpr const char* threadName = "PreviewStretchLoader";

private:
    void run() override;

    /** The waiting request for this run, or nothing: then the run has ended
        (and a request left behind by a stop is started again from the
        message thread). Loader thread.
    */
    std::optional<Request> takeNextRequest();

    /** Starts the thread for a waiting request when none runs. Message thread. */
    void launchIfWaiting();

    /** Posts request's answer to the message thread, guarded by this loader's life. */
    void answer (const Request& request, bool loaded) const;

    SampleLoader& loader;

    mutable juce::CriticalSection lock; // guards waiting, runActive and closing
    std::optional<Request> waiting;
    bool runActive = false; // a run has been started and has not yet decided to end
    bool closing = false;

    /** Dies with the loader; posted answers hold a weak reference to it. */
    std::shared_ptr<int> lifeToken { std::make_shared<int> (0) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StretchLoader)
};
