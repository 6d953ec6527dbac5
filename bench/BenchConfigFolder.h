#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace benchSupport
{
/** Points XDG_CONFIG_HOME at a fresh folder of the benchmark's own (named
    after it, in the temporary folder), so settings and caches written by a
    processor or Context never touch the user's. Once per process.
*/
inline void useOwnConfigFolder (const char* benchmarkName)
{
    static const bool done = [benchmarkName]
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile (juce::String ("korvani-bench-") + benchmarkName);
        folder.deleteRecursively();
        folder.getChildFile ("config").createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        return true;
    }();
    juce::ignoreUnused (done);
}
} // namespace benchSupport
