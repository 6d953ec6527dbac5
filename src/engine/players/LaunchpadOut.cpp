/*
 * Turns requests to light pads and buttons into short MIDI messages and queues them for the audio
 * thread. The show, stop and set methods compare a request with a stored record (colour plus
 * flashing, pulsing and lit flags) and pass only changes to send, which hands them to sendRaw.
 * From there a message goes straight into the ring, or into batchMessages while a batch is open,
 * and drainInto later moves the ring's content into a MIDI buffer. Since the records decide what
 * is sent, a full redraw has to forget them first. Messages that do not fit are dropped and set
 * the stale flag, which stays set until reinitialise or redraw clears it.
 */
#include "engine/players/LaunchpadOut.h"

#include "engine/players/LaunchpadProtocol.h"

#include "engine/players/MidiBlockAppend.h"

#include "model/BoxType.h"
#include "model/Identifiers.h"
#include "model/NamedColour.h"
#include "model/PageModel.h"
#include "model/VarReader.h"

#include <algorithm>
#include <limits>

namespace ids = projectIdentifiers;

namespace
{
// These are MIDI channels counted from 1; the status byte carries the channel minus 1, so pulsing
// ends up as 2 in its low four bits.
constexpr int staticChannel = 1;
constexpr int flashingChannel = 2;
constexpr int pulsingChannel = 3;

constexpr int firstTopNote = 91;
constexpr int firstSideNote = 89;

// LED colour of a group's top button while it plays or stops.
constexpr int groupPlayingLed = 7;

constexpr int tempoBoxLed = 1;

// Programmer mode on and off: F0 00 20 29 02 0C 0E 0x F7.
constexpr std::array<juce::uint8, 9> programmerModeMessage { 0xf0, 0x00, 0x20, 0x29, 0x02, 0x0c, 0x0e, 0x01, 0xf7 };
// Counted from 0: the byte just before the closing F7, which modeMessage overwrites with 1 or 0.
constexpr int modeByteIndex = 7;

// Keeps the data byte within MIDI's 0-127. Only the low 8 bits count: 200 gives 127, 256 gives 0,
// and -1 has the low byte 255 and so gives 127, not 0.
juce::uint8 colourVelocity (int colour) noexcept
{
    const auto byte = static_cast<juce::uint8> (colour & 0xff);
    return byte > 127 ? juce::uint8 { 127 } : byte;
}

// The 9 bytes fit into the 12 inline ones; size tells the reader how many of them belong to the
// message.
LaunchpadOut::LedMessage modeMessage (bool enter) noexcept
{
    LaunchpadOut::LedMessage message;
    std::copy (programmerModeMessage.begin(), programmerModeMessage.end(), message.bytes.begin());
    message.bytes[modeByteIndex] = enter ? 0x01 : 0x00;
    message.size = (int) programmerModeMessage.size();
    return message;
}

// Side notes step down by 10: button 0 is note 89 and button 7 is note 19.
int sideNote (int button) noexcept    { return firstSideNote - 10 * button; }
int topNote (int button) noexcept     { return firstTopNote + button; }

/** The palette position a pad shows in its static layer; nothing for kinds without one. */
int padStaticLed (const PadState& pad) noexcept
{
    // The type is a plain int, so a value that matches no case falls out of the switch and ends at
    // -1, like an empty pad.
    switch (static_cast<BoxType> (pad.type))
    {
        case BoxType::note:     return NamedColour::ledIndexOf (pad.note.colour);
        case BoxType::beat:     return NamedColour::ledIndexOf (pad.beat.colour);
        case BoxType::program:  return NamedColour::ledIndexOf (pad.program.colour);
        case BoxType::sample:   return NamedColour::ledIndexOf (pad.sample.colour);
        case BoxType::loop:     return NamedColour::ledIndexOf (pad.loop.colour);
        case BoxType::stop:     return pad.active ? LaunchpadProtocol::stopBoxActiveLed : LaunchpadProtocol::stopBoxIdleLed;
        case BoxType::tempo:    return tempoBoxLed;
        case BoxType::empty:    break;
    }

    return -1;
}
} // namespace

//==============================================================================
LaunchpadOut::ScopedBatch::ScopedBatch (LaunchpadOut& out)
    : output (out)
{
    output.beginBatch();
}

LaunchpadOut::ScopedBatch::~ScopedBatch()
{
    output.endBatch();
}

//==============================================================================
LaunchpadOut::LaunchpadOut (Context& contextToUse)
    : pageModel (contextToUse.pageModel),
      context (contextToUse)
{
    // The atomics in these arrays have no initial value in the class, so they get one here. A
    // colour of -1 differs from each palette index, which makes the first real colour count as a
    // change.
    for (int pad = 0; pad < numPads; ++pad)
    {
        padColours[(size_t) pad].store (-1);
        flashing[(size_t) pad].store (false);
        pulsing[(size_t) pad].store (false);
        lit[(size_t) pad].store (false);
        padNotes[(size_t) pad] = PageModel::getPadNoteNumber (pad);
    }

    for (int button = 0; button < numButtons; ++button)
    {
        topColours[(size_t) button].store (-1);
        topFlashing[(size_t) button].store (false);
        sideColours[(size_t) button].store (-1);
    }

    batchMessages.reserve (fifoSize);

    // Called for its one-time check, which allocates: here rather than on the audio thread.
    juce::ignoreUnused (MidiBlockAppend::isDirectAppendAvailable());

    // Sends nothing yet: the device type is still -1.
    clearAll();

    // The callback captures this, so the id is kept for the destructor to end the subscription.
    modalSubscriptionId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload)
                                                         { handleModalEvent (type, payload); });
}

LaunchpadOut::~LaunchpadOut()
{
    context.modalEvents.unsubscribe (modalSubscriptionId);

    // Only a Launchpad in programmer mode gets a message; no other device needs one.
    juce::ignoreUnused (leaveProgrammerMode());
}

//==============================================================================
void LaunchpadOut::beginBatch()
{
    // The lock stays held until the matching endBatch, so other writers wait and cannot slip
    // messages into the batch. ScopedBatch keeps the two calls paired.
    outputLock.enter();

    // Only the outermost batch starts with an empty list; an inner one adds to what is already
    // collected.
    if (batchDepth++ == 0)
        batchMessages.clear();
}

void LaunchpadOut::endBatch()
{
    // An inner batch only lowers the depth. Publishing has to come before the lock is released, or
    // another writer could get its messages in first.
    if (--batchDepth == 0)
    {
        writeToFifo (batchMessages.data(), (int) batchMessages.size());
        batchMessages.clear();
    }

    outputLock.exit();
}

void LaunchpadOut::writeToFifo (const LedMessage* messages, int count)
{
    const juce::ScopedLock sl (outputLock);

    // Messages are taken from the front as far as there is room. With 10 free slots and 192
    // messages, the first 10 are written and 182 are dropped.
    const auto n = juce::jmin (count, fifo.getFreeSpace());

    if (n > 0)
    {
        // The free space may wrap around the end of the ring, so it comes as two blocks. Writing
        // 10 messages from slot 4090 gives size1 = 6 and size2 = 4: messages 0-5 fill slots
        // 4090-4095, messages 6-9 fill slots 0-3.
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToWrite (n, start1, size1, start2, size2);

        for (int i = 0; i < size1; ++i)
            ring[(size_t) (start1 + i)] = messages[i];

        for (int i = 0; i < size2; ++i)
            ring[(size_t) (start2 + i)] = messages[size1 + i];

        // One publication for all of them: the reader sees the batch whole.
        fifo.finishedWrite (size1 + size2);
    }

    if (n < count)
        stale.store (true);
}

// Goes to the ring directly, without the device type check in sendRaw and without joining an open
// batch. Called inside a batch, its message therefore comes out before the collected ones.
void LaunchpadOut::enqueue (const juce::MidiMessage& message)
{
    const auto size = message.getRawDataSize();

    // Checked before the copy, because led.bytes has room for only maxMessageBytes. An empty
    // message is refused and marks the LEDs stale as well.
    if (size <= 0 || size > maxMessageBytes)
    {
        stale.store (true);
        return;
    }

    LedMessage led;
    std::copy (message.getRawData(), message.getRawData() + size, led.bytes.begin());
    led.size = size;
    writeToFifo (&led, 1);
}

void LaunchpadOut::sendRaw (const LedMessage& message)
{
    // The single gate for LED traffic: callers may already have changed their records by now, but
    // for other device types nothing is queued.
    if (getDeviceType() != launchpadDevice)
        return;

    const juce::ScopedLock sl (outputLock);

    // The lock is re-entrant and a batch holds it throughout, so a depth above 0 seen here means
    // that this same thread opened the batch.
    if (batchDepth > 0)
    {
        // A batch never holds more than the ring can take; the rest is dropped.
        if ((int) batchMessages.size() < fifoSize)
            batchMessages.push_back (message);
        else
            stale.store (true);

        return;
    }

    writeToFifo (&message, 1);
}

void LaunchpadOut::send (int status, int data1, int data2)
{
    LedMessage message;
    message.bytes[0] = static_cast<juce::uint8> (status);
    message.bytes[1] = static_cast<juce::uint8> (data1 & 0x7f);
    // Unlike data1, this byte is not masked. Callers pass 0, groupPlayingLed or a value limited by
    // colourVelocity.
    message.bytes[2] = static_cast<juce::uint8> (data2);
    message.size = 3;
    sendRaw (message);
}

void LaunchpadOut::drainInto (juce::MidiBuffer& midi)
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // The number of ready messages is read once, so whatever is published during the drain waits
    // for the next call.
    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);

    // A full redraw is a few hundred messages at one position: append them in
    // constant time each when nothing later sits in the buffer.
    const auto atStart = MidiBlockAppend::canAppendAtStart (midi);

    const auto add = [&] (const LedMessage& message)
    {
        if (atStart)
            MidiBlockAppend::appendAtStart (midi, message.bytes.data(), message.size);
        else
            midi.addEvent (message.bytes.data(), message.size, 0);
    };

    for (int i = 0; i < size1; ++i)
        add (ring[(size_t) (start1 + i)]);

    for (int i = 0; i < size2; ++i)
        add (ring[(size_t) (start2 + i)]);

    // Hands the slots back to the writers, so it must follow the copying; earlier, a writer could
    // overwrite messages still being read.
    fifo.finishedRead (size1 + size2);
}

int LaunchpadOut::getNumQueued() const noexcept
{
    return fifo.getNumReady();
}

//==============================================================================
void LaunchpadOut::setPadColour (int channel, int pad, int colour)
{
    if (isPad (pad))
        send (LaunchpadProtocol::noteOnStatus | (juce::jlimit (1, 16, channel) - 1), padNotes[(size_t) pad], colourVelocity (colour));
}

void LaunchpadOut::setPadColourAnimated (int pad, int colour)
{
    if (! isPad (pad))
        return;

    const juce::ScopedLock sl (outputLock);

    // exchange stores the new colour and returns the old one, so an unchanged colour ends here.
    // The flags are only read below; the lit flag keeps its value even when the colour goes out on
    // channel 1.
    if (padColours[(size_t) pad].exchange (colour) == colour)
        return;

    if (isFlashing (pad))
        setPadColour (flashingChannel, pad, colour);
    else if (isPulsing (pad))
        setPadColour (pulsingChannel, pad, colour);
    else
        setPadColour (staticChannel, pad, colour);
}

void LaunchpadOut::setPadStatic (int pad, int colour)
{
    if (! isPad (pad))
        return;

    const juce::ScopedLock sl (outputLock);

    // The other two layers are switched off first, so their velocity 0 messages precede the static
    // colour in the queue.
    stopFlashing (pad);
    stopPulsing (pad);

    // With 5 stored, a call with 9 stores and sends 9. A call with 5 or -1 sends the stored 5 only
    // if the pad is not lit, as after showFlashing, which cleared that flag.
    if (colour != -1 && colour != getPadColour (pad))
    {
        storePadColour (pad, colour);
        setLit (pad, true);
        setPadColour (staticChannel, pad, colour);
    }
    else if (! isLit (pad))
    {
        setLit (pad, true);
        setPadColour (staticChannel, pad, getPadColour (pad));
    }
}

void LaunchpadOut::stopFlashing (int pad)
{
    const juce::ScopedLock sl (outputLock);

    // The flag is read and cleared in one step, so a second call sends nothing. The stored colour
    // remains, and a later showFlashing can bring it back.
    if (isPad (pad) && flashing[(size_t) pad].exchange (false))
        setPadColour (flashingChannel, pad, 0);
}

void LaunchpadOut::stopPulsing (int pad)
{
    const juce::ScopedLock sl (outputLock);

    if (isPad (pad) && pulsing[(size_t) pad].exchange (false))
        setPadColour (pulsingChannel, pad, 0);
}

void LaunchpadOut::clearStatic (int pad)
{
    const juce::ScopedLock sl (outputLock);

    if (isPad (pad) && lit[(size_t) pad].exchange (false))
        setPadColour (staticChannel, pad, 0);
}

void LaunchpadOut::showFlashing (int pad)
{
    const juce::ScopedLock sl (outputLock);

    // The old layer goes dark before the new one lights up. A lit pad with colour 21 gets velocity
    // 0 on channel 1, then velocity 21 on channel 2; a pad that is already flashing and has no
    // other flag set gets nothing.
    clearStatic (pad);
    stopPulsing (pad);

    if (isPad (pad) && ! flashing[(size_t) pad].exchange (true))
        setPadColour (flashingChannel, pad, getPadColour (pad));
}

void LaunchpadOut::showPulsing (int pad)
{
    const juce::ScopedLock sl (outputLock);

    clearStatic (pad);
    stopFlashing (pad);

    if (isPad (pad) && ! pulsing[(size_t) pad].exchange (true))
        setPadColour (pulsingChannel, pad, getPadColour (pad));
}

void LaunchpadOut::showStatic (int pad)
{
    const juce::ScopedLock sl (outputLock);

    // Differs from setPadStatic in taking no colour: it always uses the stored one.
    stopFlashing (pad);
    stopPulsing (pad);

    if (isPad (pad) && ! lit[(size_t) pad].exchange (true))
        setPadColour (staticChannel, pad, getPadColour (pad));
}

//==============================================================================
void LaunchpadOut::clearAll()
{
    if (getDeviceType() != launchpadDevice)
        return;

    const ScopedBatch batch (*this);

    // setPadColour does not look at the flags, so layers that the records do not know about are
    // cleared too.
    for (int pad = 0; pad < numPads; ++pad)
        for (int channel : { staticChannel, flashingChannel, pulsingChannel })
            setPadColour (channel, pad, 0);
}

void LaunchpadOut::refreshPads()
{
    if (getDeviceType() != launchpadDevice)
        return;

    const ScopedBatch batch (*this);

    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto& state = pageModel.getPadState (pad);

        // An emptied pad loses whichever layers its flags show, but keeps its stored colour.
        if (state.type == static_cast<int> (BoxType::empty))
        {
            clearStatic (pad);
            stopFlashing (pad);
            stopPulsing (pad);
            continue;
        }

        const auto led = padStaticLed (state);

        // A type unknown to padStaticLed gives -1 and leaves the pad as it is. For the others,
        // setPadStatic also ends flashing and pulsing.
        if (led >= 0)
            setPadStatic (pad, led);
    }
}

void LaunchpadOut::refreshSideButtons()
{
    if (getDeviceType() != launchpadDevice)
        return;

    const ScopedBatch batch (*this);

    for (int button = 0; button < numButtons; ++button)
    {
        const auto position = pageModel.getPageButtonColour (button);
        auto& shown = sideColours[(size_t) button];

        // Both 0 and -1 stand for no colour here; other values are colour positions that still
        // need converting to an LED index.
        if (position != 0 && position != -1)
        {
            const auto led = NamedColour::ledIndexOf (position);

            if (shown.exchange (led) != led)
                send (LaunchpadProtocol::noteOnStatus, sideNote (button), colourVelocity (led));
        }
        else if (shown.exchange (0) != 0)
        {
            // After forgetShownState the record is -1, so an unused button gets one note-off; the
            // next refresh finds 0 and stays silent.
            send (LaunchpadProtocol::noteOffStatus, sideNote (button), 0);
        }
    }
}

void LaunchpadOut::setTopButtonColour (int button, int colour)
{
    // The check comes before the record is touched, so for other device types the stored colour
    // does not claim something that was never sent.
    if (getDeviceType() != launchpadDevice || ! isButton (button))
        return;

    const juce::ScopedLock sl (outputLock);

    if (topColours[(size_t) button].exchange (colour) != colour)
        send (LaunchpadProtocol::noteOnStatus, topNote (button), colourVelocity (colour));
}

void LaunchpadOut::showTopButtonState (int button, int groupState)
{
    if (getDeviceType() != launchpadDevice || ! isButton (button))
        return;

    const juce::ScopedLock sl (outputLock);
    auto& colour = topColours[(size_t) button];
    auto& flashes = topFlashing[(size_t) button];

    switch (groupState)
    {
        case 0:
            // Both layers are checked separately. Coming from state 2 the stored colour is already
            // 0, so only the flashing layer gets a note-off.
            if (flashes.exchange (false))
                send (LaunchpadProtocol::noteOffStatus | (flashingChannel - 1), topNote (button), 0);

            if (colour.exchange (0) != 0)
                send (LaunchpadProtocol::noteOffStatus, topNote (button), 0);
            break;

        case 1:
            if (colour.exchange (groupPlayingLed) != groupPlayingLed)
                send (LaunchpadProtocol::noteOnStatus, topNote (button), groupPlayingLed);
            break;

        case 2:
            // The static layer is switched off before flashing starts. Going from state 1 to 2,
            // button 0 gets a note-off for note 91 on channel 1, then a note-on with velocity 7 on
            // channel 2.
            if (colour.exchange (0) != 0)
                send (LaunchpadProtocol::noteOffStatus, topNote (button), 0);

            if (! flashes.exchange (true))
                send (LaunchpadProtocol::noteOnStatus | (flashingChannel - 1), topNote (button), groupPlayingLed);
            break;

        default:
            break;
    }
}

//==============================================================================
int LaunchpadOut::readDeviceType() const
{
    return VarReader::readInt (context.settings, ids::launchpadType, -1,
                               std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Resets the records without sending. The change checks would otherwise suppress a colour that the
// record still holds, although the device may not show it. Callers hold outputLock.
void LaunchpadOut::forgetShownState()
{
    for (int pad = 0; pad < numPads; ++pad)
    {
        flashing[(size_t) pad].store (false);
        pulsing[(size_t) pad].store (false);
        padColours[(size_t) pad].store (-1);
        lit[(size_t) pad].store (false);
    }

    for (int button = 0; button < numButtons; ++button)
    {
        topColours[(size_t) button].store (-1);
        topFlashing[(size_t) button].store (false);
        sideColours[(size_t) button].store (-1);
    }
}

void LaunchpadOut::redrawAll()
{
    // The order matters: forgetting first makes refreshPads send each non-empty pad of a known
    // type again, and clearing after it would leave the pads dark. For 64 pads and 16 buttons this
    // takes at most 192 + 64 + 8 + 8 = 272 messages, well within the ring. Each step publishes its
    // own batch.
    forgetShownState();
    clearAll();
    refreshPads();

    if (getDeviceType() == launchpadDevice)
    {
        const ScopedBatch batch (*this);

        for (int button = 0; button < numButtons; ++button)
        {
            const auto position = pageModel.getTopButtonColour (button);

            // clearAll covers only pads, so an unused top button needs its own note-off; its
            // record is -1 at this point, which lets the message through.
            if (position != 0 && position != -1)
                setTopButtonColour (button, NamedColour::ledIndexOf (position));
            else if (topColours[(size_t) button].exchange (0) != 0)
                send (LaunchpadProtocol::noteOffStatus, topNote (button), 0);
        }
    }

    refreshSideButtons();
}

void LaunchpadOut::reinitialise()
{
    const juce::ScopedLock sl (outputLock);

    // Must come first, since sendRaw and the redraw steps check the stored type. If it is not 3,
    // the records are still forgotten but nothing is sent.
    setDeviceType (readDeviceType());

    if (getDeviceType() == launchpadDevice)
        for (int i = 0; i < 3; ++i)
            sendRaw (modeMessage (true));

    // Cleared before the redraw, not after it, so that a message dropped during the redraw marks
    // the LEDs stale again.
    stale.store (false);
    redrawAll();
}

void LaunchpadOut::redraw()
{
    const juce::ScopedLock sl (outputLock);

    stale.store (false);
    redrawAll();
}

bool LaunchpadOut::leaveProgrammerMode()
{
    // Call this while the stored type is still 3. Once setDeviceType has replaced it, nothing is
    // queued and the device stays in its mode.
    if (getDeviceType() != launchpadDevice)
        return false;

    const auto message = modeMessage (false);
    // Written directly to the ring, so it does not wait for the end of an open batch.
    writeToFifo (&message, 1);
    return true;
}

//==============================================================================
int LaunchpadOut::getPadNote (int pad) const noexcept
{
    return isPad (pad) ? padNotes[(size_t) pad] : 0;
}

int LaunchpadOut::getPadColour (int pad) const noexcept
{
    // Relaxed order is enough for a value read on its own; the operations that combine a colour
    // with flags do so under outputLock.
    return isPad (pad) ? padColours[(size_t) pad].load (std::memory_order_relaxed) : -1;
}

// The next comparison uses this value: storing 5 for a lit static pad makes a following
// setPadStatic with 5 send nothing.
void LaunchpadOut::storePadColour (int pad, int colour) noexcept
{
    if (isPad (pad))
        padColours[(size_t) pad].store (colour, std::memory_order_relaxed);
}

bool LaunchpadOut::isFlashing (int pad) const noexcept
{
    return isPad (pad) && flashing[(size_t) pad].load (std::memory_order_relaxed);
}

bool LaunchpadOut::isPulsing (int pad) const noexcept
{
    return isPad (pad) && pulsing[(size_t) pad].load (std::memory_order_relaxed);
}

bool LaunchpadOut::isLit (int pad) const noexcept
{
    return isPad (pad) && lit[(size_t) pad].load (std::memory_order_relaxed);
}

// Leaves the other two flags alone. Once the flag is set, showFlashing takes the pad as already
// flashing and sends no colour for it.
void LaunchpadOut::setFlashing (int pad, bool shouldFlash) noexcept
{
    if (isPad (pad))
        flashing[(size_t) pad].store (shouldFlash, std::memory_order_relaxed);
}

void LaunchpadOut::setPulsing (int pad, bool shouldPulse) noexcept
{
    if (isPad (pad))
        pulsing[(size_t) pad].store (shouldPulse, std::memory_order_relaxed);
}

void LaunchpadOut::setLit (int pad, bool shouldBeLit) noexcept
{
    if (isPad (pad))
        lit[(size_t) pad].store (shouldBeLit, std::memory_order_relaxed);
}

// Reads the flags one by one without the lock, so while another thread moves pads between layers
// the sum may mix old and new states.
int LaunchpadOut::countFlashing() const noexcept
{
    int count = 0;

    for (const auto& flag : flashing)
        count += flag.load (std::memory_order_relaxed) ? 1 : 0;

    return count;
}

int LaunchpadOut::countPulsing() const noexcept
{
    int count = 0;

    for (const auto& flag : pulsing)
        count += flag.load (std::memory_order_relaxed) ? 1 : 0;

    return count;
}

int LaunchpadOut::getTopColour (int button) const noexcept
{
    return isButton (button) ? topColours[(size_t) button].load() : -1;
}

bool LaunchpadOut::isTopFlashing (int button) const noexcept
{
    return isButton (button) && topFlashing[(size_t) button].load();
}

int LaunchpadOut::getSideColour (int button) const noexcept
{
    return isButton (button) ? sideColours[(size_t) button].load() : -1;
}

//==============================================================================
void LaunchpadOut::handleModalEvent (ModalTypes type, const juce::var&)
{
    // Only the stored type changes: no mode message and no redraw follow from here, since
    // reinitialise does both. Leaving type 3 stops LED output from the next sendRaw on.
    if (type == ModalTypes::SettingsSaved)
        setDeviceType (readDeviceType());
}
