#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class LaunchpadPageBox;
class TsAudioProcessor;

/** The grid's 50 ms tick of what moves on it: page buttons (current page,
    colour, held), the transport and tempo the pads show, the group stop
    buttons' states, the blink (inverted every fifth tick) and the pulse (up
    by 0.075 to 0.75, down by 0.15 to 0), and the repaints of the pads that
    flash, pulse or play, and of those that just stopped.

    Owns what it advances: the blink, the pulse, the transport and tempo
    shown, the top row's states and the lists of moving pads; only the tick
    changes them, and the pads and the painter read them through the queries
    below. Message thread.
*/
class GridAnimation
{
public:
    /** The pads the tick refreshes; the grid implements it. A list at a time,
        so the per-pad work stays in one call.
    */
    class Pads
    {
    public:
        virtual ~Pads() = default;

        /** Recomputes the pads' states; repaints those that changed. */
        virtual void refreshPads (const std::vector<int>& pads) = 0;

        /** Recomputes the pads' states and repaints them even when unchanged. */
        virtual void forceRefreshPads (const std::vector<int>& pads) = 0;

        virtual void forceRefreshAllPads() = 0;
        virtual void repaintTopRow() = 0;
    };

    /** refreshAsked is the grid's request for a full refresh, set by its
        listeners and cleared only here; heldSideButtons the page buttons
        held on the device. Both outlive this.
    */
    GridAnimation (TsAudioProcessor& processor, Pads& pads, std::vector<std::unique_ptr<LaunchpadPageBox>>& pageBoxes,
                   std::atomic<bool>& refreshAsked, const std::vector<int>& heldSideButtons);

    /** One tick on the shown page. False when a refresh the listeners asked
        for took it: every pad was refreshed, and nothing else in the grid's
        tick runs then.
    */
    bool tick (int page);

    /** The lit phase of the blink. */
    bool isBlinkOn() const noexcept { return blinkOn; }

    /** The pulse's amount now, 0 to 0.75 (a step past either end at a turn). */
    float pulse() const noexcept { return pulseAmount; }

    /** Whether the pulse rises at the next tick. */
    bool isPulseRising() const noexcept { return pulseRising; }

    /** Whether loops run, as the last tick saw the transport. */
    bool isTransportActive() const noexcept { return transportActive; }

    /** The project tempo as the last tick saw it. */
    int shownTempo() const noexcept { return projectTempo; }

    /** The state of group stop button i (0-7) as the last tick saw it. */
    int topRowState (int i) const noexcept { return topRowStates[(size_t) i]; }

    const std::vector<int>& flashingPads() const noexcept { return flashing; }
    const std::vector<int>& pulsingPads() const noexcept { return pulsing; }
    /** The shown page's pads whose slots play, as the last tick saw them. */
    const std::vector<int>& playingPads() const noexcept { return playing; }

private:
    void updatePageButtons (int page);
    void updateTransport();
    void updateTopRow();
    void advancePulse();
    /** Refreshes the pads in previous that are not in now. */
    void refreshLeavers (const std::vector<int>& previous, const std::vector<int>& now);
    void refreshMovingPads (int page, bool blinkInverted);

    TsAudioProcessor& processor;
    Pads& pads;
    std::vector<std::unique_ptr<LaunchpadPageBox>>& pageBoxes;
    std::atomic<bool>& refreshAsked;
    const std::vector<int>& heldSideButtons;

    bool transportActive = false;
    int projectTempo = 120;
    int blinkCounter = 0;
    bool blinkOn = false;
    bool pulseRising = true;
    float pulseAmount = 0.0f;
    std::vector<int> flashing;
    std::vector<int> pulsing;
    std::vector<int> playing;
    std::vector<int> leavers;
    std::array<int, 8> topRowStates {};
};
