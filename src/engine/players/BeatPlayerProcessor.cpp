/*
 * Turns the patterns of the beat slots into drum kit notes and MIDI, one block before they sound.
 * process() first carries out queued requests, then sends the note-offs of a stop, then plays what
 * the last block left in ready, and only then runs passes for the next window. passSlot() decides
 * whether a slot is active and builds events into its stepEvents; collectDue() moves the due ones
 * into ready. Slots and ready have no lock, so start(), stop() and stopGroup() queue their request
 * when actsHere() is false, and other threads read the packed shownSlots.
 */
#include "engine/players/BeatPlayerProcessor.h"

#include "model/PlayerEventBus.h"
#include "model/WorkingStateKeys.h"

#include <cmath>
#include <optional>

namespace
{
// A pass count that no real block reaches; it only bounds a clock jump.
constexpr int maxPassesPerBlock = 256;
} // namespace

//==============================================================================
BeatPlayerProcessor::BeatPlayerProcessor (Context& contextToUse, DefaultKitSynth& kitToUse,
                                          SamplePlayerProcessor& samplePlayerToUse)
    : context (contextToUse),
      kit (kitToUse),
      samplePlayer (samplePlayerToUse)
{
    // Neighbouring slots share a group: 0 and 1 get group 1, 14 and 15 get group 8. stopGroup()
    // relies on this layout when it turns a group back into slot indices.
    for (int i = 0; i < numSlots; ++i)
    {
        beatSlots[(size_t) i].slotIndex = i;
        beatSlots[(size_t) i].beatGroup = i / 2 + 1;
    }

    // A zeroed word would decode as code 0, which is none of the launch codes, so the idle state
    // is published before another thread can ask.
    publishSlots();

    subscriptionId = PlayerEventBus::subscribe ([this] (PlayerEvent& event)
    {
        // Filtering first keeps other event types out of the 64-entry queue. start() and stop()
        // emit types that pass this test, so their own events come back here and end at the
        // isRunning checks.
        if (event.type != PlayerEvent::play && event.type != PlayerEvent::stopAll && event.type != PlayerEvent::loopStarted)
            return;

        if (actsHere())
            handlePlayerEvent (event);
        else
            handOver (event);
    });
}

BeatPlayerProcessor::~BeatPlayerProcessor()
{
    // The callback captures this, so it has to be gone before the members it uses are destroyed.
    if (subscriptionId != -1)
        PlayerEventBus::unsubscribe (subscriptionId);

    subscriptionId = -1;
}

void BeatPlayerProcessor::setBoxRecords (BoxRecordTable* table) noexcept
{
    boxRecords.store (table);
}

bool BeatPlayerProcessor::actsHere() const noexcept
{
    // Before the first block nobody else drives the player, and a call carried
    // out later would land after calls made meanwhile.
    return samplePlayer.isOwnerThread() || ! samplePlayer.hasRendered.load();
}

void BeatPlayerProcessor::handOver (const PlayerEvent& event) noexcept
{
    // A full queue drops the event: 64 events between two blocks only pile up
    // while nothing renders, and then no beat sounds that they would change.
    juce::ignoreUnused (handedOver.push ({ event }));
}

BeatPlayerProcessor::ShownSlot BeatPlayerProcessor::describeSlot (int index) const noexcept
{
    const auto& slot = beatSlots[(size_t) index];
    ShownSlot shown { launchIdle, slot.padIndex, slot.boxPage };

    if (! isRunning)
        return shown;

    // The code comes from the flags and positions, not from launchState. An active slot with a
    // stopPos set reads as stopping, and a loaded one reads as queued while its start lies beyond
    // position, the end of the last scheduled window.
    if (slot.isActive)
        shown.code = slot.stopPos == -1.0 ? launchPlaying : launchStopping;
    else if (slot.isLoaded && slot.startPos > position)
        shown.code = launchQueued;

    return shown;
}

void BeatPlayerProcessor::publishSlots() noexcept
{
    for (int i = 0; i < numSlots; ++i)
    {
        const auto shown = describeSlot (i);
        // Pad and page are stored plus one so that -1 fits an unsigned byte as 0. Code 5, pad 3,
        // page 0 packs to 0x010405, and getShownSlot() subtracts the one again. One word holds the
        // whole slot, so relaxed ordering is enough.
        shownSlots[(size_t) i].store ((juce::uint32) (shown.code & 0xff) | ((juce::uint32) ((shown.padIndex + 1) & 0xff) << 8)
                                          | ((juce::uint32) ((shown.boxPage + 1) & 0xff) << 16),
                                      std::memory_order_relaxed);
    }
}

BeatPlayerProcessor::ShownSlot BeatPlayerProcessor::getShownSlot (int slot) const noexcept
{
    if (slot < 0 || slot >= numSlots)
        return {};

    if (actsHere())
        return describeSlot (slot);

    const auto packed = shownSlots[(size_t) slot].load (std::memory_order_relaxed);
    return { (int) (packed & 0xff), (int) ((packed >> 8) & 0xff) - 1, (int) ((packed >> 16) & 0xff) - 1 };
}

void BeatPlayerProcessor::runHandedOver()
{
    HandOver item;

    // Must run on a thread for which actsHere() holds: otherwise start(), stop() and stopGroup()
    // would push each request back into the queue this loop is draining.
    while (handedOver.pop (item))
        handlePlayerEvent (item.event);
}

void BeatPlayerProcessor::handlePlayerEvent (const PlayerEvent& event)
{
    switch (event.type)
    {
        case PlayerEvent::play:        start(); break;
        case PlayerEvent::stopAll:     stop(); break;
        case PlayerEvent::loopStarted: stopGroup (event.value); break;
        default: break;
    }
}

//==============================================================================
void BeatPlayerProcessor::prepare (double newSampleRate, int newBlockSize)
{
    timing.setDevice (newSampleRate, newBlockSize);
}

//==============================================================================
void BeatPlayerProcessor::start()
{
    if (! actsHere())
    {
        handOver ({ PlayerEvent::play, 1, 0, 0, 0 });
        return;
    }

    if (isRunning)
        return;

    // Set before the emit, because the player's own play event leads back into start(), which must
    // then find the transport running and return.
    isRunning = true;
    PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);

    const auto tempo = context.bpm.load();
    // The fraction is cut off, so 128.7 runs as 128. Anything outside 1 to just under 100000
    // becomes 120, and so does NaN, since both comparisons fail for it.
    timing.setTempo (tempo >= 1.0 && tempo < 100000.0 ? (int) tempo : 120);
    position = -1.0;
    resetSlots();
    // No slot is loaded right after the reset, so this pass builds no events and leaves the slots
    // inactive.
    stepPass (0.0);

    // Emitted after the reset: a beat that a listener loads in response stays loaded, while one
    // loaded during the play event above has been cleared.
    PlayerEventBus::emit (PlayerEvent::timingRestarted, 1, 0, 0, 0);
}

void BeatPlayerProcessor::resetSlots() noexcept
{
    for (auto& slot : beatSlots)
    {
        slot.stopPos = -1.0;
        slot.isLoaded = false;
        slot.startPos = 0.0;
        slot.isActive = false;
        slot.numStepEvents = 0;
        // Besides marking the slot empty, a pad of -1 makes stopGroup() ignore it, whatever
        // launchState still holds; this loop does not touch launchState.
        slot.padIndex = -1;
        slot.boxPage = -1;
        slot.stepCount = CompiledBeat::absentSteps;
        slot.quantization = CompiledBeat::absentQuantization;
    }

    numReady = 0;
}

void BeatPlayerProcessor::stop()
{
    if (! actsHere())
    {
        handOver ({ PlayerEvent::stopAll, 1, 0, 0, 0 });
        return;
    }

    if (! isRunning)
        return;

    // Cleared first, so the echo of our own 3 finds the player stopped.
    isRunning = false;
    // There is no MIDI buffer here to write note-offs to, so the flag leaves that to the next
    // process().
    flushPending = true;
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    PlayerEventBus::emit (PlayerEvent::stopped, 1, 0, 0, 0);
}

double BeatPlayerProcessor::currentBarStart() const noexcept
{
    if (position <= 0.0)
        return 0.0;

    // With 4 beats a bar lasts 16 sixteenths: position 20 gives ceil(1.25) * 16 = 32, and position
    // 32 gives 32 itself. With 3 beats a bar lasts 12, and position 20 gives 24.
    const auto barLength = 4.0 * BlockTiming::beatsPerBarOf (context.timeSigNumerator.load());
    return std::ceil (position / barLength) * barLength;
}

void BeatPlayerProcessor::stopGroup (int group)
{
    if (! actsHere())
    {
        handOver ({ PlayerEvent::loopStarted, group, 0, 0, 0 });
        return;
    }

    if (group < BoxKeys::minGroup || group > BoxKeys::maxGroup)
        return;

    // Group 3 maps to slots 4 and 5, the inverse of i / 2 + 1. The range check above keeps both
    // indices inside beatSlots.
    const auto first = 2 * group - 2;
    const auto index = beatSlots[(size_t) first].isActive ? first : first + 1;
    auto& slot = beatSlots[(size_t) index];

    if ((! slot.isActive && slot.launchState != launchQueued) || slot.padIndex == -1)
        return;

    slot.launchState = launchStopping;
    // Nothing is cut off here. Passes at or after stopPos find the slot inactive and build
    // nothing, while events already built, note-offs included, still go out through collectDue().
    slot.stopPos = currentBarStart();
    PlayerEventBus::emit (PlayerEvent::beatStopping, group, slot.padIndex, index, slot.boxPage);
}

//==============================================================================
const CompiledBeat* BeatPlayerProcessor::beatOf (const BoxRecordTable::ScopedRead* boxes,
                                                 const BeatSlot& slot) const noexcept
{
    return boxes != nullptr ? boxes->beat (slot.boxPage, slot.padIndex) : nullptr;
}

void BeatPlayerProcessor::startBeat (int slotIndex, int page, int pad, double startPos, double stopPos)
{
    if (slotIndex < 0 || slotIndex >= numSlots)
        return;

    auto& slot = beatSlots[(size_t) slotIndex];
    slot.boxPage = page;
    slot.padIndex = pad;
    slot.startPos = startPos;
    slot.stopPos = stopPos;
    slot.lastStep = -1;
    // Passes are counted from the launch position, so the first one the clock runs is the
    // pattern's first step, wherever in the song that falls.
    slot.nextPass = startPos;

    // Events not played yet go, but a note that sounds keeps its note-off.
    auto kept = 0;

    for (int i = 0; i < slot.numStepEvents; ++i)
        if (! slot.stepEvents[(size_t) i].isNoteOn && slot.stepEvents[(size_t) i].onSent)
            slot.stepEvents[(size_t) kept++] = slot.stepEvents[(size_t) i];

    // The kept note-offs carry their own basePosition, so the new startPos does not move them. New
    // events are appended behind them.
    slot.numStepEvents = kept;

    auto* table = boxRecords.load();
    const CompiledBeat* beat = nullptr;
    // Declared outside the if so that the read scope lasts until the method ends, past the last
    // use of beat.
    std::optional<BoxRecordTable::ScopedRead> boxes;

    if (table != nullptr)
    {
        boxes.emplace (*table);
        beat = boxes->beat (page, pad);
    }

    slot.stepCount = beat != nullptr ? beat->steps : CompiledBeat::absentSteps;

    if (beat == nullptr || ! beat->isLoadable())
    {
        // Pad and page stay set, but a slot that is not loaded gets no passes from process(); only
        // its kept note-offs are still collected.
        slot.isLoaded = false;
        return;
    }

    slot.trackCount = (int) beat->tracks.size();
    slot.isLoaded = true;
}

void BeatPlayerProcessor::buildStepEvents (int slotIndex, int step, int baseTime, double scale, double offset)
{
    if (slotIndex < 0 || slotIndex >= numSlots)
        return;

    auto* table = boxRecords.load();

    if (table == nullptr)
        return;

    // Opens its own read scope because it is called from outside. The passes call buildInto()
    // directly with a beat from the scope they already hold.
    const BoxRecordTable::ScopedRead boxes (*table);
    buildInto (slotIndex, beatOf (&boxes, beatSlots[(size_t) slotIndex]), step, baseTime, scale, offset);
}

void BeatPlayerProcessor::buildInto (int slotIndex, const CompiledBeat* beat, int step, int baseTime, double scale,
                                     double offset)
{
    if (beat == nullptr)
        return;

    auto& slot = beatSlots[(size_t) slotIndex];
    const auto before = slot.numStepEvents;
    // The track count is the one taken at load, even if the box's beat has changed since. New
    // events go behind the pending ones, so the range from before to numStepEvents is exactly what
    // this call added.
    slot.numStepEvents = beat->buildStepEvents (slot.trackCount, step, baseTime, scale, offset, slot.noteLength,
                                                slot.beatGroup, slot.stepEvents.data(), slot.numStepEvents,
                                                maxSlotEvents);

    // The MIDI note is fixed now: a note-off goes out as the note its note-on
    // went out as, even when the slot moves to another box or the key map changes.
    for (int e = before; e < slot.numStepEvents; ++e)
    {
        // midiNote stays as the pattern has it, because the kit plays that one; only midiOutNote
        // goes through the key map. The mask keeps the table index within 0 to 127.
        auto& event = slot.stepEvents[(size_t) e];
        event.midiOutNote = beat->midiNotes[(size_t) (event.midiNote & 0x7f)];
    }
}

void BeatPlayerProcessor::stepPass (double p)
{
    auto* table = boxRecords.load();
    std::optional<BoxRecordTable::ScopedRead> boxes;

    if (table != nullptr)
        boxes.emplace (*table);

    // One read scope serves the whole loop. With false, lastStep carries over from the previous
    // pass instead of being cleared.
    for (int i = 0; i < numSlots; ++i)
        passSlot (i, p, beatOf (boxes ? &*boxes : nullptr, beatSlots[(size_t) i]), false);
}

void BeatPlayerProcessor::passSlot (int slotIndex, double p, const CompiledBeat* beat, bool everyPassBuilds)
{
    auto& slot = beatSlots[(size_t) slotIndex];
    // The start is inclusive and the stop exclusive. With a start of 16 and a stop of 32, passes
    // at 16 and 31 play and one at 32 does not, so a replacement starting at 32 takes over without
    // overlap or gap.
    slot.isActive = slot.isLoaded && slot.startPos <= p && (slot.stopPos == -1.0 || slot.stopPos > p);

    if (! slot.isActive)
        return;

    // The clock runs one pass per grid step, each of which must build.
    if (everyPassBuilds)
        slot.lastStep = -1;

    std::array<CompiledBeat::PassStep, 2> steps;
    // Subtracting startPos makes the step relative to the launch. A pass can yield up to two
    // steps, and lastStep is both read and updated through the call.
    const auto count = CompiledBeat::stepsOfPass (slot.quantization, slot.stepCount, p - slot.startPos,
                                                  slot.lastStep, steps);

    // Event times count from the step's grid line plus the builder's offset.
    const auto base = p + CompiledBeat::lookahead (slot.quantization);

    for (int i = 0; i < count; ++i)
    {
        const auto before = slot.numStepEvents;
        const auto& s = steps[(size_t) i];
        // Built with a base time of 0: the absolute place goes into basePosition below, and
        // eventTime remains a small offset from it.
        buildInto (slotIndex, beat, s.step, 0, s.scale, s.offset);

        for (int e = before; e < slot.numStepEvents; ++e)
            slot.stepEvents[(size_t) e].basePosition = base;
    }
}

//==============================================================================
int BeatPlayerProcessor::channelOf (int group) const
{
    // Calling an empty std::function throws, hence the test on every note.
    return groupChannel ? groupChannel (group) : defaultGroupChannel;
}

void BeatPlayerProcessor::sendNote (juce::MidiBuffer& midi, const ReadyEvent& event, int numFrames)
{
    // Late events have negative frames and rounding can reach the block's end. In a block of 512,
    // -20 becomes 0 and 512 becomes 511. The inner jmax keeps the upper bound from dropping below
    // the lower one.
    const auto frame = juce::jlimit (0, juce::jmax (0, numFrames - 1), event.frame);
    const juce::uint8 bytes[] = { WorkingStateKeys::noteStatusByte (event.isNoteOn, channelOf (event.group)),
                                  (juce::uint8) (event.midiNote & 0x7f),
                                  WorkingStateKeys::limitVelocity (event.velocity) };
    midi.addEvent (bytes, 3, frame);

    // The kit gets the pattern's own note at the same frame, while the MIDI message above carries
    // the mapped one.
    kit.queueNote (event.isNoteOn, event.kitNote, event.velocity, frame);
}

void BeatPlayerProcessor::playReady (juce::MidiBuffer& midi, int numFrames)
{
    for (int i = 0; i < numReady; ++i)
        sendNote (midi, ready[(size_t) i], numFrames);

    numReady = 0;
}

void BeatPlayerProcessor::flushNoteOffs (juce::MidiBuffer& midi)
{
    // Note-ons still waiting in ready are dropped, but their note-offs are sent, since an off here
    // may belong to a note that sounded blocks ago.
    for (int i = 0; i < numReady; ++i)
    {
        auto event = ready[(size_t) i];

        if (! event.isNoteOn)
        {
            event.frame = 0;
            sendNote (midi, event, 1);
        }
    }

    numReady = 0;

    for (auto& slot : beatSlots)
    {
        for (int i = 0; i < slot.numStepEvents; ++i)
        {
            const auto& pending = slot.stepEvents[(size_t) i];

            // An off without onSent belongs to a note that never left stepEvents, so there is
            // nothing to release.
            if (pending.isNoteOn || ! pending.onSent)
                continue;

            // A fresh ReadyEvent is a note-off at frame 0 by default, so only the notes, velocity
            // and group need filling in.
            ReadyEvent event;
            event.kitNote = pending.midiNote;
            event.midiNote = pending.midiOutNote;
            event.velocity = pending.velocity;
            event.group = pending.beatGroup;
            sendNote (midi, event, 1);
        }

        slot.numStepEvents = 0;
    }

    // Releases every kit voice, ours and the preview's alike.
    kit.allNotesOff();
}

void BeatPlayerProcessor::collectDue (BeatSlot& slot, double windowEnd16,
                                      const LoopPlayerProcessor& clock)
{
    // Compacts in place and keeps the order. The order matters because a note-off is matched to
    // its note-on only by standing directly behind it.
    auto kept = 0;
    auto onMovedOut = false;

    for (int i = 0; i < slot.numStepEvents; ++i)
    {
        auto event = slot.stepEvents[(size_t) i];

        // An off directly after an on that just went out belongs to it.
        if (onMovedOut && ! event.isNoteOn)
            event.onSent = true;

        onMovedOut = false;
        const auto when = event.basePosition + (double) event.eventTime;

        // Anything before the window's end qualifies, including events left over because ready was
        // full; those come out with an early frame that sendNote() clamps.
        if (when < windowEnd16 && numReady < maxReadyEvents)
        {
            ReadyEvent out;
            // Position counts in beats and when in sixteenths. At 24000 samples per beat, an event
            // at 8.02 in a block starting at beat 2.0 gives (2.005 - 2.0) * 24000 = frame 120. The
            // limit keeps the value within what an int can hold.
            out.frame = juce::roundToInt (juce::jlimit (-1.0e6, 1.0e6, (when * 0.25 - clock.position) * clock.timing.samplesPerBeat()));
            out.isNoteOn = event.isNoteOn;
            out.kitNote = event.midiNote;
            out.midiNote = event.midiOutNote;
            out.velocity = event.velocity;
            out.group = event.beatGroup;
            ready[(size_t) numReady++] = out;
            onMovedOut = event.isNoteOn;
            continue;
        }

        slot.stepEvents[(size_t) kept++] = event;
    }

    slot.numStepEvents = kept;
}

void BeatPlayerProcessor::process (juce::MidiBuffer& midi, const LoopPlayerProcessor& clock)
{
    // Comes first so that a queued start or stop already governs this block.
    runHandedOver();

    const auto numFrames = juce::jmax (1, clock.timing.getBlockSize());

    if (flushPending)
    {
        // Has to precede playReady(): the flush empties ready, so note-ons scheduled before the
        // stop are not played.
        flushPending = false;
        flushNoteOffs (midi);
    }

    // What the last block scheduled sounds now, with the loops it scheduled.
    playReady (midi, numFrames);

    if (! isRunning || ! clock.running)
    {
        // The slots are published on this path too, or other threads would go on seeing the state
        // from before a stop.
        publishSlots();
        return;
    }

    // Beats become sixteenths. At 120 BPM, 48000 Hz and 512 frames a block lasts about 0.0213
    // beats, so from beat 2.0 the window runs from 8.0 to about 8.085.
    const auto windowStart16 = 4.0 * clock.position;
    const auto windowEnd16 = 4.0 * (clock.position + clock.timing.beatsPerBlock());

    auto* table = boxRecords.load();
    std::optional<BoxRecordTable::ScopedRead> boxes;

    if (table != nullptr)
        boxes.emplace (*table);

    for (int i = 0; i < numSlots; ++i)
    {
        auto& slot = beatSlots[(size_t) i];
        const auto* beat = beatOf (boxes ? &*boxes : nullptr, slot);

        if (slot.isLoaded)
        {
            const auto spacing = CompiledBeat::passSpacing (slot.quantization);
            // The skip below moves by whole spacings, so the slot stays on its grid. With a
            // spacing of 1 and a lookahead of 0.5, say, a nextPass of 10 and a window starting at
            // 100 give floor(89.5) = 89, and the slot resumes at 99.
            const auto ahead = CompiledBeat::lookahead (slot.quantization);

            // After a jump of the clock, passes long gone are skipped.
            if (slot.nextPass + ahead + spacing < windowStart16)
                slot.nextPass += std::floor ((windowStart16 - ahead - slot.nextPass) / spacing) * spacing;

            // A pass runs as soon as its position less the lookahead enters the window, so events
            // reaching that far ahead of it are built in time. Passes beyond the limit stay in
            // nextPass for the next block.
            for (int n = 0; n < maxPassesPerBlock && slot.nextPass - ahead < windowEnd16; ++n)
            {
                passSlot (i, slot.nextPass, beat, true);
                slot.nextPass += spacing;
            }
        }

        // Outside the isLoaded test on purpose: a slot relaunched with an unloadable beat may
        // still hold note-offs that are due.
        if (slot.numStepEvents > 0)
            collectDue (slot, windowEnd16, clock);
    }

    // Set before publishing, because describeSlot() compares startPos with it to tell a queued
    // slot.
    position = windowEnd16;
    publishSlots();
}
