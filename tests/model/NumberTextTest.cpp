#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
TEST (NumberText, ReadsDecimalsWithoutOverflow)
{
    // A double ends near 1e308, so 400 digits force the range to be left by length alone or
    // together with an exponent. "1" with 400 zeros and e-800 comes to 1e-400, which must read as
    // zero although its digits alone would overflow.
    const auto nines = std::string (400, '9');
    const auto zeros = std::string (400, '0');

    const struct
    {
        std::string text;
        bool negative;
        std::optional<double> expected;
    } cases[] = {
        { "0", false, 0.0 },
        { "12.5", false, 12.5 },
        { "12.5", true, -12.5 },
        { "5.", false, 5.0 },
        { ".25", false, 0.25 },
        { "1e3", false, 1000.0 },
        { "1E+3", false, 1000.0 },
        { "25e-1", false, 2.5 },
        { "000123", false, 123.0 },
        { "1.7976931348623157e308", false, 1.7976931348623157e308 },
        { "18446744073709551616", false, 18446744073709551616.0 },
        // Beyond a double: nothing, whatever the sign.
        { "1e400", false, std::nullopt },
        { "1e400", true, std::nullopt },
        { "1.7976931348623159e308", false, std::nullopt },
        { "1" + zeros, false, std::nullopt },
        { nines + "e-10", false, std::nullopt },
        { "1e99999999999999999999", false, std::nullopt },
        // Below a double: zero of the sign asked for.
        { "1e-400", false, 0.0 },
        { "1e-99999999999999999999", true, -0.0 },
        { "0." + zeros + "1", false, 0.0 },
        { "0." + zeros + "1e-10", false, 0.0 },
        { "1" + zeros + "e-800", false, 0.0 },
        { "0e99999999999999999999", false, 0.0 },
    };

    for (const auto& c : cases)
    {
        const auto* begin = c.text.data();
        const auto result = NumberText::toDouble (begin, begin + c.text.size(), c.negative);
        EXPECT_EQ (result, c.expected) << c.text;

        if (result.has_value())
        {
            EXPECT_TRUE (std::isfinite (*result)) << c.text;
            // -0.0 compares equal to 0.0, so it takes the sign bit to show that the sign survived
            // an underflow.
            EXPECT_EQ (std::signbit (*result), c.negative) << c.text;
        }
    }
}

TEST (NumberText, FindsTheEndOfTheLeadingDecimal)
{
    // An exponent counts only if it has a digit: "1e+" stops after the 1, while "1E-05z" takes
    // five characters. A point needs a digit on at least one side.
    const struct
    {
        const char* text;
        size_t length;
    } cases[] = {
        { "", 0 },
        { "abc", 0 },
        { ".", 0 },
        { ".e5", 0 },
        { "e5", 0 },
        { "-5", 0 },
        { "12", 2 },
        { "12abc", 2 },
        { "12.", 3 },
        { ".5x", 2 },
        { "1.5.5", 3 },
        { "1e", 1 },
        { "1e+", 1 },
        { "1e-x", 1 },
        { "1e5", 3 },
        { "1E-05z", 5 },
        { "2.5e+10e3", 7 },
        { "0x10", 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ ((size_t) (NumberText::findEndOfDecimal (c.text) - c.text), c.length) << c.text;
}
} // namespace
