#pragma once

#include <optional>

/** Turns a decimal number written as text into a double without the integer
    overflow of JUCE's text conversions, which accumulate digits and
    exponents in fixed-size signed integers.

    Pure functions; any thread, the audio thread included: nothing allocates,
    locks or throws.
*/
struct NumberText
{
    NumberText() = delete;

    /** The nearest double to the unsigned decimal in [begin, end): digits with
        at most one '.', at least one digit, then optionally 'e' or 'E', an
        optional sign and at least one digit. The caller has checked that form.
        A value too small for a double gives zero (negative zero when negative
        is true); one too large gives nothing, never infinity.
    */
    [[nodiscard]] static std::optional<double> toDouble (const char* begin, const char* end, bool negative) noexcept;

    /** The end of the longest decimal that starts at text, in the form
        toDouble takes; text itself when none starts there. Reads up to the
        first character that cannot continue it, so text must be terminated
        (a zero byte ends it).
    */
    [[nodiscard]] static const char* findEndOfDecimal (const char* text) noexcept;
};
