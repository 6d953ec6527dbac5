#include "ui/main/GridAnimation.h"

#include "model/Context.h"
#include "model/PageModel.h"
#include "processor/TsAudioProcessor.h"
#include "ui/main/LaunchpadEditor.h"

#include <algorithm>
#include <utility>

GridAnimation::GridAnimation (LaunchpadEditor& owner) : grid (owner)
{
}

bool GridAnimation::tick()
{
    const auto page = grid.boxes.page();
    updatePageButtons (page);
    updateTransport();

    // Only this tick clears the request, so a refresh asked for meanwhile is not lost.
    if (grid.dirty.exchange (false))
    {
        grid.forceRefreshAllPads();
        grid.repaintTopRow();
        return false;
    }

    updateTopRow();
    auto blinkInverted = false;

    if (++grid.blinkCounter % 5 == 0)
    {
        grid.blinkOn = ! grid.blinkOn;
        blinkInverted = true;

        if (std::any_of (grid.topRowStates.begin(), grid.topRowStates.end(), [] (int s) { return s == 2; }))
            grid.repaintTopRow();
    }

    advancePulse();
    refreshMovingPads (page, blinkInverted);
    return true;
}

void GridAnimation::updatePageButtons (int page)
{
    for (int i = 0; i < 8; ++i)
    {
        auto& box = *grid.pageBoxes[(size_t) i];
        const auto current = page == i;
        const auto colour = grid.pageModel.getPageButtonColour (i);
        const auto held = LaunchpadEditor::contains (grid.heldSideButtons, i);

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
    const auto transport = grid.processor.loopPlayer.getPublishedTransport();
    const auto nowActive = transport.loopsRun();
    const auto nowTempo = transport.bpm;

    if (nowActive != grid.transportActive || nowTempo != grid.projectTempo)
    {
        grid.transportActive = nowActive;
        grid.projectTempo = nowTempo;
        grid.forceRefreshAllPads();
        grid.repaintTopRow();
    }
}

void GridAnimation::updateTopRow()
{
    auto changed = false;

    for (int i = 0; i < 8; ++i)
    {
        const auto state = grid.pageModel.getGroupState (i + 1);

        if (grid.topRowStates[(size_t) i] != state)
        {
            grid.topRowStates[(size_t) i] = state;
            changed = true;
        }
    }

    if (changed)
        grid.repaintTopRow();
}

void GridAnimation::advancePulse()
{
    if (grid.pulseRising)
    {
        grid.pulseAmount += 0.075f;

        if (grid.pulseAmount >= 0.75f)
            grid.pulseRising = false;
    }
    else
    {
        grid.pulseAmount -= 0.15f;

        if (grid.pulseAmount <= 0.0f)
            grid.pulseRising = true;
    }
}

void GridAnimation::refreshLeavers (const std::vector<int>& previous, const std::vector<int>& now)
{
    for (auto pad : previous)
        if (! LaunchpadEditor::contains (now, pad))
            grid.forceRefreshPad (pad);
}

void GridAnimation::refreshMovingPads (int page, bool blinkInverted)
{
    auto nowFlashing = grid.pageModel.getFlashingPads();
    refreshLeavers (grid.flashingPads, nowFlashing);
    grid.flashingPads = std::move (nowFlashing);

    if (blinkInverted)
        for (auto pad : grid.flashingPads)
            grid.refreshPad (pad);

    auto nowPulsing = grid.pageModel.getPulsingPads();
    refreshLeavers (grid.pulsingPads, nowPulsing);
    grid.pulsingPads = std::move (nowPulsing);

    for (auto pad : grid.pulsingPads)
        grid.forceRefreshPad (pad);

    std::vector<int> nowPlaying;
    {
        const auto first = 64 * page + 1;
        const juce::ScopedLock lock (grid.context.slotLock);

        for (const auto& slot : grid.context.slots)
            if (slot.playing && slot.boxId >= first && slot.boxId - first <= 63)
                nowPlaying.push_back (slot.boxId - first);
    }

    for (auto pad : nowPlaying)
        grid.forceRefreshPad (pad);

    refreshLeavers (grid.playingPads, nowPlaying);
    grid.playingPads = std::move (nowPlaying);
}
