/*
 * Lists folders for three uses: reporting entries to a visitor that may stop the walk, collecting
 * the files that match a wildcard, and counting accepted files within limits. On Windows all of
 * them rest on JUCE's own directory listing. Elsewhere they read folders through opendir and
 * readdir, which keeps the raw name bytes available, and a set of device and inode pairs kept for
 * one whole scan stops a folder from being listed twice.
 */
#include "model/FolderScan.h"

#include "model/Utf8Text.h"

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#if ! JUCE_WINDOWS
#include <dirent.h>
#include <sys/stat.h>
#endif

bool FolderScan::isUsableName (const char* name) noexcept
{
    // The null test must come first, since strcmp and strlen need a real string.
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

// The second visitor has no name because this variant does not call it.
bool FolderScan::walk (const juce::String& folderPath, bool recursive, const EntryVisitor& visit,
                       const UnreadableVisitor&)
{
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (folderPath), recursive, "*",
                                                            juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::noCycles))
        if (! visit (entry.getFile().getFullPathName(), entry.isDirectory()))
            return false;

    return true;
}

FolderScan::FileCount FolderScan::countFiles (const std::string& folderBytes, const std::function<bool (const char*)>& counts)
{
    FileCount count;
    int entries = 0;
    const juce::File folder (Utf8Text::stringFromData (folderBytes.data(), folderBytes.size()));

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::noCycles))
    {
        // Counted before the file test, so folders and rejected files use up the limit too.
        // Exactly maxCountedEntries entries still give a complete count; one more ends it.
        if (++entries > maxCountedEntries)
        {
            count.complete = false;
            break;
        }

        if (! entry.isDirectory() && counts (entry.getFile().getFileName().toRawUTF8()))
            ++count.files;
    }

    return count;
}

#else

namespace
{
using FolderId = std::pair<dev_t, ino_t>;

/** What a folder entry is, by the listing's kind where it tells: that spares a
    stat of every plain file and folder (the grid's drag-interest search runs
    while the pointer moves, over up to 10,000 entries); links and entries of
    unknown kind are stat'ed through the open folder, following links as
    opening the file would. False for anything else, or an entry gone.
*/
bool isFileOrFolder (DIR* dir, const dirent& entry, bool& isFolder)
{
    isFolder = entry.d_type == DT_DIR;
    auto isFile = entry.d_type == DT_REG;

    if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN)
    {
        struct stat info = {};

        // The flags value 0 follows links, so a link is judged by its target, and a link whose
        // target is gone fails here.
        if (::fstatat (::dirfd (dir), entry.d_name, &info, 0) != 0)
            return false;

        isFolder = S_ISDIR (info.st_mode);
        isFile = S_ISREG (info.st_mode);
    }

    return isFolder || isFile;
}

/** Walks the folder at path, depth first. */
bool walkFolder (const juce::String& path, bool recursive, std::set<FolderId>& seen,
                 const FolderScan::EntryVisitor& visit, const FolderScan::UnreadableVisitor& unreadable)
{
    auto* dir = ::opendir (path.toRawUTF8());

    // A folder that cannot be opened is passed over: true lets the walk go on with its siblings.
    if (dir == nullptr)
        return true;

    struct stat info = {};

    // insert reports false for a folder already listed, such as one reached again through a link
    // to its parent. That ends the recursion without stopping the walk. The visitor has already
    // been told of the entry by then; only its contents are not listed again.
    if (::fstat (::dirfd (dir), &info) != 0 || ! seen.insert ({ info.st_dev, info.st_ino }).second)
    {
        ::closedir (dir);
        return true;
    }

    // Avoids a double slash: "/" stays "/", while "/a" becomes "/a/".
    const auto prefix = path.endsWithChar ('/') ? path : path + "/";
    auto goOn = true;

    while (goOn)
    {
        const auto* entry = ::readdir (dir);

        if (entry == nullptr)
            break;

        const auto* name = entry->d_name;

        // Skips "." and ".." but keeps names such as ".x". Without this, a recursive walk would
        // climb through ".." into the parent folder.
        if (name[0] == 0 || (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
            continue;

        bool isFolder = false;

        if (! isFileOrFolder (dir, *entry, isFolder))
            continue;

        const auto text = Utf8Text::strictString (name);

        if (! text.has_value())
        {
            // The visitor gets the bytes as readdir gave them, valid only until the next read of
            // this folder, so it must copy what it keeps. A folder with such a name is not
            // entered.
            if (unreadable != nullptr)
                unreadable (path, name, isFolder);

            continue;
        }

        const auto child = prefix + *text;
        // A folder is reported before its contents, and a false from the visitor prevents the
        // descent. A false from a nested call ends this loop too, so a stop unwinds level by level
        // and each level closes its own folder. One folder per level stays open during the
        // descent.
        goOn = visit (child, isFolder)
            && (! isFolder || ! recursive || walkFolder (child, recursive, seen, visit, unreadable));
    }

    ::closedir (dir);
    return goOn;
}

/** The bounded listing of countFiles: by bytes, depth first. */
class FileCounter
{
public:
    explicit FileCounter (const std::function<bool (const char*)>& countsToUse) : counts (countsToUse) {}

    // Meant for one run per object, since the count, the entry total and the seen set are not
    // reset.
    FolderScan::FileCount run (const std::string& folder)
    {
        list (folder, 0);
        return count;
    }

private:
    void list (const std::string& folder, int depth)
    {
        // The starting folder has depth 0, so folders at depth maxCountedDepth are still listed
        // and the next level down marks the count incomplete.
        if (depth > FolderScan::maxCountedDepth)
        {
            count.complete = false;
            return;
        }

        auto* dir = ::opendir (folder.c_str());

        // A folder that cannot be opened adds nothing and does not make the count incomplete.
        if (dir == nullptr)
            return;

        struct stat info = {};

        if (::fstat (::dirfd (dir), &info) != 0 || ! seen.insert ({ info.st_dev, info.st_ino }).second)
        {
            ::closedir (dir);
            return;
        }

        std::vector<std::string> folders;

        while (const auto* entry = ::readdir (dir))
        {
            const auto* name = entry->d_name;

            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;

            // The total spans the whole tree, not one folder. Once it is exceeded, the cleared
            // complete flag also keeps the callers further up from entering their remaining
            // folders.
            if (++entries > FolderScan::maxCountedEntries)
            {
                count.complete = false;
                break;
            }

            bool isFolder = false;

            if (! isFileOrFolder (dir, *entry, isFolder))
                continue;

            // Paths are joined as bytes, so a folder whose name is not valid UTF-8 is still
            // entered here, unlike in walkFolder.
            if (isFolder)
                folders.push_back (folder + "/" + name);
            else if (counts (name))
                ++count.files;
        }

        ::closedir (dir);

        // Entered once the listing is closed: no more than one folder is open at a time.
        for (const auto& child : folders)
            if (count.complete)
                list (child, depth + 1);
    }

    // Only a reference, so the callable must outlive the counter.
    const std::function<bool (const char*)>& counts;
    FolderScan::FileCount count;
    int entries = 0;
    std::set<FolderId> seen;
};
} // namespace

FolderScan::FileCount FolderScan::countFiles (const std::string& folderBytes, const std::function<bool (const char*)>& counts)
{
    return FileCounter (counts).run (folderBytes);
}

bool FolderScan::walk (const juce::String& folderPath, bool recursive, const EntryVisitor& visit,
                       const UnreadableVisitor& unreadable)
{
    std::set<FolderId> seen;
    return walkFolder (folderPath, recursive, seen, visit, unreadable);
}

juce::Array<juce::File> FolderScan::files (const juce::File& folder, bool recursive, const juce::String& wildcard)
{
    juce::Array<juce::File> found;

    if (folder == juce::File())
        return found;

    walk (folder.getFullPathName(), recursive, [&] (const juce::String& path, bool isFolder) {
        // Only the part after the last slash is matched, ignoring case: "/a/Kick.WAV" fits
        // "*.wav".
        if (! isFolder && path.fromLastOccurrenceOf ("/", false, false).matchesWildcard (wildcard, true))
            found.add (juce::File (path));

        return true;
    });

    return found;
}

#endif
