#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

namespace testSupport
{
/** The children of this process that have ended and were never reaped. */
inline int unreapedChildren()
{
    int count = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // The fields after the name: "<pid> (<name>) <state> <ppid> ...".
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");

        if (fields.size() > 1 && fields[0] == "Z" && fields[1].getIntValue() == (int) getpid())
            ++count;
    }

    return count;
}
} // namespace testSupport
