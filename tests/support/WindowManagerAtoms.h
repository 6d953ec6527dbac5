#pragma once

#include <array>

/** A desktop's window manager creates the atoms of its protocols as it
    starts; a bare X server (Xvfb) has none of them. JUCE only looks those
    atoms up (it never creates them) when it opens the display, and a window
    made with a missing one sets a property named by atom 0: the X server
    answers BadAtom, and a process that is no JUCE application has Xlib's
    default error handler, which ends it. So every test process interns them
    on a reachable display before JUCE opens it.
*/
namespace windowManagerAtoms
{
/** The atoms JUCE looks up without creating, for the protocols of a window
    (closing, focus, ping) and its minimised state. */
inline constexpr std::array<const char*, 6> names { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS",
                                                    "_NET_WM_PING", "WM_STATE", "WM_CHANGE_STATE" };

/** When DISPLAY names a reachable X server, interns names there and keeps
    this connection open until release(): an X server started without
    -noreset forgets its atoms once its last client leaves. Call once, before
    JUCE is initialised. Returns whether the display was reached and every
    atom interned; false without a reachable display.
*/
bool prepare();

/** Whether prepare() reached the display and interned every atom. */
bool prepared();

/** Closes the connection prepare() opened. Call after JUCE has shut down. */
void release();
} // namespace windowManagerAtoms
