#pragma once

#include "model/Context.h"
#include "model/LaunchpadEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>

/** Turns one incoming controller MIDI message into a LaunchpadEvent, for a
    Launchpad in programmer mode or for a plain MIDI keyboard.

    The tables map a MIDI number (0-127) to a button id: 0-63 pads (a MIDI
    keyboard reaches 0-31, offset by its part), 100-107 top buttons, 200-207
    side buttons, 300 and 301 the keyboard parts, -1 nothing. They are built
    once and never change. Number 127 has no key of its own and maps to -1.

    The keyboard part ("kbdPartNo") is read on the audio thread from a mirror
    that the owner keeps in step with the settings tree; a part key updates the
    mirror at once and writes the setting later on the message thread.
*/
class LaunchpadInputMap
{
public:
    static constexpr int tableSize = 128;
    static constexpr int unmapped = -1;
    static constexpr int firstTopButtonId = 100;
    static constexpr int firstSideButtonId = 200;
    static constexpr int firstPartId = 300;
    static constexpr int numButtons = 8;
    static constexpr int partWritePollMs = 50;

    /** Builds the tables and takes the keyboard part from the settings tree.
        Message thread. Never fails.
    */
    explicit LaunchpadInputMap (Context& context);

    ~LaunchpadInputMap();

    /** Launchpad programmer-mode decoding ("launchpadType" 2 and 3).
        Notes: a pad presses on a note-on with a velocity above 0 and releases
        otherwise, velocity = the third byte; a side button presses whenever
        the third byte is above 0 (a note-off with a release velocity counts as
        a press), velocity 0. Controllers: top buttons (91-98 and 104-111) and
        side buttons, by the third byte likewise. Everything else, number 127
        included, gives kind 1. The MIDI channel is ignored; sampleOffset is
        copied. Any thread; reads only the tables.
    */
    LaunchpadEvent decodeMessage (const juce::MidiMessage& message, int sampleOffset) const noexcept;

    /** MIDI keyboard decoding. Note-on with a velocity above 0 on a pad key is
        a press (kind 2), anything else on it a release (kind 3), index = id +
        32 * part. Top and side buttons press when the velocity byte is above 0
        (a note-off with a release velocity counts as a press), else release.
        A part key sets the part (mirror now, setting on the message thread)
        and gives kind 8 with the key's id, for presses and releases alike.
        Controllers, other statuses and unmapped keys give kind 1.
        The velocity is the third byte, sampleOffset is copied. Audio thread;
        never allocates, locks or posts messages.
    */
    LaunchpadEvent decodeKeyboardMessage (const juce::MidiMessage& message, int sampleOffset);

    /** The keyboard table's id for a note; -1 outside 0-127 or when unmapped. */
    int keyboardButtonId (int noteNumber) const noexcept;

    /** The programmer-mode note table's id; -1 outside 0-127 or when unmapped. */
    int programmerNoteId (int noteNumber) const noexcept;

    /** The programmer-mode controller table's id; -1 outside 0-127 or when unmapped. */
    int programmerControllerId (int controllerNumber) const noexcept;

    /** The keyboard part in effect, 0 or 1. Any thread. */
    int getKeyboardPart() const noexcept    { return keyboardPart.load (std::memory_order_relaxed); }

    /** Mirrors a new "kbdPartNo" value (anything but 1 counts as 0). Called by
        the owner when the setting changes. Any thread.
    */
    void setKeyboardPart (int part) noexcept;

private:
    /** Message thread: writes a changed part into the settings tree. */
    void writePendingPart();

    static int lookUp (const std::array<int, tableSize>& table, int number) noexcept;

    Context& context;
    std::array<int, tableSize> programmerNotes;
    std::array<int, tableSize> programmerControllers;
    std::array<int, tableSize> keyboardNotes;
    std::atomic<int> keyboardPart { 0 };
    std::atomic<bool> partWritePending { false };
    int pollId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaunchpadInputMap)
};
