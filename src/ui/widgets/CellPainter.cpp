/*
 * Draws a cell's box in one of four ways, chosen from the radius first and then the border width:
 * rounded with a border, rounded without, square with a border, or a plain rectangle. The drawing
 * helpers come from Shapes.
 */
#include "ui/widgets/CellPainter.h"

CellPainter::CellPainter (float cornerRadius, float cellBorderWidth, RoundedBorder rounded) noexcept
    : radius (cornerRadius), borderWidth (cellBorderWidth), roundedBorder (rounded)
{
}

void CellPainter::paintBox (juce::Graphics& g, Corners c, juce::Colour fill, juce::Colour border,
                            juce::Rectangle<float> area) const
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (radius > 0.0f)
    {
        if (borderWidth > 0.0f && roundedBorder == RoundedBorder::fillUnderBorder)
        {
            // This helper takes both colours and draws fill and border together, hence the return
            // before the separate fill below.
            drawCustomRoundedBorder (g, c.topLeft, c.topRight, c.bottomRight, c.bottomLeft, fill, border, x, y, w, h,
                                     radius, borderWidth);
            return;
        }

        g.setColour (fill);
        fillCustomRoundedRect (g, c.topLeft, c.topRight, c.bottomRight, c.bottomLeft, x, y, w, h, radius);

        if (borderWidth > 0.0f)
        {
            // Stroked after the fill, which would otherwise cover the inner half of the border.
            g.setColour (border);
            strokeCustomRoundedRect (g, c.topLeft, c.topRight, c.bottomRight, c.bottomLeft, x, y, w, h, radius,
                                     borderWidth);
        }
    }
    else if (borderWidth > 0.0f)
    {
        drawSquareBorderBox (g, fill, border, x, y, w, h, borderWidth);
    }
    else
    {
        g.setColour (fill);
        g.fillRect (x, y, w, h);
    }
}
