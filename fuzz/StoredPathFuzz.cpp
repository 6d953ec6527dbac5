// Stored "filePath" texts from projects made anywhere: what they resolve to is
// always a normalised absolute path (nothing JUCE would read as "~", "." or
// ".."), a path without ".." stays inside its folder, and the relative form
// of a resolved file reads back to that file.
//
// Input: the stored path, one character per byte (U+0001 to U+00FF; zero bytes
// are dropped), so that every input is a well-formed text as the project
// readers hand it over. It is resolved against two folders, one of them the
// root, and is also taken as a project folder itself.

#include "FuzzHarness.h"

#include "model/StoredPath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
const juce::String setFolder ("/songs/Set 1");
const juce::String otherFolder ("/songs/Other/deep");

[[noreturn]] void fail (const char* what, const juce::String& stored, const juce::File& result)
{
    std::fprintf (stderr, "%s\nstored: [%s]\nresult: [%s]\n", what, stored.substring (0, 300).toRawUTF8(),
                  result.getFullPathName().substring (0, 300).toRawUTF8());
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

juce::StringArray partsOf (const juce::String& path)
{
    juce::StringArray parts;
    parts.addTokens (path, "/\\", {});
    return parts;
}

/** An absolute path with no empty, "." or ".." part and no "\": what juce::File takes as it is. */
bool isNormalForm (const juce::String& path)
{
    if (! path.startsWithChar ('/') || path.length() < 2 || path.endsWithChar ('/') || path.containsChar ('\\'))
        return false;

    const auto parts = partsOf (path.substring (1));

    for (const auto& part : parts)
        if (part.isEmpty() || part == "." || part == "..")
            return false;

    return true;
}

/** The relative form of result against a folder must read back to it; a file
    that shares a first folder with it must have one.
*/
void checkRoundTrip (const juce::String& stored, const juce::File& result, const juce::String& folder)
{
    const auto relative = StoredPath::makeRelative (result, juce::File (folder));

    if (relative.isEmpty())
    {
        const juce::File base (folder);
        const auto firstFolder = "/" + partsOf (folder.substring (1))[0] + "/";

        // The folder itself and those above it are no files; the rest that
        // shares more than the root with it has a relative form.
        if (result != base && ! base.isAChildOf (result)
            && (folder == "/" || result.getFullPathName().startsWith (firstFolder)))
            fail ("no relative form for a file sharing a folder", stored, result);

        return;
    }

    if (StoredPath::isAbsolute (relative) || StoredPath::resolve (relative, folder) != result)
        fail ("the relative form does not read back", stored, result);
}

void checkResult (const juce::String& stored, const juce::File& result)
{
    if (! isNormalForm (result.getFullPathName()) || ! StoredPath::isNormalised (result.getFullPathName()))
        fail ("a result not in normal form", stored, result);

    if (StoredPath::isTooLong (result.getFullPathName()))
        fail ("a result longer than the system opens", stored, result);

    // Safe on a normal path: JUCE walks the parents up to the root.
    (void) result.isAChildOf (juce::File (setFolder));

    checkRoundTrip (stored, result, setFolder);
    checkRoundTrip (stored, result, otherFolder);
    checkRoundTrip (stored, result, "/");
}

void check (const juce::String& stored, const juce::String& docFolder)
{
    const auto result = StoredPath::resolve (stored, docFolder);
    const auto absolute = StoredPath::isAbsolute (stored);

    // Only the two forms of the rule count as absolute.
    if (absolute != (isDrivePath (stored) || isPosixAbsolute (stored)))
        fail ("absolute by another rule", stored, result);

    if (StoredPath::isTooLong (stored) && result != juce::File())
        fail ("a text longer than the system opens resolved", stored, result);

    if (isDrivePath (stored) && result != juce::File())
        fail ("a drive path named a file here", stored, result);

    if (result == juce::File())
        return;

    checkResult (stored, result);

    const auto parts = partsOf (stored);

    if (parts.contains (".."))
        return;

    // Without "..", the parts name the file as they stand.
    juce::StringArray names;

    for (const auto& part : parts)
        if (part.isNotEmpty() && part != ".")
            names.add (part);

    const auto base = absolute ? juce::String() : (docFolder == "/" ? juce::String() : docFolder);

    if (result.getFullPathName() != base + "/" + names.joinIntoString ("/"))
        fail ("the parts were not taken as they stand", stored, result);
}

/** The text as a project folder: files inside and beside it round-trip. */
void checkAsFolder (const juce::String& stored)
{
    const auto folder = StoredPath::resolveFolder (stored);

    if (folder == juce::File())
        return;

    const auto path = folder.getFullPathName();

    if (path != "/" && ! isNormalForm (path))
        fail ("a folder not in normal form", stored, folder);

    const auto inside = StoredPath::resolve ("a.wav", stored);
    const auto beside = StoredPath::resolve ("../b/a.wav", stored);

    for (const auto& file : { inside, beside })
        if (file != juce::File())
            checkRoundTrip (stored, file, path);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;

    std::vector<juce::juce_wchar> characters;

    for (size_t i = 0; i < size; ++i)
        if (data[i] != 0)
            characters.push_back ((juce::juce_wchar) data[i]);

    characters.push_back (0);
    const juce::String stored (juce::CharPointer_UTF32 (characters.data()));

    check (stored, setFolder);
    check (stored, "/");
    checkAsFolder (stored);
    return 0;
}
