#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** The step list of a beat track in its three stored forms, and its run-coding.

    A track has 32 steps of two entries each: entry 2k is the velocity of step
    k (0 no hit, 1 to 127 a hit) and entry 2k + 1 its micro-shift in 1/200 of a
    step. Stored forms:
    - a run-coded JSON array: an element below 128 (negatives included) is one
      entry, an element of 128 or more stands for (element - 127) zeros, and
      missing entries at the end are 0;
    - a text of 8 hexadecimal digits: bit i (least significant first) set means
      step i has velocity 100;
    - a whole track as a text of 10 hexadecimal digits: two for the note, then
      eight for the steps as above.

    Pure functions; any thread. Decoding never reads or writes outside the 64
    entries: whatever would land beyond them is dropped.
*/
struct BeatSteps
{
    BeatSteps() = delete;

    static constexpr int numSteps = 32;
    static constexpr int numEntries = 2 * numSteps;
    static constexpr int hexStepsLength = 8;
    static constexpr int hexTrackLength = 10;
    static constexpr int hexStepVelocity = 100;

    /** The lowest element that stands for a run of zeros (128 means one zero). */
    static constexpr int firstZeroRunElement = 128;
    static constexpr int maxEntryValue = firstZeroRunElement - 1;

    using Entries = std::array<int, numEntries>;

    /** A decoded 10-digit track text. */
    struct HexTrack
    {
        int note;
        Entries entries;
    };

    /** Decodes a run-coded array. Decoding stops once 64 entries are filled;
        later elements are ignored. An element that is neither a number nor a
        numeric text counts as one entry of 0. Anything but an array is a
        silent track. */
    static Entries decodeRunCoded (const juce::var& list);

    /** Decodes an 8-hex-digit step text (either letter case). Any other length
        or a non-hexadecimal character gives a silent track. */
    static Entries decodeHexSteps (const juce::String& text);

    /** Decodes a 10-hex-digit track text. A malformed text gives note 36 and a
        silent track; a well-formed one whose note lies above 127 gives note 36
        with its steps. */
    static HexTrack decodeHexTrack (const juce::String& text);

    /** Decodes a track's "d" in any of its forms: an array run-coded, a text as
        8 hexadecimal digits; anything else (missing included) is silent. */
    static Entries decodeStepData (const juce::var& data);

    /** Decodes the steps of a track element of "g": a track object's "d", or the
        steps of a 10-digit track text. Anything else is silent. */
    static Entries decodeTrack (const juce::var& track);

    /** Run-codes 64 entries: runs of zeros before a non-zero entry become one
        element (run length + 127), trailing zeros are not written, so a silent
        track gives the empty array. Entries above 127 cannot be stored (they
        would read back as zeros) and are written as 127. */
    static juce::var runCode (const Entries& entries);

    /** The run-coded form of an 8-hex-digit step text; empty for a malformed one. */
    static juce::var runCodeHexSteps (const juce::String& text);

    /** Parses exactly numDigits hexadecimal digits; false for any other text. */
    [[nodiscard]] static bool parseHex (const juce::String& text, int numDigits, std::uint32_t& result);

    /** Velocity entry of step (0 to 31); 0 for a step outside the track. */
    static int getVelocity (const Entries& entries, int step) noexcept;

    /** Micro-shift entry of step (0 to 31); 0 for a step outside the track. */
    static int getMicroShift (const Entries& entries, int step) noexcept;

    /** True when no step has a positive velocity, i.e. nothing would sound. */
    [[nodiscard]] static bool isSilent (const Entries& entries) noexcept;
};
