// Stored "filePath" texts from projects made anywhere: a relative one never
// names a file outside the project folder, and an absolute one is taken as it
// stands.
//
// Input: the stored path, one character per byte (U+0001 to U+00FF; zero bytes
// are dropped), so that every input is a well-formed text as the project
// readers hand it over. It is resolved against two folders, one of them the
// root, where any climb above it would show as a path outside "/".

#include "FuzzHarness.h"

#include "model/StoredPath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
[[noreturn]] void fail (const char* what, const juce::String& stored, const juce::File& result)
{
    std::fprintf (stderr, "%s\nstored: [%s]\nresult: [%s]\n", what, stored.toRawUTF8(), result.getFullPathName().toRawUTF8());
    std::abort();
}

bool isDrivePath (const juce::String& stored)
{
    return stored.length() >= 3 && juce::CharacterFunctions::isLetter (stored[0]) && stored[0] < 128 && stored[1] == ':'
        && (stored[2] == '/' || stored[2] == '\\');
}

bool isPosixAbsolute (const juce::String& stored)
{
    return stored.length() >= 2 && stored[0] == '/' && stored[1] != '/' && stored[1] != '\\';
}

void check (const juce::String& stored, const juce::String& docFolder)
{
    const auto result = StoredPath::resolve (stored, docFolder);
    const auto absolute = StoredPath::isAbsolute (stored);

    // Only the two forms of the rule count as absolute.
    if (absolute != (isDrivePath (stored) || isPosixAbsolute (stored)))
        fail ("absolute by another rule", stored, result);

    if (absolute)
    {
        // Taken as it stands; a drive names nothing on this system.
        if (isDrivePath (stored) ? result != juce::File() : result != juce::File (stored))
            fail ("an absolute path changed", stored, result);

        return;
    }

    if (result == juce::File())
        return;

    const juce::File folder (docFolder);

    if (! result.isAChildOf (folder))
        fail ("a relative path left its folder", stored, result);

    if (! result.getFullPathName().startsWith (juce::File::addTrailingSeparator (folder.getFullPathName())))
        fail ("a relative path left its folder by name", stored, result);

    // Resolving is stable: the relative form of the result reads back to it.
    const auto relative = StoredPath::makeRelative (result, folder);

    if (relative.isEmpty() || StoredPath::resolve (relative, docFolder) != result)
        fail ("the relative form does not read back", stored, result);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;

    std::vector<juce::juce_wchar> characters;

    for (size_t i = 0; i < size; ++i)
        if (data[i] != 0)
            characters.push_back ((juce::juce_wchar) data[i]);

    characters.push_back (0);
    const juce::String stored (juce::CharPointer_UTF32 (characters.data()));

    check (stored, "/songs/Set 1");
    check (stored, "/");
    return 0;
}
