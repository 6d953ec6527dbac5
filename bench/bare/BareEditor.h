#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A plain editor: the window's size and a fill. */
class BareEditor : public juce::AudioProcessorEditor
{
public:
    explicit BareEditor (juce::AudioProcessor& processor);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BareEditor)
};
