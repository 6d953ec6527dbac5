#include "ui/main/GridCommands.h"

#include "model/Context.h"
#include "processor/TsAudioProcessor.h"
#include "ui/main/GridLoaderState.h"
#include "ui/main/LaunchpadEditor.h"

GridCommands::GridCommands (LaunchpadEditor& owner, GridLoaderState& wait) : grid (owner), loaderWait (wait)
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
            grid.clipboard.copySelection (true);
            break;

        case 3:
            context.pushHistorySnapshot();
            context.clipboardFromCut = true;
            grid.clipboard.copySelection (false);
            grid.clipboard.deleteSelection();
            break;

        case 4:
            grid.clipboard.paste();
            break;

        case 5:
            context.clipboardFromCut = false;
            context.pushHistorySnapshot();
            grid.clipboard.deleteSelection();
            break;

        case 6:
            grid.clipboard.showPastePreview();
            break;

        case 7:
            grid.clipboard.hidePastePreview();
            break;

        case 10:
            grid.tempo.convertSelected();
            break;

        case 11:
            context.pushHistorySnapshot();
            grid.tempo.convertAll();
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

void GridCommands::pollLoader()
{
    auto& loader = grid.processor.getSampleLoader();

    switch (loaderWait.poll (loader.isBusy(), grid.tempo.wasAbandoned()))
    {
        case GridLoaderState::Step::close:
            grid.tempo.endWait();
            grid.context.modalEvents.emit (ModalTypes::HideSpinner, {});
            loaderStopPending = loader.isBusy();
            break;

        case GridLoaderState::Step::showProgress:
            grid.processor.showLoaderProgress();
            break;

        case GridLoaderState::Step::none:
            break;
    }

    // The job has ended: its thread is let go once it has run out, never waited for here.
    if (loaderStopPending && (! loader.isBusy() || ! loader.isThreadRunning()))
    {
        loader.cancel();
        loaderStopPending = false;
    }
}
