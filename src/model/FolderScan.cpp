#include "model/FolderScan.h"

#include "model/Utf8Text.h"

#include <cstring>
#include <set>
#include <utility>

#if ! JUCE_WINDOWS
#include <dirent.h>
#include <sys/stat.h>
#endif

bool FolderScan::isUsableName (const char* name) noexcept
{
    if (name == nullptr || name[0] == 0 || std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
        return false;

    return Utf8Text::isStrict (name, std::strlen (name));
}

#if JUCE_WINDOWS

// Windows names are UTF-16: JUCE converts them to valid UTF-8.
juce::Array<juce::File> FolderScan::files (const juce::File& folder, bool recursive, const juce::String& wildcard)
{
    return folder.findChildFiles (juce::File::findFiles, recursive, wildcard, juce::File::FollowSymlinks::noCycles);
}

#else

namespace
{
using FolderId = std::pair<dev_t, ino_t>;

void scanFolder (const juce::String& path, bool recursive, const juce::String& wildcard, std::set<FolderId>& seen,
                 juce::Array<juce::File>& found)
{
    struct stat info = {};

    if (::stat (path.toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode)
        || ! seen.insert ({ info.st_dev, info.st_ino }).second)
        return;

    auto* dir = ::opendir (path.toRawUTF8());

    if (dir == nullptr)
        return;

    const auto prefix = path.endsWithChar ('/') ? path : path + "/";

    while (const auto* entry = ::readdir (dir))
    {
        if (! FolderScan::isUsableName (entry->d_name))
            continue;

        const auto name = juce::String::fromUTF8 (entry->d_name);
        const auto child = prefix + name;

        // Follows links, as opening the file would.
        if (::stat (child.toRawUTF8(), &info) != 0)
            continue;

        if (S_ISDIR (info.st_mode))
        {
            if (recursive)
                scanFolder (child, recursive, wildcard, seen, found);
        }
        else if (S_ISREG (info.st_mode) && name.matchesWildcard (wildcard, true))
        {
            found.add (juce::File (child));
        }
    }

    ::closedir (dir);
}
} // namespace

juce::Array<juce::File> FolderScan::files (const juce::File& folder, bool recursive, const juce::String& wildcard)
{
    juce::Array<juce::File> found;
    std::set<FolderId> seen;

    if (folder != juce::File())
        scanFolder (folder.getFullPathName(), recursive, wildcard, seen, found);

    return found;
}

#endif
