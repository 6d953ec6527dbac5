#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zet
{

/** Contrast of two colours as the WCAG defines it, for choosing colours that
    stay readable in every theme. Alpha is ignored: overlay a translucent
    colour on its background first. Any thread.
*/
struct ColourContrast
{
    /** Relative luminance, 0 (black) to 1 (white). */
    static double luminance (juce::Colour colour) noexcept;

    /** (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white. */
    static double ratio (juce::Colour a, juce::Colour b) noexcept;
};

} // namespace zet
