#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** The hidden, always open root of the media folder tree: its rows are the
    tree's top level, the "All Folders" row first while there is one, then one
    row per user folder. Message thread.
*/
class FolderTreeRoot : public juce::TreeViewItem
{
public:
    FolderTreeRoot() = default;
    ~FolderTreeRoot() override = default;

    /** Always true: the root holds the top-level rows. */
    bool mightContainSubItems() override { return true; }

    /** Adds the "All Folders" row as the first row while there are two or
        more user-folder rows and removes it (deleting it) below two; else
        changes nothing.
    */
    void updateAllFoldersItem();

    /** Set exactly while the first row is the "All Folders" row. */
    bool hasAllFoldersItem = false;

    /** The list's selection relay and count map, handed down to every row
        (not owned; they outlive the rows).
    */
    std::function<void (const juce::String&)>* onSelect = nullptr;
    std::map<juce::String, int>* fileCounts = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderTreeRoot)
};
