/*
 * Computes opaque greys by integer arithmetic and gradient ends through JUCE's brighter and
 * darker, keeping no state.
 */
#include "zetgui/themes/ThemeColours.h"

namespace zet
{
juce::Colour ThemeColours::grey (int step) noexcept
{
    // Step 3 gives 0xff333333; an unclamped 16 would carry into the alpha byte.
    const auto k = (juce::uint32) juce::jlimit (0, numGreys - 1, step);
    return juce::Colour ((juce::uint32) (0xff000000u + k * 0x111111u));
}

ThemeColours::Gradient ThemeColours::shaded (juce::Colour base, float amount)
{
    return { base.brighter (amount), base.darker (amount) };
}

ThemeColours::Gradient ThemeColours::bevel (juce::Colour base)
{
    // Brighter by 2 keeps a third of each channel's distance to white; darker by 1 halves each
    // channel.
    return { base.brighter (2.0f), base.darker (1.0f) };
}

} // namespace zet
