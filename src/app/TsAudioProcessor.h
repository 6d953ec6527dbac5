#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in processor: 16 stereo output buses ("Output 1" to "Output 16"),
    MIDI in and MIDI out. It owns the program's state and engine; until those
    exist it renders silence.
*/
class TsAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numOutputBuses = 16;

    TsAudioProcessor();
    ~TsAudioProcessor() override;

    /** Message thread. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Audio thread: allocates nothing, locks nothing, any block size including 0. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    static BusesProperties makeBusesProperties();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TsAudioProcessor)
};
