#pragma once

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

/* What the sample player's tests share: the fixture and its suites. */
namespace samplePlayerProcessorRig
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
} // namespace samplePlayerProcessorRig
