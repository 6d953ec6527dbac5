#pragma once

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

#include <functional>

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

/** A project document of 8 pages of 64 boxes; fill (box, page, pad) writes
    each box's keys (an untouched box stays empty).
*/
inline juce::var makePagesProject (const std::function<void (juce::DynamicObject& box, int page, int pad)>& fill)
{
    juce::Array<juce::var> pages;

    for (int page = 0; page < 8; ++page)
    {
        juce::Array<juce::var> boxes;

        for (int pad = 0; pad < 64; ++pad)
        {
            auto* box = new juce::DynamicObject();
            fill (*box, page, pad);
            boxes.add (juce::var (box));
        }

        pages.add (boxes);
    }

    auto* root = new juce::DynamicObject();
    root->setProperty (projectIdentifiers::pages, pages);
    return juce::var (root);
}
} // namespace benchSupport
