/*
 * Turns the block's timeline into calls on the loop player and the sample player. Sample hits come
 * from a flat list that context.nextClip walks by beat position, while loops are looked up by bar
 * and lane at each bar line and compared with what the lane last held in player.laneClips. A start
 * inside a bar is filled in by joinMidBar, which plays the sounding loops as plain samples up to
 * the next bar line and leaves laneClips alone. Clip lookups read player.blockTimeline, so the
 * player must set it before these calls.
 */
#include "engine/players/ArrangementPlayback.h"

#include "engine/players/LoopPlayerProcessor.h"
#include "engine/players/SamplePlayerProcessor.h"

#include <cmath>

namespace
{
constexpr int maxSlotId = Context::maxCopySlotId;

int roundToInt (double value) noexcept
{
    // Halves away from zero, as the timing examples count offsets.
    return (int) std::llround (value);
}
} // namespace

//==============================================================================
ArrangementPlayback::ArrangementPlayback (LoopPlayerProcessor& p, Context& c, SamplePlayerProcessor& s) noexcept
    : player (p), context (c), samplePlayer (s)
{
}

//==============================================================================
void ArrangementPlayback::playHits (double blockEnd)
{
    // Dereferenced without the null test that findClip and numBars make, so blockTimeline must be
    // set before this call.
    const auto& timeline = *player.blockTimeline;

    // After a rebuild, from the first hit still due.
    context.followClipListRebuild (timeline, player.position);

    const auto count = (int) timeline.clipList.size();

    while (context.nextClip >= 0 && context.nextClip < count)
    {
        const auto& hit = timeline.clipList[(size_t) context.nextClip];

        // The list is walked in order and left at the first hit past the block. A hit exactly at
        // blockEnd is taken now, and since nextClip moves past it, the next block does not play it
        // again.
        if (hit.position > blockEnd)
            break;

        if (hit.position >= player.position)
        {
            // Velocity 0 marks a stop rather than a silent hit. It carries no offset into the
            // block.
            if (hit.velocity == 0)
            {
                samplePlayer.stop (hit.slotId);
            }
            else
            {
                // With 24000 samples per beat, a hit 1/64 beat after the position gets offset 375.
                // The limit keeps a rounded value within the block.
                const auto offset = juce::jlimit (0, player.timing.getBlockSize(), roundToInt ((hit.position - player.position) * player.timing.samplesPerBeat()));
                samplePlayer.play (hit.slotId, hit.velocity, 0, 0, offset, false);
            }
        }

        ++context.nextClip;
    }
}

//==============================================================================
const PlayedClip* ArrangementPlayback::findClip (int bar, int lane) const noexcept
{
    return player.blockTimeline != nullptr ? player.blockTimeline->findClip (bar, lane) : nullptr;
}

int ArrangementPlayback::numBars() const noexcept
{
    return player.blockTimeline != nullptr ? player.blockTimeline->numBars : 0;
}

bool ArrangementPlayback::holdsLoop (const PlayedClip& clip) noexcept
{
    // Entries of other box types (a sample box in a loop lane, an empty box)
    // count as an empty lane.
    return clip.kind == TimelineClip::kindLoop && clip.active && clip.slotId > 0 && clip.slotId <= maxSlotId
        && clip.boxType == TimelineClip::kindLoop;
}

// A clip that starts at bar 4 with 2 bars and overrun set is not ended at bars 4 and 5, but is
// from bar 6 on. A length below 1 counts as one bar, and the subtraction is made in 64 bits so it
// cannot overflow.
bool ArrangementPlayback::isEndedAt (const PlayedClip& clip, int bar) noexcept
{
    if (! clip.overrun)
        return false;

    // The rebuild marks every bar of such a clip; only the bars past the
    // loop's own length are ended.
    return (juce::int64) bar - clip.startBar >= juce::jmax (1, clip.lengthBars);
}

void ArrangementPlayback::runLanesAtBar()
{
    const auto bar = (int) std::floor (player.nextBoundary / player.timing.getBeatsPerBar());

    if (bar < 0)
        return;

    const auto strict = context.strictMode.load();
    const auto end = context.timelineEnd.load();
    // The end bar counts only for a start before it and without a host to follow; a start at or
    // past it runs on to the timeline's last bar.
    const auto endValid = context.timelineEndActive.load() && ! player.followingHost && player.startBar < end;

    if (bar >= numBars() || (player.running && endValid && bar >= end))
    {
        player.tempStartUsed = false;

        if (player.running)
        {
            player.doStopAll();

            // The render ends at its end bar; it never starts over.
            if (context.timelineLoop.load() && ! player.rendering)
            {
                player.doApplyTempo (-1);
                player.transportRestarted = true;
            }
        }

        return;
    }

    for (int lane = 0; lane < LoopPlayerProcessor::numLoopLanes; ++lane)
    {
        // A muted lane keeps its old laneClips entry, and once audible again it is compared with
        // that.
        if (! context.trackAudible[(size_t) lane].load())
            continue;

        const auto* found = findClip (bar, lane);
        // A missing entry becomes a default clip, so the comparisons below need no null tests.
        const auto clip = found != nullptr ? *found : PlayedClip();
        auto& playingClip = player.laneClips[(size_t) lane];

        const auto clipHolds = holdsLoop (clip);
        const auto laneHeld = holdsLoop (playingClip);
        // The start bar is part of the comparison, so the same slot placed twice in a row counts
        // as a new clip and starts again.
        const auto sameClip = clipHolds == laneHeld && (! clipHolds || clip.slotId == playingClip.slotId)
                              && clip.startBar == playingClip.startBar;

        if (sameClip && clipHolds)
        {
            // The lane continues.
        }
        else if (clipHolds)
        {
            const auto box = player.lookupBox (clip.slotId);
            const auto group = strict ? box.loopGroup : lane + 1;

            if (isEndedAt (clip, bar))
            {
                player.doForceStopGroup (group);
            }
            else
            {
                const auto length = juce::jmax (1, box.length);
                // Bars into the loop: with length 4 and start bar 2, bar 7 gives 5 % 4 = 1. In C++
                // the remainder keeps the sign, so -2 is lifted to 2 below.
                auto into = ((juce::int64) bar - clip.startBar) % length;

                if (into < 0)
                    into += length;

                player.doToggleLoop (box, group, clip.slotId, (double) into);
            }

            // Remembered so that a later stop reaches the group used here, even if strict mode
            // changes in between.
            player.laneGroups[(size_t) lane] = group;
        }
        else if (laneHeld)
        {
            player.doForceStopGroup (player.laneGroups[(size_t) lane]);
        }

        playingClip = clip;
    }

    player.tempStartUsed = false;
}

void ArrangementPlayback::joinMidBar()
{
    // Has to come first, as the bar and frame calculations below use the timing it may change.
    player.applyPendingTempo();

    const auto bar = (int) std::floor (player.position / player.timing.getBeatsPerBar());

    if (bar >= 0)
    {
        for (int lane = 0; lane < LoopPlayerProcessor::numLoopLanes; ++lane)
        {
            if (! context.trackAudible[(size_t) lane].load())
                continue;

            const auto* clip = findClip (bar, lane);

            if (clip == nullptr || ! holdsLoop (*clip) || isEndedAt (*clip, bar))
                continue;

            // Read but not updated: at the next bar line runLanesAtBar still sees a new clip and
            // starts the real loop.
            const auto& playingClip = player.laneClips[(size_t) lane];

            if (holdsLoop (playingClip) && clip->slotId == playingClip.slotId && clip->startBar == playingClip.startBar)
                continue;

            const auto loopBeats = juce::jmax (1, clip->lengthBars) * player.timing.getBeatsPerBar();
            // With 4 beats per bar, a 2-bar loop from bar 4 and position 29.5, this is 13.5 beats,
            // wrapped to 5.5. The sample then plays from beat 5.5 to beat 8, the next bar line.
            auto into = player.position - clip->startBar * player.timing.getBeatsPerBar();
            into -= std::floor (into / loopBeats) * loopBeats;

            const auto startFrame = roundToInt (into * player.timing.samplesPerBeat());
            const auto endFrame = roundToInt (std::ceil (into / player.timing.getBeatsPerBar()) * player.timing.getBeatsPerBar() * player.timing.samplesPerBeat());

            // An end of 0 would mean "to the end of the buffer".
            if (endFrame > startFrame)
                samplePlayer.play (clip->slotId, 127, startFrame, endFrame, 0, false);
        }
    }

    // Samples sounding at this point are joined at their frame. Hits at or
    // after the first block's position are the hit list's, never joined.
    const auto bars = player.position / player.timing.getBeatsPerBar();
    const auto lastBar = juce::jmin ((int) std::floor (bars), numBars() - 1);

    // Starts at bar 0 because a long sample placed many bars earlier may still be sounding.
    for (int b = 0; b <= lastBar; ++b)
    {
        for (int lane = LoopPlayerProcessor::numLoopLanes; lane < Context::numTracks; ++lane)
        {
            if (! context.trackAudible[(size_t) lane].load())
                continue;

            const auto* clip = findClip (b, lane);

            if (clip == nullptr || clip->kind != TimelineClip::kindSample || ! clip->active || clip->error
                || clip->slotId <= 0)
                continue;

            const auto start = (double) ((float) b + clip->shift);

            if (start * player.timing.getBeatsPerBar() >= player.startPosition)
                continue;

            if (start <= bars && bars <= start + clip->sampleBars)
            {
                // At 5.5 bars, a sample that started at 5.25 is entered a quarter bar in: frame
                // 24000 when a bar has 96000 samples.
                const auto startFrame = roundToInt (juce::jmax (bars - start, 0.0) * player.timing.samplesPerBar());
                samplePlayer.play (clip->slotId, juce::jlimit (1, 127, clip->velocity), startFrame, 0, 0, false);
            }
        }
    }

    player.resyncDone = true;
}
