#include "model/StoredPath.h"

#include <optional>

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

/** A path taken apart: how many folders it climbs first (only a relative
    path climbs), and the names after that, none of them empty, "." or "..".
*/
struct Parts
{
    juce::String root; // this system's root of an absolute path, empty for a relative one
    int climbs = 0;
    juce::StringArray names;
};

/** Applies the parts of text to parts: empty and "." parts are dropped, and a
    ".." takes back the last name, or counts a climb when there is none.
*/
void addParts (Parts& parts, const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, "/\\", {});

    for (const auto& token : tokens)
    {
        if (token.isEmpty() || token == ".")
            continue;

        if (token != "..")
            parts.names.add (token);
        else if (parts.names.isEmpty())
            ++parts.climbs;
        else
            parts.names.remove (parts.names.size() - 1);
    }
}

/** The parts of a path that is absolute by isAbsolute()'s rule (or "/"), with
    this system's root; nullopt when this system cannot address it or it climbs
    above its root.
*/
std::optional<Parts> absoluteParts (const juce::String& path)
{
    Parts parts;

    if (path.startsWithChar ('/'))
    {
        parts.root = juce::File::getSeparatorString();
        addParts (parts, path.substring (1));
    }
    else
    {
#if JUCE_WINDOWS
        parts.root = path.substring (0, 2).toUpperCase() + juce::File::getSeparatorString();
        addParts (parts, path.substring (3));
#else
        // Drive and network paths have no meaning here, and juce::File would take
        // them as relative to the working folder.
        return std::nullopt;
#endif
    }

    if (parts.climbs != 0)
        return std::nullopt;

    return parts;
}

/** The parts of a folder path: "/" or one absolute by isAbsolute()'s rule. */
std::optional<Parts> folderParts (const juce::String& folder)
{
    if (StoredPath::isTooLong (folder) || (folder != "/" && ! StoredPath::isAbsolute (folder)))
        return std::nullopt;

    return absoluteParts (folder);
}

juce::File fileOf (const Parts& parts)
{
    if (parts.names.isEmpty())
        return {};

    const auto path = parts.root + parts.names.joinIntoString (juce::File::getSeparatorString());

    // Built from normalised parts under a root, the text is one juce::File
    // keeps as it is: no "~", "." or ".." for it to interpret.
    return StoredPath::isTooLong (path) ? juce::File() : juce::File (path);
}

bool sameName (const juce::String& a, const juce::String& b)
{
    return juce::File::areFileNamesCaseSensitive() ? a == b : a.equalsIgnoreCase (b);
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

bool StoredPath::isTooLong (const juce::String& path) noexcept
{
    // Read only as far as the limit: a text of many megabytes costs no more
    // than one at it.
    const auto* bytes = path.toRawUTF8();

    for (int i = 0; i <= maxPathBytes; ++i)
        if (bytes[i] == 0)
            return false;

    return true;
}

juce::File StoredPath::resolve (const juce::String& stored, const juce::String& docFolder)
{
    // The length first: nothing below should ever walk a text no system opens.
    if (stored.isEmpty() || isTooLong (stored))
        return {};

    if (isAbsolute (stored))
    {
        const auto parts = absoluteParts (stored);
        return parts.has_value() ? fileOf (*parts) : juce::File();
    }

    auto folder = folderParts (docFolder);

    if (! folder.has_value())
        return {};

    Parts relative;
    addParts (relative, stored);

    // "." or "a/.." names no file of its own, only the folder.
    if (relative.climbs == 0 && relative.names.isEmpty())
        return {};

    if (relative.climbs > folder->names.size())
        return {};

    folder->names.removeRange (folder->names.size() - relative.climbs, relative.climbs);
    folder->names.addArray (relative.names);
    return fileOf (*folder);
}

juce::File StoredPath::resolveFolder (const juce::String& docFolder)
{
    const auto folder = folderParts (docFolder);

    if (! folder.has_value())
        return {};

    return folder->names.isEmpty() ? juce::File (folder->root) : fileOf (*folder);
}

juce::String StoredPath::makeRelative (const juce::File& file, const juce::File& folder)
{
    const auto filePath = file.getFullPathName();
    const auto folderPath = folder.getFullPathName();

#if ! JUCE_WINDOWS
    // A "\" is part of a name here, but resolve() would read it as a separator.
    if (filePath.containsChar ('\\'))
        return {};
#endif

    if (isTooLong (filePath) || ! isAbsolute (filePath))
        return {};

    const auto target = absoluteParts (filePath);
    const auto base = folderParts (folderPath);

    if (! target.has_value() || ! base.has_value() || ! sameName (target->root, base->root))
        return {};

    int common = 0;

    while (common < target->names.size() && common < base->names.size()
           && sameName (target->names[common], base->names[common]))
        ++common;

    // The folder itself or one above it is no file.
    if (common == target->names.size())
        return {};

    // Sharing nothing but the root, the two lie on unrelated trees that no move
    // of the project takes along together: the full path is the lasting one.
    if (common == 0 && ! base->names.isEmpty())
        return {};

    const auto separator = juce::File::getSeparatorString();
    const auto climbs = base->names.size() - common;
    juce::StringArray names;
    names.addArray (target->names, common);
    const auto below = names.joinIntoString (separator);

    // A first folder named like a drive ("d:") would read back as a drive path.
    const auto relative = climbs > 0         ? juce::String::repeatedString (".." + separator, climbs) + below
                        : isAbsolute (below) ? "." + separator + below
                                             : below;

    // Each ".." may be longer than the folder name it climbs: a form that
    // resolve() would refuse for its length is no form to store.
    return isTooLong (relative) ? juce::String() : relative;
}

bool StoredPath::isNormalised (const juce::String& path)
{
    if (! isAbsolute (path))
        return false;

    const auto file = resolve (path, {});

#if JUCE_WINDOWS
    return file != juce::File() && withForwardSlashes (file.getFullPathName()) == withForwardSlashes (path);
#else
    return file != juce::File() && file.getFullPathName() == path;
#endif
}

juce::String StoredPath::refusalOf (const juce::var& value)
{
    if (value.isString())
        return isTooLong (value.toString()) ? juce::String (tooLongReason) : juce::String();

    if (value.isVoid() || value.isUndefined())
        return {};

    const auto kind = value.isBool()                                       ? "true or false"
                    : value.isInt() || value.isInt64() || value.isDouble() ? "a number"
                    : value.isArray()                                      ? "a list"
                    : value.isObject()                                     ? "an object"
                                                                           : "no text";
    return juce::String ("\"filePath\" is ") + kind + ", not a text";
}

juce::String StoredPath::shownValue (const juce::var& value)
{
    constexpr int shownLength = 100;

    if (value.isArray() || value.isObject() || value.isVoid() || value.isUndefined() || value.isBinaryData()
        || value.isMethod())
        return {};

    const auto text = value.isString() ? value.toString() : juce::JSON::toString (value, true);
    return text.length() > shownLength ? text.substring (0, shownLength) + "..." : text;
}

juce::String StoredPath::withForwardSlashes (const juce::String& path)
{
    return path.replaceCharacter ('\\', '/');
}

juce::String StoredPath::lastPart (const juce::String& path)
{
    return path.substring (juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/')) + 1);
}
