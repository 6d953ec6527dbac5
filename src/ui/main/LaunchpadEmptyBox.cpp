#include "ui/main/LaunchpadEmptyBox.h"

#include "ui/main/BoxPaintColours.h"

void LaunchpadEmptyBox::draw (const BoxPaintContext& context, const PadState&, int launchpadType,
                              const juce::String& noteName) const
{
    auto& g = context.graphics;
    const juce::Graphics::ScopedSaveState saved (g);

    // An empty pad in a drag image is a plain dark grey, without the ghost opacity.
    g.setColour (context.ghost ? juce::Colour (BoxPaintColours::emptyGhostBackground) : context.getBoxColour (0));
    g.fillRoundedRectangle (context.x, context.y, 60.0f, 60.0f, 2.0f);

    g.setColour (context.textColour);

    // Launchpad types 2 and 3 label their pads with note names; type 1 does not.
    if ((launchpadType == 2 || launchpadType == 3) && noteName.isNotEmpty())
        g.drawText (noteName, textArea (context, 0, 0, 60, 60), juce::Justification::centred, false);

    if (context.hovered)
        drawBoxNumber (context);

    drawOutlines (context);
}
