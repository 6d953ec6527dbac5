/*
 * Turns a juce::MidiBuffer into plain events that tests can compare with == and that GoogleTest
 * can print when they differ.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace playersTest
{
/** One event of a MIDI buffer: its bytes and its sample position. */
struct MidiEvent
{
    std::vector<int> bytes;
    int position = 0;

    bool operator== (const MidiEvent& other) const    { return bytes == other.bytes && position == other.position; }
};

// The bytes are copied out, so the events stay valid after the buffer changes.
inline std::vector<MidiEvent> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<MidiEvent> events;

    for (const auto metadata : midi)
        events.push_back ({ std::vector<int> (metadata.data, metadata.data + metadata.numBytes), metadata.samplePosition });

    return events;
}

inline void PrintTo (const MidiEvent& event, std::ostream* os)
{
    *os << "{";
    // Switching back to std::dec keeps the position below in decimal.
    for (auto b : event.bytes)
        *os << " 0x" << std::hex << b << std::dec;
    *os << " @" << event.position << " }";
}
} // namespace playersTest
