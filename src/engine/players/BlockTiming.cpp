/*
 * Keeps the four inputs of block timing and turns beats into whole sample frames. The setters drop
 * unusable input and keep the previous value, and both conversions end in limitedFrame(), so that
 * their result is a valid frame number from 0 upwards.
 */
#include "engine/players/BlockTiming.h"

#include <cmath>
#include <limits>

namespace
{
int limitedFrame (double frames) noexcept
{
    // Compared before converting: a double beyond the int range has no int value.
    if (! (frames > 0.0))
        return 0;

    if (frames >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();

    return (int) frames;
}
} // namespace

BlockTiming::BlockTiming (double newTempo, double newSampleRate, int newBlockSize, double newBeatsPerBar) noexcept
{
    // The members already hold their defaults here, so a rejected argument leaves the default: a
    // tempo of 0 gives 120.
    setTempo (newTempo);
    setSampleRate (newSampleRate);
    setBlockSize (newBlockSize);
    setBeatsPerBar (newBeatsPerBar);
}

void BlockTiming::setTempo (double beatsPerMinute) noexcept
{
    // A tempo of 0 would make frames per beat infinite.
    if (std::isfinite (beatsPerMinute) && beatsPerMinute > 0.0)
        tempo = beatsPerMinute;
}

void BlockTiming::setSampleRate (double framesPerSecond) noexcept
{
    if (std::isfinite (framesPerSecond) && framesPerSecond > 0.0)
        sampleRate = framesPerSecond;
}

void BlockTiming::setBlockSize (int frames) noexcept
{
    if (frames >= 0)
        blockSize = frames;
}

void BlockTiming::setBeatsPerBar (double beats) noexcept
{
    if (std::isfinite (beats) && beats > 0.0)
        beatsPerBar = beats;
}

void BlockTiming::setDevice (double framesPerSecond, int frames) noexcept
{
    // Both values are checked before either is stored, so a bad rate cannot leave a new block size
    // beside an old rate. Unlike setBlockSize(), this refuses 0 frames.
    if (! std::isfinite (framesPerSecond) || framesPerSecond <= 0.0 || frames < 1)
        return;

    sampleRate = framesPerSecond;
    blockSize = frames;
}

double BlockTiming::beatsPerBarOf (int numerator) noexcept
{
    return numerator >= 1 ? (double) numerator : defaultBeatsPerBar;
}

bool BlockTiming::operator== (const BlockTiming& other) const noexcept
{
    return tempo == other.tempo && sampleRate == other.sampleRate && blockSize == other.blockSize
        && beatsPerBar == other.beatsPerBar;
}

int BlockTiming::framesIn (double beats) const noexcept
{
    // At 120 bpm and 44.1 kHz a beat is 22050 frames: 0.375 beats are 8268.75 frames, which end at
    // 8268 here and round to 8269 in frameAt().
    return limitedFrame (std::trunc (beats * samplesPerBeat()));
}

int BlockTiming::frameAt (double beats) const noexcept
{
    return limitedFrame (std::round (beats * samplesPerBeat()));
}
