/*
 * Decodes planned files on worker threads and hands each result to the owner by key. add puts
 * entries into groups, workers claim whole groups in order, and take waits until its entry is
 * done. Planning must end before start, because the workers read the groups without copying them.
 */
#include "engine/samples/DecodePrefetch.h"

#include "engine/samples/SampleCache.h"
#include "engine/samples/SampleDecoder.h"

#include <chrono>

DecodePrefetch::DecodePrefetch (SampleDecoder& decoderToUse, std::function<bool()> stopTest)
    : decoder (decoderToUse),
      shouldStop (std::move (stopTest))
{
}

DecodePrefetch::~DecodePrefetch()
{
    join();
}

bool DecodePrefetch::contains (const juce::String& key) const
{
    return byKey.count (key) != 0;
}

void DecodePrefetch::add (const juce::String& key, const juce::String& path, const juce::var& box)
{
    auto entry = std::make_shared<Entry>();
    entry->path = path;
    entry->box = box;
    byKey[key] = entry;

    // Boxes that want pitch and tempo are grouped by cache file path; the others get a group by
    // their own key and can run in parallel.
    const auto group = SampleCache::wantsPitchAndTempo (box) ? decoder.getCacheFilePath (juce::File (path), box).getFullPathName()
                                                             : key;
    const auto found = groupOf.find (group);

    if (found == groupOf.end())
    {
        groupOf[group] = groups.size();
        groups.push_back ({ entry });
    }
    else
    {
        groups[found->second].push_back (entry);
    }
}

void DecodePrefetch::start (int workerCount)
{
    const auto threads = juce::jmin (workerCount, (int) groups.size());

    for (int i = 0; i < threads; ++i)
        workers.emplace_back ([this] { work(); });
}

void DecodePrefetch::work()
{
    for (;;)
    {
        std::vector<std::shared_ptr<Entry>> group;

        {
            const std::lock_guard<std::mutex> guard (lock);

            if (nextGroup >= groups.size())
                return;

            // Claiming under the lock gives each group to one worker; the decoding itself runs
            // outside it.
            group = groups[nextGroup++];
        }

        for (auto& entry : group)
        {
            std::optional<LoadedSample> result;
            juce::String failure;

            // After a stop the remaining entries are still marked done, without a result, so no
            // wait depends on a skipped conversion.
            if (! shouldStop())
            {
                auto path = entry->path;
                result = decoder.prepareSample (path, entry->box, false, failure);
            }

            const std::lock_guard<std::mutex> guard (lock);
            entry->result = std::move (result);
            entry->failure = failure;
            entry->done = true;
            changed.notify_all();
        }
    }
}

DecodePrefetch::Taken DecodePrefetch::take (const juce::String& key, std::optional<LoadedSample>& record, juce::String& failure)
{
    const auto found = byKey.find (key);

    if (found == byKey.end() || found->second->taken)
        return Taken::notAhead;

    auto& entry = *found->second;
    std::unique_lock<std::mutex> guard (lock);

    // The signal is shared by all entries, so each wake checks this one again.
    while (! entry.done)
    {
        if (shouldStop())
            return Taken::stopped;

        // The stop test sends no signal, so the wait ends after 10 ms at most to poll it.
        changed.wait_for (guard, std::chrono::milliseconds (10));
    }

    entry.taken = true;

    if (! entry.result.has_value())
    {
        failure = entry.failure;
        return Taken::failed;
    }

    record.emplace (std::move (*entry.result));
    entry.result.reset();
    return Taken::ready;
}

void DecodePrefetch::join()
{
    // Joined threads are no longer joinable, so the destructor may call this again after the owner
    // has.
    for (auto& worker : workers)
        if (worker.joinable())
            worker.join();
}
