/*
 * Keeps the file counts beside the folder rows and the total for all folders up to date, either
 * from the media database or from a finished scan. Work that needs the stored records waits while
 * the database loads: refresh and forgetScannedFolderMarks note it and report through
 * onWaitingChanged, and runWaitingWork carries it out later. The counts end up in
 * folderList.fileCounts, which the methods here write before they repaint the tree.
 */
#include "ui/mediaexplorer/MediaExplorerFolderCounts.h"

#include "model/Context.h"
#include "model/Utf8Text.h"
#include "ui/mediaexplorer/AllFoldersTreeItem.h"
#include "ui/mediaexplorer/MediaExplorerFolderList.h"
#include "ui/mediaexplorer/MediaExplorerScanCache.h"

#include <string_view>
#include <unordered_set>

// waitingChanged must hold a callable, because it is invoked without a test.
MediaExplorerFolderCounts::MediaExplorerFolderCounts (Context& contextToUse, MediaExplorerFolderList& list,
                                                      std::function<void()> waitingChanged)
    : context (contextToUse), folderList (list), onWaitingChanged (std::move (waitingChanged))
{
}

bool MediaExplorerFolderCounts::databaseReady() const
{
    // The acquire load pairs with a release store of the flag: what was written before that store
    // is visible once this returns true.
    return context.mediaDbLoaded.load (std::memory_order_acquire);
}

bool MediaExplorerFolderCounts::isWaiting() const
{
    return countWaits || ! marksToForget.empty();
}

void MediaExplorerFolderCounts::refresh()
{
    // The start-up load replaces the records: counting before it ends counts nothing.
    if (! databaseReady())
    {
        countWaits = true;
        onWaitingChanged();
        return;
    }

    countWaits = false;
    countNow();
}

void MediaExplorerFolderCounts::countNow()
{
    std::vector<juce::String> scanned;

    // Folders without a scan mark keep the count they had, since a 0 from the database would not
    // mean that they are empty.
    for (const auto& path : folderList.folders)
        if (context.mediaDb.isFolderScanned (path))
            scanned.push_back (path);

    if (scanned.empty())
        return;

    const auto counts = context.mediaDb.countFilesPerFolder (scanned);
    int total = 0;

    for (const auto& path : scanned)
    {
        const auto found = counts.find (path);
        // A scanned folder without an entry in the result holds no files and gets an explicit 0,
        // which replaces an older count.
        const auto count = found != counts.end() ? found->second : 0;
        folderList.fileCounts[path] = count;
        total += count;
    }

    // Sub-folders the walk passed have their counts too, for their rows.
    for (const auto& [folder, count] : counts)
        folderList.fileCounts[folder] = count;

    folderList.treeView.repaint();

    // The total is set only when every listed folder was counted. With one folder scanned at 10
    // files and another not scanned, the first row shows 10 and the total stays as it was.
    // Sub-folder counts are not added, as their files are already in their parent's.
    if (scanned.size() == folderList.folders.size())
        folderList.setAllFoldersCount (total);
}

void MediaExplorerFolderCounts::forgetScannedFolderMarks (const juce::String& path)
{
    // The start-up load adds the stored marks: forgetting them before it ends
    // would bring them back, so it waits.
    if (! databaseReady())
    {
        marksToForget.push_back (path);
        onWaitingChanged();
        return;
    }

    auto& db = context.mediaDb;
    // Held over the whole walk and the change of dirty, so that code taking the same lock does not
    // meet a half-cleared set.
    const juce::ScopedLock lock (db.lock);

    for (auto it = db.scannedFolders.begin(); it != db.scannedFolders.end();)
    {
        // The marks of sub-folders go too; erase returns the next valid iterator, so only the
        // other branch advances.
        if (*it == path || MediaExplorerScanCache::isInside (*it, path))
            it = db.scannedFolders.erase (it);
        else
            ++it;
    }

    db.dirty = true;
}

void MediaExplorerFolderCounts::runWaitingWork()
{
    // The list is moved out first because forgetScannedFolderMarks appends to marksToForget when
    // the database is still not ready, which would disturb a loop over that same list. Such paths
    // simply wait again.
    auto waiting = std::move (marksToForget);
    marksToForget.clear();

    for (const auto& path : waiting)
        forgetScannedFolderMarks (path);

    // Runs after the marks are gone, so that the count does not include folders just forgotten.
    if (countWaits)
        refresh();
}

void MediaExplorerFolderCounts::takeScan (const juce::String& target, const std::vector<juce::File>& files,
                                          const MediaExplorerScanCache& cache)
{
    auto& db = context.mediaDb;
    std::vector<juce::String> targets;

    if (target == AllFoldersTreeItem::allToken)
    {
        for (const auto& folder : folderList.folders)
            db.addScannedFolder (folder);

        folderList.setAllFoldersCount ((int) files.size());
        targets = folderList.folders;
    }
    else
    {
        db.addScannedFolder (target);
        // Set directly because a scan that found nothing gives countPerFolder no entry for the
        // target, and the row would keep its old number.
        folderList.fileCounts[target] = (int) files.size();

        int total = 0;
        bool anyKnown = false;
        std::vector<juce::String> countedByDatabase;

        for (const auto& folder : folderList.folders)
        {
            // A cached list takes precedence over the database, and a folder with neither adds
            // nothing. With 120 files cached, 30 counted by the database and a third folder not
            // scanned, the total is 150.
            const auto cached = cache.lists.find (folder);

            if (cached != cache.lists.end())
            {
                total += (int) cached->second.size();
                anyKnown = true;
            }
            else if (db.isFolderScanned (folder))
            {
                countedByDatabase.push_back (folder);
                anyKnown = true;
            }
        }

        // The folders were collected first so that the database is asked once for all of them.
        if (! countedByDatabase.empty())
        {
            const auto counts = db.countFilesPerFolder (countedByDatabase);

            for (const auto& folder : countedByDatabase)
                if (const auto found = counts.find (folder); found != counts.end())
                    total += found->second;
        }

        if (anyKnown)
            folderList.setAllFoldersCount (total);

        targets = { target };
    }

    for (const auto& [path, count] : countPerFolder (files, targets))
        folderList.fileCounts[path] = count;

    folderList.treeView.repaint();
}

// Sets one number only: a folder's new count does not change the total for all folders.
void MediaExplorerFolderCounts::showListedCount (const juce::String& path, int count)
{
    if (path == AllFoldersTreeItem::allToken)
    {
        folderList.setAllFoldersCount (count);
        return;
    }

    folderList.fileCounts[path] = count;
    folderList.treeView.repaint();
}

std::unordered_map<juce::String, int> MediaExplorerFolderCounts::countPerFolder (const std::vector<juce::File>& files,
                                                                                 const std::vector<juce::String>& targets)
{
    // Files per directory first, then each directory's count carried up to
    // its target. The directory parts are views into the files' own paths
    // (the separator is one byte in UTF-8), so tens of thousands of files
    // cost no string each.
    std::unordered_map<std::string_view, int> perDirectory;
    const auto separator = (char) juce::File::getSeparatorChar();

    for (const auto& file : files)
    {
        // The view points into the path held by the element of files, so files must stay unchanged
        // until perDirectory has been read.
        const std::string_view fullPath (file.getFullPathName().toRawUTF8());
        const auto cut = fullPath.rfind (separator);
        ++perDirectory[cut == std::string_view::npos ? fullPath : fullPath.substr (0, cut)];
    }

    const std::unordered_set<juce::String> targetSet (targets.begin(), targets.end());
    std::unordered_map<juce::String, int> counts;

    for (const auto& [directoryBytes, count] : perDirectory)
    {
        // Cut at a separator byte, a strict path stays strict.
        auto path = Utf8Text::strictString (directoryBytes.data(), directoryBytes.size()).value_or (juce::String());

        // Up to a target, or to the root when the path never meets one.
        while (path.isNotEmpty())
        {
            // For the target /s with two files in /s/a and one in /s/b, this gives /s/a 2, /s/b 1
            // and /s 3. The climb stops at the first target it meets, so folders above it get no
            // entry from this directory.
            counts[path] += count;

            if (targetSet.count (path) > 0)
                break;

            const auto parent = path.upToLastOccurrenceOf (juce::File::getSeparatorString(), false, false);

            // Without a separator left, the call returns the path unchanged, as with "C:"; the
            // loop would not end without this test. A path such as "/s" becomes empty instead and
            // ends the loop by its condition.
            if (parent == path)
                break;

            path = parent;
        }
    }

    return counts;
}
