#pragma once

#include "app/ProjectFileHandler.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TsAudioProcessor;

/** The placeholder editor: shows the product name and version, installs
    the processor's alert, confirm and theme-changed callbacks, which its
    destructor puts back to their defaults, and owns the ProjectFileHandler
    that runs the project commands. Message thread only.
*/
class TsAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TsAudioProcessorEditor (TsAudioProcessor& processor);
    ~TsAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

    /** The text the editor shows: the product name and its version. */
    static juce::String getTitleText();

    /** The handler of the project commands, alive as long as the editor. */
    ProjectFileHandler& getFileHandler() noexcept { return *fileHandler; }

private:
    TsAudioProcessor& tsProcessor; // the base class holds it as a plain AudioProcessor
    std::unique_ptr<ProjectFileHandler> fileHandler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TsAudioProcessorEditor)
};
