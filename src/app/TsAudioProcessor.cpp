/*
 * Presents the plug-in to a host: it declares the output buses, accepts or refuses bus layouts,
 * renders silence, and creates the editor and, for the wrappers, the processor.
 */
#include "app/TsAudioProcessor.h"

#include "app/TsAudioProcessorEditor.h"

TsAudioProcessor::TsAudioProcessor()
    : juce::AudioProcessor (makeBusesProperties())
{
}

TsAudioProcessor::~TsAudioProcessor() = default;

juce::AudioProcessor::BusesProperties TsAudioProcessor::makeBusesProperties()
{
    BusesProperties buses;

    // Only the first pair is enabled by default, as a host would expect; the
    // others are there for routing boxes to separate outputs.
    for (int i = 0; i < numOutputBuses; ++i)
        buses = buses.withOutput ("Output " + juce::String (i + 1), juce::AudioChannelSet::stereo(), i == 0);

    return buses;
}

const juce::String TsAudioProcessor::getName() const
{
    return KORVANI_PRODUCT_NAME;
}

void TsAudioProcessor::prepareToPlay (double, int)
{
}

void TsAudioProcessor::releaseResources()
{
}

bool TsAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Any input bus refuses the layout, even a disabled one, since only an empty list passes.
    if (! layouts.inputBuses.isEmpty())
        return false;

    // The other buses may be disabled one by one; the main bus may not, because a disabled bus has
    // no channels and fails the stereo test at the end.
    for (const auto& bus : layouts.outputBuses)
        if (! bus.isDisabled() && bus != juce::AudioChannelSet::stereo())
            return false;

    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void TsAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    // The host's buffer can hold old samples, and events left in the MIDI buffer would go out as
    // the plug-in's own output.
    buffer.clear();
    midi.clear();
}

juce::AudioProcessorEditor* TsAudioProcessor::createEditor()
{
    return new TsAudioProcessorEditor (*this);
}

void TsAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void TsAudioProcessor::setStateInformation (const void*, int)
{
}

// The plug-in wrappers create the processor through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TsAudioProcessor();
}
