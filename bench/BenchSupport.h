#pragma once

#include "support/TestEnvironment.h"

#include <juce_core/juce_core.h>

namespace benchSupport
{
/** The benchmarks' own folder: the temporary home the tests use (HOME and
    XDG_CONFIG_HOME point into it, so settings and caches never touch the
    user's), one per process, made on first use and removed at exit.
*/
inline const juce::File& benchFolder()
{
    struct Home
    {
        Home()
        {
            if (! testEnvironment::enterTemporaryHome())
                std::abort();
        }

        ~Home() { testEnvironment::leaveTemporaryHome(); }

        const juce::File folder { juce::String (testEnvironment::temporaryHome()) };
    };

    static const Home instance;
    return instance.folder;
}

/** Makes sure benchFolder() is in place before a processor or Context reads its settings. */
inline void useOwnConfigFolder()
{
    juce::ignoreUnused (benchFolder());
}
} // namespace benchSupport
