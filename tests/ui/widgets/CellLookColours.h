#pragma once

#include <juce_graphics/juce_graphics.h>

/** Three fill colours far apart, given to a cell widget's theme record so
    that a sampled pixel tells the normal, hover and selected look apart.
*/
namespace cellLookColours
{
inline const juce::Colour normal (0xff102030);
inline const juce::Colour hover (0xff405060);
inline const juce::Colour selected (0xff708090);

/** The record with its normal, hover and selected fills set to the three. */
template <typename Theme>
Theme withDistinctFills (Theme theme)
{
    theme.normalFill = normal;
    theme.hoverFill = hover;
    theme.selectedFill = selected;
    return theme;
}
} // namespace cellLookColours
