#pragma once

#include "model/Context.h"
#include "model/BoxAddress.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

/** The Launchpad's LED output: what each pad and button shows, the pads'
    programmer-mode notes, and the queue of LED messages that the controller's
    block step moves into the MIDI output.

    Protocol (programmer mode): a pad's static colour is a note-on on channel
    1, flashing channel 2, pulsing channel 3, with the palette LED index as
    velocity (0 clears that layer); side button j is note 89 - 10 j, top button
    j note 91 + j, both switched off by a note-off with velocity 0.

    The queue is a ring of 4096 slots of which 4095 can be filled; each slot
    holds the message bytes inline, so neither side allocates or frees. Writers
    on any thread push under outputLock; the single reader (the audio thread)
    takes no lock: the write position is published after the copied messages,
    once per batch, so a reader sees a batch whole or not at all. What does not
    fit is dropped and marks the LEDs stale: the owner redraws them once the
    queue has drained.

    LED messages are sent only while the device type is 3 (Launchpad X, Pro,
    MK3); for other types the per-pad bookkeeping still changes. The device
    type is a copy of "launchpadType" taken when the settings are saved and on
    re-initialisation.

    Every operation that changes what is shown holds outputLock (re-entrant),
    so the message thread and the audio thread never interleave inside one.
    The audio thread must only call them while it holds the lock through
    ScopedTryLock on getLock(), so that it never waits. Pad indices outside
    0-63 and button indices outside 0-7 are ignored (reads give defaults).
*/
class LaunchpadOut
{
public:
    static constexpr int numPads = BoxAddress::boxesPerPage;
    static constexpr int numButtons = 8;
    static constexpr int fifoSize = 4096;
    static constexpr int launchpadDevice = 3;
    static constexpr int maxMessageBytes = 12;

    /** One queued message, bytes stored inline. */
    struct LedMessage
    {
        std::array<juce::uint8, maxMessageBytes> bytes {};
        int size = 0;
    };

    /** Collects what the operations send while it lives and publishes it to the
        queue in one step when the outermost batch ends (also on an exception).
        Holds outputLock meanwhile.
    */
    class ScopedBatch
    {
    public:
        explicit ScopedBatch (LaunchpadOut& out);
        ~ScopedBatch();

    private:
        LaunchpadOut& output;
        JUCE_DECLARE_NON_COPYABLE (ScopedBatch)
    };

    /** Nothing cached, no flag set, empty queue, device type -1; subscribes to
        the context's modal bus for the settings-saved notice. Message thread.
    */
    explicit LaunchpadOut (Context& context);

    /** Unsubscribes; queues the leave-programmer-mode message when the device
        type is 3 (it reaches the device only if a block still drains it).
    */
    ~LaunchpadOut();

    //==============================================================================
    /** Writes message straight into the queue under outputLock, or drops it (and
        marks the LEDs stale) when the queue is full or the message is longer
        than 12 bytes. Any thread but the audio thread; no allocation.
    */
    void enqueue (const juce::MidiMessage& message);

    /** Adds every message ready in the queue, in queue order, to midi at sample
        position 0 (at most 4095). Audio thread only, the single reader; takes
        no lock. Allocates only when midi has to grow.
    */
    void drainInto (juce::MidiBuffer& midi);

    /** Messages waiting in the queue. Any thread. */
    int getNumQueued() const noexcept;

    /** True once a message was dropped; the LEDs no longer match the device. */
    [[nodiscard]] bool isStale() const noexcept    { return stale.load(); }

    /** The lock that serialises writers; the audio thread only tries it. */
    juce::CriticalSection& getLock() noexcept    { return outputLock; }

    //==============================================================================
    /** Sends a note-on on channel (clamped to 1-16) with the pad's note and
        colour as velocity (128-255 give 127, only the low 8 bits count). No
        bookkeeping.
    */
    void setPadColour (int channel, int pad, int colour);

    /** When colour differs from the pad's stored colour: stores it and sends it
        on the layer the pad shows (2 flashing, else 3 pulsing, else 1).
    */
    void setPadColourAnimated (int pad, int colour);

    /** Shows the pad's static colour: stops flashing and pulsing, then sends
        colour on channel 1 when it is new (-1 = the stored colour), or the
        stored colour when the pad is not lit yet; nothing when it already is.
    */
    void setPadStatic (int pad, int colour);

    /** When the pad flashes: clears the flag and sends velocity 0 on channel 2. */
    void stopFlashing (int pad);

    /** When the pad pulses: clears the flag and sends velocity 0 on channel 3. */
    void stopPulsing (int pad);

    /** When the pad is lit: clears the flag and sends velocity 0 on channel 1. */
    void clearStatic (int pad);

    /** Moves one pad to the flashing, pulsing or static layer in its stored
        colour; a pad already there gets no message.
    */
    void showFlashing (int pad);
    void showPulsing (int pad);
    void showStatic (int pad);

    //==============================================================================
    /** Only for device type 3, in one batch: velocity 0 on channels 1, 2 and 3
        for every pad (192 messages). Flags and colours stay as they are.
    */
    void clearAll();

    /** Only for device type 3, in one batch: the static colour of every pad from
        the page model (empty pads cleared, stop pads 5 when "active" else 7,
        tempo pads 1, other boxes the LED index of their colour). Message thread.
    */
    void refreshPads();

    /** Only for device type 3, in one batch: each side button in the LED colour
        of the page model's side colour, or off for 0 and -1; only changes are
        sent.
    */
    void refreshSideButtons();

    /** Only for device type 3: when colour differs from the button's stored
        colour, stores it and sends note-on channel 1, note 91 + button.
    */
    void setTopButtonColour (int button, int colour);

    /** Only for device type 3: shows a group state on its top button (0 off, 1
        colour 7, 2 flashing colour 7), sending only what changes.
    */
    void showTopButtonState (int button, int groupState);

    /** Re-reads "launchpadType"; for type 3 queues the enter-programmer-mode
        message three times, then forgets everything shown and redraws every
        LED: clearAll, refreshPads, top buttons from the page model, side
        buttons. Message thread.
    */
    void reinitialise();

    /** The same full redraw without the mode messages and without re-reading
        the device type (after the queue overflowed). Clears the stale mark
        first. Message thread.
    */
    void redraw();

    /** Queues the leave-programmer-mode message when the device type is 3.
        Returns whether it was queued. Any thread but the audio thread.
    */
    [[nodiscard]] bool leaveProgrammerMode();

    //==============================================================================
    /** The programmer-mode note of a pad: 81-88 for the top row down to 11-18
        for the bottom row; 0 outside 0-63.
    */
    int getPadNote (int pad) const noexcept;

    /** The colour (LED index) last given to a pad for display; -1 when none. */
    int getPadColour (int pad) const noexcept;

    /** Stores a pad's colour without sending anything. */
    void storePadColour (int pad, int colour) noexcept;

    [[nodiscard]] bool isFlashing (int pad) const noexcept;
    [[nodiscard]] bool isPulsing (int pad) const noexcept;
    [[nodiscard]] bool isLit (int pad) const noexcept;

    /** Set the device-side flags without sending (the caller sends the colour). */
    void setFlashing (int pad, bool shouldFlash) noexcept;
    void setPulsing (int pad, bool shouldPulse) noexcept;
    void setLit (int pad, bool shouldBeLit) noexcept;

    /** Pads whose flashing, or pulsing, flag is set. Any thread, no allocation. */
    int countFlashing() const noexcept;
    int countPulsing() const noexcept;

    /** Last colour sent to a top or side button (0 off, -1 none yet). */
    int getTopColour (int button) const noexcept;
    [[nodiscard]] bool isTopFlashing (int button) const noexcept;
    int getSideColour (int button) const noexcept;

    /** The copy of "launchpadType" that decides whether anything is sent. */
    int getDeviceType() const noexcept    { return deviceType.load (std::memory_order_relaxed); }

    /** Replaces the device type. Any thread. */
    void setDeviceType (int type) noexcept    { deviceType.store (type, std::memory_order_relaxed); }

    /** On SettingsSaved: the device type becomes "launchpadType"; other codes
        are ignored. Message thread.
    */
    void handleModalEvent (ModalTypes type, const juce::var& payload);

private:
    void beginBatch();
    void endBatch();
    void send (int status, int data1, int data2);
    void sendRaw (const LedMessage& message);
    void writeToFifo (const LedMessage* messages, int count);
    void forgetShownState();
    void redrawAll();
    int readDeviceType() const;
    [[nodiscard]] static bool isPad (int pad) noexcept        { return pad >= 0 && pad < numPads; }
    [[nodiscard]] static bool isButton (int index) noexcept   { return index >= 0 && index < numButtons; }

    std::array<std::atomic<int>, numPads> padColours;
    std::array<std::atomic<bool>, numPads> flashing;
    std::array<std::atomic<bool>, numPads> pulsing;
    std::array<std::atomic<bool>, numPads> lit;
    PageModel& pageModel;

    juce::AbstractFifo fifo { fifoSize };
    std::array<LedMessage, fifoSize> ring;
    juce::CriticalSection outputLock;

    // Guarded by outputLock; reserved for a whole ring, so batches never allocate.
    int batchDepth = 0;
    std::vector<LedMessage> batchMessages;

    std::array<int, numPads> padNotes;
    std::array<std::atomic<int>, numButtons> topColours;
    std::array<std::atomic<bool>, numButtons> topFlashing;
    std::array<std::atomic<int>, numButtons> sideColours;
    Context& context;
    std::atomic<int> deviceType { -1 };
    std::atomic<bool> stale { false };
    int modalSubscriptionId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaunchpadOut)
};
