#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Appends short messages at sample position 0 to the end of a MidiBuffer in
    constant time.

    juce::MidiBuffer::addEvent searches for the insertion point from the start
    of the buffer, so a block that carries a few hundred messages at the same
    position (a full LED redraw) costs quadratic time on the audio thread.
    When every event already in the buffer sits at position 0, appending at
    the end keeps the buffer's order, and this writes the event there
    directly. The buffer's storage layout is checked once against addEvent;
    should it ever differ, every call falls back to addEvent.
*/
struct MidiBlockAppend
{
    /** Appends a message of 1 to 65535 bytes at position 0. The caller makes
        sure that midi holds only events at position 0 (canAppendAtStart).
        Allocates only when midi has to grow.
    */
    static void appendAtStart (juce::MidiBuffer& midi, const juce::uint8* bytes, int size) noexcept;

    /** True when midi is empty or its last event sits at position 0. Scans the buffer once. */
    [[nodiscard]] static bool canAppendAtStart (const juce::MidiBuffer& midi) noexcept;

    /** Runs the one-time layout check; call it on the message thread before
        the audio thread appends (the check allocates).
    */
    [[nodiscard]] static bool isDirectAppendAvailable();
};
