#include "ui/main/GridCommands.h"

#include "engine/samples/FileNameAnalyser.h"
#include "model/BoxAddress.h"
#include "model/BoxIdRemap.h"
#include "model/Context.h"
#include "model/EventPayloads.h"
#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "ui/main/LaunchpadEditor.h"

#include <utility>

namespace gridCommands
{
namespace
{
namespace ids = projectIdentifiers;

bool isConvertibleTempo (int tempo)
{
    return tempo >= FileNameAnalyser::minTempo && tempo <= FileNameAnalyser::maxTempo;
}

/** A loop box (type 6) with a file and a tempo of its own other than target. */
bool needsConversion (const juce::var& box, int target)
{
    const auto bpm = GridBoxEdits::readKey (box, ids::bpm, 0);
    const auto path = box.hasProperty (ids::filePath) ? box[ids::filePath].toString() : juce::String();
    return GridBoxEdits::readKey (box, ids::type, 0) == 6 && path.isNotEmpty() && bpm != 0 && bpm != target;
}
} // namespace
} // namespace gridCommands

GridCommands::GridCommands (LaunchpadEditor& owner) : grid (owner)
{
}

void GridCommands::run (int code)
{
    auto& context = grid.context;

    switch (code)
    {
        case 1:
            deselect();
            break;

        case 2:
            context.clipboardFromCut = false;
            copySelection (true);
            break;

        case 3:
            context.pushHistorySnapshot();
            context.clipboardFromCut = true;
            copySelection (false);
            deleteSelection();
            break;

        case 4:
            pasteClipboard();
            break;

        case 5:
            context.clipboardFromCut = false;
            context.pushHistorySnapshot();
            deleteSelection();
            break;

        case 6:
            showPastePreview();
            break;

        case 7:
            hidePastePreview();
            break;

        case 10:
            convertSelectedTempo();
            break;

        case 11:
            context.pushHistorySnapshot();
            convertTempoAll();
            break;

        default:
            break;
    }
}

void GridCommands::deselect()
{
    grid.clearSelection();
    grid.refreshAllPads();
    grid.repaint();
}

void GridCommands::copySelection (bool deselectAfter)
{
    auto& context = grid.context;

    if (! grid.selection.isUsable())
        return;

    context.clipboardBoxes.clear();
    context.clipboardWidth = context.selectionRight - context.selectionLeft;
    context.clipboardHeight = context.selectionBottom - context.selectionTop;

    for (auto pad : grid.selection.padsByColumn())
        context.clipboardBoxes.push_back (grid.boxes.box (pad).clone());

    if (deselectAfter)
        grid.clearSelection();

    grid.refreshAllPads();
    grid.repaint();
}

void GridCommands::deleteSelection()
{
    if (! grid.selection.isUsable())
        return;

    const auto pads = grid.selection.padsByColumn();

    // The players stop the boxes: their slots at once, a loop's group at the next block.
    for (auto pad : pads)
        grid.boxes.stopPlayback (grid.boxes.box (pad));

    grid.boxes.empty (pads);
    grid.clearSelection();
    grid.context.releaseUnusedSlots();
    grid.send (LaunchpadEvent::refreshAfterHistory, 0, 0);
    grid.refreshAllPads();
    grid.repaint();
}

void GridCommands::showPastePreview()
{
    const auto& context = grid.context;

    if (context.clipboardBoxes.empty() || ! grid.selection.isUsable())
        return;

    grid.targetsFree = true;
    grid.pasteOverflow = false;
    size_t k = 0;

    for (int dc = 0; dc <= context.clipboardWidth; ++dc)
    {
        for (int dr = 0; dr <= context.clipboardHeight; ++dr, ++k)
        {
            if (k >= context.clipboardBoxes.size())
                continue;

            const auto& box = context.clipboardBoxes[k];
            const auto t = box.isObject() ? GridBoxEdits::readKey (box, gridCommands::ids::type, 100) : 0;
            const auto column = context.selectionLeft + dc;
            const auto row = context.selectionTop + dr;

            if (column > 7 || row > 7)
            {
                grid.pasteOverflow = true;
                continue;
            }

            if (t == 0)
                continue;

            const auto pad = column + 8 * row;
            grid.heldPads.push_back (pad);

            if (grid.boxes.typeAt (pad, 100) != 0)
                grid.targetsFree = false;
        }
    }

    grid.pastePreviewShown = true;
    grid.refreshAllPads();
    grid.repaint();
}

void GridCommands::hidePastePreview()
{
    grid.heldPads.clear();
    grid.targetsFree = true;
    grid.pastePreviewShown = false;
    grid.refreshAllPads();
    grid.repaint();
}

void GridCommands::pasteClipboard()
{
    namespace ids = gridCommands::ids;
    auto& context = grid.context;

    if (grid.targetsFree)
        context.pushHistorySnapshot();

    // Refused without a selection, and while the last preview found an occupied pad.
    if (! grid.selection.isUsable() || ! grid.targetsFree)
        return;

    grid.pastePreviewShown = false;
    const auto columnSpan = context.clipboardWidth;
    const auto rowSpan = context.clipboardHeight;
    const auto expected = columnSpan >= 0 && rowSpan >= 0 ? (juce::int64) (columnSpan + 1) * (rowSpan + 1) : -1;
    std::vector<juce::var> loadList;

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

                const auto t = GridBoxEdits::readKey (b, ids::type, 100);

                if (t == 5 || t == 6)
                {
                    const auto n = grid.boxes.boxId (c + 8 * r);

                    if (context.clipboardFromCut)
                        pairs.push_back ({ GridBoxEdits::readKey (b, ids::id, 0), n });

                    b.getDynamicObject()->setProperty (ids::id, n);
                    loadList.push_back (b);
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

        context.clipboardFromCut = false;
    }

    for (const auto& b : loadList)
    {
        LaunchpadEditor::addLogLine (context, "Pasting, type: " + juce::String (GridBoxEdits::readKey (b, ids::type, 100)));
        pendingSampleLoads.addIfNotAlreadyThere ((int) b[ids::id]);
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

void GridCommands::loadPastedSamples()
{
    if (pendingSampleLoads.isEmpty())
        return;

    auto& loader = grid.processor.getSampleLoader();

    if (loader.isBusy())
    {
        juce::Timer::callAfterDelay (100, [safe = grid.self] {
            if (auto* g = safe.getComponent())
                g->commands.loadPastedSamples();
        });
        return;
    }

    loader.startLoadBoxList (std::exchange (pendingSampleLoads, {}));
    grid.pasteLoadRunning = true;
    grid.loaderWaiting = true;
    grid.loaderFinished = false;
}

void GridCommands::convertSelectedTempo()
{
    grid.context.pushHistorySnapshot();

    if (! grid.selection.isUsable())
        return;

    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    const auto target = EventPayloads::readTargetTempo (grid.settings);

    if (! target.has_value() || ! gridCommands::isConvertibleTempo (*target))
        return;

    // Chosen from the box data alone: the files are read by the loader's job.
    juce::Array<int> boxIds;

    for (auto pad : grid.selection.padsByColumn())
    {
        const auto& box = grid.boxes.box (pad);
        const auto id = GridBoxEdits::readKey (box, gridCommands::ids::id, 0);

        if (id != 0 && gridCommands::needsConversion (box, *target))
            boxIds.add (id);
    }

    if (! boxIds.isEmpty())
        startTempoConversion (std::move (boxIds), *target);

    grid.repaint();
}

void GridCommands::convertTempoAll()
{
    namespace ids = gridCommands::ids;
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    const auto target = grid.settings.getProperty (ids::bpm).isVoid() ? 0 : (int) grid.settings.getProperty (ids::bpm);

    if (! gridCommands::isConvertibleTempo (target))
        return;

    juce::Array<int> boxIds;

    for (int n = 1; n <= BoxAddress::maxBoxId; ++n)
        if (gridCommands::needsConversion (BoxAddress::findBox (grid.context.projectData, n), target))
            boxIds.add (n);

    if (boxIds.isEmpty())
        return;

    startTempoConversion (std::move (boxIds), target);
    grid.refreshAllPads();
    grid.repaint();
}

void GridCommands::startTempoConversion (juce::Array<int> boxIds, int tempo)
{
    auto& loader = grid.processor.getSampleLoader();

    // Held by the completion while it can still come: a cancelled job drops it
    // unseen (SampleLoader::cancel), and the tick then ends the wait itself.
    const auto completion = std::make_shared<int> (0);

    // The loader posts this to the message thread; it posts the end once more.
    const auto started = loader.startUpdateBpm (std::move (boxIds), tempo, [safe = grid.self, completion] {
        auto* g = safe.getComponent();

        if (g == nullptr)
            return;

        // No file could be assigned again: the spinner closes, nothing else is sent.
        if (g->processor.getSampleLoader().getConvertedBoxCount() == 0)
        {
            g->loaderWaiting = g->loaderFinished = true;
            return;
        }

        juce::MessageManager::callAsync ([safe, completion] {
            if (auto* later = safe.getComponent())
                later->finishTempoConversion();
        });
    });

    if (! started)
        return;

    conversionCompletion = completion;
    conversionAwaited = true;
    grid.loaderWaiting = true;
    grid.loaderFinished = false;
    grid.processor.showSpinner ("Converting sample BPM", {});
}

void GridCommands::finishTempoConversion()
{
    auto& context = grid.context;
    context.syncClipSlots();
    context.rebuildTimeline();
    context.modalEvents.emit (ModalTypes::ProjectReloaded, {});
    grid.loaderWaiting = grid.loaderFinished = true;
    grid.send (LaunchpadEvent::refreshAfterHistory, 0, 0);
}

void GridCommands::pollLoader()
{
    auto& loader = grid.processor.getSampleLoader();

    // A paste's samples are in: the spinner closes below.
    if (grid.pasteLoadRunning && ! loader.isBusy())
    {
        grid.pasteLoadRunning = false;
        grid.loaderWaiting = grid.loaderFinished = true;
    }

    // A cancelled conversion never reports: its spinner must not show progress forever.
    if (conversionAwaited && grid.loaderWaiting && conversionCompletion.expired())
        grid.loaderFinished = true;

    if (grid.loaderWaiting)
    {
        if (grid.loaderFinished)
        {
            grid.loaderWaiting = grid.loaderFinished = false;
            conversionAwaited = false;
            grid.context.modalEvents.emit (ModalTypes::HideSpinner, {});
            loaderStopPending = loader.isBusy();
        }
        else
        {
            grid.processor.showLoaderProgress();
        }
    }

    // The job has ended: its thread is let go once it has run out, never waited for here.
    if (loaderStopPending && (! loader.isBusy() || ! loader.isThreadRunning()))
    {
        loader.cancel();
        loaderStopPending = false;
    }
}
