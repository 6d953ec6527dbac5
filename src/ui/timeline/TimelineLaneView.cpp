/*
 * Keeps scroll, playback and pointer values in step. The pressed row is stored relative to the
 * first visible bar, so after a scroll followScroll must run before barUnderPointer is read again.
 */
#include "ui/timeline/TimelineLaneView.h"

void TimelineLaneView::showFromBar (int barToShow) noexcept
{
    first = barToShow;
    wheel = (float) barToShow;
}

void TimelineLaneView::keepWithin (int maxFirstBar) noexcept
{
    if (first > maxFirstBar)
        first = maxFirstBar;

    // The lower limit comes last, so a negative maxFirstBar still ends at bar 0.
    first = first < 0 ? 0 : first;
    wheel = (float) first;
}

void TimelineLaneView::playTo (double position) noexcept
{
    lastPlay = play;
    play = position;
}

bool TimelineLaneView::followTransport (bool followingHost, bool running) noexcept
{
    if (followingHost == hostPlaying && running == transportPlaying)
        return false;

    hostPlaying = followingHost;
    transportPlaying = running;
    return true;
}

void TimelineLaneView::pointTo (int pointerXToUse, int pointerYToUse) noexcept
{
    x = pointerXToUse;
    y = pointerYToUse;
}

void TimelineLaneView::pressAt (int columnToUse, int rowToUse) noexcept
{
    column = columnToUse;
    row = rowToUse;
    // With bar 8 at the top, row 3 is bar 11.
    bar = rowToUse == -1 ? -1 : first + rowToUse;
}

void TimelineLaneView::pressBar (int barToUse) noexcept
{
    bar = barToUse;
    row = barToUse - first;
}

void TimelineLaneView::followScroll() noexcept
{
    bar = row == -1 ? -1 : first + row;
}

void TimelineLaneView::forgetPointer() noexcept
{
    rightButton = false;
    x = y = column = row = bar = -1;
}
