#include "engine/players/SamplePlayerProcessor.h"

#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
constexpr float tolerance = 1.0e-6f;

/** A sample player on a Context with the processor's mirrors (volume 100 %),
    not prepared: each test chooses its device. Buffers and slots made by hand.
*/
struct SamplePlayerFixture : ::testing::Test
{
    testSupport::SamplePlayerRig rig { { 48000.0, 480, 2, 120.0, false } };
    Context& context = rig.context;
    SamplePlayerProcessor& player = rig.samples;

    /** Appends a buffer whose channel c holds fill (c, frame); returns its index. */
    int addBuffer (int numChannels, int numFrames, const std::function<float (int, int)>& fill)
    {
        return testSupport::addSampleBuffer (context, numChannels, numFrames, 48000.0, fill,
                                             "/samples/test-" + juce::String (context.loadedSamples.size()) + ".wav");
    }

    int addConstant (int numFrames, float value, int numChannels = 1)
    {
        return addBuffer (numChannels, numFrames, [value] (int, int) { return value; });
    }

    void addSlot (int id, int bufferIndex, int output = 0, float gainLeft = 1.0f, float gainRight = 1.0f,
                  bool velocityEnabled = false)
    {
        SampleSlot slot;
        slot.boxId = id;
        slot.bufferIndex = bufferIndex;
        slot.output = output;
        slot.gainLeft = gainLeft;
        slot.gainRight = gainRight;
        slot.velocityEnabled = velocityEnabled;

        const juce::ScopedLock sl (context.slotLock);
        context.slots.push_back (slot);
    }

    /** Renders numBlocks blocks into one buffer, each block cleared first. */
    juce::AudioBuffer<float> render (int numBlocks, int blockSize, int numChannels = 2)
    {
        juce::AudioBuffer<float> result (numChannels, numBlocks * blockSize);
        juce::AudioBuffer<float> block (numChannels, blockSize);

        for (int b = 0; b < numBlocks; ++b)
        {
            block.clear();
            player.render (block);

            for (int c = 0; c < numChannels; ++c)
                result.copyFrom (c, b * blockSize, block, c, 0, blockSize);
        }

        return result;
    }

    bool contextPlaying (int id)
    {
        const juce::ScopedLock sl (context.slotLock);
        return context.getSlot (id).playing;
    }

    /** Prepares samples for this fixture's device (48 kHz, blocks of 480,
        stereo) and renders one block, so that this thread owns its voices and
        its view of the slots is current; returns a block buffer to go on with.
    */
    static juce::AudioBuffer<float> prepareAndOwn (SamplePlayerProcessor& samples)
    {
        samples.prepare (48000.0, 480, 2);
        juce::AudioBuffer<float> block (2, 480);
        block.clear();
        samples.render (block);
        return block;
    }
};

using SamplePlayerPrepare = SamplePlayerFixture;
using SamplePlayerFade = SamplePlayerFixture;
using SamplePlayerEdges = SamplePlayerFixture;
using SamplePlayerLoopCalls = SamplePlayerFixture;
using SamplePlayerDecisions = SamplePlayerFixture;
using SamplePlayerHandOver = SamplePlayerFixture;
using SamplePlayerRealTime = SamplePlayerFixture;
using SamplePlayerRetirement = SamplePlayerFixture;
using SamplePlayerLoadingWatch = SamplePlayerFixture;

//==============================================================================
struct PrepareCase
{
    double rate;
    int blockSize;
    int fadeLength;
    int checkPeriod;
};

TEST_F (SamplePlayerPrepare, DerivesFadeLengthAndCheckPeriod)
{
    const PrepareCase cases[] = {
        { 44100.0, 512, 441, 8 },
        { 48000.0, 480, 480, 10 },
        { 48000.0, 256, 480, 18 },   // 18.75 blocks per 100 ms
        { 96000.0, 4096, 960, 2 },
        { 8000.0, 1024, 80, 1 },     // under one block per 100 ms: at least 1
        { 44100.0, 0, 441, 1 },      // no block size: at least 1
    };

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

    EXPECT_TRUE (player.play (1, 127, 0, 24000, 0, false));

    const auto out = render (60, 480);

    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < 23520; ++i)
            ASSERT_EQ (out.getSample (c, i), 1.0f) << "channel " << c << " frame " << i;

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
    addSlot (1, addBuffer (1, 20000, [] (int, int i) { return (float) i / 20000.0f; }));

    player.play (1, 127, 0, 0, 0, false);
    render (10, 480);   // the first voice stands at frame 4800

    ASSERT_TRUE (player.play (1, 127, 0, 0, 100, false));
    const auto out = render (1, 480);

    for (int j = 0; j < 480; ++j)
    {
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
            const auto value = values[(size_t) (id - 1)];
            SampleSlot slot;
            slot.boxId = id;
            slot.gainLeft = 1.0f;
            slot.gainRight = 1.0f;
            slot.bufferIndex = testSupport::addSampleBuffer (
                rig.context, 1, 4800, 48000.0,
                [value] (int, int) { return value; },
                "/samples/mix-" + juce::String (id) + ".wav");
            const juce::ScopedLock sl (rig.context.slotLock);
            rig.context.slots.push_back (slot);
        }

        for (int id = 1; id <= 3; ++id)
            rig.samples.play (id, 127, 0, 0, 0, false);

        juce::AudioBuffer<float> block (2, 480);
        block.clear();
        rig.samples.render (block);
        return block.getSample (0, 240);
    };

    const auto inBoxOrder = mixInLoadOrder ({ 1, 2, 3 });
    EXPECT_NE (inBoxOrder, 0.0f);
    EXPECT_EQ (mixInLoadOrder ({ 3, 2, 1 }), inBoxOrder);
    EXPECT_EQ (mixInLoadOrder ({ 2, 3, 1 }), inBoxOrder);
}

struct VelocityCase
{
    int velocity;
    bool velocityEnabled;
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
                    EXPECT_EQ (samples.sounding.load(), expected) << "block " << blocks;
                    ++blocks;
                    break;
            }
        }
    }
}

TEST_F (SamplePlayerEdges, VelocityScalesOnlyWithEnableVel)
{
    const VelocityCase cases[] = {
        { 64, true, 64.0f / 127.0f },
        { 64, false, 1.0f },
        { 127, true, 1.0f },
        { 1, true, 1.0f / 127.0f },
        { 200, true, 1.0f },   // beyond the 7-bit range: full velocity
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
            const auto sounding = c.started && channel / 2 == c.output;
            EXPECT_EQ (out.getSample (channel, 100), sounding ? 0.5f : 0.0f) << "pair " << c.output << " channel " << channel;
        }

        player.stopSlot (id);
    }
}

TEST_F (SamplePlayerEdges, ChannelsOfThePairComeFromTheBuffer)
{
    player.prepare (48000.0, 480, 4);
    addSlot (1, addConstant (4800, 0.25f, 1), 1);                                              // mono on pair 1
    addSlot (2, addBuffer (2, 4800, [] (int c, int) { return c == 0 ? 0.5f : -0.5f; }), 0);  // stereo on pair 0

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
    const float gains[] = { 1.0f, 0.5f, 0.0f, 0.0f };

    player.prepare (48000.0, 480, 4);
    const auto buffer = addConstant (48000, 1.0f);
    addSlot (7, buffer, 0);
    addSlot (Context::previewSlotId, buffer, 1);
    player.play (7, 127, 0, 0, 0, false);
    player.play (Context::previewSlotId, 127, 0, 0, 0, false);

    for (size_t i = 0; i < std::size (volumes); ++i)
    {
        context.sampleOverallVol = volumes[i];
        const auto out = render (1, 480, 4);
        EXPECT_EQ (out.getSample (0, 5), gains[i]) << volumes[i];
        EXPECT_EQ (out.getSample (2, 5), gains[i]) << volumes[i];
    }
}

TEST_F (SamplePlayerEdges, RepeatRestartsAtFullVelocityInTheNextBlock)
{
    player.prepare (48000.0, 480, 2);
    addSlot (1, addConstant (100, 1.0f), 0, 1.0f, 1.0f, true);
    player.play (1, 64, 0, 0, 0, true);

    const auto out = render (3, 480);

    for (int block = 0; block < 3; ++block)
    {
        const auto gain = block == 0 ? 64.0f / 127.0f : 1.0f;

        // A repeating voice does not really end: no end fade.
        for (int i = 0; i < 100; ++i)
            ASSERT_NEAR (out.getSample (0, block * 480 + i), gain, tolerance) << block << " " << i;

        for (int i = 100; i < 480; ++i)
            ASSERT_EQ (out.getSample (0, block * 480 + i), 0.0f) << block << " " << i;
    }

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
        ASSERT_NEAR (out.getSample (0, i), expected, tolerance) << i;
    }

    EXPECT_FALSE (contextPlaying (1));
}

TEST_F (SamplePlayerEdges, PairOutsideTheBlockBufferIsStopped)
{
    player.prepare (48000.0, 480, 4);
    addSlot (1, addConstant (4800, 1.0f), 1);
    ASSERT_TRUE (player.play (1, 127, 0, 0, 0, false));

    const auto out = render (1, 480, 2);

    EXPECT_EQ (out.getMagnitude (0, 480), 0.0f);
    EXPECT_FALSE (contextPlaying (1));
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

    player.render (block);
    EXPECT_EQ (block.getSample (0, 3), 0.75f);
    EXPECT_EQ (block.getSample (1, 3), 0.5f);
    EXPECT_FLOAT_EQ (context.outputLevelLeft.load(), 0.75f);
}

//==============================================================================
/** Frames of the loop fixture: distinct values, so a frame shows where it came from. */
float loopValue (int frame)
{
    return (float) (frame % 1000 + 1) / 1000.0f;
}

TEST_F (SamplePlayerLoopCalls, PlayAtHandsOverAtTheBarLine)
{
    struct Case
    {
        bool restart;
        bool oldVoiceUntilOffset;
    };

    const Case cases[] = { { false, true }, { true, false } };

    player.prepare (48000.0, 480, 2);
    addSlot (1, addBuffer (1, 48000, [] (int, int i) { return loopValue (i); }));

    for (const auto& c : cases)
    {
        player.stopSlot (1);
        player.playAt (1, 0, 0, 0, true);
        render (5, 480);   // the voice stands at frame 2400

        player.playAt (1, 0, 0, 100, c.restart);
        const auto out = render (1, 480);

        for (int j = 0; j < 100; ++j)
            ASSERT_EQ (out.getSample (0, j), c.oldVoiceUntilOffset ? loopValue (2400 + j) : 0.0f) << c.restart << " " << j;

        for (int j = 100; j < 480; ++j)
            ASSERT_EQ (out.getSample (0, j), loopValue (j - 100)) << c.restart << " " << j;
    }
}

TEST_F (SamplePlayerLoopCalls, LoopVoicePassesItsBarLinesSeamlessly)
{
    // A one-bar loop of 1000 frames in 300-frame blocks, restarted on every bar
    // line as the loop player does: the stream is the loop, frame for frame.
    constexpr int blockSize = 300;
    constexpr int loopLength = 1000;

    player.prepare (48000.0, blockSize, 2);
    addSlot (1, addBuffer (1, loopLength, [] (int, int i) { return loopValue (i); }));
    player.playAt (1, 0, loopLength, 0, true);

    juce::AudioBuffer<float> block (2, blockSize);

    for (int b = 0; b < 40; ++b)
    {
        block.clear();
        player.render (block);

        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (block.getSample (0, i), loopValue ((b * blockSize + i) % loopLength)) << "block " << b << " frame " << i;

        // The next block's bar line, if it has one.
        const auto nextStart = (b + 1) * blockSize;
        const auto barLine = (nextStart + loopLength - 1) / loopLength * loopLength;

        if (barLine < nextStart + blockSize)
            player.playAt (1, 0, loopLength, barLine - nextStart, false);
    }
}

TEST_F (SamplePlayerLoopCalls, ReleaseWithAndWithoutHandOver)
{
    struct Case
    {
        int handOver;
        bool fades;
    };

    const Case cases[] = { { 0, false }, { 37, true }, { -1, true } };

    player.prepare (48000.0, 480, 2);
    addSlot (1, addBuffer (1, 48000, [] (int, int i) { return loopValue (i); }));

    for (const auto& c : cases)
    {
        player.stopSlot (1);
        player.playAt (1, 0, 0, 0, true);
        render (3, 480);   // frame 1440

        player.release (1, c.handOver);
        EXPECT_FALSE (player.findOwnSlot (1)->playing);
        const auto out = render (2, 480);

        for (int j = 0; j < 960; ++j)
        {
            const auto expected = c.fades && j < 480 ? loopValue (1440 + j) * (1.0f - (float) j / 480.0f) : 0.0f;
            ASSERT_NEAR (out.getSample (0, j), expected, 1.0e-5f) << c.handOver << " " << j;
        }
    }
}

TEST_F (SamplePlayerLoopCalls, StopSlotSilencesBothVoicesAtOnce)
{
    player.prepare (48000.0, 480, 2);
    addSlot (1, addConstant (48000, 1.0f));
    player.play (1, 127, 0, 0, 0, false);
    render (2, 480);
    player.play (1, 127, 0, 0, 0, false);   // main and fade voice both sound now
    ASSERT_TRUE (player.findOwnSlot (1)->fading);

    player.stopSlot (1);
    const auto out = render (1, 480);

    EXPECT_EQ (out.getMagnitude (0, 480), 0.0f);
    EXPECT_FALSE (contextPlaying (1));
}

TEST_F (SamplePlayerLoopCalls, StopAllButPreviewKeepsThePreview)
{
    player.prepare (48000.0, 480, 4);
    const auto buffer = addConstant (48000, 1.0f);
    addSlot (3, buffer, 0);
    addSlot (4, buffer, 0);
    addSlot (Context::previewSlotId, buffer, 1);

    for (const auto id : { 3, 4, Context::previewSlotId })
        player.play (id, 127, 0, 0, 0, false);

    render (1, 480, 4);
    player.stopAllButPreview();
    const auto out = render (2, 480, 4);

    for (int j = 0; j < 960; ++j)
    {
        // Both boxes fade out over 10 ms, the preview sounds on.
        const auto boxes = j < 480 ? 2.0f * (1.0f - (float) j / 480.0f) : 0.0f;
        ASSERT_NEAR (out.getSample (0, j), boxes, 1.0e-5f) << j;
        ASSERT_EQ (out.getSample (2, j), 1.0f) << j;
    }
}

TEST_F (SamplePlayerLoopCalls, SilenceAllStopsEveryVoiceAndThePreviewAtTheNextBlock)
{
    player.prepare (48000.0, 480, 4);
    const auto buffer = addConstant (48000, 1.0f);
    addSlot (3, buffer, 0);
    addSlot (4, buffer, 0);
    addSlot (5, buffer, 0);
    addSlot (Context::previewSlotId, buffer, 1);

    for (const auto id : { 3, 4, 5, Context::previewSlotId })
        player.play (id, 127, 0, 0, 0, false);

    render (1, 480, 4);
    player.play (3, 127, 0, 0, 0, false); // slot 3 sounds with both voices

    {
        // Slot 4 disappears: its voice fades out from the old audio in the next block.
        const juce::ScopedLock sl (context.slotLock);
        context.removeSlot (4);
    }

    std::thread caller ([this] { player.silenceAll(); });
    caller.join();
    EXPECT_EQ (player.getNumHandOvers(), 1);

    const auto out = render (1, 480, 4);

    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ (out.getMagnitude (channel, 0, 480), 0.0f) << channel;

    for (const auto id : { 3, 5, Context::previewSlotId })
    {
        EXPECT_FALSE (contextPlaying (id)) << id;
        EXPECT_FALSE (player.findOwnSlot (id)->fading) << id;
    }

    EXPECT_FALSE (player.sounding.load());

    // Slots still play afterwards.
    player.play (5, 127, 0, 0, 0, false);
    EXPECT_EQ (render (1, 480, 4).getSample (0, 100), 1.0f);
}

TEST_F (SamplePlayerLoopCalls, CutSlotToBars)
{
    struct Case
    {
        double samplesPerBar;
        int boxId;
        int endPosition;   // expected after the cut
        bool playing;      // expected after the cut
    };

    // The voice stands at frame 960 of a 10000-frame buffer.
    const Case cases[] = {
        { 1000.0, 1, 1000, true },
        { 3000.0, 1, 3000, true },
        { 700.5, 1, 1401, true },        // round (2 * 700.5)
        { 480.0, 1, 960, true },         // exactly on a bar line: ends at once
        { 20000.0, 1, 10000, true },     // capped at the buffer's length
        { 0.0, 1, 10000, true },         // no bar length: nothing
        { -5.0, 1, 10000, true },
        { std::nan (""), 1, 10000, true },
        { 1000.0, 99, 10000, true },     // no such slot: the voice of slot 1 is untouched
    };

    player.prepare (48000.0, 480, 2);
    addSlot (1, addConstant (10000, 1.0f));

    for (const auto& c : cases)
    {
        player.stopSlot (1);
        player.playAt (1, 0, 0, 0, true);
        render (2, 480);

        player.cutSlotToBars (c.boxId, c.samplesPerBar);
        const auto* slot = player.findOwnSlot (1);
        EXPECT_EQ (slot->endPosition, c.endPosition) << c.samplesPerBar << " " << c.boxId;
        EXPECT_EQ (slot->playing, c.playing) << c.samplesPerBar << " " << c.boxId;
    }

    // On a bar line the next block is silent; a cut ahead ends with the fade.
    player.stopSlot (1);
    player.playAt (1, 0, 0, 0, true);
    render (2, 480);
    player.cutSlotToBars (1, 480.0);
    EXPECT_EQ (render (1, 480).getMagnitude (0, 480), 0.0f);

    player.stopSlot (1);
    player.playAt (1, 0, 0, 0, true);
    render (2, 480);
    player.cutSlotToBars (1, 1920.0);   // ends at 1920: frames 1440-1919 fade
    const auto out = render (2, 480);

    for (int j = 0; j < 960; ++j)
    {
        const auto expected = j < 480 ? 1.0f : (j < 960 ? 1.0f - (float) (j - 480) / 480.0f : 0.0f);
        ASSERT_NEAR (out.getSample (0, j), expected, tolerance) << j;
    }

    EXPECT_FALSE (player.findOwnSlot (1)->playing);

    // Position 0 gives an end of 0: the main voice stops.
    player.playAt (1, 0, 0, 0, true);
    player.cutSlotToBars (1, 1000.0);
    EXPECT_FALSE (player.findOwnSlot (1)->playing);
}

//==============================================================================
TEST_F (SamplePlayerDecisions, VelocityZeroOnlyStops)
{
    player.prepare (48000.0, 480, 2);
    addSlot (1, addConstant (48000, 1.0f));
    render (1, 480);

    // Idle: nothing starts.
    EXPECT_FALSE (player.play (1, 0, 0, 0, 0, false));
    EXPECT_FALSE (player.play (1, -3, 0, 0, 0, false));
    EXPECT_EQ (render (1, 480).getMagnitude (0, 480), 0.0f);

    // Sounding: it fades out and does not start again.
    player.play (1, 127, 0, 0, 0, false);
    render (1, 480);
    EXPECT_FALSE (player.play (1, 0, 0, 0, 0, false));
    const auto out = render (2, 480);

    for (int j = 0; j < 960; ++j)
        ASSERT_NEAR (out.getSample (0, j), j < 480 ? 1.0f - (float) j / 480.0f : 0.0f, tolerance) << j;

    EXPECT_FALSE (contextPlaying (1));
}

TEST_F (SamplePlayerDecisions, OutsideSlotValues)
{
    struct Case
    {
        const char* name;
        int bufferIndex;   // -2: the fixture's buffer
        int output;
        bool plays;
        int soundingPair;
    };

    const Case cases[] = {
        { "out 20 reads as pair 0", -2, 20, true, 0 },
        { "out -1 reads as pair 0", -2, -1, true, 0 },
        { "no buffer", -1, 0, false, -1 },
        { "index beyond the list", 99, 0, false, -1 },
        { "negative index", -7, 0, false, -1 },
    };

    player.prepare (48000.0, 480, 4);
    const auto buffer = addConstant (4800, 1.0f);
    addConstant (0, 0.0f);   // an entry without audio
    int id = 20;

    for (const auto& c : cases)
    {
        addSlot (id, c.bufferIndex == -2 ? buffer : c.bufferIndex, c.output);
        EXPECT_EQ (player.play (id, 127, 0, 0, 0, false), c.plays) << c.name;

        auto out = render (1, 480, 4);

        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ (out.getSample (channel, 50), channel / 2 == c.soundingPair ? 1.0f : 0.0f) << c.name << " " << channel;

        player.stopSlot (id);
        player.playAt (id, 0, 0, 0, true);
        out = render (1, 480, 4);
        EXPECT_EQ (out.getSample (0, 50), c.plays ? 1.0f : 0.0f) << c.name << " (playAt)";
        EXPECT_EQ (player.findOwnSlot (id)->playing, c.plays) << c.name;

        player.stopSlot (id);
        ++id;
    }

    // The entry without audio is skipped as well.
    addSlot (40, buffer + 1);
    EXPECT_FALSE (player.play (40, 127, 0, 0, 0, false));
    EXPECT_EQ (player.getOwnBufferLength (40), 0);
}

TEST_F (SamplePlayerDecisions, ReadsNeverPassTheBuffer)
{
    struct Case
    {
        int start;
        int end;
        int offset;
        int soundingFrames;   // frames of the 1000-frame buffer that sound
    };

    const Case cases[] = {
        { 0, 5000, 0, 1000 },      // end beyond the buffer: to its end
        { 0, -20, 0, 1000 },       // a negative end is beyond it too
        { 5000, 0, 0, 0 },         // start beyond the buffer: nothing
        { -100, 0, 0, 0 },         // a negative start reads as beyond it
        { 990, 0, 0, 10 },
        { 0, 0, -40, 1000 },       // a negative offset reads as 0
        { 0, 0, 100000, 0 },       // an offset past the block waits for the next
    };

    player.prepare (48000.0, 1024, 2);
    // A buffer of exactly 1000 frames, so that ASan sees any read past it.
    addSlot (1, addConstant (1000, 1.0f));

    for (const auto& c : cases)
    {
        player.stopSlot (1);
        player.play (1, 127, c.start, c.end, c.offset, false);
        const auto out = render (1, 1024);

        int sounding = 0;

        for (int i = 0; i < 1024; ++i)
            if (out.getSample (0, i) != 0.0f)
                ++sounding;

        EXPECT_EQ (sounding, c.soundingFrames) << c.start << " " << c.end << " " << c.offset;

        player.stopSlot (1);
        player.playAt (1, c.start, c.end, c.offset, true);
        render (2, 1024);
    }
}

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
    addSlot (3, 0, 1);   // pair 1 on a stereo device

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
            const auto sine = testSupport::addSampleBuffer (context, 1, 96000, 48000.0,
                                                            [] (int, int i) { return std::sin ((float) i * 0.01f); },
                                                            "/samples/sine.wav");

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
            EXPECT_FALSE (released.load()) << "the blocks under test must run while the lock is held";
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (actual.getSample (c, i), expected.getSample (c, i)) << "block " << b << " frame " << i;

        if (b == 15)
        {
            EXPECT_EQ (locked.player.findOwnSlot (2)->position, blockSize - 123);
        }

        if (b == 19)
            testedBlocksDone = true;
    }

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
    EXPECT_EQ (locked.context.getSlot (2).position, (numBlocks + 1 - 15) * blockSize - 123);
}

TEST_F (SamplePlayerRealTime, SteadyStateAllocatesNothing)
{
    player.prepare (48000.0, 256, 4);
    const auto mono = addConstant (48000, 0.1f);
    const auto stereo = addConstant (48000, 0.1f, 2);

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
    std::size_t allocated = 0;

    for (const auto onOwner : { true, false })
    {
        // No SCOPED_TRACE here: it allocates.
        startAll();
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
    render (2, 256);   // frame 512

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
    render (2, 256);   // frame 512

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
    addSlot (2, addConstant (6000, 0.25f));   // a neighbour that keeps sounding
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

//==============================================================================
TEST_F (SamplePlayerLoadingWatch, ReportsAtTheFirstCheck)
{
    player.prepare (44100.0, 512, 2);
    ASSERT_EQ (player.checkPeriod, 8);

    render (1, 512);   // block 0 checked with nothing pending
    player.loadPending = true;

    for (int b = 1; b < 8; ++b)
    {
        render (1, 512);
        ASSERT_TRUE (player.loadPending.load()) << "block " << b << " is no check";
        ASSERT_FALSE (player.loadFinished.load());
    }

    render (1, 512);   // block 8
    EXPECT_FALSE (player.loadPending.load());
    EXPECT_TRUE (player.loadFinished.load());
    EXPECT_EQ (player.blockCounter, 9);
    EXPECT_TRUE (player.hasRendered.load());
}
} // namespace
