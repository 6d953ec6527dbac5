#pragma once

#include <juce_graphics/juce_graphics.h>

/** The standard box of the program's widgets (a fill with an optional
    border and optional rounded corners) and one-line text measurement.

    No data and no virtual functions: the look-and-feel, the widgets and the
    editors derive from it to call these unqualified. Message thread, where
    painting happens.
*/
struct ZetGraphics
{
    /** How drawBox draws a rounded box with a border. */
    enum class RoundedBorder
    {
        /** As drawRoundedBox: the outline half a pixel narrower and lower
            than the fill (this program's widgets).
        */
        roundedBox,
        /** One rounded path on the box inset by half the stroke width,
            filled, then stroked at the full width, mitred with butt ends:
            the border's outer edge is the box's edge on all four sides (the
            older widgets' Shapes).
        */
        strokedPath
    };

    /** A box: rounded (radius > 0) or square, with a border of strokeWidth
        (> 0) whose outer edge lies on the box's edge, or a plain fill.
        Leaves g's colour at the stroke colour when a border is drawn, else
        at the fill colour.
    */
    void drawBox (juce::Graphics& g, juce::Colour fill, juce::Colour stroke, float x, float y, float w, float h,
                  float strokeWidth, float radius, RoundedBorder roundedBorder = RoundedBorder::roundedBox) const;

    /** A square box filled and stroked along the rectangle inset by half the
        stroke width, mitred with butt ends, so the border's outer edge is the
        box's edge. Leaves g's colour at the stroke colour.
    */
    void drawSquareBox (juce::Graphics& g, juce::Colour fill, juce::Colour stroke, float x, float y, float w, float h,
                        float strokeWidth) const;

    /** A rounded box: the fill inset by half the stroke width, the outline
        half a pixel narrower and lower than the fill. Note the argument
        order: radius before stroke width, the reverse of drawBox.
    */
    void drawRoundedBox (juce::Graphics& g, juce::Colour fill, juce::Colour stroke, float x, float y, float w, float h,
                         float radius, float strokeWidth) const;

    /** The widgets' box with a vertical gradient in both fill and border: the
        border is the whole rounded box (x, y, w, h) painted from borderTop at
        the top edge to borderBottom at the bottom edge (only when
        borderWidth > 0); the fill is inset by 1.5 border widths at the sides
        and one at top and bottom, painted from fillTop to fillBottom between
        the inset's top and bottom. An equal pair paints a plain colour.
        Leaves g's fill set to the fill colour or gradient.
    */
    void fillGradientRoundedRect (juce::Graphics& g, juce::Colour fillTop, juce::Colour fillBottom,
                                  juce::Colour borderTop, juce::Colour borderBottom, float x, float y, float w,
                                  float h, float borderWidth, float radius) const;

    /** Width of text laid out on one line in font, trailing spaces included,
        rounded up to a whole number; 0 for an empty text.
    */
    float getTextWidth (const juce::String& text, const juce::Font& font) const;
};
