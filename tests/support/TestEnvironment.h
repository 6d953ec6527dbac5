#pragma once

#include <functional>
#include <string>

/** Each test process runs with HOME at a fresh temporary folder holding an
    empty ".config" (XDG_CONFIG_HOME points there), so no test ever reads or
    writes the user's own settings, and a "tmp" folder (TMPDIR points there),
    so the temporary files of parallel test processes never meet. The folder
    is removed when the process ends. The home's functions need nothing of
    JUCE (TestHome.cpp): juce_core's own unit-test runner uses them too.
*/
namespace testEnvironment
{
/** Creates the temporary home and points HOME, XDG_CONFIG_HOME and TMPDIR into it.
    Call first thing in main, before JUCE is initialised. Returns false when the
    folder could not be made (the tests must then not run). */
bool enterTemporaryHome();

/** Removes the temporary home with everything in it. */
void leaveTemporaryHome();

/** The temporary home of this process, empty before enterTemporaryHome. */
const std::string& temporaryHome();

/** HOME as it was when the process started. */
const std::string& originalHome();

/** Whether ".config" held nothing when the home was made. */
bool configWasEmptyAtStart();

/** What DISPLAY is set to when a test process starts without one: a local
    socket of a negative display number, which no X server can listen on, and
    no fallback to TCP as ":N" would have. Without it JUCE (and Xlib) would
    open ":0", where the end-to-end tests may have their own server running.
*/
inline constexpr const char* unreachableDisplay = "unix:-1";

/** The DISPLAY a test process uses, given the one it started with (nullptr
    when unset): that one, or unreachableDisplay when it is unset or empty. */
std::string displayToUse (const char* startingDisplay);

/** Points DISPLAY at displayToUse of the current one. Call before JUCE is
    initialised. */
void keepOffTheDefaultDisplay();

/** DISPLAY as it was when the process started, empty when it was unset. */
const std::string& originalDisplay();

/** The body of a main: makes the temporary home, runs `run` with JUCE
    initialised on this thread for the whole run (so message-thread assertions
    have something to check), DISPLAY never left unset and, on a reachable
    display, the window manager's atoms interned (windowManagerAtoms), then
    removes the home. Returns what `run` returns, or 1 when the home could not be made.
*/
int runInTemporaryHome (const std::function<int()>& run);
} // namespace testEnvironment
