/*
 * Checks two promises of the player's audio path: a block comes out complete while another thread
 * holds the slot lock, and rendering, retriggering and silencing allocate no memory. The lock test
 * drives two identically built players through the same calls, disturbs only one of them, and
 * compares their output sample by sample. The allocation tests start sixteen or more slots and
 * render before they create the counter, so that first-time work stays outside the count. Calls to
 * the player come from the rendering thread, apart from one silenceAll() made on a second thread.
 */
#include "SamplePlayerProcessorRig.h"

namespace samplePlayerProcessorRealTimeTest
{
using namespace samplePlayerProcessorRig;

namespace
{
//==============================================================================
TEST_F (SamplePlayerRealTime, LockHeldElsewhereNeitherStallsNorDropsABlock)
{
    constexpr int blockSize = 480;
    constexpr int numBlocks = 40;

    struct Rig : testSupport::SamplePlayerRig
    {
        SamplePlayerProcessor& player = samples;

        Rig() : testSupport::SamplePlayerRig ({ 48000.0, blockSize })
        {
            const auto sine = testSupport::addSampleBuffer (
                context, 1, 96000, 48000.0,
                [] (int, int i) { return std::sin ((float) i * 0.01f); },
                "/samples/sine.wav");

            // Both slots share one sine. Its 96000 frames outlast the 41 blocks rendered here
            // (19680 frames), so neither voice reaches its end and positions follow from counting
            // frames.
            for (const auto id : { 1, 2 })
            {
                SampleSlot slot;
                slot.boxId = id;
                slot.bufferIndex = sine;
                slot.gainLeft = slot.gainRight = 0.5f;
                context.slots.push_back (slot);
            }
        }
    };

    Rig reference, locked;
    juce::AudioBuffer<float> expected (2, blockSize), actual (2, blockSize);
    // The handshake between the threads: the holder sets held once it owns the lock and released
    // just before it gives it up; the rendering loop sets testedBlocksDone to let it go.
    std::atomic<bool> held { false }, released { false }, testedBlocksDone { false };
    std::thread holder;

    for (int b = 0; b < numBlocks; ++b)
    {
        if (b == 0)
        {
            reference.player.play (1, 127, 0, 0, 0, false);
            locked.player.play (1, 127, 0, 0, 0, false);
        }

        if (b == 10)
        {
            holder = std::thread ([&] {
                const juce::ScopedLock sl (locked.context.slotLock);
                held = true;

                // A block that waited for the lock would only return once this
                // gives up, a minute on (a hang limit only); the blocks then see released.
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds (60);

                while (! testedBlocksDone && std::chrono::steady_clock::now() < limit)
                    std::this_thread::yield();

                released = true;
            });

            // Without this wait block 10 could run before the holder owns the lock, and the test
            // would prove nothing.
            while (! held)
                std::this_thread::yield();
        }

        if (b == 15)
        {
            // Queued on the owner while the lock is held: lands on its frame.
            reference.player.playAt (2, 0, 0, 123, true);
            locked.player.playAt (2, 0, 0, 123, true);
        }

        expected.clear();
        actual.clear();
        reference.player.render (expected);

        // How long such a block takes is bench/HeldLockBlockBench.cpp's figure.
        locked.player.render (actual);

        if (b >= 10 && b < 20)
        {
            // Read after the render call: if released is still false here, the block returned
            // while the lock was taken.
            EXPECT_FALSE (released.load()) << "the blocks under test must run while the lock is held";
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (actual.getSample (c, i), expected.getSample (c, i)) << "block " << b << " frame " << i;

        if (b == 15)
        {
            // The voice has used frames 123 to 479 of this block, 357 in all. The player's own
            // slot is read because the context's slot is only written back by a block that gets
            // the lock.
            EXPECT_EQ (locked.player.findOwnSlot (2)->position, blockSize - 123);
        }

        // From block 20 on the lock may come free at any moment, and the output must still match
        // across that change.
        if (b == 19)
            testedBlocksDone = true;
    }

    // Joining first guarantees that the lock is free for the extra block below.
    holder.join();

    // The first block with the lock writes the voices back where readers see them.
    expected.clear();
    actual.clear();
    reference.player.render (expected);
    locked.player.render (actual);

    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << i;

    // The second voice started at frame 15 * 480 + 123 of the stream.
    const juce::ScopedLock sl (locked.context.slotLock);
    EXPECT_TRUE (locked.context.getSlot (2).playing);
    // 26 blocks have passed since the start of block 15: 26 * 480 - 123 = 12357.
    EXPECT_EQ (locked.context.getSlot (2).position, (numBlocks + 1 - 15) * blockSize - 123);
}

TEST_F (SamplePlayerRealTime, SteadyStateAllocatesNothing)
{
    player.prepare (48000.0, 256, 4);
    const auto mono = addConstant (48000, 0.1f);
    const auto stereo = addConstant (48000, 0.1f, 2);

    // Mixes the variants: even ids are mono on pair 0, odd ids stereo on pair 1, and every third
    // slot scales with velocity.
    for (int id = 1; id <= 16; ++id)
        addSlot (id, id % 2 == 0 ? mono : stereo, id % 2, 0.8f, 0.6f, id % 3 == 0);

    for (int id = 1; id <= 16; ++id)
        player.play (id, 100, 0, 0, 0, id % 4 == 0);

    juce::AudioBuffer<float> block (4, 256);

    for (int b = 0; b < 8; ++b)
    {
        block.clear();
        player.render (block);
    }

    AllocationCounter counter;

    // 48000 frames last 187.5 blocks of 256, so the counted stretch also covers voices that reach
    // their end and repeating ones that start again.
    for (int b = 0; b < 400; ++b)
    {
        // Restarts, stops and loop calls on the owner in between, as the controller and loop player do.
        if (b % 50 == 10)
            player.play (1 + b % 16, 90, 0, 0, 17, false);

        if (b % 50 == 20)
            player.stop (2 + b % 15);

        if (b % 50 == 30)
            player.playAt (3, 0, 0, 40, false);

        if (b % 50 == 40)
            player.release (3, 12);

        block.clear();
        player.render (block);
    }

    EXPECT_EQ (counter.count(), 0u);
    // Guards against a count of zero that only means nothing was playing.
    EXPECT_GT (context.outputLevelLeft.load(), 0.0f);
}

TEST_F (SamplePlayerRealTime, SilenceAllAllocatesNothing)
{
    player.prepare (48000.0, 256, 4);
    const auto buffer = addConstant (48000, 0.1f);

    for (int id = 1; id <= 16; ++id)
        addSlot (id, buffer, id % 2);

    addSlot (Context::previewSlotId, buffer, 1);
    juce::AudioBuffer<float> block (4, 256);

    const auto startAll = [this] {
        for (int id = 1; id <= 16; ++id)
            player.play (id, 100, 0, 0, 0, false);

        player.play (Context::previewSlotId, 100, 0, 0, 0, false);
    };

    startAll();
    block.clear();
    player.render (block);
    ASSERT_TRUE (player.sounding.load());

    AllocationCounter counter;
    // Keeps the count taken before the reset in the second pass, so that nothing counted earlier
    // is lost.
    std::size_t allocated = 0;

    for (const auto onOwner : { true, false })
    {
        // No SCOPED_TRACE here: it allocates.
        startAll();
        // In the first pass the slots are already sounding, so startAll() leaves fading voices
        // beside the new ones and silenceAll() has to end both kinds.
        block.clear();
        player.render (block);

        if (onOwner)
        {
            player.silenceAll();
        }
        else
        {
            // Only the audio thread counts: starting the caller allocates on this thread.
            allocated += counter.count();
            std::thread caller ([this] { player.silenceAll(); });
            caller.join();
            counter.reset();
        }

        block.clear();
        player.render (block);
        EXPECT_EQ (block.getMagnitude (0, 256), 0.0f) << (onOwner ? "on the audio thread" : "handed over");
        EXPECT_FALSE (player.sounding.load()) << (onOwner ? "on the audio thread" : "handed over");
    }

    EXPECT_EQ (allocated + counter.count(), 0u);
}
} // namespace
} // namespace samplePlayerProcessorRealTimeTest
