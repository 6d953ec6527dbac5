/*
 * Paints a program pad in layers: the animated background, the name, the box number on hover, the
 * badge, the play mode glyph and the outlines.
 */
#include "ui/main/LaunchpadProgramBox.h"

#include "resources/EmbeddedFonts.h"
#include "ui/main/BoxPaintColours.h"

void LaunchpadProgramBox::draw (const BoxPaintContext& context, const PadState& pad, const PadAnimation& animation) const
{
    auto& g = context.graphics;
    const juce::Graphics::ScopedSaveState saved (g);
    const auto& program = pad.program;
    // The blink replaces the colour for both background and badge lettering, so the two change
    // together. Only the background follows the pulse.
    const auto colour = animation.flashOn ? 0 : program.colour;

    g.setColour (getAnimatedColour (context, colour, animation.pulsing, animation.pulse));
    fillBackground (context);

    g.setColour (juce::Colour (BoxPaintColours::darkText));
    drawNameLarge (context, program.name);

    if (context.hovered)
        drawBoxNumber (context);

    // The "PR" badge: text-coloured, lettered in the box's own colour.
    g.setColour (context.textColour);
    g.fillRoundedRectangle (context.x + 41.0f, context.y + 2.0f, 17.0f, 13.0f, 2.0f);
    g.setColour (context.getBoxColour (colour));
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (12.0f));
    g.drawText ("PR", textArea (context, 41, 2, 17, 13), juce::Justification::centred, false);

    // The badge left its lettering colour in force, so the dark colour is set again for the glyph.
    g.setColour (juce::Colour (BoxPaintColours::darkText));
    drawPlayModeGlyph (context, program.loop);
    drawOutlines (context);
}
