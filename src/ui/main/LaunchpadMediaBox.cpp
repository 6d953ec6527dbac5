#include "ui/main/LaunchpadMediaBox.h"

#include <cmath>

LaunchpadMediaBox::LaunchpadMediaBox (TsAudioProcessor& owner, int padIndex) : processor (owner), index (padIndex)
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

bool LaunchpadMediaBox::setState (const State& newState)
{
    const auto changed = newState.hovered != state.hovered || newState.held != state.held
                      || newState.selected != state.selected || newState.flashOn != state.flashOn
                      || newState.pulsing != state.pulsing || newState.transportActive != state.transportActive
                      || newState.projectTempo != state.projectTempo || newState.dragged != state.dragged
                      || std::abs (newState.pulse - state.pulse) > 0.01f;

    if (! changed)
        return false;

    state = newState;
    repaint();
    return true;
}
