#include "SamplePlayerProcessorRig.h"

namespace samplePlayerProcessorDecisionsTest
{
using namespace samplePlayerProcessorRig;

namespace
{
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
        int bufferIndex; // -2: the fixture's buffer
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
    addConstant (0, 0.0f); // an entry without audio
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
        int soundingFrames; // frames of the 1000-frame buffer that sound
    };

    const Case cases[] = {
        { 0, 5000, 0, 1000 }, // end beyond the buffer: to its end
        { 0, -20, 0, 1000 }, // a negative end is beyond it too
        { 5000, 0, 0, 0 }, // start beyond the buffer: nothing
        { -100, 0, 0, 0 }, // a negative start reads as beyond it
        { 990, 0, 0, 10 },
        { 0, 0, -40, 1000 }, // a negative offset reads as 0
        { 0, 0, 100000, 0 }, // an offset past the block waits for the next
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
} // namespace
} // namespace samplePlayerProcessorDecisionsTest
