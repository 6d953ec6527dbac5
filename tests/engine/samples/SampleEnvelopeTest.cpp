/*
 * Checks how stereo or mono audio is reduced to a fixed row of peak and rms bins. Each test fills
 * sample arrays by hand, passes channel pointers and a frame count to SampleEnvelope::compute, and
 * compares single bins with values worked out on paper. The cases cover uneven bin sizes, too
 * little input, silence and channels that cancel.
 */
#include "engine/samples/SampleEnvelope.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** Stereo audio of a length, silent but where set. */
struct StereoAudio
{
    // Both channels get the same length, because measure() passes the size of left as the frame
    // count for the two of them.
    explicit StereoAudio (int frames) : left ((size_t) frames, 0.0f), right ((size_t) frames, 0.0f) {}

    SampleEnvelope measure()
    {
        const float* channels[] = { left.data(), right.data() };
        return SampleEnvelope::compute (channels, 2, (int) left.size());
    }

    std::vector<float> left, right;
};
} // namespace

TEST (SampleEnvelopeCompute, BinsOfTheMonoMixAndALastBinThatRunsToTheEnd)
{
    // 300 frames: bins of 2 frames, the last one frames 254 to 299 (46 frames).
    StereoAudio audio (300);
    audio.left[0] = audio.right[0] = 0.5f;    // bin 0: mono 0.5, 0.5
    audio.left[1] = audio.right[1] = 0.5f;
    audio.left[2] = 1.0f;                     // bin 1: mono 0.5, 0
    // The sample is negative while the expected peak is +1, so peaks go by magnitude.
    audio.left[299] = audio.right[299] = -1.0f; // bin 127: mono -1 once in 46 frames

    const auto envelope = audio.measure();
    ASSERT_TRUE (envelope.valid);

    // Peaks 0.5, 0.5, 1 over the largest 1; levels 0.5, sqrt (0.25 / 2),
    // sqrt (1 / 46) over the largest 0.5.
    EXPECT_FLOAT_EQ (envelope.peak[0], 0.5f);
    EXPECT_FLOAT_EQ (envelope.peak[1], 0.5f);
    EXPECT_FLOAT_EQ (envelope.peak[127], 1.0f);
    EXPECT_FLOAT_EQ (envelope.rms[0], 1.0f);
    // Peak and rms are scaled separately: sqrt (0.125) = 0.353553 over 0.5 gives 0.707107,
    // although the largest peak is 1.
    EXPECT_NEAR (envelope.rms[1], 0.707107f, 1.0e-6f);
    EXPECT_NEAR (envelope.rms[127], 0.294884f, 1.0e-6f);

    for (int bin = 2; bin < 127; ++bin)
    {
        EXPECT_EQ (envelope.peak[(size_t) bin], 0.0f) << bin;
        EXPECT_EQ (envelope.rms[(size_t) bin], 0.0f) << bin;
    }
}

TEST (SampleEnvelopeCompute, TooLittleAudioGivesAnInvalidEnvelope)
{
    struct Row { int frames; int channels; bool valid; };
    // The last bin may start exactly at the end but not beyond it: with one frame per bin it
    // starts at frame 127, which 127 frames allow and 126 do not.
    const Row rows[] = {
        { 100, 2, false },  // bins would start past the end
        { 126, 2, false },
        { 127, 2, true },   // one frame per bin, the last bin empty
        { 4000, 0, false },
    };

    for (const auto& row : rows)
    {
        std::vector<float> samples ((size_t) row.frames, 0.25f);
        const float* channels[] = { samples.data(), samples.data() };
        const auto envelope = SampleEnvelope::compute (channels, row.channels, row.frames);

        EXPECT_EQ (envelope.valid, row.valid) << row.frames << " frames, " << row.channels << " channels";

        if (row.valid)
        {
            EXPECT_FLOAT_EQ (envelope.peak[126], 1.0f);
            EXPECT_EQ (envelope.peak[127], 0.0f);
        }
        else
        {
            EXPECT_EQ (envelope.peak[0], 0.0f);
            EXPECT_EQ (envelope.rms[0], 0.0f);
        }
    }
}

TEST (SampleEnvelopeCompute, SilenceIsValidAndStaysZero)
{
    StereoAudio audio (1000);
    const auto envelope = audio.measure();

    EXPECT_TRUE (envelope.valid);

    // There is no largest value to scale by here; a division by zero would give NaN, which fails
    // these comparisons.
    for (int bin = 0; bin < SampleEnvelope::numBins; ++bin)
    {
        EXPECT_EQ (envelope.peak[(size_t) bin], 0.0f);
        EXPECT_EQ (envelope.rms[(size_t) bin], 0.0f);
    }
}

TEST (SampleEnvelopeCompute, ChannelsThatCancelOutAreSilent)
{
    StereoAudio audio (1280);

    for (size_t i = 0; i < audio.left.size(); ++i)
    {
        audio.left[i] = 0.8f;
        audio.right[i] = -0.8f;
    }

    // Mono is (1.0 - 0.8) / 2 = 0.1, the only sound left, so scaling lifts it to 1. At 1280 frames
    // a bin has 10 frames, which puts frame 5 in bin 0.
    audio.left[5] = 1.0f; // bin 0 only: mono 0.1

    const auto envelope = audio.measure();
    EXPECT_FLOAT_EQ (envelope.peak[0], 1.0f);
    EXPECT_EQ (envelope.peak[1], 0.0f);
}
