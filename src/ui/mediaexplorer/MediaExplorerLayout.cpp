/*
 * Computes the panel's geometry from top to bottom, each piece placed from the one above it.
 * freeHeight first takes the fixed parts off the panel's height; compute then divides the rest
 * between the tree and the file list by splitRatio. The same freeHeight is the scale for
 * draggedSplit, which turns pixels of a drag into a ratio, so both must be given the same heights.
 * inSplitBand tells where such a drag may begin.
 */
#include "ui/mediaexplorer/MediaExplorerLayout.h"

#include "ui/mediaexplorer/MediaExplorerFilter.h"

#include <algorithm>
#include <cstdlib>

namespace mediaExplorerLayout
{
constexpr int toolbarY = 8;
constexpr int buttonGap = 4;
constexpr int minimumFolderListHeight = 60;
constexpr int minimumFileListHeight = 40;
constexpr int fixedRowsHeight = 72;
constexpr int detailsExtra = 30;
constexpr int splitBandHalfWidth = 5;
constexpr float minimumSplit = 0.15f;
constexpr float maximumSplit = 0.85f;
constexpr int playerBottomGap = 47;
constexpr int playerHeight = 29;
} // namespace mediaExplorerLayout

int MediaExplorerLayout::sectionHeaderHeight (int toggleHeight)
{
    return std::max (16, toggleHeight);
}

int MediaExplorerLayout::filesHeaderHeight (int toggleHeight)
{
    // A toggle 10 high gives headers of 16 and 24; one 30 high gives 30 for both.
    return std::max (24, sectionHeaderHeight (toggleHeight));
}

int MediaExplorerLayout::freeHeight (int height, int toggleHeight)
{
    // With a height of 600 and toggles 20 high: 600 - 46 - 24 - 20 - 72 = 438. A panel too low for
    // its fixed parts gets 0, not a negative height.
    return std::max (0, height - foldersTop - filesHeaderHeight (toggleHeight) - sectionHeaderHeight (toggleHeight)
                            - mediaExplorerLayout::fixedRowsHeight);
}

MediaExplorerLayout::Bounds MediaExplorerLayout::compute (const Input& in)
{
    namespace local = mediaExplorerLayout;
    Bounds out;
    const auto w = in.width;
    const auto step = in.buttonWidth + local::buttonGap;

    // Buttons 30 wide make a step of 34, so they start at 0, 34, 68 and 102.
    for (int i = 0; i < (int) out.toolbar.size(); ++i)
        out.toolbar[(size_t) i] = { i * step, local::toolbarY, in.buttonWidth, in.buttonHeight };

    const auto hs = sectionHeaderHeight (in.toggleHeight);
    const auto hh = filesHeaderHeight (in.toggleHeight);
    out.foldersToggle = { w - 25, foldersTop - 2, in.toggleWidth, in.toggleHeight };

    const auto freeSpace = freeHeight (in.height, in.toggleHeight);
    const auto extra = in.filesShown && in.detailsShown ? local::detailsExtra : 0;

    if (in.foldersShown)
    {
        // Of 438 free pixels a ratio of 0.33 gives the tree 145; with the files hidden it takes
        // all 438. The minimum is applied last and wins over the ratio.
        out.folderListHeight = in.filesShown ? juce::roundToInt (in.splitRatio * (float) freeSpace) : freeSpace;
        out.folderListHeight = std::max (local::minimumFolderListHeight, out.folderListHeight);
        out.folderListTop = foldersTop + hs + 4;
        out.folderList = { listInset, out.folderListTop, w - 2 * listInset, out.folderListHeight };
        out.filesHeaderY = out.folderListTop + out.folderListHeight + 4;
    }
    else
    {
        // The folder list's bounds, top and height stay zero here; the files header moves up under
        // the folders header.
        out.filesHeaderY = foldersTop + hs + 4;
    }

    out.filesToggle = { w - 25, out.filesHeaderY + (hh - in.toggleHeight) / 2, in.toggleWidth, in.toggleHeight };
    out.filter = { 0, out.filesHeaderY, w,
                   in.detailsShown ? MediaExplorerFilter::heightWithDetails : MediaExplorerFilter::topRowHeight };

    // Continuing the example: the tree starts at 70, the files header at 70 + 145 + 4 = 219 and
    // the list at 219 + 24 + 4 = 247, 438 - 145 = 293 high. With details shown it starts 34 lower
    // and is 30 shorter.
    const auto listY = out.filesHeaderY + hh + (extra > 0 ? extra + 4 : 0) + 4;
    const auto listHeight = std::max (local::minimumFileListHeight,
                                      freeSpace - (in.foldersShown ? out.folderListHeight : 0) - extra);
    out.fileList = { listInset, listY, w - 2 * listInset, listHeight };
    out.player = { 0, in.height - local::playerBottomGap, w, local::playerHeight };
    return out;
}

bool MediaExplorerLayout::inSplitBand (int y, int filesHeaderY, bool bothShown)
{
    // The centre is the middle of the 4 pixel gap above the files header. For a header at 219 that
    // is 217, and the strict comparison accepts 213 to 221.
    return bothShown && std::abs (y - (filesHeaderY - 2)) < mediaExplorerLayout::splitBandHalfWidth;
}

float MediaExplorerLayout::draggedSplit (float startRatio, int dy, int freeSpace)
{
    // dy counts from the start of the drag, not from the last move. From 0.33 with 400 free
    // pixels, 100 down gives 0.58, while 300 down gives 1.08, held at 0.85.
    return juce::jlimit (mediaExplorerLayout::minimumSplit, mediaExplorerLayout::maximumSplit,
                         startRatio + (float) dy / (float) freeSpace);
}
