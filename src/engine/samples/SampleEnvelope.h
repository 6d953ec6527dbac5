#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The 128-bin level curves of a sample's audio that the loop/one-shot
    classifier measures: per bin the peak and the root-mean-square level of
    the mono mix, each curve divided by its own largest bin.

    A plain value; copy it freely between threads. An invalid envelope (no
    audio, or too little to fill the bins) has every level at 0 and counts
    as absent for every measure.
*/
struct SampleEnvelope
{
    static constexpr int numBins = 128;

    /** The shortest audio that gives a valid envelope: bins 0 to 126 need a
        frame each (shorter audio would start them past its end).
    */
    static constexpr int minFrames = numBins - 1;

    std::array<float, numBins> peak {};   ///< peak level per bin, 1 at the loudest bin unless silent
    std::array<float, numBins> rms {};    ///< RMS level per bin, 1 at the loudest bin unless silent
    bool valid = false;                   ///< false: there was no audio to measure

    /** Every level 0 and valid false. */
    void clear() noexcept;

    /** Measures numFrames frames of numChannels channels (the mono value of a
        frame is the mean of its channels).

        Bin width w = numFrames / 128 (integer division); bin j covers frames
        j * w to j * w + w, the last bin runs on to the end. A bin's peak is
        its largest |mono|, its level sqrt (sum of mono² / frames), summed in
        double precision. Each curve is then divided by its largest value when
        that is above 0 (silence stays 0 and is still valid).

        Gives an invalid envelope for fewer than minFrames frames, no channels
        or a null channel pointer. Pure; any thread; never allocates.
    */
    static SampleEnvelope compute (const float* const* channels, int numChannels, int numFrames) noexcept;
};
