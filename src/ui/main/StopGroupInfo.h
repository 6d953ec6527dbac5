#pragma once

/** What a stop box shows of its group. */
struct StopGroupInfo
{
    int groupState = 0; ///< the page model's stop state: 1 playing, 2 stopping, anything else idle
    bool flashOn = false; ///< the grid's blink phase is lit
};
