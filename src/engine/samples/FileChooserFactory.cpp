#include "FileChooserFactory.h"

// The one window-system dependency of the sample pipeline, kept behind the
// factory so that nothing else here sees it.
#include <juce_gui_basics/juce_gui_basics.h>

static_assert (FileChooserFactory::openMode == juce::FileBrowserComponent::openMode
               && FileChooserFactory::canSelectFiles == juce::FileBrowserComponent::canSelectFiles
               && FileChooserFactory::canSelectDirectories == juce::FileBrowserComponent::canSelectDirectories
               && FileChooserFactory::canSelectMultipleItems == juce::FileBrowserComponent::canSelectMultipleItems,
               "the chooser flags are handed to JUCE unchanged");

namespace
{
/** Extensions match in any case everywhere, but Linux wildcards do not. */
juce::String withUpperCasePatterns (const juce::String& patterns)
{
    if (patterns.isEmpty() || ! juce::File::areFileNamesCaseSensitive())
        return patterns;

    juce::StringArray all;
    all.addTokens (patterns, ";", {});
    all.removeEmptyStrings();

    for (int i = 0, count = all.size(); i < count; ++i)
        all.addIfNotAlreadyThere (all[i].toUpperCase());

    return all.joinIntoString (";");
}

class NativeFileChooserFactory final : public FileChooserFactory
{
public:
    void open (const juce::String& title, const juce::String& startFolder, const juce::String& patterns,
               int flags, ResultCallback onChosen) override
    {
        JUCE_ASSERT_MESSAGE_THREAD

        // Replacing the chooser closes an earlier dialog; the new one lives
        // until the next request or this factory's end.
        chooser = std::make_unique<juce::FileChooser> (title,
                                                       juce::File::isAbsolutePath (startFolder) ? juce::File (startFolder) : juce::File(),
                                                       withUpperCasePatterns (patterns), true, false, nullptr);

        chooser->launchAsync (flags, [callback = std::move (onChosen)] (const juce::FileChooser& finished)
        {
            if (callback != nullptr)
                callback (finished.getResults());
        });
    }

private:
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace

std::unique_ptr<FileChooserFactory> FileChooserFactory::createNative()
{
    return std::make_unique<NativeFileChooserFactory>();
}
