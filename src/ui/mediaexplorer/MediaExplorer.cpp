#include "ui/mediaexplorer/MediaExplorer.h"

#include "model/Context.h"
#include "processor/TsAudioProcessor.h"
#include "ui/NativeFileChooserFactory.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "ui/mediaexplorer/AllFoldersTreeItem.h"
#include "ui/mediaexplorer/FolderScanner.h"
#include "ui/mediaexplorer/FolderTreeItem.h"
#include "zetgui/themes/Themes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

// Named colours of the theme, by their place in its list.
zet::Theme& currentTheme() { return *zet::Themes::getInstance().theme; }

constexpr juce::uint8 separatorAlpha = 0x1f;
constexpr float headerFontHeight = 11.0f;

constexpr int toolbarY = 8;
constexpr int buttonGap = 4;
constexpr int headerTextX = 15;
constexpr int headerTextHeight = 16;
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
constexpr int blinkPeriodTicks = 3;
constexpr int previewVelocity = 127;
constexpr int playerBottomGap = 47;
constexpr int playerHeight = 29;
constexpr int partialResultTicks = 9; ///< the list takes partial parse results every tenth tick
constexpr int scanAnimationSteps = 20;
constexpr int defaultFallbackTempo = 100;

const juce::String addChooserTitle { "Select a folder containing media files..." };

/** Hears the pointer over the folder tree while a folder drag waits for its listing. */
struct FolderDragFollower : juce::MouseListener
{
    explicit FolderDragFollower (std::function<void (bool)> onEvent) : report (std::move (onEvent)) {}

    void mouseDrag (const juce::MouseEvent&) override { report (false); }
    void mouseUp (const juce::MouseEvent&) override { report (true); }

    std::function<void (bool)> report;
};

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

/** The path followed by exactly one separator: the prefix of everything inside it. */
juce::String insidePrefix (const juce::String& path)
{
    return path.endsWithChar (juce::File::getSeparatorChar()) ? path : path + juce::File::getSeparatorString();
}

bool isInside (const juce::String& path, const juce::String& folder)
{
    return path.startsWith (insidePrefix (folder));
}

/** A special folder of the user, or an empty juce::File when it cannot be
    determined (JUCE gives the root or nothing then).
*/
juce::File specialFolder (juce::File::SpecialLocationType type)
{
    const auto folder = juce::File::getSpecialLocation (type);
    return folder.getFullPathName().isEmpty() || folder.isRoot() ? juce::File() : folder;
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
      stretchLoader (std::make_unique<StretchLoader> (processorToUse.getSampleLoader())),
      player (processorToUse),
      scanner (std::make_unique<FolderScanner>()),
      dragScanner (std::make_unique<FolderScanner>())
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
    folderDragFollower = std::make_unique<mediaExplorer::FolderDragFollower> (
        [this] (bool released) { followFolderDrag (released); });
    folderList.addMouseListener (folderDragFollower.get(), true);

    addAndMakeVisible (fileList);
    fileList.onShowInfo = [this] (juce::File file, MediaExplorerFileData record) { showFileInfo (file, record); };
    fileList.onPreviewToggle = [this] (int row, juce::File file, bool start, bool loop) {
        hoveredRow = -1;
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

    stopParseBtn.onClick = [this] {
        // The run still reports what it parsed; that report ends the busy state.
        parser.signalThreadShouldExit();
        stopParseBtn.setDisabled (true);
        filter.setBusy (false);
    };

    parser.onFinished = [this] (const MediaExplorerParser::Report& report) { handleParseReport (report); };

    loadFolders();
    refreshFolderCounts();
}

MediaExplorer::~MediaExplorer()
{
    stopPreview();
    player.clear();
    stopTimer();
    folderList.removeMouseListener (folderDragFollower.get());
    stopWorkers();
    dragScanner->stop();

    // A load that ended after the cancel may have made the slot: the loader
    // is joined, then the slot goes.
    stretchLoader.reset();
    removePreviewSlot();
}

void MediaExplorer::stopScan()
{
    // A scan the panel stops is not merged: its list would be empty.
    scanner->stop();
    scanner->finished = false;
}

void MediaExplorer::stopWorkers()
{
    stopScan();
    parser.stop();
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
    stopParseBtn.setDisabled (! parser.running.load());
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

bool MediaExplorer::databaseReady() const
{
    return context.mediaDbLoaded.load (std::memory_order_acquire);
}

void MediaExplorer::refreshFolderCounts()
{
    // The start-up load replaces the records: counting before it ends counts nothing.
    if (! databaseReady())
    {
        countsWaitForDatabase = true;
        updateTimer();
        return;
    }

    countsWaitForDatabase = false;
    countFoldersNow();
}

void MediaExplorer::countFoldersNow()
{
    std::vector<juce::String> scanned;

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
        const auto count = found != counts.end() ? found->second : 0;
        folderList.fileCounts[path] = count;
        total += count;
    }

    // Sub-folders the walk passed have their counts too, for their rows.
    for (const auto& [folder, count] : counts)
        folderList.fileCounts[folder] = count;

    folderList.treeView.repaint();

    if (scanned.size() == folderList.folders.size())
        folderList.setAllFoldersCount (total);
}

bool MediaExplorer::hasCachedScan (const juce::String& path) const
{
    for (const auto& entry : scanCache)
        if (entry.first == path || mediaExplorer::isInside (path, entry.first))
            return true;

    return false;
}

bool MediaExplorer::allFoldersCached() const
{
    if (folderList.folders.empty())
        return false;

    return std::all_of (folderList.folders.begin(), folderList.folders.end(),
                        [this] (const juce::String& path) { return scanCache.count (path) > 0; });
}

//==============================================================================
void MediaExplorer::saveFolders()
{
    juce::StringArray stored;

    for (const auto& path : folderList.folders)
        stored.add (path);

    context.appSettings.mediaExplorerFolders = stored.joinIntoString (";");

    // Without a writable "config.ini" the list lives in memory only; the
    // settings keep the reason in lastError.
    juce::ignoreUnused (context.appSettings.save());
}

void MediaExplorer::loadFolders()
{
    if (! context.appSettings.mediaExplorerFoldersLoaded)
    {
        addDefaultFolders();
        saveFolders();
        return;
    }

    folderList.addStoredFolders (context.appSettings.mediaExplorerFolders);
}

void MediaExplorer::addDefaultFolders()
{
    const auto home = mediaExplorer::specialFolder (juce::File::userHomeDirectory);
    const auto documents = mediaExplorer::specialFolder (juce::File::userDocumentsDirectory);
    const auto music = mediaExplorer::specialFolder (juce::File::userMusicDirectory);

    const auto inside = [] (const juce::File& parent, std::initializer_list<const char*> names) {
        if (parent == juce::File())
            return juce::File();

        auto child = parent;

        for (const auto* name : names)
            child = child.getChildFile (name);

        return child;
    };

    for (const auto& candidate : makeDefaultMediaFolders (music, inside (documents, { "Splice" }),
                                                          inside (documents, { "Native Instruments" }),
                                                          inside (documents, { "Ableton", "Factory Packs" }),
                                                          inside (home, { "Loopcloud", "Sounds" })))
        folderList.addFolder (candidate);
}

std::vector<juce::String> MediaExplorer::makeDefaultMediaFolders (const juce::File& musicFolder,
                                                                  const juce::File& spliceFolder,
                                                                  const juce::File& nativeInstrumentsFolder,
                                                                  const juce::File& abletonFolder,
                                                                  const juce::File& loopcloudFolder)
{
    return { musicFolder.getFullPathName(),
             spliceFolder.getFullPathName(),
             nativeInstrumentsFolder.getFullPathName(),
             abletonFolder.getFullPathName(),
             loopcloudFolder.getFullPathName(),
             "C:\\Users\\Public\\Documents" };
}

juce::String MediaExplorer::whyNotStorable (const juce::String& path)
{
    if (path.containsChar (';'))
        return "Its path contains \";\", which separates the folders in the settings file.";

    if (path.containsChar ('\r') || path.containsChar ('\n'))
        return "Its path contains a line break, which the settings file cannot keep.";

    return {};
}

void MediaExplorer::openAddFolderChooser()
{
    juce::String startFolder;

    if (lastFolderParent.isNotEmpty() && juce::File::isAbsolutePath (lastFolderParent)
        && juce::File (lastFolderParent).exists())
        startFolder = lastFolderParent;
    else
        startFolder = mediaExplorer::specialFolder (juce::File::userMusicDirectory).getFullPathName();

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
        scanCache.erase (removedPath);
        forgetScannedFolderMarks (removedPath);
    }

    folderList.fileCounts.clear();
    folderList.treeView.repaint();
    refreshFolderCounts();
    updateButtonStates();
    updateFilesTitle();
    saveFolders();
}

void MediaExplorer::forgetScannedFolderMarks (const juce::String& path)
{
    // The start-up load adds the stored marks: forgetting them before it ends
    // would bring them back, so it waits.
    if (! databaseReady())
    {
        marksToForget.push_back (path);
        updateTimer();
        return;
    }

    auto& db = context.mediaDb;
    const juce::ScopedLock lock (db.lock);

    for (auto it = db.scannedFolders.begin(); it != db.scannedFolders.end();)
    {
        if (*it == path || mediaExplorer::isInside (*it, path))
            it = db.scannedFolders.erase (it);
        else
            ++it;
    }

    db.dirty = true;
}

//==============================================================================
void MediaExplorer::selectFolder (const juce::String& path)
{
    if (parser.running.load())
        parser.stop();

    // An ended scan may still wait for the database load to be merged: it
    // belongs to the old selection too.
    if (scanner->scanning.load() || scanner->finished.load())
        stopScan();

    // A report of the old list's run, still on its way, finds no run to apply to.
    parseRun = 0;
    stopPreview();
    player.clear();
    fileList.clear();
    fileList.setPlayingRow (-1);
    updateButtonStates();
    updateFilesTitle();

    if (path.isEmpty())
    {
        filter.setBusy (false);
        updateTimer();
        return;
    }

    std::vector<juce::File> files;

    if (path != AllFoldersTreeItem::allToken && hasCachedScan (path))
    {
        for (const auto& [key, list] : scanCache)
        {
            if (key != path && ! mediaExplorer::isInside (path, key))
                continue;

            const auto prefix = mediaExplorer::insidePrefix (path);

            for (const auto& file : list)
                if (file.getFullPathName().startsWith (prefix))
                    files.push_back (file);

            break;
        }

        folderList.fileCounts[path] = (int) files.size();
        folderList.treeView.repaint();
    }
    else if (path == AllFoldersTreeItem::allToken && allFoldersCached())
    {
        for (const auto& entry : scanCache)
            files.insert (files.end(), entry.second.begin(), entry.second.end());

        folderList.setAllFoldersCount ((int) files.size());
    }
    else
    {
        scanTarget = path;
        scanAnimationTick = 0;

        if (path == AllFoldersTreeItem::allToken)
            scanner->scanFolders (folderList.folders);
        else
            scanner->scanFolder (path);

        filter.setBusy (true);
        updateTimer();
        repaint();
        return;
    }

    FolderScanner::sortByFileName (files);
    fileList.setFiles (std::move (files));
    fileList.applyFilter (filter.state);
    updateFilesTitle();
    updateButtonStates();
    repaint();
    startParsing();
}

void MediaExplorer::startParsing()
{
    if (parser.running.load() || fileList.files.empty())
        return;

    const auto tempo = VarReader::readInt (settings, projectIdentifiers::bpm, mediaExplorer::defaultFallbackTempo,
                                           std::numeric_limits<int>::min(), std::numeric_limits<int>::max());

    // The run first waits for the database load and finds the stale files itself.
    filter.setBusy (true);
    parseRun = parser.start (fileList.files, tempo, context.mediaDb, context.mediaDbLoaded);
    parseRecordsShown = false;
    scanAnimationTick = 0;
    stopParseBtn.setDisabled (false);
    updateTimer();
    repaint();
}

void MediaExplorer::showCurrentParseResults (bool withFilter)
{
    int number = 0;
    auto records = parser.copyResults (number);

    if (number != parseRun || number != parser.getRunNumber())
        return;

    fileList.applyCachedData (std::move (records));

    if (withFilter)
    {
        fileList.applyFilter (filter.state);
        updateFilesTitle();
    }
}

void MediaExplorer::handleParseReport (const MediaExplorerParser::Report& report)
{
    // The records are in the database already, each under its own file's path;
    // written on the database's own thread: tens of thousands take a while.
    context.mediaDb.saveInBackground();

    if (report.run != parseRun || report.run != parser.getRunNumber() || report.files != fileList.files)
        return;

    fileList.applyCachedData (report.results);
    fileList.applyFilter (filter.state);
    parseRun = 0;
    stopParseBtn.setDisabled (true);

    if (! scanner->scanning.load())
        filter.setBusy (false);

    updateFilesTitle();
    updateTimer();
    repaint();
}

void MediaExplorer::mergeScanResults()
{
    scanner->finished = false;
    std::vector<juce::File> files;

    {
        // Taken, not copied: the scanner fills a fresh list on its next start.
        const juce::ScopedLock lock (scanner->resultsLock);
        files.swap (scanner->results);
    }

    auto& db = context.mediaDb;
    std::vector<juce::String> targets;

    if (scanTarget == AllFoldersTreeItem::allToken)
    {
        scanCache.clear();

        for (const auto& folder : folderList.folders)
        {
            const auto prefix = mediaExplorer::insidePrefix (folder);
            auto& entry = scanCache[folder];

            for (const auto& file : files)
                if (file.getFullPathName().startsWith (prefix))
                    entry.push_back (file);

            db.addScannedFolder (folder);
        }

        folderList.setAllFoldersCount ((int) files.size());
        targets = folderList.folders;
    }
    else
    {
        scanCache[scanTarget] = files;
        db.addScannedFolder (scanTarget);
        folderList.fileCounts[scanTarget] = (int) files.size();

        int total = 0;
        bool anyKnown = false;
        std::vector<juce::String> countedByDatabase;

        for (const auto& folder : folderList.folders)
        {
            const auto cached = scanCache.find (folder);

            if (cached != scanCache.end())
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

        if (! countedByDatabase.empty())
        {
            const auto counts = db.countFilesPerFolder (countedByDatabase);

            for (const auto& folder : countedByDatabase)
                if (const auto found = counts.find (folder); found != counts.end())
                    total += found->second;
        }

        if (anyKnown)
            folderList.setAllFoldersCount (total);

        targets = { scanTarget };
    }

    countScannedFiles (files, targets);
    folderList.treeView.repaint();

    fileList.setFiles (std::move (files));
    fileList.applyFilter (filter.state);
    filter.setBusy (false);
    updateFilesTitle();
    updateButtonStates();
    repaint();
    startParsing();
}

void MediaExplorer::countScannedFiles (const std::vector<juce::File>& files, const std::vector<juce::String>& targets)
{
    // Files per directory first, then each directory's count carried up to
    // its target: linear in files plus directories times depth. The directory
    // parts are views into the files' own paths (the separator is one byte in
    // UTF-8), so tens of thousands of files cost no string each.
    std::unordered_map<std::string_view, int> perDirectory;
    const auto separator = (char) juce::File::getSeparatorChar();

    for (const auto& file : files)
    {
        const std::string_view fullPath (file.getFullPathName().toRawUTF8());
        const auto cut = fullPath.rfind (separator);
        ++perDirectory[cut == std::string_view::npos ? fullPath : fullPath.substr (0, cut)];
    }

    const std::unordered_set<juce::String> targetSet (targets.begin(), targets.end());
    std::unordered_map<juce::String, int> counts;

    for (const auto& [directoryBytes, count] : perDirectory)
    {
        auto path = juce::String::fromUTF8 (directoryBytes.data(), (int) directoryBytes.size());

        // Up to a target, or to the root when the path never meets one.
        while (path.isNotEmpty())
        {
            counts[path] += count;

            if (targetSet.count (path) > 0)
                break;

            const auto parent = path.upToLastOccurrenceOf (juce::File::getSeparatorString(), false, false);

            if (parent == path)
                break;

            path = parent;
        }
    }

    for (const auto& [path, count] : counts)
        folderList.fileCounts[path] = count;
}

//==============================================================================
bool MediaExplorer::isTransportRunning() const
{
    const auto transport = processor.loopPlayer.getPublishedTransport();
    return transport.running || transport.followingHost;
}

double MediaExplorer::currentBar() const
{
    const auto transport = processor.loopPlayer.getPublishedTransport();
    const auto beatsPerBar = std::max (1, context.timeSigNumerator.load());
    return std::floor (transport.position / (double) beatsPerBar);
}

bool MediaExplorer::isPreviewPlaying() const
{
    const juce::ScopedLock lock (context.slotLock);

    if (! context.hasSlot (Context::previewSlotId))
        return false;

    const auto& slot = context.getSlot (Context::previewSlotId);
    return slot.playing || slot.fading;
}

void MediaExplorer::removePreviewSlot()
{
    const juce::ScopedLock lock (context.slotLock);

    if (context.hasSlot (Context::previewSlotId))
        context.removeSlot (Context::previewSlotId);
}

void MediaExplorer::clearPending()
{
    pendingRow = -1;
    pendingFile = juce::File();
    blinkOn = false;
    blinkTicks = 0;
}

void MediaExplorer::previewStarted (int row, const juce::File& file)
{
    previewRow = row;
    previewSeenPlaying = false;
    previewStartedAt = juce::Time::getMillisecondCounter();
    fileList.setPlayingRow (row);
    player.setFile (file, row >= 0 ? fileList.getFileData (row) : player.fileData);
    player.loading = false;
    player.setLoadingState (false, false);
}

bool MediaExplorer::handlePreviewToggle (int row, const juce::File& file, bool, bool loop)
{
    // The player's own file may no longer be listed: it keeps its record.
    const auto record = row >= 0 ? fileList.getFileData (row) : player.fileData;

    if (record.hasError)
        return false;

    if ((loadingPreview || waitingForBar) && pendingRow == row)
    {
        cancelPendingPreview();
        player.resetPlayback();
        updateTimer();
        repaint();
        return true;
    }

    if (previewRow == row && isPreviewPlaying())
    {
        stopPreview();
        return true;
    }

    stopPreview();

    const auto running = isTransportRunning();
    juce::var options;

    if (! record.parsed)
        loop = false;

    if (running)
    {
        const auto projectTempo = VarReader::readInt (settings, projectIdentifiers::bpm, mediaExplorer::defaultFallbackTempo,
                                                      std::numeric_limits<int>::min(), std::numeric_limits<int>::max());

        if (record.parsed && record.isLoop && record.bpm > 0 && projectTempo > 0 && record.bpm != projectTempo)
        {
            auto* ratio = new juce::DynamicObject();
            ratio->setProperty ("tempoRatio", (double) record.bpm / (double) projectTempo);
            options = juce::var (ratio);
        }
    }

    // Every load runs on the loader, converted or not: the row pulses until it answers.
    ++previewRequestId;
    pendingRow = row;
    pendingFile = file;
    pendingLoop = loop;
    pendingLoadOptions = options;
    blinkOn = true;
    blinkTicks = 0;
    loadingPreview = true;
    fileList.setPreparingRow (row);
    fileList.setPreparingPulse (true);
    player.setFile (file, record);
    player.loading = true;
    player.setLoadingState (true, true);

    juce::Component::SafePointer<MediaExplorer> safeThis (this);
    StretchLoader::Request request;
    request.file = file;
    request.slotId = Context::previewSlotId;
    request.loadOptions = options;
    request.requestId = previewRequestId;
    request.onDone = [safeThis] (bool loaded, int id) {
        if (safeThis != nullptr)
            safeThis->handlePreviewLoaded (loaded, id);
    };
    stretchLoader->start (std::move (request));

    updateTimer();
    repaint();
    return true;
}

void MediaExplorer::handlePreviewLoaded (bool loaded, int requestId)
{
    if (requestId != previewRequestId || ! loadingPreview)
    {
        // A dropped load may have made the slot after it was cleared.
        if (! loadingPreview && ! waitingForBar && previewRow < 0)
            removePreviewSlot();

        return;
    }

    loadingPreview = false;

    if (! loaded)
    {
        fileList.setPreparingRow (-1);
        player.resetPlayback();
        clearPending();
        updateTimer();
        repaint();
        return;
    }

    if (isTransportRunning() && pendingLoop)
    {
        // The pulse goes on, in a period of its own.
        waitingForBar = true;
        pendingBar = currentBar();
        blinkTicks = 0;
        updateTimer();
        return;
    }

    fileList.setPreparingRow (-1);
    blinkOn = false;
    blinkTicks = 0;

    if (processor.samplePlayer.play (Context::previewSlotId, mediaExplorer::previewVelocity, 0, 0, 0, pendingLoop))
        previewStarted (pendingRow, pendingFile);
    else
        player.resetPlayback();

    clearPending();
    updateTimer();
    repaint();
}

void MediaExplorer::startPendingPreview()
{
    waitingForBar = false;
    fileList.setPreparingRow (-1);
    blinkOn = false;
    blinkTicks = 0;

    if (context.hasSlot (Context::previewSlotId)
        && processor.samplePlayer.play (Context::previewSlotId, mediaExplorer::previewVelocity, 0, 0, 0, pendingLoop))
        previewStarted (pendingRow, pendingFile);

    clearPending();
    updateTimer();
    repaint();
}

void MediaExplorer::cancelPendingPreview()
{
    ++previewRequestId;
    const auto wasLoading = loadingPreview;
    waitingForBar = false;
    loadingPreview = false;

    // The loader is not waited for: its answer carries an old id.
    if (wasLoading)
        stretchLoader->cancel();

    removePreviewSlot();
    fileList.setPreparingRow (-1);
    clearPending();
}

void MediaExplorer::stopPreview()
{
    cancelPendingPreview();
    processor.samplePlayer.stopSlot (Context::previewSlotId);
    removePreviewSlot();
    previewRow = -1;
    fileList.setPlayingRow (-1);
    player.resetPlayback();
    updateTimer();
}

void MediaExplorer::handleHover (int row, const juce::File& file, bool start)
{
    if (start)
    {
        hoveredRow = row;
        handlePreviewToggle (row, file, true, false);
        return;
    }

    if (hoveredRow >= 0 && hoveredRow == previewRow)
    {
        hoveredRow = -1;
        stopPreview();
        return;
    }

    hoveredRow = -1;
}

void MediaExplorer::handlePlayerPlayStop()
{
    if (previewRow >= 0)
    {
        stopPreview();
        return;
    }

    if (waitingForBar || loadingPreview)
    {
        cancelPendingPreview();
        player.resetPlayback();
        updateTimer();
        repaint();
        return;
    }

    if (! player.hasFile)
        return;

    const auto file = player.file;
    const auto record = player.fileData;
    const auto loop = record.parsed && record.isLoop;
    stopPreview();

    // A file no longer listed (row -1) plays all the same, with no row to show it.
    handlePreviewToggle (fileList.findRowForFile (file), file, true, loop);
}

void MediaExplorer::handlePlayerSeek (float fraction)
{
    if (previewRow < 0)
        return;

    const auto length = processor.samplePlayer.getBoxSampleLength (Context::previewSlotId);

    if (length <= 0)
        return;

    const auto start = juce::roundToInt (fraction * (double) length);
    const auto record = fileList.getFileData (previewRow);
    processor.samplePlayer.stopSlot (Context::previewSlotId);
    processor.samplePlayer.play (Context::previewSlotId, mediaExplorer::previewVelocity, start, 0, 0,
                                 record.parsed && record.isLoop);
}

//==============================================================================
void MediaExplorer::dragFolderFiles (const juce::String& path)
{
    if (juce::DragAndDropContainer::findParentDragContainerFor (this) == nullptr)
        return;

    std::vector<juce::File> files;

    if (path == AllFoldersTreeItem::allToken ? allFoldersCached() : hasCachedScan (path))
    {
        for (const auto& [key, list] : scanCache)
        {
            if (path == AllFoldersTreeItem::allToken)
            {
                files.insert (files.end(), list.begin(), list.end());
                continue;
            }

            if (key == path)
            {
                files = list;
                break;
            }

            if (mediaExplorer::isInside (path, key))
            {
                const auto prefix = mediaExplorer::insidePrefix (path);

                for (const auto& file : list)
                    if (file.getFullPathName().startsWith (prefix))
                        files.push_back (file);

                break;
            }
        }

        startFolderDrag (std::move (files));
        return;
    }

    // Listing a large folder would stall the message thread: a worker lists
    // it while the pointer is held.
    std::vector<juce::String> toList;

    if (path == AllFoldersTreeItem::allToken)
        toList = folderList.folders;
    else
        toList = { path };

    folderDragPending = true;
    dragScanner->scanFolders (toList);
}

void MediaExplorer::followFolderDrag (bool released)
{
    if (! folderDragPending)
        return;

    if (released)
    {
        // Nothing is dragged once the button is up; the listing is dropped.
        folderDragPending = false;
        dragScanner->signalThreadShouldExit();
        return;
    }

    if (! dragScanner->finished.load())
        return;

    folderDragPending = false;
    dragScanner->finished = false;
    std::vector<juce::File> files;

    {
        const juce::ScopedLock lock (dragScanner->resultsLock);
        files = dragScanner->results;
    }

    startFolderDrag (std::move (files));
}

void MediaExplorer::startFolderDrag (std::vector<juce::File> files)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr || files.empty())
        return;

    FolderScanner::sortByFileName (files);
    juce::Array<juce::var> dragged;

    for (const auto& file : files)
        dragged.add (file.getFullPathName());

    lastFolderDrag = juce::var (dragged);
    container->startDragging (lastFolderDrag, &folderList, juce::ScaledImage (createFolderDragImage (files), 1.0),
                              false, nullptr, nullptr);
}

juce::Image MediaExplorer::createFolderDragImage (const std::vector<juce::File>& files) const
{
    const auto row = files.empty() ? -1 : fileList.findRowForFile (files.front());
    const auto record = row >= 0 ? fileList.getFileData (row) : MediaExplorerFileData {};
    return MediaExplorerFileList::createDragImage (MediaExplorerFileList::dragCaption ((int) files.size()), record);
}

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
    if (path == AllFoldersTreeItem::allToken)
        return "All Folders";

    const auto separator = juce::File::getSeparatorString();
    return path.containsChar (juce::File::getSeparatorChar()) ? path.fromLastOccurrenceOf (separator, false, false)
                                                              : path;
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
    const auto busy = scanner->scanning.load() || scanner->finished.load() || parser.running.load();

    const auto previewing = previewRow >= 0 || waitingForBar || loadingPreview;

    if (previewing)
        startTimer (mediaExplorer::previewTimerPeriodMs);
    else if (busy || countsWaitForDatabase || ! marksToForget.empty())
        startTimer (mediaExplorer::timerPeriodMs);
    else
        stopTimer();
}

void MediaExplorer::timerCallback()
{
    auto acted = false;

    if (scanner->scanning.load())
    {
        ++scanAnimationTick;
        acted = true;
    }

    const auto databaseLoaded = databaseReady();

    // The database's own counts first: a scan taken below counts later, and wins.
    if (databaseLoaded)
    {
        auto waiting = std::move (marksToForget);
        marksToForget.clear();

        for (const auto& path : waiting)
            forgetScannedFolderMarks (path);

        if (countsWaitForDatabase)
            refreshFolderCounts();
    }

    // The database's folder counts are only right once it is loaded.
    if (scanner->finished.load() && ! scanner->scanning.load() && databaseLoaded)
    {
        mergeScanResults();
        acted = true;
    }

    if (parser.running.load() && parseRun != 0)
    {
        if (! parseRecordsShown && parser.checkedRun.load() == parseRun)
        {
            // The stored records of the list, as soon as the run has read them.
            parseRecordsShown = true;
            showCurrentParseResults (true);
        }

        if (++scanAnimationTick > mediaExplorer::partialResultTicks)
        {
            scanAnimationTick = 0;
            showCurrentParseResults (false);
        }

        acted = true;
    }

    if (waitingForBar)
    {
        if (! isTransportRunning() || currentBar() != pendingBar)
            startPendingPreview();
        else
            pulse();

        acted = true;
    }

    if (loadingPreview)
    {
        pulse();
        acted = true;
    }

    if (previewRow >= 0)
    {
        const auto playingNow = isPreviewPlaying();
        previewSeenPlaying = previewSeenPlaying || playingNow;
        const auto slotGone = ! context.hasSlot (Context::previewSlotId);
        const auto unseenTooLong = juce::Time::getMillisecondCounter() - previewStartedAt
                                 > unseenStartTimeoutMs;

        // The mix takes a start at its next block: not sounding yet is no end.
        if (! playingNow && (previewSeenPlaying || slotGone || unseenTooLong))
        {
            removePreviewSlot();
            previewRow = -1;
            fileList.setPlayingRow (-1);
            player.resetPlayback();
            acted = true;
        }
    }

    if (previewRow >= 0 && player.hasFile && player.slotId >= 0)
    {
        auto playingNow = false;
        auto position = 0;

        {
            const juce::ScopedLock lock (context.slotLock);

            if (context.hasSlot (player.slotId))
            {
                const auto& slot = context.getSlot (player.slotId);
                playingNow = slot.playing || slot.fading;
                position = slot.position;
            }
        }

        if (playingNow != player.playing)
        {
            player.playing = playingNow;

            if (! playingNow)
                player.position = 0;

            player.setPlaying (playingNow);
        }

        if (playingNow)
            player.position = position;

        player.repaint();
    }

    if (waitingForBar || loadingPreview)
    {
        player.loading = true;
        player.setLoadingState (true, blinkOn);
    }

    updateButtonStates();

    if (acted)
        repaint();

    updateTimer();
}

void MediaExplorer::pulse()
{
    if (++blinkTicks < mediaExplorer::blinkPeriodTicks)
        return;

    blinkTicks = 0;
    blinkOn = ! blinkOn;
    fileList.setPreparingPulse (blinkOn);
}

void MediaExplorer::paintProgress (juce::Graphics& g)
{
    const auto scanning = scanner->scanning.load();

    if (! scanning && ! parser.running.load())
        return;

    auto& theme = mediaExplorer::currentTheme();
    const auto w = getWidth();
    const auto x0 = w / 2 - 50;
    const auto bar = w / 2 - 12;
    const auto y = (float) (filesHeaderY + 5);
    const auto colour = theme.textColor;

    g.setColour (colour.withAlpha ((juce::uint8) 0x26));
    g.fillRoundedRectangle ((float) x0, y, (float) bar, 6.0f, 3.0f);

    juce::String caption;

    if (scanning)
    {
        const auto block = 0.3f * (float) bar;
        const auto phase = (float) (scanAnimationTick % mediaExplorer::scanAnimationSteps)
                         / (float) mediaExplorer::scanAnimationSteps;
        g.setColour (colour.withAlpha ((juce::uint8) 0x73));
        g.fillRoundedRectangle ((float) x0 + phase * ((float) bar - block), y, block, 6.0f, 3.0f);
        caption = "Scanning... " + juce::String (scanner->foundCount.load()) + " files";
    }
    else
    {
        const auto total = parser.total.load();
        const auto done = parser.done.load();
        const auto fraction = total > 0 ? (double) done / (double) total : 0.0;
        const auto filled = (int) ((double) bar * fraction);

        if (filled > 0)
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x80));
            g.fillRoundedRectangle ((float) x0, y, (float) filled, 6.0f, 3.0f);
        }

        caption = juce::String (done) + "/" + juce::String (total);
    }

    // As faint as the caption still reads at 3:1 in the light header.
    g.setColour (colour.withAlpha ((juce::uint8) 0xa0));
    g.setFont (theme.fontBold.withHeight (9.0f));
    g.drawText (caption, x0, filesHeaderY + 12, bar, 10, juce::Justification::centred, true);
}

//==============================================================================
int MediaExplorer::preferredHeight (const zet::Button& button)
{
    const auto& style = mediaExplorer::currentTheme().getButtonStyle (button.variant, button.getState());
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
    namespace local = mediaExplorer;
    auto& theme = local::currentTheme();
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (theme.backgroundColor);

    const auto card = juce::Rectangle<float> (0.5f, 40.5f, (float) w - 1.0f, (float) h - 94.0f);

    if (! card.isEmpty())
    {
        g.setColour (theme.cardColor);
        g.fillRoundedRectangle (card, 6.0f);
        g.setColour (theme.cardBorderColor);
        g.drawRoundedRectangle ({ 0.5f, 40.5f, (float) w - 1.5f, (float) h - 94.5f }, 6.0f, 1.0f);
    }

    g.setFont (theme.fontBold.withHeight (local::headerFontHeight));
    g.setColour (theme.explorerCaptionColor);

    const auto headerY = foldersHeaderY + 2;
    const auto selected = folderList.getSelectedFolder();

    if (selected.isEmpty())
    {
        g.drawText ("FOLDERS", local::headerTextX, headerY, 100, local::headerTextHeight,
                    juce::Justification::centredLeft, true);
    }
    else
    {
        g.drawText ("FOLDERS: ", local::headerTextX, headerY, 60, local::headerTextHeight,
                    juce::Justification::centredLeft, true);
        g.drawText (folderDisplayName (selected), 65, headerY, w - 100, local::headerTextHeight,
                    juce::Justification::centredLeft, true);
    }

    g.drawText (filesTitle, local::headerTextX, filesHeaderY + 2, w - 30, local::headerTextHeight,
                juce::Justification::centredLeft, true);

    const auto th = preferredHeight (toggleFoldersBtn);
    const auto hs = std::max (16, th);
    const auto hh = std::max (24, hs);

    if (w - local::listInset > local::listInset)
    {
        g.setColour (theme.textColor.withAlpha (local::separatorAlpha));
        const auto line = [&g, w] (int y) {
            g.fillRect (local::listInset, y, w - 2 * local::listInset, 1);
        };

        line (foldersHeaderY + hs);

        if (toggleFoldersBtn.isSelected())
            line (filesHeaderY - 2);

        line (filesHeaderY + hh);
    }

    paintProgress (g);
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
