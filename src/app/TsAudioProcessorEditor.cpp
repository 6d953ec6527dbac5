#include "app/TsAudioProcessorEditor.h"

#include "processor/TsAudioProcessor.h"

TsAudioProcessorEditor::TsAudioProcessorEditor (TsAudioProcessor& p)
    : juce::AudioProcessorEditor (p), tsProcessor (p)
{
    setSize (1024, 700);

    tsProcessor.alertCallback = [] (juce::String title, juce::String message) {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "Close");
    };

    tsProcessor.confirmCallback = [] (juce::String title, juce::String message, juce::String confirmText,
                                      std::function<void (bool)> onResult) {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, confirmText,
                                            "Cancel", nullptr,
                                            juce::ModalCallbackFunction::create ([onResult] (int result)
                                            {
                                                if (onResult != nullptr)
                                                    onResult (result != 0);
                                            }));
    };

    tsProcessor.themeChangedCallback = [this] { repaint(); };

    fileHandler = std::make_unique<ProjectFileHandler> (tsProcessor);
    addChildComponent (*fileHandler);

    tsProcessor.showStartupWarnings();
}

TsAudioProcessorEditor::~TsAudioProcessorEditor()
{
    fileHandler.reset();

    // Nothing may reach this editor through the processor once it is gone.
    tsProcessor.restoreDefaultCallbacks();
}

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
