/*
 * Checks how timelines pass from a publisher to a reading block without either disturbing the
 * other. A test fills a spare, publishes it, and compares what the reader sees with what is kept.
 * beginRead holds the latest timeline until endRead or another beginRead, and publish drops those
 * older than the held one. Generations count from 1, the empty timeline present at the start.
 */
#include "model/TimelinePublisher.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** A timeline to publish whose clip list holds one event at position. */
std::unique_ptr<PlayedTimeline> timelineAt (TimelinePublisher& publisher, double position)
{
    auto timeline = publisher.takeSpare();
    timeline->clipList = { { position, 1, 100 } };
    return timeline;
}
} // namespace

TEST (TimelinePublisher, ABlockFindsATimelineFromTheStart)
{
    TimelinePublisher publisher;
    const auto& first = publisher.beginRead();
    EXPECT_EQ (first.numBars, 0);
    EXPECT_TRUE (first.clipList.empty());
    EXPECT_EQ (first.generation, 1u);
    publisher.endRead();
}

TEST (TimelinePublisher, WithoutABlockOnlyTheLatestIsKeptAndTheOldStorageIsFilledNext)
{
    TimelinePublisher publisher;
    publisher.publish (timelineAt (publisher, 1.0));
    // Kept only as an address to compare: the second publish retires this timeline, so its
    // contents are not read through the pointer afterwards.
    const auto* first = &publisher.latest();
    publisher.publish (timelineAt (publisher, 2.0));

    EXPECT_EQ (publisher.getNumKept(), 1);
    EXPECT_EQ (publisher.latest().clipList.front().position, 2.0);
    EXPECT_EQ (publisher.latest().generation, 3u);

    const auto spare = publisher.takeSpare();
    EXPECT_EQ (spare.get(), first) << "the timeline no block reads any more";
}

TEST (TimelinePublisher, ARunningBlockKeepsItsTimelineWholeUntilItEnds)
{
    TimelinePublisher publisher;
    publisher.publish (timelineAt (publisher, 1.0));

    const auto& held = publisher.beginRead();
    publisher.publish (timelineAt (publisher, 2.0));
    publisher.publish (timelineAt (publisher, 3.0));

    EXPECT_EQ (held.clipList.front().position, 1.0) << "published timelines never change";
    EXPECT_EQ (publisher.getNumKept(), 3) << "the block's and the ones after it";

    // Taken again inside the block: the latest, and the older ones may go.
    const auto& latest = publisher.beginRead();
    EXPECT_EQ (latest.clipList.front().position, 3.0);
    publisher.publish (timelineAt (publisher, 4.0));
    // The second beginRead moved the hold from 1.0 to 3.0, so 1.0 and 2.0 are gone while 3.0 and
    // 4.0 remain.
    EXPECT_EQ (publisher.getNumKept(), 2);

    publisher.endRead();
    publisher.publish (timelineAt (publisher, 5.0));
    EXPECT_EQ (publisher.getNumKept(), 1) << "no block runs: only the latest stays";
    EXPECT_EQ (publisher.beginRead().clipList.front().position, 5.0);
    publisher.endRead();
}
