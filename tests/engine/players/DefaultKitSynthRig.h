#pragma once

#include "engine/players/DefaultKitSynth.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

/* What the default kit's tests share: the kit written out by hand, one kit
   decoded for the whole process and a recorder of rendered blocks. */
namespace defaultKitSynthRig
{
constexpr double sampleRate = 48000.0;
constexpr float minus60dB = 0.001f;

struct ExpectedKitEntry
{
    int note;
    const char* shortName;
    const char* longName;
    const char* category;
};

// The kit, written out by hand, spelling included.
const ExpectedKitEntry expectedKit[] = {
    { 35, "AKick", "Acoustic kick", "kick" },
    { 36, "EKick", "Electric kick", "kick" },
    { 37, "Stick", "Stick", "stick" },
    { 38, "Snare", "Snare", "snare" },
    { 39, "Clap", "Clap", "clap" },
    { 40, "ESnar", "Electric snare", "snare" },
    { 41, "Tom 1", "Low floor tom", "tom" },
    { 42, "Cl hH", "Closed hi-hat", "hi-hat" },
    { 43, "Tom 2", "Hi Floor tom", "tom" },
    { 44, "Pe HH", "Pedal Hi-hat", "hi-hat" },
    { 45, "Tom 3", "Low Tom", "tom" },
    { 46, "Op HH", "open Hi-hat", "hi-hat" },
    { 47, "Tom 4", "Low Mid Tom", "tom" },
    { 48, "Tom 5", "Hi Mid Tom", "tom" },
    { 49, "CCy 1", "Crash Cymbal", "cymbal" },
    { 50, "Tom 6", "Hi Tom", "tom" },
    { 51, "RCy 1", "Ride Cymbal 1", "cymbal" },
    { 52, "Ch Cy", "Chinese Cymbal", "cymbal" },
    { 53, "RBell", "Ride Bell", "bell" },
    { 54, "Tamb", "Tambourine", "unknown" },
    { 55, "Sp Cy", "Splash Cymbal", "cymbal" },
    { 56, "CBell", "Cowbell", "bell" },
    { 57, "CCy 2", "Crash Cymbal", "cymbal" },
    { 58, "VSlap", "Vibra Slap", "unknown" },
    { 59, "RCy 2", "Ride Cymbal 2", "cymbal" },
    { 60, "GBong", "Hi Bongo", "unknown" },
    { 61, "LBong", "Low Bongo", "unknown" },
    { 62, "MHCon", "Muted Hi Conga", "unknown" },
    { 63, "OHCon", "Open Hi Conga", "unknown" },
    { 64, "LoCon", "Low Conga", "unknown" },
    { 65, "HTimb", "Hi Timbale", "unknown" },
    { 66, "LTimb", "Lo Timbale", "unknown" },
    { 67, "HAgog", "Hi Agogo", "unknown" },
    { 68, "LAgog", "Lo Agogo", "unknown" },
    { 69, "Cabas", "Cabasa", "unknown" },
    { 70, "Marak", "Marakas", "unknown" },
    { 71, "SWhis", "Short Whistle", "effect" },
    { 72, "LWhis", "Logn Whistle", "effect" },
    { 73, "SGuir", "Short Guiro", "unknown" },
    { 74, "LGuir", "Long Guiro", "unknown" },
    { 75, "Clav", "Claves", "unknown" },
    { 76, "HWood", "Hi Woodblock", "stick" },
    { 77, "LWood", "Lo Woodblock", "stick" },
    { 78, "MCuic", "Muted Cuica", "effect" },
    { 79, "OCuic", "Open Cuica", "effect" },
    { 80, "MTria", "Muted Triangle", "bell" },
    { 81, "OTria", "Open Triangle", "bell" },
};

/** The kit shared by the tests: decoding 47 files once keeps the suite quick. */
inline DefaultKitSynth& sharedKit()
{
    static DefaultKitSynth kit;
    kit.finishLoading();
    return kit;
}

/** Renders whole blocks of a 4-channel output and keeps every frame. */
struct Recorder
{
    Recorder (DefaultKitSynth& k, int blockSizeToUse, int channels = 4, float fill = 0.0f)
        : kit (k), blockSize (blockSizeToUse), block (channels, blockSizeToUse), fillValue (fill)
    {
        kit.prepare (sampleRate, blockSize);
    }

    /** Renders one block; notes queued before the call play in it. */
    void renderBlock (float gain = 1.0f)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), fillValue, blockSize);

        kit.render (block, blockSize, gain);

        const auto start = recorded.getNumSamples();
        recorded.setSize (block.getNumChannels(), start + blockSize, true, true);

        for (int c = 0; c < block.getNumChannels(); ++c)
            recorded.copyFrom (c, start, block, c, 0, blockSize);
    }

    void renderSeconds (double seconds, float gain = 1.0f)
    {
        const auto blocks = (int) std::ceil (seconds * sampleRate / blockSize);

        for (int i = 0; i < blocks; ++i)
            renderBlock (gain);
    }

    /** Peak deviation from the fill value over [start, start + length). */
    float peak (int channel, int start, int length) const
    {
        float result = 0.0f;
        const auto end = juce::jmin (recorded.getNumSamples(), start + length);

        for (int i = start; i < end; ++i)
            result = juce::jmax (result, std::abs (recorded.getSample (channel, i) - fillValue));

        return result;
    }

    /** The first frame from start on where a channel leaves the fill value by more than level, or -1. */
    int firstFrameAbove (int channel, int start, float level) const
    {
        for (int i = start; i < recorded.getNumSamples(); ++i)
            if (std::abs (recorded.getSample (channel, i) - fillValue) > level)
                return i;

        return -1;
    }

    DefaultKitSynth& kit;
    int blockSize;
    juce::AudioBuffer<float> block;
    juce::AudioBuffer<float> recorded { 4, 0 };
    float fillValue;
};

/** The kick, the snare and the closed hi-hat of the kit: quick to decode. */
inline SamplePack smallPack()
{
    const auto& kit = defaultKit().kitSamples;
    SamplePack pack;
    pack.packName = "Small";

    for (auto note : { 36, 38, 42 })
        pack.kitSamples.push_back (kit[(size_t) (note - 35)]);

    return pack;
}

inline SamplePack packWithDamagedEntry (juce::MemoryBlock damagedData)
{
    auto pack = smallPack();
    pack.packName = "Damaged";
    pack.kitSamples[1].oggData = std::move (damagedData);
    return pack;
}
} // namespace defaultKitSynthRig
