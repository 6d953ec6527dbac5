#pragma once

#include "ui/mediaexplorer/AllFoldersTreeItem.h"
#include "ui/mediaexplorer/FolderTreeItem.h"
#include "ui/mediaexplorer/MediaExplorerFolderList.h"

#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace folderTreeRig
{
/** A folder list over a fresh temporary folder, recording what it reports,
    with pointer gestures that reach the tree's rows and the list the way
    JUCE delivers them: the row content handles the event and the list hears
    the same event as the tree's mouse listener.
*/
struct Rig
{
    Rig()
    {
        list.setSize (260, 300);
        list.onFolderSelected = [this] (const juce::String& value) { selected.push_back (value); };
        list.onFolderDrag = [this] (const juce::String& value) { dragged.push_back (value); };
    }

    /** Makes the folder (and its parents) below the temporary folder. */
    juce::File makeFolder (const juce::String& relativePath) const
    {
        const auto folder = root.folder.getChildFile (relativePath);
        folder.createDirectory();
        return folder;
    }

    juce::String pathOf (const juce::String& relativePath) const
    {
        return root.folder.getChildFile (relativePath).getFullPathName();
    }

    /** Adds the folder below the temporary folder, making it first. */
    void add (const juce::String& relativePath) { list.addFolder (makeFolder (relativePath).getFullPathName()); }

    /** What the panel's Remove action does to the tree. */
    void remove (const juce::String& relativePath)
    {
        const juce::File folder (pathOf (relativePath));

        for (int i = 0; i < list.rootItem.getNumSubItems(); ++i)
            if (auto* row = dynamic_cast<FolderTreeItem*> (list.rootItem.getSubItem (i)))
                if (row->folder == folder)
                    list.rootItem.removeSubItem (i, true);

        list.folders.erase (std::remove (list.folders.begin(), list.folders.end(), folder.getFullPathName()),
                            list.folders.end());
        list.rootItem.updateAllFoldersItem();
    }

    juce::TreeViewItem* row (int index) const { return list.treeView.getItemOnRow (index); }

    int rowCount() const { return list.treeView.getNumRowsInTree(); }

    /** Each visible row as "All Folders" or its path below the temporary folder. */
    std::vector<juce::String> rowNames() const
    {
        std::vector<juce::String> names;

        for (int i = 0; i < rowCount(); ++i)
        {
            if (auto* folderRow = dynamic_cast<FolderTreeItem*> (row (i)))
                names.push_back (folderRow->folder.getRelativePathFrom (root.folder));
            else if (dynamic_cast<AllFoldersTreeItem*> (row (i)) != nullptr)
                names.push_back ("All Folders");
            else
                names.push_back ("?");
        }

        return names;
    }

    /** Each visible row's label text. */
    std::vector<juce::String> rowLabels() const
    {
        std::vector<juce::String> labels;

        for (int i = 0; i < rowCount(); ++i)
        {
            if (auto* folderRow = dynamic_cast<FolderTreeItem*> (row (i)))
                labels.push_back (folderRow->getLabel());
            else if (auto* allRow = dynamic_cast<AllFoldersTreeItem*> (row (i)))
                labels.push_back (allRow->getLabel());
        }

        return labels;
    }

    /** The row showing the folder below the temporary folder; -1 when none. */
    int rowOf (const juce::String& relativePath) const
    {
        const auto names = rowNames();
        const auto found = std::find (names.begin(), names.end(), relativePath);
        return found == names.end() ? -1 : (int) std::distance (names.begin(), found);
    }

    juce::Component& content() const { return *list.treeView.getViewport()->getViewedComponent(); }

    /** Whether the tree has laid out its rows (it does so asynchronously). */
    bool laidOut() const
    {
        int height = 0;

        for (int i = 0; i < rowCount(); ++i)
        {
            auto* component = list.treeView.getItemComponent (row (i));

            if (component == nullptr || component->getY() != height)
                return false;

            height += row (i)->getItemHeight();
        }

        return content().getHeight() == height;
    }

    /** Runs the message loop until the rows are laid out; whether they are. */
    bool settle() const
    {
        return testSupport::runMessageLoopUntil ([this] { return laidOut(); });
    }

    /** The point in the row's body, right of its label, in content coordinates. */
    juce::Point<float> bodyOf (int index) const
    {
        auto* item = row (index);
        const auto position = item->getItemPosition (false);
        return { (float) content().getWidth() - 10.0f,
                 (float) position.getY() + (float) item->getItemHeight() / 2.0f };
    }

    /** The point on the row's open/close button, in content coordinates. */
    juce::Point<float> buttonOf (int index) const
    {
        auto* item = row (index);
        const auto position = item->getItemPosition (false);
        return { (float) position.getX() - (float) const_cast<juce::TreeView&> (list.treeView).getIndentSize() / 2.0f,
                 (float) position.getY() + (float) item->getItemHeight() / 2.0f };
    }

    /** A press, drags and a release over the tree's rows. */
    void press (juce::Point<float> p) { pointer.press (p); }

    void drag (juce::Point<float> p)
    {
        pointer.drag (p);
        list.mouseDrag (pointer.event (p, juce::ModifierKeys::leftButtonModifier, true));
    }

    void release (juce::Point<float> p)
    {
        pointer.release (p);
        list.mouseUp (pointer.event (p, juce::ModifierKeys::leftButtonModifier, true));
    }

    void click (juce::Point<float> p)
    {
        press (p);
        release (p);
    }

    testSupport::ScopedTempFolder root { "media-tree" };
    MediaExplorerFolderList list;
    testSupport::MouseDriver pointer { content() };
    std::vector<juce::String> selected, dragged;
};
} // namespace folderTreeRig
