/*
 * Forwards redraws and the end of the selection to the view, and puts button events on the
 * context's launchpad bus, with velocity narrowed to a byte.
 */
#include "ui/main/GridReach.h"

#include "model/Context.h"
#include "ui/main/GridView.h"

void GridReach::refreshPad (int index)
{
    view.refreshPad (index);
}

void GridReach::refreshAllPads()
{
    view.refreshAllPads();
}

void GridReach::repaint()
{
    view.repaintGrid();
}

void GridReach::clearSelection()
{
    view.clearSelection();
}

void GridReach::send (int kind, int index, int velocity)
{
    context.launchpadEvents.emit ({ kind, index, (juce::uint8) velocity, 0 });
}
