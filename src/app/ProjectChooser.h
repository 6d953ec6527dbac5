#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The file and folder choosers of the project commands, behind one seam so
    that tests answer them. Each call replaces (and so closes) the chooser of
    the previous call; at most one is alive. Results arrive asynchronously on
    the message thread: the chosen item, or juce::File() when cancelled.
*/
class ProjectChooser
{
public:
    using Result = std::function<void (juce::File)>;

    virtual ~ProjectChooser() = default;

    /** Asks for an existing file to open. */
    virtual void chooseFileToOpen (const juce::String& title, const juce::File& start,
                                   const juce::String& pattern, Result onResult) = 0;

    /** Asks for a file to save into (which may exist). */
    virtual void chooseFileToSave (const juce::String& title, const juce::File& initial,
                                   const juce::String& pattern, Result onResult) = 0;

    /** Asks for a folder. */
    virtual void chooseFolder (const juce::String& title, const juce::File& start, Result onResult) = 0;

    /** The native dialogs (juce::FileChooser, launched asynchronously). */
    static std::unique_ptr<ProjectChooser> createNative();
};
