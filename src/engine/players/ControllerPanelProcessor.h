#pragma once

#include "engine/players/BeatPlayerProcessor.h"
#include "engine/players/BoxRecordTable.h"
#include "engine/players/LaunchpadInputMap.h"
#include "engine/players/LaunchpadOut.h"
#include "engine/players/LoopPlayerProcessor.h"
#include "engine/players/MidiMapping.h"
#include "engine/players/SamplePlayerProcessor.h"
#include "engine/players/SingleReaderQueue.h"

#include "model/Context.h"
#include "model/BoxAddress.h"
#include "model/BoxKeys.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <vector>

/** The controller panel ("panelType" 1): turns pad and button presses from the
    Launchpad, a MIDI keyboard or the on-screen grid into actions, keeps the
    page model and the Launchpad's LEDs in step with the page shown and with
    what the players do, and sends the note boxes' and note previews' MIDI.

    Threads. Every pad action runs on the audio thread, inside the block step:
    device input is decoded there, and pad and top-button events emitted on
    any other thread (the grid) are handed over and handled first in the next
    block, in arrival order. Side buttons, re-initialisation and page refresh
    emitted on the message thread run there; a side button from the device
    switches `currentPage` at once and leaves "pageNo", the page reload and the
    LED redraw to the message thread. The audio thread reads settings only
    from atomic mirrors and boxes only from the compiled BoxRecordTable, never
    waits for a lock (LED work and the note list are only tried) and never
    allocates once the block's MIDI buffer has room.
*/
class ControllerPanelProcessor : private juce::ValueTree::Listener
{
public:
    static constexpr int numPages = BoxAddress::numPages;
    static constexpr int numPads = BoxAddress::boxesPerPage;
    static constexpr int numGroups = BoxKeys::maxGroup;

    /** Seconds between two animated LED refreshes. */
    static constexpr double ledRefreshSeconds = 0.05;

    /** Refresh interval in blocks before the first prepare(). */
    static constexpr int initialLedRefreshPeriod = 10;

    /** Bound of each note list; notes beyond it are dropped. */
    static constexpr int maxQueuedNotes = 256;

    /** Grid events waiting for the next block; more are dropped. */
    static constexpr int maxGridEvents = 256;

    /** Message-thread poll for the work the audio thread hands over. */
    static constexpr int handOverPollMs = 20;

    /** Beat-slot display codes (what the LEDs and group states read). */
    static constexpr int slotPlaying = 5;
    static constexpr int slotQueued = 6;
    static constexpr int slotIdle = 7;
    static constexpr int slotStopping = 8;

    /** Group states kept in the page model. */
    static constexpr int groupIdle = 0;
    static constexpr int groupPlaying = 1;
    static constexpr int groupStopping = 2;

    /** Builds the input map, the LED output and the compiled boxes, takes the
        mirrors from the settings and subscribes to the Launchpad and note
        buses and the page model. The players must outlive this object.
        Message thread. Never fails.
    */
    ControllerPanelProcessor (Context& context, MidiMapping& keyMaps, BeatPlayerProcessor& beatPlayer,
                              SamplePlayerProcessor& samplePlayer, LoopPlayerProcessor& loopPlayer);

    /** Unsubscribes, then destroys the LED output (which queues the
        leave-programmer-mode message for type 3). Message thread.
    */
    ~ControllerPanelProcessor() override;

    //==============================================================================
    /** One block of the controller panel. midi holds the block's input on entry
        and its output on return:
        1. grid events handed over since the last block are handled;
        2. every note-off, note-on and controller message is decoded by the
           "launchpadType" mirror (2 and 3 Launchpad, 4 keyboard, others
           nothing) and, unless "blockControllerInput" is set, emitted on the
           context's Launchpad bus on this thread;
        3. the input is cleared; the queued LED messages, the notes of device
           presses and (when the note lock is free) the message-thread notes
           are added at position 0;
        4. every ledRefreshPeriod-th block (or the next one when the LED lock
           was busy) the animated pads and the group states are refreshed.
        Audio thread. Allocates nothing once midi has room; never waits.
    */
    void processMidiBlock (juce::MidiBuffer& midi);

    /** The Launchpad bus listener: runs or hands over one event (see the class
        description). Any thread.
    */
    void handleLaunchpadEvent (LaunchpadEvent& event);

    /** The note bus listener: while "panelType" is 1, queues a note-on or
        note-off on the group's channel for the next block (at position 0).
        Waits for the note lock; not for the audio thread.
    */
    void handleNoteEvent (int sampleOffset, bool noteOn, int note, int velocity, int group);

    /** The MIDI channel of a group's note boxes: 4 while "notePreview" is set,
        else "group1ch" to "group8ch" for groups 1-8, else 4. Not clamped. Any
        thread (reads mirrors).
    */
    int getGroupChannel (int group) const noexcept;

    //==============================================================================
    /** Rebuilds the page model's flashing and pulsing flags of the current page
        from the beat slots, the loop records and the stop lists, then moves
        only the pads whose shown state changes. Takes the LED lock (the block
        step only tries it). No allocation.
    */
    void refreshAnimatedPads();

    /** Recomputes the 8 group states from the beat-slot display codes and the
        loop records; refreshStopBoxLeds when one changed. Takes the LED lock.
    */
    void updateGroupStates();

    /** Stop-box pads of the current page (flashing while their group stops,
        "Coral Red" while it plays, "Dark Red" while idle) and the top buttons
        from the group states. Takes the LED lock.
    */
    void refreshStopBoxLeds();

    /** Side colours ("ctrlColor" on page "pageNo"), page-model reload, side
        and pad LEDs. Message thread.
    */
    void refreshPage();

    /** The display code of beat slot 0-15 (5 playing, 6 queued, 7 idle, 8
        stopping); 7 for other indices and while the beat player stands.
    */
    int getBeatSlotCode (int slot) const noexcept;

    /** Compiles the project's boxes for the audio thread now. Message thread;
        also done on every page-model notification and when the project data
        is replaced.
    */
    void compileBoxes();

    /** Queues the leave-programmer-mode message (device type 3) and waits up
        to timeoutMs for a block to drain it. Returns true when it left the
        queue. Message thread, while audio still runs.
    */
    [[nodiscard]] bool leaveProgrammerMode (int timeoutMs);

    //==============================================================================
    /** Sets the refresh interval for a device: round(0.05 / (blockSize /
        sampleRate)) blocks, at least 1. Ignores a non-positive rate or block
        size. Called from prepareToPlay (no block runs meanwhile).
    */
    void prepare (double sampleRate, int blockSize) noexcept;

    /** The interval that prepare() sets for this device. */
    static int refreshIntervalFor (double sampleRate, int blockSize) noexcept;

    /** Appends a note message (up to 3 bytes) for the next controller-panel
        block, waiting for the note lock; dropped while "panelType" is not 1 or
        the list is full. Not for the audio thread.
    */
    void addNoteMessage (const juce::MidiMessage& message);

    /** Notes waiting in the message-thread note list. Takes the lock. */
    int getNumQueuedNotes() const;

    int getLedRefreshPeriod() const noexcept    { return ledRefreshPeriod.load (std::memory_order_relaxed); }
    juce::int64 getBlockCounter() const noexcept    { return blockCounter.load (std::memory_order_relaxed); }

    /** The page shown on the Launchpad, 0-7. Any thread. */
    int getCurrentPage() const noexcept    { return currentPage.load (std::memory_order_relaxed); }

    /** Sets the page shown on the Launchpad; values outside 0-7 are ignored. Any thread. */
    void setCurrentPage (int page) noexcept;

    /** Whether a stop-box pad of a page flashes (its group is stopping). Any thread. */
    [[nodiscard]] bool isStopPadFlashing (int page, int pad) const noexcept;

    /** Adds a pad to, or removes it from, a page's flash list; other indices are ignored. Any thread. */
    void setStopPadFlashing (int page, int pad, bool shouldFlash) noexcept;

    /** The "launchpadType" mirror read by the audio thread. */
    int getLaunchpadType() const noexcept    { return launchpadType.load (std::memory_order_relaxed); }

    /** The lock of the message-thread note list; the block step only tries it. */
    juce::CriticalSection& getNoteLock() noexcept    { return noteLock; }

    /** The hand-over work the context's poll runs at least every
        handOverPollMs: the page a device switched to, LED redraws, boxes to
        recompile after a replaced document, retired records. Message thread.
    */
    void runHandOver();

    LaunchpadInputMap inputMap;
    LaunchpadOut launchpadOut;
    BoxRecordTable boxRecords;

private:
    /** A short channel message kept inline. */
    struct NoteBytes
    {
        std::array<juce::uint8, 3> bytes {};
        int size = 0;
    };

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    void readMirror (const juce::Identifier& property);
    void readMirrors();
    int readPageNo() const;

    void handleOnAudioThread (const LaunchpadEvent& event);
    void handlePad (const LaunchpadEvent& event);
    void handleSamplePad (const LaunchpadEvent& event, const BoxRecord& box);
    void handleTempoPad (const LaunchpadEvent& event, const BoxRecord& box);
    void handleBeatPad (const LaunchpadEvent& event, const BoxRecord& box, const CompiledBeat* beat);
    void stopBeatOfGroup (const LaunchpadEvent& event, int group);
    void decodeAndEmit (const juce::MidiBuffer& midi, bool blocked);
    void addDeviceNote (const NoteBytes& note) noexcept;
    void runLedWork();

    void switchPage (int page);
    void reinitialise();

    void settleFormerFlashing();
    void settleFormerPulsing();

    NoteBytes makeNote (bool noteOn, int group, int note, int velocity) const noexcept;

    Context& context;
    MidiMapping& keyMaps;
    BeatPlayerProcessor& beatPlayer;
    SamplePlayerProcessor& samplePlayer;
    LoopPlayerProcessor& loopPlayer;

    // Message-thread notes (note previews), guarded by noteLock; reserved to maxQueuedNotes.
    juce::CriticalSection noteLock;
    std::vector<NoteBytes> noteMessages;

    // Notes of device presses: written and sent by the audio thread only.
    std::array<NoteBytes, (size_t) maxQueuedNotes> deviceNotes {};
    int numDeviceNotes = 0;

    SingleReaderQueue<LaunchpadEvent, maxGridEvents> gridEvents;

    std::atomic<int> ledRefreshPeriod { initialLedRefreshPeriod };
    std::atomic<juce::int64> blockCounter { 0 };
    std::atomic<int> currentPage { 0 };
    std::array<std::array<std::atomic<bool>, numPads>, numPages> stopPadsByPage;
    bool ledWorkDue = false;

    // Settings mirrors for the audio thread.
    std::atomic<int> launchpadType { 0 };
    std::atomic<bool> boxEdited { false };
    std::atomic<bool> notePreview { false };
    std::array<std::atomic<int>, numGroups> groupChannels;

    // Hand-over flags from the audio thread to the message thread.
    std::atomic<int> pendingPage { -1 };
    std::atomic<bool> redrawPending { false };

    juce::var compiledProject;
    int launchpadSubscriptionId = -1;
    int noteSubscriptionId = -1;
    int pageModelListenerId = -1;
    int pollId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerPanelProcessor)
};
