/*
 * Shows the user's media folders as top-level tree rows and turns clicks and drags on them into
 * path values. Rows are owned by the tree, while folders keeps their paths in order and userRows
 * finds a row by its identity through weak references. A selection travels from a row through
 * selectionRelay to onFolderSelected; a drag arrives as a mouse event from the tree's children and
 * is mapped back to a row by valueOfRowAt. Rows hold pointers to selectionRelay and fileCounts, so
 * both must stay at the same address as long as rows exist.
 */
#include "ui/mediaexplorer/MediaExplorerFolderList.h"

#include "ui/mediaexplorer/AllFoldersTreeItem.h"
#include "ui/mediaexplorer/FolderTreeItem.h"
#include "zetgui/themes/Themes.h"

MediaExplorerFolderList::MediaExplorerFolderList()
{
    setOpaque (true);

    treeView.setRootItem (&rootItem);
    treeView.setRootItemVisible (false);
    // The root is hidden but has to be open, or its children, the visible top-level rows, would
    // not show.
    rootItem.setOpen (true);
    treeView.setDefaultOpenness (false);
    treeView.setMultiSelectEnabled (false);

    // The list paints the background; the tree draws neither it nor lines.
    treeView.setColour (juce::TreeView::backgroundColourId, juce::Colours::transparentBlack);
    treeView.setColour (juce::TreeView::linesColourId, juce::Colours::transparentBlack);

    if (auto* viewport = treeView.getViewport())
        viewport->setSingleStepSizes (5, 5);

    addAndMakeVisible (treeView);
    // The tree's children receive the mouse events, not this component; listening to them nested
    // is what brings row drags to mouseDrag.
    treeView.addMouseListener (this, true);

    selectionRelay = [this] (const juce::String& value) {
        if (onFolderSelected)
            onFolderSelected (value);
    };

    // Set before any row is added, as addFolder copies these two pointers from the root into each
    // new row.
    rootItem.onSelect = &selectionRelay;
    rootItem.fileCounts = &fileCounts;
}

MediaExplorerFolderList::~MediaExplorerFolderList()
{
    treeView.removeMouseListener (this);

    // The tree forgets the root and its rows before either goes.
    treeView.setRootItem (nullptr);
}

void MediaExplorerFolderList::addFolder (const juce::String& path)
{
    // juce::File expects an absolute path, so relative and empty text is dropped before one is
    // built.
    if (! juce::File::isAbsolutePath (path))
        return;

    const juce::File folder (path);

    if (! folder.isDirectory() || isListed (folder))
        return;

    // addSubItem takes ownership of the row. userRows only watches it, so deleting the row
    // elsewhere leaves a null reference and no dangling pointer.
    auto* row = new FolderTreeItem (folder, true, rootItem.onSelect, rootItem.fileCounts);
    rootItem.addSubItem (row);
    // Assigning through the key replaces an entry left by a removed row, which lets a folder be
    // added again after its removal.
    userRows[identityOf (folder)] = row;
    folders.push_back (folder.getFullPathName());
    rootItem.updateAllFoldersItem();
}

void MediaExplorerFolderList::addStoredFolders (const juce::String& storedValue)
{
    // For example "/a; ;/b" splits into "/a", " " and "/b"; the middle piece is empty after
    // trimming and is skipped.
    for (auto piece : juce::StringArray::fromTokens (storedValue, ";", {}))
    {
        piece = piece.trim();

        if (piece.isNotEmpty())
            addFolder (piece);
    }
}

bool MediaExplorerFolderList::isListed (const juce::File& folder) const
{
    const auto found = userRows.find (identityOf (folder));

    if (found == userRows.end())
        return false;

    const auto* row = found->second.get();
    // Null means the row was deleted; another parent or none means it was taken out of the top
    // level but still exists. Neither blocks adding the folder again.
    return row != nullptr && row->getParentItem() == &rootItem;
}

juce::String MediaExplorerFolderList::identityOf (const juce::File& folder)
{
    // Identity as the file system sees it: exact on Linux, where /x/A and /x/a
    // are two folders. juce::File compares the other way character by
    // character in capitals, as this key does.
    const auto path = folder.getFullPathName();
    // Where case does not matter, "C:\Music" and "c:\music" both become "C:\MUSIC" and count as
    // one folder.
    return juce::File::areFileNamesCaseSensitive() ? path : path.toUpperCase();
}

juce::String MediaExplorerFolderList::getSelectedFolder() const
{
    auto* selected = treeView.getSelectedItem (0);

    // With no selection the pointer is null; both casts then give null and the result is empty.
    if (auto* row = dynamic_cast<FolderTreeItem*> (selected))
        return row->folder.getFullPathName();

    if (dynamic_cast<AllFoldersTreeItem*> (selected) != nullptr)
        return AllFoldersTreeItem::allToken;

    return {};
}

void MediaExplorerFolderList::setAllFoldersCount (int count)
{
    fileCounts[AllFoldersTreeItem::allToken] = count;
    treeView.repaint();
}

void MediaExplorerFolderList::paint (juce::Graphics& g)
{
    g.fillAll (zet::Themes::getInstance().theme->getBackgroundColor (3));
}

void MediaExplorerFolderList::resized()
{
    treeView.setBounds (getLocalBounds());
}

juce::String MediaExplorerFolderList::valueOfRowAt (juce::Point<int> pointInTree) const
{
    // getItemAt takes tree coordinates and looks in the scrolled content.
    auto* row = treeView.getItemAt (pointInTree.y);

    if (auto* folderRow = dynamic_cast<FolderTreeItem*> (row))
        return folderRow->folder.getFullPathName();

    if (dynamic_cast<AllFoldersTreeItem*> (row) != nullptr)
        return AllFoldersTreeItem::allToken;

    return {};
}

bool MediaExplorerFolderList::startedOnRows (const juce::MouseEvent& e) const
{
    // A drag of the tree's scroll bars is no drag of the row beside the thumb.
    auto* content = treeView.getViewport() != nullptr ? treeView.getViewport()->getViewedComponent() : nullptr;
    return content != nullptr && (e.originalComponent == content || content->isParentOf (e.originalComponent));
}

void MediaExplorerFolderList::mouseDrag (const juce::MouseEvent& e)
{
    if (folderDragStarted || e.getDistanceFromDragStart() < 5 || ! startedOnRows (e))
        return;

    // The event's position is relative to the child under the pointer, so it is converted first.
    // The press position picks the row, as the pointer may have reached a neighbouring row by the
    // time it has moved 5 pixels.
    const auto inTree = e.getEventRelativeTo (&treeView);
    const auto value = valueOfRowAt (inTree.getMouseDownPosition());

    if (value.isEmpty() || ! onFolderDrag)
        return;

    // Set before the callback, so a further move handled while it runs cannot report the gesture
    // twice.
    folderDragStarted = true;
    onFolderDrag (value);
}

void MediaExplorerFolderList::mouseUp (const juce::MouseEvent&)
{
    // Rearms the report for the next gesture.
    folderDragStarted = false;
}
