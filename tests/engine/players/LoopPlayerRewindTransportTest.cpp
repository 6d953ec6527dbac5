/*
 * Checks what rewindTransport does to the loop player's beat count, and when. A call from a thread
 * that does not own the voices waits for the next block, while a call from the owner thread takes
 * effect before it returns. The tests bring the clock to a known place, make the call, run blocks
 * and compare the clock's fields. Where a second thread calls, it is joined before the next block,
 * so the request is known to be waiting by then and the fields can be read without a race.
 */
#include "engine/players/LoopPlayerProcessor.h"

#include "support/AllocationCounter.h"
#include "support/EngineRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace loopPlayerRewindTransportTest
{
namespace
{
// 120 bpm at 48 kHz: 375-frame blocks advance the clock by 1/64 beat.
constexpr double rate = 48000.0;
constexpr int blockSize = 375;

/** A host playing at quarter note 10, 120 bpm in 4/4. */
struct HostHead : public juce::AudioPlayHead
{
    HostHead()
    {
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        info.setPpqPosition (10.0);
    }

    // Hands out a copy of info, so a test moves the host by changing info between two blocks.
    juce::Optional<PositionInfo> getPosition() const override { return info; }

    PositionInfo info;
};

/** The own transport started from beat 0 and run past beat 8; the test
    thread owns the voices.
*/
struct RunningClock
{
    testSupport::LoopPlayerRig rig { { rate, blockSize, 2, 120.0 } };

    RunningClock()
    {
        rig.runBlock();
        rig.loops.applyTempo (-1);

        // Ends at the first block at or past beat 8, so that a rewind cannot be confused with a
        // clock that never left the start.
        while (rig.loops.position < 8.0)
            rig.runBlock();
    }

    /** Where the clock of a block stands when the count is 0 and nothing re-based it. */
    double startOfClock() const { return -rig.loops.clockEpsilon; }
};
} // namespace
} // namespace loopPlayerRewindTransportTest

TEST (LoopPlayerRewindTransport, FromAnotherThreadTheNextBlockStandsAtTheStart)
{
    loopPlayerRewindTransportTest::RunningClock clock;
    auto& rig = clock.rig;
    rig.loops.stopAll();
    rig.runBlock();
    ASSERT_FALSE (rig.loops.running);

    const auto counterBefore = rig.loops.blockCounter;
    ASSERT_GT (counterBefore, 0.0);

    std::thread other ([&rig] { rig.loops.rewindTransport(); });
    other.join();
    EXPECT_EQ (rig.loops.blockCounter, counterBefore) << "nothing before the next block";

    rig.runBlock();
    EXPECT_EQ (rig.loops.blockCounter, 0.0);
    // Slightly below zero rather than 0.0, because the clock is held clockEpsilon before the beat.
    EXPECT_EQ (rig.loops.position, clock.startOfClock());
    EXPECT_EQ (rig.loops.getPublishedTransport().position, clock.startOfClock());
    EXPECT_FALSE (rig.loops.getPublishedTransport().running) << "a rewind starts nothing";
}

TEST (LoopPlayerRewindTransport, OnTheOwnerThreadAtOnceAndTheRunningClockGoesOnFromTheStart)
{
    loopPlayerRewindTransportTest::RunningClock clock;
    auto& rig = clock.rig;

    rig.loops.rewindTransport();
    EXPECT_EQ (rig.loops.blockCounter, 0.0);
    EXPECT_TRUE (rig.loops.running) << "a rewind stops nothing";

    // The first block after the rewind still stands at count 0; the second is the first to show an
    // advance, 375 / 24,000 = 0.015625 beats.
    rig.runBlock();
    EXPECT_EQ (rig.loops.position, clock.startOfClock());
    rig.runBlock();
    EXPECT_NEAR (rig.loops.position, clock.startOfClock() + rig.loops.timing.beatsPerBlock(), 1e-12);
}

TEST (LoopPlayerRewindTransport, DropsTheOffsetATempoChangeAddedToTheCount)
{
    loopPlayerRewindTransportTest::RunningClock clock;
    auto& rig = clock.rig;
    rig.loops.stopAll();
    // If the rewind cleared the count but kept this offset, the next block would stand about 3
    // beats past the start.
    rig.loops.clockOffset = 3.0; // as a re-base after a tempo change leaves it

    std::thread other ([&rig] { rig.loops.rewindTransport(); });
    other.join();
    rig.runBlock();

    EXPECT_EQ (rig.loops.clockOffset, 0.0);
    EXPECT_EQ (rig.loops.position, clock.startOfClock());
}

TEST (LoopPlayerRewindTransport, LeavesTheClockOfAPlayingHostAlone)
{
    loopPlayerRewindTransportTest::HostHead head;
    testSupport::LoopPlayerRig rig { { loopPlayerRewindTransportTest::rate, loopPlayerRewindTransportTest::blockSize, 2, 120.0 } };
    rig.runBlock (&head); // takes the host on
    head.info.setPpqPosition (10.25);
    rig.runBlock (&head);
    ASSERT_TRUE (rig.loops.followingHost);
    const auto before = rig.loops.position;
    ASSERT_GT (before, 10.0);

    std::thread other ([&rig] { rig.loops.rewindTransport(); });
    other.join();
    // The rewound count would stand near beat 0, so a position above 10.5 has to come from the
    // host.
    head.info.setPpqPosition (10.5);
    rig.runBlock (&head);

    EXPECT_TRUE (rig.loops.followingHost);
    EXPECT_GT (rig.loops.position, 10.5) << "the host's position, not the rewound count";
}

TEST (LoopPlayerRewindTransport, TheBlockThatCarriesItOutAllocatesNothing)
{
    loopPlayerRewindTransportTest::RunningClock clock;
    auto& rig = clock.rig;

    std::thread other ([&rig] { rig.loops.rewindTransport(); });
    other.join();

    // Created after the join, so that starting the thread is not counted; the count is read before
    // the expectations for the same reason.
    AllocationCounter counter;
    rig.runBlock();
    const auto allocations = counter.count();

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (rig.loops.position, clock.startOfClock());
}
