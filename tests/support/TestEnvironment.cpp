/*
 * Wraps a test run in a temporary home and a DISPLAY that is never empty, then undoes the setup in
 * reverse. The order matters: the environment has to be set before JUCE starts and reads it.
 */
#include "support/TestEnvironment.h"
#include "support/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>

namespace testEnvironment
{
namespace
{
std::string originalDisplayName;
} // namespace

std::string displayToUse (const char* startingDisplay)
{
    if (startingDisplay == nullptr || *startingDisplay == 0)
        return unreachableDisplay;

    return startingDisplay;
}

void keepOffTheDefaultDisplay()
{
    const char* current = std::getenv ("DISPLAY");
    // Copied before setenv below, which may invalidate the pointer getenv gave.
    originalDisplayName = current != nullptr ? current : "";
    setenv ("DISPLAY", displayToUse (current).c_str(), 1);
}

const std::string& originalDisplay() { return originalDisplayName; }

int runInTemporaryHome (const std::function<int()>& run)
{
    if (! enterTemporaryHome())
    {
        std::fprintf (stderr, "could not create a temporary home folder\n");
        return 1;
    }

    keepOffTheDefaultDisplay();

    // Before JUCE opens the display: it reads these atoms only then.
    windowManagerAtoms::prepare();

    int result = 1;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = run();
        // Run inside the scope, while JUCE is still initialised; the home goes only after JUCE has
        // shut down.
        juce::DeletedAtShutdown::deleteAll();
    }

    windowManagerAtoms::release();
    leaveTemporaryHome();
    return result;
}
} // namespace testEnvironment
