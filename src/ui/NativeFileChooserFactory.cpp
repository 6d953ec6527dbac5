/*
 * Shows the platform's file dialog and passes the chosen files to a callback. One chooser is held
 * at a time, since the asynchronous dialog needs its juce::FileChooser to stay alive after open()
 * has returned.
 */
#include "ui/NativeFileChooserFactory.h"

#include "model/ThreadChecks.h"

static_assert (FileChooserFactory::openMode == juce::FileBrowserComponent::openMode
               && FileChooserFactory::canSelectFiles == juce::FileBrowserComponent::canSelectFiles
               && FileChooserFactory::canSelectDirectories == juce::FileBrowserComponent::canSelectDirectories
               && FileChooserFactory::canSelectMultipleItems == juce::FileBrowserComponent::canSelectMultipleItems,
               "the chooser flags are handed to JUCE unchanged");

juce::String NativeFileChooserFactory::withUpperCasePatterns (const juce::String& patterns)
{
    if (patterns.isEmpty() || ! juce::File::areFileNamesCaseSensitive())
        return patterns;

    juce::StringArray all;
    all.addTokens (patterns, ";", {});
    all.removeEmptyStrings();

    // The count is taken before anything is added, so the loop visits the given patterns only.
    // "*.wav;*.aif" becomes "*.wav;*.aif;*.WAV;*.AIF", while a pattern without letters, such as
    // "*", is already there and stays single.
    for (int i = 0, count = all.size(); i < count; ++i)
        all.addIfNotAlreadyThere (all[i].toUpperCase());

    return all.joinIntoString (";");
}

void NativeFileChooserFactory::open (const juce::String& title, const juce::String& startFolder, const juce::String& patterns,
                                     int flags, ResultCallback onChosen)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    // Replacing the chooser closes an earlier dialog; the new one lives
    // until the next request or this factory's end.
    chooser = std::make_unique<juce::FileChooser> (title,
                                                   juce::File::isAbsolutePath (startFolder) ? juce::File (startFolder) : juce::File(),
                                                   withUpperCasePatterns (patterns), true, false, nullptr);

    // The callback is also called when the dialog is cancelled, then with an empty list of
    // results.
    chooser->launchAsync (flags, [callback = std::move (onChosen)] (const juce::FileChooser& finished)
    {
        if (callback != nullptr)
            callback (finished.getResults());
    });
}
