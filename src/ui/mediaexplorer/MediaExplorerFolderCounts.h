#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <unordered_map>
#include <vector>

class Context;
class MediaExplorerFolderList;
class MediaExplorerScanCache;

/** The file counts the folder tree shows and the media database's marks of
    scanned folders behind them: counts from the database's records, counts
    of a finished scan (which win over the database's), the marks a scan adds
    and a removal forgets.

    The database is touched only once the Context has loaded it: a count or a
    removal asked for before then waits (isWaiting) until the panel's timer
    runs the waiting work after the load.

    Message thread only.
*/
class MediaExplorerFolderCounts
{
public:
    /** The Context and the tree outlive the counts; onWaitingChanged runs
        when a count or a removal starts waiting for the load (the panel's
        timer then has to run).
    */
    MediaExplorerFolderCounts (Context& context, MediaExplorerFolderList& folderList,
                               std::function<void()> onWaitingChanged);

    /** Counts the database's records under every folder it lists as scanned.
        Before the database is loaded the count waits for the load.
    */
    void refresh();

    /** Forgets the database's scanned marks of path and of the folders inside
        it. Before the database is loaded this waits for the load.
    */
    void forgetScannedFolderMarks (const juce::String& path);

    /** Whether a count or a removal waits for the database load. */
    [[nodiscard]] bool isWaiting() const;

    /** Runs what waited for the load, marks first, then the count. Once the database is loaded. */
    void runWaitingWork();

    /** A finished scan of target (a folder or "*ALL*"), already in cache:
        marks its folders scanned, counts the scanned folder (or all), sets
        the "All Folders" total from the cache and the database where any
        folder is known, and gives every directory on the way up to a scanned
        folder its count. Once the database is loaded.
    */
    void takeScan (const juce::String& target, const std::vector<juce::File>& files,
                   const MediaExplorerScanCache& cache);

    /** The count of a list shown from the scan cache: path's row, or the
        "All Folders" total.
    */
    void showListedCount (const juce::String& path, int count);

    /** The files below each directory up to the first of targets met on the
        way up (or up to the root when none is met): linear in files plus
        directories times depth.
    */
    static std::unordered_map<juce::String, int> countPerFolder (const std::vector<juce::File>& files,
                                                                 const std::vector<juce::String>& targets);

private:
    bool databaseReady() const;
    void countNow();

    Context& context;
    MediaExplorerFolderList& folderList;
    const std::function<void()> onWaitingChanged;

    /** Database work that waits for the Context's load: a count of the
        folders, and the scanned-folder marks of removed folders.
    */
    bool countWaits = false;
    std::vector<juce::String> marksToForget;

    JUCE_DECLARE_NON_COPYABLE (MediaExplorerFolderCounts)
};
