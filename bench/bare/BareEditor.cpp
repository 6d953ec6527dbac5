/*
 * Gives the plug-in a 1024 by 700 window painted one opaque colour.
 */
#include "BareEditor.h"

BareEditor::BareEditor (juce::AudioProcessor& processor)
    : juce::AudioProcessorEditor (processor)
{
    setSize (1024, 700);
}

void BareEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1e2127));
}
