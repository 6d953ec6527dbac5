#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** Opens file and folder choosers for the sample tools, so that the engine
    needs no window code and tests can answer a chooser with files of their
    own. The interface supplies the native one (NativeFileChooserFactory).

    Message thread only.
*/
class FileChooserFactory
{
public:
    // Mode flags, the values of juce::FileBrowserComponent's (stored nowhere,
    // but the native factory hands them on unchanged, and checks they match).
    static constexpr int openMode = 1;
    static constexpr int canSelectFiles = 4;
    static constexpr int canSelectDirectories = 8;
    static constexpr int canSelectMultipleItems = 16;

    /** Receives the chosen files or folders in the chooser's order; an empty
        array when the user cancelled.
    */
    using ResultCallback = std::function<void (juce::Array<juce::File>)>;

    virtual ~FileChooserFactory() = default;

    /** Opens a chooser and returns at once; onChosen runs later, once, on the
        message thread. A chooser still open from an earlier call is closed
        (its callback may then not run). startFolder may be empty (the
        chooser's own default); patterns is a ";"-separated wildcard list, empty
        for every file. Destroying the factory closes an open chooser.
    */
    virtual void open (const juce::String& title, const juce::String& startFolder, const juce::String& patterns,
                       int flags, ResultCallback onChosen) = 0;
};
