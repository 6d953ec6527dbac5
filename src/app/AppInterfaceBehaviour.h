#pragma once

#include "processor/InterfaceBehaviour.h"

/** The application's answers to the processor: the main editor, the
    desktop's dark mode and the theme registry.
*/
class AppInterfaceBehaviour final : public InterfaceBehaviour
{
public:
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor (TsAudioProcessor& processor) override;
    bool desktopPrefersDark() const override;
    juce::String selectTheme (const juce::String& name, const juce::String& current) override;
};
