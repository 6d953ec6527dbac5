// The media explorer's folder list as config.ini stores it
// ("mediaExplorerFolders"): the value split at ";", each piece trimmed and
// added when it names an existing folder not listed yet. Checks that the list
// holds exactly what adding one piece after the other, each compared with
// every folder before it, would hold, in the same order; that the tree's rows
// match it; and that a folder whose row the Remove action deleted is taken
// again.
//
// Input: the stored value as UTF-8. Every "~" in it stands for a folder of
// the harness's own, which holds the folders a, A, b, b/c, b/c/d and "s p".

#include "FuzzHarness.h"

#include "model/Utf8Text.h"
#include "ui/mediaexplorer/AllFoldersTreeItem.h"
#include "ui/mediaexplorer/FolderTreeItem.h"
#include "ui/mediaexplorer/MediaExplorerFolderList.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
/** The harness's folder, unique to the process, removed when it ends. */
struct FuzzFolders
{
    FuzzFolders()
    {
        // JUCE stays up until the process ends: shutting it down from a static
        // destructor would run after the objects it deletes at shutdown.
        static auto* const gui = new juce::ScopedJuceInitialiser_GUI();
        juce::ignoreUnused (gui);

        root.createDirectory();

        for (const auto* name : { "a", "A", "b", "b/c/d", "s p" })
            root.getChildFile (name).createDirectory();
    }

    ~FuzzFolders() { root.deleteRecursively(); }

    juce::TemporaryFile unique { ".folders" };
    const juce::File root = unique.getFile();
};

FuzzFolders& folders()
{
    static FuzzFolders instance;
    return instance;
}

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}

/** What the list must hold after adding stored to listed: each piece
    compared with every folder before it.
*/
std::vector<juce::String> expectedAfter (std::vector<juce::String> listed, const juce::String& stored)
{
    for (auto piece : juce::StringArray::fromTokens (stored, ";", {}))
    {
        piece = piece.trim();

        if (piece.isEmpty() || ! juce::File::isAbsolutePath (piece))
            continue;

        const juce::File folder (piece);

        if (! folder.isDirectory())
            continue;

        bool known = false;

        for (const auto& path : listed)
            known = known || juce::File (path) == folder;

        if (! known)
            listed.push_back (folder.getFullPathName());
    }

    return listed;
}

void checkList (const MediaExplorerFolderList& list, const std::vector<juce::String>& expected)
{
    if (list.folders != expected)
        fail ("the folders differ from adding the pieces one after the other");

    auto& root = const_cast<FolderTreeRoot&> (list.rootItem);
    const auto allRow = expected.size() >= 2 ? 1 : 0;

    if (root.hasAllFoldersItem != (allRow == 1) || root.getNumSubItems() != (int) expected.size() + allRow)
        fail ("the rows do not match the folders");

    if (allRow == 1 && dynamic_cast<AllFoldersTreeItem*> (root.getSubItem (0)) == nullptr)
        fail ("the first row is not All Folders");

    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* row = dynamic_cast<FolderTreeItem*> (root.getSubItem ((int) i + allRow));

        if (row == nullptr || ! row->isUserFolder || row->folder.getFullPathName() != expected[i])
            fail ("a row does not show its folder");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    folders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;

    // Decoded as AppSettings decodes config.ini.
    const auto stored = Utf8Text::stringFromData (data, size).replace ("~", folders().root.getFullPathName());

    MediaExplorerFolderList list;
    list.addStoredFolders (stored);
    auto expected = expectedAfter ({}, stored);
    checkList (list, expected);

    // Loading the same value again adds nothing.
    list.addStoredFolders (stored);
    checkList (list, expected);

    // The Remove action deletes the first folder's row and drops its path;
    // the same value then brings it back as the last one.
    if (! expected.empty())
    {
        auto& root = list.rootItem;
        root.removeSubItem (root.hasAllFoldersItem ? 1 : 0, true);
        root.updateAllFoldersItem();
        list.folders.erase (list.folders.begin());
        expected.erase (expected.begin());
        checkList (list, expected);

        list.addStoredFolders (stored);
        expected = expectedAfter (expected, stored);
        checkList (list, expected);
    }

    return 0;
}
