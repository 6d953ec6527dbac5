#include "ui/main/GridLoaderState.h"

void GridLoaderState::startWaiting() noexcept
{
    waiting = true;
    finished = false;
}

void GridLoaderState::pasteLoadStarted() noexcept
{
    pasteLoadRunning = true;
    startWaiting();
}

void GridLoaderState::finish() noexcept
{
    waiting = finished = true;
}

GridLoaderState::Step GridLoaderState::poll (bool loaderBusy, bool abandoned) noexcept
{
    // A paste's samples are in: the spinner closes below.
    if (pasteLoadRunning && ! loaderBusy)
    {
        pasteLoadRunning = false;
        finish();
    }

    // A cancelled job never reports: its spinner must not show progress forever.
    if (waiting && abandoned)
        finished = true;

    if (! waiting)
        return Step::none;

    if (! finished)
        return Step::showProgress;

    waiting = finished = false;
    return Step::close;
}
