#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** The "All Folders" row at the top of the media folder tree, present while
    there are two or more user folders; selecting it reports "*ALL*".
    Message thread.
*/
class AllFoldersTreeItem : public juce::TreeViewItem
{
public:
    /** The two pointers are the list's relay and count map, which outlive the row. */
    AllFoldersTreeItem (std::function<void (const juce::String&)>* selectionRelay,
                        std::map<juce::String, int>* counts);

    ~AllFoldersTreeItem() override = default;

    bool mightContainSubItems() override { return false; }

    /** "__ALL_FOLDERS__". */
    juce::String getUniqueName() const override { return uniqueName; }

    int getItemHeight() const override { return 22; }

    void paintItem (juce::Graphics& g, int width, int height) override;

    /** Becoming selected reports "*ALL*" through onSelect. */
    void itemSelectionChanged (bool isNowSelected) override;

    /** "All Folders", followed by " (n)" when the counts hold n >= 0 for "*ALL*". */
    juce::String getLabel() const;

    /** The current theme's bold font at height 12. */
    static juce::Font getLabelFont();

    /** The token this row stands for in selection and drag reports and in the counts. */
    static constexpr const char* allToken = "*ALL*";

    static constexpr const char* uniqueName = "__ALL_FOLDERS__";

    std::function<void (const juce::String&)>* onSelect = nullptr;
    std::map<juce::String, int>* fileCounts = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AllFoldersTreeItem)
};
