// The JUCE this project compiles reads a number of any exponent and any
// length of digits as the C library's strtod reads it, without an int that
// overflows on the way (cmake/juce/juce-utf8.patch): a number typed into an
// edit box reaches String::getDoubleValue as it was typed.
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace
{
std::uint64_t bitsOf (double value)
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

/** What the C library reads from text, with the decimal point of the "C" locale. */
double strtodOf (const std::string& text)
{
    static const locale_t cLocale = newlocale (LC_ALL_MASK, "C", nullptr);
    return strtod_l (text.c_str(), nullptr, cLocale);
}
} // namespace

TEST (JuceNumberText, ANumberOfAnyExponentOrLengthReadsAsStrtodReadsIt)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    const auto zeros = [] (size_t count) { return std::string (count, '0'); };

    const struct
    {
        std::string text;
        double expected;
    } cases[] = {
        // Exponents past an int, or past it once the digits beyond the
        // eighteenth that JUCE keeps are counted in.
        { "1e99999999999", inf },
        { "-1e99999999999", -inf },
        { "1e-99999999999", 0.0 },
        { "-1e-99999999999", -0.0 },
        { "1e2147483648", inf },
        { "1e-2147483649", 0.0 },
        { "2.5E+99999999999999999999", inf },
        { "1" + zeros (20) + "e2147483647", inf },
        { "0e99999999999", 0.0 },
        { ".0e-99999999999", 0.0 },
        // Long digit strings: the digits past the eighteenth count as
        // powers of ten, an exponent after them takes them back.
        { "1" + zeros (1100), inf },
        { "1" + zeros (400) + "e-390", 1e10 },
        { "1" + zeros (400) + "e-800", 0.0 },
        // Exponents past a double's whose digits bring the value within one.
        { "123e-310", 1.23e-308 },
        { "1e-320", 1e-320 },
        { "0.001e310", 1e307 },
        // Within a double's range, and just beyond it.
        { "1.5", 1.5 },
        { "1e308", 1e308 },
        { "1.7976931348623157e308", std::numeric_limits<double>::max() },
        { "4.9e-324", std::numeric_limits<double>::denorm_min() },
        { "1e309", inf },
    };

    for (const auto& c : cases)
    {
        const auto read = juce::String (c.text).getDoubleValue();
        EXPECT_EQ (bitsOf (read), bitsOf (c.expected)) << c.text.substr (0, 40) << " read as " << read;
        EXPECT_EQ (bitsOf (read), bitsOf (strtodOf (c.text))) << c.text.substr (0, 40) << " read as " << read;
    }
}
