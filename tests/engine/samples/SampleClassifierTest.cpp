#include "engine/samples/SampleClassifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using Curve = std::array<float, SampleEnvelope::numBins>;

Curve curveOf (const std::function<float (int)>& level)
{
    Curve curve {};

    for (int k = 0; k < SampleEnvelope::numBins; ++k)
        curve[(size_t) k] = level (k);

    return curve;
}

/** Falls by a factor 0.95 per bin from 1 at bin 0. */
Curve decaying() { return curveOf ([] (int k) { return (float) std::pow (0.95, k); }); }

/** A straight line from 1 at bin 0 to 0 at bin 127. */
Curve line() { return curveOf ([] (int k) { return 1.0f - (float) k / 127.0f; }); }

Curve flat() { return curveOf ([] (int) { return 1.0f; }); }
Curve silent() { return curveOf ([] (int) { return 0.0f; }); }

/** Single-bin spikes of 1 at bins 8, 24, ..., 120. */
Curve spikes() { return curveOf ([] (int k) { return k % 16 == 8 ? 1.0f : 0.0f; }); }

/** Hits every 16 bins (at 8, 24, ..., 120) with a shoulder of 0.6 on each side. */
Curve pulses()
{
    return curveOf ([] (int k)
    {
        const auto distance = std::abs (k % 16 - 8);
        return distance == 0 ? 1.0f : distance == 1 ? 0.6f : 0.0f;
    });
}

/** The same hits riding on a level of 0.5. */
Curve pulsesOnFloor()
{
    return curveOf ([] (int k)
    {
        const auto distance = std::abs (k % 16 - 8);
        return distance == 0 ? 1.0f : distance == 1 ? 0.8f : 0.5f;
    });
}

/** A hand-made level curve beyond the normalised range: 100 at bin 0, then nothing. */
Curve burst() { return curveOf ([] (int k) { return k == 0 ? 100.0f : 0.0f; }); }

SampleEnvelope envelopeOf (const Curve& peak, const Curve& rms)
{
    SampleEnvelope envelope;
    envelope.peak = peak;
    envelope.rms = rms;
    envelope.valid = true;
    return envelope;
}

SampleEnvelope envelopeOf (const Curve& both) { return envelopeOf (both, both); }

FileNameInfo nameSays (bool isLoop, int tempo)
{
    FileNameInfo info;
    info.isLoop = isLoop;
    info.tempo = tempo;
    return info;
}
} // namespace

TEST (SampleClassifierShape, OneShotShapeOfThePeakCurve)
{
    struct Row { const char* name; Curve curve; bool oneShot; };
    const Row rows[] = {
        { "decaying by 0.95 per bin (tests B and C)", decaying(), true },
        { "straight line: the next bin is still 0.99", line(), false },
        { "flat", flat(), false },
        { "silent", silent(), true },
        { "hits every 16 bins with shoulders", pulses(), false },
        { "single-bin spikes: the second half averages 0.0625", spikes(), true },
    };

    for (const auto& row : rows)
        EXPECT_EQ (SampleClassifier::hasOneShotShape (envelopeOf (row.curve)), row.oneShot) << row.name;
}

TEST (SampleClassifierHits, CountsRhythmicHits)
{
    auto edges = silent();
    edges[0] = edges[127] = 1.0f;

    struct Row { const char* name; Curve curve; int hits; };
    const Row rows[] = {
        { "spikes at 8, 24, ..., 120", spikes(), 8 },
        { "hits with shoulders", pulses(), 8 },
        { "spikes at bins 0 and 127 only", edges, 0 },
        { "flat: nothing reaches median + 0.15", flat(), 0 },
        { "silent", silent(), 0 },
    };

    for (const auto& row : rows)
        EXPECT_EQ (SampleClassifier::countEnvelopeHits (envelopeOf (row.curve)), row.hits) << row.name;
}

TEST (SampleClassifierHits, HitsCloserThanTheGapMerge)
{
    // Hits at 10, 20 and 40; then 43 and 45 come within the gap (6 bins):
    // 43 is louder than 40 and takes its place, 45 is not and is dropped;
    // 60 is a hit of its own.
    auto curve = silent();
    curve[10] = 1.0f;
    curve[20] = 1.0f;
    curve[40] = 0.7f;
    curve[43] = 1.0f;
    curve[45] = 0.8f;
    curve[60] = 1.0f;

    EXPECT_EQ (SampleClassifier::countEnvelopeHits (envelopeOf (curve)), 4);
}

TEST (SampleClassifierDecay, SmoothedDecayAndConfidence)
{
    auto single = silent();
    single[0] = 1.0f;

    struct Row { const char* name; Curve rms; bool oneShot; double confidence; };
    const Row rows[] = {
        // mono 1, nothing falls, tail 1: only (1 - 0.6) counts.
        { "flat", flat(), false, 0.4 / 3.0 },
        // s = 1, 0.5, 1/3, 0, ...: mono 1, slope -1/3, tail 0.
        { "one bin", single, true, (0.4 + (1.0 / 3.0 - 0.01) + 0.35) / 3.0 },
        // s = 100, 50, 33.3, 0, ...: the slope term is clamped to 1.
        { "burst beyond the normalised range", burst(), true, (0.4 + 1.0 + 0.35) / 3.0 },
        // The tail stays near 0.66 of the maximum.
        { "hits on a floor", pulsesOnFloor(), false, -1.0 },
    };

    for (const auto& row : rows)
    {
        const auto decay = SampleClassifier::analyseEnvelopeDecay (envelopeOf (flat(), row.rms));
        EXPECT_EQ (decay.oneShot, row.oneShot) << row.name;

        if (row.confidence >= 0.0)
        {
            EXPECT_NEAR (decay.confidence, row.confidence, 1.0e-6) << row.name;
        }
    }
}

TEST (SampleClassifierCorrelation, HeadAgainstTail)
{
    auto reversed = curveOf ([] (int k) { return k < 16 ? (float) k : k >= 112 ? (float) (127 - k) : 0.0f; });

    EXPECT_EQ (SampleClassifier::envelopeHeadTailCorrelation (envelopeOf (flat())), 0.0f);        // variances 0, floored
    EXPECT_NEAR (SampleClassifier::envelopeHeadTailCorrelation (envelopeOf (pulses())), 1.0f, 1.0e-6f);
    EXPECT_NEAR (SampleClassifier::envelopeHeadTailCorrelation (envelopeOf (reversed)), -1.0f, 1.0e-6f);
}

TEST (SampleClassifierCorrelation, PeriodicityOverBeatLags)
{
    const auto beat = envelopeOf (pulsesOnFloor());

    // 120 bpm over 4 s: two beats are 32 bins, a whole period multiple.
    EXPECT_NEAR (SampleClassifier::envelopePeriodicity (beat, 120.0, 4.0), 1.0f, 1.0e-6f);
    // 120 bpm over 16 s: two beats are 8 bins (out of phase), four beats 16 (in phase).
    EXPECT_NEAR (SampleClassifier::envelopePeriodicity (beat, 120.0, 16.0), 1.0f, 1.0e-6f);
    // 120 bpm over 1000 s: every lag rounds below 2 bins.
    EXPECT_EQ (SampleClassifier::envelopePeriodicity (beat, 120.0, 1000.0), 0.0f);
    // 40 bpm over 1.6 s: every lag is above 63 bins.
    EXPECT_EQ (SampleClassifier::envelopePeriodicity (beat, 40.0, 1.6), 0.0f);
    EXPECT_EQ (SampleClassifier::envelopePeriodicity (beat, 0.0, 4.0), 0.0f);
    EXPECT_EQ (SampleClassifier::envelopePeriodicity (beat, 120.0, 0.0), 0.0f);
    EXPECT_EQ (SampleClassifier::envelopePeriodicity (envelopeOf (flat()), 120.0, 4.0), 0.0f);
}

TEST (SampleClassifierDecision, OneRowPerDecidingRule)
{
    const SampleEnvelope invalid;
    const auto none = nameSays (false, 0);
    const auto loopWithTempo = nameSays (true, 120);
    const auto loopWithoutTempo = nameSays (true, 0);

    // Hits every 16 bins on a steady level: 8 hits, no one-shot shape or decay, head = tail.
    const auto beat = envelopeOf (pulses(), pulsesOnFloor());
    const auto hitsOnly = envelopeOf (pulses(), flat());      // 8 hits, nothing periodic in the level
    const auto periodicOnly = envelopeOf (flat(), pulsesOnFloor()); // no hits, head = tail
    const auto decayingHits = envelopeOf (pulses(), burst()); // 8 hits, a clear one-shot decay

    struct Row
    {
        const char* name;
        double duration;
        SampleEnvelope envelope;
        FileNameInfo info;
        int bpm;
        const char* path;
        int fileTempo;
        bool loop;
    };

    const Row rows[] = {
        { "1: 1.0 s whatever the name says", 1.0, envelopeOf (flat()), loopWithTempo, 120, "/x/Loops/beat_120bpm.wav", 0, false },
        { "2: a one-shots folder", 4.0, envelopeOf (flat()), loopWithTempo, 120, "/x/One-Shots/beat_120bpm.wav", 0, false },
        { "2: Windows separators, oneshot folder", 4.0, envelopeOf (flat()), loopWithTempo, 120, "C:\\Kits\\OneShot\\beat.wav", 0, false },
        { "2: oneshot in the file name", 4.0, envelopeOf (flat()), loopWithTempo, 120, "/x/Loops/kick_oneshot.wav", 0, false },
        { "2: only the nearest folder counts", 4.0, envelopeOf (flat()), loopWithTempo, 120, "/One-Shots/x/beat.wav", 0, true },
        { "4: silent 1.2 s with a name tempo", 1.2, envelopeOf (silent()), loopWithTempo, 120, "/x/a.wav", 0, true },
        { "4: silent 1.2 s, loop name without tempo", 1.2, envelopeOf (silent()), loopWithoutTempo, 120, "/x/a.wav", 0, false },
        { "4: decaying with a name tempo", 4.0, envelopeOf (decaying()), loopWithTempo, 120, "/x/a.wav", 0, true },
        { "5: file tempo 95", 4.03, envelopeOf (flat()), none, 120, "/x/a.wav", 95, true },
        { "5: file tempo 95, one-shot shaped", 4.03, envelopeOf (decaying()), none, 120, "/x/a.wav", 95, false },
        { "5 skipped: file tempo 120 (then 14)", 4.03, envelopeOf (flat()), none, 120, "/x/a.wav", 120, false },
        { "7: no tempo, hits and head = tail", 4.03, beat, none, 0, "/x/a.wav", 0, true },
        { "7: no tempo, flat", 4.03, envelopeOf (flat()), none, 0, "/x/a.wav", 0, false },
        { "8: one-shot shaped at a fitting length", 4.0, envelopeOf (decaying()), none, 120, "/x/a.wav", 0, false },
        { "9: shorter than a beat at 40", 1.3, beat, none, 40, "/x/a.wav", 0, false },
        { "10: 4.0 s at 120 is 2 bars", 4.0, envelopeOf (flat()), none, 120, "/x/a.wav", 0, true },
        { "10: without an envelope", 4.0, invalid, none, 120, "/x/a.wav", 0, true },
        { "10 skipped: 4.03 s (then 14)", 4.03, envelopeOf (flat()), none, 120, "/x/a.wav", 0, false },
        { "10 skipped: 4.03 s without an envelope", 4.03, invalid, none, 120, "/x/a.wav", 0, false },
        { "12: clear decay, nothing periodic", 4.03, decayingHits, none, 120, "/x/a.wav", 0, false },
        { "13: hits", 4.03, hitsOnly, none, 120, "/x/a.wav", 0, true },
        { "13: hits at 40 bpm over 1.6 s", 1.6, beat, none, 40, "/x/a.wav", 0, true },
        { "14: periodic level", 4.03, periodicOnly, none, 120, "/x/a.wav", 0, true },
    };

    for (const auto& row : rows)
        EXPECT_EQ (SampleClassifier::isLoopByAnalysis (row.duration, row.envelope, row.info, row.bpm, row.path, row.fileTempo),
                   row.loop) << row.name;
}
