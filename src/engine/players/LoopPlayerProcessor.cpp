// Longer than the other sources on purpose: what stays here is the clock
// (process, schedule, the timing) and the eight groups, and every public
// operation comes twice, as the call that hands itself over to the thread
// owning the voices and as the do... function that carries it out. Splitting
// those pairs apart would put each operation in two files. The arrangement's
// steps and its render live in ArrangementPlayback and ArrangementRender.

#include "engine/players/LoopPlayerProcessor.h"

#include "engine/players/ArrangementRender.h"

#include "model/BoxAddress.h"
#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "model/PlayerEventBus.h"
#include "model/ProjectSettingsKeys.h"

#include <cmath>

namespace
{
constexpr int fallbackTempo = 100;          // "bpm" missing or unusable
constexpr int idleTempo = 82;               // tempo of an idle group record
constexpr int maxSlotId = Context::maxCopySlotId;

bool isFiniteNumber (double value) noexcept
{
    return std::isfinite (value);
}

LoopPlayerProcessor::GroupSlot stopRecord() noexcept
{
    LoopPlayerProcessor::GroupSlot slot;
    slot.state = LoopPlayerProcessor::stateStop;
    return slot;
}

int roundToInt (double value) noexcept
{
    // Halves away from zero, as the timing examples count offsets.
    return (int) std::llround (value);
}
} // namespace

//==============================================================================
LoopPlayerProcessor::LoopPlayerProcessor (Context& c, SamplePlayerProcessor& s)
    : context (c), samplePlayer (s), arrangementPlayback (*this, c, s)
{
    for (int lane = 0; lane < numLoopLanes; ++lane)
        laneGroups[(size_t) lane] = lane + 1;

    updateTiming();
    publishState();

    playerSubscriptionId = PlayerEventBus::subscribe ([this] (PlayerEvent& event)
    {
        if (event.type != PlayerEvent::play && event.type != PlayerEvent::stopAll && event.type != PlayerEvent::beatStarted)
            return;

        if (actsHere())
        {
            handlePlayerEvent (event);
            return;
        }

        HandOver item;
        item.kind = handOverEvent;
        item.event = event;
        handOver (item);
    });

    modalSubscriptionId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var)
    {
        if (type != ModalTypes::SettingsSaved)
            return;

        if (actsHere())
            updateTiming();
        else
            timingChanged = true;
    });

    // Polls for the message-thread half of an audio-thread tempo start; the
    // audio thread itself never starts a timer.
    pollId = context.handOverPoll.add (followUpPollMs, [this] { pollFollowUps(); });
}

LoopPlayerProcessor::~LoopPlayerProcessor()
{
    context.handOverPoll.remove (pollId);
    PlayerEventBus::unsubscribe (playerSubscriptionId);
    context.modalEvents.unsubscribe (modalSubscriptionId);
}

void LoopPlayerProcessor::setBoxRecords (BoxRecordTable* table) noexcept
{
    boxRecords = table;
}

void LoopPlayerProcessor::prepare (double newSampleRate, int newBlockSize)
{
    timing.setSampleRate (newSampleRate);

    if (newBlockSize > 0)
    {
        timing.setBlockSize (newBlockSize);
        preparedBlockSize = newBlockSize;
    }

    latencyCompensation = context.latencyCom.load();
    updateTiming();
}

//==============================================================================
bool LoopPlayerProcessor::actsHere() const noexcept
{
    return samplePlayer.isOwnerThread();
}

bool LoopPlayerProcessor::callActsHere() const noexcept
{
    // Before the first render no other thread runs the players, and a call
    // carried out later would land after calls made meanwhile.
    return samplePlayer.isOwnerThread() || ! samplePlayer.hasRendered.load();
}

bool LoopPlayerProcessor::onMessageThread() const noexcept
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

void LoopPlayerProcessor::handOver (const HandOver& item) noexcept
{
    // A full queue drops the call: 64 pending calls between two blocks only
    // happen when nothing renders, and then nothing is lost that would sound.
    juce::ignoreUnused (handedOverEvents.push (item));
}

void LoopPlayerProcessor::runHandedOver() noexcept
{
    if (timingChanged.exchange (false))
        updateTiming();

    HandOver item;
    runningHandOvers = true;

    while (handedOverEvents.pop (item))
        carryOut (item);

    runningHandOvers = false;

    runGroupStops();
}

void LoopPlayerProcessor::submit (const HandOver& item)
{
    if (callActsHere())
        carryOut (item);
    else
        handOver (item);
}

void LoopPlayerProcessor::carryOut (const HandOver& item)
{
    switch (item.kind)
    {
        case handOverEvent:           handlePlayerEvent (item.event); break;
        case handOverToggleLoop:      doToggleLoop (item.box, item.group, item.slotId, item.bars); break;
        case handOverStopGroup:       doStopGroup (item.group); break;
        case handOverForceStopGroup:  doForceStopGroup (item.group); break;
        case handOverStopOtherGroups: doStopOtherGroups (item.tempo); break;
        case handOverCutSlot:         doCutSlotToBars (item.slotId); break;
        case handOverApplyTempo:      doApplyTempo (item.tempo); break;
        case handOverStopAll:         doStopAll(); break;
        case handOverResetTransport:  doResetTransport(); break;
        case handOverRebuildTimeline: doRebuildTimeline(); break;
        case handOverStartInGroupNow: doStartInGroupNow (item.slotId, (int) item.bars, item.group, item.loop, item.fromFirstFrame); break;
        case handOverRewindTransport: doRewindTransport(); break;
        default: break;
    }
}

void LoopPlayerProcessor::handlePlayerEvent (const PlayerEvent& event)
{
    // A host transport drives the clock; the transport controls do not.
    if (followingHost)
        return;

    switch (event.type)
    {
        case PlayerEvent::play:
        {
            const auto tempo = currentTempo();

            if (tempo != bpm)
            {
                bpm = tempo;
                doStopOtherGroups (bpm);
                updateTiming();
            }

            doApplyTempo (-1);
            break;
        }

        case PlayerEvent::stopAll:
            doStopAll();
            beatsSinceChange = 0.0;
            break;

        case PlayerEvent::beatStarted:
            doStopGroup (event.value);
            break;

        default:
            break;
    }
}

//==============================================================================
void LoopPlayerProcessor::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead)
{
    juce::ignoreUnused (midi);

    // The arrangement of this block, for the calls handed over too: taken
    // once, without a lock, so that a rebuild running meanwhile delays
    // nothing. Given back on every return.
    blockTimeline = &context.playedTimeline.beginRead();
    const juce::ScopeGuard endOfBlock { [this] {
        blockTimeline = nullptr;
        context.playedTimeline.endRead();
    } };

    runHandedOver();

    // A call carried out above may have rebuilt the timeline on this thread
    // (a start on the message thread does): the block plays that one.
    blockTimeline = &context.playedTimeline.beginRead();

    const auto numSamples = buffer.getNumSamples();

    if (numSamples <= 0)
    {
        publishState();
        return;
    }

    if (numSamples != timing.getBlockSize())
    {
        // The clock counts blocks: re-based so that it moves on from the last
        // block's position by this block's frames, whatever size the device's
        // blocks have from now on.
        const auto lastPosition = (blockCounter - 1.0) * timing.beatsPerBlock() + clockOffset;
        timing.setBlockSize (numSamples);
        updateTiming();
        clockOffset = lastPosition - (blockCounter - 1.0) * timing.beatsPerBlock();
    }

    auto hostPlaying = false;
    auto hostPosition = 0.0;
    auto hostTempo = 0.0;

    if (playHead != nullptr)
    {
        if (const auto info = playHead->getPosition())
        {
            hostPlaying = info->getIsPlaying();

            if (hostPlaying)
            {
                const auto ppq = info->getPpqPosition();

                if (ppq.hasValue() && isFiniteNumber (*ppq))
                    hostPosition = *ppq;
                else if (lastHostPosition > -9999.0)
                    hostPosition = lastHostPosition + timing.beatsPerBlock(); // keeps counting where the host said nothing
                else
                    hostPosition = 0.0;

                // Taken in whole BPM, within the project's range.
                if (const auto tempo = info->getBpm(); tempo.hasValue() && ProjectSettingsKeys::isStorableBpm (*tempo))
                    hostTempo = *tempo;
            }
        }
    }

    if (followingHost)
        position = latencyCompensation ? hostPosition + timing.beatsPerBlock() : hostPosition;
    else
        position = blockCounter * timing.beatsPerBlock() - clockEpsilon + clockOffset;

    if (hostPlaying && resyncDone && std::abs (hostPosition - lastHostPosition) > jumpTolerance)
    {
        doResetTransport();
        hostTempoDiffers = false;
        running = false;
        doRebuildTimeline();
    }

    auto scheduleNow = hostPlaying || running;

    if (hostPlaying != followingHost)
    {
        followingHost = hostPlaying;

        if (hostPlaying)
        {
            // Without a tempo from the host the own one stays.
            hostBpm = hostTempo > 0.0 ? (int) hostTempo : bpm;
            hostTempoDiffers = false;
            running = false;
            doRebuildTimeline();
            scheduleNow = true;
        }
        else
        {
            doResetTransport();
            scheduleNow = running;
        }
    }

    if (scheduleNow)
    {
        schedule (hostPosition);
        lastHostPosition = hostPosition;

        // A start inside the schedule has set the counter for its first block.
        if (! transportRestarted)
            blockCounter += 1.0;

        transportRestarted = false;
    }

    publishState();
}

//==============================================================================
namespace
{
juce::uint32 packGroup (const LoopPlayerProcessor::GroupSlot& slot) noexcept
{
    return (juce::uint32) (slot.state & 0xff) | ((juce::uint32) (slot.page & 0xff) << 8) | ((juce::uint32) (slot.index & 0xffff) << 16);
}

LoopPlayerProcessor::ShownGroup unpackGroup (juce::uint32 packed) noexcept
{
    return { (int) (packed & 0xff), (int) ((packed >> 8) & 0xff), (int) (packed >> 16) };
}
} // namespace

void LoopPlayerProcessor::publishState() noexcept
{
    for (size_t g = 0; g < (size_t) numGroups; ++g)
    {
        shownPending[g].store (packGroup (pending[g]), std::memory_order_relaxed);
        shownActive[g].store (packGroup (active[g]), std::memory_order_relaxed);
    }

    shownRunning.store (running, std::memory_order_relaxed);
    shownFollowingHost.store (followingHost, std::memory_order_relaxed);
    shownHostTempoDiffers.store (hostTempoDiffers, std::memory_order_relaxed);
    shownBpm.store (bpm, std::memory_order_relaxed);
    shownPosition.store (position, std::memory_order_relaxed);
}

// Readers on the message thread must never wait for the audio thread.
static_assert (std::atomic<double>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

LoopPlayerProcessor::TransportSnapshot LoopPlayerProcessor::getPublishedTransport() const noexcept
{
    TransportSnapshot shown;
    shown.running = shownRunning.load (std::memory_order_relaxed);
    shown.followingHost = shownFollowingHost.load (std::memory_order_relaxed);
    shown.hostTempoDiffers = shownHostTempoDiffers.load (std::memory_order_relaxed);
    shown.bpm = shownBpm.load (std::memory_order_relaxed);
    shown.position = shownPosition.load (std::memory_order_relaxed);
    return shown;
}

LoopPlayerProcessor::ShownGroup LoopPlayerProcessor::getShownGroup (int group, bool pendingRecord) const noexcept
{
    if (group < 0 || group >= numGroups)
        return {};

    if (callActsHere())
    {
        const auto& slot = pendingRecord ? pending[(size_t) group] : active[(size_t) group];
        return { slot.state, slot.page, slot.index };
    }

    const auto& shown = pendingRecord ? shownPending : shownActive;
    return unpackGroup (shown[(size_t) group].load (std::memory_order_relaxed));
}

//==============================================================================
void LoopPlayerProcessor::schedule (double hostPosition)
{
    juce::ignoreUnused (hostPosition);

    transportRestarted = false;
    const auto blockEnd = position + timing.beatsPerBlock();

    if (running)
        beatsSinceChange += timing.beatsPerBlock();

    if (firstBlockPending)
    {
        firstBlockPending = false;
        startPosition = position;
    }

    nextBoundary = std::ceil (position / timing.getBeatsPerBar()) * timing.getBeatsPerBar();

    const auto arrangement = timelineActive;
    const auto readsClips = arrangement && blockTimeline != nullptr;
    const auto barLineInBlock = position <= nextBoundary && nextBoundary <= blockEnd;

    // A bar line exactly on a block boundary is seen by two blocks; the
    // second one must change nothing.
    const auto barLine = barLineInBlock && nextBoundary != lastBarLine;

    if (arrangement && ! readsClips)
        ++arrangementMisses;

    if (readsClips)
        arrangementPlayback.playHits (blockEnd);

    if (! barLine)
    {
        if (readsClips && ! resyncDone && ! barLineInBlock)
            arrangementPlayback.joinMidBar();

        return;
    }

    lastBarLine = nextBoundary;

    applyPendingTempo();
    const auto samplesPerBeatAtBar = timing.samplesPerBeat();

    if (readsClips)
    {
        arrangementPlayback.runLanesAtBar();

        if (transportRestarted)
            return;

        applyPendingTempo();
    }

    const auto offset = juce::jmin (timing.getBlockSize(), roundToInt ((nextBoundary - position) * samplesPerBeatAtBar));
    runGroupsAtBarLine (juce::jmax (0, offset));

    const auto barBeats = juce::jmax (timing.getBeatsPerBar(), 1.0);
    nextBoundary = std::floor (juce::jmax (position, 0.0) / barBeats) * barBeats + barBeats;

    if (followingHost)
        hostTempoDiffers = hostBpm != bpm;
}

void LoopPlayerProcessor::runGroupsAtBarLine (int offset)
{
    auto anyHandled = false;

    for (int g = 0; g < numGroups; ++g)
    {
        auto& queued = pending[(size_t) g];
        auto& playing = active[(size_t) g];

        if (queued.state == stateIdle && playing.state == stateIdle)
            continue;

        if (queued.state == stateIdle)
        {
            if (playing.startBeat > nextBoundary)
            {
                // The clock went back: the loop no longer belongs here.
                samplePlayer.release (playing.boxId, 0);
                playing = GroupSlot();
                queued = GroupSlot();
                anyHandled = true;
            }
            else if (playing.endBeat <= nextBoundary)
            {
                const auto lengthBeats = std::trunc (playing.endBeat - playing.startBeat);

                if (playing.loop)
                {
                    // The old voice hands the frames before the bar line over,
                    // so the bar line passes at constant gain.
                    samplePlayer.playAt (playing.boxId, 0, timing.framesIn (lengthBeats),
                                         seamlessOffset (playing.boxId, offset), false);
                    playing.startBeat = nextBoundary;
                    playing.endBeat = nextBoundary + lengthBeats;
                }
                else
                {
                    samplePlayer.release (playing.boxId, offset);
                    playing = GroupSlot();
                }

                anyHandled = true;
            }

            continue;
        }

        if (queued.state == stateStart)
        {
            if (playing.state == stateStart && playing.boxId != queued.boxId)
                samplePlayer.release (playing.boxId, offset);

            const auto startFrame = timing.frameAt (nextBoundary - queued.startBeat);
            const auto lengthBeats = std::trunc (queued.endBeat - queued.startBeat);
            samplePlayer.playAt (queued.boxId, startFrame, timing.framesIn (lengthBeats), offset, true);
            playing = queued;
            queued = GroupSlot();
            anyHandled = true;
            continue;
        }

        // A queued stop. A group that plays nothing has nothing to release.
        if (playing.state == stateStart)
            samplePlayer.release (playing.boxId, offset);

        playing = GroupSlot();
        queued = GroupSlot();
        anyHandled = true;
    }

    if (anyHandled)
        beatsSinceChange = 0.0;
}

int LoopPlayerProcessor::seamlessOffset (int slotId, int offset) const noexcept
{
    // The bar line's offset is rounded from a clock that runs in beats, so
    // it may differ by a frame from where the old voice ends; a loop
    // restarting one frame off would leave a frame of silence or cut one.
    const auto* voice = samplePlayer.findOwnSlot (slotId);

    if (voice == nullptr || ! voice->playing || voice->startOffset != 0)
        return offset;

    const auto remaining = (juce::int64) voice->endPosition - voice->position;
    return std::abs (remaining - offset) <= 1 && remaining > 0 && remaining <= timing.getBlockSize() ? (int) remaining : offset;
}

void LoopPlayerProcessor::applyPendingTempo()
{
    if (pendingBpm == bpm || pendingBpm <= 0)
        return;

    bpm = pendingBpm;
    updateTiming();

    // Re-based so that the clock continues from the current position.
    const auto rebased = blockCounter * timing.beatsPerBlock() - clockEpsilon + clockOffset;
    clockOffset += position - rebased;
}

//==============================================================================
//==============================================================================
void LoopPlayerProcessor::toggleLoop (const BoxRecord& box, int group, int slotId, double barsIntoLoop)
{
    HandOver item;
    item.kind = handOverToggleLoop;
    item.box = box;
    item.group = group;
    item.slotId = slotId;
    item.bars = barsIntoLoop;
    submit (item);
}

void LoopPlayerProcessor::doToggleLoop (const BoxRecord& box, int group, int slotId, double barsIntoLoop)
{
    if (box.error)
        return;

    const auto id = slotId == -1 ? box.id : slotId;

    // Nothing to play: no box, or an id that names no slot of a box.
    if (id < 1 || id > maxSlotId)
        return;

    const auto loopGroup = juce::jlimit (1, numGroups, group == -1 ? box.loopGroup : group);
    const auto length = juce::jmax (1, box.length);
    const auto bars = isFiniteNumber (barsIntoLoop) ? juce::jmax (0.0, barsIntoLoop) : 0.0;
    beatsSinceChange = 0.0;

    if (box.bpm > 0 && box.bpm != pendingBpm)
        doStopOtherGroups (box.bpm);

    if (! running && ! followingHost)
        doApplyTempo (box.bpm > 0 ? box.bpm : -1);

    // A loop without a valid tempo counts as made for the tempo in effect.
    const auto tempo = box.bpm > 0 ? box.bpm : pendingBpm;

    const auto address = BoxAddress::fromSlotId (id);
    auto& queued = pending[(size_t) (loopGroup - 1)];
    queued.state = stateStart;
    queued.boxId = id;
    queued.startBeat = nextBoundary - timing.getBeatsPerBar() * bars;
    queued.endBeat = queued.startBeat + length * timing.getBeatsPerBar();
    queued.loop = box.loop;
    queued.page = address.has_value() ? address->page : 0;
    queued.index = address.has_value() ? address->position : 0;
    queued.bpm = tempo > 0 ? tempo : idleTempo;

    const auto& playing = active[(size_t) (loopGroup - 1)];

    if (playing.state == stateStart)
        doCutSlotToBars (playing.boxId);

    PlayerEventBus::emit (PlayerEvent::loopStarted, loopGroup, 0, 0, 0);
}

void LoopPlayerProcessor::stopGroup (int group)
{
    HandOver item;
    item.kind = handOverStopGroup;
    item.group = group;
    submit (item);
}

void LoopPlayerProcessor::doStopGroup (int group)
{
    if (group < 1 || group > numGroups)
        return;

    auto& queued = pending[(size_t) (group - 1)];
    const auto& playing = active[(size_t) (group - 1)];

    if (playing.state == stateStart && queued.state != stateStop)
        queued = stopRecord();

    if (queued.state == stateStart)
        queued = GroupSlot();

    if (playing.state == stateStart)
        doCutSlotToBars (playing.boxId);
}

void LoopPlayerProcessor::forceStopGroup (int group)
{
    HandOver item;
    item.kind = handOverForceStopGroup;
    item.group = group;
    submit (item);
}

void LoopPlayerProcessor::doForceStopGroup (int group)
{
    if (group < 1 || group > numGroups)
        return;

    pending[(size_t) (group - 1)] = stopRecord();

    const auto& playing = active[(size_t) (group - 1)];

    if (playing.state == stateStart)
        doCutSlotToBars (playing.boxId);
}

void LoopPlayerProcessor::stopOtherGroups (int tempo)
{
    HandOver item;
    item.kind = handOverStopOtherGroups;
    item.tempo = tempo;
    submit (item);
}

void LoopPlayerProcessor::doStopOtherGroups (int tempo)
{
    // A tempo of 0 or below never becomes the clock's.
    if (tempo <= 0)
        return;

    pendingBpm = tempo;

    for (int g = 0; g < numGroups; ++g)
    {
        const auto& playing = active[(size_t) g];

        if (playing.state == stateStart && playing.bpm != tempo)
        {
            pending[(size_t) g] = stopRecord();
            doCutSlotToBars (playing.boxId);
        }
    }
}

void LoopPlayerProcessor::cutSlotToBars (int slotId)
{
    HandOver item;
    item.kind = handOverCutSlot;
    item.slotId = slotId;
    submit (item);
}

void LoopPlayerProcessor::doCutSlotToBars (int slotId)
{
    if (slotId < 1 || slotId > maxSlotId)
        return;

    samplePlayer.cutSlotToBars (slotId, timing.samplesPerBar());
}

void LoopPlayerProcessor::startInGroupNow (int boxId, int bars, int group, bool loop, bool fromFirstFrame)
{
    HandOver item;
    item.kind = handOverStartInGroupNow;
    item.slotId = boxId;
    item.bars = (double) bars;
    item.group = group;
    item.loop = loop;
    item.fromFirstFrame = fromFirstFrame;
    submit (item);
}

void LoopPlayerProcessor::doStartInGroupNow (int slotId, int bars, int group, bool loop, bool fromFirstFrame)
{
    if (slotId < 1 || slotId > maxSlotId || group < 1 || group > numGroups)
        return;

    auto& playing = active[(size_t) (group - 1)];
    auto& queued = pending[(size_t) (group - 1)];

    if (playing.state == stateStart)
        samplePlayer.stop (playing.boxId);

    const auto barBeats = timing.getBeatsPerBar();
    const auto lengthBars = juce::jmax (1, bars);
    const auto beat = nextMixBeat();
    const auto barStart = isFiniteNumber (beat) ? std::floor (beat / barBeats) * barBeats : 0.0;
    const auto startFrame = fromFirstFrame || ! isFiniteNumber (beat) ? 0 : timing.framesIn (beat - barStart);

    // playAt caps the end at the buffer's length.
    samplePlayer.playAt (slotId, startFrame, timing.framesIn (lengthBars * barBeats), 0, true);

    const auto address = BoxAddress::fromSlotId (slotId);
    GroupSlot started;
    started.state = stateStart;
    started.boxId = slotId;
    started.startBeat = barStart;
    started.endBeat = barStart + lengthBars * barBeats;
    started.loop = loop;
    started.page = address.has_value() ? address->page : 0;
    started.index = address.has_value() ? address->position : 0;
    started.bpm = pendingBpm > 0 ? pendingBpm : idleTempo; // made for the tempo in effect

    playing = started;
    queued = started;
    queued.state = stateIdle;
}

double LoopPlayerProcessor::nextMixBeat() const noexcept
{
    // The mix runs before the clock in every block, so a slot started now
    // sounds from the next block on. Outside process() that block begins at
    // the position the last one left; inside its hand-over, which runs before
    // the block takes its position, at the position about to be taken.
    if (! runningHandOvers)
        return position;

    // The host's next position is not known yet; it normally moves on by a block.
    if (followingHost)
        return position + timing.beatsPerBlock();

    return blockCounter * timing.beatsPerBlock() - clockEpsilon + clockOffset;
}

//==============================================================================
bool LoopPlayerProcessor::postGroupStop (GroupStopKind kind, int group, int boxId) noexcept
{
    if (group < 1 || group > numGroups)
        return false;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    groupStopFifo.prepareToWrite (1, start1, size1, start2, size2);

    if (size1 == 0)
        return false;

    groupStops[(size_t) start1] = { kind, group, boxId };
    groupStopFifo.finishedWrite (1);
    return true;
}

void LoopPlayerProcessor::runGroupStops() noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    groupStopFifo.prepareToRead (groupStopFifo.getNumReady(), start1, size1, start2, size2);

    for (int i = 0; i < size1; ++i)
    {
        const auto& request = groupStops[(size_t) (start1 + i)];
        doGroupStop (request.kind, request.group, request.boxId);
    }

    for (int i = 0; i < size2; ++i)
    {
        const auto& request = groupStops[(size_t) (start2 + i)];
        doGroupStop (request.kind, request.group, request.boxId);
    }

    groupStopFifo.finishedRead (size1 + size2);
}

void LoopPlayerProcessor::doGroupStop (GroupStopKind kind, int group, int boxId) noexcept
{
    if (group < 1 || group > numGroups)
        return;

    auto& current = active[(size_t) (group - 1)];
    auto& target = pending[(size_t) (group - 1)];

    if (kind == GroupStopKind::stopAndIdleStates)
    {
        if (current.state == stateStart)
            samplePlayer.stopSlot (current.boxId);

        // Only the states: the rest of the records stays as it was.
        current.state = stateIdle;
        target.state = stateIdle;
        return;
    }

    // The box may have started, stopped or been replaced since the request was made.
    if (current.state == stateStart && current.boxId == boxId)
    {
        current = GroupSlot();
        target = GroupSlot();
    }
}

//==============================================================================
void LoopPlayerProcessor::applyTempo (int tempo)
{
    HandOver item;
    item.kind = handOverApplyTempo;
    item.tempo = tempo;
    submit (item);
}

void LoopPlayerProcessor::doApplyTempo (int tempo)
{
    if (running)
        return;

    const auto here = onMessageThread();

    if (here)
        context.rebuildTimeline();
    else
        rebuildWanted = true;

    if (tempo > 0 && tempo != projectTempo())
    {
        if (here)
        {
            context.settings.setProperty (projectIdentifiers::bpm, tempo, nullptr);
            context.bpm = (double) tempo;
            tempoToWrite = 0;
        }
        else
        {
            tempoToWrite = tempo;
        }

        bpm = tempo;
        updateTiming();
    }

    doRebuildTimeline();
    PlayerEventBus::emit (PlayerEvent::timingRestarted, 1, 0, 0, 0);
}

void LoopPlayerProcessor::runFollowUps()
{
    if (const auto tempo = tempoToWrite.load(); tempo > 0)
    {
        context.settings.setProperty (projectIdentifiers::bpm, tempo, nullptr);

        // The mirror agrees at once, before the processor's listener runs.
        context.bpm = (double) tempo;

        // A newer tempo handed over meanwhile stays for the next poll.
        auto written = tempo;
        tempoToWrite.compare_exchange_strong (written, 0);
    }

    if (tempStartToClear.load())
    {
        context.settings.setProperty (projectIdentifiers::timelineTempStartActive, false, nullptr);
        context.timelineTempStartActive = false;
        tempStartToClear = false;
    }

    if (rebuildWanted.exchange (false))
        context.rebuildTimeline();
}

void LoopPlayerProcessor::pollFollowUps()
{
    if (tempoToWrite.load() > 0 || tempStartToClear.load() || rebuildWanted.load())
        runFollowUps();
}

//==============================================================================
void LoopPlayerProcessor::stopAll()
{
    HandOver item;
    item.kind = handOverStopAll;
    submit (item);
}

void LoopPlayerProcessor::doStopAll()
{
    if (! running)
        return;

    context.nextClip = 0;
    resetGroups();
    running = false;

    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    PlayerEventBus::emit (PlayerEvent::stopped, 1, 0, 0, 0);

    samplePlayer.stopAllButPreview();
    resetGroupBoxList();
    context.nextClip = 0;
}

void LoopPlayerProcessor::resetTransport()
{
    HandOver item;
    item.kind = handOverResetTransport;
    submit (item);
}

void LoopPlayerProcessor::doResetTransport()
{
    followingHost = false;
    position = 0.0;
    context.nextClip = 0;
    timelineActive = context.timelineActive.load();
    resetGroups();
    resetGroupBoxList();
    doStopAll();
}

void LoopPlayerProcessor::rewindTransport()
{
    HandOver item;
    item.kind = handOverRewindTransport;
    submit (item);
}

void LoopPlayerProcessor::doRewindTransport() noexcept
{
    // The offset only re-bases the count after a tempo change: without it
    // the clock would come back to the offset, not to the start.
    blockCounter = 0.0;
    clockOffset = 0.0;
}

void LoopPlayerProcessor::resetGroups()
{
    pending.fill (GroupSlot());
    active.fill (GroupSlot());
}

void LoopPlayerProcessor::resetGroupBoxList()
{
    laneClips.fill (PlayedClip());

    for (int lane = 0; lane < numLoopLanes; ++lane)
        laneGroups[(size_t) lane] = lane + 1;
}

void LoopPlayerProcessor::updateTiming()
{
    timing.setTempo (bpm > 0 ? bpm : fallbackTempo);
    timing.setBeatsPerBar (BlockTiming::beatsPerBarOf (context.timeSigNumerator.load()));
    jumpTolerance = 2.0 * timing.beatsPerBlock();
    latencyCompensation = context.latencyCom.load();
}

//==============================================================================
void LoopPlayerProcessor::rebuildTimeline()
{
    HandOver item;
    item.kind = handOverRebuildTimeline;
    submit (item);
}

void LoopPlayerProcessor::doRebuildTimeline()
{
    bpm = pendingBpm = currentTempo();
    hostTempoDiffers = false;
    running = true;
    timelineActive = context.timelineActive.load();
    context.nextClip = 0;
    resetGroups();
    resetGroupBoxList();

    PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);

    updateTiming();

    const auto start = timelineStartBars();
    blockCounter = timing.beatsPerBlock() > 0.0 ? timing.getBeatsPerBar() * start / timing.beatsPerBlock() : 0.0;
    startBar = (int) std::llround (start);
    clockOffset = 0.0;
    nextBoundary = timing.getBeatsPerBar() * start;
    position = nextBoundary - timing.getBeatsPerBar();
    resyncDone = false;
    firstBlockPending = true;
    lastBarLine = std::numeric_limits<double>::lowest();
    transportRestarted = true;
}

double LoopPlayerProcessor::timelineStartBars() noexcept
{
    tempStartUsed = false;

    if (! timelineActive)
        return 0.0;

    if (context.timelineTempStartActive.load() && ! tempStartToClear.load())
    {
        tempStartUsed = true;
        const auto start = context.timelineTempStart.load();
        setTimelineTempStartConsumed();
        return isFiniteNumber (start) ? juce::jmax (0.0, start) : 0.0;
    }

    if (context.timelineStartActive.load())
        return (double) juce::jmax (0, context.timelineStart.load());

    return 0.0;
}

void LoopPlayerProcessor::setTimelineTempStartConsumed()
{
    if (onMessageThread())
    {
        context.settings.setProperty (projectIdentifiers::timelineTempStartActive, false, nullptr);
        context.timelineTempStartActive = false;
    }
    else
    {
        // Until the timer clears the setting, the mirror's value is spent.
        tempStartToClear = true;
    }
}

//==============================================================================
BoxRecord LoopPlayerProcessor::lookupBox (int slotId) const noexcept
{
    auto* table = boxRecords.load();
    const auto boxId = BoxAddress::sourceBoxId (slotId);

    if (table == nullptr || ! BoxAddress::isValidBoxId (boxId))
        return {};

    const BoxRecordTable::ScopedRead read (*table);
    return read.box ((boxId - 1) / BoxAddress::boxesPerPage, (boxId - 1) % BoxAddress::boxesPerPage);
}

int LoopPlayerProcessor::projectTempo() const noexcept
{
    if (const auto written = tempoToWrite.load(); written > 0)
        return written;

    const auto tempo = context.bpm.load();

    if (! ProjectSettingsKeys::isStorableBpm (tempo))
        return fallbackTempo;

    return (int) tempo;
}

int LoopPlayerProcessor::currentTempo() const
{
    const auto tempo = projectTempo();

    if (! context.timelineActive.load())
        return tempo;

    // The message thread may wait for a rebuild (and sees its own at once).
    if (onMessageThread())
    {
        const juce::ScopedLock sl (context.timelineLock);
        return firstLoopClipTempo (context.playedTimeline.latest(), tempo);
    }

    // The thread that plays never touches the lock: inside a block it reads
    // the block's timeline; before one (a pad that starts the transport is
    // handled by the controller's MIDI, ahead of the loop player's block) it
    // takes the latest published one the same way, for this read alone.
    if (actsHere())
    {
        if (blockTimeline != nullptr)
            return firstLoopClipTempo (*blockTimeline, tempo);

        const auto found = firstLoopClipTempo (context.playedTimeline.beginRead(), tempo);
        context.playedTimeline.endRead();
        return found;
    }

    // Any other thread (one that acts for the player before its first
    // block) only tries.
    const juce::ScopedTryLock sl (context.timelineLock);
    return sl.isLocked() ? firstLoopClipTempo (context.playedTimeline.latest(), tempo) : tempo;
}

int LoopPlayerProcessor::firstLoopClipTempo (const PlayedTimeline& timeline, int fallback) const noexcept
{
    const auto start = context.timelineStartActive.load() ? juce::jmax (0, context.timelineStart.load()) : 0;

    for (int bar = start; bar < timeline.numBars; ++bar)
    {
        for (int lane = 0; lane < numLoopLanes; ++lane)
        {
            if (const auto* clip = timeline.findClip (bar, lane); clip != nullptr && ArrangementPlayback::holdsLoop (*clip))
            {
                const auto boxTempo = lookupBox (clip->slotId).bpm;
                return boxTempo > 0 ? boxTempo : fallback;
            }
        }
    }

    return fallback;
}

//==============================================================================

//==============================================================================
juce::AudioBuffer<float> LoopPlayerProcessor::renderArrangement()
{
    return ArrangementRender (*this).render();
}
