#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** A folder row of the media folder tree: a user folder at the top level or
    one of its sub-folders further down. Sub-folder rows are listed from disk
    (one directory, on the message thread) only when the row opens and are
    deleted when it closes, so the next opening sees the disk as it is then.
    Message thread.
*/
class FolderTreeItem : public juce::TreeViewItem
{
public:
    /** A row for folderToShow; the two pointers are the list's relay and count
        map, which outlive every row.
    */
    FolderTreeItem (const juce::File& folderToShow, bool userFolder,
                    std::function<void (const juce::String&)>* selectionRelay,
                    std::map<juce::String, int>* counts);

    ~FolderTreeItem() override = default;

    /** True while folder is an existing directory. */
    bool mightContainSubItems() override;

    /** The folder's full path. */
    juce::String getUniqueName() const override;

    /** Opening lists the sub-folders when the row has none yet; closing
        deletes them.
    */
    void itemOpennessChanged (bool isNowOpen) override;

    int getItemHeight() const override { return 18; }

    void paintItem (juce::Graphics& g, int width, int height) override;

    /** Becoming selected reports the folder's full path through onSelect. */
    void itemSelectionChanged (bool isNowSelected) override;

    /** The row's text: the folder's name (its full path when it has none),
        followed by " (n)" when the counts hold n >= 0 for the full path.
    */
    juce::String getLabel() const;

    /** The current theme's bold font for a user folder, its regular font for a
        sub-folder, at height 12.
    */
    juce::Font getLabelFont() const;

    /** " (n)" when counts maps key to n >= 0, else empty. */
    static juce::String countSuffix (const std::map<juce::String, int>* counts, const juce::String& key);

    /** Paints a folder row of the tree: the selected background, icon 36
        "Open Folder" fitted into 12 x 12 at (4, (height - 12) / 2), and the
        label in font, in the accent colour when selected, else in the text
        colour at alpha.
    */
    static void paintRow (juce::Graphics& g, int width, int height, bool selected, juce::uint8 alpha,
                          const juce::Font& font, const juce::String& label);

    const juce::File folder;

    /** Set for the top-level rows of the list's folders; the panel's Remove
        action takes only those.
    */
    const bool isUserFolder;

    std::function<void (const juce::String&)>* onSelect = nullptr;
    std::map<juce::String, int>* fileCounts = nullptr;

private:
    void addSubFolderRows();

    // The list keeps weak references to its user-folder rows, so that a row
    // the panel deletes directly is seen as gone.
    JUCE_DECLARE_WEAK_REFERENCEABLE (FolderTreeItem)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderTreeItem)
};
