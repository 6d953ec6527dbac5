#pragma once

#include "ui/main/BoxPaintContext.h"

#include <juce_graphics/juce_graphics.h>

/** The drawing steps the box painters share.

    A painter draws one 60 × 60 box at the context's x, y; every position
    below is relative to that corner. Text rectangles start at the truncated
    integer corner. Steps draw in the graphics' current colour unless they say
    otherwise and change only the font height, except where noted.

    Painters hold no data and keep no state; message thread, as all drawing.
*/
class LaunchpadBoxBase
{
public:
    LaunchpadBoxBase() = default;
    virtual ~LaunchpadBoxBase() = default;

    LaunchpadBoxBase (const LaunchpadBoxBase&) = default;
    LaunchpadBoxBase& operator= (const LaunchpadBoxBase&) = default;

    /** The box's rounded rectangle (radius 2) in the current colour; for a
        ghost the graphics' opacity becomes 0.75 first, for the rest of the
        painter's drawing.
    */
    void fillBackground (const BoxPaintContext& context) const;

    /** index + 1 at height 14, bottom-right in (0, 0, 57, 60). */
    void drawBoxNumber (const BoxPaintContext& context) const;

    /** The name fitted into (3, 0, 54, 60), centred, at a height that falls
        with its length: up to 5 characters 18, 6 or 7 16, 8 or 9 14, more 12.
    */
    void drawNameLarge (const BoxPaintContext& context, const juce::String& name) const;

    /** The name fitted into (3, 0, 54, 59), centred at the bottom, at height
        13 below 10 characters, else 12.
    */
    void drawNameSmall (const BoxPaintContext& context, const juce::String& name) const;

    /** The group number, or "All" for 0, at height 14, top-right in (0, 0, 57, 60). */
    void drawGroupLabel (const BoxPaintContext& context, int group) const;

    /** The play-mode glyph top-left in (3, 0, 57, 60): "cached" for a looping
        box, "trending flat" for a one-shot. Selects Material Icons at height
        16, which stays selected for the rest of the painter's drawing.
    */
    void drawPlayModeGlyph (const BoxPaintContext& context, bool looping) const;

    /** Icon 16 ("Warning 2") fitted into the 15 × 15 square at (42, 2). */
    void drawErrorBadge (const BoxPaintContext& context) const;

    /** The icon's path fitted uniformly into the 30 × 30 square at (15, 15).
        A path without width or height comes back untransformed; a number
        outside the icon table gives the empty icon 0.
    */
    juce::Path getFittedIcon (const BoxPaintContext& context, int icon) const;

    /** The last step of every painter: when pressed, the inner rounded
        rectangle in white, or red when the output pair is missing; then,
        when selected, the same rectangle in orange over it.
    */
    void drawOutlines (const BoxPaintContext& context) const;

    /** The font height drawNameLarge uses for a name of that many characters. */
    static float getLargeNameHeight (int numCharacters) noexcept;

    /** The font height drawNameSmall uses for a name of that many characters. */
    static float getSmallNameHeight (int numCharacters) noexcept;

protected:
    /** A rectangle relative to the box, from its truncated integer corner (for text). */
    static juce::Rectangle<int> textArea (const BoxPaintContext& context, int left, int top, int width, int height) noexcept;

    /** The current font at another height. */
    static void setFontHeight (juce::Graphics& g, float height);

    /** The box colour for a colour index, moved towards the pulse colour by
        the pulse amount while pulsing (beat, program and loop boxes).
    */
    static juce::Colour getAnimatedColour (const BoxPaintContext& context, int colour, bool pulsing, float pulse) noexcept;
};
