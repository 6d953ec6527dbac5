#include "SamplePlayerProcessorRig.h"

namespace samplePlayerProcessorHandOverTest
{
using namespace samplePlayerProcessorRig;

namespace
{
//==============================================================================
TEST_F (SamplePlayerHandOver, OtherThreadBeforeAnyRender)
{
    player.prepare (48000.0, 480, 2);
    addSlot (1, addConstant (48000, 1.0f));

    // Before any render every call is queued, on whatever thread.
    EXPECT_FALSE (player.isOwnerThread());

    bool started = false;
    std::thread caller ([&] { started = player.play (1, 127, 0, 0, 200, false); });
    caller.join();

    EXPECT_TRUE (started);
    EXPECT_EQ (player.getNumHandOvers(), 1);
    EXPECT_FALSE (contextPlaying (1));

    const auto out = render (1, 480);
    EXPECT_TRUE (player.isOwnerThread());
    EXPECT_EQ (player.getNumHandOvers(), 0);
    EXPECT_EQ (out.getSample (0, 199), 0.0f);
    EXPECT_EQ (out.getSample (0, 200), 1.0f);
    EXPECT_TRUE (contextPlaying (1));

    // Another thread's stop also waits for the owner's next block.
    std::thread stopper ([&] { player.stop (1); });
    stopper.join();
    EXPECT_TRUE (player.findOwnSlot (1)->playing);
    EXPECT_EQ (player.getNumHandOvers(), 1);

    const auto faded = render (1, 480);
    EXPECT_NEAR (faded.getSample (0, 240), 0.5f, tolerance);
    EXPECT_FALSE (contextPlaying (1));
}

TEST_F (SamplePlayerHandOver, ResultsOnOtherThreads)
{
    struct Case
    {
        int boxId;
        int velocity;
        bool started;
    };

    const Case cases[] = { { 1, 100, true }, { 1, 0, false }, { 2, 100, false }, { 3, 100, false }, { 4, 100, false } };

    player.prepare (48000.0, 480, 2);
    addSlot (1, addConstant (4800, 1.0f));
    addSlot (2, -1);
    addSlot (3, 0, 1); // pair 1 on a stereo device

    for (const auto& c : cases)
    {
        bool started = ! c.started;
        std::thread caller ([&] { started = player.play (c.boxId, c.velocity, 0, 0, 0, false); });
        caller.join();
        EXPECT_EQ (started, c.started) << c.boxId << " " << c.velocity;
    }
}

/** Runs underLock on another thread holding the slot lock, then duringHold
    here while that thread still holds it, then lets go.
*/
void whileLockHeldElsewhere (Context& context, const std::function<void()>& underLock,
                             const std::function<void()>& duringHold)
{
    std::atomic<bool> held { false }, done { false };

    std::thread holder ([&] {
        const juce::ScopedLock sl (context.slotLock);
        underLock();
        held = true;

        while (! done)
            std::this_thread::yield();
    });

    while (! held)
        std::this_thread::yield();

    duringHold();
    done = true;
    holder.join();
}

TEST_F (SamplePlayerHandOver, SilenceAllDropsAWaitingStart)
{
    auto block = prepareAndOwn (player);

    whileLockHeldElsewhere (
        context,
        [&] {
        // A slot the busy block cannot see: its start waits for the next block with the lock.
        testSupport::addSampleSlot (context, 1, 48000, 48000.0, [] (int) { return 1.0f; });
        EXPECT_TRUE (player.play (1, 127, 0, 0, 0, false));
        },
        [&] {
        block.clear();
        player.render (block);
        player.silenceAll();
    });

    block.clear();
    player.render (block);
    EXPECT_EQ (block.getMagnitude (0, 0, 480), 0.0f);
    EXPECT_FALSE (contextPlaying (1));
}

TEST_F (SamplePlayerHandOver, AStartForASlotTheBusyBlockCannotSeeWaitsForIt)
{
    struct Case
    {
        const char* name;
        bool slotBefore; ///< slot 1 exists (quieter audio) and the view knows it
        bool playOnOwner; ///< the play comes from the owner thread, during the busy block
    };

    const Case cases[] = {
        { "created, queued", false, false },
        { "replaced, queued", true, false },
        { "created, on the owner", false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testSupport::SamplePlayerRig caseRig { { 48000.0, 480, 2, 120.0, false } };
        auto& ctx = caseRig.context;
        auto& samples = caseRig.samples;
        samples.prepare (48000.0, 480, 2);

        if (c.slotBefore)
            testSupport::addSampleSlot (ctx, 1, 48000, 48000.0, [] (int) { return 0.25f; });

        juce::AudioBuffer<float> busy (2, 480), next (2, 480);
        busy.clear();
        samples.render (busy); // the test thread owns the voices; the view is current

        whileLockHeldElsewhere (
            ctx,
            [&] {
            // As the loader does: the old slot goes, a new one with other audio comes.
            if (c.slotBefore)
            {
                samples.stop (1);
                ctx.removeSlot (1);
            }

            testSupport::addSampleSlot (ctx, 1, 48000, 48000.0, [] (int) { return 1.0f; });

            if (! c.playOnOwner)
            {
                EXPECT_TRUE (samples.play (1, 127, 0, 0, 100, false));
            }
            },
            [&] {
            if (c.playOnOwner)
            {
                EXPECT_FALSE (samples.play (1, 127, 0, 0, 100, false));
            }

            busy.clear();
            samples.render (busy);
        });

        // Nothing of the new audio could sound in the busy block; the start waited.
        EXPECT_LT (busy.getMagnitude (0, 0, 480), 0.5f);

        next.clear();
        samples.render (next);
        EXPECT_EQ (next.getSample (0, 99), 0.0f);
        EXPECT_EQ (next.getSample (0, 100), 1.0f);
        EXPECT_EQ (next.getSample (1, 479), 1.0f);
    }
}

TEST_F (SamplePlayerHandOver, WaitingRequestsKeepTheirOrderAndTheQueueRules)
{
    auto block = prepareAndOwn (player);

    whileLockHeldElsewhere (
        context,
        [&] {
        addSlot (1, addConstant (48000, 1.0f));
        addSlot (2, addConstant (48000, 1.0f));
        addSlot (Context::previewSlotId, addConstant (48000, 1.0f));

        // 1 is stopped again, 2 and the preview are started before a stop of
        // everything but the preview: only the preview may sound.
        EXPECT_TRUE (player.play (1, 127, 0, 0, 0, false));
        player.stopSlot (1);
        EXPECT_TRUE (player.play (2, 127, 0, 0, 0, false));
        EXPECT_TRUE (player.play (Context::previewSlotId, 127, 0, 0, 0, false));
        player.stopAllButPreview();
        },
        [&] {
        block.clear();
        player.render (block);
    });

    block.clear();
    player.render (block);

    EXPECT_FALSE (player.findOwnSlot (1)->playing);
    EXPECT_FALSE (player.findOwnSlot (2)->playing);
    EXPECT_TRUE (player.findOwnSlot (Context::previewSlotId)->playing);
    EXPECT_EQ (block.getSample (0, 0), 1.0f);
}

TEST_F (SamplePlayerHandOver, AWaitingLoopStartKeepsItsPhase)
{
    // A loop start at frame 100 of a block that cannot see its slot: the
    // blocks that pass before it sounds move its start frame on, so the loop
    // stays on its bar lines instead of landing a block late.
    const struct
    {
        const char* name;
        bool onOwner; ///< asked on the owner thread, for the block after it; else queued from another thread
        int busyBlocks; ///< blocks rendered while the lock is held elsewhere
        int shift; ///< frame f of the block that sounds plays buffer frame startFrame + shift + f
    } cases[] = {
        { "queued, one busy block", false, 1, 380 },
        { "queued, two busy blocks", false, 2, 860 },
        { "on the owner, one busy block", true, 1, 380 },
        { "on the owner, the lock free again before its block: on time", true, 0, -100 },
    };

    constexpr int startFrame = 1000;
    const auto ramp = [] (int frame) { return (float) frame / 48000.0f; };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testSupport::SamplePlayerRig caseRig { { 48000.0, 480, 2, 120.0, false } };
        auto& samples = caseRig.samples;
        auto block = prepareAndOwn (samples);

        whileLockHeldElsewhere (
            caseRig.context,
            [&] {
            testSupport::addSampleSlot (caseRig.context, 1, 48000, 48000.0, [&ramp] (int i) { return ramp (i); });

            if (! c.onOwner)
                samples.playAt (1, startFrame, 0, 100, true);
            },
            [&] {
            if (c.onOwner)
                samples.playAt (1, startFrame, 0, 100, true);

            for (int b = 0; b < c.busyBlocks; ++b)
            {
                block.clear();
                samples.render (block);
                EXPECT_EQ (block.getMagnitude (0, 0, 480), 0.0f);
            }
        });

        block.clear();
        samples.render (block);

        for (int f = 0; f < 480; ++f)
            ASSERT_EQ (block.getSample (0, f), f + c.shift < 0 ? 0.0f : ramp (startFrame + c.shift + f)) << "frame " << f;
    }
}
} // namespace
} // namespace samplePlayerProcessorHandOverTest
