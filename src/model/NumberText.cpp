#include "model/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace
{
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
} // namespace

std::optional<double> NumberText::toDouble (const char* begin, const char* end, bool negative) noexcept
{
    double value = 0.0;
    const auto parsed = std::from_chars (begin, end, value);

    if (parsed.ec == std::errc() && std::isfinite (value))
        return negative ? -value : value;

    if (parsed.ec != std::errc::result_out_of_range)
        return std::nullopt;

    // Out of range either way: the decimal exponent of the first significant
    // digit tells an overflow from an underflow.
    long long digitsBeforePoint = 0, firstSignificant = -1, digitIndex = 0;
    bool afterPoint = false;
    const char* p = begin;

    for (; p < end && (isDigit (*p) || *p == '.'); ++p)
    {
        if (*p == '.')
        {
            afterPoint = true;
            continue;
        }

        if (! afterPoint)
            ++digitsBeforePoint;

        if (*p != '0' && firstSignificant < 0)
            firstSignificant = digitIndex;

        ++digitIndex;
    }

    long long exponent = 0;

    if (p < end && (*p == 'e' || *p == 'E'))
    {
        ++p;
        const bool negativeExponent = p < end && *p == '-';

        if (p < end && (*p == '+' || *p == '-'))
            ++p;

        // Saturates: far beyond any double, and no digit run can overflow it.
        for (; p < end && isDigit (*p); ++p)
            exponent = std::min (exponent * 10 + (*p - '0'), 1000000000LL);

        if (negativeExponent)
            exponent = -exponent;
    }

    // This sum is the power of ten of the first non-zero digit: "0.001e-400" gives -400 + 1 - 1 -
    // 3 = -403 and returns zero, "12e400" gives 400 + 2 - 1 - 0 = 401 and returns nothing. A
    // mantissa of zeros is zero whatever its exponent.
    if (firstSignificant < 0 || exponent + digitsBeforePoint - 1 - firstSignificant < 0)
        return negative ? -0.0 : 0.0;

    return std::nullopt;
}

const char* NumberText::findEndOfDecimal (const char* text) noexcept
{
    const char* p = text;

    while (isDigit (*p))
        ++p;

    bool anyDigit = p != text;

    // A point belongs to the number when a digit stands on either side ("5.", ".5").
    if (*p == '.')
    {
        const char* fraction = p + 1;

        while (isDigit (*fraction))
            ++fraction;

        if (anyDigit || fraction != p + 1)
        {
            p = fraction;
            anyDigit = true;
        }
    }

    if (! anyDigit)
        return text;

    if (*p == 'e' || *p == 'E')
    {
        const char* exponent = p + 1;

        if (*exponent == '+' || *exponent == '-')
            ++exponent;

        // p moves past the 'e' only when a digit follows, so "1e+" ends right after the 1 and "e+"
        // stays unread.
        if (isDigit (*exponent))
            for (p = exponent; isDigit (*p);)
                ++p;
    }

    return p;
}
