#pragma once

#include "BeatPlayerProcessor.h"
#include "LaunchpadInputMap.h"
#include "LaunchpadOut.h"
#include "LoopPlayerProcessor.h"

#include "../../model/Context.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

/** The controller panel ("panelType" 1): the audio-thread block step that
    decodes the controller's MIDI into Launchpad events, writes the queued LED
    and note messages into the block's MIDI output, and keeps the flashing and
    pulsing pads of the current page in step with what the players do.

    It mirrors "launchpadType" and "kbdPartNo" from the settings tree (it
    listens to the tree on the message thread) so that the audio thread never
    reads the tree.
*/
class ControllerPanelProcessor : private juce::ValueTree::Listener
{
public:
    static constexpr int numPages = 8;
    static constexpr int numPads = 64;

    /** Seconds between two animated LED refreshes. */
    static constexpr double ledRefreshSeconds = 0.05;

    /** Refresh interval in blocks before the first prepare(). */
    static constexpr int initialLedRefreshPeriod = 10;

    /** Keyboard decoding applies for this "launchpadType". */
    static constexpr int keyboardDevice = 4;

    /** Builds the input map and the LED output, takes the mirrors from the
        settings and starts listening to the settings tree. The players must
        outlive this object. Message thread. Never fails.
    */
    ControllerPanelProcessor (Context& context, BeatPlayerProcessor& beatPlayer, LoopPlayerProcessor& loopPlayer);

    ~ControllerPanelProcessor() override;

    //==============================================================================
    /** One block of the controller panel. midi holds the block's input on
        entry and its output on return:
        - with "launchpadType" 4 every note-off, note-on and controller
          message is decoded with the keyboard table and, unless
          "blockControllerInput" is set, emitted on the context's Launchpad
          bus (on this thread); other types drop the input here;
        - the input is cleared, then the queued LED messages and, when the
          note list is free, the queued notes are appended at position 0;
        - every ledRefreshPeriod-th block refreshes the animated pads.
        Audio thread. Allocates nothing once midi has room for its output;
        waits for no lock held long by another thread.
    */
    void processMidiBlock (juce::MidiBuffer& midi);

    /** Rebuilds the page model's flashing and pulsing flags of the current page
        from the beat and loop players and the stop lists, then sends LED
        messages only for pads whose shown state changes: flashing on channel
        2, pulsing on channel 3, back to the static colour on channel 1, each in
        the pad's cached colour. Audio thread (any thread in tests); no
        allocation.
    */
    void refreshAnimatedPads();

    /** Sets the refresh interval for a device: round(0.05 / (blockSize /
        sampleRate)) blocks, at least 1. Ignores a non-positive rate or block
        size. Called from prepareToPlay (no block runs meanwhile).
    */
    void prepare (double sampleRate, int blockSize) noexcept;

    /** The interval that prepare() sets for this device. */
    static int refreshIntervalFor (double sampleRate, int blockSize) noexcept;

    //==============================================================================
    /** Appends a note message for the next controller-panel block, waiting for
        the note-list lock. Any thread but the audio thread.
    */
    void addNoteMessage (const juce::MidiMessage& message);

    /** Notes waiting in the note list. Takes the lock; not for the audio thread. */
    int getNumQueuedNotes() const;

    //==============================================================================
    int getLedRefreshPeriod() const noexcept    { return ledRefreshPeriod.load (std::memory_order_relaxed); }
    juce::int64 getBlockCounter() const noexcept    { return blockCounter; }

    /** The page shown on the Launchpad, 0-7. Any thread. */
    int getCurrentPage() const noexcept    { return currentPage.load (std::memory_order_relaxed); }

    /** Sets the page shown on the Launchpad; values outside 0-7 are ignored. Any thread. */
    void setCurrentPage (int page) noexcept;

    /** Whether a stop box pad of a page must flash (its group is stopping). Any thread. */
    bool isStopPadFlashing (int page, int pad) const noexcept;

    /** Adds a pad to, or removes it from, a page's flash list; other indices are ignored. Any thread. */
    void setStopPadFlashing (int page, int pad, bool shouldFlash) noexcept;

    /** The "launchpadType" mirror read by the audio thread. */
    int getLaunchpadType() const noexcept    { return launchpadType.load (std::memory_order_relaxed); }

    LaunchpadInputMap inputMap;
    LaunchpadOut launchpadOut;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void readLaunchpadType();
    void readMirrors();
    void decodeAndEmit (const juce::MidiBuffer& midi, bool blocked);
    void moveFlashingToDevice (const std::array<int, numPads>& pads, int count);
    void movePulsingToDevice (const std::array<int, numPads>& pads, int count);
    void settleFormerFlashing();
    void settleFormerPulsing();

    /** Moves one pad's LED to flashing, pulsing or static light; a pad already
        there gets no message. */
    void showFlashing (int pad);
    void showPulsing (int pad);
    void showStatic (int pad);

    Context& context;
    BeatPlayerProcessor& beatPlayer;
    LoopPlayerProcessor& loopPlayer;

    juce::CriticalSection noteLock;
    std::vector<juce::MidiMessage> noteMessages;

    std::atomic<int> ledRefreshPeriod { initialLedRefreshPeriod };
    juce::int64 blockCounter = 0;
    std::atomic<int> currentPage { 0 };
    std::array<std::array<std::atomic<bool>, numPads>, numPages> stopPadsByPage;
    std::atomic<int> launchpadType { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerPanelProcessor)
};
