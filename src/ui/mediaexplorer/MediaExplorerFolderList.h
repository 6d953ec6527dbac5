#pragma once

#include "ui/mediaexplorer/FolderTreeItem.h"
#include "ui/mediaexplorer/FolderTreeRoot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

/** The folders pane of the media explorer: a tree whose top-level rows are the
    user's media folders, with an "All Folders" row first while there are two
    or more. A row opens to its sub-folders, listed from disk on opening; each
    row may show the explorer's file count for it.

    Selecting a row reports its full path (or "*ALL*") through
    onFolderSelected; dragging one at least 5 pixels reports the same through
    onFolderDrag once per gesture, and the panel's folder drag starts the
    drag. The panel reads and writes folders and the rows of rootItem
    directly, its counts (MediaExplorerFolderCounts) fileCounts.
    Message thread only.
*/
class MediaExplorerFolderList : public juce::Component
{
public:
    MediaExplorerFolderList();
    ~MediaExplorerFolderList() override;

    /** Adds path as a user folder (last row) and updates the All Folders row.
        Nothing happens when path is not an existing directory or names a
        listed user folder as juce::File compares them. Looking for a listed
        folder compares a few paths however many there are (see
        getPathComparisons), so a stored list of tens of thousands loads in
        time proportional to its length.
    */
    void addFolder (const juce::String& path);

    /** Adds the folders of the stored list ("mediaExplorerFolders" in
        config.ini): the value split at every ";", each piece trimmed, empty
        pieces skipped, the others added in order as addFolder adds them.
    */
    void addStoredFolders (const juce::String& storedValue);

    /** The first selected row's value: "*ALL*", a folder's full path, or
        empty when nothing is selected.
    */
    juce::String getSelectedFolder() const;

    /** Stores count under "*ALL*" and repaints the tree. */
    void setAllFoldersCount (int count);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Events over the tree's rows arrive here too: the list listens to the
        tree and all its children.
    */
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Set by the panel: the selected row's full path, or "*ALL*". */
    std::function<void (const juce::String&)> onFolderSelected;

    /** Set by the panel: the dragged row's full path, or "*ALL*". */
    std::function<void (const juce::String&)> onFolderDrag;

    juce::TreeView treeView;
    FolderTreeRoot rootItem;

    /** The user folder paths, in the order of their rows. */
    std::vector<juce::String> folders;

    /** Media file count per full folder path; "*ALL*" holds the total. */
    std::map<juce::String, int> fileCounts;

    /** Passes a selection on to onFolderSelected when set; the rows point at
        it, so the panel may install onFolderSelected after rows exist.
    */
    std::function<void (const juce::String&)> selectionRelay;

    /** A folder drag was reported for the current gesture. */
    bool folderDragStarted = false;

    /** How many folder paths addFolder has compared with listed ones so far:
        the count that would grow with the square of a stored list's length
        if each path were compared with every row.
    */
    std::uint64_t getPathComparisons() const noexcept { return pathComparisons; }

private:
    juce::String valueOfRowAt (juce::Point<int> pointInTree) const;
    bool startedOnRows (const juce::MouseEvent& e) const;

    /** Whether a top-level row of the tree shows folder. */
    bool isListed (const juce::File& folder) const;

    /** A folder's identity as juce::File compares paths: exact where the
        file system tells letter case apart, else in capitals.
    */
    static juce::String identityOf (const juce::File& folder);

    /** Compares two identities for userRows, counting the comparison. */
    struct CountedEquality
    {
        std::uint64_t* comparisons;

        bool operator() (const juce::String& a, const juce::String& b) const
        {
            ++*comparisons;
            return a == b;
        }
    };

    std::uint64_t pathComparisons = 0;

    /** The user-folder rows added, by identityOf. The panel removes and
        deletes rows directly: a row that is gone or no longer top-level
        does not count.
    */
    std::unordered_map<juce::String, juce::WeakReference<FolderTreeItem>, std::hash<juce::String>, CountedEquality> userRows {
        0, std::hash<juce::String>(), CountedEquality { &pathComparisons }
    };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaExplorerFolderList)
};
