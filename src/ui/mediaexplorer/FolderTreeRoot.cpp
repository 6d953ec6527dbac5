/*
 * Keeps the "All Folders" row in step with the number of user folders.
 */
#include "ui/mediaexplorer/FolderTreeRoot.h"

#include "ui/mediaexplorer/AllFoldersTreeItem.h"

void FolderTreeRoot::updateAllFoldersItem()
{
    // The special row is not counted: three rows including it mean two user folders.
    const auto userFolderRows = getNumSubItems() - (hasAllFoldersItem ? 1 : 0);

    if (userFolderRows < 2 && hasAllFoldersItem)
    {
        removeSubItem (0, true);
        hasAllFoldersItem = false;
    }
    else if (userFolderRows >= 2 && ! hasAllFoldersItem)
    {
        addSubItem (new AllFoldersTreeItem (onSelect, fileCounts), 0);
        hasAllFoldersItem = true;
    }
}
