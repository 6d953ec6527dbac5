/*
 * Checks that a path names an audio file the loaders can read and passes it to a launcher as an
 * argument list. The checks run again on each open, so a file that has gone since a button was
 * enabled is refused.
 */
#include "ui/ExternalFileOpener.h"

#include "ui/ChildProcessWatcher.h"

#include "engine/samples/AudioFormats.h"
#include "engine/samples/SampleDecoder.h"
#include "model/ThreadChecks.h"

#include <memory>

// The watcher is shared because std::function needs a callable it can copy; it lives as long as
// the launcher does.
ExternalFileOpener::ExternalFileOpener()
    : ExternalFileOpener ([watcher = std::make_shared<ChildProcessWatcher>()] (const juce::StringArray& arguments) { return watcher->start (arguments); })
{
}

ExternalFileOpener::ExternalFileOpener (Launcher launcherToUse)
    : launcher (std::move (launcherToUse))
{
}

const juce::StringArray& ExternalFileOpener::getOpenableExtensions()
{
    // Taken from the formats themselves, so a format the loaders gain is openable too.
    static const juce::StringArray extensions = [] {
        juce::AudioFormatManager formats;
        AudioFormats::registerAll (formats);

        juce::StringArray list;

        for (int i = 0; i < formats.getNumKnownFormats(); ++i)
            for (const auto& extension : formats.getKnownFormat (i)->getFileExtensions())
                list.addIfNotAlreadyThere (extension.toLowerCase());

        return list;
    }();

    return extensions;
}

bool ExternalFileOpener::canOpen (const juce::String& path)
{
    // Checked on the text first, since juce::File expects an absolute path.
    if (! SampleDecoder::isOpenablePath (path))
        return false;

    const juce::File file (path);

    return getOpenableExtensions().contains (file.getFileExtension().toLowerCase())
        && SampleDecoder::isRegularFile (file);
}

bool ExternalFileOpener::open (const juce::String& path) const
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (! canOpen (path) || launcher == nullptr)
        return false;

    return launcher ({ "xdg-open", juce::File (path).getFullPathName() });
}
