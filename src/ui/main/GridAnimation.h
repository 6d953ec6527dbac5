#pragma once

#include <vector>

class LaunchpadEditor;

/** The grid's 50 ms tick of what moves on it: page buttons (current page,
    colour, held), the transport and tempo the pads show, the group stop
    buttons' states, the blink (inverted every fifth tick) and the pulse (up
    by 0.075 to 0.75, down by 0.15 to 0), and the repaints of the pads that
    flash, pulse or play, and of those that just stopped.

    The values it advances (blinkOn, pulseAmount and the lists of pads) are the
    grid's live state, read by the painter and the pads. Message thread.
*/
class GridAnimation
{
public:
    explicit GridAnimation (LaunchpadEditor& grid);

    /** One tick. False when a refresh the listeners asked for took it: every
        pad was refreshed, and nothing else in the grid's tick runs then.
    */
    bool tick();

private:
    void updatePageButtons (int page);
    void updateTransport();
    void updateTopRow();
    void advancePulse();
    /** Refreshes the pads in previous that are not in now. */
    void refreshLeavers (const std::vector<int>& previous, const std::vector<int>& now);
    void refreshMovingPads (int page, bool blinkInverted);

    LaunchpadEditor& grid;
};
