/*
 * Moves clips between the timeline and the clipboard entries kept in the context. Copying stores
 * entries with positions relative to the first selected clip, and pasting adds the focused cell's
 * bar and lane to them again. Whether a cell is free is asked of the lanes and not of the model,
 * so the answers are as old as the last rebuild; paste and the delete methods therefore end by
 * having the lanes rebuilt. One entry and several take separate paths with separate checks, and
 * strict mode further ties a loop to the lane of its group.
 */
#include "ui/timeline/TimelineClipboard.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "ui/timeline/TimelineLaneSelection.h"

#include <limits>
#include <utility>

namespace timelineClipboard
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int firstSampleLane = TimelineModel::firstSampleLane;
constexpr int numLanes = TimelineModel::numLanes;

// The whole int range is let through, so a length or offset can be huge; the fit checks widen to
// 64 bits before they add to it.
int readInt (const juce::var& entry, const juce::Identifier& key, int absent)
{
    return VarReader::readInt (entry, key, absent, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}
} // namespace
} // namespace timelineClipboard

TimelineClipboard::TimelineClipboard (const TimelineLaneSelection& selectionToUse, Lanes lanesToUse, Context& contextToUse)
    : selection (selectionToUse),
      lanes (std::move (lanesToUse)),
      context (contextToUse)
{
}

const TimelineClip& TimelineClipboard::focused() const noexcept
{
    return selection.focusClip();
}

bool TimelineClipboard::cellTaken (int bar, int lane) const
{
    return lanes.clipAt (bar, lane).kind != TimelineClip::kindNone;
}

//==============================================================================
bool TimelineClipboard::canPaste() const
{
    const auto& clipboard = context.timelineClipboard;

    // The empty test has to come first, as front() on an empty clipboard is undefined.
    if (clipboard.empty() || ! selection.hasFocus() || focused().slotId != 0)
        return false;

    const auto& entry = clipboard.front();
    const auto type = timelineClipboard::readInt (entry, timelineClipboard::ids::type, 0);
    const auto lane = focused().lane;

    if (clipboard.size() >= 2)
        return canPasteMultiple();

    // Groups count from 1 and lanes from 0, so in strict mode a loop of group 3 fits only lane 2.
    if (type == TimelineModel::clipboardLoop)
        return lane < timelineClipboard::firstSampleLane && canPasteSingle()
            && (! VarReader::readBool (context.settings, timelineClipboard::ids::strictMode, false)
                || timelineClipboard::readInt (entry, timelineClipboard::ids::group, 0) == lane + 1);

    if (type == TimelineModel::clipboardSample)
        return lane >= timelineClipboard::firstSampleLane && canPasteSingle();

    return true;
}

bool TimelineClipboard::canPasteSingle() const
{
    if (context.timelineClipboard.empty())
        return false;

    const auto& entry = context.timelineClipboard.front();
    const auto length = timelineClipboard::readInt (entry, timelineClipboard::ids::length, 1);
    const auto& target = focused();

    // One bar on an empty focused cell needs no further look; longer clips have each bar tested
    // below.
    if (length == 1 && target.kind == TimelineClip::kindNone)
        return true;

    // Widened because a start of 4 plus the largest int would overflow. With 16 bars, length 2 at
    // bar 14 gives 16 and fits, while length 3 gives 17 and does not. Past this test the loop's
    // sum fits an int again.
    if ((juce::int64) target.startBar + length > context.timeline.getNumBars())
        return false;

    for (int bar = target.startBar; bar < target.startBar + length; ++bar)
        if (cellTaken (bar, target.lane))
            return false;

    return true;
}

bool TimelineClipboard::canPasteMultiple() const
{
    const auto& clipboard = context.timelineClipboard;

    if (clipboard.empty() || ! selection.hasFocus() || focused().slotId != 0)
        return false;

    const auto numBars = context.timeline.getNumBars();
    const auto strict = VarReader::readBool (context.settings, timelineClipboard::ids::strictMode, false);

    for (const auto& entry : clipboard)
    {
        const auto bar = (juce::int64) focused().startBar + timelineClipboard::readInt (entry, timelineClipboard::ids::offsetTime, 0);
        const auto lane = (juce::int64) focused().lane + timelineClipboard::readInt (entry, timelineClipboard::ids::offsetCol, 0);

        // Offsets can be negative, since the first selected clip need not be the topmost or
        // leftmost, so the lower ends are tested too.
        if (bar < 0 || lane < 0 || lane >= timelineClipboard::numLanes)
            return false;

        const auto type = timelineClipboard::readInt (entry, timelineClipboard::ids::type, 0);

        if (type == TimelineModel::clipboardLoop)
        {
            if (lane >= timelineClipboard::firstSampleLane)
                return false;

            const auto length = (juce::int64) timelineClipboard::readInt (entry, timelineClipboard::ids::length, 1);

            if (bar + length > numBars)
                return false;

            if (strict && timelineClipboard::readInt (entry, timelineClipboard::ids::group, 0) != lane + 1)
                return false;

            // Bars here are below numBars, so the casts to int lose nothing. Entries are tested
            // against the lanes, not against each other.
            for (auto b = bar; b < bar + length; ++b)
                if (b >= numBars || cellTaken ((int) b, (int) lane))
                    return false;
        }
        else if (type == TimelineModel::clipboardSample)
        {
            if (lane < timelineClipboard::firstSampleLane || bar >= numBars || cellTaken ((int) bar, (int) lane))
                return false;
        }
    }

    return true;
}

//==============================================================================
void TimelineClipboard::copySelection()
{
    if (! selection.hasFocus())
        return;

    auto& clipboard = context.timelineClipboard;

    // With fewer than two selected clips the focused one is copied, whatever the selection holds.
    if (selection.clips().size() < 2)
    {
        const auto record = TimelineModel::makeClipboardRecord (focused(), focused().startBar, focused().lane);

        if (focused().kind != TimelineClip::kindNone && ! record.isVoid())
            clipboard = { record };

        return;
    }

    clipboard.clear();
    // This clip is the origin for all entries: with it at bar 4, lane 1, a clip at bar 6, lane 2
    // lies 2 bars and 1 lane away.
    const auto& first = selection.clips().front();

    for (const auto& clip : selection.clips())
    {
        if (clip.kind == TimelineClip::kindNone)
            continue;

        const auto record = TimelineModel::makeClipboardRecord (clip, first.startBar, first.lane);

        if (! record.isVoid())
            clipboard.push_back (record);
    }
}

void TimelineClipboard::deleteSelection()
{
    if (! selection.hasFocus())
        return;

    if (selection.clips().size() >= 2)
    {
        deleteSelectedClips();
        return;
    }

    // Removed before the selection is cleared, because focused() is a reference into the selection
    // and not a copy.
    removeClip (focused());
    lanes.clearSelection();
    lanes.rebuild();
}

void TimelineClipboard::deleteSelectedClips()
{
    // A copy, so the loop does not depend on the selection staying as it is while the model
    // changes.
    const auto clips = selection.clips();

    for (auto it = clips.rbegin(); it != clips.rend(); ++it)
    {
        if (it->kind == TimelineClip::kindSample)
        {
            if (context.timeline.hasSampleItem (it->startBar, it->lane))
            {
                // Written under the lock: a rebuild on another thread reads this array.
                const juce::ScopedLock sl (context.timelineLock);

                // The slot is overwritten and not removed: the index is the lane less
                // firstSampleLane, so removing it would shift the lanes behind it.
                if (auto* items = context.timeline.getBarSamples (it->startBar))
                    items->set (it->lane - timelineClipboard::firstSampleLane, juce::var (new juce::DynamicObject()));
            }
        }
        else if (it->kind == TimelineClip::kindLoop)
        {
            (void) context.timeline.clearLoopCell (it->startBar, it->lane);
        }
    }

    lanes.clearSelection();
    lanes.rebuild();
}

bool TimelineClipboard::paste()
{
    const auto& clipboard = context.timelineClipboard;

    if (clipboard.empty() || ! selection.hasFocus())
        return false;

    const auto bar = focused().startBar;
    const auto lane = focused().lane;

    if (clipboard.size() == 1)
    {
        const auto& entry = clipboard.front();
        const auto type = timelineClipboard::readInt (entry, timelineClipboard::ids::type, 0);
        const auto id = timelineClipboard::readInt (entry, timelineClipboard::ids::id, 0);

        if (type == TimelineModel::clipboardLoop)
        {
            const auto strict = VarReader::readBool (context.settings, timelineClipboard::ids::strictMode, false);

            // canPasteSingle looks at length and free cells but not at the kind of lane, so that
            // and the group are tested here again, for callers that have not asked canPaste.
            if (lane >= timelineClipboard::firstSampleLane || ! canPasteSingle()
                || (strict && timelineClipboard::readInt (entry, timelineClipboard::ids::group, 0) != lane + 1))
                return false;

            (void) context.timeline.setLoopCell (bar, lane, id, timelineClipboard::readInt (entry, timelineClipboard::ids::length, 1));
        }
        else if (type == TimelineModel::clipboardSample)
        {
            if (lane < timelineClipboard::firstSampleLane || ! canPasteSingle())
                return false;

            (void) context.timeline.setTimelineItem (
                bar, lane, id, timelineClipboard::readInt (entry, timelineClipboard::ids::vel, 0),
                (float) VarReader::readNumber (entry, timelineClipboard::ids::shift).value_or (0.0));
        }
    }
    else
    {
        // All entries are tested before the first is written, so a refusal leaves no part of the
        // group behind.
        if (! canPasteMultiple())
            return false;

        for (const auto& entry : clipboard)
            if (timelineClipboard::readInt (entry, timelineClipboard::ids::id, 0) != 0)
                (void) context.timeline.pasteClipboardRecord (entry, bar, lane);
    }

    // The rebuild with the warning, so the banner follows the pasted clips.
    lanes.rebuild();
    // The bar and lane were taken as plain numbers at the start, so nothing above needs the
    // selection any more.
    lanes.clearSelection();
    return true;
}

void TimelineClipboard::removeClip (const TimelineClip& clip)
{
    // An empty cell matches neither kind and is left alone, so deleting with the focus on one
    // changes nothing in the model.
    if (clip.kind == TimelineClip::kindSample)
        (void) context.timeline.clearSampleItem (clip.startBar, clip.lane);
    else if (clip.kind == TimelineClip::kindLoop)
        (void) context.timeline.clearLoopCell (clip.startBar, clip.lane);
}
