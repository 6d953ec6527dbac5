/*
 * Reduces audio to two level curves in two passes: the first measures the bins and tracks the
 * largest values, the second scales by them. valid is set last, so each early return hands back
 * the zeroed default.
 */
#include "engine/samples/SampleEnvelope.h"

#include <cmath>

void SampleEnvelope::clear() noexcept
{
    peak.fill (0.0f);
    rms.fill (0.0f);
    valid = false;
}

SampleEnvelope SampleEnvelope::compute (const float* const* channels, int numChannels, int numFrames) noexcept
{
    SampleEnvelope result;

    if (channels == nullptr || numChannels < 1 || numFrames < minFrames)
        return result;

    for (int c = 0; c < numChannels; ++c)
        if (channels[c] == nullptr)
            return result;

    // At 127 frames the division gives 0; raised to 1, it gives bins 0 to 126 one frame each.
    const auto width = juce::jmax (1, numFrames / numBins);
    const auto channelCount = (float) numChannels;
    auto largestPeak = 0.0f;
    auto largestLevel = 0.0f;

    for (int bin = 0; bin < numBins; ++bin)
    {
        const auto start = bin * width;
        // With 1000 frames width is 7: the last bin starts at 889 and takes 111 frames, remainder
        // included.
        const auto end = bin == numBins - 1 ? numFrames : start + width;
        auto binPeak = 0.0f;
        auto sumOfSquares = 0.0;

        for (int frame = start; frame < end; ++frame)
        {
            auto sum = 0.0f;

            for (int c = 0; c < numChannels; ++c)
                sum += channels[c][frame];

            const auto mono = sum / channelCount;
            binPeak = juce::jmax (binPeak, std::abs (mono));
            sumOfSquares += (double) mono * (double) mono;
        }

        const auto frames = end - start;
        result.peak[(size_t) bin] = binPeak;
        // At 127 frames the last bin is empty, and dividing would give NaN.
        result.rms[(size_t) bin] = frames > 0 ? (float) std::sqrt (sumOfSquares / frames) : 0.0f;
        largestPeak = juce::jmax (largestPeak, binPeak);
        largestLevel = juce::jmax (largestLevel, result.rms[(size_t) bin]);
    }

    // Each curve has its own divisor, so peak and rms no longer compare with each other.
    for (int bin = 0; bin < numBins; ++bin)
    {
        if (largestPeak > 0.0f)
            result.peak[(size_t) bin] /= largestPeak;

        if (largestLevel > 0.0f)
            result.rms[(size_t) bin] /= largestLevel;
    }

    result.valid = true;
    return result;
}
