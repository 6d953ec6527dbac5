/*
 * Draws which frequencies a low-pass and a high-pass let through, with the averaged spectrum of
 * some audio on top. The setters store a cut-off or a switch and let updateMode pick the shape
 * that fillPassRegion later fills. Separately, analyse turns a buffer into 512 relative
 * magnitudes, which getSpectrumPath maps to a line at paint time. Filter shapes and spectrum both
 * go through frequencyToX, so they share one axis and follow the width that resized stores.
 */
#include "ui/boxes/FiltersChart.h"

#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/Themes.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace filtersChart
{
namespace
{
constexpr int fftOrder = 10;
static_assert ((1 << fftOrder) == FiltersChart::blockSize, "one transform per block");

constexpr double lowestHz = 20.0;
constexpr double highestHz = 20000.0;

// Far above any real audio, far below what 1024 sums of in a float overflow.
constexpr float largestSample = 1.0e15f;

// The radius of the rounded top corner at a filter's edge.
constexpr float cornerRadius = 8.0f;

const zet::Theme& currentTheme()
{
    return *zet::Themes::getInstance().theme;
}
} // namespace
} // namespace filtersChart

FiltersChart::FiltersChart (TsAudioProcessor&)
{
    rebuildGrid();
}

void FiltersChart::setLowPass (int hz)
{
    lowPassHz = hz;
    lowPassOn = true;
    updateMode();
    repaint();
}

void FiltersChart::setHighPass (int hz)
{
    highPassHz = hz;
    highPassOn = true;
    updateMode();
    repaint();
}

void FiltersChart::setLowPassOn (bool on)
{
    lowPassOn = on;
    updateMode();
    repaint();
}

void FiltersChart::setHighPassOn (bool on)
{
    highPassOn = on;
    updateMode();
    repaint();
}

void FiltersChart::updateMode()
{
    // With both filters on, 5000 Hz low-pass and 200 Hz high-pass give mode 3, while 600 and 3000
    // give mode 4. Equal cut-offs fall to mode 0, so no region is filled.
    if (lowPassOn && highPassOn)
        mode = lowPassHz == highPassHz ? 0 : (lowPassHz > highPassHz ? 3 : 4);
    else if (lowPassOn)
        mode = 1;
    else if (highPassOn)
        mode = 2;
    else
        mode = 0;
}

int FiltersChart::getBlockCount (int numFrames) noexcept
{
    // From here on the count is at least 1: 1025 frames give 2 blocks, and 100000 frames would
    // give 98, cut to 64. The 64-bit sum below keeps lengths near the int limit from overflowing.
    if (numFrames < blockSize)
        return 0;

    // Enough blocks to touch every frame of a short buffer, at most maxBlocks
    // of a long one, so the cost stays the same for any length.
    return juce::jmin (maxBlocks, (int) (((juce::int64) numFrames + blockSize - 1) / blockSize));
}

int FiltersChart::getBlockStart (int numFrames, int block) noexcept
{
    const auto count = getBlockCount (numFrames);

    // One block needs no spacing, and leaving here also avoids a division by count - 1 = 0. With
    // 2500 frames there are 3 blocks, starting at 0, 738 and 1476; they overlap, and the last one
    // ends exactly at frame 2500.
    if (count <= 1 || ! juce::isPositiveAndBelow (block, count))
        return 0;

    // The first block starts at frame 0 and the last ends at the last frame;
    // the others lie evenly between them.
    return (int) ((juce::int64) block * (numFrames - blockSize) / (count - 1));
}

void FiltersChart::analyse (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const auto numFrames = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    const auto count = getBlockCount (numFrames);

    if (count == 0 || numChannels < 1 || ! std::isfinite (sampleRate) || sampleRate <= 0.0)
    {
        hasSpectrum = false;
        repaint();
        return;
    }

    juce::dsp::FFT fft (filtersChart::fftOrder);
    juce::dsp::WindowingFunction<float> window ((size_t) blockSize, juce::dsp::WindowingFunction<float>::hann, false);
    // JUCE's real-only transform works in place and needs room for twice as many floats as it has
    // input samples.
    std::vector<float> block ((size_t) (2 * blockSize));
    std::vector<double> sums ((size_t) numBins, 0.0);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int b = 0; b < count; ++b)
        {
            const auto* first = samples + getBlockStart (numFrames, b);

            // A damaged float file may hold NaN or infinity, which would spread
            // over every bin, or values so large that the transform overflows.
            for (int i = 0; i < blockSize; ++i)
                block[(size_t) i] = std::isfinite (first[i])
                                      ? juce::jlimit (-filtersChart::largestSample, filtersChart::largestSample, first[i])
                                      : 0.0f;

            // The previous transform left its result across the buffer, and the loop above
            // overwrites just the first half.
            std::fill (block.begin() + blockSize, block.end(), 0.0f);
            window.multiplyWithWindowingTable (block.data(), (size_t) blockSize);
            fft.performRealOnlyForwardTransform (block.data(), true);

            // The result holds pairs of real and imaginary parts, so bin i sits at 2i and 2i + 1.
            // The bin at half the sample rate, number 512, is left out.
            for (int i = 0; i < numBins; ++i)
                sums[(size_t) i] += std::hypot ((double) block[(size_t) (2 * i)], (double) block[(size_t) (2 * i + 1)]);
        }
    }

    const auto peak = *std::max_element (sums.begin(), sums.end());
    std::vector<float> values ((size_t) numBins, 0.0f);

    // The average over blocks and channels cancels in the division by the
    // peak; silence keeps every bin at 0.
    if (peak > 0.0)
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = (float) (sums[i] / peak);

    spectrum = std::move (values);
    spectrumRate = sampleRate;
    hasSpectrum = true;
    repaint();
}

float FiltersChart::frequencyToX (double hz) const noexcept
{
    const auto clamped = juce::jmax (1.0, hz);
    // The 1000 is highestHz / lowestHz and must change with them. On a chart 300 wide, 200 Hz lies
    // at log10 (10) / 3 * 300 = 100. Frequencies below 20 Hz give a negative x, which callers have
    // to limit where it matters.
    return (float) (std::log10 (clamped / filtersChart::lowestHz) / std::log10 (1000.0) * (double) chartWidth);
}

void FiltersChart::resized()
{
    // The size is stored before the grid is rebuilt, because rebuildGrid spaces its lines by
    // chartWidth.
    chartWidth = (float) getWidth();
    chartHeight = (float) getHeight();
    rebuildGrid();
}

void FiltersChart::rebuildGrid()
{
    gridXs.clear();
    const auto decade = (double) chartWidth / 3.0;

    // Each decade is a third of the width. On a chart 300 wide, k = 1 of the first decade is 38 Hz
    // and lands at about 27.9.
    for (int d = 0; d < 3; ++d)
        for (int k = 0; k <= 10; ++k)
            gridXs.push_back ((float) (std::log10 (1.0 + 0.9 * k) * decade + d * decade));
}

void FiltersChart::paint (juce::Graphics& g)
{
    const auto& theme = filtersChart::currentTheme();

    g.fillAll (theme.chartBackgroundColor);

    g.setColour (theme.chartGridColor);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, chartWidth, chartHeight), 1.0f);

    for (const auto x : gridXs)
        g.drawLine (x, 1.0f, x, chartHeight - 1.0f);

    // The fill goes over the grid and under the spectrum line.
    g.setColour (theme.chartFillColor);
    fillPassRegion (g);

    if (hasSpectrum)
    {
        g.setColour (theme.chartLineColor.withMultipliedAlpha (0.5f));
        g.strokePath (getSpectrumPath(),
                      juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void FiltersChart::fillPassRegion (juce::Graphics& g) const
{
    const auto h = chartHeight;
    const auto r = filtersChart::cornerRadius;

    // Everything below lowPass: square on the chart's side, rounded at the cut-off.
    const auto lowRegion = [h, r] (float lowX) {
        juce::Path p;
        p.startNewSubPath (0.0f, 0.0f);
        p.lineTo (lowX - r, 0.0f);
        p.quadraticTo (lowX, 0.0f, lowX, r);
        p.lineTo (lowX, h);
        p.lineTo (0.0f, h);
        p.closeSubPath();
        return p;
    };

    // Everything above highPass, out to width w2.
    const auto highRegion = [h, r] (float highX, float w2) {
        juce::Path p;
        p.startNewSubPath (highX + r, 0.0f);
        p.lineTo (highX + w2, 0.0f);
        p.lineTo (highX + w2, h);
        p.lineTo (highX, h);
        p.lineTo (highX, r);
        p.quadraticTo (highX, 0.0f, highX + r, 0.0f);
        p.closeSubPath();
        return p;
    };

    const auto lowX = frequencyToX (lowPassHz);
    const auto highX = frequencyToX (highPassHz);

    switch (mode)
    {
        // A cut-off above 20 kHz would lie past the right edge, so it is held there.
        case 1:
            g.fillPath (lowRegion (juce::jlimit (0.0f, chartWidth, lowX)));
            break;

        // The second argument is a width, not an x: with highX at 100 on a chart 300 wide it is
        // 200, which ends the region at the right edge.
        case 2:
            g.fillPath (highRegion (highX, juce::jmax (chartWidth - highX, 0.0f)));
            break;

        case 3:
        {
            // A narrow band keeps its corners inside it.
            const auto radius = juce::jmin (lowX - highX, r);
            juce::Path p;
            p.startNewSubPath (highX + radius, 0.0f);
            p.lineTo (lowX - radius, 0.0f);
            p.quadraticTo (lowX, 0.0f, lowX, radius);
            p.lineTo (lowX, h);
            p.lineTo (highX, h);
            p.lineTo (highX, radius);
            p.quadraticTo (highX, 0.0f, highX + radius, 0.0f);
            p.closeSubPath();
            g.fillPath (p);
            break;
        }

        // The strip left unfilled between the two regions is what both filters remove.
        case 4:
            g.fillPath (lowRegion (lowX));
            g.fillPath (highRegion (highX, chartWidth - highX));
            break;

        default:
            break;
    }
}

juce::Path FiltersChart::getSpectrumPath() const
{
    // At 44100 Hz a bin is about 43.07 Hz wide, so the loop below draws bins 0 to 464 and stops at
    // 465, which lies near 20026 Hz.
    const auto binHz = spectrumRate / 2.0 / numBins;
    const auto count = juce::jmin (numBins, (int) spectrum.size());
    juce::Path p;

    for (int i = 0; i < count; ++i)
    {
        const auto hz = i * binHz;

        if (hz > filtersChart::highestHz)
            break;

        // Bin 0 is 0 Hz, which frequencyToX takes as 1 Hz, left of the chart; it is moved to the
        // edge.
        const auto x = juce::jmax (frequencyToX (hz), 0.0f);
        const auto y = chartHeight - spectrum[(size_t) i] * chartHeight;

        if (i == 0)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);
    }

    // Without points the line starts at the bottom left, so the result is a flat base line.
    if (p.isEmpty())
        p.startNewSubPath (0.0f, chartHeight);

    p.lineTo (chartWidth, chartHeight);
    return p;
}
