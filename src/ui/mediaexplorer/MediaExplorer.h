#pragma once

#include "engine/samples/FileChooserFactory.h"
#include "resources/Icons.h"
#include "ui/mediaexplorer/FolderScanner.h"
#include "ui/mediaexplorer/MediaExplorerFileList.h"
#include "ui/mediaexplorer/MediaExplorerFilter.h"
#include "ui/mediaexplorer/MediaExplorerFolderList.h"
#include "ui/mediaexplorer/MediaExplorerParser.h"
#include "ui/mediaexplorer/MediaExplorerPlayer.h"
#include "ui/mediaexplorer/StretchLoader.h"
#include "zetgui/components/Button.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

class Context;
class TsAudioProcessor;

/** The media explorer: the side panel of the controller panel that browses
    sample folders. From top to bottom: a toolbar (add and remove a folder,
    stop parsing, auto preview), the folders section (header and folder
    tree), the files section (header, filter bar, file list).

    It keeps the user's folder list in "config.ini" (the key
    "mediaExplorerFolders"): read once at construction, written after every
    change. The media database is touched only once the Context has loaded
    it; what waits for the load is done by the panel's timer.

    Message thread only.
*/
class MediaExplorer : public juce::Component, public ZetGraphics, public zet::Icons, public juce::Timer
{
public:
    /** The folder scanner's thread. */
    using FolderScanner = ::FolderScanner;

    /** Reads the folder list (making the default folders on a first start),
        counts what the media database knows. Starts no thread. Choosers of
        the Add button come from chooserFactory; null gives the platform's own.
    */
    explicit MediaExplorer (TsAudioProcessor& processor, std::unique_ptr<FileChooserFactory> chooserFactory = {});
    ~MediaExplorer() override;

    /** Run when the panel opens: active, button states refreshed, repainted. */
    void activate();

    /** Run when the panel closes or is displaced: no longer active, the
        preview ended, the player cleared, the scanner and the parser stopped.
        The panel keeps its folders, list, scan cache and split.
    */
    void deactivate();

    /** Set from activate() to deactivate(). */
    bool active = false;

    //==============================================================================
    /** Remove is enabled only for a selected user folder. */
    void updateButtonStates();

    /** "FILES", "FILES (total)" or "FILES (shown/total)"; repaints. */
    void updateFilesTitle();

    /** Counts the database's records under every folder it lists as scanned.
        Before the database is loaded the count waits for the load.
    */
    void refreshFolderCounts();

    /** Whether the scan cache holds path or a folder containing it. */
    bool hasCachedScan (const juce::String& path) const;

    /** Whether there are folders and every one has a cached scan. */
    bool allFoldersCached() const;

    //==============================================================================
    /** Stores the folder list in "config.ini". */
    void saveFolders();

    /** Reads the folder list; with no stored list at all, makes the defaults and saves them. */
    void loadFolders();

    /** Adds the default candidates that exist, in order. */
    void addDefaultFolders();

    /** The six default candidates: the music folder, Splice, Native
        Instruments, Ableton's factory packs, Loopcloud's sounds, then the
        Windows public documents folder, which is kept as text (it is no
        path here).
    */
    static std::vector<juce::String> makeDefaultMediaFolders (const juce::File& musicFolder,
                                                              const juce::File& spliceFolder,
                                                              const juce::File& nativeInstrumentsFolder,
                                                              const juce::File& abletonFolder,
                                                              const juce::File& loopcloudFolder);

    /** Why path cannot be kept in "config.ini", or empty when it can: the file
        separates folders with ";" and cannot hold a line break.
    */
    static juce::String whyNotStorable (const juce::String& path);

    /** The Add button: opens the folder chooser. */
    void openAddFolderChooser();

    /** The chooser's answer: adds, saves and selects the chosen folder. */
    void handleAddFolder (const juce::Array<juce::File>& chosen);

    /** The Remove button: removes the user folder holding the selected row. */
    void removeSelectedFolder();

    /** The tree's selection (a folder path, "*ALL*", or empty to clear):
        stops the workers, then lists the folder from the scan cache and
        parses it, or scans it.
    */
    void selectFolder (const juce::String& path);

    /** Starts the parser on the listed files unless it runs or there are
        none; the parser itself finds which files need it.
    */
    void startParsing();

    /** A parser run ended. A report of a run other than the one started for
        the shown list changes nothing on screen.
    */
    void handleParseReport (const MediaExplorerParser::Report& report);

    /** Takes a finished scan: the scan cache, the scanned marks, the counts,
        the file list, then parsing.
    */
    void mergeScanResults();

    /** A folder row (or "*ALL*") dragged out of the tree: drags its audio
        files. Cached folders drag at once; others are listed on a worker
        first, and the drag starts at the first pointer move after the
        listing while the button is still held.
    */
    void dragFolderFiles (const juce::String& path);

    /** The drag image: the file count on a dark rounded label with the first
        file's swatch and icon.
    */
    juce::Image createFolderDragImage (const std::vector<juce::File>& files) const;

    /** The description of the last drag the panel started (an array of full
        paths); void before the first.
    */
    juce::var lastFolderDrag;

    //==============================================================================
    /** Starts, restarts or stops the preview of a file-list row (a second
        click on the row preparing or playing ends it). Every load goes
        through the preview loader, converted to the project tempo when the
        transport runs and the row is a loop of another tempo; the row pulses
        until the answer. False for a row whose analysis failed.
    */
    bool handlePreviewToggle (int row, const juce::File& file, bool start, bool loop);

    /** Ends the preview: pending or playing, its slot stopped and removed. */
    void stopPreview();

    /** Abandons a preparation or a bar wait without waiting for the loader. */
    void cancelPendingPreview();

    /** Plays the prepared or waiting preview. */
    void startPendingPreview();

    /** Whether the preview slot exists and sounds. Takes the slot lock. */
    bool isPreviewPlaying() const;

    /** The loader's answer to request requestId. */
    void handlePreviewLoaded (bool loaded, int requestId);

    /** The hover preview of the file list: (row, file, true) starts, (row, {}, false) ends. */
    void handleHover (int row, const juce::File& file, bool start);

    /** The player's play/stop button. */
    void handlePlayerPlayStop();

    /** A click on the player's waveform at fraction 0 to 1. */
    void handlePlayerSeek (float fraction);

    /** The transport runs (the loop player's own, or the host's). */
    bool isTransportRunning() const;

    /** The bar index of the transport: floor (beats / beats per bar). */
    double currentBar() const;

    /** The "File Info" text of a file and its record. */
    static juce::String fileInfoText (const juce::File& file, const MediaExplorerFileData& record);

    /** The folders header's folder name: "All Folders", the path's last part, or the path. */
    static juce::String folderDisplayName (const juce::String& path);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** The preferred height of a button in its current style. */
    static int preferredHeight (const zet::Button& button);

    /** The height free for the tree and the file list at the current size. */
    int freeHeight() const;

    /** The band around the files header where a drag moves the split. */
    bool inSplitBand (int y) const;

    //==============================================================================
    TsAudioProcessor& processor;
    Context& context;
    juce::ValueTree& settings;
    std::unique_ptr<FileChooserFactory> folderChooser;

    zet::Button addFolderBtn { zet::Theme::key (zet::Theme::ButtonVariant::icon) };
    zet::Button deleteFolderBtn { zet::Theme::key (zet::Theme::ButtonVariant::icon) };
    zet::Button stopParseBtn { zet::Theme::key (zet::Theme::ButtonVariant::icon) };
    zet::Button hoverPreviewBtn { zet::Theme::key (zet::Theme::ButtonVariant::checkbox) };
    zet::Button toggleFoldersBtn { zet::Theme::key (zet::Theme::ButtonVariant::smallCheckbox) };
    zet::Button toggleFilesBtn { zet::Theme::key (zet::Theme::ButtonVariant::smallCheckbox) };

    MediaExplorerFolderList folderList;
    MediaExplorerFileList fileList;
    MediaExplorerFilter filter;

    int foldersTop = 46;
    int folderListTop = 0;
    int folderListHeight = 0;
    int foldersHeaderY = 46;
    int filesHeaderY = 0;

    juce::String filesTitle { "FILES" };
    juce::String lastFolderParent;

    int scanAnimationTick = 0;
    int hoveredRow = -1;

    float splitRatio = 0.33f;
    bool draggingSplit = false;
    int dragStartY = 0;
    float dragStartRatio = 0.33f;

    /** Scanned file lists by folder path (or "*ALL*"); an entry goes only when its folder is removed. */
    std::map<juce::String, std::vector<juce::File>> scanCache;

    /** Database work that waits for the Context's load: a count of the
        folders, and the scanned-folder marks of removed folders.
    */
    bool countsWaitForDatabase = false;
    std::vector<juce::String> marksToForget;

    /** The panel timer runs while something waits (the rule of updateTimer). */
    void updateTimer();

    /** The timer's pass: scan animation and results, partial parse
        results, and the database work that waited for the load.
    */
    void timerCallback() override;

    /** The folder path, or "*ALL*", of the scan under way. */
    juce::String scanTarget;

    /** The run number of the parse started for the shown list; 0 when none. */
    int parseRun = 0;

    /** The fresh database records of parseRun are on the list. */
    bool parseRecordsShown = false;

    // The preview (see handlePreviewToggle).
    int previewRow = -1;
    bool waitingForBar = false;
    bool loadingPreview = false;
    int previewRequestId = 0;
    int pendingRow = -1;
    juce::File pendingFile;
    bool pendingLoop = false;
    double pendingBar = -1.0;
    juce::var pendingLoadOptions; ///< what the latest load asked the loader for
    bool blinkOn = false;
    int blinkTicks = 0;

    /** A start reaches the mix at its next block: the playing row ends only
        after its slot was seen sounding, when the slot is gone, or this long
        after a start never seen.
    */
    static constexpr juce::uint32 unseenStartTimeoutMs = 500;
    bool previewSeenPlaying = false;
    juce::uint32 previewStartedAt = 0;

    /** A folder drag waits for the listing of dragScanner. */
    bool folderDragPending = false;

    /** Declared last: the workers stop before anything they report to goes. */
    std::unique_ptr<StretchLoader> stretchLoader; ///< released first on destruction, so a late load's slot can go
    MediaExplorerPlayer player;
    MediaExplorerParser parser;
    std::unique_ptr<FolderScanner> scanner;
    std::unique_ptr<FolderScanner> dragScanner;
    std::unique_ptr<juce::MouseListener> folderDragFollower;

private:
    bool databaseReady() const;
    void forgetScannedFolderMarks (const juce::String& path);
    void countFoldersNow();
    void showFileInfo (const juce::File& file, const MediaExplorerFileData& record);
    void toggleHoverPreview();
    void toggleSection (zet::Button& toggle);
    void stopScan();
    void stopWorkers();
    void paintProgress (juce::Graphics& g);
    void countScannedFiles (const std::vector<juce::File>& files, const std::vector<juce::String>& targets);
    void showCurrentParseResults (bool withFilter);
    void startFolderDrag (std::vector<juce::File> files);
    void followFolderDrag (bool released);
    void removePreviewSlot();
    void previewStarted (int row, const juce::File& file);
    void clearPending();
    void pulse();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaExplorer)
};
