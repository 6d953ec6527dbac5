#pragma once

#include <juce_core/juce_core.h>

/** One controller event carried by the Launchpad event bus: a pad or button
    press or release decoded from the device, a press on the on-screen grid, or
    a refresh request.

    The bus passes the record by reference to every listener; the emitter owns
    the copy for the length of the emission.
*/
struct LaunchpadEvent
{
    /** The kinds in `type`. They are exchanged between the controller decoder,
        the grid and the editors, so the numbers must never change.
    */
    static constexpr int ignored = 1;              ///< a message the decoder does not use
    static constexpr int padPressed = 2;           ///< index: the pad
    static constexpr int padReleased = 3;          ///< index: the pad
    static constexpr int topButtonPressed = 4;     ///< index: the top-row button
    static constexpr int topButtonReleased = 5;    ///< index: the top-row button
    static constexpr int sideButtonPressed = 6;    ///< index: the side button 0-7
    static constexpr int sideButtonReleased = 7;   ///< index: the side button 0-7
    static constexpr int keyboardPart = 8;         ///< a keyboard-part key of the device
    static constexpr int reinitialise = 9;         ///< the device asks to be set up again
    static constexpr int refreshAfterHistory = 16; ///< sent after undo and redo; other fields 0
    static constexpr int editorToggled = 101;      ///< the box or page editor opened or closed; other fields 0

    int type = 0;
    int index = 0;
    juce::uint8 velocity = 0;
    int sampleOffset = 0; ///< position of the message inside the current audio block
};
