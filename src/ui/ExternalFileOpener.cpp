#include "ui/ExternalFileOpener.h"

#include "engine/samples/AudioFormats.h"
#include "engine/samples/SampleDecoder.h"
#include "model/ThreadChecks.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace externalFileOpener
{
namespace
{
// The processes the default launcher started. isRunning() reaps a finished
// one, which is then dropped; a running one is kept, since destroying its
// ChildProcess would leave it to become a zombie.
class StartedProcesses
{
public:
    bool start (const juce::StringArray& arguments)
    {
        dropFinished();

        auto process = std::make_unique<juce::ChildProcess>();

        // Stream flags 0: the child's output goes to /dev/null instead of a
        // pipe that nobody reads, which would block it once full.
        if (! process->start (arguments, 0))
            return false;

        processes.push_back (std::move (process));
        return true;
    }

    ~StartedProcesses() { dropFinished(); }

private:
    void dropFinished()
    {
        processes.erase (std::remove_if (processes.begin(), processes.end(),
                                         [] (const auto& process) { return ! process->isRunning(); }),
                         processes.end());
    }

    std::vector<std::unique_ptr<juce::ChildProcess>> processes;
};
} // namespace
} // namespace externalFileOpener

ExternalFileOpener::ExternalFileOpener()
    : ExternalFileOpener ([started = std::make_shared<externalFileOpener::StartedProcesses>()] (const juce::StringArray& arguments) { return started->start (arguments); })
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
