#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where the media explorer panel puts its pieces at a size: the toolbar,
    the folders header with its toggle, the folder tree and the file list
    sharing the free height by the split, the files header (the filter bar)
    with its toggle, and the preview strip; and the band around the files
    header where a drag moves the split. Geometry only: it keeps nothing.

    Message thread only.
*/
class MediaExplorerLayout
{
public:
    /** The panel's size, its buttons' preferred sizes and what it shows. */
    struct Input
    {
        int width = 0, height = 0;
        int buttonWidth = 0, buttonHeight = 0; ///< a toolbar button
        int toggleWidth = 0, toggleHeight = 0; ///< a section toggle
        bool foldersShown = true, filesShown = true, detailsShown = false;
        float splitRatio = 0.33f;
    };

    /** The pieces' places; a hidden section's list keeps its old bounds. */
    struct Bounds
    {
        std::array<juce::Rectangle<int>, 4> toolbar; ///< add, remove, stop, auto preview
        juce::Rectangle<int> foldersToggle, folderList, filesToggle, filter, fileList, player;
        int folderListTop = 0, folderListHeight = 0, filesHeaderY = 0;
    };

    static Bounds compute (const Input& input);

    /** The top of the folders section and of its header. */
    static constexpr int foldersTop = 46;

    /** The lists' and the separators' distance from the panel's sides. */
    static constexpr int listInset = 6;

    /** The folders header's height, down to its separator. */
    static int sectionHeaderHeight (int toggleHeight);

    /** The files header's height, down to its separator. */
    static int filesHeaderHeight (int toggleHeight);

    /** The height free for the tree and the file list. */
    static int freeHeight (int height, int toggleHeight);

    /** Whether y lies in the split band: both sections shown, within a few
        pixels of the line above the files header.
    */
    static bool inSplitBand (int y, int filesHeaderY, bool bothShown);

    /** The tree's share of the free height after a drag of dy pixels from
        startRatio, within its limits.
    */
    static float draggedSplit (float startRatio, int dy, int freeSpace);
};
