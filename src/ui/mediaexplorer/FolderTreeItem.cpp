/*
 * Shows folders as tree rows that fill themselves on demand: opening a row lists one directory
 * level and adds a child per sub-folder, closing it deletes them. Children get their parent's
 * relay and count-map pointers, so selections at any depth reach the same callback. The full path
 * serves as row name, selection report and count key alike.
 */
#include "ui/mediaexplorer/FolderTreeItem.h"

#include "model/FolderScan.h"
#include "resources/Icons.h"
#include "zetgui/themes/Themes.h"

#include <algorithm>

FolderTreeItem::FolderTreeItem (const juce::File& folderToShow, bool userFolder,
                                std::function<void (const juce::String&)>* selectionRelay,
                                std::map<juce::String, int>* counts)
    : folder (folderToShow), isUserFolder (userFolder), onSelect (selectionRelay), fileCounts (counts)
{
}

bool FolderTreeItem::mightContainSubItems()
{
    return folder.isDirectory();
}

juce::String FolderTreeItem::getUniqueName() const
{
    return folder.getFullPathName();
}

void FolderTreeItem::itemOpennessChanged (bool isNowOpen)
{
    // Closing also drops rows opened further down. The emptiness test keeps a second open
    // notification from adding every sub-folder twice.
    if (! isNowOpen)
        clearSubItems();
    else if (getNumSubItems() == 0)
        addSubFolderRows();
}

void FolderTreeItem::addSubFolderRows()
{
    // One directory, not recursive: the message thread can afford that much
    // when a person opens a row. Hidden folders are listed as well; a folder
    // whose name is not strict UTF-8 cannot be opened through its row.
    juce::Array<juce::File> subFolders;

    FolderScan::walk (folder.getFullPathName(), false, [&subFolders] (const juce::String& path, bool isFolder) {
        if (isFolder)
            subFolders.add (juce::File (path));

        return true;
    });

    // Case-insensitive order; the exact comparison only settles names that
    // differ in case alone, so the order never depends on the directory's.
    std::sort (subFolders.begin(), subFolders.end(), [] (const juce::File& a, const juce::File& b) {
        // The folders share one parent, so comparing full paths orders them by name.
        const auto order = a.getFullPathName().compareIgnoreCase (b.getFullPathName());
        return order != 0 ? order < 0 : a.getFullPathName().compare (b.getFullPathName()) < 0;
    });

    // The tree item owns the rows added here. Passing false gives them the regular font and keeps
    // them from counting as user folders.
    for (const auto& subFolder : subFolders)
        addSubItem (new FolderTreeItem (subFolder, false, onSelect, fileCounts));
}

void FolderTreeItem::itemSelectionChanged (bool isNowSelected)
{
    if (isNowSelected && onSelect != nullptr && *onSelect)
        (*onSelect) (folder.getFullPathName());
}

juce::String FolderTreeItem::countSuffix (const std::map<juce::String, int>* counts, const juce::String& key)
{
    if (counts == nullptr)
        return {};

    const auto found = counts->find (key);

    // A count of 0 still shows as " (0)"; only a missing or negative one gives no suffix.
    if (found == counts->end() || found->second < 0)
        return {};

    return " (" + juce::String (found->second) + ")";
}

juce::String FolderTreeItem::getLabel() const
{
    const auto path = folder.getFullPathName();
    const auto name = folder.getFileName();
    // The root "/" has no file name, so its path is shown. Counts go by path, which keeps folders
    // of the same name apart.
    return (name.isEmpty() ? path : name) + countSuffix (fileCounts, path);
}

juce::Font FolderTreeItem::getLabelFont() const
{
    const auto& theme = *zet::Themes::getInstance().theme;
    return (isUserFolder ? theme.fontBold : theme.fontRegular).withHeight (12.0f);
}

void FolderTreeItem::paintRow (juce::Graphics& g, int width, int height, bool selected, juce::uint8 alpha,
                               const juce::Font& font, const juce::String& label)
{
    const auto& theme = *zet::Themes::getInstance().theme;

    if (selected)
    {
        g.setColour (theme.folderSelectedColor);
        g.fillRect (0, 0, width, height);
    }

    const auto colour = selected ? theme.accentColor : theme.textColor.withAlpha (alpha);
    g.setColour (colour);
    // Centres the icon vertically: a height of 18 puts it at y = 3, a height of 22 at y = 5.
    zet::Icons::getInstance().drawIcon (g, 36, 4.0f, (float) ((height - 12) / 2), 12.0f, 12.0f);
    g.setFont (font);
    // Text starts 6 pixels after the icon's right edge (4 + 12 = 16) and ends 4 before the row's.
    g.drawText (label, 22, 0, width - 26, height, juce::Justification::centredLeft, true);
}

void FolderTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    paintRow (g, width, height, isSelected(), (juce::uint8) 0xcc, getLabelFont(), getLabel());
}
