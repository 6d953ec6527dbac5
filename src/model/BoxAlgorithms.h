#pragma once

#include "model/BoxType.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The calculations on box keys that several modules share: tempo conversion,
    choke lists, filter choice, output gains, editor knobs and the change between
    sample and loop boxes.

    They read through BoxKeys (so out-of-range document values count as absent)
    and write with the stored types: integers as int vars, "tempoRatio" as a double
    var, "choke" as an array of int vars. Functions that change a box say so in
    their result; reloading the box's audio, stopping its sound and analysing its
    file are the caller's work.

    Thread: the box writers run on whichever thread owns the document edit (the
    message thread or the sample loader); the pure calculations run anywhere, and
    getFilter and getGains never allocate. Nothing here throws.
*/
struct BoxAlgorithms
{
    //==============================================================================
    /** Tempo conversion of a sample or loop box to a target tempo.

        o is "obpm", else the box's "bpm", else 120. "tempoRatio" becomes o / target,
        or is removed when o equals the target; "bpm" becomes the target (rounded to
        a whole number, as "bpm" is stored as an int; the ratio keeps the exact tempo).
        Other kinds and a target of 0 or less change nothing.
        Returns true when "tempoRatio" or "bpm" changed, i.e. the audio must be reloaded.
    */
    [[nodiscard]] static bool convertTempo (const juce::var& box, double targetBpm);

    /** The box editor's automatic conversion: acts only when the box has an "obpm" of
        at least 1 that differs from the target, then sets "tempoRatio" = obpm / target
        and "bpm" = target. Returns true when it changed the box.
    */
    [[nodiscard]] static bool autoConvertTempo (const juce::var& box, double targetBpm);

    //==============================================================================
    /** The box ids of a choke text: split at commas (double quotes protect commas);
        a token is kept only when it is all digits with a value of 1 to 512. Order kept.
    */
    static juce::Array<int> parseChokeText (const juce::String& text);

    /** parseChokeText() as the value stored under "choke": an array of int vars (empty when nothing is kept). */
    static juce::var chokeFromText (const juce::String& text);

    /** The text an editor shows for a box's "choke": its valid ids joined with ",". */
    static juce::String chokeToText (const juce::var& box);

    //==============================================================================
    enum class FilterKind
    {
        none,
        lowPass,    ///< low-pass at lowPassHz
        highPass,   ///< high-pass at highPassHz
        bandPass,   ///< low-pass at lowPassHz, then high-pass at highPassHz
        bandReject  ///< low-pass and high-pass on two copies, summed
    };

    struct FilterChoice
    {
        FilterKind kind = FilterKind::none;
        int lowPassHz = 0;   ///< meaningful for lowPass, bandPass and bandReject
        int highPassHz = 0;  ///< meaningful for highPass, bandPass and bandReject

        bool operator== (const FilterChoice& other) const noexcept
        {
            return kind == other.kind && lowPassHz == other.lowPassHz && highPassHz == other.highPassHz;
        }
    };

    /** The filtering a box's "hpf" and "lpf" ask for; each counts only when present.
        Both present: equal cut-offs filter nothing, "lpf" above "hpf" is a band-pass,
        otherwise a band-reject. Never allocates.
    */
    static FilterChoice getFilter (const juce::var& box) noexcept;

    //==============================================================================
    struct Gains
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    /** Output gains for a level in percent (limited to 0 to 200) and a balance
        (limited to -100 to 100): the pan only ever lowers the opposite side.
    */
    static Gains getGains (int vol, int pan) noexcept;

    /** getGains() from the box's "vol" and "pan". Never allocates. */
    static Gains getGains (const juce::var& box) noexcept;

    //==============================================================================
    static constexpr int maxPitch = 12;
    static constexpr int maxFine = 50;
    static constexpr int minTempoKnob = 50;
    static constexpr int maxTempoKnob = 200;

    struct TransposeKnobs
    {
        int pitch = 0;  ///< semitones, -12 to 12
        int fine = 0;   ///< cents, -50 to 50
    };

    /** The pitch and fine-tune knobs for a "transpose" value (absent = 0): pitch is
        the value rounded, fine the rest in cents rounded; both limited to their knobs.
    */
    static TransposeKnobs transposeToKnobs (double transpose) noexcept;

    /** The "transpose" to store for the knobs: pitch + fine / 100, except that a
        fine of exactly +-50 stores +-0.499 so that rounding gives the pitch back.
        Inputs are limited to the knobs' ranges.
    */
    static double knobsToTranspose (int pitch, int fine) noexcept;

    /** The sample editor's "Tempo change" percentage for a "tempoRatio": 100 / ratio,
        100 when the ratio is absent. The knob limits what it shows to 50 to 200.
    */
    static double tempoRatioToPercent (std::optional<double> tempoRatio) noexcept;

    /** The "tempoRatio" for a sample editor percentage: 100 / percent; 1.0 for a
        percentage of 0 or less.
    */
    static double percentToTempoRatio (double percent) noexcept;

    /** The loop editor's "Tempo change" value in BPM: obpm / ratio rounded, obpm when
        the ratio is absent.
    */
    static int tempoRatioToLoopTempo (int obpm, std::optional<double> tempoRatio) noexcept;

    /** The "tempoRatio" for a loop editor tempo: obpm / tempo; 1.0 when either is 0 or less. */
    static double loopTempoToTempoRatio (int obpm, int tempo) noexcept;

    //==============================================================================
    static constexpr int minLoopBpm = 40;
    static constexpr int maxLoopBpm = 200;

    /** What a fresh analysis of a box's file found, for turning the box into a loop. */
    struct LoopAnalysis
    {
        int length = 1;        ///< bars
        bool loop = true;
        int group = 1;
        int fileTempo = 120;   ///< the file's own tempo
    };

    /** Turns a sample box into a loop box or back. Only boxes of kind 5 or 6 change,
        and only when newKind is the other one of the two.

        The new "type" is written first. To sample: "length", "loop", "group",
        "obpm" and "bpm" are removed. To loop, when an analysis is given (it failed
        otherwise, and only "type" changes): "length", "loop", "group" from it; with o
        the file tempo, b = o, or round(o / "tempoRatio") when the box has a ratio
        other than 1, limited to 40 to 200; then "tempoRatio" = o / b, "obpm" = o,
        "bpm" = b. An analysis with a file tempo of 0 or less, a length below 1 or a
        group outside 1 to 8 is treated as failed.
        Returns true when the kind changed.
    */
    [[nodiscard]] static bool changeKind (const juce::var& box, BoxType newKind, const std::optional<LoopAnalysis>& analysis);
};
