/*
 * Carries out what a mouse drag on the lanes ended with. Target position, offsets and resize mode
 * come from the shared drag state, which must still hold the drag when a method runs; applyResize
 * ends it itself. The two drop methods leave early when nothing has moved, so they cost no undo
 * step, whereas a resize takes one in any case. A dragged selection is read, then cleared, then
 * written, so that its clips cannot overwrite each other.
 */
#include "ui/timeline/TimelineClipEdits.h"

#include "model/Context.h"
#include "ui/timeline/TimelineDragState.h"
#include "ui/timeline/TimelineLaneGeometry.h"
#include "ui/timeline/TimelineLaneHost.h"
#include "ui/timeline/TimelineLaneSelection.h"
#include "ui/timeline/TimelineLaneView.h"

#include <vector>

TimelineClipEdits::TimelineClipEdits (TimelineLaneHost& hostToUse, const TimelineLaneGeometry& geometryToUse, const TimelineLaneView& viewToUse, TimelineDragState& dragToUse, TimelineLaneSelection& selectionToUse,
                                      Context& contextToUse)
    : host (hostToUse),
      geometry (geometryToUse),
      view (viewToUse),
      drag (dragToUse),
      selection (selectionToUse),
      context (contextToUse)
{
}

void TimelineClipEdits::beginEdit()
{
    // The snapshot has to be taken while the model still holds the old state, so callers run this
    // before their first write.
    context.pushHistorySnapshot();

    host.timelineChanging();
}

void TimelineClipEdits::dropDraggedClip()
{
    const auto clip = drag.draggedClip();

    if (drag.dropBar() == clip.startBar && drag.dropLane() == clip.lane)
        return;

    auto& model = context.timeline;

    if (clip.kind == TimelineClip::kindSample)
    {
        // Called inside each branch rather than once above, so a clip of another kind leaves
        // through the last branch with neither a snapshot nor a rebuild.
        beginEdit();

        if (model.hasSampleItem (clip.startBar, clip.lane))
        {
            const auto item = model.getSampleItem (clip.startBar, clip.lane);

            // The item is written at its target only once the old cell has been cleared, so a
            // failed clear cannot leave it in two places.
            if (model.clearSampleItem (clip.startBar, clip.lane))
            {
                const juce::ScopedLock sl (context.timelineLock);

                if (auto* samples = model.getBarSamples (drag.dropBar()))
                {
                    const auto index = drag.dropLane() - TimelineModel::firstSampleLane;

                    if (index < samples->size())
                        samples->set (index, item);
                    else
                        samples->add (item);
                }
            }
        }
    }
    else if (clip.kind == TimelineClip::kindLoop)
    {
        beginEdit();
        juce::ignoreUnused (model.moveLoopClip (clip.startBar, drag.dropBar(), clip.lane, drag.dropLane()));
    }
    else
    {
        return;
    }

    host.rebuild (true);
}

void TimelineClipEdits::dropSelectedClips()
{
    if (drag.selectionBarOffset() == 0 && drag.selectionLaneOffset() == 0)
        return;

    beginEdit();

    struct Move
    {
        int oldStart, oldLane, newStart, newLane, kind, n;
        int loopValue = -1;
        juce::var item;
    };

    auto& model = context.timeline;
    std::vector<Move> moves;

    for (const auto& clip : selection.clips())
    {
        Move move { clip.startBar, clip.lane, clip.startBar + drag.selectionBarOffset(), clip.lane + drag.selectionLaneOffset(),
                    clip.kind, TimelineLaneGeometry::barsOf (clip), -1, juce::var() };

        // The values are read before anything is cleared; after the next loop the old cells no
        // longer hold them.
        if (clip.kind == TimelineClip::kindLoop)
            move.loopValue = model.getLoopCell (clip.startBar, clip.lane);
        else if (clip.kind == TimelineClip::kindSample)
            move.item = model.getSampleItem (clip.startBar, clip.lane);

        moves.push_back (move);
    }

    // Every old place is cleared before any new one is written, so clips of
    // one selection may move into each other's old cells.
    for (const auto& move : moves)
    {
        if (move.kind == TimelineClip::kindLoop)
        {
            juce::ignoreUnused (model.clearLoopCell (move.oldStart, move.oldLane));
        }
        else if (move.kind == TimelineClip::kindSample && model.hasSampleItem (move.oldStart, move.oldLane))
        {
            const juce::ScopedLock sl (context.timelineLock);

            // The slot gets a new empty object instead of having its present one emptied, so an
            // object that move.item still refers to keeps its contents.
            if (auto* samples = model.getBarSamples (move.oldStart))
                samples->set (move.oldLane - TimelineModel::firstSampleLane, juce::var (new juce::DynamicObject()));
        }
    }

    {
        const juce::ScopedLock sl (context.timelineLock);

        for (const auto& move : moves)
        {
            if (move.kind == TimelineClip::kindLoop)
            {
                if (auto* loops = model.getBarLoops (move.newStart))
                {
                    if (move.newLane < loops->size())
                        loops->set (move.newLane, move.loopValue);
                    else
                        loops->add (move.loopValue);
                }

                // A 0 in the cell after the clip's last bar becomes -1; other values there stay. A
                // loop of 2 bars moved to bar 4 covers bars 4 and 5, so bar 6 is tested.
                const auto stopBar = move.newStart + move.n;

                if (model.hasBar (stopBar) && model.getLoopCell (stopBar, move.newLane) == 0)
                    if (auto* loops = model.getBarLoops (stopBar))
                        loops->set (move.newLane, -1);
            }
            else if (move.kind == TimelineClip::kindSample)
            {
                if (auto* samples = model.getBarSamples (move.newStart))
                    samples->set (move.newLane - TimelineModel::firstSampleLane, move.item);
            }
        }
    }

    selection.moveSelectionBy (drag.selectionBarOffset(), drag.selectionLaneOffset());
    host.rebuild (true);
}

void TimelineClipEdits::applyResize()
{
    beginEdit(); // also when the edge has not moved

    const auto clip = drag.draggedClip();
    // Bars scrolled since the drag began count towards the edge's travel: a pointer 1 row lower in
    // a view scrolled on by 2 bars has moved the edge by 3.
    const auto scrolled = view.firstVisibleBar() - drag.startScroll();
    const auto n = TimelineLaneGeometry::barsOf (clip);
    const auto length = clip.lengthBars;
    auto newLength = n;
    auto newStart = clip.startBar;

    if (drag.resizeMode() == TimelineDragState::resizeStart)
    {
        auto d = TimelineLaneGeometry::roundAway ((float) -drag.deltaY() / geometry.rowPitch) - scrolled;
        // The lower bound is applied last and so wins over the limit: 1 - n leaves at least one
        // bar.
        d = juce::jmax (juce::jmin (d, drag.resizeLimit()), 1 - n);
        newLength = n + d;
        newStart = clip.startBar - d;

        // A clip that does not loop cannot grow past its own length. Start 8, 3 bars shown, length
        // 4, edge dragged up by 2: newLength 5 is cut to 4 and newStart becomes 8 + 3 - 4 = 7, so
        // the clip still ends at bar 10.
        if (! clip.loop && length < newLength)
        {
            newLength = length;
            newStart = clip.startBar + n - length; // the last bar stays
        }
    }
    else if (drag.resizeMode() == TimelineDragState::resizeEnd)
    {
        auto d = TimelineLaneGeometry::roundAway ((float) drag.deltaY() / geometry.rowPitch) + scrolled;
        d = juce::jmax (juce::jmin (d, drag.resizeLimit()), 1 - n);
        newLength = n + d;

        if (! clip.loop)
            newLength = juce::jmin (newLength, length);
    }

    juce::ignoreUnused (context.timeline.moveLoopClipInLane (clip.startBar, newStart, clip.lane, newLength));

    // Focus and selection follow the clip's new start.
    selection.followResize (clip, newStart);

    host.rebuild (true);

    host.showResizeCursor (false);
    // Ended last, since the mode, offsets and limit used above come from the drag; the repaint
    // that follows is asked for with the resize over.
    drag.finishResize();
    host.repaintLayer();
}

void TimelineClipEdits::placeGridBox()
{
    if (drag.draggedClip().kind == TimelineClip::kindLoop)
    {
        beginEdit();
        // The last argument is the length: a loop box from the grid starts out one bar long.
        juce::ignoreUnused (context.timeline.setLoopCell (drag.dropBar(), drag.dropLane(), drag.draggedClip().slotId, 1));
        host.rebuild (true);
    }
    else if (drag.draggedClip().kind == TimelineClip::kindSample)
    {
        beginEdit();
        juce::ignoreUnused (context.timeline.setTimelineItem (drag.dropBar(), drag.dropLane(), drag.draggedClip().slotId, 0, 0.0f));
        host.rebuild (true);
    }
}
