/*
 * Reduces a sample's envelope to a few measures and weighs them in a fixed order of rules to tell
 * a loop from a one-shot. The shape test and the hit count read the peak curve, while the decay,
 * head/tail and periodicity measures read the RMS curve. The final decision gathers the measures,
 * treats an invalid envelope as giving no evidence, and returns at the first rule that answers, so
 * moving a rule changes results. Nothing is stored between calls.
 */
#include "engine/samples/SampleClassifier.h"

#include "engine/samples/FileNameTempo.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int lastBin = SampleEnvelope::numBins - 1;
constexpr int tailStart = 103;        // the last 25 bins
constexpr int correlationBins = 16;   // head and tail of envelopeHeadTailCorrelation
// Keeps a constant curve from dividing 0 by 0: its covariance is 0, so the correlation comes out
// as 0.
constexpr double minimumDenominator = 1.0e-12;

// Both ends are inclusive, so last must not be below first; last = first - 1 would divide by zero.
float meanOf (const std::array<float, SampleEnvelope::numBins>& values, int first, int last) noexcept
{
    auto sum = 0.0f;

    for (int i = first; i <= last; ++i)
        sum += values[(size_t) i];

    return sum / (float) (last - first + 1);
}

double clampUnit (double value) noexcept
{
    return juce::jlimit (0.0, 1.0, value);
}

/** Pearson sums of count pairs (a[firstA + i], a[firstB + i]). */
struct CorrelationSums
{
    double covariance = 0.0;
    double varianceA = 0.0;
    double varianceB = 0.0;
};

// The means need a pass of their own before the deviations can be summed. The sums are not divided
// by count, because that factor cancels when covariance is divided by the root of the two
// variances. count must be above 0 and both ranges must stay inside the array.
CorrelationSums correlationSums (const std::array<float, SampleEnvelope::numBins>& values,
                                 int firstA, int firstB, int count) noexcept
{
    auto meanA = 0.0;
    auto meanB = 0.0;

    for (int i = 0; i < count; ++i)
    {
        meanA += values[(size_t) (firstA + i)];
        meanB += values[(size_t) (firstB + i)];
    }

    meanA /= count;
    meanB /= count;

    CorrelationSums sums;

    for (int i = 0; i < count; ++i)
    {
        const auto a = values[(size_t) (firstA + i)] - meanA;
        const auto b = values[(size_t) (firstB + i)] - meanB;
        sums.covariance += a * b;
        sums.varianceA += a * a;
        sums.varianceB += b * b;
    }

    return sums;
}

// The match is case-sensitive, so the caller has to pass lower-case text.
bool containsOneShotWord (const juce::String& text)
{
    return text.contains ("oneshot") || text.contains ("one-shot");
}
} // namespace

//==============================================================================
bool SampleClassifier::hasOneShotShape (const SampleEnvelope& envelope) noexcept
{
    const auto& p = envelope.peak;

    auto largest = p[0];
    auto at = 0;

    for (int k = 1; k <= lastBin; ++k)
    {
        // The strict comparison keeps the earliest of equal maxima, so a flat top counts as part
        // of the decay after it.
        if (p[(size_t) k] > largest)
        {
            largest = p[(size_t) k];
            at = k;
        }
    }

    // Silence has to leave here, since the ratios below divide by largest.
    if (largest <= 0.000001f)
        return true;

    const auto steps = lastBin - at;
    auto down = 0;
    auto after = 0.0f;

    for (int k = at + 1; k <= lastBin; ++k)
    {
        if (p[(size_t) k] <= p[(size_t) (k - 1)])
            ++down;

        after = juce::jmax (after, p[(size_t) k]);
    }

    // With the peak in the last bin there are no steps to judge; 1 avoids 0 / 0, and earlyDecay
    // still fails because position is then 1.
    const auto decay = steps == 0 ? 1.0f : (float) down / (float) steps;
    const auto tail = meanOf (p, tailStart, lastBin);
    const auto position = (float) at / (float) lastBin;

    // after includes the bin right behind the peak, so a peak of 1.0 followed by 0.5 fails this
    // test however quiet the rest is.
    const auto earlyDecay = position <= 0.45f && decay >= 0.6f && tail / largest <= 0.3f && after / largest < 0.45f;

    const auto threshold = 0.15f * largest;
    auto first = 0;
    auto second = 0;

    for (int k = 0; k <= lastBin; ++k)
        if (p[(size_t) k] >= threshold)
            ++(k < SampleEnvelope::numBins / 2 ? first : second);

    const auto fewLoudBins = (float) (first + second) / (float) SampleEnvelope::numBins < 0.3f
                          && position <= 0.55f && second <= 2;

    const auto quietSecondHalf = meanOf (p, SampleEnvelope::numBins / 2, lastBin) / largest < 0.1f;

    return earlyDecay || fewLoudBins || quietSecondHalf;
}

SampleClassifier::DecayAnalysis SampleClassifier::analyseEnvelopeDecay (const SampleEnvelope& envelope) noexcept
{
    const auto& r = envelope.rms;
    std::array<float, SampleEnvelope::numBins> smooth {};

    for (int k = 0; k <= lastBin; ++k)
    {
        // The window trails: bin k averages itself and up to two earlier bins. Bins 0 and 1 have
        // only one and two values, hence the variable divisor.
        const auto from = juce::jmax (0, k - 2);
        auto sum = 0.0;

        for (int i = from; i <= k; ++i)
            sum += r[(size_t) i];

        smooth[(size_t) k] = (float) (sum / (k - from + 1));
    }

    auto largest = smooth[0];
    auto at = 0;

    for (int k = 1; k <= lastBin; ++k)
    {
        if (smooth[(size_t) k] > largest)
        {
            largest = smooth[(size_t) k];
            at = k;
        }
    }

    auto nonRising = 0;
    auto fallingSum = 0.0;
    auto fallingCount = 0;

    for (int k = at + 1; k <= lastBin; ++k)
    {
        const auto d = smooth[(size_t) k] - smooth[(size_t) (k - 1)];

        // A flat step counts as non-rising but stays out of the slope, which averages the falling
        // steps alone. The slope is in plain RMS units, not relative to the maximum: an even fall
        // from 0.5 to 0 over 100 bins gives -0.005 and misses the -0.01 limit.
        if (d <= 0.0f)
            ++nonRising;

        if (d < 0.0f)
        {
            fallingSum += d;
            ++fallingCount;
        }
    }

    const auto length = lastBin - at;
    const auto mono = length == 0 ? 1.0f : (float) nonRising / (float) length;
    const auto slope = fallingCount == 0 ? 0.0f : (float) (fallingSum / fallingCount);
    const auto tail = meanOf (smooth, tailStart, lastBin) / juce::jmax (largest, 0.000001f);

    DecayAnalysis result;
    result.oneShot = mono >= 0.6f && slope <= -0.01f && tail <= 0.35f;
    // Each margin is clamped before averaging, so a measure that misses its limit adds nothing
    // instead of cancelling the others.
    result.confidence = clampUnit ((clampUnit ((double) mono - 0.6) + clampUnit (-(double) slope - 0.01)
                                    + clampUnit (0.35 - (double) tail)) / 3.0);
    return result;
}

int SampleClassifier::countEnvelopeHits (const SampleEnvelope& envelope) noexcept
{
    const auto& p = envelope.peak;
    const auto largest = *std::max_element (p.begin(), p.end());
    const auto floorLevel = 0.5f * juce::jmax (largest, 0.01f);

    auto hits = 0;
    auto firstHit = 0;
    auto lastHit = 0;

    for (int j = 1; j < lastBin; ++j)
    {
        const auto from = juce::jmax (j - 2, 0);
        const auto to = juce::jmin (j + 2, lastBin);
        std::array<float, 5> window {};
        const auto n = to - from + 1;

        for (int i = 0; i < n; ++i)
            window[(size_t) i] = p[(size_t) (from + i)];

        // Insertion sort of at most five values (std::sort makes GCC warn about its unrolled path).
        for (int i = 1; i < n; ++i)
            for (int k = i; k > 0 && window[(size_t) k] < window[(size_t) (k - 1)]; --k)
                std::swap (window[(size_t) k], window[(size_t) (k - 1)]);

        // Index n / 2 is the true median of five values; at bins 1 and 126 the window holds four,
        // and it picks the upper of the middle two.
        const auto threshold = juce::jmax (window[(size_t) (n / 2)] + 0.15f, floorLevel);
        const auto value = p[(size_t) j];

        if (value < threshold)
            continue;

        const auto before = p[(size_t) (j - 1)];
        const auto next = p[(size_t) (j + 1)];
        const auto localMaximum = value >= before && value >= next;
        const auto plateau = std::abs (value - before) < 0.035f && std::abs (value - next) < 0.035f && value > threshold;

        if (! localMaximum && ! plateau)
            continue;

        // A peak must clear its higher neighbour by 0.035: 0.80 between 0.30 and 0.78 is dropped,
        // between 0.30 and 0.70 it stays.
        if (localMaximum && ! plateau && value - juce::jmax (before, next) < 0.035f)
            continue;

        if (hits == 0)
        {
            firstHit = lastHit = j;
            hits = 1;
            continue;
        }

        // Integer mean distance if j were the next hit. With hits at 10 and 14, j = 16 gives 6 / 2
        // = 3 but lies only 2 bins on, so it merges; j = 17 also gives 3 and counts.
        const auto gap = juce::jlimit (2, 6, (j - firstHit) / hits);

        if (j - lastHit >= gap)
        {
            ++hits;
            lastHit = j;
        }
        else if (value > p[(size_t) lastHit])
        {
            // The stronger peak takes over the merged hit, so the next distance is measured from
            // it; firstHit stays put.
            lastHit = j;
        }
    }

    return hits;
}

float SampleClassifier::envelopeHeadTailCorrelation (const SampleEnvelope& envelope) noexcept
{
    const auto sums = correlationSums (envelope.rms, 0, SampleEnvelope::numBins - correlationBins, correlationBins);
    // The floor sits inside the root here, so the denominator is at least 1e-6 and very quiet
    // parts are pulled towards 0: two identical parts with variances of 1e-8 give 0.01, not 1.
    return (float) (sums.covariance / std::sqrt (juce::jmax (sums.varianceA * sums.varianceB, minimumDenominator)));
}

float SampleClassifier::envelopePeriodicity (const SampleEnvelope& envelope, double tempo, double duration) noexcept
{
    // Written as negated comparisons so that NaN is turned away as well.
    if (! (tempo > 0.0) || ! (duration > 0.0))
        return 0.0f;

    auto best = 0.0;

    for (auto beats : { 2, 4, 8, 16 })
    {
        // Rounded in double and range-checked before the cast: a tiny tempo
        // or a huge duration must not overflow an int.
        const auto lag = std::round (60.0 / tempo * beats * SampleEnvelope::numBins / duration);

        // The correlation reads bins 0 to 2 * lag - 1, so 63 keeps it inside the curve. At tempo
        // 120 over 8 seconds a beat is 8 bins: 2 and 4 beats give 16 and 32, while 8 and 16 beats
        // give 64 and 128 and are skipped.
        if (! (lag >= 2.0 && lag <= 63.0))
            continue;

        const auto shift = (int) lag;
        // Compares the first shift bins with the shift bins right after them, not the whole curve.
        const auto sums = correlationSums (envelope.rms, 0, shift, shift);
        const auto correlation = sums.covariance / juce::jmax (std::sqrt (sums.varianceA * sums.varianceB), minimumDenominator);
        best = juce::jmax (best, correlation);
    }

    return (float) best;
}

bool SampleClassifier::isLoopByAnalysis (double duration, const SampleEnvelope& envelope, const FileNameInfo& info,
                                         int bpm, const juce::String& path, int fileTempo)
{
    if (! (duration >= minLoopSeconds)) // a NaN length too
        return false;

    {
        juce::StringArray parts;
        parts.addTokens (path.replaceCharacter ('\\', '/'), "/", {});

        // Going backwards keeps the remaining indices right after a removal. Blank parts must go
        // so that a doubled separator does not hide the folder name.
        for (int i = parts.size(); --i >= 0;)
            if (parts[i].trim().isEmpty())
                parts.remove (i);

        const auto file = parts[parts.size() - 1].toLowerCase();
        // Only the direct parent folder is looked at. For a bare file name the index is -1, for
        // which StringArray returns an empty string.
        const auto folder = parts[parts.size() - 2].toLowerCase();

        if (containsOneShotWord (file) || containsOneShotWord (folder))
            return false;
    }

    // Without a valid envelope shape is false, so the "loop unless one-shot shaped" rules below
    // answer loop.
    const auto shape = envelope.valid && hasOneShotShape (envelope);
    const auto decay = envelope.valid ? analyseEnvelopeDecay (envelope) : DecayAnalysis {};
    const auto hits = envelope.valid ? countEnvelopeHits (envelope) : 0;

    if (info.isLoop)
        return info.tempo != 0 || ! shape;

    // A file tempo of 120 does not decide here, but still serves as the tempo below when bpm is
    // not positive.
    if (fileTempo > 0 && fileTempo != 120)
        return ! shape;

    const auto tempo = bpm > 0 ? bpm : fileTempo;

    if (tempo <= 0)
    {
        const auto correlation = envelope.valid ? envelopeHeadTailCorrelation (envelope) : 0.0f;
        return hits > 3 && ! shape && ! decay.oneShot && correlation > 0.5f;
    }

    if (shape)
        return false;

    // duration is at least 1.2 seconds by now, so this can only answer for tempos below 50; at 40
    // a beat lasts 1.5 seconds.
    if (duration < 60.0 / tempo)
        return false;

    if (tempo >= FileNameTempo::minTempo && tempo <= FileNameTempo::maxTempo)
    {
        const auto bars = duration / (240.0 / tempo);
        const auto whole = std::round (bars);

        // The tolerance is relative to the length: at tempo 120 a bar is 2 seconds, so 8.03
        // seconds is 4.015 bars, 0.37 % off, and passes, while 8.05 seconds is 0.62 % off and does
        // not.
        if (whole >= 1.0 && std::abs (bars - whole) / bars <= 0.005)
            return true;
    }

    // Worked out before the decay rule because periodicity overrules a one-shot decay; it is also
    // the last answer when no other rule applies.
    const auto periodic = envelope.valid
                       && (envelopePeriodicity (envelope, tempo, duration) > 0.5f
                           || envelopeHeadTailCorrelation (envelope) > 0.4f);

    if (decay.oneShot && decay.confidence > 0.5 && ! periodic)
        return false;

    if (hits > 3)
        return true;

    return periodic;
}
