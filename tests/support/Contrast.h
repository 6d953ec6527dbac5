#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace testSupport
{
/** Relative luminance of an opaque colour, as the WCG defines it for contrast. */
inline double luminance (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v) {
        const auto s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

/** Contrast ratio of two opaque colours, 1 to 21; labels need 3 or more. */
inline double contrast (juce::Colour a, juce::Colour b)
{
    const auto la = luminance (a), lb = luminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}
} // namespace testSupport
