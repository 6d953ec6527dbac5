#pragma once

#include <juce_graphics/juce_graphics.h>

/** Box drawing for the older widgets, the grid view and the editors: boxes
    with a border and a uniform radius, and boxes whose corners are rounded
    or square one by one.

    No data and no virtual functions: painters list it as one more base and
    call the helpers unqualified. Corner flags always come in the order
    top-left, top-right, bottom-right, bottom-left. Radii are used as given,
    never clamped to half the box, so overlapping corners draw as they fall;
    an empty box (width or height ≤ 0) draws nothing and sets no colour.
    Strokes are mitred with butt ends. Message thread, where painting happens.
*/
struct Shapes
{
    /** A box whose border's outer edge lies on (x, y, w, h): rounded when
        radius > 0, bordered when borderWidth > 0, else a plain fill. Note the
        order: border width before radius. Leaves g's colour at the border
        colour when a border is drawn, else at the fill colour. The box is
        ZetGraphics::drawBox's, rounded borders in its strokedPath form.
    */
    void drawBox (juce::Graphics& g, juce::Colour fill, juce::Colour border, float x, float y, float w, float h,
                  float borderWidth, float radius) const;

    /** A square box filled and stroked along the rectangle inset by half the
        border width (ZetGraphics::drawSquareBox). Leaves g's colour at the
        border colour.
    */
    void drawSquareBorderBox (juce::Graphics& g, juce::Colour fill, juce::Colour border, float x, float y, float w,
                              float h, float borderWidth) const;

    /** The corner path on the rectangle inset by half the border width,
        filled, then stroked at the full width. Note the order: radius before
        border width. Leaves g's colour at the border colour.
    */
    void drawCustomRoundedBorder (juce::Graphics& g, bool topLeft, bool topRight, bool bottomRight, bool bottomLeft,
                                  juce::Colour fill, juce::Colour border, float x, float y, float w, float h,
                                  float radius, float borderWidth) const;

    /** Fills the corner path on (x, y, w, h) with g's current colour or fill. */
    void fillCustomRoundedRect (juce::Graphics& g, bool topLeft, bool topRight, bool bottomRight, bool bottomLeft,
                                float x, float y, float w, float h, float radius) const;

    /** Strokes the corner path on the rectangle inset by half the line width
        with g's current colour or fill.
    */
    void strokeCustomRoundedRect (juce::Graphics& g, bool topLeft, bool topRight, bool bottomRight, bool bottomLeft,
                                  float x, float y, float w, float h, float radius, float lineWidth) const;

protected:
    /** The outline the custom-rounded helpers draw: clockwise from the top
        edge, each rounded corner a quadratic curve of radius r whose control
        point is the corner itself. It ends where it starts and is left open.
    */
    juce::Path createCornerPath (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft, float left, float top,
                                 float right, float bottom, float radius) const;
};
