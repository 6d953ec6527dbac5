/*
 * Converts floats to whole pixels: 2.5 becomes 3 by nearest and 2 by truncated.
 */
#include "zetgui/components/PixelRounding.h"

#include <cmath>

namespace zet
{
int PixelRounding::nearest (float value) noexcept
{
    return static_cast<int> (std::lround (value));
}

int PixelRounding::truncated (float value) noexcept
{
    return static_cast<int> (value);
}

} // namespace zet
