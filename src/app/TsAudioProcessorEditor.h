#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TsAudioProcessor;

/** The placeholder editor: shows the product name and version and installs
    the processor's alert, confirm and theme-changed callbacks, which its
    destructor puts back to their defaults. Message thread only.
*/
class TsAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TsAudioProcessorEditor (TsAudioProcessor& processor);
    ~TsAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

    /** The text the editor shows: the product name and its version. */
    static juce::String getTitleText();

private:
    TsAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TsAudioProcessorEditor)
};
