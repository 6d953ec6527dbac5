#include "engine/players/ArrangementPlayback.h"

#include "engine/players/LoopPlayerProcessor.h"
#include "engine/players/SamplePlayerProcessor.h"

#include <cmath>

namespace
{
constexpr int maxSlotId = Context::maxCopySlotId;

// The ended mark of a loop entry: the clip runs past the length of a loop
// that does not repeat. The rebuild writes this text with error set.
const char* const endedMessage = "Incorrect loop length";

/** What a missing entry of the clip arrays reads as. */
const TimelineClip& emptyTimelineClip() noexcept
{
    static const TimelineClip empty;
    return empty;
}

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
    // After a rebuild, from the first hit still due: those of the blocks that
    // missed the list included.
    context.followClipListRebuild (player.arrangementBehind ? juce::jmin (player.missedFrom, player.position) : player.position);

    const auto count = juce::jmin (context.clipCount, (int) context.clipList.size());

    while (context.nextClip >= 0 && context.nextClip < count)
    {
        const auto& hit = context.clipList[(size_t) context.nextClip];

        if (hit.position > blockEnd)
            break;

        // Hits of blocks that could not read the list play now, at once.
        const auto late = player.arrangementBehind && hit.position >= player.missedFrom && hit.position < player.position;

        if (hit.position >= player.position || late)
        {
            if (hit.velocity == 0)
            {
                samplePlayer.stop (hit.slotId);
            }
            else
            {
                const auto offset = late ? 0 : juce::jlimit (0, player.timing.getBlockSize(), roundToInt ((hit.position - player.position) * player.timing.samplesPerBeat()));
                samplePlayer.play (hit.slotId, hit.velocity, 0, 0, offset, false);
            }
        }

        ++context.nextClip;
    }

    if (player.arrangementBehind && ! player.missedBarLineValid)
        forgetMissedArrangement();
}

void ArrangementPlayback::catchUpArrangement()
{
    if (player.missedBarLineValid)
    {
        const auto currentBoundary = player.nextBoundary;
        player.nextBoundary = player.missedBarLine;
        player.lateGroups = 0;
        player.catchingUp = true;
        runLanesAtBar();
        player.catchingUp = false;
        player.nextBoundary = currentBoundary;

        if (player.transportRestarted || ! player.running)
        {
            forgetMissedArrangement();
            return;
        }

        player.applyPendingTempo();
        startLateGroups();
        player.missedBarLineValid = false;
    }

    // The hits of the missed window follow in playHits, then the state goes.
}

void ArrangementPlayback::startLateGroups()
{
    for (int g = 0; g < LoopPlayerProcessor::numGroups; ++g)
    {
        if ((player.lateGroups & (1u << (unsigned int) g)) == 0)
            continue;

        auto& queued = player.pending[(size_t) g];
        auto& playing = player.active[(size_t) g];

        if (queued.state == LoopPlayerProcessor::stateStart)
        {
            if (playing.state == LoopPlayerProcessor::stateStart && playing.boxId != queued.boxId)
                samplePlayer.stop (playing.boxId);

            // In phase: the frame that belongs at the start of the next render.
            const auto lengthBeats = std::trunc (queued.endBeat - queued.startBeat);
            const auto endFrame = player.timing.framesIn (lengthBeats);
            const auto startFrame = player.timing.frameAt (player.position - queued.startBeat);

            if (startFrame < endFrame)
                samplePlayer.playAt (queued.boxId, startFrame, endFrame, 0, true);

            playing = queued;
            queued = LoopPlayerProcessor::GroupSlot();
        }
        else if (queued.state == LoopPlayerProcessor::stateStop)
        {
            if (playing.state == LoopPlayerProcessor::stateStart)
                samplePlayer.stop (playing.boxId);

            playing = LoopPlayerProcessor::GroupSlot();
            queued = LoopPlayerProcessor::GroupSlot();
        }
    }

    player.lateGroups = 0;
}

void ArrangementPlayback::forgetMissedArrangement() noexcept
{
    player.arrangementBehind = false;
    player.missedBarLineValid = false;
    player.missedFrom = 0.0;
    player.missedBarLine = 0.0;
    player.lateGroups = 0;
}

//==============================================================================
const TimelineClip* ArrangementPlayback::findClip (int bar, int lane) const noexcept
{
    if (bar < 0 || bar >= context.barClips.size())
        return nullptr;

    const auto& entries = context.barClips.getReference (bar);

    if (lane < 0 || lane >= entries.size())
        return nullptr;

    return &entries.getReference (lane);
}

bool ArrangementPlayback::holdsLoop (const TimelineClip& clip) noexcept
{
    // Entries of other box types (a sample box in a loop lane, an empty box)
    // count as an empty lane.
    return clip.kind == TimelineClip::kindLoop && clip.active && clip.slotId > 0 && clip.slotId <= maxSlotId
        && clip.boxType == TimelineClip::kindLoop;
}

bool ArrangementPlayback::isEndedAt (const TimelineClip& clip, int bar) noexcept
{
    if (! clip.error || clip.message != endedMessage)
        return false;

    // The rebuild marks every bar of such a clip; only the bars past the
    // loop's own length are ended.
    return (juce::int64) bar - clip.startBar >= juce::jmax (1, clip.lengthBars);
}

void ArrangementPlayback::storeLaneClip (TimelineClip& target, const TimelineClip& source) noexcept
{
    // Field by field: the strings stay empty, so nothing is shared with the
    // clip arrays and nothing is freed on the audio thread.
    target.kind = source.kind;
    target.boxType = source.boxType;
    target.active = source.active;
    target.icon = source.icon;
    target.colour = source.colour;
    target.slotId = source.slotId;
    target.loop = source.loop;
    target.velocity = source.velocity;
    target.shift = source.shift;
    target.firstBar = source.firstBar;
    target.startBar = source.startBar;
    target.endBar = source.endBar;
    target.group = source.group;
    target.lane = source.lane;
    target.error = source.error;
    target.lengthBars = source.lengthBars;
    target.sampleLength = source.sampleLength;
    target.sampleBars = source.sampleBars;
    target.off = source.off;
}

void ArrangementPlayback::clearLaneClip (TimelineClip& target) noexcept
{
    storeLaneClip (target, emptyTimelineClip());
}

void ArrangementPlayback::runLanesAtBar()
{
    const auto bar = (int) std::floor (player.nextBoundary / player.timing.getBeatsPerBar());

    if (bar < 0)
        return;

    const auto strict = context.strictMode.load();
    const auto end = context.timelineEnd.load();
    const auto endValid = context.timelineEndActive.load() && ! player.followingHost && player.startBar < end;

    if (bar >= context.barClips.size() || (player.running && endValid && bar >= end))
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
        if (! context.trackAudible[(size_t) lane].load())
            continue;

        const auto* found = findClip (bar, lane);
        const auto& clip = found != nullptr ? *found : emptyTimelineClip();
        auto& playingClip = player.laneClips[(size_t) lane];

        const auto clipHolds = holdsLoop (clip);
        const auto laneHeld = holdsLoop (playingClip);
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
                auto into = ((juce::int64) bar - clip.startBar) % length;

                if (into < 0)
                    into += length;

                player.doToggleLoop (box, group, clip.slotId, (double) into);
            }

            player.laneGroups[(size_t) lane] = group;
        }
        else if (laneHeld)
        {
            player.doForceStopGroup (player.laneGroups[(size_t) lane]);
        }

        storeLaneClip (playingClip, clip);
    }

    player.tempStartUsed = false;
}

void ArrangementPlayback::joinMidBar()
{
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

            const auto& playingClip = player.laneClips[(size_t) lane];

            if (holdsLoop (playingClip) && clip->slotId == playingClip.slotId && clip->startBar == playingClip.startBar)
                continue;

            const auto loopBeats = juce::jmax (1, clip->lengthBars) * player.timing.getBeatsPerBar();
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
    const auto lastBar = juce::jmin ((int) std::floor (bars), context.barClips.size() - 1);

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
                const auto startFrame = roundToInt (juce::jmax (bars - start, 0.0) * player.timing.samplesPerBar());
                samplePlayer.play (clip->slotId, juce::jlimit (1, 127, clip->velocity), startFrame, 0, 0, false);
            }
        }
    }

    player.resyncDone = true;
}
