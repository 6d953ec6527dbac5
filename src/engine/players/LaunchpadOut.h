#pragma once

#include "../../model/Context.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

/** The Launchpad's LED output: what each pad shows (cached colour, flashing,
    pulsing, lit), the pads' programmer-mode notes, and the queue of LED
    messages that the controller's block step moves into the MIDI output.

    The queue is a ring of 4096 message slots of which 4095 can be filled.
    Writers on any thread push under outputLock; the single reader, the audio
    callback, takes no lock: the write position is published after the copied
    messages. A full queue drops what does not fit, without a report.

    LED messages are sent only while the device type is 3 (Launchpad X, Pro,
    MK3); for any other type the per-pad bookkeeping still changes. The device
    type is a copy of "launchpadType" taken when the settings are saved.

    The per-pad state is atomic: the message thread and the audio thread both
    drive the LEDs. Pad indices outside 0-63 are ignored (reads give defaults).
*/
class LaunchpadOut
{
public:
    static constexpr int numPads = 64;
    static constexpr int fifoSize = 4096;
    static constexpr int launchpadDevice = 3;

    /** Nothing cached, no flag set, empty queue, device type -1; subscribes to
        the context's modal bus for the settings-saved notice. Message thread.
    */
    explicit LaunchpadOut (Context& context);

    /** Unsubscribes; queues the leave-programmer-mode message when the device
        type is 3 (it reaches the device only if a block still drains it).
    */
    ~LaunchpadOut();

    //==============================================================================
    /** Writes message into the queue under outputLock, or drops it when the
        queue is full. Any thread; no allocation for messages of up to 8 bytes.
    */
    void enqueue (const juce::MidiMessage& message);

    /** Moves every message ready in the queue, in queue order, to the end of
        midi at sample position 0 (at most 4095). Audio thread only, the single
        reader; takes no lock. Allocates only when midi has to grow.
    */
    void drainInto (juce::MidiBuffer& midi);

    /** Messages waiting in the queue. Any thread. */
    int getNumQueued() const noexcept;

    //==============================================================================
    /** Sends a note-on on channel (clamped to 1-16) with the pad's note and
        colour as velocity (128-255 give 127, only the low 8 bits count). No
        bookkeeping. Any thread.
    */
    void setPadColour (int channel, int pad, int colour);

    /** When the pad flashes: clears the flag and sends velocity 0 on channel 2. Any thread. */
    void stopFlashing (int pad);

    /** When the pad pulses: clears the flag and sends velocity 0 on channel 3. Any thread. */
    void stopPulsing (int pad);

    /** When the pad is lit: clears the flag and sends velocity 0 on channel 1. Any thread. */
    void clearStatic (int pad);

    //==============================================================================
    /** The programmer-mode note of a pad: 81-88 for the top row down to 11-18
        for the bottom row; 0 outside 0-63.
    */
    int getPadNote (int pad) const noexcept;

    /** The colour (palette LED index) last given to a pad for display; -1 when none. */
    int getPadColour (int pad) const noexcept;

    /** Stores a pad's colour without sending anything (the colour operations
        and re-initialisation use it). Any thread.
    */
    void storePadColour (int pad, int colour) noexcept;

    bool isFlashing (int pad) const noexcept;
    bool isPulsing (int pad) const noexcept;
    bool isLit (int pad) const noexcept;

    /** Set the device-side flags without sending (the caller sends the colour). Any thread. */
    void setFlashing (int pad, bool shouldFlash) noexcept;
    void setPulsing (int pad, bool shouldPulse) noexcept;
    void setLit (int pad, bool shouldBeLit) noexcept;

    /** Pads whose flashing, or pulsing, flag is set. Any thread, no allocation. */
    int countFlashing() const noexcept;
    int countPulsing() const noexcept;

    /** The copy of "launchpadType" that decides whether anything is sent. */
    int getDeviceType() const noexcept    { return deviceType.load (std::memory_order_relaxed); }

    /** Replaces the device type (settings saved, re-initialisation). Any thread. */
    void setDeviceType (int type) noexcept    { deviceType.store (type, std::memory_order_relaxed); }

    /** On SettingsSaved: the device type becomes "launchpadType"; other codes
        are ignored. Message thread.
    */
    void handleModalEvent (ModalTypes type, const juce::var& payload);

private:
    void send (const juce::MidiMessage& message);
    static bool isPad (int pad) noexcept    { return pad >= 0 && pad < numPads; }

    std::array<std::atomic<int>, numPads> padColours;
    std::array<std::atomic<bool>, numPads> flashing;
    std::array<std::atomic<bool>, numPads> pulsing;
    std::array<std::atomic<bool>, numPads> lit;

    juce::AbstractFifo fifo { fifoSize };
    std::array<juce::MidiMessage, fifoSize> ring;
    juce::CriticalSection outputLock;   // re-entrant: a batch will hold it around enqueue

    std::array<int, numPads> padNotes;
    Context& context;
    std::atomic<int> deviceType { -1 };
    int modalSubscriptionId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaunchpadOut)
};
