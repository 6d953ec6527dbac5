/*
 * Paints a stop pad, whose background tells whether its stop group is sounding, with the label and
 * group number over it.
 */
#include "ui/main/LaunchpadStopBox.h"

#include "ui/main/BoxPaintColours.h"

void LaunchpadStopBox::draw (const BoxPaintContext& context, const PadState& pad, const StopGroupInfo& group) const
{
    auto& g = context.graphics;
    const juce::Graphics::ScopedSaveState saved (g);

    // A group outside 1 to 8 (from a document) has no state to show.
    const auto validGroup = pad.stopGroup >= 1 && pad.stopGroup <= 8;
    // State 1 lights the box steadily, state 2 only in the lit blink phase. Group 9 stays idle
    // whatever its state says, though its number is still drawn.
    const auto playing = validGroup && (group.groupState == 1 || (group.groupState == 2 && group.flashOn));

    g.setColour (juce::Colour (playing ? BoxPaintColours::stopActive : BoxPaintColours::stopIdle));
    fillBackground (context);

    g.setColour (juce::Colour (BoxPaintColours::darkText));
    setFontHeight (g, 16.0f);
    g.drawText ("stop", textArea (context, 0, 27, 60, 25), juce::Justification::centred, false);
    setFontHeight (g, 20.0f);
    g.drawText (juce::String (pad.stopGroup), textArea (context, 0, 0, 60, 50), juce::Justification::centred, false);

    if (context.hovered || context.selected)
        drawBoxNumber (context);

    drawOutlines (context);
}
