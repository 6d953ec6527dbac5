#include "ui/timeline/TimelineLaneSelection.h"

#include "model/BoxAddress.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ProjectSettingsKeys.h"
#include "ui/timeline/TimelineDnD.h"
#include "ui/timeline/TimelineDragState.h"

#include <algorithm>
#include <set>
#include <utility>

TimelineLaneSelection::TimelineLaneSelection (TimelineDnD& lanesToSelectIn, TimelineDragState& dragToUse, Context& contextToUse)
    : lanes (lanesToSelectIn),
      drag (dragToUse),
      context (contextToUse),
      settings (contextToUse.settings)
{
}

bool TimelineLaneSelection::isClip (const TimelineClip& clip) noexcept
{
    return clip.active && clip.kind != TimelineClip::kindNone;
}

bool TimelineLaneSelection::sameClip (const TimelineClip& a, const TimelineClip& b) noexcept
{
    return a.slotId == b.slotId && a.startBar == b.startBar && a.lane == b.lane;
}

void TimelineLaneSelection::clickOn (const TimelineClip& clip, const juce::ModifierKeys& mods)
{
    if (! mods.isShiftDown() || lanes.selectedClips.empty())
        selectClip (clip, mods.isCtrlDown());
    else
        extendSelection (clip);
}

void TimelineLaneSelection::refreshFrom (const TimelineBars& bars)
{
    const auto refreshed = [&bars] (const TimelineClip& clip) {
        if (clip.startBar >= 0 && clip.startBar < bars.size() && clip.lane >= 0
            && clip.lane < bars.getReference (clip.startBar).size())
            return bars.getReference (clip.startBar).getReference (clip.lane);

        return clip;
    };

    lanes.focusClip = refreshed (lanes.focusClip);

    for (auto& clip : lanes.selectedClips)
        clip = refreshed (clip);

    // The selection never holds empty cells (an undo may have emptied one).
    lanes.selectedClips.erase (std::remove_if (lanes.selectedClips.begin(), lanes.selectedClips.end(),
                                               [] (const TimelineClip& c) { return ! isClip (c); }),
                               lanes.selectedClips.end());
}

//==============================================================================
void TimelineLaneSelection::beginRubberBand (int column, int row)
{
    if (column >= 1 && row >= 0)
    {
        lanes.rubberBandActive = true;
        lanes.rubberBandStartBar = lanes.rubberBandEndBar = lanes.barUnderPointer;
        lanes.rubberBandStartLane = lanes.rubberBandEndLane = column - 1;
    }
}

void TimelineLaneSelection::extendRubberBand (int column, int row)
{
    if (lanes.rubberBandActive && row >= 0 && column >= 1)
    {
        lanes.rubberBandEndBar = lanes.firstVisibleBar + row;
        lanes.rubberBandEndLane = column - 1;
        lanes.repaint();
    }
}

void TimelineLaneSelection::releaseRubberBand()
{
    lanes.rubberBandActive = false;
    selectRectangle (juce::jmin (lanes.rubberBandStartBar, lanes.rubberBandEndBar), juce::jmax (lanes.rubberBandStartBar, lanes.rubberBandEndBar),
                     juce::jmin (lanes.rubberBandStartLane, lanes.rubberBandEndLane), juce::jmax (lanes.rubberBandStartLane, lanes.rubberBandEndLane));
    finishRectangleSelection();
}

void TimelineLaneSelection::selectRectangle (int bar1, int bar2, int lane1, int lane2)
{
    lanes.selectedClips.clear();
    const auto lastBar = juce::jmin (bar2, lanes.barCount() - 1);

    const juce::ScopedLock sl (context.timelineLock);

    for (int b = juce::jmax (0, bar1); b <= lastBar; ++b)
    {
        for (int lane = juce::jmax (0, lane1); lane <= lane2; ++lane)
        {
            const auto clip = lanes.clipAt (b, lane);

            if (! isClip (clip))
                continue;

            const auto taken = std::any_of (lanes.selectedClips.begin(), lanes.selectedClips.end(), [&clip] (const TimelineClip& c) {
                return c.startBar == clip.startBar && c.lane == clip.lane;
            });

            if (! taken)
                lanes.selectedClips.push_back (clip);
        }
    }
}

void TimelineLaneSelection::focusOnSelection()
{
    lanes.hasFocus = true;
    lanes.focusClip = lanes.selectedClips.back();

    if (lanes.selectedClips.size() == 1)
        showClipOnGrid (lanes.selectedClips.front());
    else
        gridHighlightOff();
}

void TimelineLaneSelection::finishRectangleSelection()
{
    if (lanes.selectedClips.empty())
    {
        clearSelection();
    }
    else
    {
        focusOnSelection();

        if (lanes.onSelectionChanged)
            lanes.onSelectionChanged();
    }

    lanes.repaintLayer();
}

//==============================================================================
void TimelineLaneSelection::selectClip (const TimelineClip& clip, bool toggle)
{
    if (! toggle || clip.kind == TimelineClip::kindNone)
    {
        lanes.selectedClips.clear();

        const auto focused = lanes.focusClip.kind == TimelineClip::kindNone
                               ? lanes.focusClip.startBar == clip.startBar && lanes.focusClip.lane == clip.lane
                               : sameClip (lanes.focusClip, clip);

        if (lanes.hasFocus && focused)
        {
            clearSelection(); // a second click on the focused cell removes the focus
            return;
        }

        lanes.hasFocus = true;
        auto chosen = clip;
        const auto column = lanes.columnAt (lanes.pointerX);
        const auto row = lanes.rowAt (lanes.pointerY);

        if (column != lanes.pressColumn || row != lanes.pressRow)
        {
            if (row == -1)
                return;

            chosen = lanes.clipAt (lanes.firstVisibleBar + row, column - 1);
        }

        lanes.focusClip = chosen;

        if (chosen.kind != TimelineClip::kindNone)
            lanes.selectedClips.push_back (chosen);

        if (chosen.slotId == 0)
            gridHighlightOff();
        else
            showClipOnGrid (chosen);
    }
    else
    {
        const auto index = indexOfSelected (clip);

        if (index >= 0)
            lanes.selectedClips.erase (lanes.selectedClips.begin() + index);
        else
            lanes.selectedClips.push_back (clip);

        if (lanes.selectedClips.empty())
        {
            clearSelection();
            return;
        }

        focusOnSelection();
    }

    if (lanes.onSelectionChanged)
        lanes.onSelectionChanged();

    lanes.repaintLayer();
}

void TimelineLaneSelection::extendSelection (const TimelineClip& clip)
{
    if (lanes.selectedClips.empty())
    {
        selectClip (clip, false);
        return;
    }

    const auto anchor = lanes.selectedClips.front();
    selectRectangle (juce::jmin (anchor.startBar, clip.startBar),
                     juce::jmin (juce::jmax (anchor.endBar, clip.endBar), lanes.barCount() - 1),
                     juce::jmin (anchor.lane, clip.lane), juce::jmax (anchor.lane, clip.lane));
    finishRectangleSelection();
}

void TimelineLaneSelection::clearSelection()
{
    lanes.hasFocus = false;
    lanes.selectedClips.clear();
    drag.forgetSelection();
    lanes.rubberBandStartBar = lanes.rubberBandStartLane = lanes.rubberBandEndBar = lanes.rubberBandEndLane = -1;
    lanes.rubberBandActive = false;

    gridHighlightOff();

    if (lanes.onSelectionCleared)
        lanes.onSelectionCleared();

    lanes.repaintLayer();
}

void TimelineLaneSelection::selectAll()
{
    lanes.selectedClips.clear();

    {
        std::set<std::pair<int, int>> taken;
        const juce::ScopedLock sl (context.timelineLock);

        for (const auto& bar : context.barClips)
            for (const auto& clip : bar)
                if (isClip (clip) && taken.emplace (clip.startBar, clip.lane).second)
                    lanes.selectedClips.push_back (clip);
    }

    if (lanes.selectedClips.empty())
        return;

    lanes.hasFocus = true;
    lanes.focusClip = lanes.selectedClips.back();
    gridHighlightOff();

    if (lanes.onSelectionChanged)
        lanes.onSelectionChanged();

    lanes.repaintLayer();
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
    for (size_t i = 0; i < lanes.selectedClips.size(); ++i)
        if (sameClip (lanes.selectedClips[i], clip))
            return (int) i;

    return -1;
}

void TimelineLaneSelection::sendGridRefresh()
{
    LaunchpadEvent event;
    event.type = LaunchpadEvent::refreshAfterHistory;
    context.launchpadEvents.emit (event);
}
