/*
 * Advances the grid's moving parts by one step per tick and asks the pads to redraw what is
 * affected. Page buttons and transport come first, so they are current even on a tick that a
 * requested full refresh cuts short; on such a tick the blink, the pulse and the pad lists stand
 * still. Otherwise the top row, blink and pulse advance before the moving pads are refreshed,
 * because the pads read those values back through the queries.
 */
#include "ui/main/GridAnimation.h"

#include "model/Context.h"
#include "model/PageModel.h"
#include "processor/TsAudioProcessor.h"
#include "ui/main/LaunchpadPageBox.h"

#include <algorithm>
#include <utility>

GridAnimation::GridAnimation (TsAudioProcessor& owner, Pads& padsToRefresh,
                              std::vector<std::unique_ptr<LaunchpadPageBox>>& buttons, std::atomic<bool>& refresh,
                              const std::vector<int>& heldButtons)
    : processor (owner),
      pads (padsToRefresh),
      pageBoxes (buttons),
      refreshAsked (refresh),
      heldSideButtons (heldButtons)
{
}

bool GridAnimation::tick (int page)
{
    updatePageButtons (page);
    updateTransport();

    // Only this tick clears the request, so a refresh asked for meanwhile is not lost.
    if (refreshAsked.exchange (false))
    {
        pads.forceRefreshAllPads();
        pads.repaintTopRow();
        return false;
    }

    updateTopRow();
    auto blinkInverted = false;

    // At 50 ms a tick the phase turns every 250 ms: steps 5, 10 and 15 switch it on, off and on
    // again.
    if (++blinkCounter % 5 == 0)
    {
        blinkOn = ! blinkOn;
        blinkInverted = true;

        // A turn of the blink matters to the top row only while some group button is in state 2;
        // changes of state are caught by updateTopRow.
        if (std::any_of (topRowStates.begin(), topRowStates.end(), [] (int s) { return s == 2; }))
            pads.repaintTopRow();
    }

    advancePulse();
    refreshMovingPads (page, blinkInverted);
    return true;
}

void GridAnimation::updatePageButtons (int page)
{
    auto& pageModel = processor.getContext().pageModel;

    for (size_t i = 0; i < pageBoxes.size(); ++i)
    {
        auto& box = *pageBoxes[i];
        const auto current = page == (int) i;
        const auto colour = pageModel.getPageButtonColour ((int) i);
        const auto held = std::find (heldSideButtons.begin(), heldSideButtons.end(), (int) i) != heldSideButtons.end();

        if (box.current != current || box.colour != colour || box.held != held)
        {
            box.current = current;
            box.colour = colour;
            box.held = held;
            box.repaint();
        }
    }
}

void GridAnimation::updateTransport()
{
    const auto transport = processor.loopPlayer.getPublishedTransport();
    const auto nowActive = transport.loopsRun();
    const auto nowTempo = transport.bpm;

    if (nowActive != transportActive || nowTempo != projectTempo)
    {
        transportActive = nowActive;
        projectTempo = nowTempo;
        pads.forceRefreshAllPads();
        pads.repaintTopRow();
    }
}

void GridAnimation::updateTopRow()
{
    auto& pageModel = processor.getContext().pageModel;
    auto changed = false;

    for (int i = 0; i < 8; ++i)
    {
        const auto state = pageModel.getGroupState (i + 1);

        if (topRowStates[(size_t) i] != state)
        {
            topRowStates[(size_t) i] = state;
            changed = true;
        }
    }

    if (changed)
        pads.repaintTopRow();
}

void GridAnimation::advancePulse()
{
    // The direction turns after the step that reaches a limit, so the amount may pass it slightly.
    // Rising takes about ten ticks (0.75 / 0.075), falling about five (0.75 / 0.15).
    if (pulseRising)
    {
        pulseAmount += 0.075f;

        if (pulseAmount >= 0.75f)
            pulseRising = false;
    }
    else
    {
        pulseAmount -= 0.15f;

        if (pulseAmount <= 0.0f)
            pulseRising = true;
    }
}

// Must run before the caller overwrites previous with now: the difference is the pads that just
// stopped and would otherwise keep their last animated look.
void GridAnimation::refreshLeavers (const std::vector<int>& previous, const std::vector<int>& now)
{
    leavers.clear();

    for (auto pad : previous)
        if (std::find (now.begin(), now.end(), pad) == now.end())
            leavers.push_back (pad);

    if (! leavers.empty())
        pads.forceRefreshPads (leavers);
}

void GridAnimation::refreshMovingPads (int page, bool blinkInverted)
{
    auto& context = processor.getContext();
    auto nowFlashing = context.pageModel.getFlashingPads();
    refreshLeavers (flashing, nowFlashing);
    flashing = std::move (nowFlashing);

    if (blinkInverted)
        pads.refreshPads (flashing);

    auto nowPulsing = context.pageModel.getPulsingPads();
    refreshLeavers (pulsing, nowPulsing);
    pulsing = std::move (nowPulsing);
    pads.forceRefreshPads (pulsing);

    std::vector<int> nowPlaying;
    {
        // Box ids count from 1 across pages: on page 1 first is 65, so box 70 is pad 5 and the
        // range ends at box 128, pad 63. The lock covers only the collecting, not the refreshes
        // after it.
        const auto first = 64 * page + 1;
        const juce::ScopedLock lock (context.slotLock);

        for (const auto& slot : context.slots)
            if (slot.playing && slot.boxId >= first && slot.boxId - first <= 63)
                nowPlaying.push_back (slot.boxId - first);
    }

    pads.forceRefreshPads (nowPlaying);
    refreshLeavers (playing, nowPlaying);
    playing = std::move (nowPlaying);
}
