#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zet
{
/** The colour arithmetic the theme builders share: the grey ramp, the lit
    and shaded ends of gradients, and writing a record's three background or
    border colours at once. Every builder goes through these, so two looks
    that derive a colour the same way get the same value.

    Pure functions; any thread.
*/
struct ThemeColours
{
    ThemeColours() = delete;

    static constexpr int numGreys = 16;

    /** Step 0 (black) to 15 (white) of the grey ramp, 0x11 per channel and step. */
    static juce::Colour grey (int step) noexcept;

    /** The top and bottom colour of a vertical gradient. */
    struct Gradient
    {
        juce::Colour top, bottom;
    };

    /** A fill gradient around base: base brighter by amount above, darker by amount below. */
    static Gradient shaded (juce::Colour base, float amount);

    /** The raised border around base: brighter by 2 above, darker by 1 below. */
    static Gradient bevel (juce::Colour base);

    /** Writes a record's backgroundColor, backgroundTopColor and backgroundBottomColor. */
    template <typename Record>
    static void setBackground (Record& r, juce::Colour solid, juce::Colour top, juce::Colour bottom)
    {
        r.backgroundColor = solid;
        r.backgroundTopColor = top;
        r.backgroundBottomColor = bottom;
    }

    /** One colour for the flat fill and both gradient ends. */
    template <typename Record>
    static void setBackground (Record& r, juce::Colour flat)
    {
        setBackground (r, flat, flat, flat);
    }

    /** Writes a record's borderColor, borderTopColor and borderBottomColor. */
    template <typename Record>
    static void setBorder (Record& r, juce::Colour solid, juce::Colour top, juce::Colour bottom)
    {
        r.borderColor = solid;
        r.borderTopColor = top;
        r.borderBottomColor = bottom;
    }

    /** One colour for the flat border and both gradient ends. */
    template <typename Record>
    static void setBorder (Record& r, juce::Colour flat)
    {
        setBorder (r, flat, flat, flat);
    }
};

} // namespace zet
