/*
 * Keeps three flags; GridClipboard::paste obeys the free flag, so a verdict of occupied blocks
 * pasting until it is hidden or judged again.
 */
#include "ui/main/GridDragTargets.h"

void GridDragTargets::showPastePreview (bool targetsFree, bool runsOff) noexcept
{
    free = targetsFree;
    overflow = runsOff;
    previewShown = true;
}

void GridDragTargets::hidePastePreview() noexcept
{
    free = true;
    previewShown = false;
}

void GridDragTargets::pasted() noexcept
{
    previewShown = false;
}

void GridDragTargets::dragChecked (bool targetsFree) noexcept
{
    free = targetsFree;
}
