#pragma once

#include "model/NamedColour.h"
#include "zetgui/themes/Theme.h"

#include <juce_graphics/juce_graphics.h>

/** Everything a box painter needs besides the pad: where to draw, the box's
    interaction state and the theme's colours. Built by the caller for one
    box and one paint; the graphics and the colour list must outlive it.

    The caller selects Roboto Medium at height 14 before a painter runs.
*/
struct BoxPaintContext
{
    juce::Graphics& graphics;
    float x = 0.0f; ///< top-left corner of the 60 × 60 box in the graphics' coordinates
    float y = 0.0f;
    int index = 0; ///< position on the page, 0 to 63
    bool hovered = false;
    bool selected = false;
    bool ghost = false; ///< drawn inside a drag image
    bool pressed = false;
    bool outputAvailable = true; ///< sample and loop boxes: the output pair they use exists
    const juce::Array<juce::Colour>& boxColours; ///< the theme's box colours, by box "color"
    juce::Colour textColour;
    juce::Colour errorColour; ///< background of boxes in error

    /** A context for the box at (0, 0) with no flags set, in the theme's
        colours: its box colour list, its text colour (palette position 13)
        and, for boxes in error, its box icon grey (palette position 37).
        The theme must outlive the context.
    */
    static BoxPaintContext fromTheme (juce::Graphics& g, const zet::Theme& theme) noexcept
    {
        return { g, 0.0f, 0.0f, 0, false, false, false, false, true, theme.boxColors, theme.textColor, theme.boxIconColor };
    }

    /** The box colour at a box "color": transparent black outside 0 to 52
        or beyond the list, so a bad value from a document paints nothing.
    */
    juce::Colour getBoxColour (int colour) const noexcept
    {
        return hasBoxColour (colour) ? boxColours.getReference (colour) : juce::Colours::transparentBlack;
    }

    /** Whether a box "color" names one of the 53 box colours of the list. */
    bool hasBoxColour (int colour) const noexcept
    {
        return colour >= 0 && colour < numNamedColours && colour < boxColours.size();
    }
};
