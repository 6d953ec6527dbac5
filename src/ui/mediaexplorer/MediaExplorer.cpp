/*
 * Wires the toolbar, folder tree, filter bar, file list and preview strip together and routes
 * their events to the parts that do the work. A folder selection runs selectFolder(), which
 * empties the file list and hands the path to the listing; clicks and hovers in the file list go
 * to the preview. The parts report back through the callbacks given to them in the constructor,
 * and one shared timer drives counts, listing and preview from timerCallback(). resized() stores
 * the header positions that paint() and the split drag read, so a change of section, filter
 * details or split ratio has to run resized() before the repaint.
 */
#include "ui/mediaexplorer/MediaExplorer.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/Utf8Text.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "ui/NativeFileChooserFactory.h"
#include "ui/mediaexplorer/FolderTreeItem.h"
#include "ui/mediaexplorer/MediaExplorerLayout.h"
#include "ui/mediaexplorer/MediaExplorerPainter.h"
#include "zetgui/themes/Themes.h"

#include <algorithm>
#include <limits>

namespace mediaExplorer
{
namespace
{
// Icon numbers of the icon table.
constexpr int upIcon = 317;
constexpr int downIcon = 318;
constexpr int addFolderIcon = 319;
constexpr int deleteFolderIcon = 320;
constexpr int stopIcon = 321;
constexpr int previewOnIcon = 324;
constexpr int previewOffIcon = 325;

// Periods of the one panel timer. updateTimer() prefers the shorter one whenever the preview is
// active, and the scan and parse work is then polled at that rate too.
constexpr int timerPeriodMs = 100;
constexpr int previewTimerPeriodMs = 30;
constexpr int defaultFallbackTempo = 100;

const juce::String addChooserTitle { "Select a folder containing media files..." };

int roundedWidth (zet::Button& button) { return juce::roundToInt (button.getPreferredWidth()); }

// The icon fields are set before updateIcon(), which has to find the new number in place.
void setUpIconButton (zet::Button& button, int icon, const juce::String& tooltip)
{
    button.showIcon = true;
    button.icon = icon;
    button.updateIcon();
    button.setTooltip (tooltip);
}

// Sets both icon numbers first and the starting state last. The later click handlers flip that
// state with toggleSelected(), so selected is also the initial value that resized() reads for the
// two section toggles.
void setUpToggle (zet::Button& button, int selectedIcon, int unselectedIcon, const juce::String& tooltip,
                  bool selected)
{
    button.showIcon = true;
    button.selectedIcon = selectedIcon;
    button.unselectedIcon = unselectedIcon;
    button.updateIcon();
    button.setTooltip (tooltip);
    button.setSelected (selected);
}
} // namespace
} // namespace mediaExplorer

//==============================================================================
MediaExplorer::MediaExplorer (TsAudioProcessor& processorToUse, std::unique_ptr<FileChooserFactory> chooserFactory)
    : processor (processorToUse),
      context (processorToUse.getContext()),
      settings (context.settings),
      folderChooser (chooserFactory != nullptr ? std::move (chooserFactory)
                                               : std::make_unique<NativeFileChooserFactory>()),
      fileList (processorToUse),
      player (processorToUse),
      folderStore (context.appSettings),
      counts (context, folderList, [this] { updateTimer(); }),
      preview (
          processorToUse, fileList, player, [this] { return projectTempo(); }, [this] { updateTimer(); },
          [this] { repaint(); }),
      listing (context, fileList, filter, folderList, scanCache, counts, stopParseBtn, [this] { return projectTempo(); },
               { [this] { updateFilesTitle(); }, [this] { updateButtonStates(); }, [this] { updateTimer(); },
                 [this] { repaint(); }, [this] (const juce::String& title, const juce::String& message) { alert (title, message); } }),
      folderDrag (*this, folderList, fileList, scanCache)
{
    namespace local = mediaExplorer;
    // An opaque component promises JUCE that it covers its whole area, since nothing behind it
    // gets drawn; paint() must therefore leave no gap.
    setOpaque (true);

    local::setUpIconButton (addFolderBtn, local::addFolderIcon, "Add media folder");
    local::setUpIconButton (deleteFolderBtn, local::deleteFolderIcon, "Remove selected folder");
    // Remove and Stop start disabled because nothing is selected or being parsed yet;
    // updateButtonStates() decides from then on.
    deleteFolderBtn.setDisabled (true);
    local::setUpIconButton (stopParseBtn, local::stopIcon, "Stop parsing");
    stopParseBtn.setDisabled (true);
    local::setUpToggle (hoverPreviewBtn, local::previewOnIcon, local::previewOffIcon,
                        "Auto preview one-shots on hover", false);
    local::setUpToggle (toggleFoldersBtn, local::upIcon, local::downIcon, "Show/hide folders panel", true);
    local::setUpToggle (toggleFilesBtn, local::upIcon, local::downIcon, "Show/hide files panel", true);

    for (auto* button : { &addFolderBtn, &deleteFolderBtn, &stopParseBtn, &hoverPreviewBtn, &toggleFoldersBtn,
                          &toggleFilesBtn })
        addAndMakeVisible (button);

    addFolderBtn.onClick = [this] { openAddFolderChooser(); };
    deleteFolderBtn.onClick = [this] { removeSelectedFolder(); };
    hoverPreviewBtn.onClick = [this] { toggleHoverPreview(); };
    toggleFoldersBtn.onClick = [this] { toggleSection (toggleFoldersBtn); };
    toggleFilesBtn.onClick = [this] { toggleSection (toggleFilesBtn); };

    addAndMakeVisible (folderList);
    folderList.onFolderSelected = [this] (const juce::String& path) { selectFolder (path); };
    folderList.onFolderDrag = [this] (const juce::String& path) { dragFolderFiles (path); };

    addAndMakeVisible (fileList);
    fileList.onShowInfo = [this] (juce::File file, MediaExplorerFileData record) { showFileInfo (file, record); };
    fileList.onPreviewToggle = [this] (int row, juce::File file, bool start, bool loop) {
        // Forgets the hovered row only on this route from the file list. A direct call of
        // handlePreviewToggle() leaves it as it is.
        preview.hoveredRow = -1;
        return handlePreviewToggle (row, file, start, loop);
    };
    fileList.onHover = [this] (int row, juce::File file, bool start) { handleHover (row, file, start); };

    addAndMakeVisible (filter);
    // The bar's empty area belongs to the panel (the split band runs through it).
    filter.setInterceptsMouseClicks (false, true);
    filter.onFilterChanged = [this] (MediaExplorerFilterState state) {
        // The filter has to be applied first, because the title counts the filtered rows.
        fileList.applyFilter (state);
        updateFilesTitle();
    };
    filter.onDetailsToggled = [this] {
        // The layout reads filter.detailsVisible, so showing or hiding the details moves
        // everything placed below the filter bar.
        resized();
        repaint();
    };

    // Hidden until a preview sets a file.
    addChildComponent (player);
    player.onPlayStop = [this] { handlePlayerPlayStop(); };
    player.onSeek = [this] (float fraction) { handlePlayerSeek (fraction); };

    stopParseBtn.onClick = [this] { listing.stopParsing(); };

    // The folders are loaded once the callbacks are connected, and before the counts, which are
    // taken for the folders in the list.
    loadFolders();
    refreshFolderCounts();
}

MediaExplorer::~MediaExplorer()
{
    // The order matters. Ending the preview can call back into updateTimer() and start the timer
    // again, so the timer is stopped after it. The workers and the drag are stopped here in the
    // body, while the members they report to still exist; members are destroyed only after the
    // body has ended.
    stopPreview();
    player.clear();
    stopTimer();
    folderDrag.stopFollowing();
    stopWorkers();
    folderDrag.stop();
    preview.releaseLoader();
}

void MediaExplorer::stopWorkers()
{
    listing.stop();
}

int MediaExplorer::projectTempo() const
{
    // Listing and preview get this as a function, not as a number, so they read the tempo current
    // at the time of the call. The limits span the whole int range and so rule out no int value;
    // the fallback is 100.
    return VarReader::readInt (settings, projectIdentifiers::bpm, mediaExplorer::defaultFallbackTempo,
                               std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

//==============================================================================
void MediaExplorer::activate()
{
    JUCE_ASSERT_MESSAGE_THREAD
    active = true;
    updateButtonStates();
    updateTimer();
    repaint();
}

void MediaExplorer::deactivate()
{
    JUCE_ASSERT_MESSAGE_THREAD
    active = false;
    // Same order as in the destructor: the preview's callback may restart the timer, so
    // stopTimer() follows it. The closing updateTimer() then decides anew from what is left. If
    // counts still wait for the database load, the timer runs on at the slow period.
    stopPreview();
    player.clear();
    stopTimer();
    stopWorkers();
    updateTimer();
}

//==============================================================================
void MediaExplorer::updateButtonStates()
{
    // With nothing selected the tree returns null, and the cast passes null on; a row of another
    // type gives null as well. Both cases disable Remove. The timer calls this on each pass, which
    // is how Stop follows the start and end of a parse.
    auto* row = dynamic_cast<FolderTreeItem*> (folderList.treeView.getSelectedItem (0));
    deleteFolderBtn.setDisabled (row == nullptr || ! row->isUserFolder);
    stopParseBtn.setDisabled (! listing.isParsing());
}

// Compares all files with the rows left by the filter: 120 files of which 30 pass give "FILES
// (30/120)", all 120 passing give "FILES (120)", and an empty list gives plain "FILES". Call it
// after each change to the files or the filter, since the title is stored and not computed while
// painting.
void MediaExplorer::updateFilesTitle()
{
    const auto total = (int) fileList.files.size();
    const auto shown = (int) fileList.filteredRows.size();

    if (total < 1)
        filesTitle = "FILES";
    else if (shown < total)
        filesTitle = "FILES (" + juce::String (shown) + "/" + juce::String (total) + ")";
    else
        filesTitle = "FILES (" + juce::String (total) + ")";

    repaint();
}

void MediaExplorer::refreshFolderCounts() { counts.refresh(); }

bool MediaExplorer::hasCachedScan (const juce::String& path) const { return scanCache.has (path); }

bool MediaExplorer::allFoldersCached() const { return scanCache.hasAll (folderList.folders); }

//==============================================================================
void MediaExplorer::saveFolders() { folderStore.save (folderList.folders); }

void MediaExplorer::loadFolders() { folderStore.load (folderList); }

void MediaExplorer::addDefaultFolders() { MediaExplorerFolderStore::addDefaultFolders (folderList); }

std::vector<juce::String> MediaExplorer::makeDefaultMediaFolders (const juce::File& musicFolder,
                                                                  const juce::File& spliceFolder,
                                                                  const juce::File& nativeInstrumentsFolder,
                                                                  const juce::File& abletonFolder,
                                                                  const juce::File& loopcloudFolder)
{
    return MediaExplorerFolderStore::makeDefaultMediaFolders (musicFolder, spliceFolder, nativeInstrumentsFolder,
                                                              abletonFolder, loopcloudFolder);
}

juce::String MediaExplorer::whyNotStorable (const juce::String& path)
{
    return MediaExplorerFolderStore::whyNotStorable (path);
}

void MediaExplorer::openAddFolderChooser()
{
    juce::String startFolder;

    // The absolute path check comes before a juce::File is built from the string, because File
    // expects an absolute path. The folder may also have been deleted since it was remembered,
    // hence exists(); in either case the music folder is used.
    if (lastFolderParent.isNotEmpty() && juce::File::isAbsolutePath (lastFolderParent)
        && juce::File (lastFolderParent).exists())
        startFolder = lastFolderParent;
    else
        startFolder = MediaExplorerFolderStore::specialFolder (juce::File::userMusicDirectory).getFullPathName();

    // The chooser answers later, when the panel may already be gone. The SafePointer turns null
    // when the component is deleted, and the answer is then dropped.
    juce::Component::SafePointer<MediaExplorer> safeThis (this);
    folderChooser->open (mediaExplorer::addChooserTitle, startFolder, {},
                         FileChooserFactory::openMode | FileChooserFactory::canSelectDirectories,
                         [safeThis] (juce::Array<juce::File> chosen) {
        if (safeThis != nullptr)
            safeThis->handleAddFolder (chosen);
    });
}

void MediaExplorer::handleAddFolder (const juce::Array<juce::File>& chosen)
{
    // A cancelled chooser gives an empty array. Of several entries only the first is used, and it
    // must be an existing directory.
    if (chosen.isEmpty() || ! chosen.getFirst().isDirectory())
        return;

    const auto folder = chosen.getFirst();
    const auto path = folder.getFullPathName();
    // Checked before anything is changed, so a refused folder leaves the list, the saved settings
    // and the remembered parent as they were.
    const auto reason = whyNotStorable (path);

    if (reason.isNotEmpty())
    {
        if (processor.alertCallback)
            processor.alertCallback ("Add Media Folder",
                                     "The folder \"" + Utf8Text::safe (path) + "\" cannot be added. " + reason);

        return;
    }

    // The parent is kept, not the folder itself, so the next chooser opens where the neighbouring
    // folders are.
    lastFolderParent = folder.getParentDirectory().getFullPathName();
    folderList.addFolder (path);
    saveFolders();

    auto& root = folderList.rootItem;

    // Finds the row by its path instead of assuming a position, so it does not depend on where
    // addFolder() put it. The search starts at 1 when the first row is the one for all folders,
    // which stands for no single path.
    for (int i = root.hasAllFoldersItem ? 1 : 0; i < root.getNumSubItems(); ++i)
    {
        auto* row = dynamic_cast<FolderTreeItem*> (root.getSubItem (i));

        if (row != nullptr && row->folder.getFullPathName() == path)
        {
            // Reports the selection, which lists the folder.
            row->setSelected (true, true);
            folderList.treeView.scrollToKeepItemVisible (row);
            break;
        }
    }
}

// Works on the top-level folder that holds the selection, so a selected subfolder leads to the
// removal of its whole root folder. Without a usable row the lists and counts are still reset, but
// no folder is dropped.
void MediaExplorer::removeSelectedFolder()
{
    auto& root = folderList.rootItem;
    auto* item = folderList.treeView.getSelectedItem (0);

    // Climbs until the item is a direct child of the root. The loop ends with null when nothing is
    // selected or the chain of parents runs out.
    while (item != nullptr && item->getParentItem() != &root)
        item = item->getParentItem();

    auto* row = dynamic_cast<FolderTreeItem*> (item);
    // The path is copied now because removeSubItem() below deletes the row; row must not be
    // touched after that call.
    const auto removedPath = row != nullptr ? row->folder.getFullPathName() : juce::String();
    stopPreview();

    if (row != nullptr)
    {
        root.removeSubItem (row->getIndexInParent(), true);
        root.updateAllFoldersItem();
        auto& folders = folderList.folders;
        // Removes each entry equal to the path, so a duplicate in the list would go too.
        folders.erase (std::remove (folders.begin(), folders.end(), removedPath), folders.end());

        // Reports an empty selection by hand, which runs selectFolder() and so ends the listing of
        // the removed folder instead of relying on the tree to announce it.
        if (folderList.onFolderSelected)
            folderList.onFolderSelected ({});
    }

    // Needed even though selectFolder() clears the list as well: when no row was found, the
    // callback above did not run.
    fileList.clear();
    fileList.setPlayingRow (-1);

    if (removedPath.isNotEmpty())
    {
        // The cached scan and the scanned marks have to go before refreshFolderCounts(), or the
        // new counts would be taken beside leftovers of the removed folder.
        scanCache.lists.erase (removedPath);
        counts.forgetScannedFolderMarks (removedPath);
    }

    // Dropped as a whole, not just for one path, because the refresh below takes the counts again
    // for the folders that remain.
    folderList.fileCounts.clear();
    folderList.treeView.repaint();
    refreshFolderCounts();
    updateButtonStates();
    updateFilesTitle();
    saveFolders();
}

//==============================================================================
void MediaExplorer::selectFolder (const juce::String& path)
{
    // The old selection is left first, so that its listing is not still at work on the list
    // emptied below. The new listing comes last for the same reason: it fills that list.
    listing.leaveSelection();
    stopPreview();
    player.clear();
    fileList.clear();
    // Row numbers belong to the list just cleared; a kept number would mark an unrelated file of
    // the next folder as playing.
    fileList.setPlayingRow (-1);
    updateButtonStates();
    updateFilesTitle();
    listing.list (path);
}

void MediaExplorer::startParsing() { listing.startParsing(); }

void MediaExplorer::handleParseReport (const MediaExplorerParser::Report& report)
{
    listing.handleParseReport (report);
}

void MediaExplorer::mergeScanResults() { listing.mergeScanResults(); }

void MediaExplorer::dragFolderFiles (const juce::String& path) { folderDrag.dragFolderFiles (path); }

juce::Image MediaExplorer::createFolderDragImage (const std::vector<juce::File>& files) const
{
    return folderDrag.createDragImage (files);
}

//==============================================================================
bool MediaExplorer::handlePreviewToggle (int row, const juce::File& file, bool, bool loop)
{
    return preview.toggle (row, file, loop);
}

void MediaExplorer::stopPreview() { preview.stop(); }

void MediaExplorer::cancelPendingPreview() { preview.cancelPending(); }

void MediaExplorer::startPendingPreview() { preview.startPending(); }

bool MediaExplorer::isPreviewPlaying() const { return preview.isPlaying(); }

void MediaExplorer::handlePreviewLoaded (bool loaded, int requestId) { preview.handleLoaded (loaded, requestId); }

void MediaExplorer::handleHover (int row, const juce::File& file, bool start)
{
    preview.handleHover (row, file, start);
}

void MediaExplorer::handlePlayerPlayStop() { preview.handlePlayStop(); }

void MediaExplorer::handlePlayerSeek (float fraction) { preview.handleSeek (fraction); }

bool MediaExplorer::isTransportRunning() const { return preview.isTransportRunning(); }

double MediaExplorer::currentBar() const { return preview.currentBar(); }

//==============================================================================
juce::String MediaExplorer::fileInfoText (const juce::File& file, const MediaExplorerFileData& record)
{
    auto text = "Path: " + file.getFullPathName() + "\n";
    // A missing file counts as 0 bytes. The division below drops the remainder: 1535 bytes show as
    // 1 KB and 1000 bytes as 0 KB.
    const auto size = file.existsAsFile() ? file.getSize() : 0;
    text << "Size: " << juce::String (size / 1024) << " KB\n";

    // Before parsing, the record has nothing to show beyond path and size. A parse error ends the
    // text early too, with the warning in place of type, tempo, key and duration.
    if (! record.parsed)
        return text;

    if (record.hasError)
        return text + "\nWarning: " + record.errorText + "\n";

    text << "Type: " << (record.isLoop ? "Loop" : "One-shot") << "\n";

    // The tempo is tied to loops: a one-shot shows none even if its record holds a number. A bpm
    // of 0 or less counts as unknown.
    if (record.isLoop && record.bpm > 0)
        text << "BPM: " << juce::String (record.bpm) << "\n";

    if (record.key.isNotEmpty())
        text << "Key: " << record.key << "\n";

    if (record.duration > 0.0)
        text << "Duration: " << juce::String (record.duration, 2) << " s\n";

    return text;
}

void MediaExplorer::showFileInfo (const juce::File& file, const MediaExplorerFileData& record)
{
    if (processor.alertCallback)
        processor.alertCallback ("File Info", fileInfoText (file, record));
}

juce::String MediaExplorer::folderDisplayName (const juce::String& path)
{
    return MediaExplorerPainter::folderDisplayName (path);
}

void MediaExplorer::toggleHoverPreview()
{
    hoverPreviewBtn.toggleSelected();
    fileList.hoverPreviewEnabled = hoverPreviewBtn.isSelected();

    // Switching the option off while a row is being previewed by hover must also end that preview,
    // as no further hover would do it.
    if (! fileList.hoverPreviewEnabled && fileList.hoverPreviewRow >= 0)
    {
        const auto row = fileList.hoverPreviewRow;
        // Cleared before the callback, so code reached through onHover already finds no hover row.
        // The local copy still tells which row has to stop.
        fileList.hoverPreviewRow = -1;

        if (fileList.onHover)
            fileList.onHover (row, {}, false);
    }
}

void MediaExplorer::toggleSection (zet::Button& toggle)
{
    // Toggled before resized(), which reads the button's selected state to decide which sections
    // are shown.
    toggle.toggleSelected();
    resized();
    repaint();
}

//==============================================================================
void MediaExplorer::alert (const juce::String& title, const juce::String& message)
{
    // Without an alert callback the message is dropped silently, so callers must not rely on the
    // user having seen it.
    if (processor.alertCallback)
        processor.alertCallback (title, message);
}

void MediaExplorer::updateTimer()
{
    // The preview is asked first, because its short period also serves the slower work. Repeated
    // calls are fine: startTimer() on a running timer just sets the period and restarts the count.
    // It restarts from zero, however, so calling this more often than the period would keep the
    // timer from firing.
    if (preview.isPreviewing())
        startTimer (mediaExplorer::previewTimerPeriodMs);
    else if (listing.isBusy() || counts.isWaiting())
        startTimer (mediaExplorer::timerPeriodMs);
    else
        stopTimer();
}

void MediaExplorer::timerCallback()
{
    // Read once, so that both steps below act on the same answer even if the load finishes in
    // between. Acquire ordering makes the data written before a matching release store visible
    // here.
    const auto databaseLoaded = context.mediaDbLoaded.load (std::memory_order_acquire);

    // The database's own counts first: a scan taken below counts later, and wins.
    if (databaseLoaded)
        counts.runWaitingWork();

    auto acted = listing.timerPass (databaseLoaded);
    // timerPass() stands left of the || on purpose: with acted first, short-circuiting would skip
    // the preview's pass whenever the listing had done something.
    acted = preview.timerPass() || acted;
    updateButtonStates();

    if (acted)
        repaint();

    // Comes last, as the passes above may have finished or begun work; this slows, speeds up or
    // stops the timer accordingly.
    updateTimer();
}

//==============================================================================
int MediaExplorer::preferredHeight (const zet::Button& button)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (button.variant, button.getState());
    // The margin counts twice, above and below: a height of 20 with a marginY of 2.5 gives 25. The
    // style depends on the button's current state, so the result can change with it.
    return juce::roundToInt (style.height + 2.0f * style.marginY);
}

int MediaExplorer::freeHeight() const
{
    return MediaExplorerLayout::freeHeight (getHeight(), preferredHeight (toggleFoldersBtn));
}

void MediaExplorer::resized()
{
    // Collects sizes, visibility and split in one input and lets the layout compute all bounds
    // from it; nothing here depends on the previous layout.
    MediaExplorerLayout::Input in;
    in.width = getWidth();
    in.height = getHeight();
    in.buttonWidth = mediaExplorer::roundedWidth (addFolderBtn);
    in.buttonHeight = preferredHeight (addFolderBtn);
    in.toggleWidth = mediaExplorer::roundedWidth (toggleFoldersBtn);
    in.toggleHeight = preferredHeight (toggleFoldersBtn);
    in.foldersShown = toggleFoldersBtn.isSelected();
    in.filesShown = toggleFilesBtn.isSelected();
    in.detailsShown = filter.detailsVisible;
    in.splitRatio = splitRatio;
    const auto bounds = MediaExplorerLayout::compute (in);

    addFolderBtn.setBounds (bounds.toolbar[0]);
    deleteFolderBtn.setBounds (bounds.toolbar[1]);
    stopParseBtn.setBounds (bounds.toolbar[2]);
    hoverPreviewBtn.setBounds (bounds.toolbar[3]);

    foldersTop = MediaExplorerLayout::foldersTop;
    foldersHeaderY = MediaExplorerLayout::foldersTop;
    toggleFoldersBtn.setBounds (bounds.foldersToggle);

    folderListHeight = bounds.folderListHeight;
    // Kept for paint() and inSplitBand(), which use this stored value instead of computing the
    // layout again.
    filesHeaderY = bounds.filesHeaderY;

    // A hidden folder list keeps its last bounds and top and is merely made invisible. The file
    // list further down is treated the same way.
    if (in.foldersShown)
    {
        folderListTop = bounds.folderListTop;
        folderList.setBounds (bounds.folderList);
    }

    folderList.setVisible (in.foldersShown);
    toggleFilesBtn.setBounds (bounds.filesToggle);
    filter.setBounds (bounds.filter);
    filter.setVisible (in.filesShown);

    if (in.filesShown)
        fileList.setBounds (bounds.fileList);

    fileList.setVisible (in.filesShown);
    // Placed even while hidden, so the strip is already in position when a preview makes it
    // visible.
    player.setBounds (bounds.player);
}

void MediaExplorer::paint (juce::Graphics& g)
{
    // Must come from the same button as the toggle height in resized(), or the painted headers
    // would not match the places of the buttons on them.
    const auto toggleHeight = preferredHeight (toggleFoldersBtn);

    MediaExplorerPainter::Frame frame;
    frame.width = getWidth();
    frame.height = getHeight();
    frame.foldersHeaderY = foldersHeaderY;
    frame.filesHeaderY = filesHeaderY;
    frame.sectionHeaderHeight = MediaExplorerLayout::sectionHeaderHeight (toggleHeight);
    frame.filesHeaderHeight = MediaExplorerLayout::filesHeaderHeight (toggleHeight);
    frame.foldersShown = toggleFoldersBtn.isSelected();
    frame.selectedFolder = folderList.getSelectedFolder();
    frame.filesTitle = filesTitle;
    MediaExplorerPainter::paint (g, frame, listing.getProgress());
}

//==============================================================================
bool MediaExplorer::inSplitBand (int y) const
{
    // The band exists only while both sections are shown; with one of them collapsed there is
    // nothing to divide.
    return MediaExplorerLayout::inSplitBand (y, filesHeaderY,
                                             toggleFoldersBtn.isSelected() && toggleFilesBtn.isSelected());
}

void MediaExplorer::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (inSplitBand (e.y) ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void MediaExplorer::mouseDown (const juce::MouseEvent& e)
{
    if (! inSplitBand (e.y))
        return;

    // The start position and start ratio are both remembered, so each drag step is computed from
    // the beginning of the drag. Rounding does not add up, and moving back to the start restores
    // the old split.
    draggingSplit = true;
    dragStartY = e.y;
    dragStartRatio = splitRatio;
}

void MediaExplorer::mouseDrag (const juce::MouseEvent& e)
{
    if (! draggingSplit)
        return;

    const auto freeSpace = freeHeight();

    // Without free height a distance in pixels cannot be expressed as a share of it, so the ratio
    // stays as it is.
    if (freeSpace <= 0)
        return;

    const auto ratio = MediaExplorerLayout::draggedSplit (dragStartRatio, e.y - dragStartY, freeSpace);

    // Skips the layout when the ratio has not changed. Both comparisons are false for NaN, so such
    // a value would not reach splitRatio either.
    if (ratio < splitRatio || ratio > splitRatio)
    {
        splitRatio = ratio;
        resized();
        repaint();
    }
}

void MediaExplorer::mouseUp (const juce::MouseEvent&)
{
    draggingSplit = false;
}

void MediaExplorer::mouseExit (const juce::MouseEvent&)
{
    // During a drag the pointer may leave the panel; the resize cursor then stays.
    if (! draggingSplit)
        setMouseCursor (juce::MouseCursor::NormalCursor);
}
