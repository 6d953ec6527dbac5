/*
 * Checks what the player writes into a block, frame by frame, and the state it leaves behind:
 * fades at an end or a retrigger, gains, output pairs, mixing order, peaks and the sounding and
 * loading flags. A typical test prepares the player, adds buffers of constant or ramp samples,
 * starts voices and compares the rendered frames with a formula. At 48 kHz the fade is 480 frames,
 * which is also the usual block size here, so a fade that begins on a block's first frame fills
 * that block exactly. Level checks read frames outside the last 480 of a sample unless the end
 * fade is what they test.
 */
#include "SamplePlayerProcessorRig.h"

namespace samplePlayerProcessorRenderTest
{
using namespace samplePlayerProcessorRig;

namespace
{
//==============================================================================
struct PrepareCase
{
    double rate;
    int blockSize;
    // Expected 10 ms in frames, for example 44100 / 100 = 441.
    int fadeLength;
    // Expected number of whole blocks in 100 ms, rounded down: 4410 / 512 = 8.6 gives 8, and 9600
    // / 4096 = 2.3 gives 2.
    int checkPeriod;
};

TEST_F (SamplePlayerPrepare, DerivesFadeLengthAndCheckPeriod)
{
    const PrepareCase cases[] = {
        { 44100.0, 512, 441, 8 },
        { 48000.0, 480, 480, 10 },
        { 48000.0, 256, 480, 18 }, // 18.75 blocks per 100 ms
        { 96000.0, 4096, 960, 2 },
        { 8000.0, 1024, 80, 1 }, // under one block per 100 ms: at least 1
        { 44100.0, 0, 441, 1 }, // no block size: at least 1
    };

    // The same player is prepared again for each case, so values left from the previous rate or
    // block size would show up.
    for (const auto& c : cases)
    {
        player.prepare (c.rate, c.blockSize, 2);
        EXPECT_EQ (player.fadeLength.load(), c.fadeLength) << c.rate << " / " << c.blockSize;
        EXPECT_EQ (player.checkPeriod, c.checkPeriod) << c.rate << " / " << c.blockSize;
        EXPECT_EQ (player.sampleRate, c.rate);
        EXPECT_EQ (player.blockSize, c.blockSize);
    }
}

TEST_F (SamplePlayerFade, CutEndFadesOverTenMilliseconds)
{
    player.prepare (48000.0, 480, 2);
    addSlot (1, addConstant (48000, 1.0f));

    // The end at 24000 lies in the middle of the sample, so the fade must be placed by the
    // requested end and not by the buffer's length: it covers frames 23520 to 23999.
    EXPECT_TRUE (player.play (1, 127, 0, 24000, 0, false));

    const auto out = render (60, 480);

    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < 23520; ++i)
            ASSERT_EQ (out.getSample (c, i), 1.0f) << "channel " << c << " frame " << i;

        // The first fade frame still has full level and the last one 1/480, so the silence from
        // frame 24000 on follows without an audible step.
        for (int i = 0; i < 480; ++i)
            ASSERT_NEAR (out.getSample (c, 23520 + i), 1.0f - (float) i / 480.0f, tolerance) << "fade frame " << i;

        for (int i = 24000; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (c, i), 0.0f) << "channel " << c << " frame " << i;
    }

    EXPECT_FALSE (contextPlaying (1));
}

TEST_F (SamplePlayerFade, NaturalEndGetsTheSameFade)
{
    player.prepare (48000.0, 480, 2);
    // An end of 0 in play() means the sample's own length, so the fade starts at 1440 - 480 = 960.
    addSlot (1, addConstant (1440, 1.0f));
    player.play (1, 127, 0, 0, 0, false);

    const auto out = render (4, 480);

    for (int i = 0; i < 960; ++i)
        ASSERT_EQ (out.getSample (0, i), 1.0f) << i;

    for (int i = 0; i < 480; ++i)
        ASSERT_NEAR (out.getSample (1, 960 + i), 1.0f - (float) i / 480.0f, tolerance) << i;

    for (int i = 1440; i < 1920; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f) << i;
}

//==============================================================================
TEST_F (SamplePlayerEdges, SecondPressFadesTheFirstFromItsPosition)
{
    player.prepare (48000.0, 480, 2);
    // On a ramp the value tells the position, so a voice that fades from the wrong frame gives a
    // wrong sum.
    addSlot (1, addBuffer (1, 20000, [] (int, int i) { return (float) i / 20000.0f; }));

    player.play (1, 127, 0, 0, 0, false);
    render (10, 480); // the first voice stands at frame 4800

    ASSERT_TRUE (player.play (1, 127, 0, 0, 100, false));
    const auto out = render (1, 480);

    for (int j = 0; j < 480; ++j)
    {
        // The old voice starts to fade at the block's first frame and does not wait for the new
        // one's offset. At j = 240 it gives 5040 / 20000 * 0.5 = 0.126, and the new voice adds 140
        // / 20000 = 0.007.
        const auto fading = (float) (4800 + j) / 20000.0f * (1.0f - (float) j / 480.0f);
        const auto fresh = j >= 100 ? (float) (j - 100) / 20000.0f : 0.0f;
        ASSERT_NEAR (out.getSample (0, j), fading + fresh, 1.0e-5f) << j;
    }
}

// Float sums depend on their order: a project must render the same whichever
// of its slots was loaded first.
TEST (SamplePlayerMixOrder, SlotsAreMixedInBoxOrderWhateverOrderTheyWereLoadedIn)
{
    // Three constant samples whose float sum differs by order: 0.5 + 3e-8 - 0.5
    // leaves one step of 0.5, -0.5 + 3e-8 + 0.5 one step of 0.25.
    const std::array<float, 3> values { 0.5f, 3.0e-8f, -0.5f };

    const auto mixInLoadOrder = [&values] (const std::array<int, 3>& loadOrder) {
        testSupport::SamplePlayerRig rig { { 48000.0, 480, 2, 120.0, false } };
        rig.samples.prepare (48000.0, 480, 2);

        for (const auto id : loadOrder)
        {
            // The value belongs to the box id and not to the place in the load order, so each run
            // mixes the same three slots.
            const auto value = values[(size_t) (id - 1)];
            SampleSlot slot;
            slot.boxId = id;
            slot.gainLeft = 1.0f;
            slot.gainRight = 1.0f;
            slot.bufferIndex = testSupport::addSampleBuffer (
                rig.context, 1, 4800, 48000.0,
                [value] (int, int) { return value; },
                "/samples/mix-" + juce::String (id) + ".wav");
            // The slot list is shared with the renderer and is changed under its lock.
            const juce::ScopedLock sl (rig.context.slotLock);
            rig.context.slots.push_back (slot);
        }

        // Started in id order in each run, which leaves the load order as the only difference.
        for (int id = 1; id <= 3; ++id)
            rig.samples.play (id, 127, 0, 0, 0, false);

        juce::AudioBuffer<float> block (2, 480);
        block.clear();
        rig.samples.render (block);
        return block.getSample (0, 240);
    };

    const auto inBoxOrder = mixInLoadOrder ({ 1, 2, 3 });
    // If the tiny middle value were lost in rounding, the sum would be 0 and the comparisons below
    // could not tell one order from another.
    EXPECT_NE (inBoxOrder, 0.0f);
    // Compared exactly on purpose: mixed as loaded, this order and the next would both give the
    // smaller of the two steps.
    EXPECT_EQ (mixInLoadOrder ({ 3, 2, 1 }), inBoxOrder);
    EXPECT_EQ (mixInLoadOrder ({ 2, 3, 1 }), inBoxOrder);
}

struct VelocityCase
{
    int velocity;
    bool velocityEnabled;
    // Expected level on the left channel; the slots are added with half that gain on the right.
    float gain;
};

TEST_F (SamplePlayerEdges, SoundingFlagTellsWhetherTheLastBlockPlayedAnything)
{
    enum Step
    {
        playSlot,
        stopSlot,
        removeSlot,
        silence,
        renderBlock
    };

    struct Case
    {
        const char* name;
        std::vector<std::pair<Step, bool>> steps; ///< a step, and the flag expected after a rendered block
    };

    for (const auto& c : std::vector<Case> {
             { "nothing played", { { renderBlock, false } } },
             { "a short sample and its end", { { playSlot, false }, { renderBlock, true }, { renderBlock, true }, { renderBlock, false } } },
             { "a stopped voice while it fades", { { playSlot, false }, { renderBlock, true }, { stopSlot, false }, { renderBlock, true }, { renderBlock, false } } },
             { "a removed slot's last fade", { { playSlot, false }, { renderBlock, true }, { removeSlot, false }, { renderBlock, true }, { renderBlock, false } } },
             { "sounds off", { { playSlot, false }, { renderBlock, true }, { silence, false }, { renderBlock, false } } },
         })
    {
        SCOPED_TRACE (c.name);
        testSupport::SamplePlayerRig fresh { { 48000.0, 480, 2, 120.0, false } };
        auto& samples = fresh.samples;
        samples.prepare (48000.0, 480, 2);
        // 600 frames fill the first block and 120 frames of the second, so an undisturbed voice
        // sounds in two blocks and the third is silent.
        const auto index = testSupport::addSampleBuffer (
            fresh.context, 1, 600, 48000.0, [] (int, int) { return 0.5f; },
            "/samples/short.wav");
        testSupport::addSlotFor (fresh.context, 1, index, 600);
        juce::AudioBuffer<float> block (2, 480);
        int blocks = 0;

        for (const auto& [step, expected] : c.steps)
        {
            switch (step)
            {
                case playSlot:
                    samples.play (1, 127, 0, 0, 0, false);
                    break;
                case stopSlot:
                    samples.stop (1);
                    break;
                case removeSlot:
                {
                    // Only the context loses the slot here. The player finds out in its next block
                    // and fades the voice from the audio it still has, which is why that block
                    // counts as sounding.
                    const juce::ScopedLock sl (fresh.context.slotLock);
                    fresh.context.removeSlot (1);
                    break;
                }
                case silence:
                    samples.silenceAll();
                    break;
                case renderBlock:
                    block.clear();
                    samples.render (block);
                    // The flag describes the last rendered block, so it is only read after a
                    // render and the values paired with the other steps are ignored.
                    EXPECT_EQ (samples.sounding.load(), expected) << "block " << blocks;
                    ++blocks;
                    break;
            }
        }
    }
}

TEST_F (SamplePlayerEdges, VelocityScalesOnlyWithEnableVel)
{
    // Velocity maps linearly to velocity / 127, so 64 gives about 0.504; with scaling switched off
    // the same key press plays at full level.
    const VelocityCase cases[] = {
        { 64, true, 64.0f / 127.0f },
        { 64, false, 1.0f },
        { 127, true, 1.0f },
        { 1, true, 1.0f / 127.0f },
        { 200, true, 1.0f }, // beyond the 7-bit range: full velocity
    };

    player.prepare (48000.0, 480, 2);
    const auto buffer = addConstant (4800, 1.0f);
    int id = 1;

    for (const auto& c : cases)
    {
        addSlot (id, buffer, 0, 1.0f, 0.5f, c.velocityEnabled);
        player.play (id, c.velocity, 0, 0, 0, false);

        const auto out = render (1, 480);
        EXPECT_NEAR (out.getSample (0, 10), c.gain, tolerance) << c.velocity << " " << c.velocityEnabled;
        EXPECT_NEAR (out.getSample (1, 10), c.gain * 0.5f, tolerance) << c.velocity << " " << c.velocityEnabled;

        // Stops the voice at once, without a fade, so that the next case hears only its own slot.
        player.stopSlot (id);
        ++id;
    }
}

TEST_F (SamplePlayerEdges, OutputPairsFollowTheDevice)
{
    struct Case
    {
        int output;
        bool started;
    };

    // Four channels make two pairs, so outputs 0 and 1 exist. For the others play() must refuse
    // with false, and no channel may carry sound.
    const Case cases[] = { { 0, true }, { 1, true }, { 2, false }, { 3, false }, { 15, false } };

    player.prepare (48000.0, 480, 4);
    const auto buffer = addConstant (4800, 0.5f);

    for (const auto& c : cases)
    {
        const auto id = 10 + c.output;
        addSlot (id, buffer, c.output);
        EXPECT_EQ (player.play (id, 127, 0, 0, 0, false), c.started) << "pair " << c.output;

        const auto out = render (1, 480, 4);

        for (int channel = 0; channel < 4; ++channel)
        {
            // Integer division turns a channel into its pair: channels 2 and 3 belong to pair 1.
            const auto sounding = c.started && channel / 2 == c.output;
            EXPECT_EQ (out.getSample (channel, 100), sounding ? 0.5f : 0.0f) << "pair " << c.output << " channel " << channel;
        }

        player.stopSlot (id);
    }
}

TEST_F (SamplePlayerEdges, ChannelsOfThePairComeFromTheBuffer)
{
    player.prepare (48000.0, 480, 4);
    // A mono buffer has to reach both channels of its pair, while the stereo one keeps its sides
    // apart; the opposite signs would reveal swapped or summed channels.
    addSlot (1, addConstant (4800, 0.25f, 1), 1); // mono on pair 1
    addSlot (2, addBuffer (2, 4800, [] (int c, int) { return c == 0 ? 0.5f : -0.5f; }), 0); // stereo on pair 0

    player.play (1, 127, 0, 0, 0, false);
    player.play (2, 127, 0, 0, 0, false);
    const auto out = render (1, 480, 4);

    const float expected[] = { 0.5f, -0.5f, 0.25f, 0.25f };

    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ (out.getSample (channel, 200), expected[channel]) << channel;
}

TEST_F (SamplePlayerEdges, MasterVolumeScalesEverySlotAndThePreview)
{
    const float volumes[] = { 100.0f, 50.0f, 0.0f, -20.0f };
    // The volume is a percentage, and a negative one is held at 0 instead of inverting the signal.
    const float gains[] = { 1.0f, 0.5f, 0.0f, 0.0f };

    player.prepare (48000.0, 480, 4);
    const auto buffer = addConstant (48000, 1.0f);
    addSlot (7, buffer, 0);
    addSlot (Context::previewSlotId, buffer, 1);
    player.play (7, 127, 0, 0, 0, false);
    player.play (Context::previewSlotId, 127, 0, 0, 0, false);

    for (size_t i = 0; i < std::size (volumes); ++i)
    {
        // Changed while both voices sound: the new gain applies in full from the next block, as
        // frame 5 is already exact.
        context.sampleOverallVol = volumes[i];
        const auto out = render (1, 480, 4);
        EXPECT_EQ (out.getSample (0, 5), gains[i]) << volumes[i];
        EXPECT_EQ (out.getSample (2, 5), gains[i]) << volumes[i];
    }
}

TEST_F (SamplePlayerEdges, RepeatRestartsAtFullVelocityInTheNextBlock)
{
    player.prepare (48000.0, 480, 2);
    // Velocity scaling is on, so the level tells the key press (64 / 127) from the repeats, which
    // play at 1.0.
    addSlot (1, addConstant (100, 1.0f), 0, 1.0f, 1.0f, true);
    player.play (1, 64, 0, 0, 0, true);

    const auto out = render (3, 480);

    for (int block = 0; block < 3; ++block)
    {
        const auto gain = block == 0 ? 64.0f / 127.0f : 1.0f;

        // A repeating voice does not really end: no end fade.
        for (int i = 0; i < 100; ++i)
            ASSERT_NEAR (out.getSample (0, block * 480 + i), gain, tolerance) << block << " " << i;

        // The repeat waits for the next block: after its 100 frames the voice stays silent for the
        // other 380 and does not start over inside the same block.
        for (int i = 100; i < 480; ++i)
            ASSERT_EQ (out.getSample (0, block * 480 + i), 0.0f) << block << " " << i;
    }

    // Stops the test here if the slot is missing, since the next line dereferences the pointer.
    ASSERT_NE (player.findOwnSlot (1), nullptr);
    EXPECT_TRUE (player.findOwnSlot (1)->playing);
}

TEST_F (SamplePlayerEdges, ShortSamplePlaysWholeAtItsOffset)
{
    player.prepare (48000.0, 480, 2);
    addSlot (1, addConstant (100, 1.0f));
    player.play (1, 127, 0, 0, 200, false);

    const auto out = render (2, 480);

    for (int i = 0; i < 960; ++i)
    {
        // The whole sample lies inside its end-fade zone.
        const auto expected = i >= 200 && i < 300 ? 1.0f - (float) (i - 200) / 480.0f : 0.0f;
        // The fade starts at full level with the first frame and keeps its 480-frame slope, so the
        // last frame, 299, still has 1 - 99 / 480 = 0.79 when the sample runs out.
        ASSERT_NEAR (out.getSample (0, i), expected, tolerance) << i;
    }

    EXPECT_FALSE (contextPlaying (1));
}

TEST_F (SamplePlayerEdges, PairOutsideTheBlockBufferIsStopped)
{
    player.prepare (48000.0, 480, 4);
    addSlot (1, addConstant (4800, 1.0f), 1);
    ASSERT_TRUE (player.play (1, 127, 0, 0, 0, false));

    // Pair 1 was valid for the four prepared channels, but this block has only two. The voice must
    // end without writing to channels that do not exist.
    const auto out = render (1, 480, 2);

    EXPECT_EQ (out.getMagnitude (0, 480), 0.0f);
    EXPECT_FALSE (contextPlaying (1));
    // No fading voice may remain either, as it would aim at the same absent pair.
    EXPECT_FALSE (player.findOwnSlot (1)->fading);
}

TEST_F (SamplePlayerEdges, ClearBufferIsCopiedAndPeaksFollow)
{
    player.prepare (48000.0, 480, 2);
    addSlot (1, addConstant (4800, 0.5f), 0, 1.0f, 0.5f);

    // Nothing sounds: the buffer stays marked clear and the peaks read 0.
    juce::AudioBuffer<float> block (2, 480);
    block.clear();
    player.render (block);
    // JUCE drops this mark as soon as a write pointer is requested, so it also shows that an idle
    // player leaves the samples alone.
    EXPECT_TRUE (block.hasBeenCleared());
    EXPECT_EQ (context.outputLevelLeft.load(), 0.0f);
    EXPECT_EQ (context.outputLevelRight.load(), 0.0f);

    player.play (1, 127, 0, 0, 0, false);
    block.clear();
    player.render (block);
    EXPECT_EQ (block.getSample (0, 3), 0.5f);
    EXPECT_EQ (block.getSample (1, 3), 0.25f);
    EXPECT_FLOAT_EQ (context.outputLevelLeft.load(), 0.5f);
    EXPECT_FLOAT_EQ (context.outputLevelRight.load(), 0.25f);

    // A buffer that already holds sound is added to.
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.25f, 480);

    // The voice simply goes on from frame 480: left 0.25 + 0.5 = 0.75, right 0.25 + 0.25 = 0.5.
    player.render (block);
    EXPECT_EQ (block.getSample (0, 3), 0.75f);
    EXPECT_EQ (block.getSample (1, 3), 0.5f);
    // The peak is taken from the finished mix, including the sound that was in the buffer before,
    // and not from the player's share alone.
    EXPECT_FLOAT_EQ (context.outputLevelLeft.load(), 0.75f);
}

//==============================================================================
TEST_F (SamplePlayerLoadingWatch, ReportsAtTheFirstCheck)
{
    player.prepare (44100.0, 512, 2);
    ASSERT_EQ (player.checkPeriod, 8);

    render (1, 512); // block 0 checked with nothing pending
    // Set by hand with nothing left to load, so the next check must report that loading has
    // finished.
    player.loadPending = true;

    // With a period of 8 the checks fall on blocks 0 and 8; the blocks between must leave both
    // flags untouched.
    for (int b = 1; b < 8; ++b)
    {
        render (1, 512);
        ASSERT_TRUE (player.loadPending.load()) << "block " << b << " is no check";
        ASSERT_FALSE (player.loadFinished.load());
    }

    render (1, 512); // block 8
    EXPECT_FALSE (player.loadPending.load());
    EXPECT_TRUE (player.loadFinished.load());
    // One block before the flag was set, seven without a check and the one that reported make
    // nine.
    EXPECT_EQ (player.blockCounter, 9);
    EXPECT_TRUE (player.hasRendered.load());
}
} // namespace
} // namespace samplePlayerProcessorRenderTest
