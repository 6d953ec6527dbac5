#pragma once

#include <functional>
#include <string>

/** Each test process runs with HOME at a fresh temporary folder holding an
    empty ".config" (XDG_CONFIG_HOME points there), so no test ever reads or
    writes the user's own settings, and a "tmp" folder (TMPDIR points there),
    so the temporary files of parallel test processes never meet. The folder
    is removed when the process ends.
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

/** The body of a main: makes the temporary home, runs `run` with JUCE
    initialised on this thread for the whole run (so message-thread assertions
    have something to check), then removes the home. Returns what `run`
    returns, or 1 when the home could not be made.
*/
int runInTemporaryHome (const std::function<int()>& run);
} // namespace testEnvironment
