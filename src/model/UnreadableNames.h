#pragma once

#include "model/FolderScan.h"

/** What an open, a drop or a scan left out because names were not strict
    UTF-8 (FolderScan): files by their own names, and folders, whose files
    are then counted rather than loaded.

    A plain value; any thread.
*/
struct UnreadableNames
{
    int files = 0; ///< files left out for their own names
    int folders = 0; ///< folders left out for theirs
    int filesInFolders = 0; ///< the audio files counted inside those folders
    bool countCut = false; ///< a folder's count stopped at its bound: at least filesInFolders

    [[nodiscard]] bool any() const noexcept { return files > 0 || folders > 0; }

    /** Counts a folder left out, holding what inside counted. One found
        inside a folder being walked is counted only when it holds audio
        files (or may, as its count was cut): one of text alone loses the
        user nothing. One the user chose or dropped (chosen) is always told.
    */
    void addFolder (const FolderScan::FileCount& inside, bool chosen);

    UnreadableNames& operator+= (const UnreadableNames& other) noexcept;
};
