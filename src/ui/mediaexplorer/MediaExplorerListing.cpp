/*
 * Fills the file list for a selected folder, then has the files parsed for their records. A path
 * goes through list: cached files are shown at once, others are scanned by a worker and merged by
 * a later timerPass. Both ways end in showList, which starts the parser; its records come back in
 * part through timerPass and in full through handleParseReport. parseRun ties results to the list
 * on screen, with 0 for no run, and results of another run are not shown. Before another folder is
 * listed, leaveSelection has to end the old scan and parse.
 */
#include "ui/mediaexplorer/MediaExplorerListing.h"

#include "model/Context.h"
#include "model/SkippedFilesReport.h"
#include "ui/mediaexplorer/AllFoldersTreeItem.h"
#include "ui/mediaexplorer/FolderScanner.h"
#include "ui/mediaexplorer/MediaExplorerFileList.h"
#include "ui/mediaexplorer/MediaExplorerFilter.h"
#include "ui/mediaexplorer/MediaExplorerFolderCounts.h"
#include "ui/mediaexplorer/MediaExplorerFolderList.h"
#include "ui/mediaexplorer/MediaExplorerScanCache.h"
#include "zetgui/components/Button.h"

namespace mediaExplorerListing
{
constexpr int partialResultTicks = 9; ///< the list takes partial parse results every tenth tick
} // namespace mediaExplorerListing

MediaExplorerListing::MediaExplorerListing (Context& contextToUse, MediaExplorerFileList& list,
                                            MediaExplorerFilter& filterToUse, MediaExplorerFolderList& folders,
                                            MediaExplorerScanCache& cache, MediaExplorerFolderCounts& folderCounts,
                                            zet::Button& stopParseButton, std::function<int()> tempo,
                                            PanelCalls panelCalls)
    : scanner (std::make_unique<FolderScanner>()),
      context (contextToUse),
      fileList (list),
      filter (filterToUse),
      folderList (folders),
      scanCache (cache),
      counts (folderCounts),
      stopParseBtn (stopParseButton),
      projectTempo (std::move (tempo)),
      panel (std::move (panelCalls))
{
    parser.onFinished = [this] (const MediaExplorerParser::Report& report) { handleParseReport (report); };
}

MediaExplorerListing::~MediaExplorerListing()
{
    // Both workers are stopped before the members go, as the parser's onFinished captures this.
    stop();
}

void MediaExplorerListing::stopScan()
{
    // A scan the panel stops is not merged: its list would be empty.
    scanner->stop();
    // Cleared after the stop, because a scan may reach its end while it is being stopped;
    // timerPass would otherwise merge it.
    scanner->finished = false;
}

void MediaExplorerListing::stop()
{
    stopScan();
    parser.stop();
}

bool MediaExplorerListing::isBusy() const
{
    // A finished scan still counts as busy until timerPass has merged it, which may have to wait
    // for the database.
    return scanner->scanning.load() || scanner->finished.load() || parser.running.load();
}

bool MediaExplorerListing::isParsing() const
{
    return parser.running.load();
}

MediaExplorerListing::Progress MediaExplorerListing::getProgress() const
{
    Progress progress;
    progress.scanning = scanner->scanning.load();
    progress.parsing = parser.running.load();
    progress.found = scanner->foundCount.load();
    progress.done = parser.done.load();
    progress.total = parser.total.load();
    progress.animationTick = scanAnimationTick;
    return progress;
}

//==============================================================================
void MediaExplorerListing::leaveSelection()
{
    if (parser.running.load())
        parser.stop();

    // An ended scan may still wait for the database load to be merged: it
    // belongs to the old selection too.
    if (scanner->scanning.load() || scanner->finished.load())
        stopScan();

    // With 0 a late report of the old run no longer matches in handleParseReport, and timerPass
    // skips its parsing part.
    parseRun = 0;
}

void MediaExplorerListing::list (const juce::String& path)
{
    // With nothing selected no scan starts, and the files already listed stay as they are.
    if (path.isEmpty())
    {
        filter.setBusy (false);
        panel.updateTimer();
        return;
    }

    if (scanCache.covers (path, folderList.folders))
    {
        auto files = scanCache.filesOf (path);
        // The count is read before the files are moved into showList, which leaves the local
        // vector without them.
        counts.showListedCount (path, (int) files.size());
        FolderScanner::sortByFileName (files);
        showList (std::move (files), false);
        return;
    }

    // Kept for mergeScanResults, which runs in a later timer pass and needs to know which folder
    // the results belong to.
    scanTarget = path;
    scanAnimationTick = 0;

    if (path == AllFoldersTreeItem::allToken)
        scanner->scanFolders (folderList.folders);
    else
        scanner->scanFolder (path);

    filter.setBusy (true);
    panel.updateTimer();
    panel.repaint();
}

void MediaExplorerListing::showList (std::vector<juce::File> files, bool scanEnded)
{
    // The order matters: the filter works on the new files, the title and buttons follow the
    // filtered list, and startParsing reads the files from fileList.
    fileList.setFiles (std::move (files));
    fileList.applyFilter (filter.state);

    if (scanEnded)
        filter.setBusy (false);

    panel.updateFilesTitle();
    panel.updateButtonStates();
    panel.repaint();
    startParsing();
}

void MediaExplorerListing::mergeScanResults()
{
    // Cleared before the merge, so the next timer pass does not take the same scan again.
    scanner->finished = false;
    std::vector<juce::File> files;
    UnreadableNames unreadable;

    {
        // Taken, not copied: the scanner fills a fresh list on its next start.
        const juce::ScopedLock lock (scanner->resultsLock);
        files.swap (scanner->results);
        unreadable = scanner->unreadableNames;
    }

    if (unreadable.any() && panel.alert != nullptr)
        panel.alert (SkippedFilesReport::unreadableNamesTitle, SkippedFilesReport::unreadableNamesLine (unreadable));

    // The cache is filled first because takeScan reads from it; the files are moved away last, as
    // both calls still need them.
    scanCache.store (scanTarget, files, folderList.folders);
    counts.takeScan (scanTarget, files, scanCache);
    showList (std::move (files), true);
}

//==============================================================================
void MediaExplorerListing::startParsing()
{
    // A run under way is not replaced, so a new list gets its own run only if the old one was
    // stopped first.
    if (parser.running.load() || fileList.files.empty())
        return;

    // The run first waits for the database load and finds the stale files itself.
    filter.setBusy (true);
    // The tempo is asked for once, at the start, and applies to the whole run. The returned number
    // is what later results are compared with.
    parseRun = parser.start (fileList.files, projectTempo(), context.mediaDb, context.mediaDbLoaded);
    parseRecordsShown = false;
    scanAnimationTick = 0;
    stopParseBtn.setDisabled (false);
    panel.updateTimer();
    panel.repaint();
}

void MediaExplorerListing::stopParsing()
{
    // Only signals, so the button and the busy mark change at once while the worker may still be
    // running. parseRun is kept, so a report of this run is still accepted.
    parser.signalThreadShouldExit();
    stopParseBtn.setDisabled (true);
    filter.setBusy (false);
}

void MediaExplorerListing::showCurrentParseResults (bool withFilter)
{
    int number = 0;
    auto records = parser.copyResults (number);

    // Two checks: the records must come from the run started for this list, and that run must
    // still be the parser's latest. Otherwise they could belong to the files of an earlier
    // selection.
    if (number != parseRun || number != parser.getRunNumber())
        return;

    // Without withFilter the records are updated but the filter is not applied again, so a newly
    // parsed value does not yet change which files pass it.
    fileList.applyCachedData (std::move (records));

    if (withFilter)
    {
        fileList.applyFilter (filter.state);
        panel.updateFilesTitle();
    }
}

void MediaExplorerListing::handleParseReport (const MediaExplorerParser::Report& report)
{
    // The records are in the database already, each under its own file's path;
    // written on the database's own thread: tens of thousands take a while.
    context.mediaDb.saveInBackground();

    // A report for another run or another set of files ends here, after the save: its records are
    // worth keeping even though this list does not show them.
    if (report.run != parseRun || report.run != parser.getRunNumber() || report.files != fileList.files)
        return;

    fileList.applyCachedData (report.results);
    fileList.applyFilter (filter.state);
    parseRun = 0;
    stopParseBtn.setDisabled (true);

    // A scan under way keeps the busy mark, which showList clears when that scan is merged.
    if (! scanner->scanning.load())
        filter.setBusy (false);

    panel.updateFilesTitle();
    panel.updateTimer();
    panel.repaint();
}

//==============================================================================
bool MediaExplorerListing::timerPass (bool databaseLoaded)
{
    auto acted = false;

    if (scanner->scanning.load())
    {
        ++scanAnimationTick;
        acted = true;
    }

    // The database's folder counts are only right once it is loaded.
    if (scanner->finished.load() && ! scanner->scanning.load() && databaseLoaded)
    {
        mergeScanResults();
        acted = true;
    }

    if (parser.running.load() && parseRun != 0)
    {
        // Happens once per run: startParsing clears parseRecordsShown, and checkedRun matching
        // parseRun tells that the stored records are there to copy.
        if (! parseRecordsShown && parser.checkedRun.load() == parseRun)
        {
            // The stored records of the list, as soon as the run has read them.
            parseRecordsShown = true;
            showCurrentParseResults (true);
        }

        // Counts 1 to 9 pass by; the tenth reaches 10, is above 9 and starts over from 0. It is
        // the tick getProgress hands to the animation too.
        if (++scanAnimationTick > mediaExplorerListing::partialResultTicks)
        {
            scanAnimationTick = 0;
            showCurrentParseResults (false);
        }

        acted = true;
    }

    return acted;
}
