/*
 * Keeps the list of selected clips and the focused cell, and mirrors a lone selected clip as a
 * highlight on the 8 by 8 grid. Shift clicks and a released rubber band both run through
 * selectRectangle and finishRectangleSelection, while plain and ctrl clicks run through
 * selectClip. A rectangle or toggle that leaves nothing selected ends in clearSelection. The focus
 * is a stored clip plus a separate flag, so the clip is still known while its outline is hidden.
 */
#include "ui/timeline/TimelineLaneSelection.h"

#include "model/BoxAddress.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ProjectSettingsKeys.h"
#include "ui/timeline/TimelineDragState.h"
#include "ui/timeline/TimelineLaneCells.h"
#include "ui/timeline/TimelineLaneGeometry.h"
#include "ui/timeline/TimelineLaneHost.h"
#include "ui/timeline/TimelineLaneView.h"

#include <algorithm>
#include <set>
#include <utility>

// The settings tree is held by value, but copies of a juce::ValueTree share one node, so the page
// number written here reaches the Context's settings.
TimelineLaneSelection::TimelineLaneSelection (TimelineLaneHost& hostToUse, const TimelineLaneGeometry& geometryToUse, const TimelineLaneCells& cellsToUse, const TimelineLaneView& viewToUse, TimelineDragState& dragToUse, Context& contextToUse)
    : host (hostToUse),
      geometry (geometryToUse),
      cells (cellsToUse),
      view (viewToUse),
      drag (dragToUse),
      context (contextToUse),
      settings (contextToUse.settings)
{
}

bool TimelineLaneSelection::isClip (const TimelineClip& clip) noexcept
{
    return clip.active && clip.kind != TimelineClip::kindNone;
}

// Kind and end bar are left out, so a copy taken before a clip's end moved still matches. The
// start bar is part of the identity.
bool TimelineLaneSelection::sameClip (const TimelineClip& a, const TimelineClip& b) noexcept
{
    return a.slotId == b.slotId && a.startBar == b.startBar && a.lane == b.lane;
}

void TimelineLaneSelection::clickOn (const TimelineClip& clip, const juce::ModifierKeys& mods)
{
    if (! mods.isShiftDown() || selected.empty())
        selectClip (clip, mods.isCtrlDown());
    else
        extendSelection (clip);
}

void TimelineLaneSelection::refreshFrom (const TimelineBars& bars)
{
    // The lookup goes by start bar and lane alone, so whatever now sits in that cell replaces the
    // entry, even with another box id. A cell outside the rebuilt bars leaves the old copy as it
    // was.
    const auto refreshed = [&bars] (const TimelineClip& clip) {
        if (clip.startBar >= 0 && clip.startBar < bars.size() && clip.lane >= 0
            && clip.lane < bars.getReference (clip.startBar).size())
            return bars.getReference (clip.startBar).getReference (clip.lane);

        return clip;
    };

    focus = refreshed (focus);

    for (auto& clip : selected)
        clip = refreshed (clip);

    // The selection never holds empty cells (an undo may have emptied one).
    selected.erase (std::remove_if (selected.begin(), selected.end(),
                                    [] (const TimelineClip& c) { return ! isClip (c); }),
                    selected.end());
}

void TimelineLaneSelection::hideFocusWhileDragging() noexcept
{
    focused = false;
}

void TimelineLaneSelection::focusSelectionAgain() noexcept
{
    if (! selected.empty())
        focused = true;
}

// The selection must not be empty, since front() on an empty vector is undefined. Nothing is
// clamped here, so the offsets have to keep the clips within the arrangement.
void TimelineLaneSelection::moveSelectionBy (int bars, int lanesAcross)
{
    for (auto& clip : selected)
    {
        clip.startBar += bars;
        clip.endBar += bars;
        clip.lane += lanesAcross;
    }

    focus = selected.front();
    focused = true;
}

// The clip passed in must still carry its old start bar, because sameClip compares starts. The
// focus is a separate copy and needs its own update.
void TimelineLaneSelection::followResize (const TimelineClip& clip, int newStart) noexcept
{
    for (auto& s : selected)
        if (sameClip (s, clip))
            s.startBar = newStart;

    if (sameClip (focus, clip))
        focus.startBar = newStart;
}

//==============================================================================
void TimelineLaneSelection::beginRubberBand (int column, int row)
{
    // Column 0 is no lane, so column 3 means lane 2. The bar comes from the view's stored press,
    // which must be registered before this runs.
    if (column >= 1 && row >= 0)
    {
        band.active = true;
        band.startBar = band.endBar = view.barUnderPointer();
        band.startLane = band.endLane = column - 1;
    }
}

void TimelineLaneSelection::extendRubberBand (int column, int row)
{
    if (band.active && row >= 0 && column >= 1)
    {
        // With bar 12 at the top, row 5 puts the corner on bar 17. It may lie before the start;
        // releaseRubberBand sorts the two.
        band.endBar = view.firstVisibleBar() + row;
        band.endLane = column - 1;
        host.repaintOverlay();
    }
}

void TimelineLaneSelection::scrollRubberBandTo (int bar) noexcept
{
    band.endBar = bar;
}

void TimelineLaneSelection::keepRubberBandIn (int barCount) noexcept
{
    // With 32 bars a corner at 40 comes back to 31. The inner jmax keeps the limits in order when
    // there are no bars.
    band.endBar = juce::jlimit (0, juce::jmax (0, barCount - 1), band.endBar);
}

void TimelineLaneSelection::cancelRubberBand() noexcept
{
    band.active = false;
}

void TimelineLaneSelection::releaseRubberBand()
{
    band.active = false;
    selectRectangle (juce::jmin (band.startBar, band.endBar), juce::jmax (band.startBar, band.endBar),
                     juce::jmin (band.startLane, band.endLane), juce::jmax (band.startLane, band.endLane));
    finishRectangleSelection();
}

// Walks bars first, then lanes, so the first entry, and with it the next shift-click anchor, is
// the clip met earliest in that order.
void TimelineLaneSelection::selectRectangle (int bar1, int bar2, int lane1, int lane2)
{
    selected.clear();
    const auto lastBar = juce::jmin (bar2, cells.barCount() - 1);

    const juce::ScopedLock sl (context.timelineLock);

    for (int b = juce::jmax (0, bar1); b <= lastBar; ++b)
    {
        for (int lane = juce::jmax (0, lane1); lane <= lane2; ++lane)
        {
            const auto clip = cells.clipAt (b, lane);

            if (! isClip (clip))
                continue;

            // A clip that spans several bars can turn up once per bar; start bar and lane identify
            // it, so it is added once.
            const auto taken = std::any_of (selected.begin(), selected.end(), [&clip] (const TimelineClip& c) {
                return c.startBar == clip.startBar && c.lane == clip.lane;
            });

            if (! taken)
                selected.push_back (clip);
        }
    }
}

// Needs a non-empty selection for back() and front(); both callers test for that first.
void TimelineLaneSelection::focusOnSelection()
{
    focused = true;
    focus = selected.back();

    if (selected.size() == 1)
        showClipOnGrid (selected.front());
    else
        gridHighlightOff();
}

void TimelineLaneSelection::finishRectangleSelection()
{
    if (selected.empty())
    {
        clearSelection();
    }
    else
    {
        focusOnSelection();

        host.selectionChanged();
    }

    host.repaintLayer();
}

//==============================================================================
void TimelineLaneSelection::selectClip (const TimelineClip& clip, bool toggle)
{
    // An empty cell can't be toggled, so a ctrl click on one acts as a plain click.
    if (! toggle || clip.kind == TimelineClip::kindNone)
    {
        selected.clear();

        const auto onFocus = focus.kind == TimelineClip::kindNone
                               ? focus.startBar == clip.startBar && focus.lane == clip.lane
                               : sameClip (focus, clip);

        if (focused && onFocus)
        {
            clearSelection(); // a second click on the focused cell removes the focus
            return;
        }

        focused = true;
        auto chosen = clip;
        const auto column = geometry.columnAt (view.pointerX());
        const auto row = geometry.rowAt (view.pointerY());

        // Once the pointer has left the pressed cell, the cell under it counts instead of the clip
        // handed in. With bar 8 at the top, row 2 and column 4 give bar 10, lane 3.
        if (column != view.pressColumn() || row != view.pressRow())
        {
            if (row == -1)
                return;

            chosen = cells.clipAt (view.firstVisibleBar() + row, column - 1);
        }

        focus = chosen;

        // An empty cell takes the focus but does not enter the selection.
        if (chosen.kind != TimelineClip::kindNone)
            selected.push_back (chosen);

        if (chosen.slotId == 0)
            gridHighlightOff();
        else
            showClipOnGrid (chosen);
    }
    else
    {
        const auto index = indexOfSelected (clip);

        if (index >= 0)
            selected.erase (selected.begin() + index);
        else
            selected.push_back (clip);

        if (selected.empty())
        {
            clearSelection();
            return;
        }

        focusOnSelection();
    }

    host.selectionChanged();

    host.repaintLayer();
}

void TimelineLaneSelection::extendSelection (const TimelineClip& clip)
{
    if (selected.empty())
    {
        selectClip (clip, false);
        return;
    }

    // Copied, not referenced, because selectRectangle clears the list. An anchor on bars 4 to 7 in
    // lane 0 and a click on bars 2 to 3 in lane 3 select bars 2 to 7, lanes 0 to 3.
    const auto anchor = selected.front();
    selectRectangle (juce::jmin (anchor.startBar, clip.startBar),
                     juce::jmin (juce::jmax (anchor.endBar, clip.endBar), cells.barCount() - 1),
                     juce::jmin (anchor.lane, clip.lane), juce::jmax (anchor.lane, clip.lane));
    finishRectangleSelection();
}

// The focus clip keeps its old value, so readers must check hasFocus. Band corners at -1 give a
// rectangle that ends before bar 0 and finds nothing.
void TimelineLaneSelection::clearSelection()
{
    focused = false;
    selected.clear();
    drag.forgetSelection();
    band.startBar = band.startLane = band.endBar = band.endLane = -1;
    band.active = false;

    gridHighlightOff();

    host.selectionCleared();

    host.repaintLayer();
}

void TimelineLaneSelection::selectAll()
{
    selected.clear();

    {
        std::set<std::pair<int, int>> taken;
        const juce::ScopedLock sl (context.timelineLock);

        // A clip can be stored in several bars; emplace reports true only for the first sight of
        // its start bar and lane.
        for (const auto& bar : context.barClips)
            for (const auto& clip : bar)
                if (isClip (clip) && taken.emplace (clip.startBar, clip.lane).second)
                    selected.push_back (clip);
    }

    if (selected.empty())
        return;

    focused = true;
    focus = selected.back();
    gridHighlightOff();

    host.selectionChanged();

    host.repaintLayer();
}

void TimelineLaneSelection::gridHighlightOff()
{
    context.selectionActive = false;
    context.selectionLeft = context.selectionTop = context.selectionRight = context.selectionBottom = -1;

    sendGridRefresh();
}

void TimelineLaneSelection::showClipOnGrid (const TimelineClip& clip)
{
    // A copy id stands for its box.
    const auto id = BoxAddress::sourceBoxId (clip.slotId);

    if (id < 1)
    {
        gridHighlightOff();
        return;
    }

    // Ids count from 1: id 75 gives 74, which is page 1, position 10, hence column 2 and row 1.
    const auto page = (id - 1) / 64;
    const auto position = (id - 1) % 64;

    context.selectionActive = true;
    context.selectionLeft = context.selectionRight = position % 8;
    context.selectionTop = context.selectionBottom = position / 8;

    if (ProjectSettingsKeys::readPageNo (settings) != page || ! settings.hasProperty (projectIdentifiers::pageNo))
        settings.setProperty (projectIdentifiers::pageNo, page, nullptr);

    sendGridRefresh();
}

int TimelineLaneSelection::indexOfSelected (const TimelineClip& clip) const
{
    for (size_t i = 0; i < selected.size(); ++i)
        if (sameClip (selected[i], clip))
            return (int) i;

    return -1;
}

void TimelineLaneSelection::sendGridRefresh()
{
    LaunchpadEvent event;
    event.type = LaunchpadEvent::refreshAfterHistory;
    context.launchpadEvents.emit (event);
}
