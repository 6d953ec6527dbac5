/*
 * Draws boxes for painters that inherit these helpers, returning before any colour is set when the
 * box is empty. Boxes with one radius go to a temporary ZetGraphics, while those rounded corner by
 * corner are outlined by createCornerPath and then filled, stroked or both. Nothing is kept
 * between calls apart from the colour left in the Graphics context.
 */
#include "ui/widgets/Shapes.h"

#include "zetgui/themes/ZetGraphics.h"

namespace shapesDetail
{
namespace
{
// Mitred joints keep the square corners of a path pointed, where a curved joint would round them
// off.
juce::PathStrokeType ofWidth (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
}

// Insets and radii are not clamped, so an empty box would turn inside out
// into a visible blob; it draws nothing instead.
bool isEmptyBox (float w, float h) noexcept
{
    return w <= 0.0f || h <= 0.0f;
}
} // namespace
} // namespace shapesDetail

void Shapes::drawBox (juce::Graphics& g, juce::Colour fill, juce::Colour border, float x, float y, float w, float h,
                      float borderWidth, float radius) const
{
    if (shapesDetail::isEmptyBox (w, h))
        return;

    ZetGraphics().drawBox (g, fill, border, x, y, w, h, borderWidth, radius, ZetGraphics::RoundedBorder::strokedPath);
}

void Shapes::drawSquareBorderBox (juce::Graphics& g, juce::Colour fill, juce::Colour border, float x, float y,
                                  float w, float h, float borderWidth) const
{
    if (shapesDetail::isEmptyBox (w, h))
        return;

    ZetGraphics().drawSquareBox (g, fill, border, x, y, w, h, borderWidth);
}

void Shapes::drawCustomRoundedBorder (juce::Graphics& g, bool topLeft, bool topRight, bool bottomRight,
                                      bool bottomLeft, juce::Colour fill, juce::Colour border, float x, float y,
                                      float w, float h, float radius, float borderWidth) const
{
    if (shapesDetail::isEmptyBox (w, h))
        return;

    // Example: x 10, w 100 and borderWidth 2 give half 1, so the path runs from 11 to 109 and the
    // stroke covers 10 to 12 and 108 to 110, inside the box.
    const auto half = borderWidth / 2.0f;
    const auto path = createCornerPath (topLeft, topRight, bottomRight, bottomLeft, x + half, y + half, x + w - half,
                                        y + h - half, radius);

    // The fill comes first because the stroke straddles the path: its inner half has to lie over
    // the fill's edge.
    g.setColour (fill);
    g.fillPath (path);
    g.setColour (border);
    g.strokePath (path, shapesDetail::ofWidth (borderWidth));
}

void Shapes::fillCustomRoundedRect (juce::Graphics& g, bool topLeft, bool topRight, bool bottomRight,
                                    bool bottomLeft, float x, float y, float w, float h, float radius) const
{
    if (shapesDetail::isEmptyBox (w, h))
        return;

    g.fillPath (createCornerPath (topLeft, topRight, bottomRight, bottomLeft, x, y, x + w, y + h, radius));
}

void Shapes::strokeCustomRoundedRect (juce::Graphics& g, bool topLeft, bool topRight, bool bottomRight,
                                      bool bottomLeft, float x, float y, float w, float h, float radius,
                                      float lineWidth) const
{
    if (shapesDetail::isEmptyBox (w, h))
        return;

    // Inset by half the line, so the stroke's outer edge is the box's edge;
    // the radius is kept as given.
    const auto half = lineWidth / 2.0f;
    g.strokePath (createCornerPath (topLeft, topRight, bottomRight, bottomLeft, x + half, y + half, x + w - half,
                                    y + h - half, radius),
                  shapesDetail::ofWidth (lineWidth));
}

juce::Path Shapes::createCornerPath (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft, float left,
                                     float top, float right, float bottom, float radius) const
{
    const auto r = radius;
    juce::Path path;
    // A rounded top-left corner starts r along the top edge, the point where the last curve
    // arrives; a square one starts at the corner itself.
    path.startNewSubPath (topLeft ? left + r : left, top);

    if (topRight)
    {
        // With right 100, top 0 and r 5 the line stops at (95, 0) and the curve ends at (100, 5),
        // where the right edge goes on.
        path.lineTo (right - r, top);
        path.quadraticTo (right, top, right, top + r);
    }
    else
    {
        path.lineTo (right, top);
    }

    if (bottomRight)
    {
        path.lineTo (right, bottom - r);
        path.quadraticTo (right, bottom, right - r, bottom);
    }
    else
    {
        path.lineTo (right, bottom);
    }

    if (bottomLeft)
    {
        path.lineTo (left + r, bottom);
        path.quadraticTo (left, bottom, left, bottom - r);
    }
    else
    {
        path.lineTo (left, bottom);
    }

    if (topLeft)
    {
        path.lineTo (left, top + r);
        path.quadraticTo (left, top, left + r, top);
    }
    else
    {
        path.lineTo (left, top);
    }

    return path;
}
