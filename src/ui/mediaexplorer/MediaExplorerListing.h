#pragma once

#include "ui/mediaexplorer/MediaExplorerParser.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class Context;
class FolderScanner;
class MediaExplorerFileList;
class MediaExplorerFilter;
class MediaExplorerFolderCounts;
class MediaExplorerFolderList;
class MediaExplorerScanCache;

namespace zet
{
class Button;
}

/** The file list of the selected folder, from its scan to its analysis: the
    list comes from the scan cache at once or from a scan by the folder
    scanner (thread "FolderScanner"); a finished scan is merged into the
    cache, the counts and the list once the media database is loaded; then
    the parser (thread "MediaExplorerParser") analyses the list, its records
    reaching the list as soon as the run has read the stored ones, every
    tenth tick while it runs, and with its report.

    The workers start and stop on the message thread; the panel's timer takes
    their results through timerPass while isBusy. A scan the panel stops is
    not merged, and a parse report of a run other than the one started for
    the shown list changes nothing on screen.

    Message thread only (the workers' atomics are read from here).
*/
class MediaExplorerListing
{
public:
    /** What the listing asks of the panel. */
    struct PanelCalls
    {
        std::function<void()> updateFilesTitle; ///< the files header follows the list
        std::function<void()> updateButtonStates; ///< the toolbar follows the selection and the parse
        std::function<void()> updateTimer; ///< what the timer waits for may have changed
        std::function<void()> repaint; ///< the panel shows something new
        std::function<void (const juce::String& title, const juce::String& message)> alert; ///< tells the user
    };

    /** Every reference outlives the listing; tempo gives the project tempo,
        the fallback tempo of the analysis.
    */
    MediaExplorerListing (Context& context, MediaExplorerFileList& fileList, MediaExplorerFilter& filter,
                          MediaExplorerFolderList& folderList, MediaExplorerScanCache& scanCache,
                          MediaExplorerFolderCounts& counts, zet::Button& stopParseButton,
                          std::function<int()> tempo, PanelCalls panelCalls);

    /** Stops the scan, then the parser. */
    ~MediaExplorerListing();

    /** A new selection: stops the running parse and scan (an ended scan
        waiting for the database load belongs to the old selection too);
        a report of the old list's run, still on its way, finds no run to
        apply to.
    */
    void leaveSelection();

    /** Lists path (a folder, "*ALL*", or empty for none) after leaveSelection
        and the list's clearing: from the scan cache, then parsed, or by a
        scan.
    */
    void list (const juce::String& path);

    /** Starts the parser on the listed files unless it runs or there are
        none; the parser itself finds which files need it.
    */
    void startParsing();

    /** The stop button: the run still reports what it parsed, and that
        report ends the busy state.
    */
    void stopParsing();

    /** A parser run ended. */
    void handleParseReport (const MediaExplorerParser::Report& report);

    /** Takes a finished scan: the scan cache, the scanned marks, the counts,
        the file list, then parsing.
    */
    void mergeScanResults();

    /** Stops the scan (not merged) and the parser, joining both. */
    void stop();

    /** A scan runs or waits to be merged, or a parse runs. */
    [[nodiscard]] bool isBusy() const;

    /** The parser runs. */
    [[nodiscard]] bool isParsing() const;

    /** The timer's pass, once the counts waiting for the database load have
        run: the scan animation, a finished scan once the database is loaded,
        the parse's records. True when something changed that the panel shows.
    */
    bool timerPass (bool databaseLoaded);

    /** What the progress bar under the files header shows. */
    struct Progress
    {
        bool scanning = false, parsing = false;
        int found = 0; ///< files the running scan has found
        int done = 0, total = 0; ///< files the running parse has done, of its list
        int animationTick = 0;
    };

    [[nodiscard]] Progress getProgress() const;

    /** The folder path, or "*ALL*", of the scan under way. */
    juce::String scanTarget;

    /** The run number of the parse started for the shown list; 0 when none. */
    int parseRun = 0;

    /** The fresh database records of parseRun are on the list. */
    bool parseRecordsShown = false;

    /** The scan animation's step; while a parse runs, the ticks to its next partial results. */
    int scanAnimationTick = 0;

    /** The workers; the destructor stops them before anything they report to goes. */
    MediaExplorerParser parser;
    std::unique_ptr<FolderScanner> scanner;

private:
    void stopScan();
    /** The list shown, then parsed; a scan's end also ends the busy state. */
    void showList (std::vector<juce::File> files, bool scanEnded);
    void showCurrentParseResults (bool withFilter);

    Context& context;
    MediaExplorerFileList& fileList;
    MediaExplorerFilter& filter;
    MediaExplorerFolderList& folderList;
    MediaExplorerScanCache& scanCache;
    MediaExplorerFolderCounts& counts;
    zet::Button& stopParseBtn;
    const std::function<int()> projectTempo;
    const PanelCalls panel;

    JUCE_DECLARE_NON_COPYABLE (MediaExplorerListing)
};
