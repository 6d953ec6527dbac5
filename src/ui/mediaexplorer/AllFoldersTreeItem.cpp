/*
 * Stands for all user folders in one row, sharing its count suffix and painting with
 * FolderTreeItem so both kinds of row look alike.
 */
#include "ui/mediaexplorer/AllFoldersTreeItem.h"

#include "ui/mediaexplorer/FolderTreeItem.h"
#include "zetgui/themes/Themes.h"

AllFoldersTreeItem::AllFoldersTreeItem (std::function<void (const juce::String&)>* selectionRelay,
                                        std::map<juce::String, int>* counts)
    : onSelect (selectionRelay), fileCounts (counts)
{
}

void AllFoldersTreeItem::itemSelectionChanged (bool isNowSelected)
{
    // Losing the selection reports nothing. The relay is looked up at each selection, and calling
    // an empty std::function would throw, so pointer and target are both tested.
    if (isNowSelected && onSelect != nullptr && *onSelect)
        (*onSelect) (allToken);
}

juce::String AllFoldersTreeItem::getLabel() const
{
    return "All Folders" + FolderTreeItem::countSuffix (fileCounts, allToken);
}

juce::Font AllFoldersTreeItem::getLabelFont()
{
    return zet::Themes::getInstance().theme->fontBold.withHeight (12.0f);
}

void AllFoldersTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    // A little stronger than the folder rows when not selected.
    FolderTreeItem::paintRow (g, width, height, isSelected(), (juce::uint8) 0xe6, getLabelFont(), getLabel());
}
