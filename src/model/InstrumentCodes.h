#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The instrument codes stored in a box's "instrument" and in audio-file
    metadata, with the labels the instrument selectors show.

    The codes are stored in files and must never change. 0 is "Other", which is
    also what a box without an instrument reads as.

    Everything here is safe on any thread and cannot fail.
*/
struct InstrumentCodes
{
    static constexpr int other = 0;
    static constexpr int numCodes = 61;

    struct Entry
    {
        int code;
        const char* label;
    };

    /** The 61 instrument types, code and label, in the order the selectors list
        them (grouped by family, not by number; "Other" last).
    */
    static const std::array<Entry, numCodes> instrumentTypes;

    /** instrumentTypes, for callers that walk the selector. */
    static const std::array<Entry, numCodes>& getSelectorOrder() noexcept;

    /** True for the 61 listed codes, 0 included. */
    [[nodiscard]] static bool isValidCode (int code) noexcept;

    /** The label of a code. A code that is not listed gets the label of 0,
        "Other", the same as a box that has no instrument at all.
    */
    static juce::String getLabel (int code);

    /** The index of a code in getSelectorOrder(), or -1 when it is not listed. */
    static int getSelectorIndex (int code) noexcept;
};
