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

    const auto second = text.getAndAdvance();

    // "/name": the full path this program writes on Linux and macOS. "/" alone,
    // "//" and "/\" are not: no such path is ever written, and "//" would reach
    // the root of the system.
    if (first == '/')
        return second != 0 && ! isSeparator (second);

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

    juce::StringArray parts;
    parts.addTokens (stored, "/\\", {});

    for (int i = 0; i < parts.size();)
    {
        if (parts[i].isEmpty() || parts[i] == ".")
        {
            parts.remove (i);
        }
        else if (parts[i] == "..")
        {
            // Climbing above the folder would reach files the project does not own.
            if (i == 0)
                return {};

            parts.removeRange (i - 1, 2);
            --i;
        }
        else
        {
            ++i;
        }
    }

    if (parts.isEmpty())
        return {};

    // Joined by hand: getChildFile would take a first part such as "~x" for a
    // path of its own.
    const auto separator = juce::File::getSeparatorString();
    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + parts.joinIntoString (separator));
}

juce::String StoredPath::makeRelative (const juce::File& file, const juce::File& folder)
{
    // resolve() keeps a relative path inside its folder, so only a file inside
    // it has a relative form that reads back.
    if (file == juce::File() || folder == juce::File() || ! file.isAChildOf (folder))
        return {};

    const auto relative = file.getRelativePathFrom (folder);

    // A first folder named like a drive ("d:") would read back as a drive path.
    return isAbsolute (relative) ? "." + juce::File::getSeparatorString() + relative : relative;
}

juce::String StoredPath::withForwardSlashes (const juce::String& path)
{
    return path.replaceCharacter ('\\', '/');
}

juce::String StoredPath::lastPart (const juce::String& path)
{
    return path.substring (juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/')) + 1);
}
