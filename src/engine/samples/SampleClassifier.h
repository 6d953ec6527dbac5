#pragma once

#include "engine/samples/FileNameInfo.h"
#include "engine/samples/SampleEnvelope.h"

#include <juce_core/juce_core.h>

/** Tells a loop from a one-shot: shape measures of a SampleEnvelope and the
    ordered decision that weighs them with the file's names, length and
    tempos.

    Every function is a pure function of its arguments: any thread, no
    allocation except the path split of isLoopByAnalysis, nothing fails.
    An invalid envelope counts as absent wherever it is used.
*/
struct SampleClassifier
{
    SampleClassifier() = delete;

    /** Result of analyseEnvelopeDecay. */
    struct DecayAnalysis
    {
        bool oneShot = false;      ///< the smoothed level falls steadily to a quiet tail
        double confidence = 0.0;   ///< 0 to 1: how clearly it does so
    };

    /** Audio shorter than this (seconds) is always a one-shot. */
    static constexpr double minLoopSeconds = 1.2;

    /** Whether the peak curve looks like a single hit: silent; or an early
        peak followed by a mostly falling curve with a quiet tail (A); or few
        bins above 15 % of the peak, all but two in the first half (B); or a
        second half averaging below 10 % of the peak (C). Single precision.
    */
    [[nodiscard]] static bool hasOneShotShape (const SampleEnvelope& envelope) noexcept;

    /** Whether the RMS curve, smoothed over three bins, decays like a
        one-shot after its maximum (mostly non-rising, falling by at least
        0.01 per falling bin on average, tail at most 35 % of the maximum),
        and how clearly.
    */
    static DecayAnalysis analyseEnvelopeDecay (const SampleEnvelope& envelope) noexcept;

    /** The number of rhythmic hits in the peak curve: bins 1 to 126 standing
        out from their 5-bin median by 0.15 (and reaching half the largest
        peak), merged when closer than the running mean distance (2 to 6 bins).
    */
    static int countEnvelopeHits (const SampleEnvelope& envelope) noexcept;

    /** Pearson correlation (-1 to 1) of the first 16 RMS bins with the last
        16, paired in order; 0 when either part is constant.
    */
    static float envelopeHeadTailCorrelation (const SampleEnvelope& envelope) noexcept;

    /** The best correlation of the RMS curve with itself shifted by 2, 4, 8
        and 16 beats at tempo over duration seconds, among shifts of 2 to 63
        bins; 0 when none is positive, tempo or duration is not above 0, or no
        shift fits.
    */
    static float envelopePeriodicity (const SampleEnvelope& envelope, double tempo, double duration) noexcept;

    /** The loop/one-shot decision, true for a loop. The first rule that
        answers decides:
        1. shorter than minLoopSeconds: one-shot;
        2. "oneshot" or "one-shot" in the file or folder name (any case): one-shot;
        4. a loop word or tempo in the name: loop with a name tempo, else loop unless one-shot shaped;
        5. a file tempo other than 0 and 120: loop unless one-shot shaped;
        7. no tempo (bpm, else fileTempo): loop only for more than 3 hits, no
           one-shot shape or decay and a head/tail correlation above 0.5;
        8. one-shot shaped: one-shot;
        9. shorter than a beat: one-shot;
        10. tempo 40 to 200 and a whole number of 4-beat bars within 0.5 %: loop;
        12. a clear one-shot decay without periodicity: one-shot;
        13. more than 3 hits: loop;
        14. loop exactly when periodic (periodicity above 0.5 or head/tail
            correlation above 0.4).
        path is split at "\\" and "/" alike.
    */
    [[nodiscard]] static bool isLoopByAnalysis (double duration, const SampleEnvelope& envelope, const FileNameInfo& info,
                                  int bpm, const juce::String& path, int fileTempo);
};
