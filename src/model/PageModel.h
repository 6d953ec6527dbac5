#pragma once

#include "model/PadState.h"
#include "model/BoxAddress.h"

#include "resources/Icons.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** The page shown on the grid and the Launchpad: the display state of its 64
    pads, built from the 64 box objects of one page of the project data, with
    per-pad LED flags, the colours of the page and top-row buttons, the names of
    the pads' Launchpad notes and a list of change listeners.

    The project data stays the source of truth; this is a cache that loadPage()
    rebuilds, one whole page at a time. Pad j is the box at position j of its
    page: row j / 8 from the top, column j % 8 from the left.

    Threads: loadPage(), setPadState(), resetToDefaults(), the pad getters and
    the listener list belong to the message thread, and listeners are called
    there. The flashing and pulsing flags and the colour entries are atomics
    that any thread may read and write (the audio callback's LED refresh does);
    an unsynchronised reader can only see a stale value. Nothing here throws:
    indices outside the pads or buttons are ignored and read as defaults.
*/
class PageModel : public zet::Icons // the icon paths the pads draw with
{
public:
    static constexpr int numPads = BoxAddress::boxesPerPage;
    static constexpr int numButtons = 8;

    /** A fresh model: 64 empty pads, all colours 0, no flag set, no listener.
        The settings tree is only kept for the owner; nothing here reads it.
    */
    explicit PageModel (juce::ValueTree* settings);

    ~PageModel();

    //==============================================================================
    /** Rebuilds all 64 pads from one page of the project data, then calls every
        listener once.

        For each pad, the box's "flashing" and "pulsing" set its LED flags
        (flashing wins when both are set, neither clears both), and the box's
        kind decides its state (see PadState::fromBox). A note, sample or loop
        pad also stores its colour as the pad colour; every other kind leaves
        the previous pad colour in place. A page that is not an array, and
        entries that are missing or not objects, load as empty pads; entries
        past the 64th are ignored.
        Message thread.
    */
    void loadPage (const juce::var& page);

    /** Replaces the state of pad index (0 to 63); any other index is ignored.
        Does not notify. Message thread.
    */
    void setPadState (int index, const PadState& state);

    /** The state of pad index, or an empty pad for an index outside 0 to 63. Message thread. */
    const PadState& getPadState (int index) const noexcept;

    /** Device re-initialisation: every pad empty, every pad colour and both
        rows of button colours 0. Leaves the LED flags alone and does not notify
        (the caller notifies, then reloads the page). Message thread.
    */
    void resetToDefaults();

    //==============================================================================
    /** The colour last stored for pad index by a note, sample or loop box; 0 for an index outside 0 to 63. Any thread. */
    int getPadColour (int index) const noexcept;

    /** Colour of page (side) button index 0 to 7; 0 or -1 means unlit; 0 for other indices. Any thread. */
    int getPageButtonColour (int index) const noexcept;

    /** Sets page button index 0 to 7; other indices are ignored. Any thread. */
    void setPageButtonColour (int index, int colour) noexcept;

    /** Colour of top-row button index 0 to 7; 0 or -1 means unlit; 0 for other indices. Any thread. */
    int getTopButtonColour (int index) const noexcept;

    /** Sets top-row button index 0 to 7; other indices are ignored. Any thread. */
    void setTopButtonColour (int index, int colour) noexcept;

    /** State of group 1 to 8: 0 idle, 1 playing, 2 stopping at the next bar;
        0 for any other group. Any thread, no allocation.
    */
    int getGroupState (int group) const noexcept;

    /** Sets the state of group 1 to 8; other groups are ignored. Any thread, no allocation. */
    void setGroupState (int group, int state) noexcept;

    //==============================================================================
    /** The Launchpad programmer-mode note of pad index: 81 to 88 for the top
        row down to 11 to 18 for the bottom row; 0 for an index outside 0 to 63.
    */
    static int getPadNoteNumber (int index) noexcept;

    /** The name of pad index's note, e.g. "A5" for pad 0 and "B-1" for pad 56;
        empty for an index outside 0 to 63. Any thread (the names never change).
    */
    const juce::String& getPadNoteName (int index) const noexcept;

    //==============================================================================
    /** Whether pad index's LED flashes (a queued box); false outside 0 to 63. Any thread, no allocation. */
    [[nodiscard]] bool isFlashing (int index) const noexcept;

    /** Whether pad index's LED pulses (a playing box); false outside 0 to 63. Any thread, no allocation. */
    [[nodiscard]] bool isPulsing (int index) const noexcept;

    /** Sets or clears the flashing flag of pad index; other indices are ignored. Any thread, no allocation. */
    void setFlashing (int index, bool shouldFlash) noexcept;

    /** Sets or clears the pulsing flag of pad index; other indices are ignored. Any thread, no allocation. */
    void setPulsing (int index, bool shouldPulse) noexcept;

    /** Clears every flashing and pulsing flag. Any thread, no allocation. */
    void clearFlags() noexcept;

    /** The indices of the flashing pads, ascending. Allocates: not for the audio thread. */
    std::vector<int> getFlashingPads() const;

    /** The indices of the pulsing pads, ascending. Allocates: not for the audio thread. */
    std::vector<int> getPulsingPads() const;

    /** Writes the indices of the flashing pads, ascending, to the front of out
        and returns how many there are. Any thread, no allocation.
    */
    int getFlashingPads (std::array<int, numPads>& out) const noexcept;

    /** As getFlashingPads (out), for the pulsing pads. Any thread, no allocation. */
    int getPulsingPads (std::array<int, numPads>& out) const noexcept;

    //==============================================================================
    /** Registers a change listener and returns its id (0, 1, 2 … never reused).
        Listeners are called in registration order. Message thread.
    */
    int addListener (std::function<void()> callback);

    /** Unregisters a listener; unknown ids are ignored. Once this returns the
        listener is never called again, also when it is removed by another
        listener (or by itself) during a notification. Message thread.
    */
    void removeListener (int id);

    /** Calls every registered listener once, in registration order, on a
        snapshot of the list: a listener added meanwhile is first called by the
        next notification, one removed meanwhile is skipped. Message thread.
    */
    void notifyListeners();

    /** The settings tree given to the constructor. */
    juce::ValueTree* getSettings() const noexcept    { return settings; }

private:
    //==============================================================================
    struct Listener
    {
        int id = 0;
        std::function<void()> callback;
        bool removed = false;
    };

    static int listFlags (const std::array<std::atomic<bool>, numPads>& flags, std::array<int, numPads>& out) noexcept;
    static std::vector<int> listFlags (const std::array<std::atomic<bool>, numPads>& flags);

    std::array<std::atomic<int>, numButtons> topButtonColours;
    std::array<std::atomic<int>, numButtons> pageButtonColours;
    std::array<std::atomic<int>, numButtons> groupStates;
    std::array<std::atomic<int>, numPads> padColours;
    std::array<PadState, numPads> pads;
    std::array<juce::String, numPads> padNoteNames;
    std::array<std::atomic<bool>, numPads> flashingPads;
    std::array<std::atomic<bool>, numPads> pulsingPads;
    juce::ValueTree* settings = nullptr;
    int nextListenerId = 0;

    // Shared so that a notification's snapshot keeps a listener's callback alive
    // even when the listener is removed while it runs.
    std::vector<std::shared_ptr<Listener>> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageModel)
};
