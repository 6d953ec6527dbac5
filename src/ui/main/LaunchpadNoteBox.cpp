/*
 * Paints a note pad: background, then icon or large name, then the details for a hovered or
 * selected box, and the outlines on top. With an icon present, the name appears only among those
 * details, at the bottom left.
 */
#include "ui/main/LaunchpadNoteBox.h"

#include "ui/main/BoxPaintColours.h"

void LaunchpadNoteBox::draw (const BoxPaintContext& context, const PadState& pad, int noteNumber) const
{
    auto& g = context.graphics;
    const juce::Graphics::ScopedSaveState saved (g);
    const auto& note = pad.note;

    g.setColour (context.getBoxColour (note.colour));
    fillBackground (context);

    if (! note.iconPresent)
    {
        g.setColour (context.textColour);
        drawNameLarge (context, note.name);
    }
    else
    {
        g.setColour (juce::Colour (BoxPaintColours::iconFill));
        g.fillPath (getFittedIcon (context, note.iconNo));
        // The details below are drawn in the current colour, so the text colour has to replace the
        // icon's fill here.
        g.setColour (context.textColour);
    }

    if (context.hovered || context.selected)
    {
        drawBoxNumber (context);
        setFontHeight (g, 14.0f);
        g.drawText (juce::String (noteNumber), textArea (context, 3, 0, 57, 60), juce::Justification::topLeft, false);
        drawGroupLabel (context, note.group);

        if (note.iconPresent)
            g.drawText (note.name, textArea (context, 3, 0, 55, 60), juce::Justification::bottomLeft, false);
    }

    drawOutlines (context);
}
