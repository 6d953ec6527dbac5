/*
 * Answers the host's queries with constants and keeps no settings, so no call here depends on an
 * earlier one.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A processor that outputs silence: the least a stand-alone plug-in can do. */
class BareProcessor : public juce::AudioProcessor
{
public:
    BareProcessor();

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "BarePeer"; }
    bool acceptsMidi() const override { return true; }
    /* With this true, events that processBlock leaves in its MIDI buffer can reach the host. */
    bool producesMidi() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }

    /* One program rather than zero, since some hosts cope badly with none. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    /* Writes nothing, so a saved session carries no data from here and restoring it changes
       nothing. */
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BareProcessor)
};
