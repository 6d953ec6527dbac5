/*
 * Turns 8-bit channels into linear light and weighs them into a luminance, from which two colours
 * are compared in either order.
 */
#include "zetgui/themes/ColourContrast.h"

#include <cmath>

namespace zet
{

double ColourContrast::luminance (juce::Colour colour) noexcept
{
    const auto channel = [] (juce::uint8 v) {
        const auto s = v / 255.0;
        // Channel values 0 to 10 take the linear branch: 10 / 255 = 0.0392, but 11 / 255 = 0.0431.
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };

    return 0.2126 * channel (colour.getRed()) + 0.7152 * channel (colour.getGreen()) + 0.0722 * channel (colour.getBlue());
}

double ColourContrast::ratio (juce::Colour a, juce::Colour b) noexcept
{
    const auto la = luminance (a);
    const auto lb = luminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

} // namespace zet
