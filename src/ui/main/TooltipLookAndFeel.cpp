/*
 * Paints a tooltip's background, then its text on one line, squeezed or cut short when too wide.
 */
#include "ui/main/TooltipLookAndFeel.h"

void TooltipLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (textColour));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1);
}
