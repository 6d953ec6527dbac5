#pragma once

#include "model/LoadedSample.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace juce
{
class AudioFormatReader;
} // namespace juce

/** The conversion steps a freshly decoded sample goes through on its way into a
    box: time-stretch and pitch-shift (Rubber Band, offline), the short fades
    after it, a plain speed change, the box's Butterworth filters and the
    resampling to the device rate.

    Static functions without state. Each works in place on a private record on
    the calling thread (the loader's worker threads, or the message thread for
    some single loads) and takes no lock; several threads may convert different
    records at the same time. Every step that changes the length keeps
    LoadedSample::numSamples equal to the buffer's length. Allocation failures of
    the large working buffers throw std::bad_alloc, which the caller turns into a
    failed load.
*/
class SampleConversion
{
public:
    SampleConversion() = delete;

    /** Filter modes of a box, as getFilterMode returns them. */
    enum FilterMode
    {
        noFilter = 0,
        lowPassOnly = 1,
        highPassOnly = 2,
        bandPass = 3,   ///< low-pass, then high-pass
        bandStop = 4    ///< low-passed and high-passed copies summed
    };

    //==============================================================================
    /** The box's filter mode: "lpf" and "hpf" compared as integers. Both present:
        equal 0, lpf above hpf 3 (band-pass), below 4 (band-stop); only "lpf" 1,
        only "hpf" 2, neither 0. A value that has no integer form (not finite)
        compares as 0. Any thread.
    */
    static int getFilterMode (const juce::var& box);

    /** The box's "tempoRatio" as a double; 1.0 when missing, not finite or not
        above 0. Any thread.
    */
    static double readTempoRatio (const juce::var& box);

    /** The box's "stretch" as a double; 1.0 when missing, not finite or not above 0. Any thread. */
    static double readStretch (const juce::var& box);

    /** The box's "transpose" in semitones, limited to the editor's range as
        BoxKeys reads it; 0 when missing or not finite. Any thread.
    */
    static float readTranspose (const juce::var& box);

    //==============================================================================
    /** Time-stretches and pitch-shifts the record with Rubber Band (offline, R3
        engine, channels processed together): the result has exactly
        trunc (numSamples * tempoRatio) frames, the pitch scaled by
        2^(semitones / 12), and starts where the input starts. Then fadeIn and
        fadeOut with loaderRate's fade length. sampleRate and duration are not
        touched. A tempoRatio that is not finite and above 0 counts as 1.0, a
        non-finite semitones as 0.

        shouldStop (may be empty) is tested between the chunks of the study and
        process passes; when it says stop the function returns false and leaves
        the record valid but its contents unspecified. Also false (record
        unchanged) when the result would exceed 2^31 - 1 frames. Worker or
        message thread; slow (seconds for a long loop).
    */
    [[nodiscard]] static bool stretchSample (LoadedSample& record, double tempoRatio, float semitones,
                               double loaderRate, const std::function<bool()>& shouldStop);

    /** stretchSample for audio not decoded yet: both passes read the reader's
        frames from the first in chunks, so the whole input is never in memory
        next to the result, which is the same as stretchSample gives for the
        decoded audio. Puts the result (the reader's channel count) into
        record.buffer and numSamples; reads record.sampleRate as the audio's
        rate and sets nothing else. False, record unchanged, when a read fails,
        when stopped or when the result would be too long. Worker or message
        thread; the reader is used by this call only.
    */
    [[nodiscard]] static bool stretchFromReader (juce::AudioFormatReader& reader, LoadedSample& record, double tempoRatio,
                                                 float semitones, double loaderRate, const std::function<bool()>& shouldStop);

    /** Linear fade-in over n = trunc (0.01 * loaderRate) frames of every channel
        (frame i times i / n, so frame 0 becomes silent). Nothing when 3n exceeds
        the length. Any thread.
    */
    static void fadeIn (LoadedSample& record, double loaderRate);

    /** Linear fade-out over the last n = trunc (0.01 * loaderRate) frames (frame
        N - n + i times (n - i) / n, so the last frame keeps 1/n). Nothing when 3n
        exceeds the length. Any thread.
    */
    static void fadeOut (LoadedSample& record, double loaderRate);

    /** Speed change by 5-point Lagrange interpolation, reading stretch input
        frames per output frame: the new length is trunc (numSamples / stretch)
        and duration becomes newLength / sampleRate (sampleRate unchanged, so the
        pitch moves with the speed). A stretch that is not finite and above 0
        counts as 1.0. Returns false, record unchanged, when the new length would
        exceed 2^31 - 1 frames. Any thread.
    */
    [[nodiscard]] static bool convertSample (LoadedSample& record, double stretch);

    /** Second-order Butterworth low-pass over the whole buffer in single
        precision, each channel from a silent state. Nothing when cutoff is not
        finite, at or below 0, or at or above half the record's rate. Any thread.
    */
    static void applyLowPass (LoadedSample& record, float cutoff);

    /** The high-pass counterpart of applyLowPass, with the same rules. */
    static void applyHighPass (LoadedSample& record, float cutoff);

    /** The filter step of a load, from the box's getFilterMode and its "lpf" and
        "hpf" cutoffs (double, then single precision). Band-pass runs the
        low-pass, then the high-pass. Band-stop sums a low-passed and a
        high-passed copy into channels 0 and 1 (any further channels become
        silent); when only one of the two cutoffs is usable (finite, above 0 and
        below half the rate) only that filter runs on the record, and when
        neither is, nothing changes. Any thread.
    */
    static void applyFilters (LoadedSample& record, const juce::var& box);

    /** Converts the record to targetRate by 5-point Lagrange interpolation
        (speed sampleRate / targetRate, a fresh interpolator per channel):
        newLength = ceil (numSamples * targetRate / sampleRate); sets sampleRate
        and numSamples, leaves duration to the caller. Nothing (true) when the
        rates are equal. Returns false, record unchanged, when either rate is not
        finite and above 0 or the new length would exceed 2^31 - 1 frames. Any
        thread.
    */
    [[nodiscard]] static bool resample (LoadedSample& record, double targetRate);

    /** The length resample gives frames frames from fromRate to toRate:
        ceil (frames * toRate / fromRate); NaN when either rate is not finite
        and above 0. Any thread.
    */
    [[nodiscard]] static double resampledLength (double frames, double fromRate, double toRate);
};
