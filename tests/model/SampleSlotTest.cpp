#include "model/LoadedSample.h"
#include "model/SampleSlot.h"

#include <gtest/gtest.h>

TEST (SampleSlotRecord, NewSlotIsSilentWithUnitFactors)
{
    const SampleSlot slot;

    EXPECT_EQ (slot.bufferIndex, -1);
    EXPECT_FALSE (slot.playing);
    EXPECT_FALSE (slot.fading);
    EXPECT_EQ (slot.position, 0);
    EXPECT_EQ (slot.fadePosition, 0);
    EXPECT_EQ (slot.velocityGain, 1.0f);
    EXPECT_EQ (slot.fadeVelocityGain, 1.0f);
    EXPECT_EQ (slot.endFadeGain, 1.0);
    EXPECT_EQ (slot.fadeGain, 1.0);
    EXPECT_EQ (slot.gainLeft, 0.0f);
    EXPECT_EQ (slot.gainRight, 0.0f);
    EXPECT_FALSE (slot.velocityEnabled);
    EXPECT_FALSE (slot.gainsChanged);
}

TEST (SampleSlotRecord, LoadedSampleClearEmptiesInPlace)
{
    LoadedSample sample;
    EXPECT_EQ (sample.buffer.getNumChannels(), 0);
    EXPECT_EQ (sample.sampleRate, 44100.0);

    sample.buffer.setSize (2, 100);
    sample.sampleRate = 48000.0;
    sample.numSamples = 100;
    sample.duration = 100.0 / 48000.0;
    sample.filePath = "/a.wav";
    sample.cacheFile = "/cache/x.wav";
    sample.processKey = "key";
    sample.tempo = 120;
    sample.numChannels = 2;
    sample.fromCache = true;

    sample.clear();

    EXPECT_EQ (sample.buffer.getNumChannels(), 0);
    EXPECT_EQ (sample.buffer.getNumSamples(), 0);
    EXPECT_EQ (sample.sampleRate, 0.0);
    EXPECT_EQ (sample.numSamples, 0u);
    EXPECT_EQ (sample.duration, 0.0);
    EXPECT_TRUE (sample.filePath.isEmpty());
    EXPECT_TRUE (sample.cacheFile.isEmpty());
    EXPECT_TRUE (sample.processKey.isEmpty());
    EXPECT_EQ (sample.tempo, 0);
    EXPECT_EQ (sample.numChannels, 0);
    EXPECT_FALSE (sample.fromCache);
}
