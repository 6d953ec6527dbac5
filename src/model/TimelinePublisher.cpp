#include "model/TimelinePublisher.h"

#include <algorithm>

TimelinePublisher::TimelinePublisher()
{
    publish (std::make_unique<PlayedTimeline>());
}

TimelinePublisher::~TimelinePublisher() = default;

std::unique_ptr<PlayedTimeline> TimelinePublisher::takeSpare()
{
    if (spare != nullptr)
        return std::move (spare);

    return std::make_unique<PlayedTimeline>();
}

void TimelinePublisher::publish (std::unique_ptr<PlayedTimeline> timeline)
{
    jassert (timeline != nullptr);
    timeline->generation = ++lastGeneration;
    current.store (timeline.get());
    kept.push_back (std::move (timeline));

    // A block that starts after the load of reading below finds the new
    // timeline (see beginRead), and one running has stored the generation it
    // took before any timeline of that generation could go.
    const auto blockRunning = reading.load();
    const auto oldestRead = blockRunning ? readGeneration.load (std::memory_order_acquire) : lastGeneration;
    const auto firstKept = std::find_if (kept.begin(), kept.end(),
                                         [oldestRead] (const auto& t) { return t->generation >= oldestRead; });

    for (auto it = kept.begin(); it != firstKept; ++it)
        if (spare == nullptr)
            spare = std::move (*it);

    // The rest are freed here, on this thread.
    kept.erase (kept.begin(), firstKept);
}

const PlayedTimeline& TimelinePublisher::beginRead() noexcept
{
    // The flag's store and the pointer's load pair with publish()'s store and
    // load in the other order: sequentially consistent, one of the two
    // threads sees the other's. The rest only needs release and acquire.
    if (! reading.load (std::memory_order_relaxed))
        reading.store (true);

    auto* timeline = current.load();

    if (timeline->generation != takenGeneration)
    {
        takenGeneration = timeline->generation;
        readGeneration.store (takenGeneration, std::memory_order_release);
    }

    return *timeline;
}

void TimelinePublisher::endRead() noexcept
{
    reading.store (false, std::memory_order_release);
}

const PlayedTimeline& TimelinePublisher::latest() const noexcept
{
    return *current.load();
}

int TimelinePublisher::getNumKept() const noexcept
{
    return (int) kept.size();
}
