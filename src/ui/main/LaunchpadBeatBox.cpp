/*
 * Paints one beat pad from back to front, with the outlines last and on top. The dark text colour
 * is set once, after the background, and serves the name, number, group and glyph until
 * drawOutlines sets its own.
 */
#include "ui/main/LaunchpadBeatBox.h"

#include "ui/main/BoxPaintColours.h"

void LaunchpadBeatBox::draw (const BoxPaintContext& context, const PadState& pad, const PadAnimation& animation) const
{
    auto& g = context.graphics;
    const juce::Graphics::ScopedSaveState saved (g);
    const auto& beat = pad.beat;

    // The lit blink phase shows the neutral colour; the content stays.
    g.setColour (getAnimatedColour (context, animation.flashOn ? 0 : beat.colour, animation.pulsing, animation.pulse));
    fillBackground (context);

    g.setColour (juce::Colour (BoxPaintColours::darkText));
    drawNameLarge (context, beat.name);

    if (context.hovered || context.selected)
    {
        drawBoxNumber (context);
        drawGroupLabel (context, beat.group);
    }

    drawPlayModeGlyph (context, beat.loop);
    drawOutlines (context);
}
