#include "SamplePlayerProcessorRig.h"

namespace samplePlayerProcessorLoopCallsTest
{
using namespace samplePlayerProcessorRig;

namespace
{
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
        render (5, 480); // the voice stands at frame 2400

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
        render (3, 480); // frame 1440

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
    player.play (1, 127, 0, 0, 0, false); // main and fade voice both sound now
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
        int endPosition; // expected after the cut
        bool playing; // expected after the cut
    };

    // The voice stands at frame 960 of a 10000-frame buffer.
    const Case cases[] = {
        { 1000.0, 1, 1000, true },
        { 3000.0, 1, 3000, true },
        { 700.5, 1, 1401, true }, // round (2 * 700.5)
        { 480.0, 1, 960, true }, // exactly on a bar line: ends at once
        { 20000.0, 1, 10000, true }, // capped at the buffer's length
        { 0.0, 1, 10000, true }, // no bar length: nothing
        { -5.0, 1, 10000, true },
        { std::nan (""), 1, 10000, true },
        { 1000.0, 99, 10000, true }, // no such slot: the voice of slot 1 is untouched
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
    player.cutSlotToBars (1, 1920.0); // ends at 1920: frames 1440-1919 fade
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
} // namespace
} // namespace samplePlayerProcessorLoopCallsTest
