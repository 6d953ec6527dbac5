/*
 * Appends MIDI events at sample position 0 by writing their bytes straight onto the end of a
 * juce::MidiBuffer's storage, and falls back to addEvent when a self-check finds that JUCE stores
 * events differently.
 */
#include "engine/players/MidiBlockAppend.h"

#include <cstring>
#include <limits>

namespace
{
// What addEvent stores per event: the sample position, the size, then the bytes.
void writeEvent (juce::MidiBuffer& midi, const juce::uint8* bytes, int size) noexcept
{
    const juce::int32 position = 0;
    const auto length = static_cast<juce::uint16> (size);

    // Six bytes precede the data, so a 3-byte note grows the buffer by 9.
    juce::uint8 header[sizeof (juce::int32) + sizeof (juce::uint16)];
    std::memcpy (header, &position, sizeof (position));
    std::memcpy (header + sizeof (position), &length, sizeof (length));

    midi.data.addArray (static_cast<const juce::uint8*> (header), (int) sizeof (header));
    midi.data.addArray (bytes, size);
}

bool checkLayout()
{
    const juce::uint8 note[] = { 0x90, 0x3c, 0x64 };
    const juce::uint8 sysex[] = { 0xf0, 0x00, 0x20, 0x29, 0x02, 0x0c, 0x0e, 0x01, 0xf7 };

    juce::MidiBuffer expected, written;
    expected.addEvent (note, (int) sizeof (note), 0);
    expected.addEvent (sysex, (int) sizeof (sysex), 0);
    writeEvent (written, note, (int) sizeof (note));
    writeEvent (written, sysex, (int) sizeof (sysex));

    // Sizes are compared first so that memcmp stays within both arrays.
    if (expected.data.size() != written.data.size()
        || std::memcmp (expected.data.getRawDataPointer(), written.data.getRawDataPointer(), (size_t) written.data.size()) != 0)
        return false;

    // And the buffer reads back what was written.
    int count = 0;

    for (const auto metadata : written)
        count += metadata.samplePosition == 0 ? 1 : 0;

    return count == 2;
}
} // namespace

bool MidiBlockAppend::isDirectAppendAvailable()
{
    // The check runs once, on the first call, which allocates its two test buffers.
    static const bool available = checkLayout();
    return available;
}

bool MidiBlockAppend::canAppendAtStart (const juce::MidiBuffer& midi) noexcept
{
    // Events are kept in time order, so position 0 may go last only if nothing later is stored.
    return midi.isEmpty() || midi.getLastEventTime() <= 0;
}

void MidiBlockAppend::appendAtStart (juce::MidiBuffer& midi, const juce::uint8* bytes, int size) noexcept
{
    // The stored length has 16 bits: 65536 would wrap to 0 and break iteration.
    if (size <= 0 || size > std::numeric_limits<juce::uint16>::max())
        return;

    if (isDirectAppendAvailable())
        writeEvent (midi, bytes, size);
    else
        midi.addEvent (bytes, size, 0);
}
