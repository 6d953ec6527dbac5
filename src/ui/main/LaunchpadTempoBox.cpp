/*
 * Paints a tempo pad from the pad's tempo alone, with no animation or playback input.
 */
#include "ui/main/LaunchpadTempoBox.h"

#include "ui/main/BoxPaintColours.h"

namespace launchpadTempoBox
{
namespace
{
// Tempo boxes share one colour whatever their own "color".
constexpr int tempoColour = 17;
} // namespace
} // namespace launchpadTempoBox

void LaunchpadTempoBox::draw (const BoxPaintContext& context, const PadState& pad) const
{
    auto& g = context.graphics;
    const juce::Graphics::ScopedSaveState saved (g);

    g.setColour (context.getBoxColour (launchpadTempoBox::tempoColour));
    fillBackground (context);

    g.setColour (juce::Colour (BoxPaintColours::darkText));
    setFontHeight (g, 14.0f);
    // The label is centred on 18 and the number below on 37, so the two lines stay apart although
    // their text areas overlap between 22 and 28.
    g.drawText ("tempo", textArea (context, 0, 8, 60, 20), juce::Justification::centred, false);
    setFontHeight (g, 20.0f);
    g.drawText (juce::String (pad.tempoBpm), textArea (context, 0, 22, 60, 30), juce::Justification::centred, false);

    if (context.hovered || context.selected)
        drawBoxNumber (context);

    drawOutlines (context);
}
