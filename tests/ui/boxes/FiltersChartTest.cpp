/*
 * Checks a chart that draws two filters' pass regions over a logarithmic frequency axis, with the
 * spectrum of a sound on top. The setters or the public fields feed updateMode, which picks one of
 * five modes, and the mode decides which regions are painted. Separately, analyse cuts a buffer
 * into blocks of 1024 frames, averages their spectra over blocks and channels into 512 bins and
 * scales them so that the highest is 1. The hasSpectrum flag tells the painting whether those bins
 * are to be drawn. Most expected numbers rest on the Rig's size of 300 × 20, where each frequency
 * decade is 100 pixels wide.
 */
#include "ui/boxes/FiltersChart.h"

#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace filtersChartTest
{
namespace
{
const std::vector<const char*> themeNames { "Light", "Dark" };
// The axis spans three decades, 20 Hz to 20 kHz, so this width puts 200 Hz at x = 100 and 2 kHz at
// x = 200. Changing it moves nearly all the sample points below.
constexpr int chartWidth = 300;
constexpr int chartHeight = 20;

/** A processor and a chart of 300 × 20 built with it. */
struct Rig
{
    Rig() { chart.setBounds (0, 0, chartWidth, chartHeight); }

    // Declared before chart so that it is built first and destroyed last; the chart is constructed
    // with it.
    TsAudioProcessor processor;
    FiltersChart chart { processor };
};

/** channels copies of a sine of frequency hz at amplitude, silent before
    frame start.
*/
juce::AudioBuffer<float> sine (int channels, int frames, double hz, double rate, int start = 0,
                               float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    // A new AudioBuffer holds undefined samples, and the loop below writes only from start on, so
    // the silent part has to be cleared here.
    buffer.clear();

    // The phase counts from start rather than from frame 0, so the tone sets in at a zero crossing
    // instead of with a jump that would add other frequencies.
    for (int c = 0; c < channels; ++c)
        for (int i = start; i < frames; ++i)
            buffer.setSample (c, i,
                              amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (i - start) / rate));

    return buffer;
}

// On a tie the lowest bin wins, and a spectrum of all zeros gives 0, so a result of 0 alone does
// not prove a peak.
int peakBin (const std::vector<float>& spectrum)
{
    return (int) (std::max_element (spectrum.begin(), spectrum.end()) - spectrum.begin());
}

// The spectrum must not be empty, since the end iterator would be dereferenced.
float maxValue (const std::vector<float>& spectrum)
{
    return *std::max_element (spectrum.begin(), spectrum.end());
}

// The fill colour is translucent, so what shows on screen is its blend with the chart background.
// Tests compare pixels with this blend, not with the fill itself.
juce::Colour fillOverBackground (const zet::Theme& theme)
{
    return theme.chartBackgroundColor.overlaidWith (theme.chartFillColor);
}

/** Four charts, one per filter mode, stacked over the editor background
    with the spectrum of a sound with a few partials and a little noise.
*/
struct ModeStack : public juce::Component
{
    explicit ModeStack (TsAudioProcessor& processor)
    {
        const auto rate = 48000.0;
        juce::AudioBuffer<float> sound (2, 48000);
        // The fixed seed gives the same noise in each run, so the analysed spectrum and the
        // screenshots stay repeatable.
        juce::Random random (7);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < sound.getNumSamples(); ++i)
            {
                const auto t = i / rate;
                const auto twoPi = juce::MathConstants<double>::twoPi;
                const auto value = 0.5 * std::sin (twoPi * 110.0 * t) + 0.3 * std::sin (twoPi * 880.0 * t)
                                 + 0.2 * std::sin (twoPi * 3500.0 * t) + 0.1 * std::sin (twoPi * 9000.0 * t)
                                 + 0.02 * (random.nextDouble() - 0.5);
                sound.setSample (c, i, (float) value);
            }

        for (int m = 0; m < 4; ++m)
        {
            auto& chart = *charts.emplace_back (std::make_unique<FiltersChart> (processor));
            chart.setBounds (8, 8 + m * 28, 149, 20);
            addAndMakeVisible (chart);
            chart.analyse (sound, rate);
        }

        // One chart for each mode from 1 to 4: low-pass alone, high-pass alone, a band (low-pass
        // 5000 above high-pass 300) and two separate regions (low-pass 200 below high-pass 4000).
        // The screenshot test relies on this order.
        charts[0]->setLowPass (640);
        charts[1]->setHighPass (2000);
        charts[2]->setHighPass (300);
        charts[2]->setLowPass (5000);
        charts[3]->setLowPass (200);
        charts[3]->setHighPass (4000);

        // The width is the chart's 149 plus 8 on both sides, and each row takes 20 pixels and a
        // gap of 8, which gives 165 × 120.
        setSize (165, 8 + 4 * 28);
    }

    void paint (juce::Graphics& g) override { g.fillAll (zet::Themes::getInstance().theme->backgroundColor); }

    // Held by pointer because a Component cannot be moved when the vector grows. As a member, the
    // vector is destroyed before the Component base, so the charts leave their parent while it
    // still exists.
    std::vector<std::unique_ptr<FiltersChart>> charts;
};
} // namespace
} // namespace filtersChartTest

TEST (FiltersChart, StartsWithBothFiltersOffAndNoSpectrum)
{
    TsAudioProcessor processor;
    FiltersChart chart (processor);

    EXPECT_EQ (chart.lowPassHz, 600);
    EXPECT_EQ (chart.highPassHz, 3000);
    EXPECT_FALSE (chart.lowPassOn);
    EXPECT_FALSE (chart.highPassOn);
    EXPECT_EQ (chart.mode, 0);
    EXPECT_FALSE (chart.hasSpectrum);
    EXPECT_FLOAT_EQ (chart.chartWidth, 100.0f);
    EXPECT_FLOAT_EQ (chart.chartHeight, 100.0f);
    // 512 is half of the 1024 frames in a block, so each bin is rate / 1024 wide.
    ASSERT_EQ (chart.spectrum.size(), 512u);
    EXPECT_TRUE (std::all_of (chart.spectrum.begin(), chart.spectrum.end(), [] (float v) { return v == 0.0f; }));

    // The grid is laid out for the initial width of 100.
    ASSERT_EQ (chart.gridXs.size(), 33u);
    EXPECT_NEAR (chart.gridXs[10], 100.0f / 3.0f, 1e-4);
    EXPECT_NEAR (chart.gridXs.back(), 100.0f, 1e-4);
}

TEST (FiltersChart, MapsFrequenciesOnALogarithmicAxis)
{
    filtersChartTest::Rig rig;
    const auto& chart = rig.chart;

    EXPECT_FLOAT_EQ (chart.chartWidth, 300.0f);
    EXPECT_FLOAT_EQ (chart.chartHeight, 20.0f);

    struct Case
    {
        double hz;
        float x;
    };

    // The position is log10 (hz / 20) / 3 × width and is not held inside the chart: 10 Hz gives
    // log10 (0.5) × 100 = -30.103. Zero and negative input count as 1 Hz, log10 (1 / 20) × 100 =
    // -130.103, because the logarithm has no finite value there.
    const std::vector<Case> cases {
        { 20.0, 0.0f },
        { 200.0, 100.0f },
        { 640.0, 150.515f }, // log10 (32) / 3 × 300
        { 2000.0, 200.0f },
        { 20000.0, 300.0f },
        { 10.0, -30.103f },
        { 0.0, -130.103f }, // taken as 1 Hz, never NaN
        { -50.0, -130.103f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        EXPECT_NEAR (chart.frequencyToX (c.hz), c.x, 0.01);
    }
}

TEST (FiltersChart, LaysTheGridAtElevenLinesPerDecade)
{
    filtersChartTest::Rig rig;
    const auto& xs = rig.chart.gridXs;

    ASSERT_EQ (xs.size(), 33u);

    for (size_t i = 0; i < xs.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto d = (double) (i / 11), k = (double) (i % 11);
        EXPECT_NEAR (xs[i], std::log10 (1.0 + 0.9 * k) * 100.0 + d * 100.0, 1e-3);

        if (i > 0)
        {
            EXPECT_GE (xs[i], xs[i - 1]);
        }
    }

    struct Count
    {
        float x;
        int times;
    };

    // The decade boundaries appear twice, the chart's edges once.
    for (const auto& c : std::vector<Count> { { 0.0f, 1 }, { 100.0f, 2 }, { 200.0f, 2 }, { 300.0f, 1 } })
    {
        SCOPED_TRACE (c.x);
        EXPECT_EQ (std::count_if (xs.begin(), xs.end(), [&] (float x) { return std::abs (x - c.x) < 1e-3f; }), c.times);
    }

    // xs refers to the chart's own vector, so it shows the grid laid out again for the new width,
    // where a decade is 150 / 3 = 50 pixels.
    rig.chart.setSize (150, 20);
    ASSERT_EQ (xs.size(), 33u);
    EXPECT_NEAR (xs[11], 50.0f, 1e-3);
    EXPECT_NEAR (xs.back(), 150.0f, 1e-3);
}

TEST (FiltersChart, DecidesTheModeFromFlagsAndCutOffs)
{
    struct Case
    {
        const char* name;
        bool lowOn;
        int low;
        bool highOn;
        int high;
        int mode;
    };

    // With both filters on, the cut-offs are compared strictly: a low-pass above the high-pass is
    // a band (3), below it two regions (4), and equal values fall back to 0. The pair 1001 and
    // 1000 pins that border. With a filter off, its cut-off has no say.
    const std::vector<Case> cases {
        { "neither", false, 600, false, 3000, 0 },
        { "neither, cut-offs reversed", false, 5000, false, 100, 0 },
        { "low-pass only", true, 640, false, 3000, 1 },
        { "high-pass only", false, 600, true, 3000, 2 },
        { "both, low above high", true, 5000, true, 300, 3 },
        { "both, low below high", true, 200, true, 2000, 4 },
        { "both, equal", true, 1000, true, 1000, 0 },
        { "both, one apart", true, 1001, true, 1000, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        filtersChartTest::Rig rig;
        auto& chart = rig.chart;

        // Writing the fields does not change the mode by itself, so updateMode has to follow.
        chart.lowPassOn = c.lowOn;
        chart.lowPassHz = c.low;
        chart.highPassOn = c.highOn;
        chart.highPassHz = c.high;
        chart.updateMode();
        EXPECT_EQ (chart.mode, c.mode);

        // The setters reach the same mode from a fresh chart.
        filtersChartTest::Rig viaSetters;
        auto& other = viaSetters.chart;

        // A setter also switches its filter on, so it is called only for filters the case wants
        // on. The cut-offs of the others are then written as fields, followed by updateMode.
        if (c.lowOn)
            other.setLowPass (c.low);
        if (c.highOn)
            other.setHighPass (c.high);

        other.lowPassHz = c.low;
        other.highPassHz = c.high;
        other.updateMode();
        EXPECT_EQ (other.mode, c.mode);
        EXPECT_EQ (other.lowPassOn, c.lowOn);
        EXPECT_EQ (other.highPassOn, c.highOn);
    }
}

TEST (FiltersChart, SettersSwitchFiltersAndKeepCutOffs)
{
    filtersChartTest::Rig rig;
    auto& chart = rig.chart;

    chart.setLowPass (640);
    EXPECT_TRUE (chart.lowPassOn);
    EXPECT_EQ (chart.lowPassHz, 640);
    EXPECT_EQ (chart.mode, 1);

    chart.setHighPass (100);
    EXPECT_TRUE (chart.highPassOn);
    EXPECT_EQ (chart.highPassHz, 100);
    EXPECT_EQ (chart.mode, 3);

    // Switching off leaves the cut-off at 640 instead of the initial 600, so switching on again
    // brings back the same band without passing the frequency a second time.
    chart.setLowPassOn (false);
    EXPECT_FALSE (chart.lowPassOn);
    EXPECT_EQ (chart.lowPassHz, 640);
    EXPECT_EQ (chart.mode, 2);

    chart.setLowPassOn (true);
    EXPECT_EQ (chart.mode, 3);

    // Switching the high-pass off is done on the flag, then updateMode.
    chart.highPassOn = false;
    // The mode is a stored result: it is still 3 after the flag has changed and becomes 1 only
    // once updateMode has run.
    EXPECT_EQ (chart.mode, 3);
    chart.updateMode();
    EXPECT_EQ (chart.mode, 1);
    EXPECT_EQ (chart.highPassHz, 100);
}

TEST (FiltersChart, PaintsTheLowPassRegionInBothThemes)
{
    for (const auto* name : filtersChartTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        const auto& theme = *zet::Themes::getInstance().theme;

        filtersChartTest::Rig rig;
        rig.chart.setLowPass (640);
        const auto image = testSupport::renderComponent (rig.chart);

        ASSERT_LT (theme.chartFillColor.getAlpha(), 255); // translucent in both built-in themes
        // 640 Hz lies at x = 150.5, so x = 140 is inside the region and x = 160 outside. The
        // tolerance of 2 leaves room for rounding in the blend.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (140, 14), filtersChartTest::fillOverBackground (theme), 2))
            << image.getPixelAt (140, 14).toDisplayString (true).toStdString();
        EXPECT_EQ (image.getPixelAt (160, 14), theme.chartBackgroundColor);

        // The frame and a grid line at 200 Hz are drawn in the grid colour.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (250, 0), theme.chartGridColor, 2));
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (250, 19), theme.chartGridColor, 2));
        EXPECT_NE (image.getPixelAt (100, 10), theme.chartBackgroundColor);
    }
}

TEST (FiltersChart, PaintsEachModesRegionsInBothThemes)
{
    struct Case
    {
        const char* name;
        int lowPass, highPass; // 0: that filter stays off
        std::vector<juce::Point<int>> filled, empty;
    };

    // Sample points between grid lines, clear of the frame.
    const std::vector<Case> cases {
        { "both off", 0, 0, {}, { { 15, 10 }, { 140, 10 }, { 240, 10 }, { 297, 10 } } },
        { "both on at the same cut-off", 1000, 1000, {}, { { 15, 10 }, { 140, 10 }, { 240, 10 }, { 297, 10 } } },
        { "low-pass 640, rounded at its top corner", 640, 0, { { 15, 10 }, { 140, 10 }, { 149, 12 }, { 140, 1 } }, { { 149, 1 }, { 160, 10 }, { 240, 10 } } },
        { "low-pass below 20 Hz stays at the left edge", 10, 0, {}, { { 2, 10 }, { 15, 10 }, { 140, 10 } } },
        { "low-pass above 20 kHz stops at the right edge", 30000, 0, { { 15, 10 }, { 240, 10 }, { 297, 10 } }, {} },
        { "high-pass 2 kHz", 0, 2000, { { 215, 10 }, { 297, 10 }, { 201, 12 } }, { { 160, 10 }, { 15, 10 }, { 201, 1 } } },
        { "band from 200 Hz to 2 kHz", 2000, 200, { { 115, 10 }, { 140, 10 }, { 160, 10 } }, { { 15, 10 }, { 240, 10 }, { 297, 10 } } },
        { "two regions, low-pass 200 Hz and high-pass 2 kHz", 200, 2000, { { 15, 10 }, { 35, 10 }, { 215, 10 }, { 297, 10 } }, { { 115, 10 }, { 140, 10 }, { 160, 10 } } },
    };

    for (const auto* name : filtersChartTest::themeNames)
    {
        const testSupport::ScopedTheme scopedTheme (name);
        const auto& theme = *zet::Themes::getInstance().theme;
        const auto filled = filtersChartTest::fillOverBackground (theme);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (name) + ": " + c.name);
            filtersChartTest::Rig rig;

            // The setter is skipped for 0 rather than called with it, because any call would
            // switch the filter on.
            if (c.lowPass > 0)
                rig.chart.setLowPass (c.lowPass);
            if (c.highPass > 0)
                rig.chart.setHighPass (c.highPass);

            const auto image = testSupport::renderComponent (rig.chart);

            for (const auto& p : c.filled)
            {
                SCOPED_TRACE (p.toString());
                EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (p.x, p.y), filled, 2))
                    << image.getPixelAt (p.x, p.y).toDisplayString (true).toStdString();
            }

            for (const auto& p : c.empty)
            {
                SCOPED_TRACE (p.toString());
                // Outside the regions nothing is blended over the background, so the match must be
                // exact, unlike the filled points with their tolerance of 2.
                EXPECT_EQ (image.getPixelAt (p.x, p.y), theme.chartBackgroundColor);
            }
        }
    }
}

TEST (FiltersChart, DrawsTheSpectrumOverTheRegions)
{
    for (const auto* name : filtersChartTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        const auto& theme = *zet::Themes::getInstance().theme;

        // Every bin at half height: a level line at y = 10.
        filtersChartTest::Rig rig;
        rig.chart.spectrum.assign (512, 0.5f);
        rig.chart.spectrumRate = 48000.0;
        const auto without = testSupport::renderComponent (rig.chart);
        // The same chart is rendered twice with only this flag changed, so any difference between
        // the two images comes from the spectrum. Both filters are off, which keeps the background
        // plain.
        rig.chart.hasSpectrum = true;
        const auto with = testSupport::renderComponent (rig.chart);

        const auto line = theme.chartBackgroundColor.interpolatedWith (theme.chartLineColor, 0.5f);

        for (const int x : { 15, 140, 240 })
        {
            SCOPED_TRACE (x);
            EXPECT_EQ (without.getPixelAt (x, 10), theme.chartBackgroundColor);
            EXPECT_NE (with.getPixelAt (x, 10), theme.chartBackgroundColor);
            // A line centred on y = 10 runs along the border between pixel rows 9 and 10, so it
            // touches both. Rows 5 and 15 stay plain, which shows that the line is thin and the
            // area below it is not filled.
            EXPECT_NE (with.getPixelAt (x, 9), theme.chartBackgroundColor);
            EXPECT_EQ (with.getPixelAt (x, 5), theme.chartBackgroundColor);
            EXPECT_EQ (with.getPixelAt (x, 15), theme.chartBackgroundColor);

            // Half opacity: the line never reaches its full colour.
            EXPECT_FALSE (testSupport::coloursNear (with.getPixelAt (x, 10), theme.chartLineColor, 8));
            // The wide tolerance allows for antialiasing, as the line may cover only part of a
            // pixel.
            EXPECT_TRUE (testSupport::coloursNear (with.getPixelAt (x, 10), line, 40));
        }
    }
}

TEST (FiltersChart, DrawsNothingAbove20kHz)
{
    struct Case
    {
        double rate;
        int lastBin; // the last bin at or below 20 kHz
    };

    // A bin is rate / 1024 wide, 46.875 Hz at 48 kHz, and 20000 / 46.875 = 426.7 makes 426 the
    // last bin in range. At 96 kHz bins are twice as wide, so the last is 213.
    for (const auto& c : std::vector<Case> { { 44100.0, 464 }, { 48000.0, 426 }, { 96000.0, 213 } })
    {
        SCOPED_TRACE (c.rate);
        filtersChartTest::Rig rig;
        rig.chart.spectrum.assign (512, 1.0f);
        rig.chart.spectrumRate = c.rate;

        const auto path = rig.chart.getSpectrumPath();
        const auto bounds = path.getBounds();
        // Bin 0 stands for 0 Hz, which frequencyToX places at -130, so the path has to hold its
        // points inside the chart.
        EXPECT_GE (bounds.getX(), 0.0f);
        EXPECT_LE (bounds.getRight(), 300.0f);
        EXPECT_FLOAT_EQ (bounds.getY(), 0.0f);
        EXPECT_FLOAT_EQ (bounds.getBottom(), 20.0f);

        int points = 0;

        for (juce::Path::Iterator it (path); it.next();)
            ++points;

        // One point per bin up to 20 kHz, then the bottom-right corner.
        EXPECT_EQ (points, c.lastBin + 2);
        EXPECT_EQ (path.getCurrentPosition(), juce::Point<float> (300.0f, 20.0f));
    }
}

TEST (FiltersChart, SpreadsAtMost64BlocksOverTheBuffer)
{
    struct Case
    {
        int frames, blocks;
        std::vector<int> starts;
    };

    // The count is frames / 1024 rounded up, at most 64, and 0 when not even one block fits. The
    // starts spread evenly from 0 to frames - 1024: 1500 frames give two overlapping blocks at 0
    // and 476. The two longest cases list no starts and rely on the general checks below.
    const std::vector<Case> cases {
        { 0, 0, {} },
        { 1000, 0, {} },
        { 1023, 0, {} },
        { 1024, 1, { 0 } },
        { 1025, 2, { 0, 1 } },
        { 1500, 2, { 0, 476 } },
        { 4096, 4, { 0, 1024, 2048, 3072 } },
        { 65536, 64, {} },
        { 48000 * 32, 64, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frames);
        const auto count = FiltersChart::getBlockCount (c.frames);
        EXPECT_EQ (count, c.blocks);

        for (size_t b = 0; b < c.starts.size(); ++b)
            EXPECT_EQ (FiltersChart::getBlockStart (c.frames, (int) b), c.starts[b]);

        if (count > 0)
        {
            EXPECT_EQ (FiltersChart::getBlockStart (c.frames, 0), 0);
            // The last block must end exactly at the buffer's end, so that the tail is neither
            // left out nor read past.
            EXPECT_EQ (FiltersChart::getBlockStart (c.frames, count - 1) + 1024, c.frames);
        }

        for (int b = 1; b < count; ++b)
        {
            const auto gap = FiltersChart::getBlockStart (c.frames, b) - FiltersChart::getBlockStart (c.frames, b - 1);
            // Starts are whole frames, so gaps may differ from the ideal by up to one: 48000 × 32
            // frames give 1534976 / 63 = 24364.7. A single block never gets here, which keeps the
            // divisor above 0.
            EXPECT_NEAR (gap, (double) (c.frames - 1024) / (count - 1), 1.0);
        }
    }
}

TEST (FiltersChart, AnalysesSinesAtTheirFrequency)
{
    struct Case
    {
        const char* name;
        juce::AudioBuffer<float> buffer;
        double rate, hz;
    };

    std::vector<Case> cases;
    // The blocks start at 0, 1024, 2048 and 3072, so the first two are silent and the tone has to
    // come through from the other two.
    cases.push_back ({ "2 kHz after 2048 silent frames", filtersChartTest::sine (1, 4096, 2000.0, 48000.0, 2048), 48000.0,
                       2000.0 });
    cases.push_back ({ "1 kHz at 44.1 kHz", filtersChartTest::sine (1, 44100, 1000.0, 44100.0), 44100.0, 1000.0 });
    cases.push_back ({ "1 kHz at 48 kHz", filtersChartTest::sine (1, 48000, 1000.0, 48000.0), 48000.0, 1000.0 });
    cases.push_back ({ "1 kHz stereo, 32 s at 48 kHz", filtersChartTest::sine (2, 48000 * 32, 1000.0, 48000.0), 48000.0,
                       1000.0 });
    cases.push_back ({ "5 kHz in 1500 frames", filtersChartTest::sine (1, 1500, 5000.0, 48000.0), 48000.0, 5000.0 });
    cases.push_back ({ "12 kHz at 96 kHz", filtersChartTest::sine (1, 9600, 12000.0, 96000.0), 96000.0, 12000.0 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        filtersChartTest::Rig rig;
        rig.chart.analyse (c.buffer, c.rate);

        ASSERT_TRUE (rig.chart.hasSpectrum);
        ASSERT_EQ (rig.chart.spectrum.size(), 512u);
        EXPECT_EQ (rig.chart.spectrumRate, c.rate);

        const auto binHz = c.rate / 2.0 / 512.0;
        const auto peak = filtersChartTest::peakBin (rig.chart.spectrum);
        // The peak may be off by one bin width, as most tones fall between bins: 1 kHz at 48 kHz
        // is bin 21.3, and bin 21 stands for 984.4 Hz.
        EXPECT_LE (std::abs (peak * binHz - c.hz), binHz) << "peak at bin " << peak;
        // Exact equality is right here, because the highest bin is divided by itself.
        EXPECT_EQ (rig.chart.spectrum[(size_t) peak], 1.0f);
        EXPECT_GE (*std::min_element (rig.chart.spectrum.begin(), rig.chart.spectrum.end()), 0.0f);
    }
}

TEST (FiltersChart, ScalesTheSpectrumToItsPeak)
{
    filtersChartTest::Rig rig;
    auto& chart = rig.chart;

    // Period 16 frames: exactly bin 1024 / 16 = 64.
    chart.analyse (filtersChartTest::sine (1, 4096, 48000.0 / 16.0, 48000.0), 48000.0);
    ASSERT_TRUE (chart.hasSpectrum);
    EXPECT_EQ (chart.spectrum[64], 1.0f);
    EXPECT_EQ (filtersChartTest::maxValue (chart.spectrum), 1.0f);
    EXPECT_EQ (filtersChartTest::peakBin (chart.spectrum), 64);
    EXPECT_LT (chart.spectrum[32], 0.01f);

    // Averaged over channels: bin 64 on the left, bin 128 at half the level on the right.
    auto stereo = filtersChartTest::sine (2, 4096, 3000.0, 48000.0);
    // 6 kHz lies in bin 6000 / 46.875 = 128. Half the amplitude must read 0.5, so the bins are
    // linear magnitudes; squared ones would read 0.25.
    const auto right = filtersChartTest::sine (1, 4096, 6000.0, 48000.0, 0, 0.25f);
    stereo.copyFrom (1, 0, right, 0, 0, 4096);
    chart.analyse (stereo, 48000.0);
    EXPECT_EQ (chart.spectrum[64], 1.0f);
    EXPECT_NEAR (chart.spectrum[128], 0.5f, 0.01f);

    // Silence: every bin stays 0, and there is a (flat) spectrum.
    juce::AudioBuffer<float> silence (2, 4096);
    silence.clear();
    // The highest bin is 0 here, so scaling must not divide by it. The bins of the previous sound
    // also have to be replaced, as the chart is the same one.
    chart.analyse (silence, 48000.0);
    EXPECT_TRUE (chart.hasSpectrum);
    EXPECT_EQ (filtersChartTest::maxValue (chart.spectrum), 0.0f);
    EXPECT_EQ (*std::min_element (chart.spectrum.begin(), chart.spectrum.end()), 0.0f);
}

TEST (FiltersChart, WindowsEachBlockSoAnOffBinSineStaysNarrow)
{
    // Half-way between bins 100 and 101: an unwindowed block would leak a
    // few percent of the peak ten bins away, a Hann window a fraction of that.
    const auto binHz = 48000.0 / 1024.0;
    filtersChartTest::Rig rig;
    rig.chart.analyse (filtersChartTest::sine (1, 8192, 100.5 * binHz, 48000.0), 48000.0);

    ASSERT_TRUE (rig.chart.hasSpectrum);
    const auto peak = filtersChartTest::peakBin (rig.chart.spectrum);
    // The tone lies equally far from both bins, so rounding decides which of them is higher.
    EXPECT_TRUE (peak == 100 || peak == 101) << peak;

    for (const int bin : { 80, 90, 111, 121 })
    {
        SCOPED_TRACE (bin);
        EXPECT_LT (rig.chart.spectrum[(size_t) bin], 0.005f);
    }
}

TEST (FiltersChart, LeavesNoSpectrumForWhatItCannotAnalyse)
{
    struct Case
    {
        const char* name;
        int channels, frames;
        double rate;
    };

    // Each case spoils one condition: a full block, a channel, or a finite rate above 0. NaN
    // compares false with everything and infinity is above 0, so a plain test for rate <= 0 would
    // let both through.
    const std::vector<Case> cases {
        { "1000 frames", 1, 1000, 48000.0 },
        { "1023 frames", 2, 1023, 48000.0 },
        { "no frames", 1, 0, 48000.0 },
        { "no channels", 0, 4096, 48000.0 },
        { "rate 0", 1, 4096, 0.0 },
        { "negative rate", 1, 4096, -44100.0 },
        { "rate NaN", 1, 4096, std::nan ("") },
        { "infinite rate", 1, 4096, std::numeric_limits<double>::infinity() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        filtersChartTest::Rig rig;
        auto& chart = rig.chart;
        // A good analysis comes first, so the test can show that a refused one clears the flag
        // that was set.
        chart.analyse (filtersChartTest::sine (1, 4096, 3000.0, 48000.0), 48000.0);
        ASSERT_TRUE (chart.hasSpectrum);
        const auto before = chart.spectrum;

        juce::AudioBuffer<float> buffer (c.channels, c.frames);
        buffer.clear();
        chart.analyse (buffer, c.rate);

        EXPECT_FALSE (chart.hasSpectrum);
        // A refused buffer leaves the old bins and rate in place, so hasSpectrum, not the contents
        // of spectrum, says whether there is anything to show.
        EXPECT_EQ (chart.spectrum, before);
        EXPECT_EQ (chart.spectrumRate, 48000.0);
    }
}

TEST (FiltersChart, CountsNonFiniteSamplesAsSilenceAndLimitsHugeOnes)
{
    filtersChartTest::Rig rig;
    auto buffer = filtersChartTest::sine (1, 4096, 3000.0, 48000.0);
    const auto clean = buffer;

    // The three samples fall into three different blocks. Left in, a single NaN would spread
    // through the transform to every bin of its block and from there into the average.
    buffer.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (0, 2000, std::numeric_limits<float>::infinity());
    buffer.setSample (0, 4000, -std::numeric_limits<float>::infinity());
    rig.chart.analyse (buffer, 48000.0);

    ASSERT_TRUE (rig.chart.hasSpectrum);
    EXPECT_TRUE (std::all_of (rig.chart.spectrum.begin(), rig.chart.spectrum.end(), [] (float v) {
        return std::isfinite (v) && v >= 0.0f && v <= 1.0f;
    }));
    EXPECT_EQ (filtersChartTest::peakBin (rig.chart.spectrum), 64);

    // The three zeroed samples barely move the rest of the spectrum.
    filtersChartTest::Rig reference;
    reference.chart.analyse (clean, 48000.0);

    for (size_t i = 0; i < 512; ++i)
        EXPECT_NEAR (rig.chart.spectrum[i], reference.chart.spectrum[i], 0.01f) << "bin " << i;

    // Finite values whose sum overflows a float give a finite spectrum too.
    auto huge = clean;

    // These 100 frames lie in the block from 2048 to 3071. Two such values already add up to more
    // than a float can hold.
    for (int i = 2500; i < 2600; ++i)
        huge.setSample (0, i, std::numeric_limits<float>::max());

    filtersChartTest::Rig hugeRig;
    hugeRig.chart.analyse (huge, 48000.0);
    ASSERT_TRUE (hugeRig.chart.hasSpectrum);
    EXPECT_TRUE (std::all_of (hugeRig.chart.spectrum.begin(), hugeRig.chart.spectrum.end(),
                              [] (float v) { return std::isfinite (v) && v >= 0.0f && v <= 1.0f; }));
    EXPECT_EQ (filtersChartTest::maxValue (hugeRig.chart.spectrum), 1.0f);
}

TEST (FiltersChart, AnalysesItsBlocksCopiedAloneAsTheWholeBuffer)
{
    juce::Random random (3);

    // The lengths cover overlapping blocks (1500), blocks that just meet (4096) and blocks with
    // gaps between them (100000 and 48000 × 32).
    for (const int frames : { 1500, 4096, 100000, 48000 * 32 })
    {
        SCOPED_TRACE (frames);
        juce::AudioBuffer<float> whole (2, frames);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                whole.setSample (c, i, random.nextFloat() - 0.5f);

        const auto count = FiltersChart::getBlockCount (frames);
        juce::AudioBuffer<float> blocks (2, count * 1024);

        // Laid end to end, the copies make a buffer of count × 1024 frames, which is cut again at
        // exactly b × 1024. Both charts so analyse the same samples in the same order, and the
        // spectra must be equal to the last bit. Samples outside the blocks have no influence.
        for (int c = 0; c < 2; ++c)
            for (int b = 0; b < count; ++b)
                blocks.copyFrom (c, b * 1024, whole, c, FiltersChart::getBlockStart (frames, b), 1024);

        filtersChartTest::Rig fromWhole, fromBlocks;
        fromWhole.chart.analyse (whole, 48000.0);
        fromBlocks.chart.analyse (blocks, 48000.0);

        ASSERT_TRUE (fromWhole.chart.hasSpectrum);
        EXPECT_EQ (fromWhole.chart.spectrum, fromBlocks.chart.spectrum);
    }
}

TEST (FiltersChart, ScreenshotsOfTheFourModesWithASpectrum)
{
    for (const auto* name : filtersChartTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        const auto& theme = *zet::Themes::getInstance().theme;

        TsAudioProcessor processor;
        filtersChartTest::ModeStack stack (processor);

        for (int m = 0; m < 4; ++m)
        {
            EXPECT_EQ (stack.charts[(size_t) m]->mode, m + 1);
            EXPECT_TRUE (stack.charts[(size_t) m]->hasSpectrum);
        }

        const auto image = testSupport::renderEnlarged (stack, 4);
        EXPECT_EQ (image.getWidth(), 660);

        // A spot in each chart's region and one outside it (at the middle
        // of each chart's height, between grid lines).
        const auto filled = filtersChartTest::fillOverBackground (theme);
        // Turns a point of a chart into a pixel of the image enlarged four times; the + 1 keeps it
        // off the edge of the enlarged pixel. For chart 1 at x = 130 that is ((8 + 130) × 4 + 1,
        // (36 + 10) × 4 + 1) = (553, 185).
        const auto spot = [&] (int chart, int x) {
            const auto& c = *stack.charts[(size_t) chart];
            return image.getPixelAt ((c.getX() + x) * 4 + 1, (c.getY() + 10) * 4 + 1);
        };
        EXPECT_TRUE (testSupport::coloursNear (spot (0, 5), filled, 2));
        // These charts are 149 wide, so a decade is 49.7 pixels and the 2 kHz high-pass starts at
        // x = 99.3: 130 is inside its region and 5 outside.
        EXPECT_TRUE (testSupport::coloursNear (spot (1, 130), filled, 2));
        EXPECT_TRUE (testSupport::coloursNear (spot (3, 5), filled, 2));
        EXPECT_EQ (spot (1, 5), theme.chartBackgroundColor);

        const auto file = juce::String ("filters-chart-modes-") + juce::String (name).toLowerCase() + ".png";
        EXPECT_TRUE (testSupport::writeScreenshot (image, file));
    }
}
