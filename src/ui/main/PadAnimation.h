#pragma once

/** The blink and pulse a pad shows at this moment, as the grid's timer keeps them. */
struct PadAnimation
{
    bool flashOn = false; ///< the pad flashes and the grid's blink phase is lit
    bool pulsing = false; ///< the pad pulses
    float pulse = 0.0f; ///< the grid's pulse amount, 0 to 1; 0 when not pulsing
};
