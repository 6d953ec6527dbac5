#include "LaunchpadOut.h"

#include "../../model/Identifiers.h"
#include "../../model/PageModel.h"
#include "../../model/VarReader.h"

#include <limits>

namespace ids = projectIdentifiers;

namespace
{
constexpr int staticChannel = 1;
constexpr int flashingChannel = 2;
constexpr int pulsingChannel = 3;

// Programmer mode off: F0 00 20 29 02 0C 0E 00 F7.
const juce::uint8 leaveProgrammerMode[] = { 0x00, 0x20, 0x29, 0x02, 0x0c, 0x0e, 0x00 };

juce::uint8 colourVelocity (int colour) noexcept
{
    const auto byte = static_cast<juce::uint8> (colour & 0xff);
    return byte > 127 ? juce::uint8 { 127 } : byte;
}
} // namespace

LaunchpadOut::LaunchpadOut (Context& contextToUse)
    : context (contextToUse)
{
    for (int pad = 0; pad < numPads; ++pad)
    {
        padColours[(size_t) pad].store (-1);
        flashing[(size_t) pad].store (false);
        pulsing[(size_t) pad].store (false);
        lit[(size_t) pad].store (false);
        padNotes[(size_t) pad] = PageModel::getPadNoteNumber (pad);
    }

    modalSubscriptionId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload)
                                                         { handleModalEvent (type, payload); });
}

LaunchpadOut::~LaunchpadOut()
{
    context.modalEvents.unsubscribe (modalSubscriptionId);

    if (getDeviceType() == launchpadDevice)
        enqueue (juce::MidiMessage::createSysExMessage (leaveProgrammerMode, (int) sizeof (leaveProgrammerMode)));
}

//==============================================================================
void LaunchpadOut::enqueue (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (outputLock);

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite (1, start1, size1, start2, size2);

    if (size1 > 0)
    {
        ring[(size_t) start1] = message;
        fifo.finishedWrite (1);
    }
}

void LaunchpadOut::drainInto (juce::MidiBuffer& midi)
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);

    for (int i = 0; i < size1; ++i)
        midi.addEvent (ring[(size_t) (start1 + i)], 0);

    for (int i = 0; i < size2; ++i)
        midi.addEvent (ring[(size_t) (start2 + i)], 0);

    fifo.finishedRead (size1 + size2);
}

int LaunchpadOut::getNumQueued() const noexcept
{
    return fifo.getNumReady();
}

//==============================================================================
void LaunchpadOut::send (const juce::MidiMessage& message)
{
    if (getDeviceType() == launchpadDevice)
        enqueue (message);
}

void LaunchpadOut::setPadColour (int channel, int pad, int colour)
{
    if (! isPad (pad))
        return;

    send (juce::MidiMessage::noteOn (juce::jlimit (1, 16, channel), padNotes[(size_t) pad], colourVelocity (colour)));
}

void LaunchpadOut::stopFlashing (int pad)
{
    if (isPad (pad) && flashing[(size_t) pad].exchange (false))
        setPadColour (flashingChannel, pad, 0);
}

void LaunchpadOut::stopPulsing (int pad)
{
    if (isPad (pad) && pulsing[(size_t) pad].exchange (false))
        setPadColour (pulsingChannel, pad, 0);
}

void LaunchpadOut::clearStatic (int pad)
{
    if (isPad (pad) && lit[(size_t) pad].exchange (false))
        setPadColour (staticChannel, pad, 0);
}

//==============================================================================
int LaunchpadOut::getPadNote (int pad) const noexcept
{
    return isPad (pad) ? padNotes[(size_t) pad] : 0;
}

int LaunchpadOut::getPadColour (int pad) const noexcept
{
    return isPad (pad) ? padColours[(size_t) pad].load (std::memory_order_relaxed) : -1;
}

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

//==============================================================================
void LaunchpadOut::handleModalEvent (ModalTypes type, const juce::var&)
{
    if (type == ModalTypes::SettingsSaved)
        setDeviceType (VarReader::readInt (context.settings, ids::launchpadType, -1,
                                           std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
