// Slightly over the usual length: the MIDI decode, the pad handlers per box
// type and the LED page refresh run together on the audio thread, and the pad
// handlers read the same group and page state the refresh writes.

#include "engine/players/ControllerPanelProcessor.h"

#include "engine/players/LaunchpadProtocol.h"

#include "engine/players/MidiBlockAppend.h"

#include "model/BoxType.h"
#include "model/Identifiers.h"
#include "model/NamedColour.h"
#include "model/NoteEventBus.h"
#include "model/PlayerEventBus.h"
#include "model/VarReader.h"
#include "model/WorkingStateKeys.h"

#include <cmath>
#include <limits>

namespace ids = projectIdentifiers;

namespace
{
// Values of the launchpadType setting that decodeAndEmit accepts. The mirror falls back to 0,
// which matches none of the three, so a missing setting turns controller input off.
constexpr int programmerDevice = 2;
constexpr int launchpadDevice = 3;
constexpr int keyboardDevice = 4;

// Set while this thread runs a block step: events emitted meanwhile come from
// the device and are handled here and now.
thread_local int blockStepDepth = 0;

// Marks a block step for the lifetime of the object, so an early return cannot leave the mark set.
// A depth instead of a flag lets scopes nest: leaving an inner one takes the count from 2 to 1 and
// the outer step still counts as running.
struct ScopedBlockStep
{
    ScopedBlockStep() noexcept     { ++blockStepDepth; }
    ~ScopedBlockStep() noexcept    { --blockStepDepth; }
};

// Looks at the raw status byte before any MidiMessage is built, so long messages such as SysEx are
// skipped without being copied on the audio thread.
bool isControllerInput (const juce::uint8* data, int numBytes) noexcept
{
    if (numBytes < 1)
        return false;

    // Masking off the low nibble drops the channel: 0x93 becomes 0x90, so a message passes on
    // whichever channel the device sends.
    const auto nibble = data[0] & 0xf0;
    return nibble == LaunchpadProtocol::noteOffStatus || nibble == LaunchpadProtocol::noteOnStatus || nibble == LaunchpadProtocol::controllerStatus;
}

// Clamps to the 7-bit data range, so 200 becomes 127 and -5 becomes 0. A larger byte would have
// its top bit set and read as a status byte.
juce::uint8 limitVelocity (int velocity) noexcept
{
    return static_cast<juce::uint8> (juce::jlimit (0, 127, velocity));
}
} // namespace

//==============================================================================
ControllerPanelProcessor::ControllerPanelProcessor (Context& contextToUse, MidiMapping& mapping, BeatPlayerProcessor& beats,
                                                    SamplePlayerProcessor& samples, LoopPlayerProcessor& loops)
    : inputMap (contextToUse),
      launchpadOut (contextToUse),
      context (contextToUse),
      keyMaps (mapping),
      beatPlayer (beats),
      samplePlayer (samples),
      loopPlayer (loops)
{
    // Together with the size check before each push_back, this keeps the vector from ever growing.
    // Clearing it in the audio block keeps the capacity, so neither side allocates while holding
    // noteLock.
    noteMessages.reserve ((size_t) maxQueuedNotes);

    for (auto& page : stopPadsByPage)
        for (auto& flag : page)
            flag.store (false);

    // Each channel gets a valid value before readMirrors replaces it with what the settings hold.
    for (auto& channel : groupChannels)
        channel.store (WorkingStateKeys::fallbackGroupChannel);

    readMirrors();

    // Beat boxes send their notes through their group's key map.
    boxRecords.setNoteTranslator ([&mapping] (int group, const juce::String& keyMapId)
                                  { return mapping.makeTranslationTable (group, keyMapId); });
    // Comes after setNoteTranslator, so the first published records already carry translated
    // notes, and before the players get their pointer to the table.
    compileBoxes();
    loopPlayer.setBoxRecords (&boxRecords);
    beatPlayer.setBoxRecords (&boxRecords);
    beatPlayer.groupChannel = [this] (int group) { return getGroupChannel (group); };

    // The loader's box changes reach the project on the message thread; the
    // records follow them at once.
    samplePlayer.loader.onBoxesChanged = [this] { compileBoxes(); };

    context.settings.addListener (this);

    // This one subscription serves two kinds of caller. Events from the on-screen grid arrive
    // outside a block, while those from decodeAndEmit arrive inside one; handleLaunchpadEvent
    // tells them apart by blockStepDepth.
    launchpadSubscriptionId = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) { handleLaunchpadEvent (e); });

    // -1 stands for "not subscribed", here and in the destructor.
    if (noteSubscriptionId == -1)
        noteSubscriptionId = NoteEventBus::subscribe ([this] (int t, bool on, int note, int velocity, int group)
                                                      { handleNoteEvent (t, on, note, velocity, group); });

    // Every edit that matters for the pads reloads the page model.
    pageModelListenerId = context.pageModel.addListener ([this] { compileBoxes(); });

    // Started last. The poll carries out on the message thread what the audio thread can merely
    // request through pendingPage and redrawPending.
    pollId = context.handOverPoll.add (handOverPollMs, [this] { runHandOver(); });
}

// Undoes each registration of the constructor. The callbacks capture this, and the players point
// at boxRecords, a member that dies with this object, so a new hook added in the constructor needs
// its counterpart here.
ControllerPanelProcessor::~ControllerPanelProcessor()
{
    samplePlayer.loader.onBoxesChanged = nullptr;
    loopPlayer.setBoxRecords (nullptr);
    beatPlayer.setBoxRecords (nullptr);
    beatPlayer.groupChannel = nullptr;
    context.handOverPoll.remove (pollId);
    context.pageModel.removeListener (pageModelListenerId);

    if (launchpadSubscriptionId != -1)
        context.launchpadEvents.unsubscribe (launchpadSubscriptionId);

    if (noteSubscriptionId != -1)
        NoteEventBus::unsubscribe (noteSubscriptionId);

    launchpadSubscriptionId = noteSubscriptionId = -1;
    context.settings.removeListener (this);
}

//==============================================================================
void ControllerPanelProcessor::processMidiBlock (juce::MidiBuffer& midi)
{
    // While this lives, events emitted by decodeAndEmit come back through handleLaunchpadEvent and
    // run at once instead of going through gridEvents, so a pad hit sounds in the block it arrived
    // in.
    const ScopedBlockStep scope;

    // The grid's presses first, in the order they came.
    LaunchpadEvent handedOver;

    while (gridEvents.pop (handedOver))
        handleOnAudioThread (handedOver);

    // Must run before midi.clear(), which wipes the messages being decoded.
    decodeAndEmit (midi, context.blockControllerInput.load (std::memory_order_relaxed));

    // Incoming MIDI never reaches the output in this panel.
    midi.clear();
    launchpadOut.drainInto (midi);

    // Dropped LED messages: redraw once the device has taken everything queued.
    if (launchpadOut.isStale() && launchpadOut.getNumQueued() == 0)
        redrawPending.store (true);

    // Everything in midi sits at position 0 now, so the notes append at the end.
    for (int i = 0; i < numDeviceNotes; ++i)
        MidiBlockAppend::appendAtStart (midi, deviceNotes[(size_t) i].bytes.data(), deviceNotes[(size_t) i].size);

    // Resets the fixed array for the next block. Without it the same notes would be sent again
    // each time and the array would fill up.
    numDeviceNotes = 0;

    {
        // Filled from the message thread; never wait for it here.
        const juce::ScopedTryLock stl (noteLock);

        // If another thread holds the lock, the notes stay queued and go out with a later block;
        // none are lost here.
        if (stl.isLocked())
        {
            for (const auto& note : noteMessages)
                MidiBlockAppend::appendAtStart (midi, note.bytes.data(), note.size);

            noteMessages.clear();
        }
    }

    // fetch_add returns the old value, hence the + 1. With a period of 5 the work falls due on
    // blocks 5, 10, 15 and so on.
    const auto counter = blockCounter.fetch_add (1, std::memory_order_relaxed) + 1;

    if (counter % getLedRefreshPeriod() == 0)
        ledWorkDue = true;

    // A flag instead of a direct call, because runLedWork may find the lock taken. The flag then
    // stays set and the next block retries, not the next full period.
    if (ledWorkDue)
        runLedWork();
}

// Takes the output's lock once for both steps. They lock it again themselves, which works because
// a juce::CriticalSection is re-entrant, and which lets them be called without this wrapper too.
void ControllerPanelProcessor::runLedWork()
{
    // Another thread redrawing holds the lock: try again next block.
    const juce::ScopedTryLock stl (launchpadOut.getLock());

    if (! stl.isLocked())
        return;

    ledWorkDue = false;
    refreshAnimatedPads();
    updateGroupStates();
}

// Turns device messages into events on the launchpad bus. Emitting instead of calling the handlers
// directly lets other subscribers of the bus see the device's events as well.
void ControllerPanelProcessor::decodeAndEmit (const juce::MidiBuffer& midi, bool blocked)
{
    const auto deviceType = getLaunchpadType();

    if (deviceType != programmerDevice && deviceType != launchpadDevice && deviceType != keyboardDevice)
        return;

    for (const auto metadata : midi)
    {
        if (! isControllerInput (metadata.data, metadata.numBytes))
            continue;

        const auto message = metadata.getMessage();
        // Decoding happens even when input is blocked, since the keyboard decoder changes its part
        // as a side effect. Just the emit below depends on the blocked flag.
        const auto event = deviceType == keyboardDevice
                               ? inputMap.decodeKeyboardMessage (message, metadata.samplePosition)
                               : inputMap.decodeMessage (message, metadata.samplePosition);

        // A keyboard part key has switched already, blocked or not.
        if (event.type != LaunchpadEvent::ignored && ! blocked)
            context.launchpadEvents.emit (event);
    }
}

//==============================================================================
void ControllerPanelProcessor::handleLaunchpadEvent (LaunchpadEvent& event)
{
    if (blockStepDepth > 0)
    {
        handleOnAudioThread (event);
        return;
    }

    switch (event.type)
    {
        case LaunchpadEvent::padPressed:
        case LaunchpadEvent::padReleased:
        case LaunchpadEvent::topButtonPressed:
        case LaunchpadEvent::topButtonReleased:
            // All pad actions run on the audio thread; nothing waits for a
            // panel that is not shown.
            // Past maxGridEvents waiting for one block, further presses are dropped.
            if (context.panelType.load() == WorkingStateKeys::controllerPanelType)
                juce::ignoreUnused (gridEvents.push (event));
            break;

        case LaunchpadEvent::sideButtonPressed:
            switchPage (event.index);
            break;

        case LaunchpadEvent::reinitialise:
            reinitialise();
            break;

        case LaunchpadEvent::refreshAfterHistory:
            refreshPage();
            break;

        default:
            break;
    }
}

// Shared end point for device events and queued grid events. It must not write the settings tree
// or reload the page model; anything that needs them is left for runHandOver.
void ControllerPanelProcessor::handleOnAudioThread (const LaunchpadEvent& event)
{
    switch (event.type)
    {
        case LaunchpadEvent::padPressed:
        case LaunchpadEvent::padReleased:
            // While boxes are being edited, presses and releases are both swallowed, so a pad hit
            // during editing triggers nothing.
            if (! boxEdited.load (std::memory_order_relaxed))
                handlePad (event);
            break;

        case LaunchpadEvent::topButtonPressed:
            // Button indices count from 0 and the players' groups from 1, so button 2 stops group
            // 3. Releases of top buttons fall through to the default and do nothing.
            if (event.index >= 0 && event.index < numGroups)
            {
                loopPlayer.stopGroup (event.index + 1);
                beatPlayer.stopGroup (event.index + 1);
            }
            break;

        case LaunchpadEvent::sideButtonPressed:
            if (event.index >= 0 && event.index < numPages)
            {
                // The page switches now; the setting and the redraw follow on the message thread.
                currentPage.store (event.index);
                // Stored after currentPage, so once the message thread sees the request, the page
                // is already current. Several presses before the next poll overwrite each other
                // and lead to a single redraw of the last one.
                pendingPage.store (event.index);
            }
            break;

        default:
            break;
    }
}

// Looks up the box under the pad on the current page and acts by its type. Note, sample and tempo
// boxes receive releases as well and sort them out themselves; loop, stop and beat boxes react to
// the press alone.
void ControllerPanelProcessor::handlePad (const LaunchpadEvent& event)
{
    // Must outlive box and the beat pointer below, since both refer into the record table that
    // this read holds on to. A publish from the message thread can replace the table at any
    // moment.
    const BoxRecordTable::ScopedRead boxes (boxRecords);
    const auto& box = boxes.box (getCurrentPage(), event.index);

    switch (static_cast<BoxType> (box.type))
    {
        case BoxType::note:
            // A release becomes a note-off with the same group and note, so the pad behaves like a
            // key.
            addDeviceNote (makeNote (event.type == LaunchpadEvent::padPressed, box.group, box.note, event.velocity));
            break;

        case BoxType::sample:
            handleSamplePad (event, box);
            break;

        case BoxType::loop:
            if (event.type == LaunchpadEvent::padPressed)
                loopPlayer.toggleLoop (box, -1, -1, 0.0);
            break;

        case BoxType::tempo:
            handleTempoPad (event, box);
            break;

        case BoxType::stop:
            // A stop box without a valid group stops nothing.
            if (event.type == LaunchpadEvent::padPressed && box.group != 0)
            {
                stopBeatOfGroup (event, box.group);
                loopPlayer.forceStopGroup (box.group);
            }
            break;

        case BoxType::beat:
            if (event.type == LaunchpadEvent::padPressed)
                handleBeatPad (event, box, boxes.beat (getCurrentPage(), event.index));
            break;

        // Program and empty boxes do nothing.
        case BoxType::program:
        case BoxType::empty:
            break;
    }
}

void ControllerPanelProcessor::handleSamplePad (const LaunchpadEvent& event, const BoxRecord& box)
{
    if (box.error)
        return;

    // Handled before the file check, so a release still stops the sample of a box whose file entry
    // has since gone. Boxes without the off flag ignore the release.
    if (event.type == LaunchpadEvent::padReleased)
    {
        if (box.off)
            samplePlayer.stop (box.id);

        return;
    }

    if (! box.hasFile)
        return;

    // The chokes stop before the new sample starts. In the reverse order a box that lists its own
    // id would cut off the hit just played.
    for (int i = 0; i < box.numChokes; ++i)
        samplePlayer.stop (box.chokes[(size_t) i]);

    samplePlayer.play (box.id, event.velocity, 0, 0, 0, false);
}

void ControllerPanelProcessor::handleTempoPad (const LaunchpadEvent& event, const BoxRecord& box)
{
    // A host transport sets the tempo; a box without a tempo has nothing to set.
    if (event.type != LaunchpadEvent::padPressed || loopPlayer.followingHost || box.bpm <= 0)
        return;

    // The tempo is applied just while the loop player stands still. When it runs, the pad goes
    // straight to stopOtherGroups with the box's tempo.
    if (! loopPlayer.running)
        loopPlayer.applyTempo (box.bpm);

    loopPlayer.stopOtherGroups (box.bpm);
}

// Each group owns two neighbouring beat slots and alternates between them, so a new beat can be
// queued in one while the old beat plays on in the other until the bar position where they swap.
// beat may be null, in which case the absent defaults apply.
void ControllerPanelProcessor::handleBeatPad (const LaunchpadEvent& event, const BoxRecord& box,
                                              const CompiledBeat* beat)
{
    // A group outside 1-8 plays in the nearest one.
    const auto group = box.loopGroup;

    if (! beatPlayer.isRunning)
        beatPlayer.start();

    // Group 1 owns slots 0 and 1, group 3 owns slots 4 and 5. The new beat takes the first slot
    // unless that one is active, then the second. This relies on loopGroup lying in 1-8.
    const auto first = 2 * group - 2;
    const auto launchIndex = beatPlayer.beatSlots[(size_t) first].isActive ? first + 1 : first;
    auto& launch = beatPlayer.beatSlots[(size_t) launchIndex];
    auto& other = beatPlayer.beatSlots[(size_t) (launchIndex == first ? first + 1 : first)];

    // The pattern's "q" (16 when missing or not above 0) and "s" (1-32).
    const auto quantization = beat != nullptr ? beat->quantization : CompiledBeat::absentQuantization;
    const auto steps = beat != nullptr ? beat->steps : CompiledBeat::absentSteps;

    launch.quantization = quantization;
    launch.beatGroup = group;

    // Both the start of the new beat and the end of the old one use this value, so they meet
    // without a gap or overlap. If the player is not running even after start(), the position is
    // 0.
    const auto start = beatPlayer.isRunning ? beatPlayer.currentBarStart() : 0.0;

    // Must come before the fields are overwritten: the event names the pad and page of the beat
    // that was waiting in this slot and now never plays.
    if (launch.launchState == BeatPlayerProcessor::launchQueued)
        PlayerEventBus::emit (PlayerEvent::queuedBeatReplaced, group, launch.padIndex, launchIndex, launch.boxPage);

    launch.launchState = BeatPlayerProcessor::launchQueued;
    launch.padIndex = event.index;
    launch.boxPage = getCurrentPage();

    // -1 marks a beat without an end. Otherwise the length is scaled to sixteenths: 32 steps at
    // quantization 16 last 32 units, and 16 steps at quantization 32 last 8.
    const auto stop = box.loop ? -1.0 : start + (double) ((steps * 16) / quantization);
    beatPlayer.startBeat (launchIndex, launch.boxPage, event.index, start, stop);

    // The playing beat ends where the new one begins.
    if (other.isActive)
        other.stopPos = start;

    PlayerEventBus::emit (PlayerEvent::beatQueued, group, event.index, launchIndex, launch.boxPage);
    PlayerEventBus::emit (PlayerEvent::beatStarted, group, 0, 0, 0);
}

// Uses the same slot pairing as handleBeatPad. With no active slot it returns without an event, so
// pressing stop on a silent group changes nothing.
void ControllerPanelProcessor::stopBeatOfGroup (const LaunchpadEvent& event, int group)
{
    // The range check guards the slot arithmetic: group 0 would give slot -2.
    if (group < 1 || group > numGroups)
        return;

    const auto first = 2 * group - 2;
    const auto index = beatPlayer.beatSlots[(size_t) first].isActive ? first : first + 1;
    auto& slot = beatPlayer.beatSlots[(size_t) index];

    if (! slot.isActive)
        return;

    slot.launchState = BeatPlayerProcessor::launchStopping;
    // The beat is not cut here. It is given an end position and stays in the stopping state, which
    // the LED refresh shows, until the beat player reaches it.
    slot.stopPos = beatPlayer.currentBarStart();
    PlayerEventBus::emit (PlayerEvent::beatStopping, group, event.index, index, slot.boxPage);
}

// No lock is needed, as the array is filled and emptied within the audio block. Notes beyond
// maxQueuedNotes in one block are dropped.
void ControllerPanelProcessor::addDeviceNote (const NoteBytes& note) noexcept
{
    if (numDeviceNotes < maxQueuedNotes)
        deviceNotes[(size_t) numDeviceNotes++] = note;
}

ControllerPanelProcessor::NoteBytes ControllerPanelProcessor::makeNote (bool noteOn, int group, int note,
                                                                        int velocity) const noexcept
{
    NoteBytes message;
    message.bytes[0] = WorkingStateKeys::noteStatusByte (noteOn, getGroupChannel (group));
    // The mask keeps the byte valid as MIDI data. It wraps instead of clamping, so 130 becomes 2,
    // whereas a velocity of 130 becomes 127.
    message.bytes[1] = static_cast<juce::uint8> (note & 0x7f);
    message.bytes[2] = limitVelocity (velocity);
    message.size = 3;
    return message;
}

// Works on any thread, since it reads atomics that readMirror keeps up to date. Note preview
// overrides the group's own channel, and a group outside 1 to numGroups gets the fallback channel.
int ControllerPanelProcessor::getGroupChannel (int group) const noexcept
{
    if (notePreview.load (std::memory_order_relaxed))
        return WorkingStateKeys::fallbackGroupChannel;

    if (group >= 1 && group <= numGroups)
        return groupChannels[(size_t) (group - 1)].load (std::memory_order_relaxed);

    return WorkingStateKeys::fallbackGroupChannel;
}

//==============================================================================
void ControllerPanelProcessor::handleNoteEvent (int, bool noteOn, int note, int velocity, int group)
{
    // Queued only while the panel is shown, so no stale burst follows later.
    if (context.panelType.load() != WorkingStateKeys::controllerPanelType)
        return;

    const auto message = makeNote (noteOn, group, note, velocity);

    // Waiting here is acceptable: the audio thread uses a try-lock and never waits in turn. The
    // message is built beforehand to keep the lock short.
    const juce::ScopedLock sl (noteLock);

    if ((int) noteMessages.size() < maxQueuedNotes)
        noteMessages.push_back (message);
}

void ControllerPanelProcessor::addNoteMessage (const juce::MidiMessage& message)
{
    const auto size = message.getRawDataSize();

    // Longer messages such as SysEx are dropped whole, as a cut-off one would be invalid. The
    // limit also keeps the copy below inside the short byte array.
    if (context.panelType.load() != WorkingStateKeys::controllerPanelType || size <= 0 || size > 3)
        return;

    NoteBytes note;
    std::copy (message.getRawData(), message.getRawData() + size, note.bytes.begin());
    note.size = size;

    const juce::ScopedLock sl (noteLock);

    if ((int) noteMessages.size() < maxQueuedNotes)
        noteMessages.push_back (note);
}

int ControllerPanelProcessor::getNumQueuedNotes() const
{
    const juce::ScopedLock sl (noteLock);
    return static_cast<int> (noteMessages.size());
}

//==============================================================================
int ControllerPanelProcessor::getBeatSlotCode (int slot) const noexcept
{
    // The beat player's launch states are the display codes.
    static_assert (slotPlaying == BeatPlayerProcessor::launchPlaying && slotQueued == BeatPlayerProcessor::launchQueued
                   && slotIdle == BeatPlayerProcessor::launchIdle && slotStopping == BeatPlayerProcessor::launchStopping);
    return beatPlayer.getShownSlot (slot).code;
}

// Rebuilds the set of flashing and pulsing pads from the players, then sends the device just the
// differences. Flags are cleared first and set again from scratch, so a pad whose beat or loop has
// ended loses its flag without any explicit reset.
void ControllerPanelProcessor::refreshAnimatedPads()
{
    const juce::ScopedLock sl (launchpadOut.getLock());

    auto& pageModel = context.pageModel;
    const auto page = getCurrentPage();

    pageModel.clearFlags();

    // Off the audio thread the players' state comes from their per-block copies.
    for (int i = 0; i < BeatPlayerProcessor::numSlots; ++i)
    {
        const auto slot = beatPlayer.getShownSlot (i);

        // Slots remember the page their beat was launched from. A beat from page 2 keeps playing
        // while page 0 is shown, but must not animate the pad at the same position there.
        if (slot.boxPage != page)
            continue;

        if (slot.code == slotPlaying || slot.code == slotStopping)
            pageModel.setPulsing (slot.padIndex, true);
        else if (slot.code == slotQueued)
            pageModel.setFlashing (slot.padIndex, true);
    }

    const auto showsLoop = [page] (const LoopPlayerProcessor::ShownGroup& slot) {
        return slot.page == page && slot.state != LoopPlayerProcessor::stateIdle
               && slot.state != LoopPlayerProcessor::stateStop;
    };

    // Groups count from 0 here. Each has an active loop, shown pulsing, and a pending one, shown
    // flashing.
    for (int group = 0; group < numGroups; ++group)
    {
        if (const auto playing = loopPlayer.getShownGroup (group, false); showsLoop (playing))
            pageModel.setPulsing (playing.index, true);

        if (const auto queued = loopPlayer.getShownGroup (group, true); showsLoop (queued))
            pageModel.setFlashing (queued.index, true);
    }

    // These flags are set by refreshStopBoxLeds. They are kept outside the page model because
    // clearFlags above would wipe them on each refresh.
    for (int pad = 0; pad < numPads; ++pad)
        if (isStopPadFlashing (page, pad))
            pageModel.setFlashing (pad, true);

    std::array<int, numPads> pads {};
    auto count = pageModel.getFlashingPads (pads);

    for (int i = 0; i < count; ++i)
        if (! launchpadOut.isFlashing (pads[(size_t) i]))
            launchpadOut.showFlashing (pads[(size_t) i]);

    // Every model-flashing pad flashes on the device now, so equal counts
    // mean equal sets: a refresh without change sends nothing.
    if (count != launchpadOut.countFlashing())
        settleFormerFlashing();

    count = pageModel.getPulsingPads (pads);

    for (int i = 0; i < count; ++i)
        if (! launchpadOut.isPulsing (pads[(size_t) i]))
            launchpadOut.showPulsing (pads[(size_t) i]);

    if (count != launchpadOut.countPulsing())
        settleFormerPulsing();
}

// Finds pads that flash on the device but no longer in the model and moves them to the state the
// model now asks for, pulsing or plain colour.
void ControllerPanelProcessor::settleFormerFlashing()
{
    const auto& pageModel = context.pageModel;

    // Collected first: the moves below change the device flags.
    std::array<bool, numPads> wasFlashing {};

    for (int pad = 0; pad < numPads; ++pad)
        wasFlashing[(size_t) pad] = launchpadOut.isFlashing (pad);

    for (int pad = 0; pad < numPads; ++pad)
    {
        if (! wasFlashing[(size_t) pad] || pageModel.isFlashing (pad))
            continue;

        if (pageModel.isPulsing (pad))
            launchpadOut.showPulsing (pad);
        else
            launchpadOut.showStatic (pad);
    }
}

// Counterpart of settleFormerFlashing with the two states swapped. It takes its own snapshot,
// because the flashing pass may just have changed which pads pulse.
void ControllerPanelProcessor::settleFormerPulsing()
{
    const auto& pageModel = context.pageModel;

    std::array<bool, numPads> wasPulsing {};

    for (int pad = 0; pad < numPads; ++pad)
        wasPulsing[(size_t) pad] = launchpadOut.isPulsing (pad);

    for (int pad = 0; pad < numPads; ++pad)
    {
        if (! wasPulsing[(size_t) pad] || pageModel.isPulsing (pad))
            continue;

        if (pageModel.isFlashing (pad))
            launchpadOut.showFlashing (pad);
        else
            launchpadOut.showStatic (pad);
    }
}

// Derives one state per group from its two beat slots and its loops, for the top buttons and stop
// boxes. The LEDs are redrawn once at the end and just on a change, so a steady state costs no
// MIDI traffic.
void ControllerPanelProcessor::updateGroupStates()
{
    const juce::ScopedLock sl (launchpadOut.getLock());

    auto& pageModel = context.pageModel;
    bool changed = false;

    for (int group = 1; group <= numGroups; ++group)
    {
        // Beat slots pair up as in handleBeatPad: group 3 reads slots 4 and 5. The loop player
        // counts its groups from 0, hence group - 1 below.
        const auto b = getBeatSlotCode (2 * group - 2);
        const auto c = getBeatSlotCode (2 * group - 1);
        const auto activeState = loopPlayer.getShownGroup (group - 1, false).state;
        const auto pendingState = loopPlayer.getShownGroup (group - 1, true).state;

        const auto old = pageModel.getGroupState (group);
        // Starts from the old state because some combinations match no branch. With one beat slot
        // queued, the other idle and the loops idle, the group keeps what it showed until the beat
        // really starts.
        auto state = old;

        // The order of the branches counts. One slot stopping while the other is queued is a
        // change of beats, so the group stays playing; tested after the stopping branch, it would
        // blink as stopping at each change.
        if (b == slotIdle && c == slotIdle && activeState == LoopPlayerProcessor::stateIdle)
            state = groupIdle;
        else if (b == slotPlaying || c == slotPlaying || (b == slotStopping && c == slotQueued)
                 || (b == slotQueued && c == slotStopping)
                 || (activeState == LoopPlayerProcessor::stateStart && pendingState != LoopPlayerProcessor::stateStop))
            state = groupPlaying;
        else if (b == slotStopping || c == slotStopping || pendingState == LoopPlayerProcessor::stateStop)
            state = groupStopping;

        if (state != old)
        {
            pageModel.setGroupState (group, state);
            changed = true;
        }
    }

    if (changed)
        refreshStopBoxLeds();
}

// Brings the stop boxes of the current page and all top buttons in line with the group states. It
// must follow a page change too, since other pads are stop boxes then.
void ControllerPanelProcessor::refreshStopBoxLeds()
{
    const juce::ScopedLock sl (launchpadOut.getLock());

    const auto& pageModel = context.pageModel;
    const auto page = getCurrentPage();
    const BoxRecordTable::ScopedRead boxes (boxRecords);

    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto& box = boxes.box (page, pad);

        if (box.type != static_cast<int> (BoxType::stop))
            continue;

        const auto state = pageModel.getGroupState (box.group);

        if (state == groupStopping)
        {
            // Just records the wish to flash. The next refreshAnimatedPads picks it up and sends
            // the device message.
            setStopPadFlashing (page, pad, true);
        }
        else
        {
            setStopPadFlashing (page, pad, false);
            launchpadOut.setPadColourAnimated (pad, state == groupPlaying ? LaunchpadProtocol::stopBoxActiveLed : LaunchpadProtocol::stopBoxIdleLed);
        }
    }

    for (int button = 0; button < numGroups; ++button)
        launchpadOut.showTopButtonState (button, pageModel.getGroupState (button + 1));
}

//==============================================================================
void ControllerPanelProcessor::refreshPage()
{
    auto& pageModel = context.pageModel;
    const auto colour = VarReader::readInt (context.settings, ids::ctrlColor, 0, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max());
    const auto page = readPageNo();

    for (int button = 0; button < numPages; ++button)
        pageModel.setPageButtonColour (button, button == page ? colour : 0);

    pageModel.notifyListeners();
    launchpadOut.refreshSideButtons();

    const juce::var noPage;
    const auto* pages = VarReader::find (context.projectData, ids::pages);
    const auto* pageList = pages != nullptr ? pages->getArray() : nullptr;
    // A page past the end of the project's list, such as page 5 of a project with three pages,
    // loads as a void value instead of reading outside the array.
    pageModel.loadPage (pageList != nullptr && page < pageList->size() ? pageList->getReference (page) : noPage);

    launchpadOut.refreshPads();
}

// Page switch from the message thread. The device's own switch sets currentPage in the audio block
// and leaves the remaining steps to runHandOver.
void ControllerPanelProcessor::switchPage (int page)
{
    if (page < 0 || page >= numPages)
        return;

    currentPage.store (page);
    context.settings.setProperty (ids::pageNo, page, nullptr);
    refreshPage();
    refreshStopBoxLeds();
}

// Brings model, device and tables in line with a project as if freshly opened. The defaults go in
// first and refreshPage fills in the page on top; the other way round the reset would wipe what
// was just loaded.
void ControllerPanelProcessor::reinitialise()
{
    auto& pageModel = context.pageModel;

    currentPage.store (readPageNo());

    // Every pad, pad colour, top and side colour back to none.
    pageModel.resetToDefaults();
    pageModel.notifyListeners();

    refreshPage();
    launchpadOut.reinitialise();

    // A project may assign other key maps: the note tables and the beats' translations follow.
    keyMaps.rebuildNoteTables();
    compileBoxes();
    context.rebuildTimeline();
}

void ControllerPanelProcessor::compileBoxes()
{
    // Keeps a reference to the document the records were built from. runHandOver compares against
    // it, and as the old object stays alive through it, a new document can never turn up at the
    // same address and pass for the old one.
    compiledProject = context.projectData;
    boxRecords.publish (compiledProject);
}

// Returns true once the queue is empty, and false when the output refuses or the time runs out. It
// sleeps on the calling thread, so it must not run on the audio thread, which is the one emptying
// the queue.
bool ControllerPanelProcessor::leaveProgrammerMode (int timeoutMs)
{
    if (! launchpadOut.leaveProgrammerMode())
        return false;

    // Only a running block moves the queue to the device.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    while (launchpadOut.getNumQueued() > 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (2);

    return launchpadOut.getNumQueued() == 0;
}

void ControllerPanelProcessor::runHandOver()
{
    // exchange takes the request and clears it in one step, so a press arriving during the redraw
    // sets a new value and is served by the next poll.
    if (const auto page = pendingPage.exchange (-1); page >= 0)
    {
        // currentPage already follows the device; a later press wins over this one.
        context.settings.setProperty (ids::pageNo, page, nullptr);
        refreshPage();
        refreshStopBoxLeds();
    }

    // Set by the audio block after LED messages were dropped. The stop boxes follow the redraw
    // because their colours depend on the group states.
    if (redrawPending.exchange (false))
    {
        launchpadOut.redraw();
        refreshStopBoxLeds();
    }

    // Loads, undo and redo replace the whole document.
    if (compiledProject.getDynamicObject() != context.projectData.getDynamicObject()
        || compiledProject.getArray() != context.projectData.getArray())
        compileBoxes();

    boxRecords.freeRetired();
}

//==============================================================================
int ControllerPanelProcessor::refreshIntervalFor (double sampleRate, int blockSize) noexcept
{
    // Written as a negated comparison so that a NaN sample rate is caught as well.
    if (! (sampleRate > 0.0) || blockSize <= 0)
        return initialLedRefreshPeriod;

    // A block longer than 100 ms rounds to 0: refresh every block instead.
    const auto blocks = std::round (ledRefreshSeconds / ((double) blockSize / sampleRate));
    // The upper limit is applied while the value is still a double, because converting one outside
    // the int range is undefined.
    return juce::jmax (1, (int) juce::jmin (blocks, (double) std::numeric_limits<int>::max()));
}

void ControllerPanelProcessor::prepare (double sampleRate, int blockSize) noexcept
{
    // Invalid values leave the previous period in place instead of resetting it.
    if (sampleRate > 0.0 && blockSize > 0)
        ledRefreshPeriod.store (refreshIntervalFor (sampleRate, blockSize), std::memory_order_relaxed);
}

// Changes the atomic alone and ignores values out of range. Unlike switchPage it neither stores
// the setting nor redraws anything.
void ControllerPanelProcessor::setCurrentPage (int page) noexcept
{
    if (page >= 0 && page < numPages)
        currentPage.store (page, std::memory_order_relaxed);
}

// An index out of range reads as not flashing, and the setter below ignores it in the same way.
bool ControllerPanelProcessor::isStopPadFlashing (int page, int pad) const noexcept
{
    if (page < 0 || page >= numPages || pad < 0 || pad >= numPads)
        return false;

    return stopPadsByPage[(size_t) page][(size_t) pad].load (std::memory_order_relaxed);
}

void ControllerPanelProcessor::setStopPadFlashing (int page, int pad, bool shouldFlash) noexcept
{
    if (page >= 0 && page < numPages && pad >= 0 && pad < numPads)
        stopPadsByPage[(size_t) page][(size_t) pad].store (shouldFlash, std::memory_order_relaxed);
}

//==============================================================================
int ControllerPanelProcessor::readPageNo() const
{
    // A project key: anything outside 0-7 reads as page 0.
    return VarReader::readInt (context.settings, ids::pageNo, 0, 0, numPages - 1);
}

// Copies one setting into an atomic or the input map, because the audio thread must not read the
// value tree while the message thread may be changing it. A property that matches no key has no
// effect.
void ControllerPanelProcessor::readMirror (const juce::Identifier& property)
{
    const auto& settings = context.settings;

    if (property == ids::launchpadType)
    {
        // Absent or unreadable means no controller: every message is dropped.
        launchpadType.store (VarReader::readInt (settings, ids::launchpadType, 0, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
    }
    else if (property == ids::kbdPartNo)
    {
        inputMap.setKeyboardPart (WorkingStateKeys::readKbdPartNo (settings));
    }
    else if (property == ids::boxEdited)
    {
        boxEdited.store (VarReader::readBool (settings, ids::boxEdited, false));
    }
    else if (property == ids::notePreview)
    {
        notePreview.store (VarReader::readBool (settings, ids::notePreview, false));
    }
    else
    {
        for (int group = 1; group <= numGroups; ++group)
            if (property == ids::groupChannels[(size_t) (group - 1)])
                groupChannels[(size_t) (group - 1)].store (WorkingStateKeys::groupChannel (settings, group));
    }
}

void ControllerPanelProcessor::readMirrors()
{
    for (const auto& key : { ids::launchpadType, ids::kbdPartNo, ids::boxEdited, ids::notePreview })
        readMirror (key);

    for (const auto& key : ids::groupChannels)
        readMirror (key);
}

void ControllerPanelProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Listeners of a tree also hear about changes in its children, so a property of the same name
    // further down must not overwrite a mirror.
    if (tree == context.settings)
        readMirror (property);
}

void ControllerPanelProcessor::valueTreeRedirected (juce::ValueTree&)
{
    // The settings now refer to another tree and no single property change is reported for that,
    // so everything is read again.
    readMirrors();
}
