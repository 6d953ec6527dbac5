#pragma once

#include "model/NamedColour.h"

/** The bytes and colours the Launchpad side speaks, in one place for the
    decoder, the LED output and the controller processor.
*/
struct LaunchpadProtocol
{
    LaunchpadProtocol() = delete;

    // Status nibbles of the channel messages the device sends and receives.
    static constexpr int noteOffStatus = 0x80;
    static constexpr int noteOnStatus = 0x90;
    static constexpr int controllerStatus = 0xb0;

    // Stop boxes light red: bright while their group plays or stops, dark otherwise.
    static constexpr int stopBoxActiveLed = namedColours::coralRed.ledIndex;
    static constexpr int stopBoxIdleLed = namedColours::darkRed.ledIndex;
};
