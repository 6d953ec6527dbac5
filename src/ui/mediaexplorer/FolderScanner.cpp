#include "ui/mediaexplorer/FolderScanner.h"

#include "engine/samples/AudioFormats.h"
#include "model/FolderScan.h"
#include "model/Utf8Text.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace folderScanner
{
namespace
{
/** Whether the name ends in one of the loaders' extensions other than ".mp3",
    which the media explorer does not list, ignoring case; a name that is only
    the extension counts, as "*.wav" takes ".wav". */
bool endsInScannedExtension (const char* name, size_t length) noexcept
{
    const auto extension = AudioFormats::loadableExtensionOf ({ name, length });
    return ! extension.empty() && extension != ".mp3";
}

/** One folder's walk. Directories met as such are walked depth-first in
    listing order; those reached through a link wait until the rest is done,
    so a link into the folder's own tree finds its target already listed (and
    each file keeps its path without the link). Every directory is listed at
    most once per walk (by device and inode), which also ends link cycles.
*/
class Walk
{
public:
    static constexpr int entriesPerStopTest = 1024;

    Walk (std::vector<juce::File>& filesToFill, const std::function<bool()>& stopTest,
          const std::function<void()>& onDirectoryListed, UnreadableNames* unreadableCount)
        : files (filesToFill), shouldStop (stopTest), directoryListed (onDirectoryListed), unreadable (unreadableCount)
    {
    }

    bool run (std::string root)
    {
        pending.push_back (std::move (root));

        while (! pending.empty() || nextLinked < linked.size())
        {
            if (shouldStop && shouldStop())
                return false;

            std::string directory;

            if (! pending.empty())
            {
                directory = std::move (pending.back());
                pending.pop_back();
            }
            else
            {
                directory = std::move (linked[nextLinked++]);
            }

            if (! list (directory))
                return false;

            if (directoryListed)
                directoryListed();
        }

        return true;
    }

private:
    /** Lists one directory; false when told to stop inside it. */
    bool list (const std::string& directory)
    {
        auto* dir = opendir (directory.c_str());

        if (dir == nullptr)
            return true; // unreadable or gone: skipped like the rest of the walk

        const auto fd = dirfd (dir);
        struct stat info;

        if (fstat (fd, &info) != 0 || ! walked.insert ({ info.st_dev, info.st_ino }).second)
        {
            closedir (dir);
            return true;
        }

        std::string prefix = directory;

        if (prefix.empty() || prefix.back() != '/')
            prefix += '/';

        const auto firstSubDirectory = pending.size();
        bool stopped = false;
        int entriesToNextStopTest = entriesPerStopTest;

        while (auto* entry = readdir (dir))
        {
            // A directory of many thousand files still stops in time.
            if (--entriesToNextStopTest == 0)
            {
                entriesToNextStopTest = entriesPerStopTest;

                if (shouldStop && shouldStop())
                {
                    stopped = true;
                    break;
                }
            }

            const char* name = entry->d_name;

            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;

            auto type = entry->d_type;

            if (type == DT_UNKNOWN)
                type = typeOf (fd, name, false);

            const auto isLink = type == DT_LNK;

            if (isLink)
                type = typeOf (fd, name, true);

            if (type == DT_DIR)
            {
                // The walk's folders are strict UTF-8: one whose name is not
                // is only counted, by its bytes, and its files with it.
                if (! Utf8Text::isStrict (name, std::strlen (name)))
                {
                    if (unreadable != nullptr)
                        unreadable->addFolder (FolderScan::countFiles (prefix + name, countsAsAudio), false);
                }
                else
                {
                    (isLink ? linked : pending).push_back (prefix + name);
                }
            }
            else if (type == DT_REG)
            {
                const auto nameLength = std::strlen (name);

                if (endsInScannedExtension (name, nameLength))
                {
                    // Folders are walked by their bytes; a path that is not
                    // strict UTF-8 cannot become a juce::String safely, so
                    // its file is only counted.
                    path.assign (prefix).append (name, nameLength);

                    if (auto text = Utf8Text::strictString (path.data(), path.size()))
                        files.push_back (juce::File::createFileWithoutCheckingPath (*text));
                    else if (unreadable != nullptr)
                        ++unreadable->files;
                }
            }
        }

        closedir (dir);

        // Popped from the back: reversed, the sub-directories go in listing order.
        std::reverse (pending.begin() + (std::ptrdiff_t) firstSubDirectory, pending.end());
        return ! stopped;
    }

    static bool countsAsAudio (const char* name) noexcept { return endsInScannedExtension (name, std::strlen (name)); }

    /** The entry's type as DT_DIR, DT_REG, DT_LNK (only when not following)
        or DT_UNKNOWN for anything else or a failure. */
    static unsigned char typeOf (int directoryFd, const char* name, bool followLink) noexcept
    {
        struct stat info;

        if (fstatat (directoryFd, name, &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
            return DT_UNKNOWN;

        if (S_ISDIR (info.st_mode))
            return DT_DIR;

        if (S_ISREG (info.st_mode))
            return DT_REG;

        if (S_ISLNK (info.st_mode))
            return DT_LNK;

        return DT_UNKNOWN;
    }

    std::vector<juce::File>& files;
    const std::function<bool()>& shouldStop;
    const std::function<void()>& directoryListed;
    UnreadableNames* unreadable;

    std::vector<std::string> pending;
    std::vector<std::string> linked;
    size_t nextLinked = 0;
    std::string path;
    std::set<std::pair<dev_t, ino_t>> walked;
};
} // namespace
} // namespace folderScanner

FolderScanner::FolderScanner()
    : juce::Thread ("FolderScanner")
{
}

FolderScanner::~FolderScanner()
{
    stop();
}

void FolderScanner::scanFolder (const juce::String& folder)
{
    scanFolders ({ folder });
}

void FolderScanner::scanFolders (const std::vector<juce::String>& folderPaths)
{
    // The old run is joined first: it must not write results after the start.
    stop();

    folders = folderPaths;

    {
        const juce::ScopedLock lock (resultsLock);
        results.clear();
        unreadableNames = {};
    }

    foundCount = 0;
    finished = false;
    scanning = true;
    startThread();
}

void FolderScanner::stop()
{
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void FolderScanner::run()
{
    std::vector<juce::File> found;
    const std::function<bool()> shouldStop = [this] { return threadShouldExit(); };
    const std::function<void()> directoryListed = [this, &found] { foundCount = (int) found.size(); };
    bool complete = true;
    UnreadableNames unreadable;

    for (const auto& folder : folders)
    {
        if (threadShouldExit() || ! collectAudioFiles (folder, found, shouldStop, directoryListed, &unreadable))
        {
            complete = false;
            break;
        }
    }

    if (complete && ! threadShouldExit())
    {
        sortByFileName (found);

        const juce::ScopedLock lock (resultsLock);
        results = std::move (found);
        unreadableNames = unreadable;
    }

    scanning = false;
    finished = true;
}

bool FolderScanner::collectAudioFiles (const juce::String& folder, std::vector<juce::File>& files,
                                       const std::function<bool()>& shouldStop,
                                       const std::function<void()>& directoryListed, UnreadableNames* unreadableNames)
{
    if (! juce::File::isAbsolutePath (folder))
        return true;

    const juce::File root (folder);

    if (! root.isDirectory())
        return true;

    folderScanner::Walk walk (files, shouldStop, directoryListed, unreadableNames);
    return walk.run (root.getFullPathName().toStdString());
}

bool FolderScanner::hasScannedExtension (const juce::String& fileName)
{
    const auto* utf8 = fileName.toRawUTF8();
    return folderScanner::endsInScannedExtension (utf8, std::strlen (utf8));
}

void FolderScanner::sortByFileName (std::vector<juce::File>& files)
{
    // Keys once per file: the upper-cased name in UTF-8, whose byte order is
    // the order of its code points.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve (files.size());

    for (size_t i = 0; i < files.size(); ++i)
        keys.emplace_back (files[i].getFileName().toUpperCase().toStdString(), i);

    std::stable_sort (keys.begin(), keys.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<juce::File> sorted;
    sorted.reserve (files.size());

    for (const auto& key : keys)
        sorted.push_back (std::move (files[key.second]));

    files = std::move (sorted);
}
