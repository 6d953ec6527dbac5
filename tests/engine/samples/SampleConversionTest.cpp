/*
 * Checks the in-place conversions on a loaded sample: box values, fades, speed change, resampling,
 * filters and time stretch. Tests build a synthetic record whose correct result can be worked out
 * on paper, run a conversion on it, then measure length, level, pitch or onset positions. Box
 * tests feed dynamic objects through the same readers that choose the filter mode and ratios.
 * Where an input must have no effect, the buffer is copied first and compared afterwards. Level
 * and pitch are measured away from the edges, so filter settling and fades do not disturb the
 * figures.
 */
#include "engine/samples/SampleConversion.h"

#include "model/Identifiers.h"
#include "support/AudioHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
namespace ids = projectIdentifiers;

constexpr double twoPi = 6.283185307179586;
constexpr double rate44k = 44100.0;
const auto nan = std::numeric_limits<double>::quiet_NaN();
const auto inf = std::numeric_limits<double>::infinity();

/** A record of numChannels channels filled by value (channel, frame). */
LoadedSample makeRecord (int numChannels, int numFrames, double sampleRate,
                         const std::function<float (int, int)>& value)
{
    // The length is stored twice, in the buffer and in numSamples, and duration is derived from
    // it. Tests compare these after a conversion, so they must agree at the start.
    LoadedSample record;
    record.buffer.setSize (numChannels, numFrames);
    record.sampleRate = sampleRate;
    record.numSamples = (juce::uint32) numFrames;
    record.numChannels = numChannels;
    record.duration = numFrames / sampleRate;

    // A channel is filled completely before the next one starts. A stateful value function, such
    // as one drawing random numbers, therefore gives each channel different content.
    for (int channel = 0; channel < numChannels; ++channel)
        for (int frame = 0; frame < numFrames; ++frame)
            record.buffer.setSample (channel, frame, value (channel, frame));

    return record;
}

// Every channel gets the same sine, starting at phase 0. With the default amplitude of 0.5 its RMS
// is 0.5 / sqrt (2), about 0.354, the level several tests expect to find again.
LoadedSample makeSine (int numChannels, int numFrames, double sampleRate, double hz, float amplitude = 0.5f)
{
    return makeRecord (numChannels, numFrames, sampleRate, [=] (int, int frame)
                       { return amplitude * (float) std::sin (twoPi * hz * frame / sampleRate); });
}

// Stereo at 44.1 kHz. On a constant signal any gain can be read straight from a sample: 0.4 out of
// 0.8 is a gain of 0.5.
LoadedSample makeConstant (int numFrames, float value)
{
    return makeRecord (2, numFrames, rate44k, [=] (int, int) { return value; });
}

// The range excludes end, and end must be greater than start, because the sum is divided by their
// difference.
float rmsBetween (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    double sum = 0.0;

    for (int i = start; i < end; ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);

    return (float) std::sqrt (sum / (end - start));
}

/** Level of a steady signal: the second half, past the filters' settling. */
float steadyRms (const LoadedSample& record, int channel = 0)
{
    const auto length = record.buffer.getNumSamples();
    return rmsBetween (record.buffer, channel, length / 2, length);
}

/** Frequency from the rising zero crossings between start and end. */
double measureFrequency (const juce::AudioBuffer<float>& buffer, int start, int end, double sampleRate)
{
    std::vector<double> crossings;

    // Starts one frame late because each step looks back at frame i - 1.
    for (int i = start + 1; i < end; ++i)
    {
        const auto before = buffer.getSample (0, i - 1);
        const auto now = buffer.getSample (0, i);

        // Strictly negative before and zero or more now, so a sample of exactly 0 on the way up is
        // counted once. The crossing is placed by linear interpolation: from -0.1 to 0.3 it lies
        // 0.25 of a frame after i - 1.
        if (before < 0.0f && now >= 0.0f)
            crossings.push_back ((float) (i - 1) + before / (before - now));
    }

    // One crossing spans no full period, so there is nothing to measure; 0 then fails any
    // comparison with an audible frequency.
    if (crossings.size() < 2)
        return 0.0;

    // N crossings enclose N - 1 periods. For example, 11 crossings spread over 1,000 frames at
    // 44.1 kHz give 10 * 44100 / 1000 = 441 Hz.
    return (double) (crossings.size() - 1) * sampleRate / (crossings.back() - crossings.front());
}

using testSupport::sameAudio;

juce::var makeBox (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties)
{
    // The var returned below holds a counted reference to the object, so nothing here deletes it.
    // An empty list still gives an object, just without properties, unlike a default juce::var.
    auto* object = new juce::DynamicObject();

    for (const auto& [key, value] : properties)
        object->setProperty (key, value);

    return juce::var (object);
}

//==============================================================================
TEST (SampleConversionBoxValues, FilterModeComparesCutoffsAsIntegers)
{
    struct Case
    {
        juce::var box;
        int mode;
    };

    // With both keys present, the order of the cutoffs decides: low-pass above high-pass is 3,
    // below is 4, equal is 0. 1000.7 and 1000.2 both become 1000 and so count as equal. With a
    // single key its presence alone decides, which is why a low-pass of 0 still gives mode 1.
    const Case cases[] = {
        { makeBox ({ { ids::lpf, 800 }, { ids::hpf, 200 } }), 3 },
        { makeBox ({ { ids::lpf, 200 }, { ids::hpf, 800 } }), 4 },
        { makeBox ({ { ids::lpf, 500 }, { ids::hpf, 500 } }), 0 },
        { makeBox ({ { ids::lpf, 1000.7 }, { ids::hpf, 1000.2 } }), 0 },
        { makeBox ({ { ids::lpf, "800" }, { ids::hpf, 200 } }), 3 },
        { makeBox ({ { ids::lpf, nan }, { ids::hpf, 200 } }), 4 },
        { makeBox ({ { ids::lpf, 800 } }), 1 },
        { makeBox ({ { ids::hpf, 200 } }), 2 },
        { makeBox ({ { ids::lpf, 0 } }), 1 },
        { makeBox ({ { ids::tempoRatio, 0.5 } }), 0 },
        { juce::var(), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SampleConversion::getFilterMode (c.box), c.mode) << juce::JSON::toString (c.box, true);
}

TEST (SampleConversionBoxValues, RatiosOutsideTheirRangeReadAsOne)
{
    struct Case
    {
        juce::var value;
        // Keeps a missing property apart from one that is there with an unusable value; both must
        // read as 1.
        bool present;
        double expected;
    };

    // A ratio must be finite and above 0. Numeric text and integers are accepted, while text
    // without a number falls back to 1 like the other unusable values.
    const Case cases[] = {
        { nan, true, 1.0 },   { inf, true, 1.0 },  { 0.0, true, 1.0 },     { -2.0, true, 1.0 },
        { {}, false, 1.0 },   { "abc", true, 1.0 }, { 0.75, true, 0.75 },  { "1.5", true, 1.5 },
        { 2, true, 2.0 },
    };

    for (const auto& c : cases)
    {
        // The same value goes under both keys, as the two readers must follow the same rule.
        const auto ratioBox = c.present ? makeBox ({ { ids::tempoRatio, c.value } }) : makeBox ({});
        const auto stretchBox = c.present ? makeBox ({ { ids::stretch, c.value } }) : makeBox ({});
        EXPECT_EQ (SampleConversion::readTempoRatio (ratioBox), c.expected) << c.value.toString();
        EXPECT_EQ (SampleConversion::readStretch (stretchBox), c.expected) << c.value.toString();
    }
}

TEST (SampleConversionBoxValues, TransposeReadsZeroWhenUnusable)
{
    // Zero semitones is the neutral value here, not 1, and negative numbers are valid because they
    // transpose down.
    EXPECT_EQ (SampleConversion::readTranspose (makeBox ({ { ids::transpose, nan } })), 0.0f);
    EXPECT_EQ (SampleConversion::readTranspose (makeBox ({ { ids::transpose, inf } })), 0.0f);
    EXPECT_EQ (SampleConversion::readTranspose (makeBox ({})), 0.0f);
    EXPECT_EQ (SampleConversion::readTranspose (makeBox ({ { ids::transpose, 12 } })), 12.0f);
    EXPECT_EQ (SampleConversion::readTranspose (makeBox ({ { ids::transpose, -7.5 } })), -7.5f);
}

//==============================================================================
TEST (SampleConversionFades, ApplyOnlyFromThreeFadeLengths)
{
    struct Case
    {
        double loaderRate;
        int length;
        int fadeFrames; // 0: untouched
    };

    // A fade lasts 10 ms of the rate passed in: 441 frames at 44.1 kHz, 480 at 48 kHz. Three fades
    // need 1,323 or 1,440 frames, so one frame fewer leaves the audio alone. The records
    // themselves are always at 44.1 kHz, so the 48 kHz rows show that the argument sets the
    // length. A rate of 0 gives no fade.
    const Case cases[] = {
        { 44100.0, 1322, 0 }, { 44100.0, 1323, 441 }, { 44100.0, 5000, 441 },
        { 48000.0, 1439, 0 }, { 48000.0, 1440, 480 }, { 0.0, 5000, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.loaderRate) + " Hz, " + juce::String (c.length) + " frames");
        auto record = makeConstant (c.length, 0.8f);
        // Both fades run on one record. Even at the shortest length they do not meet: with 1,323
        // frames the first covers 0 to 440 and the second 882 to 1322.
        SampleConversion::fadeIn (record, c.loaderRate);
        SampleConversion::fadeOut (record, c.loaderRate);

        for (int channel = 0; channel < 2; ++channel)
        {
            if (c.fadeFrames == 0)
            {
                for (int i = 0; i < c.length; ++i)
                    ASSERT_EQ (record.buffer.getSample (channel, i), 0.8f);

                // The checks below need a real fade length: with n at 0 they would divide by zero
                // and read one frame past the end.
                continue;
            }

            const auto n = c.fadeFrames;
            const auto last = c.length - 1;
            // The ramps are not mirror images. Fading in, frame i has gain i / n, so it starts at
            // exactly 0 and reaches full level at frame n. Fading out, the gain i frames after
            // length - n is (n - i) / n, so it starts at full level and the last frame keeps 1 /
            // n.
            EXPECT_EQ (record.buffer.getSample (channel, 0), 0.0f);
            EXPECT_FLOAT_EQ (record.buffer.getSample (channel, 1), 0.8f / (float) n);
            EXPECT_FLOAT_EQ (record.buffer.getSample (channel, n / 2), 0.8f * (float) (n / 2) / (float) n);
            EXPECT_FLOAT_EQ (record.buffer.getSample (channel, n - 1), 0.8f * (float) (n - 1) / (float) n);
            EXPECT_EQ (record.buffer.getSample (channel, n), 0.8f);
            EXPECT_EQ (record.buffer.getSample (channel, c.length - n - 1), 0.8f);
            EXPECT_EQ (record.buffer.getSample (channel, c.length - n), 0.8f);
            EXPECT_FLOAT_EQ (record.buffer.getSample (channel, c.length - n + 1), 0.8f * (float) (n - 1) / (float) n);
            EXPECT_FLOAT_EQ (record.buffer.getSample (channel, last), 0.8f / (float) n);
        }
    }
}

//==============================================================================
TEST (SampleConversionSpeed, LengthFollowsTheStretchFactor)
{
    struct Case
    {
        double stretch;
        juce::uint32 length;
        double duration;
    };

    // The factor is a speed, so it divides the length: 44100 / 2 = 22050 and 44100 / 3 = 14700.
    // Negative and NaN factors act as 1 and still report success.
    const Case cases[] = { { 2.0, 22050, 0.5 }, { 0.5, 88200, 2.0 }, { 3.0, 14700, 14700 / rate44k },
                           { -1.0, 44100, 1.0 }, { nan, 44100, 1.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stretch);
        auto record = makeSine (2, 44100, rate44k, 100.0);
        ASSERT_TRUE (SampleConversion::convertSample (record, c.stretch));
        EXPECT_EQ (record.numSamples, c.length);
        EXPECT_EQ (record.buffer.getNumSamples(), (int) c.length);
        EXPECT_EQ (record.buffer.getNumChannels(), 2);
        EXPECT_DOUBLE_EQ (record.duration, c.duration);
        // The rate stays the same although the length changed, which is why the pitch moves with
        // the speed.
        EXPECT_EQ (record.sampleRate, rate44k);
    }
}

TEST (SampleConversionSpeed, PitchMovesWithTheSpeed)
{
    auto faster = makeSine (1, 44100, rate44k, 100.0);
    ASSERT_TRUE (SampleConversion::convertSample (faster, 2.0));
    // The result has 22,050 frames; the window leaves out about 1,000 at either end.
    EXPECT_NEAR (measureFrequency (faster.buffer, 1000, 21000, rate44k), 200.0, 1.0);

    auto slower = makeSine (1, 44100, rate44k, 1000.0);
    ASSERT_TRUE (SampleConversion::convertSample (slower, 0.5));
    EXPECT_NEAR (measureFrequency (slower.buffer, 1000, 87000, rate44k), 500.0, 2.5);
    EXPECT_NEAR (steadyRms (slower), 0.5f / std::sqrt (2.0f), 0.01f);
}

TEST (SampleConversionSpeed, TooLongAResultFailsAndKeepsTheRecord)
{
    auto record = makeSine (1, 44100, rate44k, 100.0);
    // A copy of the samples, not a view, so it keeps the original audio whatever happens to the
    // record.
    const auto before = record.buffer;
    // 44100 / 1.0e-6 would be 4.41e10 frames, far beyond what an int frame count can hold.
    EXPECT_FALSE (SampleConversion::convertSample (record, 1.0e-6));
    EXPECT_EQ (record.numSamples, 44100u);
    EXPECT_TRUE (sameAudio (record.buffer, before));
}

//==============================================================================
TEST (SampleConversionResample, LengthIsRoundedUp)
{
    auto record = makeSine (2, 44100, 48000.0, 1000.0);
    // The resampled record lasts 40517 / 44100 = 0.918753 s, slightly more than the original
    // 0.91875 s because of the rounding up, so a recomputed duration would not compare equal
    // below.
    const auto duration = record.duration;
    ASSERT_TRUE (SampleConversion::resample (record, 44100.0));
    EXPECT_EQ (record.numSamples, 40517u); // ceil (40516.875)
    EXPECT_EQ (record.buffer.getNumSamples(), 40517);
    EXPECT_EQ (record.sampleRate, 44100.0);
    EXPECT_EQ (record.duration, duration); // left to the caller

    // Same sound at the new rate: still 1 kHz at the same level.
    EXPECT_NEAR (measureFrequency (record.buffer, 1000, 39000, 44100.0), 1000.0, 5.0);
    EXPECT_NEAR (steadyRms (record), 0.5f / std::sqrt (2.0f), 0.01f);
}

TEST (SampleConversionResample, EveryChannelStartsFromAFreshInterpolator)
{
    // Both channels carry the same sine, so interpolator state left over from the first would show
    // as a difference in the second. The length, 4800 * 44100 / 48000 = 4410, is exact and needs
    // no rounding.
    auto record = makeSine (2, 4800, 48000.0, 440.0);
    ASSERT_TRUE (SampleConversion::resample (record, 44100.0));
    ASSERT_EQ (record.buffer.getNumSamples(), 4410);

    for (int i = 0; i < 4410; ++i)
        ASSERT_EQ (record.buffer.getSample (1, i), record.buffer.getSample (0, i)) << i;
}

TEST (SampleConversionResample, EqualOrUnusableRatesChangeNothing)
{
    auto record = makeSine (2, 44100, rate44k, 1000.0);
    const auto before = record.buffer;

    // Equal rates count as success with nothing to do, whereas unusable rates report failure. All
    // five calls share one record, so the checks at the end cover every one of them.
    EXPECT_TRUE (SampleConversion::resample (record, rate44k));
    EXPECT_FALSE (SampleConversion::resample (record, 0.0));
    EXPECT_FALSE (SampleConversion::resample (record, -48000.0));
    EXPECT_FALSE (SampleConversion::resample (record, inf));
    EXPECT_FALSE (SampleConversion::resample (record, 1.0e12)); // over 2^31 - 1 frames

    EXPECT_EQ (record.sampleRate, rate44k);
    EXPECT_EQ (record.numSamples, 44100u);
    EXPECT_TRUE (sameAudio (record.buffer, before));
}

//==============================================================================
TEST (SampleConversionFilters, UnusableCutoffsLeaveTheAudioBitIdentical)
{
    // A cutoff has to lie strictly between 0 and half the sample rate; 22,050 Hz is exactly that
    // half at 44.1 kHz and is already refused.
    const float cutoffs[] = { 30000.0f, 22050.0f, 0.0f, -100.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity() };

    for (const auto cutoff : cutoffs)
    {
        SCOPED_TRACE (cutoff);
        auto record = makeSine (2, 10000, rate44k, 10000.0);
        const auto before = record.buffer;
        SampleConversion::applyLowPass (record, cutoff);
        SampleConversion::applyHighPass (record, cutoff);
        EXPECT_TRUE (sameAudio (record.buffer, before));
    }
}

TEST (SampleConversionFilters, ButterworthPassesAndStops)
{
    struct Case
    {
        bool lowPass;
        double sineHz;
        // Bounds on the output level divided by the input level, so 1 means unchanged.
        float minGain, maxGain;
    };

    // 1 kHz cut-off, second order: a decade away is 40 dB down, a decade inside passes.
    const Case cases[] = {
        { true, 100.0, 0.95f, 1.01f },
        { true, 10000.0, 0.0f, 0.02f },
        { true, 1000.0, 0.65f, 0.76f }, // -3 dB at the cut-off
        { false, 10000.0, 0.95f, 1.01f },
        { false, 100.0, 0.0f, 0.02f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lowPass ? "low-pass " : "high-pass ") + juce::String (c.sineHz));
        auto record = makeSine (2, 44100, rate44k, c.sineHz);
        // Taken before filtering, because the filters overwrite the record.
        const auto inputLevel = steadyRms (record);

        if (c.lowPass)
            SampleConversion::applyLowPass (record, 1000.0f);
        else
            SampleConversion::applyHighPass (record, 1000.0f);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto gain = steadyRms (record, channel) / inputLevel;
            EXPECT_GE (gain, c.minGain);
            EXPECT_LE (gain, c.maxGain);
        }
    }
}

TEST (SampleConversionFilters, BoxModesIncludingBandStopWithUnusableCutoffs)
{
    struct Case
    {
        const char* name;
        juce::var box;
        double sineHz;
        float minGain, maxGain;
    };

    // The band-pass is probed at 400 Hz, the geometric middle of 200 and 800: each filter passes
    // about 0.97 there, together 0.94. The band-stop is probed at 447 Hz, the middle of 100 and
    // 2000, where each filter lets through about (100 / 447)^2 = 0.05, so even added in phase they
    // stay near 0.1. An upper bound of 1.03 also catches a signal that was added twice.
    const Case cases[] = {
        { "band-pass keeps its middle", makeBox ({ { ids::lpf, 800 }, { ids::hpf, 200 } }), 400.0, 0.88f, 1.0f },
        { "band-pass cuts below", makeBox ({ { ids::lpf, 800 }, { ids::hpf, 200 } }), 20.0, 0.0f, 0.02f },
        { "band-pass cuts above", makeBox ({ { ids::lpf, 800 }, { ids::hpf, 200 } }), 8000.0, 0.0f, 0.02f },
        { "band-stop cuts its middle", makeBox ({ { ids::lpf, 100 }, { ids::hpf, 2000 } }), 447.0, 0.0f, 0.12f },
        { "band-stop keeps below at unity", makeBox ({ { ids::lpf, 100 }, { ids::hpf, 2000 } }), 20.0, 0.97f, 1.03f },
        { "band-stop keeps above at unity", makeBox ({ { ids::lpf, 100 }, { ids::hpf, 2000 } }), 12000.0, 0.97f, 1.03f },
        // One unusable cut-off: only the other filter, no doubled copy.
        { "band-stop, lpf 0: high-pass only", makeBox ({ { ids::lpf, 0 }, { ids::hpf, 100 } }), 1000.0, 0.97f, 1.03f },
        { "band-stop, lpf -5: high-pass only, cuts", makeBox ({ { ids::lpf, -5 }, { ids::hpf, 100 } }), 10.0, 0.0f, 0.02f },
        { "band-stop, lpf NaN: high-pass only", makeBox ({ { ids::lpf, nan }, { ids::hpf, 100 } }), 1000.0, 0.97f, 1.03f },
        { "band-stop, hpf 30000: low-pass only", makeBox ({ { ids::lpf, 1000 }, { ids::hpf, 30000 } }), 100.0, 0.97f, 1.03f },
        { "band-stop, hpf 30000: low-pass only, cuts", makeBox ({ { ids::lpf, 1000 }, { ids::hpf, 30000 } }), 10000.0, 0.0f, 0.02f },
        { "low-pass only", makeBox ({ { ids::lpf, 1000 } }), 10000.0, 0.0f, 0.02f },
        { "high-pass only", makeBox ({ { ids::hpf, 1000 } }), 100.0, 0.0f, 0.02f },
        { "high-pass as text", makeBox ({ { ids::hpf, "1000" } }), 100.0, 0.0f, 0.02f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Two seconds, so the measured second half lasts one second and holds whole cycles even of
        // the 10 Hz sine.
        auto record = makeSine (2, 88200, rate44k, c.sineHz);
        const auto inputLevel = steadyRms (record);
        SampleConversion::applyFilters (record, c.box);

        ASSERT_EQ (record.numSamples, 88200u);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto gain = steadyRms (record, channel) / inputLevel;
            EXPECT_GE (gain, c.minGain);
            EXPECT_LE (gain, c.maxGain);
        }
    }
}

TEST (SampleConversionFilters, BandStopWithoutUsableCutoffsOrFilterKeysChangesNothing)
{
    // The boxes reach this result by different routes: some select a filter whose cutoffs are
    // unusable, while equal cutoffs and the empty box select no filter at all.
    const juce::var boxes[] = {
        makeBox ({ { ids::lpf, -10 }, { ids::hpf, 30000 } }),
        makeBox ({ { ids::lpf, nan }, { ids::hpf, inf } }),
        makeBox ({ { ids::lpf, 500 }, { ids::hpf, 500 } }),
        makeBox ({ { ids::lpf, 30000 } }),
        makeBox ({}),
    };

    for (const auto& box : boxes)
    {
        auto record = makeSine (2, 20000, rate44k, 3000.0);
        const auto before = record.buffer;
        SampleConversion::applyFilters (record, box);
        EXPECT_TRUE (sameAudio (record.buffer, before)) << juce::JSON::toString (box, true);
    }
}

TEST (SampleConversionFilters, BandStopLeavesChannelsPastTheSecondSilent)
{
    // 20 Hz lies well below the stop band and passes at nearly full level, about 0.354 RMS.
    // Silence in the third channel therefore cannot come from the filtering itself.
    auto record = makeSine (3, 20000, rate44k, 20.0);
    SampleConversion::applyFilters (record, makeBox ({ { ids::lpf, 100 }, { ids::hpf, 2000 } }));

    EXPECT_GT (steadyRms (record, 0), 0.3f);
    EXPECT_GT (steadyRms (record, 1), 0.3f);
    EXPECT_EQ (record.buffer.getMagnitude (2, 0, 20000), 0.0f);
}

//==============================================================================
TEST (SampleConversionStretch, ExactLengthAndFades)
{
    struct Case
    {
        int inputLength;
        double ratio;
        int expectedLength;
    };

    // Here the ratio multiplies the length, the reverse of convertSample: 0.5 halves it. Fractions
    // are cut off, not rounded: 44100 * 0.833333 = 36749.985 gives 36749.
    const Case cases[] = { { 44100, 0.5, 22050 }, { 44100, 2.0, 88200 }, { 44100, 0.833333, 36749 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ratio);
        auto record = makeSine (2, c.inputLength, rate44k, 440.0);
        // The empty last argument means there is no stop request, so the stretch runs to its end.
        ASSERT_TRUE (SampleConversion::stretchSample (record, c.ratio, 0.0f, rate44k, {}));

        ASSERT_EQ (record.numSamples, (juce::uint32) c.expectedLength);
        ASSERT_EQ (record.buffer.getNumSamples(), c.expectedLength);
        ASSERT_EQ (record.buffer.getNumChannels(), 2);
        EXPECT_EQ (record.sampleRate, rate44k);

        const auto length = c.expectedLength;
        // The second number is a count, not an end: this covers the middle half of the result,
        // clear of both fades.
        const auto peak = record.buffer.getMagnitude (0, length / 4, length / 2);
        EXPECT_NEAR (peak, 0.5f, 0.1f);

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (record.buffer.getSample (channel, 0), 0.0f);

            // The last 441 frames lie under the falling line (n - i) / n of the peak.
            for (int i = 0; i < 441; ++i)
                ASSERT_LE (std::abs (record.buffer.getSample (channel, length - 441 + i)), (float) (441 - i) / 441.0f * peak + 0.002f) << i;

            // Tighter than the loop above, whose slack of 0.002 is larger than the 0.5 / 441 =
            // 0.0011 expected here. Only this check shows that the last frame is really down at
            // the end of the ramp.
            EXPECT_LE (std::abs (record.buffer.getSample (channel, length - 1)), peak / 441.0f + 1.0e-4f);

            // ... and under the rising line in the first 441.
            for (int i = 0; i < 441; ++i)
                ASSERT_LE (std::abs (record.buffer.getSample (channel, i)), (float) i / 441.0f * peak + 0.002f) << i;
        }
    }
}

TEST (SampleConversionStretch, ShortResultsAreNotFaded)
{
    // 2,000 frames at 0.6 give 1,200, under three fade lengths: still the exact length.
    auto record = makeConstant (2000, 0.5f);
    ASSERT_TRUE (SampleConversion::stretchSample (record, 0.6, 0.0f, rate44k, {}));
    EXPECT_EQ (record.numSamples, 1200u);
    EXPECT_EQ (record.buffer.getNumSamples(), 1200);
}

TEST (SampleConversionStretch, TransposeChangesPitchNotLength)
{
    struct Case
    {
        double ratio;
        float semitones;
        int expectedLength;
        double expectedHz;
    };

    // Pitch follows 2^(semitones / 12), so 12 semitones turn 440 Hz into 880 Hz and -12 into 220
    // Hz. The middle row changes only the length and must keep the pitch.
    const Case cases[] = {
        { 1.0, 12.0f, 44100, 880.0 },
        { 2.0, 0.0f, 88200, 440.0 },
        { 1.0, -12.0f, 44100, 220.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ratio) + " / " + juce::String (c.semitones));
        auto record = makeSine (1, 44100, rate44k, 440.0);
        ASSERT_TRUE (SampleConversion::stretchSample (record, c.ratio, c.semitones, rate44k, {}));
        ASSERT_EQ (record.buffer.getNumSamples(), c.expectedLength);

        const auto hz = measureFrequency (record.buffer, c.expectedLength / 4, c.expectedLength * 3 / 4, rate44k);
        // The tolerance is 2 percent of the target, for example 17.6 Hz at 880 Hz.
        EXPECT_NEAR (hz, c.expectedHz, c.expectedHz * 0.02);
    }
}

/** Frames where the level first passes threshold after at least 0.2 s below it. */
std::vector<int> findOnsets (const juce::AudioBuffer<float>& buffer, float threshold)
{
    std::vector<int> onsets;
    // Holds the last frame at or above the threshold, so the distance from it is the length of the
    // silence so far.
    int quietSince = 0;
    bool quiet = true;
    const auto gap = (int) (0.2 * rate44k);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        if (std::abs (buffer.getSample (0, i)) >= threshold)
        {
            // Noise often dips below the threshold inside a burst, which sets quiet again, but
            // only a few frames have passed by then, not the 8,820 of the gap, so no second onset
            // is recorded. The first onset is exempt from the gap, as it may come at frame 0.
            if (quiet && (onsets.empty() || i - quietSince >= gap))
                onsets.push_back (i);

            quiet = false;
            quietSince = i;
        }
        else
        {
            quiet = true;
        }
    }

    return onsets;
}

TEST (SampleConversionStretch, ClicksMoveWithTheTempo)
{
    // A 5 ms noise burst every 0.5 s, the first at frame 0.
    constexpr int spacing = 22050;
    constexpr int burst = 220;
    constexpr int numClicks = 6;
    // A fixed seed gives the same noise on every run. The two channels draw different values, but
    // their bursts cover the same frames.
    juce::Random random (1234);
    auto record = makeRecord (2, spacing * numClicks, rate44k, [&] (int, int frame)
                              { return frame % spacing < burst ? random.nextFloat() * 1.6f - 0.8f : 0.0f; });

    constexpr double ratio = 0.833333;
    ASSERT_TRUE (SampleConversion::stretchSample (record, ratio, 0.0f, rate44k, {}));
    // 132300 * 0.833333 = 110249.96, cut off to 110,249.
    ASSERT_EQ (record.buffer.getNumSamples(), (int) (spacing * numClicks * ratio));

    // The threshold is a quarter of the result's own peak, so a change of level in the stretch
    // does not move it.
    const auto onsets = findOnsets (record.buffer, 0.25f * record.buffer.getMagnitude (0, 0, record.buffer.getNumSamples()));
    // This must end the test on a mismatch, because the loop below indexes one onset per click.
    ASSERT_EQ (onsets.size(), (size_t) numClicks);

    const auto tolerance = 0.005 * rate44k;

    // Click 3, for example, belongs at 3 * 22050 * 0.833333, about frame 55125, and may be off by
    // 5 ms, or 220 frames.
    for (int k = 0; k < numClicks; ++k)
        EXPECT_NEAR (onsets[(size_t) k], k * spacing * ratio, tolerance) << "click " << k;
}

TEST (SampleConversionStretch, StopRequestEndsALongStretchAtOnce)
{
    juce::Random random (99);
    auto record = makeRecord (2, 30 * 44100, rate44k, [&] (int, int) { return random.nextFloat() - 0.5f; });

    // The stop comes after a few chunks, whatever the machine's speed; the
    // stretch ends there without asking again. The time from the stop to the
    // return is bench/EngineStopTimesBench.cpp's figure.
    std::atomic<int> polls { 0 };

    // The third poll answers true. A count of exactly 3 afterwards proves both that the request
    // was seen and that no further poll followed.
    const auto finished = SampleConversion::stretchSample (record, 0.833333, 0.0f, rate44k, [&] { return ++polls >= 3; });

    EXPECT_FALSE (finished);
    EXPECT_EQ (polls.load(), 3);
    // After a stop the record's audio is not specified here, but its stored length must still
    // match its buffer.
    EXPECT_EQ ((int) record.numSamples, record.buffer.getNumSamples());
}

TEST (SampleConversionStretch, TooLongAResultFailsAndKeepsTheRecord)
{
    auto record = makeSine (1, 44100, rate44k, 440.0);
    const auto before = record.buffer;
    // 44100 * 1.0e6 is 4.41e10 frames. The return value is false as after a stop, so the result
    // alone does not tell a caller which of the two happened.
    EXPECT_FALSE (SampleConversion::stretchSample (record, 1.0e6, 0.0f, rate44k, {}));
    EXPECT_EQ (record.numSamples, 44100u);
    EXPECT_TRUE (sameAudio (record.buffer, before));
}
} // namespace
