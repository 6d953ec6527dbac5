#pragma once

#include "model/LoadedSample.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class SampleDecoder;

/** Conversions of the jobs that load many boxes (2 and 4) running ahead of
    the commit on worker threads. Files sharing a cache file are converted by
    one worker in box order, so the second reads what the first wrote, as one
    worker alone would.

    Threads: the owner (the loader thread) plans with contains and add, then
    calls start, take and join; the workers only decode, each on records of
    its own, and hand the results over under the pool's lock. Workers test
    the stop test between files, and the decoder tests it inside a
    conversion; join (or the destructor) waits for them, none is killed.
*/
class DecodePrefetch
{
public:
    /** The decoder and the stop test outlive the pool. */
    DecodePrefetch (SampleDecoder& decoder, std::function<bool()> shouldStop);

    /** Waits for workers still running. Owner thread. */
    ~DecodePrefetch();

    /** True when a conversion with this key is planned. Owner thread, before start. */
    [[nodiscard]] bool contains (const juce::String& key) const;

    /** Plans the conversion of path for box under key, in the group of the
        cache file it writes (its own group when it writes none). Owner thread,
        before start.
    */
    void add (const juce::String& key, const juce::String& path, const juce::var& box);

    /** Starts up to workerCount workers (no more than there are groups). Owner thread, once. */
    void start (int workerCount);

    enum class Taken
    {
        notAhead, ///< not planned, or taken before: the caller converts it itself
        stopped, ///< the job stopped while its worker was still at it
        failed, ///< converted to nothing; failure has the reason an exception gave
        ready ///< record holds the converted audio
    };

    /** Waits for the planned conversion of key (or a stop) and hands it over,
        once. Owner thread.
    */
    Taken take (const juce::String& key, std::optional<LoadedSample>& record, juce::String& failure);

    /** Waits for every worker to end. Owner thread. */
    void join();

private:
    struct Entry
    {
        juce::String path;
        juce::var box;
        bool done = false; // guarded by lock, as are result and failure
        bool taken = false; // owner thread only
        std::optional<LoadedSample> result;
        juce::String failure; ///< why result is empty, when an exception said
    };

    void work();

    SampleDecoder& decoder;
    const std::function<bool()> shouldStop;

    std::mutex lock;
    std::condition_variable changed;
    std::map<juce::String, std::shared_ptr<Entry>> byKey; // written before start only
    std::map<juce::String, size_t> groupOf; // owner thread, before start
    std::vector<std::vector<std::shared_ptr<Entry>>> groups; // written before start only
    size_t nextGroup = 0; // guarded by lock
    std::vector<std::thread> workers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DecodePrefetch)
};
