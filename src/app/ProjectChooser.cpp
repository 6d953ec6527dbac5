/*
 * Puts JUCE's native file dialogs behind the chooser interface. The three requests differ only in
 * their browser flags and pattern; launch() opens the dialog and turns its result into one file
 * for the caller's callback.
 */
#include "app/ProjectChooser.h"

namespace
{
/** juce::FileChooser behind the seam; the chooser lives until the next call. */
struct NativeProjectChooser final : public ProjectChooser
{
    void chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String& pattern,
                           Result onResult) override
    {
        launch (title, start, pattern, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                std::move (onResult));
    }

    void chooseFileToSave (const juce::String& title, const juce::File& initial, const juce::String& pattern,
                           Result onResult) override
    {
        launch (title, initial, pattern, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                std::move (onResult));
    }

    void chooseFolder (const juce::String& title, const juce::File& start, Result onResult) override
    {
        // Only directories can be selected here, so no pattern is needed to filter files.
        launch (title, start, {}, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                std::move (onResult));
    }

    void launch (const juce::String& title, const juce::File& start, const juce::String& pattern, int flags,
                 Result onResult)
    {
        // launchAsync() returns while the dialog is still open, so the chooser must live in the
        // member. Assigning a new one destroys the previous chooser first.
        chooser = std::make_unique<juce::FileChooser> (title, start, pattern, true);
        chooser->launchAsync (flags, [onResult = std::move (onResult)] (const juce::FileChooser& fc)
        {
            const auto results = fc.getResults();
            // A cancelled dialog has no results; callers then get juce::File() and must test for
            // it.
            onResult (results.isEmpty() ? juce::File() : results.getReference (0));
        });
    }

    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace

std::unique_ptr<ProjectChooser> ProjectChooser::createNative()
{
    return std::make_unique<NativeProjectChooser>();
}
