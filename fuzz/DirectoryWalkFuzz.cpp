// The program's walks of folders whose names are any bytes, as a disk may
// hold them: the media explorer's scan (with its sort, its per-folder counts
// and the parser's folder context of each file), the folder walk of drops
// and the media explorer's folder tree. Checks that every path they report is
// strict UTF-8, that they list exactly the entries whose paths are, and that
// the others are counted where the program tells the user about them.
//
// Input: one entry per line. A line starting with "+" is a folder (the rest
// its name) in the harness's folder, and the lines after it are files in that
// folder; the other lines before the first folder are files in the harness's
// folder. "/" and zero bytes are left out of names; ".", ".." and empty names
// are passed over.

#include "FuzzHarness.h"

#include "engine/samples/FileNameText.h"
#include "model/FolderScan.h"
#include "model/Utf8Text.h"
#include "ui/main/GridDrop.h"
#include "ui/mediaexplorer/FolderScanner.h"
#include "ui/mediaexplorer/MediaExplorerFolderCounts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** The harness's folder, unique to the process, removed when it ends. */
struct FuzzFolder
{
    FuzzFolder()
    {
        // JUCE stays up until the process ends: shutting it down from a static
        // destructor would run after the objects it deletes at shutdown.
        static auto* const juce = new juce::ScopedJuceInitialiser_GUI();
        juce::ignoreUnused (juce);
        root.createDirectory();
    }

    ~FuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all (root.getFullPathName().toStdString(), ignored);
    }

    juce::TemporaryFile unique { ".walk" };
    const juce::File root = unique.getFile();
};

FuzzFolder& folder()
{
    static FuzzFolder instance;
    return instance;
}

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}

bool isStrict (const std::string& bytes)
{
    return Utf8Text::isStrict (bytes.data(), bytes.size());
}

/** Whether the name ends in one of the extensions, ignoring ASCII case. */
bool endsIn (const std::string& name, std::initializer_list<const char*> extensions)
{
    for (const std::string extension : extensions)
    {
        if (name.size() < extension.size())
            continue;

        auto tail = name.substr (name.size() - extension.size());
        std::transform (tail.begin(), tail.end(), tail.begin(), [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; });

        if (tail == extension)
            return true;
    }

    return false;
}

/** What the media explorer's scan lists, and what a drop loads. */
bool isScanned (const std::string& name)
{
    return endsIn (name, { ".wav", ".ogg", ".aif", ".aiff", ".caf" });
}

bool isDropped (const std::string& name)
{
    return endsIn (name, { ".wav", ".aif", ".aiff", ".mp3", ".ogg", ".caf" });
}

struct Tree
{
    /** Paths below the root, in bytes, of the files and the folders made. */
    std::set<std::string> files, folders;
};

Tree makeTree (const std::string& root, const uint8_t* data, size_t size)
{
    Tree tree;
    std::string current; // the folder the next files go in, below root
    std::string line;

    const auto take = [&] {
        const auto isFolder = ! line.empty() && line[0] == '+';
        auto name = isFolder ? line.substr (1) : line;
        line.clear();
        name.erase (std::remove_if (name.begin(), name.end(), [] (char c) { return c == '/' || c == 0; }), name.end());

        if (name.size() > 200 || name.empty() || name == "." || name == "..")
            return;

        if (isFolder)
        {
            if (::mkdir ((root + "/" + name).c_str(), 0755) == 0)
                tree.folders.insert (name);

            current = name;
            return;
        }

        const auto relative = current.empty() ? name : current + "/" + name;

        if (tree.files.count (relative) > 0 || tree.folders.count (relative) > 0)
            return;

        const auto fd = ::open ((root + "/" + relative).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);

        if (fd >= 0)
        {
            ::close (fd);
            tree.files.insert (relative);
        }
    };

    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\n')
            take();
        else
            line += (char) data[i];
    }

    take();
    return tree;
}

/** What a walk that takes the names taken leaves out of the tree for names
    that are not strict UTF-8: files by their own, and each folder by its own
    when it holds a file taken.
*/
UnreadableNames unreadableOf (const Tree& tree, bool (*taken) (const std::string&))
{
    UnreadableNames unreadable;
    std::map<std::string, int> inFolders;

    for (const auto& relative : tree.files)
    {
        if (! taken (relative) || isStrict (relative))
            continue;

        const auto slash = relative.find ('/');

        if (slash != std::string::npos && ! isStrict (relative.substr (0, slash)))
            ++inFolders[relative.substr (0, slash)];
        else
            ++unreadable.files;
    }

    for (const auto& [folder, count] : inFolders)
        unreadable.addFolder ({ count, true }, false);

    return unreadable;
}

bool sameCounts (const UnreadableNames& a, const UnreadableNames& b)
{
    return a.files == b.files && a.folders == b.folders && a.filesInFolders == b.filesInFolders && a.countCut == b.countCut;
}

void checkScan (const juce::String& rootText, const std::string& root, const Tree& tree)
{
    std::vector<juce::File> found;
    UnreadableNames unreadable;

    if (! FolderScanner::collectAudioFiles (rootText, found, [] { return false; }, {}, &unreadable))
        fail ("the scan stopped without being told to");

    std::set<std::string> expected;
    const auto expectedUnreadable = unreadableOf (tree, isScanned);

    for (const auto& relative : tree.files)
        if (isScanned (relative) && isStrict (relative))
            expected.insert (root + "/" + relative);

    std::set<std::string> listed;

    for (const auto& file : found)
    {
        const auto path = file.getFullPathName().toStdString();

        if (! isStrict (path))
            fail ("the scan listed a path that is not strict UTF-8");

        listed.insert (path);
    }

    if (listed != expected || found.size() != expected.size())
        fail ("the scan did not list exactly the audio files whose paths are strict");

    if (! sameCounts (unreadable, expectedUnreadable))
        fail ("the scan counted other unreadable names");

    // What the panel does with the list: the sort, the counts, the parser's folder context.
    FolderScanner::sortByFileName (found);

    for (size_t i = 1; i < found.size(); ++i)
        if (found[i - 1].getFileName().toUpperCase().toStdString() > found[i].getFileName().toUpperCase().toStdString())
            fail ("the sort is out of order");

    for (const auto& [path, count] : MediaExplorerFolderCounts::countPerFolder (found, { rootText }))
        if (count <= 0 || ! Utf8Text::isStrict (path))
            fail ("a folder count of nothing, or of a path that is not strict");

    for (const auto& file : found)
        if (! Utf8Text::isStrict (FileNameText::folderContext (file.getFullPathName())))
            fail ("a folder context that is not strict UTF-8");
}

void checkWalk (const juce::String& rootText, const std::string& root, const Tree& tree)
{
    std::set<std::string> visited;
    int unreadableFiles = 0, unreadableFolders = 0;

    FolderScan::walk (
        rootText, true,
        [&] (const juce::String& path, bool) {
            const auto bytes = path.toStdString();

            if (! isStrict (bytes) || bytes.compare (0, root.size() + 1, root + "/") != 0)
                fail ("the walk reported a path that is not strict UTF-8, or outside its folder");

            visited.insert (bytes.substr (root.size() + 1));
            return true;
        },
        [&] (const juce::String& folder, const char*, bool isFolder) {
            if (folder.toStdString().compare (0, root.size(), root) != 0)
                fail ("the walk reported an unreadable name outside its folder");

            ++(isFolder ? unreadableFolders : unreadableFiles);
        });

    std::set<std::string> expected;
    int expectedFiles = 0, expectedFolders = 0;

    for (const auto& name : tree.folders)
        isStrict (name) ? (void) expected.insert (name) : (void) ++expectedFolders;

    for (const auto& relative : tree.files)
    {
        const auto slash = relative.find ('/');
        const auto inFolder = slash != std::string::npos;

        // A file in a folder the walk skipped is never seen.
        if (inFolder && ! isStrict (relative.substr (0, slash)))
            continue;

        const auto name = inFolder ? relative.substr (slash + 1) : relative;
        isStrict (name) ? (void) expected.insert (relative) : (void) ++expectedFiles;
    }

    if (visited != expected || unreadableFiles != expectedFiles || unreadableFolders != expectedFolders)
        fail ("the walk did not visit exactly the strict names and report the others");

    // The same folder dropped on the grid: its audio files with strict names
    // load, the others are counted, by their names or their folders'.
    std::set<std::string> expectedDropped;

    for (const auto& relative : tree.files)
        if (isDropped (relative) && isStrict (relative))
            expectedDropped.insert (root + "/" + relative);

    UnreadableNames unreadableDropped;
    std::set<std::string> dropped;

    for (const auto& file : GridDrop::collectDropFiles ({ rootText }, true, [] { return false; }, &unreadableDropped))
        dropped.insert (file.getFullPathName().toStdString());

    if (dropped != expectedDropped || ! sameCounts (unreadableDropped, unreadableOf (tree, isDropped)))
        fail ("a drop did not load exactly the strict audio names and count the others");

    // A dropped path that JUCE kept as bytes.
    for (const auto& relative : tree.files)
    {
        if (isStrict (relative))
            continue;

        // As JUCE's desktop drop makes it: the bytes kept as they are, and
        // added to the list without a copy that decodes them.
        UnreadableNames skipped;
        const auto bytes = root + "/" + relative;
        juce::StringArray kept;
        kept.add (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()));

        if (! GridDrop::collectDropFiles (kept, true, [] { return false; }, &skipped).isEmpty() || skipped.files != 1
            || skipped.folders != 0)
            fail ("a dropped path that is not strict UTF-8 was not skipped and counted");

        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 2048)
        return 0;

    // Each input in a fresh folder of its own below the harness's.
    static int runs = 0;
    const auto rootText = folder().root.getFullPathName() + "/" + juce::String (++runs);
    const auto root = rootText.toStdString();

    if (::mkdir (root.c_str(), 0755) != 0)
        fail ("cannot make the input's folder");

    const auto tree = makeTree (root, data, size);
    checkScan (rootText, root, tree);
    checkWalk (rootText, root, tree);

    std::error_code ignored;
    std::filesystem::remove_all (root, ignored);
    return 0;
}
