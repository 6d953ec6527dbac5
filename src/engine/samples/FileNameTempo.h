#pragma once

#include "model/BoxAlgorithms.h"

#include <juce_core/juce_core.h>

/** Tempo from a sample's file name, its folders and its length.

    Only tempos from minTempo to maxTempo are accepted anywhere; defaultTempo
    is the reference that breaks ties between numbers and lengths. A given
    tempo of exactly 120 counts as unset when the name or the length says more.

    Pure functions: any thread, never fail. Those that take texts allocate,
    so none is for the audio thread.
*/
struct FileNameTempo
{
    FileNameTempo() = delete;

    // The tempos a loop may have, the box calculations' range.
    static constexpr int minTempo = BoxAlgorithms::minLoopBpm;
    static constexpr int maxTempo = BoxAlgorithms::maxLoopBpm;
    static constexpr int defaultTempo = 120;

    /** The number between the last "_" before the first marker (case-sensitive)
        and the marker, e.g. 140 from "deep_140_bpm_" with "_bpm_" or from
        "deep_140bpm_" with "bpm_". 0 when there is no marker, no "_" before
        it, or the number is not all digits or outside 40 to 200.
    */
    static int tempoBeforeBpmMarker (const juce::String& text, const juce::String& marker);

    /** The tempo written in the file name of a path ("\" or "/" separated):
        a number before a "bpm" marker, else the number token nearest to 120
        (the hint wins when one equals it; the earlier of equal distances
        stays; tokens beginning with "0" or longer than 9 digits are no
        numbers), else a marker in the grandparent and parent folder names.
        0 when none lies from 40 to 200.
    */
    static int parseTempoFromName (const juce::String& path, int hint);

    /** The tempo at which a file of this many seconds lasts 2, 4, ... 512
        beats, the one nearest to 120, rounded to two decimals. 0.0 when none
        is nearer to 120 than 0 is (very short, zero or negative durations).
    */
    static double guessTempoFromLength (double durationSeconds);

    /** True when the duration is a whole number of beats at this tempo
        (remainder below 0.0001 s). Every tempo fits a zero duration.
    */
    [[nodiscard]] static bool fitsDuration (double tempo, double durationSeconds);

    /** Chooses a file's tempo between the one in its name (read with the
        fallback as the hint), the given one (0 when unknown, 120 counting as
        unset when something else is known) and the guess from the length,
        preferring tempos whose beats the duration fits. A choice outside
        40 to 200 becomes the fallback. Returns a whole number.
    */
    static double resolveTempo (const juce::String& path, int givenTempo, int fallbackTempo, double durationSeconds);
};
