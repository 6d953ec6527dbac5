/*
 * Checks startInGroupNow, which starts a sample slot in a group at once, at the phase the
 * transport has reached within the current bar, instead of queueing it for the bar line.
 * StartInGroupRig runs the clock to an exact beat and makes the call either on the thread that
 * owns the voices or on another one, in which case the next block carries it out. The tests then
 * compare the voice (frames), the group's active and pending states (beats) and in places the mix
 * itself. They also cover the loop being replaced, the following bar line, arguments out of range,
 * the order among calls from another thread, and allocations.
 */
#include "engine/players/LoopPlayerProcessor.h"

#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace loopPlayerStartInGroupNowTest
{
namespace
{
using Slot = LoopPlayerProcessor::GroupSlot;
constexpr int idle = LoopPlayerProcessor::stateIdle;
constexpr int plays = LoopPlayerProcessor::stateStart;

// 120 bpm at 48 kHz: 24,000 frames to the beat, 96,000 to a 4/4 bar; 375-frame
// blocks advance the clock by 1/64 beat, so it stands on exact beats.
constexpr double rate = 48000.0;
constexpr int blockSize = 375;
// 375 / 24,000 = 0.015625, a power of two, so adding it up gives no rounding error and positions
// can be compared with ==.
constexpr double beatsPerBlock = 1.0 / 64.0;
constexpr int framesPerBar = 96000;

/** Frame i of every test buffer: exact in a float, so the mix shows which frame sounds. */
float rampAt (int i)
{
    // Dividing by 2^20 keeps the integer's digits intact, and the longest buffer used here,
    // 500,000 frames, stays below full scale at about 0.48.
    return (float) i / 1048576.0f;
}

/** How a test calls startInGroupNow. */
enum class Caller
{
    // The thread that owns the voices, between two blocks: acts at once.
    owner,
    // A thread that does not own them (the message thread's role): acts at the next block.
    otherThread
};

/** The transport running from beat 0 at 120 bpm in 4/4, its clock without the
    offset that keeps it just before the beat; the test thread owns the voices.
*/
struct StartInGroupRig
{
    testSupport::LoopPlayerRig rig { { rate, blockSize, 2, 120.0 } };

    StartInGroupRig()
    {
        // Boxes 1 and 2 share group 1 and box 3 sits in group 2. They have no samples yet: a test
        // adds a slot under the same id for each box that has to sound.
        rig.setBoxes ({ { 1, R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "length": 1, "filePath": "a.wav"})" },
                        { 2, R"({"type": 6, "id": 2, "group": 1, "bpm": 120, "length": 1, "filePath": "b.wav"})" },
                        { 3, R"({"type": 6, "id": 3, "group": 2, "bpm": 120, "length": 1, "filePath": "c.wav"})" } });
        rig.runBlock();
        // With the offset left in, positions would fall just short of the multiples of 1/64 and
        // the exact comparisons in runUntilNextMixAt would fail.
        rig.loops.clockEpsilon = 0.0;
        rig.loops.applyTempo (-1);
        // Room made up front, so that collecting events does not have to allocate inside the
        // blocks that a test counts.
        rig.events.reserve (1024);
    }

    void addSlot (int slotId, int numFrames)
    {
        testSupport::addSampleSlot (rig.context, slotId, numFrames, rate, rampAt);
    }

    /** Runs blocks until the mix of the next block starts at beat. */
    void runUntilNextMixAt (double beat)
    {
        // The clock moves in steps of 1/64 beat and does not go back here, so beat has to be a
        // multiple of 1/64 that is not yet passed. Otherwise the assertion below fails; it leaves
        // this helper but not the test that called it.
        while (rig.loops.position < beat)
            rig.runBlock();

        ASSERT_EQ (rig.loops.position, beat);
    }

    /** Calls startInGroupNow as caller does it, so that the slot sounds from beat on. */
    void startAt (double beat, Caller caller, int boxId, int bars, int group, bool loop, bool fromFirstFrame = false)
    {
        if (caller == Caller::owner)
        {
            runUntilNextMixAt (beat);
            rig.loops.startInGroupNow (boxId, bars, group, loop, fromFirstFrame);
            return;
        }

        // One block early, because the request waits for the runBlock below, which moves the clock
        // on to beat. For beat 5.5 the call is made at 5.484375, and both kinds of caller end with
        // the next mix at 5.5.
        runUntilNextMixAt (beat - beatsPerBlock);
        // Copies, not references: they have to keep the state from before the call for the
        // comparison after the join.
        const auto activeBefore = rig.loops.active;
        const auto pendingBefore = rig.loops.pending;
        // Capturing by reference is fine because the thread is joined before the arguments go out
        // of scope.
        std::thread other ([&] { rig.loops.startInGroupNow (boxId, bars, group, loop, fromFirstFrame); });
        other.join();

        for (size_t g = 0; g < activeBefore.size(); ++g)
        {
            EXPECT_EQ (rig.loops.active[g].state, activeBefore[g].state) << "nothing before the next block";
            EXPECT_EQ (rig.loops.active[g].boxId, activeBefore[g].boxId);
            EXPECT_EQ (rig.loops.pending[g].state, pendingBefore[g].state);
        }

        rig.runBlock();
        ASSERT_EQ (rig.loops.position, beat);
    }

    const SampleSlot& voice (int slotId) const
    {
        // A missing slot fails the test but still yields an empty slot, so the caller's further
        // reads do not go through a null pointer. It is static because the returned reference
        // outlives this call.
        const auto* own = rig.samples.findOwnSlot (slotId);
        EXPECT_NE (own, nullptr);
        static const SampleSlot none;
        return own != nullptr ? *own : none;
    }

    bool sounds (int slotId) const
    {
        const auto& slot = voice (slotId);
        // A voice that was replaced no longer plays but can still be heard until its fade ends, so
        // both flags count.
        return slot.playing || slot.fading;
    }

    /** Channel 0's first frame of the next block's mix. */
    float firstFrameOfNextMix()
    {
        // This runs a block, so the clock and the voices move on: check their positions before
        // calling it.
        return rig.runBlock().getSample (0, 0);
    }
};

//==============================================================================
TEST (LoopPlayerStartInGroupNow, StartsAtThePhaseWithinTheBarForItsBars)
{
    struct Case
    {
        const char* what;
        Caller caller;
        int boxId;
        int numFrames;
        int bars;
        int group;
        bool loop;
        bool fromFirstFrame;
        int startFrame;
        int endFrame;
        double endBeat;
        int page;
        int index;
    };

    // At beat 5.5 the bar began at beat 4, so the phase is 1.5 beats × 24,000 = 36,000 frames. The
    // end beat is 4 plus 4 per bar, for example 12 for 2 bars. The end frame is the span or the
    // file's length, whichever is shorter: 2 bars are 192,000 frames, but the file stops at
    // 150,000. Starting from the first frame changes the start frame alone, not the end or the
    // beats.
    const Case cases[] = {
        { "1 bar, longer file, owner", Caller::owner, 1, 200000, 1, 1, true, false, 36000, framesPerBar, 8.0, 0, 0 },
        { "1 bar, from the message thread", Caller::otherThread, 1, 200000, 1, 1, true, false, 36000, framesPerBar, 8.0, 0, 0 },
        { "2 bars, shorter file", Caller::otherThread, 2, 150000, 2, 3, false, false, 36000, 150000, 12.0, 0, 1 },
        { "4 bars", Caller::owner, 1, 500000, 4, 8, true, false, 36000, 4 * framesPerBar, 20.0, 0, 0 },
        { "box 600: page 1, index 23", Caller::otherThread, 600, 200000, 1, 2, true, false, 36000, framesPerBar, 8.0, 1, 23 },
        { "copy slot 1025: box 1", Caller::owner, 1025, 200000, 1, 4, true, false, 36000, framesPerBar, 8.0, 0, 0 },
        { "0 bars read as 1", Caller::owner, 1, 200000, 0, 1, true, false, 36000, framesPerBar, 8.0, 0, 0 },
        { "from the first frame", Caller::otherThread, 1, 200000, 1, 1, true, true, 0, framesPerBar, 8.0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StartInGroupRig test;
        test.addSlot (c.boxId, c.numFrames);

        test.startAt (5.5, c.caller, c.boxId, c.bars, c.group, c.loop, c.fromFirstFrame);

        // Read before the next block is mixed, since mixing moves the position on by 375 frames.
        const auto& voice = test.voice (c.boxId);
        EXPECT_TRUE (voice.playing);
        EXPECT_EQ (voice.position, c.startFrame);
        EXPECT_EQ (voice.endPosition, c.endFrame);

        // Groups count from 1 in the call and from 0 in the arrays.
        const auto g = (size_t) (c.group - 1);
        const auto& playing = test.rig.loops.active[g];
        EXPECT_EQ (playing.state, plays);
        EXPECT_EQ (playing.boxId, c.boxId);
        EXPECT_DOUBLE_EQ (playing.startBeat, 4.0) << "from the start of the current bar";
        EXPECT_DOUBLE_EQ (playing.endBeat, c.endBeat);
        EXPECT_EQ (playing.loop, c.loop);
        EXPECT_EQ (playing.page, c.page);
        EXPECT_EQ (playing.index, c.index);

        // Nothing waits in the queue, yet the entry still names the started box and its place. For
        // slot 1025 the place is that of box 1, while boxId stays 1025.
        const auto& queued = test.rig.loops.pending[g];
        EXPECT_EQ (queued.state, idle);
        EXPECT_EQ (queued.boxId, c.boxId);
        EXPECT_EQ (queued.page, c.page);
        EXPECT_EQ (queued.index, c.index);

        // The mix of the next block begins with that frame.
        EXPECT_FLOAT_EQ (test.firstFrameOfNextMix(), rampAt (c.startFrame));

        if (c.caller == Caller::otherThread)
        {
            const auto shown = test.rig.loops.getShownGroup ((int) g, false);
            EXPECT_EQ (shown.state, plays);
            EXPECT_EQ (shown.page, c.page);
            EXPECT_EQ (shown.index, c.index);
        }
    }
}

TEST (LoopPlayerStartInGroupNow, PhaseFollowsTheClockAndTheTimeSignature)
{
    struct Case
    {
        const char* what;
        int numerator;
        double beat;
        int startFrame;
        double startBeat;
    };

    // The start frame is the distance from the last bar line × 24,000. In 3/4 the bar lines fall
    // on 0, 3 and 6, so beat 5.5 is 2.5 beats in: 60,000 of the bar's 72,000 frames. Two blocks
    // before beat 8 is 3.96875 beats into the bar, which gives 95,250. Exactly on the line the
    // phase is 0 of the new bar, not the end of the old one.
    const Case cases[] = {
        { "on the bar line", 4, 8.0, 0, 8.0 },
        { "two blocks before the bar line", 4, 8.0 - 2.0 * beatsPerBlock, 96000 - 750, 4.0 },
        { "3/4, beat 5.5", 3, 5.5, 60000, 3.0 },
        { "first bar", 4, 0.25, 6000, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StartInGroupRig test;
        test.rig.context.timeSigNumerator = c.numerator;
        // The numerator is changed after the rig was built, so the player's timing has to be
        // brought up to date before the start.
        test.rig.loops.updateTiming();
        test.addSlot (1, 400000);

        test.startAt (c.beat, Caller::otherThread, 1, 1, 1, true);

        EXPECT_EQ (test.voice (1).position, c.startFrame);
        EXPECT_EQ (test.voice (1).endPosition, c.numerator * 24000);
        EXPECT_DOUBLE_EQ (test.rig.loops.active[0].startBeat, c.startBeat);
        EXPECT_DOUBLE_EQ (test.rig.loops.active[0].endBeat, c.startBeat + c.numerator);
    }
}

//==============================================================================
TEST (LoopPlayerStartInGroupNow, FadesTheLoopItsGroupPlays)
{
    struct Case
    {
        const char* what;
        bool group1PlaysBox2;
        int startedBox;
        bool box2Fades;
    };

    const Case cases[] = {
        { "another box", true, 1, true },
        { "the same box starts again", true, 2, true },
        { "an idle group", false, 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StartInGroupRig test;
        auto& rig = test.rig;

        for (const auto id : { 1, 2, 3 })
            test.addSlot (id, 400000);

        if (c.group1PlaysBox2)
            rig.loops.toggleLoop (rig.box (2), -1, -1, 0.0);

        // A loop in another group runs along in every case, to show that the start in group 1
        // leaves it alone.
        rig.loops.toggleLoop (rig.box (3), -1, -1, 0.0); // group 2
        // Beat 5 is past the bar line at 4, so the loops toggled at the beginning are playing by
        // now and a new toggle waits for beat 8.
        test.runUntilNextMixAt (5.0);
        ASSERT_EQ (rig.loops.active[0].state, c.group1PlaysBox2 ? plays : idle);
        ASSERT_EQ (test.sounds (2), c.group1PlaysBox2);

        // A queued start of box 3 in group 1 is dropped as well.
        rig.loops.toggleLoop (rig.box (3), 1, -1, 0.0);
        ASSERT_EQ (rig.loops.pending[0].state, plays);

        test.startAt (5.5, Caller::otherThread, c.startedBox, 1, 1, true);

        // When box 2 is started again, its one slot does both: the old pass fades out while the
        // new one plays from frame 36,000.
        EXPECT_EQ (test.voice (2).fading, c.box2Fades);
        EXPECT_EQ (test.voice (2).playing, c.startedBox == 2);
        EXPECT_TRUE (test.voice (c.startedBox).playing);
        EXPECT_EQ (test.voice (c.startedBox).position, 36000);
        EXPECT_EQ (rig.loops.pending[0].state, idle);
        EXPECT_EQ (rig.loops.pending[0].boxId, c.startedBox);

        EXPECT_EQ (rig.loops.active[1].boxId, 3) << "another group plays on";
        EXPECT_TRUE (test.voice (3).playing);

        // The fade lasts 10 ms (480 frames): two blocks.
        rig.runBlock();
        rig.runBlock();
        rig.runBlock();
        EXPECT_FALSE (test.voice (2).fading);
        EXPECT_EQ (test.sounds (2), c.startedBox == 2);

        // Box 3's dropped start never comes: group 1 plays on past the bar line.
        test.runUntilNextMixAt (8.5);
        EXPECT_EQ (rig.loops.active[0].boxId, c.startedBox);
        EXPECT_TRUE (test.voice (c.startedBox).playing);
    }
}

TEST (LoopPlayerStartInGroupNow, TheBarLinePlaysOnFromTheSpan)
{
    struct Case
    {
        const char* what;
        bool loop;
        int bars;
        bool playsAfter;
        // The voice's position when the next mix starts one block past the bar line.
        int positionAfter;
        double startBeatAfter;
    };

    // The span began at beat 4. One bar ends at beat 8, so a loop restarts there and is 375 frames
    // in after one block; two bars run on to 96,000 + 375. The last two values of the final case
    // are not read, since nothing plays any more.
    const Case cases[] = {
        { "loop: starts again at its end", true, 1, true, 375, 8.0 },
        { "2 bars: plays through the first bar line", true, 2, true, framesPerBar + 375, 4.0 },
        { "once: ends at its end", false, 1, false, 0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StartInGroupRig test;
        test.addSlot (1, 400000);
        test.startAt (5.5, Caller::otherThread, 1, c.bars, 1, c.loop);

        // One block past the line, because what happens at beat 8 shows once the block that starts
        // there has run.
        test.runUntilNextMixAt (8.0 + beatsPerBlock);
        const auto& voice = test.voice (1);
        const auto& playing = test.rig.loops.active[0];
        EXPECT_EQ (voice.playing, c.playsAfter);
        EXPECT_EQ (playing.state, c.playsAfter ? plays : idle);

        if (c.playsAfter)
        {
            EXPECT_EQ (voice.position, c.positionAfter);
            EXPECT_DOUBLE_EQ (playing.startBeat, c.startBeatAfter);
        }
    }
}

//==============================================================================
TEST (LoopPlayerStartInGroupNow, OutOfRangeChangesNothing)
{
    struct Case
    {
        const char* what;
        int boxId;
        int group;
    };

    // Valid groups run from 1 to 8, so 0 and 9 are the nearest wrong ones on either side.
    const Case cases[] = {
        { "group 0", 1, 0 },
        { "group 9", 1, 9 },
        { "box 0", 0, 1 },
        { "slot above the copies", Context::previewSlotId, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StartInGroupRig test;
        test.addSlot (1, 200000);
        // The preview slot gets a sample too, so that its staying silent comes from its id being
        // refused and not from having nothing to play.
        test.addSlot (Context::previewSlotId, 200000);

        test.startAt (5.5, Caller::otherThread, c.boxId, 1, c.group, true);
        // One more block, so that a start that was merely delayed would show as well.
        test.rig.runBlock();

        EXPECT_FALSE (test.sounds (1));
        EXPECT_FALSE (test.sounds (Context::previewSlotId));

        for (size_t g = 0; g < (size_t) LoopPlayerProcessor::numGroups; ++g)
        {
            EXPECT_EQ (test.rig.loops.active[g].state, idle);
            EXPECT_EQ (test.rig.loops.pending[g].state, idle);
        }
    }
}

TEST (LoopPlayerStartInGroupNow, HandedOverInOrderWithTheOtherCalls)
{
    StartInGroupRig test;
    auto& rig = test.rig;

    for (const auto id : { 1, 2 })
        test.addSlot (id, 400000);

    test.runUntilNextMixAt (5.5 - beatsPerBlock);

    // Box 2 queued, then box 1 at once, then a forced stop: the group ends idle
    // with a stop queued only when the calls keep their order.
    const auto box2 = rig.box (2);
    std::thread other ([&rig, box2] {
        rig.loops.toggleLoop (box2, 1, -1, 0.0);
        rig.loops.startInGroupNow (1, 2, 1, true);
        rig.loops.forceStopGroup (1);
    });
    other.join();
    rig.runBlock();

    EXPECT_EQ (rig.loops.active[0].boxId, 1);
    EXPECT_EQ (rig.loops.active[0].state, plays);
    // Had the toggle been applied last, a start of box 2 would be queued here instead of the stop.
    EXPECT_EQ (rig.loops.pending[0].state, LoopPlayerProcessor::stateStop);
    EXPECT_EQ (test.voice (1).position, 36000);
    // The 2 bars asked for would end at frame 192,000; the stop shortens that to the bar line at
    // beat 8.
    EXPECT_EQ (test.voice (1).endPosition, framesPerBar) << "cut to its bar line by the stop";

    test.runUntilNextMixAt (8.0 + beatsPerBlock);
    EXPECT_EQ (rig.loops.active[0].state, idle);
    EXPECT_FALSE (test.voice (2).playing);
}

TEST (LoopPlayerStartInGroupNow, BlocksThatApplyItAllocateNothing)
{
    StartInGroupRig test;
    auto& rig = test.rig;

    for (const auto id : { 1, 2 })
        test.addSlot (id, 400000);

    // Box 2 has to be playing first, so that the counted blocks also replace a loop and fade it,
    // not just start one in an idle group.
    rig.loops.toggleLoop (rig.box (2), -1, -1, 0.0);
    test.runUntilNextMixAt (5.5 - beatsPerBlock);

    std::thread other ([&rig] { rig.loops.startInGroupNow (1, 2, 1, true); });
    other.join();

    AllocationCounter counter;
    // This block carries out the start of box 1 handed over by the other thread; the call after it
    // replaces box 1 with box 2 directly, so both routes fall within the count.
    rig.runBlock();
    rig.loops.startInGroupNow (2, 1, 1, false, true); // on the owner thread: at once
    rig.runBlock();
    rig.runBlock();
    const auto allocations = counter.count();

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (rig.loops.active[0].boxId, 2) << "both starts were carried out";
    EXPECT_TRUE (test.voice (2).playing);
    EXPECT_FALSE (test.voice (1).playing);
}
} // namespace
} // namespace loopPlayerStartInGroupNowTest
