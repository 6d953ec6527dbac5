/*
 * Sets up one stereo output with no input, and discards each block's content.
 */
#include "BareProcessor.h"

#include "BareEditor.h"

BareProcessor::BareProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

void BareProcessor::prepareToPlay (double, int) {}

void BareProcessor::releaseResources() {}

void BareProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // With no input bus, the samples arrive undefined, so silence has to be written.
    buffer.clear();
    // Events left here would go out as MIDI output.
    midi.clear();
}

juce::AudioProcessorEditor* BareProcessor::createEditor()
{
    return new BareEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BareProcessor();
}
