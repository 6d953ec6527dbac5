/*
 * Checks what happens to a loaded sample's audio and its descriptive fields when the sample is
 * created, copied or moved. One helper builds a sample with a distinct value in its fields and
 * another compares a sample with those values, so a field lost on the way shows up. Copies must
 * have audio memory of their own, while moves must hand over the existing memory, which the tests
 * see by comparing channel pointers.
 */
#include "model/LoadedSample.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
/** Two channels of three frames: 0.1, 0.2, 0.3 and -0.1, -0.2, -0.3. */
LoadedSample makeSample()
{
    // The values differ from the defaults, for example 48000 against 44100 for the sample rate, so
    // a field that was not carried over can't pass by chance. A new field belongs here and in
    // expectSameAsMade().
    LoadedSample sample;
    sample.buffer.setSize (2, 3);

    for (int frame = 0; frame < 3; ++frame)
    {
        sample.buffer.setSample (0, frame, 0.1f * (float) (frame + 1));
        sample.buffer.setSample (1, frame, -0.1f * (float) (frame + 1));
    }

    sample.sampleRate = 48000.0;
    sample.numSamples = 3;
    sample.duration = 3.0 / 48000.0;
    sample.filePath = "/x/Loops/beat.wav";
    sample.tempo = 128;
    sample.numerator = 3;
    sample.denominator = 4;
    sample.beats = 8;
    sample.rootNote = 57;
    sample.numChannels = 2;
    sample.processKey = "k1";
    sample.cacheFile = "/cache/abc.wav";
    sample.fromCache = true;
    sample.metadataJson = "{\"name\":\"Beat\"}";
    sample.keyText = "Am";
    return sample;
}

void expectSameAsMade (const LoadedSample& sample)
{
    // The sizes are fatal checks because the sample reads below would otherwise go past the
    // buffer. A fatal failure leaves only this helper, and the calling test goes on.
    ASSERT_EQ (sample.buffer.getNumChannels(), 2);
    ASSERT_EQ (sample.buffer.getNumSamples(), 3);
    EXPECT_FLOAT_EQ (sample.buffer.getSample (0, 2), 0.3f);
    EXPECT_FLOAT_EQ (sample.buffer.getSample (1, 0), -0.1f);
    EXPECT_EQ (sample.sampleRate, 48000.0);
    EXPECT_EQ (sample.numSamples, 3u);
    EXPECT_EQ (sample.duration, 3.0 / 48000.0);
    EXPECT_EQ (sample.filePath, "/x/Loops/beat.wav");
    EXPECT_EQ (sample.tempo, 128);
    EXPECT_EQ (sample.numerator, 3);
    EXPECT_EQ (sample.denominator, 4);
    EXPECT_EQ (sample.beats, 8);
    EXPECT_EQ (sample.rootNote, 57);
    EXPECT_EQ (sample.numChannels, 2);
    EXPECT_EQ (sample.processKey, "k1");
    EXPECT_EQ (sample.cacheFile, "/cache/abc.wav");
    EXPECT_TRUE (sample.fromCache);
    EXPECT_EQ (sample.metadataJson, "{\"name\":\"Beat\"}");
    EXPECT_EQ (sample.keyText, "Am");
}

TEST (LoadedSample, DefaultHasNoAudio)
{
    const LoadedSample sample;
    EXPECT_EQ (sample.buffer.getNumChannels(), 0);
    EXPECT_EQ (sample.buffer.getNumSamples(), 0);
    EXPECT_EQ (sample.sampleRate, 44100.0);
    EXPECT_EQ (sample.numSamples, 0u);
    EXPECT_EQ (sample.duration, 0.0);
    EXPECT_TRUE (sample.filePath.isEmpty());
    EXPECT_TRUE (sample.processKey.isEmpty());
    EXPECT_TRUE (sample.cacheFile.isEmpty());
    EXPECT_TRUE (sample.metadataJson.isEmpty());
    EXPECT_TRUE (sample.keyText.isEmpty());
    EXPECT_FALSE (sample.fromCache);
}

TEST (LoadedSample, CopiesOwnTheirAudio)
{
    auto source = makeSample();

    LoadedSample constructed (source);
    LoadedSample assigned;
    // The target starts with another shape, one channel of ten frames, so assignment has to
    // replace both dimensions and the old contents.
    assigned.buffer.setSize (1, 10);
    assigned = source;

    for (auto* copy : { &constructed, &assigned })
    {
        expectSameAsMade (*copy);
        EXPECT_NE (copy->buffer.getReadPointer (0), source.buffer.getReadPointer (0));
    }

    // Changes go both ways: first the source is altered and the copies must hold, then a copy is
    // altered and the source must hold.
    source.buffer.setSample (0, 2, 9.0f);
    source.filePath = "/y.wav";
    EXPECT_FLOAT_EQ (constructed.buffer.getSample (0, 2), 0.3f);
    EXPECT_FLOAT_EQ (assigned.buffer.getSample (0, 2), 0.3f);
    EXPECT_EQ (assigned.filePath, "/x/Loops/beat.wav");

    constructed.buffer.setSample (1, 1, 5.0f);
    EXPECT_FLOAT_EQ (source.buffer.getSample (1, 1), -0.2f);

    // The reference names the same object, which makes this a self-assignment; audio and fields
    // must survive it.
    const auto& same = assigned;
    assigned = same;
    expectSameAsMade (assigned);
}

TEST (LoadedSample, CopyOfABufferOnForeignMemoryOwnsItsSamples)
{
    // This AudioBuffer constructor only refers to the caller's arrays. A copy that kept the
    // reference would read 7 after the write below, instead of the 1 it was made from.
    float left[] = { 1.0f, 2.0f };
    float* channels[] = { left };

    LoadedSample source;
    source.buffer = juce::AudioBuffer<float> (channels, 1, 2);

    const LoadedSample copy (source);
    left[0] = 7.0f;
    EXPECT_FLOAT_EQ (copy.buffer.getSample (0, 0), 1.0f);
}

TEST (LoadedSample, MovingTakesTheStorage)
{
    auto source = makeSample();
    // Kept from before the move; finding the same address afterwards shows that the audio was
    // handed over and not copied.
    const auto* samples = source.buffer.getReadPointer (0);

    LoadedSample moved (std::move (source));
    expectSameAsMade (moved);
    EXPECT_EQ (moved.buffer.getReadPointer (0), samples);

    // NOLINTBEGIN(bugprone-use-after-move): the moved-from state is what is checked.
    EXPECT_EQ (source.buffer.getNumChannels(), 0);
    EXPECT_TRUE (source.filePath.isEmpty());
    EXPECT_TRUE (source.processKey.isEmpty());
    EXPECT_TRUE (source.cacheFile.isEmpty());
    EXPECT_TRUE (source.metadataJson.isEmpty());
    EXPECT_TRUE (source.keyText.isEmpty());
    // NOLINTEND(bugprone-use-after-move)

    LoadedSample assigned;
    assigned = std::move (moved);
    expectSameAsMade (assigned);
    EXPECT_EQ (assigned.buffer.getReadPointer (0), samples);
    EXPECT_TRUE (moved.filePath.isEmpty()); // NOLINT(bugprone-use-after-move)

    // Growing the list moves entries rather than copying their audio.
    std::vector<LoadedSample> list;
    // The address is taken while the list has one entry. Growing to 40 exceeds the usual capacity
    // and relocates that entry; std::vector moves it only if the move constructor is noexcept or
    // copying is impossible, and otherwise copies, which would change the address.
    list.push_back (makeSample());
    const auto* first = list[0].buffer.getReadPointer (0);
    list.resize (40);
    EXPECT_EQ (list[0].buffer.getReadPointer (0), first);
}
} // namespace
