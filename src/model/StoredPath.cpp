#include "model/StoredPath.h"

namespace
{
bool isSeparator (juce::juce_wchar c) noexcept
{
    return c == '/' || c == '\\';
}

bool isDriveLetter (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/** The file of a path that isAbsolute() accepts, when this system can address it. */
juce::File nativeFile (const juce::String& absolutePath)
{
   #if ! JUCE_WINDOWS
    // Drive and network paths have no meaning here, and juce::File would take
    // them as relative to the working folder.
    if (! absolutePath.startsWithChar ('/'))
        return {};
   #endif

    return juce::File (absolutePath);
}
} // namespace

bool StoredPath::isAbsolute (const juce::String& stored) noexcept
{
    auto text = stored.getCharPointer();
    const auto first = text.getAndAdvance();

    if (first == 0)
        return false;

    if (first == '/')
        return true;

    const auto second = text.getAndAdvance();

    if (first == '\\')
        return second == '\\';

    // second is not the terminator when it is ':', so the third read stays inside the text.
    if (! isDriveLetter (first) || second != ':')
        return false;

    return isSeparator (*text);
}

juce::File StoredPath::resolve (const juce::String& stored, const juce::String& docFolder)
{
    if (stored.isEmpty())
        return {};

    if (isAbsolute (stored))
        return nativeFile (stored);

    if (! isAbsolute (docFolder))
        return {};

    const auto folder = nativeFile (docFolder);

    if (folder == juce::File())
        return {};

    const auto separator = juce::File::getSeparatorChar();
    const auto relative = stored.replaceCharacter (separator == '/' ? '\\' : '/', separator);

    // The leading "./" keeps getChildFile from taking a name such as "~x" or
    // "C:x" for an absolute path of its own; it is dropped again.
    return folder.getChildFile (juce::String::charToString ('.') + separator + relative);
}

juce::String StoredPath::makeRelative (const juce::File& file, const juce::File& folder)
{
    if (file == juce::File() || folder == juce::File())
        return {};

    // The first path component after the root: "home" of "/home/x", "C:" of "C:\\x".
    const auto topComponent = [] (const juce::String& fullPath)
    {
        const auto separator = juce::File::getSeparatorString();
        return fullPath.trimCharactersAtStart (separator).upToFirstOccurrenceOf (separator, false, false);
    };

    const auto fileTop = topComponent (file.getFullPathName());
    const auto folderTop = topComponent (folder.getFullPathName());
    const bool sameTop = juce::File::areFileNamesCaseSensitive() ? fileTop == folderTop
                                                                 : fileTop.equalsIgnoreCase (folderTop);

    if (folderTop.isNotEmpty() && ! sameTop)
        return {};

    return file.getRelativePathFrom (folder);
}

juce::String StoredPath::withForwardSlashes (const juce::String& path)
{
    return path.replaceCharacter ('\\', '/');
}

juce::String StoredPath::lastPart (const juce::String& path)
{
    return path.substring (juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/')) + 1);
}
