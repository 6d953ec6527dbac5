#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class FolderScanner;
class MediaExplorerFileList;
class MediaExplorerFolderList;
class MediaExplorerScanCache;

/** Drags the audio files of a folder row (or "All Folders") out of the
    media explorer's tree, as an array of full paths, with the file list's
    drag image.

    Folders the scan cache covers drag at once. Others are listed on a worker
    of their own (a FolderScanner: listing a large folder would stall the
    message thread) while the pointer is held; the drag starts at the first
    pointer move over the tree after the listing, and a release before then
    drops it.

    Message thread only; the worker is joined by the destructor.
*/
class MediaExplorerFolderDrag
{
public:
    /** panel holds the tree and looks for the drag container above it; all
        outlive the drag. Listens to the pointer over the tree.
    */
    MediaExplorerFolderDrag (juce::Component& panel, MediaExplorerFolderList& folderList,
                             MediaExplorerFileList& fileList, const MediaExplorerScanCache& scanCache);

    /** Stops listening and joins the worker. */
    ~MediaExplorerFolderDrag();

    /** A row dragged out of the tree: its full path, or "*ALL*". Nothing
        without a drag container above the panel.
    */
    void dragFolderFiles (const juce::String& path);

    /** The drag image: the file count on a dark rounded label with the first
        file's swatch and icon.
    */
    [[nodiscard]] juce::Image createDragImage (const std::vector<juce::File>& files) const;

    /** Stops listening to the pointer over the tree. */
    void stopFollowing();

    /** Drops a listing under way and joins the worker. */
    void stop();

    /** The description of the last drag started (an array of full paths); void before the first. */
    juce::var lastFolderDrag;

    /** A folder drag waits for the listing of dragScanner. */
    bool folderDragPending = false;

    std::unique_ptr<FolderScanner> dragScanner;

    /** Hears the pointer over the tree while a drag waits for its listing. */
    std::unique_ptr<juce::MouseListener> folderDragFollower;

private:
    void followFolderDrag (bool released);
    void startFolderDrag (std::vector<juce::File> files);

    juce::Component& panel;
    MediaExplorerFolderList& folderList;
    MediaExplorerFileList& fileList;
    const MediaExplorerScanCache& scanCache;

    JUCE_DECLARE_NON_COPYABLE (MediaExplorerFolderDrag)
};
