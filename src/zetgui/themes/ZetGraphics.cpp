#include "zetgui/themes/ZetGraphics.h"

#include <cmath>

namespace zetGraphicsDetail
{
namespace
{
juce::PathStrokeType mitredOfWidth (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
}
} // namespace
} // namespace zetGraphicsDetail

void ZetGraphics::drawBox (juce::Graphics& g, juce::Colour fill, juce::Colour stroke, float x, float y, float w, float h,
                           float strokeWidth, float radius, RoundedBorder roundedBorder) const
{
    if (radius > 0.0f && strokeWidth > 0.0f && roundedBorder == RoundedBorder::strokedPath)
    {
        // Fill and border share the inset box, so the fill stops under the
        // border's middle.
        const auto hs = strokeWidth / 2.0f;
        juce::Path box;
        box.addRoundedRectangle (x + hs, y + hs, w - strokeWidth, h - strokeWidth, radius);

        g.setColour (fill);
        g.fillPath (box);
        g.setColour (stroke);
        g.strokePath (box, zetGraphicsDetail::mitredOfWidth (strokeWidth));
        return;
    }

    if (radius > 0.0f && strokeWidth > 0.0f)
    {
        drawRoundedBox (g, fill, stroke, x, y, w, h, radius, strokeWidth);
        return;
    }

    if (radius > 0.0f)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (x, y, w, h, radius);
        return;
    }

    if (strokeWidth > 0.0f)
    {
        drawSquareBox (g, fill, stroke, x, y, w, h, strokeWidth);
        return;
    }

    g.setColour (fill);
    g.fillRect (x, y, w, h);
}

void ZetGraphics::drawSquareBox (juce::Graphics& g, juce::Colour fill, juce::Colour stroke, float x, float y, float w,
                                 float h, float strokeWidth) const
{
    // Inset by half the stroke, so the border's outer edge is the box's edge.
    const auto hs = strokeWidth / 2.0f;
    juce::Path border;
    border.startNewSubPath (x + hs, y + hs);
    border.lineTo (x + w - hs, y + hs);
    border.lineTo (x + w - hs, y + h - hs);
    border.lineTo (x + hs, y + h - hs);
    border.closeSubPath();

    g.setColour (fill);
    g.fillPath (border);
    g.setColour (stroke);
    g.strokePath (border, zetGraphicsDetail::mitredOfWidth (strokeWidth));
}

void ZetGraphics::drawRoundedBox (juce::Graphics& g, juce::Colour fill, juce::Colour stroke, float x, float y, float w,
                                  float h, float radius, float strokeWidth) const
{
    const auto hs = strokeWidth / 2.0f;

    g.setColour (fill);
    g.fillRoundedRectangle (x + hs, y + hs, w - strokeWidth, h - strokeWidth, radius);
    g.setColour (stroke);
    g.drawRoundedRectangle (x + hs, y + hs, w - strokeWidth - 0.5f, h - strokeWidth - 0.5f, radius, strokeWidth);
}

void ZetGraphics::fillGradientRoundedRect (juce::Graphics& g, juce::Colour fillTop, juce::Colour fillBottom,
                                           juce::Colour borderTop, juce::Colour borderBottom, float x, float y,
                                           float w, float h, float borderWidth, float radius) const
{
    // Square corners are filled as a rectangle: JUCE's path filling leaves
    // the last row and column of the image it is clipped to at 255/256 cover
    // (alpha 0xfd in the corner), where a box fills its whole component.
    const auto fillBox = [&g, radius] (float bx, float by, float bw, float bh) {
        if (radius > 0.0f)
            g.fillRoundedRectangle (bx, by, bw, bh, radius);
        else
            g.fillRect (juce::Rectangle<float> (bx, by, bw, bh));
    };

    if (borderWidth > 0.0f)
    {
        if (borderTop == borderBottom)
            g.setColour (borderTop);
        else
            g.setGradientFill (juce::ColourGradient (borderTop, x, y, borderBottom, x, y + h, false));

        fillBox (x, y, w, h);
    }

    // The fill covers the border's inner part: one border width at top and
    // bottom, half as much again at the sides.
    if (fillTop == fillBottom)
        g.setColour (fillTop);
    else
        g.setGradientFill (juce::ColourGradient (fillTop, x + borderWidth, y + borderWidth, fillBottom,
                                                 x + borderWidth, y + h - borderWidth, false));

    fillBox (x + 1.5f * borderWidth, y + borderWidth, w - 3.0f * borderWidth, h - 2.0f * borderWidth);
}

float ZetGraphics::getTextWidth (const juce::String& text, const juce::Font& font) const
{
    if (text.isEmpty())
        return 0.0f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth());
}
