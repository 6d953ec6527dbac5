#include "app/TsAudioProcessorEditor.h"

#include "app/TsAudioProcessor.h"

TsAudioProcessorEditor::TsAudioProcessorEditor (TsAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (1024, 700);
}

TsAudioProcessorEditor::~TsAudioProcessorEditor() = default;

juce::String TsAudioProcessorEditor::getTitleText()
{
    return juce::String (KORVANI_PRODUCT_NAME) + " " + KORVANI_VERSION_STRING;
}

void TsAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1e2127));

    g.setColour (juce::Colour (0xffe8eaed));
    g.setFont (juce::Font (36.0f, juce::Font::bold));
    g.drawFittedText (getTitleText(), getLocalBounds(), juce::Justification::centred, 1);
}
