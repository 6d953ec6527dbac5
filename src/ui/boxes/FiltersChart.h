#pragma once

#include "ui/widgets/Shapes.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class TsAudioProcessor;

/** The small chart of the sample and loop editors' processing panel: on a
    logarithmic axis from 20 Hz to 20 kHz it fills the part of the spectrum
    the box's low-pass and high-pass let through and draws over it the
    averaged magnitude spectrum of the box's audio.

    It has no mouse interaction: the editors push the filter settings and
    hand it the loaded audio to analyse. Colours come from the current theme
    at every paint. Message thread only.
*/
class FiltersChart : public juce::Component, private Shapes
{
public:
    /** Both filters off (mode 0), no spectrum, the grid laid out for width
        100. The editors hand over their processor; the chart keeps nothing of
        it, since the current theme is process-wide.
    */
    explicit FiltersChart (TsAudioProcessor& processor);

    /** Sets the low-pass cut-off and switches the low-pass on. */
    void setLowPass (int hz);

    /** Sets the high-pass cut-off and switches the high-pass on. */
    void setHighPass (int hz);

    /** Switches the low-pass on or off, keeping its cut-off. */
    void setLowPassOn (bool on);

    /** Switches the high-pass on or off, keeping its cut-off. */
    void setHighPassOn (bool on);

    /** Recomputes `mode` from the flags and cut-offs without repainting
        (the editors change a flag directly, then call this and repaint).
    */
    void updateMode();

    /** Averages the Hann-windowed magnitude spectra of up to 64 blocks of
        1024 frames spread evenly over the buffer and over its channels,
        scaled so that the peak reads 1, and repaints. Bin i lies at
        i × (sampleRate / 2) / 512 Hz. A buffer shorter than 1024 frames,
        without channels or with a rate that is not a positive number leaves
        no spectrum (the last values stay, not drawn); silence leaves every
        bin 0. Samples that are not finite count as 0, huge ones are limited
        so the transform cannot overflow.
    */
    void analyse (const juce::AudioBuffer<float>& buffer, double sampleRate);

    /** How many blocks `analyse` takes from a buffer of numFrames frames. */
    static int getBlockCount (int numFrames) noexcept;

    /** The first frame of block `block` among getBlockCount (numFrames).
        The blocks copied one after another into a buffer of their own
        analyse exactly as the whole buffer does, so an owner can copy only
        them out of shared audio.
    */
    static int getBlockStart (int numFrames, int block) noexcept;

    /** The x of frequency hz on the chart's current width (20 Hz at 0,
        20 kHz at the right edge); frequencies below 1 Hz are taken as 1 Hz.
    */
    float frequencyToX (double hz) const noexcept;

    /** The spectrum line as painted: one point per bin up to 20 kHz, then
        down to the bottom-right corner.
    */
    juce::Path getSpectrumPath() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int blockSize = 1024;
    static constexpr int maxBlocks = 64;
    static constexpr int numBins = blockSize / 2;

    int lowPassHz = 600;
    int highPassHz = 3000;
    bool lowPassOn = false;
    bool highPassOn = false;
    float chartWidth = 100.0f;
    float chartHeight = 100.0f;

    /** The vertical grid lines: 1, 1.9, 2.8 … 10 times 20 Hz, 200 Hz and
        2 kHz, 33 positions (the decade boundaries twice).
    */
    std::vector<float> gridXs;

    /** 0 no region, 1 low-pass only, 2 high-pass only, 3 both with the
        low-pass above the high-pass (a band), 4 both with the low-pass below
        (two regions).
    */
    int mode = 0;

    bool hasSpectrum = false;

    /** One value 0..1 per bin. */
    std::vector<float> spectrum = std::vector<float> ((size_t) numBins, 0.0f);

    /** The rate of the analysed audio, which places the bins. */
    double spectrumRate = 0.0;

private:
    void rebuildGrid();
    void fillPassRegion (juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiltersChart)
};
