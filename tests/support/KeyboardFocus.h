#pragma once

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace testSupport
{
/** Gives c, in a window on the display, the keyboard focus and waits until it
    holds: the window's own focus events, handled late, may hand the focus on
    to its first child. False when it never held.
*/
inline bool takeKeyboardFocus (juce::Component& c)
{
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        const auto focused = runMessageLoopUntil ([&] {
            if (! c.hasKeyboardFocus (false))
                c.grabKeyboardFocus();

            return c.hasKeyboardFocus (false);
        });

        if (! focused)
            return false;

        // Long enough for the window's late focus events to arrive.
        runMessageLoopUntil ([] { return false; }, 150);

        if (c.hasKeyboardFocus (false))
            return true;
    }

    return false;
}
} // namespace testSupport
