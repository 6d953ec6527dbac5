/*
 * Copies, deletes, previews and pastes rectangular blocks of boxes through the clipboard kept in
 * the context. The clipboard is a flat list in column order plus two spans, so copying, previewing
 * and pasting must go through columns outside and rows inside to match the cells. The preview
 * leaves its verdict in GridDragTargets, and pasting obeys it. Pasted audio boxes get new ids,
 * then wait in pendingSampleLoads until the loader is idle.
 */
#include "ui/main/GridClipboard.h"

#include "model/BoxIdRemap.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "ui/main/GridBoxEdits.h"
#include "ui/main/GridDragTargets.h"
#include "ui/main/GridHeld.h"
#include "ui/main/GridLoaderState.h"
#include "ui/main/GridSelection.h"

#include <utility>

namespace gridClipboard
{
namespace ids = projectIdentifiers;
} // namespace gridClipboard

GridClipboard::GridClipboard (GridReach reach, GridDragTargets& dragTargets, GridLoaderState& wait)
    : grid (reach), targets (dragTargets), loaderWait (wait)
{
}

void GridClipboard::copySelection (bool deselectAfter)
{
    auto& context = grid.context;

    if (! grid.selection.isUsable())
        return;

    context.clipboardBoxes.clear();
    // Spans are last minus first with both ends included: columns 2 to 4 give 2, which paste turns
    // back into 3 columns.
    context.clipboardWidth = context.selectionRight - context.selectionLeft;
    context.clipboardHeight = context.selectionBottom - context.selectionTop;

    // Clones keep later edits of the grid out of the clipboard; a plain var copy would share the
    // same object.
    for (auto pad : grid.selection.padsByColumn())
        context.clipboardBoxes.push_back (grid.boxes.box (pad).clone());

    if (deselectAfter)
        grid.clearSelection();

    grid.refreshAllPads();
    grid.repaint();
}

void GridClipboard::deleteSelection()
{
    if (! grid.selection.isUsable())
        return;

    const auto pads = grid.selection.padsByColumn();

    // The players stop the boxes: their slots at once, a loop's group at the next block.
    for (auto pad : pads)
        grid.boxes.stopPlayback (grid.boxes.box (pad));

    // Emptied only after the stops, which need the boxes as they were; unused slots are released
    // once the boxes are empty.
    grid.boxes.empty (pads);
    grid.clearSelection();
    grid.context.releaseUnusedSlots();
    grid.send (LaunchpadEvent::refreshAfterHistory, 0, 0);
    grid.refreshAllPads();
    grid.repaint();
}

void GridClipboard::showPastePreview()
{
    const auto& context = grid.context;

    if (context.clipboardBoxes.empty() || ! grid.selection.isUsable())
        return;

    auto free = true;
    auto overflow = false;
    size_t k = 0;

    for (int dc = 0; dc <= context.clipboardWidth; ++dc)
    {
        for (int dr = 0; dr <= context.clipboardHeight; ++dr, ++k)
        {
            if (k >= context.clipboardBoxes.size())
                continue;

            const auto& box = context.clipboardBoxes[k];
            // An object without a type reads as 100 and so counts as a box; a cell that is no
            // object counts as empty.
            const auto t = box.isObject() ? VarReader::readInt (box, gridClipboard::ids::type, 100) : 0;
            const auto column = context.selectionLeft + dc;
            const auto row = context.selectionTop + dr;

            // Cells beyond column or row 7 mark the overflow but do not refuse the paste, which
            // leaves them out. A block two columns wide placed at column 7 loses its second
            // column.
            if (column > 7 || row > 7)
            {
                overflow = true;
                continue;
            }

            if (t == 0)
                continue;

            const auto pad = column + 8 * row;
            grid.held.addTarget (pad);

            if (grid.boxes.typeAt (pad, 100) != 0)
                free = false;
        }
    }

    targets.showPastePreview (free, overflow);
    grid.refreshAllPads();
    grid.repaint();
}

void GridClipboard::hidePastePreview()
{
    grid.held.clearPads();
    targets.hidePastePreview();
    grid.refreshAllPads();
    grid.repaint();
}

void GridClipboard::paste()
{
    namespace ids = gridClipboard::ids;
    auto& context = grid.context;

    // Taken before the first change, so the snapshot holds the boxes as they were before the
    // paste.
    if (targets.areFree())
        context.pushHistorySnapshot();

    // Refused without a selection, and while the last preview found an occupied pad.
    if (! grid.selection.isUsable() || ! targets.areFree())
        return;

    targets.pasted();
    const auto columnSpan = context.clipboardWidth;
    const auto rowSpan = context.clipboardHeight;
    // Spans 2 and 1 expect 3 * 2 = 6 boxes. A negative span gives -1, which no size equals, so the
    // list is then not indexed at all.
    const auto expected = columnSpan >= 0 && rowSpan >= 0 ? (juce::int64) (columnSpan + 1) * (rowSpan + 1) : -1;
    // The pasted audio boxes with the ids the paste gave them.
    std::vector<std::pair<juce::var, int>> loadList;

    if ((juce::int64) context.clipboardBoxes.size() == expected)
    {
        BoxIdRemap::IdPairs pairs;
        size_t k = 0;

        for (int c = context.selectionLeft; c <= context.selectionLeft + columnSpan; ++c)
        {
            for (int r = context.selectionTop; r <= context.selectionTop + rowSpan; ++r, ++k)
            {
                if (c >= 8 || r >= 8)
                    continue;

                auto b = context.clipboardBoxes[k].clone();

                if (! b.isObject())
                    continue;

                const auto t = VarReader::readInt (b, ids::type, 100);

                if (t == 5 || t == 6)
                {
                    const auto n = grid.boxes.boxId (c + 8 * r);

                    // Only a cut moves boxes: each pair is the old id and the new one, and choke
                    // and timeline references follow it below. A copy leaves those references with
                    // the original.
                    if (context.clipboardFromCut)
                        pairs.push_back ({ VarReader::readInt (b, ids::id, 0), n });

                    b.getDynamicObject()->setProperty (ids::id, n);
                    loadList.push_back ({ b, n });
                }

                // An empty cell of the copied block never erases a target.
                if (t != 0)
                    grid.boxes.box (c + 8 * r) = b;
            }
        }

        if (context.clipboardFromCut && ! pairs.empty())
        {
            BoxIdRemap::remapChokeIds (context, pairs);
            BoxIdRemap::remapTimelineIds (context, pairs);
        }

        // A second paste of the same cut is a plain copy, since the references have already moved
        // to the first one.
        context.clipboardFromCut = false;
    }

    for (const auto& [b, id] : loadList)
    {
        context.textLog.add ("Pasting, type: " + juce::String (VarReader::readInt (b, ids::type, 100)));
        pendingSampleLoads.addIfNotAlreadyThere (id);
    }

    if (! loadList.empty())
    {
        grid.processor.showSpinner ("Loading samples", {});
        loadPastedSamples();
    }

    grid.clearSelection();
    grid.send (LaunchpadEvent::refreshAfterHistory, 0, 0);
    grid.refreshAllPads();
    grid.repaint();
}

void GridClipboard::loadPastedSamples()
{
    // Two pastes while the loader is busy leave two timers running; the first to find it idle
    // takes the whole list, and the second ends here.
    if (pendingSampleLoads.isEmpty())
        return;

    auto& loader = grid.processor.getSampleLoader();

    if (loader.isBusy())
    {
        // The weak reference covers a clipboard that is gone when the timer fires.
        juce::Timer::callAfterDelay (100, [weak = juce::WeakReference<GridClipboard> (this)] {
            if (auto* clipboard = weak.get())
                clipboard->loadPastedSamples();
        });
        return;
    }

    loader.startLoadBoxList (std::exchange (pendingSampleLoads, {}));
    loaderWait.pasteLoadStarted();
}
