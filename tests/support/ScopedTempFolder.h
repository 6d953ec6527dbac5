#pragma once

#include "support/TestEnvironment.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace testSupport
{
/** This process's own temporary folder, inside its temporary home: parallel
    test processes never share a name in it. Never the system's folder: a
    process without its home stops here rather than collide with another.
*/
inline juce::File processTempFolder()
{
    const auto& home = testEnvironment::temporaryHome();

    if (home.empty())
    {
        std::fprintf (stderr, "no temporary home: call testEnvironment::enterTemporaryHome first\n");
        std::abort();
    }

    return juce::File (juce::String (home)).getChildFile ("tmp");
}

/** name with a number no earlier call of this process gave: for a folder whose
    path the process remembers (the sweeps of temporaries list a folder once
    a run), so that neither another test nor a repeat of the same one in this
    process (--gtest_repeat) takes a path already remembered.
*/
inline juce::String nameNeverUsedBefore (const juce::String& name)
{
    static std::atomic<int> calls { 0 };
    return name + "." + juce::String (++calls);
}

/** A fresh folder in this process's temporary folder, removed with
    everything in it when the object goes.
*/
class ScopedTempFolder
{
public:
    explicit ScopedTempFolder (const juce::String& name)
        : folder (processTempFolder().getNonexistentChildFile (name, {}))
    {
        folder.createDirectory();
    }

    ~ScopedTempFolder() { folder.deleteRecursively(); }

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedTempFolder)
};
} // namespace testSupport
