#pragma once

#include "engine/samples/FileChooserFactory.h"
#include "resources/Icons.h"
#include "ui/mediaexplorer/FolderScanner.h"
#include "ui/mediaexplorer/MediaExplorerFileList.h"
#include "ui/mediaexplorer/MediaExplorerFilter.h"
#include "ui/mediaexplorer/MediaExplorerFolderCounts.h"
#include "ui/mediaexplorer/MediaExplorerFolderDrag.h"
#include "ui/mediaexplorer/MediaExplorerFolderList.h"
#include "ui/mediaexplorer/MediaExplorerFolderStore.h"
#include "ui/mediaexplorer/MediaExplorerListing.h"
#include "ui/mediaexplorer/MediaExplorerParser.h"
#include "ui/mediaexplorer/MediaExplorerPlayer.h"
#include "ui/mediaexplorer/MediaExplorerPreview.h"
#include "ui/mediaexplorer/MediaExplorerScanCache.h"
#include "ui/mediaexplorer/StretchLoader.h"
#include "zetgui/components/Button.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Context;
class TsAudioProcessor;

/** The media explorer: the side panel of the controller panel that browses
    sample folders. From top to bottom: a toolbar (add and remove a folder,
    stop parsing, auto preview), the folders section (header and folder
    tree), the files section (header, filter bar, file list), and the preview
    strip.

    The panel itself keeps the toolbar, the split and the bounds it lays out, the
    folder choices (add, remove, select), File Info, activation and the one
    timer; it delegates to its parts (see this folder's README): the folder
    list in "config.ini" (MediaExplorerFolderStore), the scan cache
    (MediaExplorerScanCache), the tree's counts and the database's scanned
    marks (MediaExplorerFolderCounts), the scan and parse of the shown list
    (MediaExplorerListing), the preview (MediaExplorerPreview), folder drags
    (MediaExplorerFolderDrag), its geometry (MediaExplorerLayout) and its
    drawing (MediaExplorerPainter).

    The media database is touched only once the Context has loaded it; what
    waits for the load is done by the panel's timer. Its workers (scanner,
    parser, preview loader, drag listing) and its timer end when the panel is
    deactivated or destroyed.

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

    /** MediaExplorerFolderCounts::refresh. */
    void refreshFolderCounts();

    /** Whether the scan cache holds path or a folder containing it. */
    bool hasCachedScan (const juce::String& path) const;

    /** Whether there are folders and every one has a cached scan. */
    bool allFoldersCached() const;

    //==============================================================================
    // The folder list in "config.ini": see MediaExplorerFolderStore.
    void saveFolders();
    void loadFolders();
    void addDefaultFolders();
    static std::vector<juce::String> makeDefaultMediaFolders (const juce::File& musicFolder,
                                                              const juce::File& spliceFolder,
                                                              const juce::File& nativeInstrumentsFolder,
                                                              const juce::File& abletonFolder,
                                                              const juce::File& loopcloudFolder);
    static juce::String whyNotStorable (const juce::String& path);

    /** The Add button: opens the folder chooser, beside the last folder added
        or in the music folder.
    */
    void openAddFolderChooser();

    /** The chooser's answer: adds, saves and selects the chosen folder; a
        path "config.ini" cannot hold is refused with an alert.
    */
    void handleAddFolder (const juce::Array<juce::File>& chosen);

    /** The Remove button: removes the user folder holding the selected row,
        its scan cache entry and its scanned marks (its records stay).
    */
    void removeSelectedFolder();

    /** The tree's selection (a folder path, "*ALL*", or empty to clear):
        stops the workers, ends the preview, clears the list, then lists the
        folder from the scan cache and parses it, or scans it.
    */
    void selectFolder (const juce::String& path);

    /** Shows an alert through the processor, when it has a way to. */
    void alert (const juce::String& title, const juce::String& message);

    // The scan and parse of the shown list: see MediaExplorerListing.
    void startParsing();
    void handleParseReport (const MediaExplorerParser::Report& report);
    void mergeScanResults();

    // Folder drags: see MediaExplorerFolderDrag.
    void dragFolderFiles (const juce::String& path);
    juce::Image createFolderDragImage (const std::vector<juce::File>& files) const;

    //==============================================================================
    // The preview: see MediaExplorerPreview. start is unused: the preview
    // itself tells a start from a stop.
    bool handlePreviewToggle (int row, const juce::File& file, bool start, bool loop);
    void stopPreview();
    void cancelPendingPreview();
    void startPendingPreview();
    bool isPreviewPlaying() const;
    void handlePreviewLoaded (bool loaded, int requestId);
    void handleHover (int row, const juce::File& file, bool start);
    void handlePlayerPlayStop();
    void handlePlayerSeek (float fraction);
    bool isTransportRunning() const;
    double currentBar() const;

    /** The "File Info" text of a file and its record. */
    static juce::String fileInfoText (const juce::File& file, const MediaExplorerFileData& record);

    /** MediaExplorerPainter::folderDisplayName. */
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

    /** The preview strip; hidden until a preview sets a file. */
    MediaExplorerPlayer player;

    int foldersTop = 46;
    int folderListTop = 0;
    int folderListHeight = 0;
    int foldersHeaderY = 46;
    int filesHeaderY = 0;

    juce::String filesTitle { "FILES" };
    juce::String lastFolderParent;

    float splitRatio = 0.33f;
    bool draggingSplit = false;
    int dragStartY = 0;
    float dragStartRatio = 0.33f;

    /** The panel timer runs while something waits: fast while a preview
        plays, is prepared or waits for its bar; slowly while a scan or a parse
        runs, a scan waits to be merged, or counts wait for the database load.
    */
    void updateTimer();

    /** The timer's pass: the counts that waited for the database load, then
        the scan and parse results, then the preview.
    */
    void timerCallback() override;

    //==============================================================================
    // The parts, declared after what they refer to; the destructor stops
    // their workers before anything they report to goes.
    MediaExplorerFolderStore folderStore;
    MediaExplorerScanCache scanCache;
    MediaExplorerFolderCounts counts;
    MediaExplorerPreview preview;
    MediaExplorerListing listing;
    MediaExplorerFolderDrag folderDrag;

private:
    void showFileInfo (const juce::File& file, const MediaExplorerFileData& record);
    void toggleHoverPreview();
    void toggleSection (zet::Button& toggle);
    void stopWorkers();
    int projectTempo() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaExplorer)
};
