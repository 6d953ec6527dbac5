#pragma once

#include "engine/samples/FileChooserFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The platform's file and folder dialogs for the sample tools
    (juce::FileChooser, no parent component, packages not treated as
    folders). Where file names are case-sensitive it also offers each pattern
    in upper case, so "KICK.WAV" is listed with "*.wav".

    Message thread only.
*/
class NativeFileChooserFactory final : public FileChooserFactory
{
public:
    void open (const juce::String& title, const juce::String& startFolder, const juce::String& patterns,
               int flags, ResultCallback onChosen) override;

    /** Extensions match in any case everywhere, but Linux wildcards do not:
        patterns with their upper-case forms added where names are case-sensitive.
    */
    static juce::String withUpperCasePatterns (const juce::String& patterns);

private:
    std::unique_ptr<juce::FileChooser> chooser;
};
