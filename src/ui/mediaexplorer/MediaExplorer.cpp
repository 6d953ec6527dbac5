#include "ui/mediaexplorer/MediaExplorer.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "ui/NativeFileChooserFactory.h"
#include "ui/mediaexplorer/FolderTreeItem.h"
#include "ui/mediaexplorer/MediaExplorerPainter.h"
#include "zetgui/themes/Themes.h"

#include <algorithm>
#include <cmath>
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

constexpr int toolbarY = 8;
constexpr int buttonGap = 4;
constexpr int listInset = 6;
constexpr int minimumFolderListHeight = 60;
constexpr int minimumFileListHeight = 40;
constexpr int fixedRowsHeight = 72;
constexpr int detailsExtra = 30;
constexpr int splitBandHalfWidth = 5;
constexpr float minimumSplit = 0.15f;
constexpr float maximumSplit = 0.85f;

constexpr int timerPeriodMs = 100;
constexpr int previewTimerPeriodMs = 30;
constexpr int playerBottomGap = 47;
constexpr int playerHeight = 29;
constexpr int defaultFallbackTempo = 100;

const juce::String addChooserTitle { "Select a folder containing media files..." };

int roundedWidth (zet::Button& button) { return juce::roundToInt (button.getPreferredWidth()); }

void setUpIconButton (zet::Button& button, int icon, const juce::String& tooltip)
{
    button.showIcon = true;
    button.icon = icon;
    button.updateIcon();
    button.setTooltip (tooltip);
}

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
                 [this] { repaint(); } }),
      folderDrag (*this, folderList, fileList, scanCache)
{
    namespace local = mediaExplorer;
    setOpaque (true);

    local::setUpIconButton (addFolderBtn, local::addFolderIcon, "Add media folder");
    local::setUpIconButton (deleteFolderBtn, local::deleteFolderIcon, "Remove selected folder");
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
        preview.hoveredRow = -1;
        return handlePreviewToggle (row, file, start, loop);
    };
    fileList.onHover = [this] (int row, juce::File file, bool start) { handleHover (row, file, start); };

    addAndMakeVisible (filter);
    // The bar's empty area belongs to the panel (the split band runs through it).
    filter.setInterceptsMouseClicks (false, true);
    filter.onFilterChanged = [this] (MediaExplorerFilterState state) {
        fileList.applyFilter (state);
        updateFilesTitle();
    };
    filter.onDetailsToggled = [this] {
        resized();
        repaint();
    };

    // Hidden until a preview sets a file.
    addChildComponent (player);
    player.onPlayStop = [this] { handlePlayerPlayStop(); };
    player.onSeek = [this] (float fraction) { handlePlayerSeek (fraction); };

    stopParseBtn.onClick = [this] { listing.stopParsing(); };

    loadFolders();
    refreshFolderCounts();
}

MediaExplorer::~MediaExplorer()
{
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
    stopPreview();
    player.clear();
    stopTimer();
    stopWorkers();
    updateTimer();
}

//==============================================================================
void MediaExplorer::updateButtonStates()
{
    auto* row = dynamic_cast<FolderTreeItem*> (folderList.treeView.getSelectedItem (0));
    deleteFolderBtn.setDisabled (row == nullptr || ! row->isUserFolder);
    stopParseBtn.setDisabled (! listing.isParsing());
}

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

    if (lastFolderParent.isNotEmpty() && juce::File::isAbsolutePath (lastFolderParent)
        && juce::File (lastFolderParent).exists())
        startFolder = lastFolderParent;
    else
        startFolder = MediaExplorerFolderStore::specialFolder (juce::File::userMusicDirectory).getFullPathName();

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
    if (chosen.isEmpty() || ! chosen.getFirst().isDirectory())
        return;

    const auto folder = chosen.getFirst();
    const auto path = folder.getFullPathName();
    const auto reason = whyNotStorable (path);

    if (reason.isNotEmpty())
    {
        if (processor.alertCallback)
            processor.alertCallback ("Add Media Folder", "The folder \"" + path + "\" cannot be added. " + reason);

        return;
    }

    lastFolderParent = folder.getParentDirectory().getFullPathName();
    folderList.addFolder (path);
    saveFolders();

    auto& root = folderList.rootItem;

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

void MediaExplorer::removeSelectedFolder()
{
    auto& root = folderList.rootItem;
    auto* item = folderList.treeView.getSelectedItem (0);

    while (item != nullptr && item->getParentItem() != &root)
        item = item->getParentItem();

    auto* row = dynamic_cast<FolderTreeItem*> (item);
    const auto removedPath = row != nullptr ? row->folder.getFullPathName() : juce::String();
    stopPreview();

    if (row != nullptr)
    {
        root.removeSubItem (row->getIndexInParent(), true);
        root.updateAllFoldersItem();
        auto& folders = folderList.folders;
        folders.erase (std::remove (folders.begin(), folders.end(), removedPath), folders.end());

        if (folderList.onFolderSelected)
            folderList.onFolderSelected ({});
    }

    fileList.clear();
    fileList.setPlayingRow (-1);

    if (removedPath.isNotEmpty())
    {
        scanCache.lists.erase (removedPath);
        counts.forgetScannedFolderMarks (removedPath);
    }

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
    listing.leaveSelection();
    stopPreview();
    player.clear();
    fileList.clear();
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
    const auto size = file.existsAsFile() ? file.getSize() : 0;
    text << "Size: " << juce::String (size / 1024) << " KB\n";

    if (! record.parsed)
        return text;

    if (record.hasError)
        return text + "\nWarning: " + record.errorText + "\n";

    text << "Type: " << (record.isLoop ? "Loop" : "One-shot") << "\n";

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

    if (! fileList.hoverPreviewEnabled && fileList.hoverPreviewRow >= 0)
    {
        const auto row = fileList.hoverPreviewRow;
        fileList.hoverPreviewRow = -1;

        if (fileList.onHover)
            fileList.onHover (row, {}, false);
    }
}

void MediaExplorer::toggleSection (zet::Button& toggle)
{
    toggle.toggleSelected();
    resized();
    repaint();
}

//==============================================================================
void MediaExplorer::updateTimer()
{
    if (preview.isPreviewing())
        startTimer (mediaExplorer::previewTimerPeriodMs);
    else if (listing.isBusy() || counts.isWaiting())
        startTimer (mediaExplorer::timerPeriodMs);
    else
        stopTimer();
}

void MediaExplorer::timerCallback()
{
    const auto databaseLoaded = context.mediaDbLoaded.load (std::memory_order_acquire);

    // The database's own counts first: a scan taken below counts later, and wins.
    if (databaseLoaded)
        counts.runWaitingWork();

    auto acted = listing.timerPass (databaseLoaded);
    acted = preview.timerPass() || acted;
    updateButtonStates();

    if (acted)
        repaint();

    updateTimer();
}

//==============================================================================
int MediaExplorer::preferredHeight (const zet::Button& button)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (button.variant, button.getState());
    return juce::roundToInt (style.height + 2.0f * style.marginY);
}

int MediaExplorer::freeHeight() const
{
    const auto th = preferredHeight (toggleFoldersBtn);
    const auto hs = std::max (16, th);
    const auto hh = std::max (24, hs);
    return std::max (0, getHeight() - foldersTop - hh - hs - mediaExplorer::fixedRowsHeight);
}

void MediaExplorer::resized()
{
    namespace local = mediaExplorer;
    const auto w = getWidth();
    const auto bw = local::roundedWidth (addFolderBtn);
    const auto bh = preferredHeight (addFolderBtn);
    const auto step = bw + local::buttonGap;
    addFolderBtn.setBounds (0, local::toolbarY, bw, bh);
    deleteFolderBtn.setBounds (step, local::toolbarY, bw, bh);
    stopParseBtn.setBounds (2 * step, local::toolbarY, bw, bh);
    hoverPreviewBtn.setBounds (3 * step, local::toolbarY, bw, bh);

    foldersTop = 46;
    foldersHeaderY = 46;
    const auto tw = local::roundedWidth (toggleFoldersBtn);
    const auto th = preferredHeight (toggleFoldersBtn);
    const auto hs = std::max (16, th);
    const auto hh = std::max (24, hs);

    toggleFoldersBtn.setBounds (w - 25, foldersTop - 2, tw, th);

    const auto freeSpace = freeHeight();
    const auto filesShown = toggleFilesBtn.isSelected();
    const auto foldersShown = toggleFoldersBtn.isSelected();
    const auto extra = filesShown && filter.detailsVisible ? local::detailsExtra : 0;

    if (foldersShown)
    {
        folderListHeight = filesShown ? juce::roundToInt (splitRatio * (float) freeSpace) : freeSpace;
        folderListHeight = std::max (local::minimumFolderListHeight, folderListHeight);
        folderListTop = foldersTop + hs + 4;
        folderList.setBounds (local::listInset, folderListTop, w - 2 * local::listInset, folderListHeight);
        folderList.setVisible (true);
        filesHeaderY = folderListTop + folderListHeight + 4;
    }
    else
    {
        folderList.setVisible (false);
        folderListHeight = 0;
        filesHeaderY = foldersTop + hs + 4;
    }

    toggleFilesBtn.setBounds (w - 25, filesHeaderY + (hh - th) / 2, tw, th);

    filter.setBounds (0, filesHeaderY, w,
                      filter.detailsVisible ? MediaExplorerFilter::heightWithDetails : MediaExplorerFilter::topRowHeight);
    filter.setVisible (filesShown);

    if (filesShown)
    {
        const auto y = filesHeaderY + hh + (extra > 0 ? extra + 4 : 0) + 4;
        const auto listHeight = std::max (local::minimumFileListHeight,
                                          freeSpace - (foldersShown ? folderListHeight : 0) - extra);
        fileList.setBounds (local::listInset, y, w - 2 * local::listInset, listHeight);
        fileList.setVisible (true);
    }
    else
    {
        fileList.setVisible (false);
    }

    player.setBounds (0, getHeight() - local::playerBottomGap, w, local::playerHeight);
}

void MediaExplorer::paint (juce::Graphics& g)
{
    const auto hs = std::max (16, preferredHeight (toggleFoldersBtn));

    MediaExplorerPainter::Frame frame;
    frame.width = getWidth();
    frame.height = getHeight();
    frame.foldersHeaderY = foldersHeaderY;
    frame.filesHeaderY = filesHeaderY;
    frame.sectionHeaderHeight = hs;
    frame.filesHeaderHeight = std::max (24, hs);
    frame.foldersShown = toggleFoldersBtn.isSelected();
    frame.selectedFolder = folderList.getSelectedFolder();
    frame.filesTitle = filesTitle;
    MediaExplorerPainter::paint (g, frame, listing.getProgress());
}

//==============================================================================
bool MediaExplorer::inSplitBand (int y) const
{
    return toggleFoldersBtn.isSelected() && toggleFilesBtn.isSelected()
        && std::abs (y - (filesHeaderY - 2)) < mediaExplorer::splitBandHalfWidth;
}

void MediaExplorer::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (inSplitBand (e.y) ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void MediaExplorer::mouseDown (const juce::MouseEvent& e)
{
    if (! inSplitBand (e.y))
        return;

    draggingSplit = true;
    dragStartY = e.y;
    dragStartRatio = splitRatio;
}

void MediaExplorer::mouseDrag (const juce::MouseEvent& e)
{
    if (! draggingSplit)
        return;

    const auto freeSpace = freeHeight();

    if (freeSpace <= 0)
        return;

    const auto ratio = juce::jlimit (mediaExplorer::minimumSplit, mediaExplorer::maximumSplit,
                                     dragStartRatio + (float) (e.y - dragStartY) / (float) freeSpace);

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
    if (! draggingSplit)
        setMouseCursor (juce::MouseCursor::NormalCursor);
}
