#pragma once

#include <juce_core/juce_core.h>

namespace testSupport
{
/** A fresh folder in the temporary directory, removed with everything in it
    when the object goes.
*/
class ScopedTempFolder
{
public:
    explicit ScopedTempFolder (const juce::String& name)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (name, {}))
    {
        folder.createDirectory();
    }

    ~ScopedTempFolder() { folder.deleteRecursively(); }

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedTempFolder)
};
} // namespace testSupport
