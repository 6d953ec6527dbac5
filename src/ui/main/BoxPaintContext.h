#pragma once

#include "model/NamedColour.h"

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
    bool ghost = false; ///< drawn as part of a drag image
    bool pressed = false;
    bool outputAvailable = true; ///< sample and loop boxes: the output pair they use exists
    const juce::Array<juce::Colour>& boxColours; ///< the theme's box colours, by box "color"
    juce::Colour textColour;
    juce::Colour errorColour; ///< background of boxes in error

    /** The box colour at a box "color": transparent black outside 0 to 52
        or beyond the list, so a bad value from a document paints nothing.
    */
    juce::Colour getBoxColour (int colour) const noexcept
    {
        if (colour < 0 || colour >= numNamedColours || colour >= boxColours.size())
            return juce::Colours::transparentBlack;

        return boxColours.getReference (colour);
    }
};
