/*
 * Turns command codes into clipboard and tempo calls, and follows the loader jobs they start. The
 * cut flag and some of the history snapshots are set here around the clipboard's calls, so the
 * order of steps within a case matters. pollLoader closes the spinner first and may let the
 * loader's thread go only on a later call.
 */
#include "ui/main/GridCommands.h"

#include "model/Context.h"
#include "processor/TsAudioProcessor.h"
#include "ui/main/GridClipboard.h"
#include "ui/main/GridLoaderState.h"
#include "ui/main/GridTempoConversion.h"
#include "ui/main/GridView.h"

GridCommands::GridCommands (TsAudioProcessor& owner, GridView& gridView, GridClipboard& blockCommands,
                            GridTempoConversion& tempoConversion, GridLoaderState& wait)
    : processor (owner), view (gridView), clipboard (blockCommands), tempo (tempoConversion), loaderWait (wait)
{
}

void GridCommands::run (int code)
{
    auto& context = processor.getContext();

    switch (code)
    {
        case 1:
            deselect();
            break;

        case 2:
            context.clipboardFromCut = false;
            clipboard.copySelection (true);
            break;

        case 3:
            // The snapshot comes first, while the boxes are still there. The copy keeps the
            // selection because the deletion after it needs one.
            context.pushHistorySnapshot();
            context.clipboardFromCut = true;
            clipboard.copySelection (false);
            clipboard.deleteSelection();
            break;

        // No snapshot is pushed here, since paste takes its own.
        case 4:
            clipboard.paste();
            break;

        case 5:
            context.clipboardFromCut = false;
            context.pushHistorySnapshot();
            clipboard.deleteSelection();
            break;

        case 6:
            clipboard.showPastePreview();
            break;

        case 7:
            clipboard.hidePastePreview();
            break;

        case 10:
            tempo.convertSelected();
            break;

        case 11:
            context.pushHistorySnapshot();
            tempo.convertAll();
            break;

        default:
            break;
    }
}

void GridCommands::deselect()
{
    view.clearSelection();
    view.refreshAllPads();
    view.repaintGrid();
}

void GridCommands::pollLoader()
{
    auto& loader = processor.getSampleLoader();

    switch (loaderWait.poll (loader.isBusy(), tempo.wasAbandoned()))
    {
        case GridLoaderState::Step::close:
            tempo.endWait();
            processor.getContext().modalEvents.emit (ModalTypes::HideSpinner, {});
            // An abandoned job can still be running when the spinner closes; the cancel below then
            // waits for a later tick.
            loaderStopPending = loader.isBusy();
            break;

        case GridLoaderState::Step::showProgress:
            processor.showLoaderProgress();
            break;

        case GridLoaderState::Step::none:
            break;
    }

    // The job has ended: its thread is let go once it has run out, never waited for here.
    if (loaderStopPending && (! loader.isBusy() || ! loader.isThreadRunning()))
    {
        // Clearing the flag afterwards keeps this request from cancelling a later job.
        loader.cancel();
        loaderStopPending = false;
    }
}
