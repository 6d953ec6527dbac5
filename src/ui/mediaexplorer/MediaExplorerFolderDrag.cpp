/*
 * Carries a folder row's files into a JUCE drag as full paths, by two routes. A path the scan
 * cache covers goes straight to startFolderDrag; another is handed to dragScanner and
 * folderDragPending is set. The worker never calls back: the Follower's mouse events drive
 * followFolderDrag, which polls the scanner on a move and gives up on a release. Both routes meet
 * in startFolderDrag, which sorts the files, builds the description and starts the drag.
 */
#include "ui/mediaexplorer/MediaExplorerFolderDrag.h"

#include "ui/mediaexplorer/AllFoldersTreeItem.h"
#include "ui/mediaexplorer/FolderScanner.h"
#include "ui/mediaexplorer/MediaExplorerFileList.h"
#include "ui/mediaexplorer/MediaExplorerFolderList.h"
#include "ui/mediaexplorer/MediaExplorerScanCache.h"

namespace mediaExplorerFolderDrag
{
/** Reports the pointer's moves (false) and its release (true). */
struct Follower : juce::MouseListener
{
    explicit Follower (std::function<void (bool)> onEvent) : report (std::move (onEvent)) {}

    void mouseDrag (const juce::MouseEvent&) override { report (false); }
    void mouseUp (const juce::MouseEvent&) override { report (true); }

    std::function<void (bool)> report;
};
} // namespace mediaExplorerFolderDrag

MediaExplorerFolderDrag::MediaExplorerFolderDrag (juce::Component& panelToUse, MediaExplorerFolderList& folders,
                                                  MediaExplorerFileList& files, const MediaExplorerScanCache& cache)
    : dragScanner (std::make_unique<FolderScanner>()),
      folderDragFollower (std::make_unique<mediaExplorerFolderDrag::Follower> (
          [this] (bool released) { followFolderDrag (released); })),
      panel (panelToUse),
      folderList (folders),
      fileList (files),
      scanCache (cache)
{
    // With true the follower also hears the events of nested children, which is where the pointer
    // is while it is over the tree's rows.
    folderList.addMouseListener (folderDragFollower.get(), true);
}

MediaExplorerFolderDrag::~MediaExplorerFolderDrag()
{
    // The follower is unregistered while it still exists, since folderList holds a plain pointer
    // to it and folderDragFollower is destroyed right after this body.
    stopFollowing();
    stop();
}

void MediaExplorerFolderDrag::stopFollowing()
{
    folderList.removeMouseListener (folderDragFollower.get());
}

void MediaExplorerFolderDrag::stop()
{
    dragScanner->stop();
}

void MediaExplorerFolderDrag::dragFolderFiles (const juce::String& path)
{
    // Tested before listing, so that no worker starts for a drag with nowhere to go.
    // startFolderDrag looks the container up again, as time may pass in between.
    if (juce::DragAndDropContainer::findParentDragContainerFor (&panel) == nullptr)
        return;

    if (scanCache.covers (path, folderList.folders))
    {
        startFolderDrag (scanCache.filesOf (path));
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

void MediaExplorerFolderDrag::followFolderDrag (bool released)
{
    // The follower reports ordinary moves and releases too; without a pending listing they mean
    // nothing here.
    if (! folderDragPending)
        return;

    if (released)
    {
        // Nothing is dragged once the button is up; the listing is dropped.
        folderDragPending = false;
        // Only asks the worker to end. Joining it here could hold up the message thread on a slow
        // folder.
        dragScanner->signalThreadShouldExit();
        return;
    }

    // The pending flag stays set, so the next move asks again.
    if (! dragScanner->finished.load())
        return;

    folderDragPending = false;
    dragScanner->finished = false;
    std::vector<juce::File> files;

    {
        // The lock covers just the copy and is released before the sort and the drag.
        const juce::ScopedLock lock (dragScanner->resultsLock);
        files = dragScanner->results;
    }

    startFolderDrag (std::move (files));
}

void MediaExplorerFolderDrag::startFolderDrag (std::vector<juce::File> files)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&panel);

    if (container == nullptr || files.empty())
        return;

    // Sorted before the image is made, because createDragImage takes its swatch and icon from
    // files.front().
    FolderScanner::sortByFileName (files);
    juce::Array<juce::var> dragged;

    for (const auto& file : files)
        dragged.add (file.getFullPathName());

    lastFolderDrag = juce::var (dragged);
    container->startDragging (lastFolderDrag, &folderList, juce::ScaledImage (createDragImage (files), 1.0), false,
                              nullptr, nullptr);
}

juce::Image MediaExplorerFolderDrag::createDragImage (const std::vector<juce::File>& files) const
{
    // Without a row for the first file the record stays a default one, so the label with the file
    // count is still drawn.
    const auto row = files.empty() ? -1 : fileList.findRowForFile (files.front());
    const auto record = row >= 0 ? fileList.getFileData (row) : MediaExplorerFileData {};
    return MediaExplorerFileList::createDragImage (MediaExplorerFileList::dragCaption ((int) files.size()), record);
}
