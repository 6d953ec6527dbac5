#include "SamplePlayerProcessorRig.h"

namespace samplePlayerProcessorRetirementTest
{
using namespace samplePlayerProcessorRig;

namespace
{
//==============================================================================
/** The loader's replacement of a box's slot: optionally the fade it asks for,
    then under the lock: remove the slot, retire the old audio, store the new
    one in the same entry and add the new slot. Runs on a thread of its own.
*/
void replaceSlot (Context& context, SamplePlayerProcessor& player, int id, int numFrames, bool askForFade)
{
    std::thread loaderLike ([&] {
        LoadedSample fresh;
        fresh.buffer.setSize (1, numFrames);
        fresh.buffer.clear();
        fresh.numSamples = (juce::uint32) numFrames;
        fresh.numChannels = 1;
        fresh.filePath = "/samples/new.wav";

        if (askForFade)
            player.stop (id);

        const juce::ScopedLock sl (context.slotLock);
        const auto index = context.getSlot (id).bufferIndex;
        context.removeSlot (id);
        context.retireBuffer (context.loadedSamples[(size_t) index].buffer);
        context.loadedSamples[(size_t) index] = std::move (fresh);

        SampleSlot slot;
        slot.boxId = id;
        slot.bufferIndex = index;
        slot.gainLeft = slot.gainRight = 1.0f;
        context.slots.push_back (slot);
    });

    loaderLike.join();
}

TEST_F (SamplePlayerRetirement, RemovedSlotFadesFromTheOldAudioUntilItLetsGo)
{
    player.prepare (48000.0, 256, 2);
    addSlot (7, addConstant (48000, 0.5f));
    player.play (7, 127, 0, 0, 0, false);
    render (2, 256); // frame 512

    replaceSlot (context, player, 7, 1000, false);
    context.freeRetiredBuffers();
    EXPECT_EQ (context.getNumRetiredBuffers(), 1) << "the view still plays the old audio";

    // The first render with the lock sees the slot gone: the voice fades out
    // from the old audio over 480 frames, which spans two blocks.
    const auto first = render (1, 256);
    EXPECT_NEAR (first.getSample (0, 0), 0.5f, tolerance);
    EXPECT_NEAR (first.getSample (0, 240), 0.5f * (1.0f - 240.0f / 480.0f), tolerance);
    context.freeRetiredBuffers();
    EXPECT_EQ (context.getNumRetiredBuffers(), 1) << "the fade still reads the old buffer";

    const auto second = render (1, 256);
    EXPECT_NEAR (second.getSample (0, 0), 0.5f * (1.0f - 256.0f / 480.0f), tolerance);
    EXPECT_EQ (second.getSample (0, 224), 0.0f);
    context.freeRetiredBuffers();
    EXPECT_EQ (context.getNumRetiredBuffers(), 0);

    // The new slot is idle and plays the new audio.
    EXPECT_FALSE (contextPlaying (7));
    EXPECT_EQ (player.getOwnBufferLength (7), 1000);
}

TEST_F (SamplePlayerRetirement, NothingIsFreedWhileTheLockIsHeldElsewhere)
{
    player.prepare (48000.0, 256, 2);
    addSlot (7, addConstant (48000, 0.5f));
    player.play (7, 127, 0, 0, 0, false);
    render (2, 256); // frame 512

    replaceSlot (context, player, 7, 1000, true);

    {
        std::atomic<bool> held { false }, done { false };
        std::thread holder ([&] {
            const juce::ScopedLock sl (context.slotLock);
            held = true;

            while (! done)
                std::this_thread::yield();
        });

        while (! held)
            std::this_thread::yield();

        // The queued stop lands on the old view: the old voice fades from frame 512.
        const auto out = render (1, 256);
        EXPECT_NEAR (out.getSample (0, 0), 0.5f, tolerance);
        EXPECT_NEAR (out.getSample (0, 240), 0.25f, tolerance);
        done = true;
        holder.join();
    }

    context.freeRetiredBuffers();
    EXPECT_EQ (context.getNumRetiredBuffers(), 1);

    // The fade goes on from the old audio, then the view lets go.
    const auto next = render (1, 256);
    EXPECT_NEAR (next.getSample (0, 0), 0.5f * (1.0f - 256.0f / 480.0f), tolerance);
    EXPECT_NEAR (next.getSample (0, 200), 0.5f * (1.0f - 456.0f / 480.0f), tolerance);
    EXPECT_EQ (next.getSample (0, 224), 0.0f);
    context.freeRetiredBuffers();
    EXPECT_EQ (context.getNumRetiredBuffers(), 0);
    EXPECT_FALSE (contextPlaying (7));
}

TEST_F (SamplePlayerRetirement, StopAllFreesEverything)
{
    player.prepare (48000.0, 256, 2);
    addSlot (1, addConstant (4800, 0.5f));
    player.play (1, 127, 0, 0, 0, false);
    render (1, 256);

    {
        const juce::ScopedLock sl (context.slotLock);
        context.retireLoadedSample (0);
    }

    context.freeRetiredBuffers();
    EXPECT_EQ (context.getNumRetiredBuffers(), 1);

    player.stopAllVoicesNow();
    EXPECT_FALSE (context.mixHoldsView.load());
    EXPECT_EQ (player.findOwnSlot (1), nullptr);
    context.freeRetiredBuffers();
    EXPECT_EQ (context.getNumRetiredBuffers(), 0);
    EXPECT_EQ (render (1, 256).getMagnitude (0, 256), 0.0f);
}

TEST_F (SamplePlayerRetirement, ReplacingAPlayingSlotThousandTimes)
{
    constexpr int replacements = 1000;

    player.prepare (48000.0, 128, 2);
    addSlot (1, addConstant (6000, 0.5f));
    addSlot (2, addConstant (6000, 0.25f)); // a neighbour that keeps sounding
    render (1, 128);

    std::atomic<bool> finished { false };

    std::thread replacer ([&] {
        for (int n = 0; n < replacements; ++n)
        {
            // Decoded outside the lock, as the loader does.
            LoadedSample fresh;
            fresh.buffer.setSize (1 + n % 2, 2000 + (n % 7) * 500);
            juce::FloatVectorOperations::fill (fresh.buffer.getWritePointer (0), 0.5f, fresh.buffer.getNumSamples());

            if (n % 2 == 1)
                juce::FloatVectorOperations::fill (fresh.buffer.getWritePointer (1), 0.5f, fresh.buffer.getNumSamples());

            fresh.numSamples = (juce::uint32) fresh.buffer.getNumSamples();
            fresh.numChannels = fresh.buffer.getNumChannels();
            fresh.filePath = "/samples/replacement.wav";

            player.stop (1);

            {
                const juce::ScopedLock sl (context.slotLock);
                const auto index = (size_t) context.getSlot (1).bufferIndex;
                context.removeSlot (1);
                context.retireBuffer (context.loadedSamples[index].buffer);
                context.loadedSamples[index] = std::move (fresh);

                SampleSlot slot;
                slot.boxId = 1;
                slot.bufferIndex = (int) index;
                slot.gainLeft = slot.gainRight = 1.0f;
                slot.output = n % 3 == 0 ? 20 : 0;
                context.slots.push_back (slot);
            }

            context.freeRetiredBuffers();
        }

        finished = true;
    });

    juce::AudioBuffer<float> block (2, 128);
    int blocks = 0;

    while (! finished || blocks < 50)
    {
        if (blocks % 3 == 0)
            player.play (1, 127, 0, 0, 0, blocks % 6 == 0);

        if (blocks % 5 == 0)
            player.play (2, 127, 0, 0, 0, false);

        block.clear();
        player.render (block);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (c, i)) && std::abs (block.getSample (c, i)) <= 10.0f)
                    << "block " << blocks;

        ++blocks;
    }

    replacer.join();

    // Once every fade of old audio has ended, nothing retired stays behind.
    render (8, 128);
    context.freeRetiredBuffers();
    EXPECT_EQ (context.getNumRetiredBuffers(), 0);
}
} // namespace
} // namespace samplePlayerProcessorRetirementTest
