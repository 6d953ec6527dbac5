#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace benchSupport
{
/** The benchmarks' own folder, one per process (runs side by side never share
    it), with XDG_CONFIG_HOME pointed at its "config" child so that settings
    and caches never touch the user's. Made on first use, deleted at exit.
*/
inline const juce::File& benchFolder()
{
    struct Folder
    {
        Folder()
        {
            folder.deleteRecursively();
            folder.getChildFile ("config").createDirectory();
            ::setenv ("XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        }

        ~Folder() { folder.deleteRecursively(); }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("korvani-bench-" + juce::String ((int) ::getpid()));
    };

    static const Folder instance;
    return instance.folder;
}

/** Makes sure benchFolder() is in place before a processor or Context reads its settings. */
inline void useOwnConfigFolder()
{
    juce::ignoreUnused (benchFolder());
}
} // namespace benchSupport
