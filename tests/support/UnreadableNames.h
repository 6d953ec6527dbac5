#pragma once

#include "support/ScopedTempFolder.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testSupport
{
/** A name part no strict UTF-8 reader takes: e0 8c 8c (an over-long form)
    sixteen times. JUCE keeps such bytes in a juce::String as they are (its
    copies of them wrote past their buffers until the build patched JUCE).
*/
inline std::string overLongBytes()
{
    std::string bytes;

    for (int i = 0; i < 16; ++i)
        bytes += "\xe0\x8c\x8c";

    return bytes;
}

/** The string JUCE makes of bytes it does not check (a directory listing,
    an X11 drop): the bytes kept as they are.
*/
inline juce::String asJuceKeepsThem (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

/** A ScopedTempFolder that is emptied by the bytes of its names first:
    JUCE's recursive delete would make strings of them.
*/
class ScopedByteNamedFolder
{
public:
    explicit ScopedByteNamedFolder (const juce::String& name) : temp (name) {}

    ~ScopedByteNamedFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path(), ignored);
    }

    /** The folder's path in bytes. */
    std::string path() const { return temp.folder.getFullPathName().toStdString(); }

    const juce::File& folder() const { return temp.folder; }

private:
    ScopedTempFolder temp;

    JUCE_DECLARE_NON_COPYABLE (ScopedByteNamedFolder)
};
} // namespace testSupport
