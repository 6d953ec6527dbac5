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
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto rowSelected = isSelected();

    if (rowSelected)
    {
        g.setColour (theme.folderSelectedColor);
        g.fillRect (0, 0, width, height);
    }

    // A little stronger than the folder rows when not selected.
    const auto colour = rowSelected ? theme.accentColor : theme.textColor.withAlpha ((juce::uint8) 0xe6);
    FolderTreeItem::drawFolderIcon (g, { 0, 0, width, height }, colour);

    g.setColour (colour);
    g.setFont (getLabelFont());
    g.drawText (getLabel(), 22, 0, width - 26, height, juce::Justification::centredLeft, true);
}
