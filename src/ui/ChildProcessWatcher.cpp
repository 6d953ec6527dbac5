#include "ui/ChildProcessWatcher.h"

#include "model/ThreadChecks.h"

#include <algorithm>

ChildProcessWatcher::~ChildProcessWatcher()
{
    stopTimer();
}

bool ChildProcessWatcher::start (const juce::StringArray& arguments, const juce::String& tag)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    auto process = std::make_unique<juce::ChildProcess>();

    // Stream flags 0: the output goes to /dev/null, not into a pipe that
    // nobody reads, which would block the program once full.
    if (! process->start (arguments, 0))
        return false;

    started.push_back ({ std::move (process), tag });
    startTimer (pollMs);
    return true;
}

void ChildProcessWatcher::timerCallback()
{
    juce::StringArray failed;

    // isRunning() reaps a program that has ended.
    started.erase (std::remove_if (started.begin(), started.end(),
                                   [&failed] (Started& entry) {
        if (entry.process->isRunning())
            return false;

        if (entry.process->getExitCode() != 0)
            failed.add (entry.tag);

        return true;
                   }),
                   started.end());

    if (started.empty())
        stopTimer();

    // Told after the list is whole again: the listener may start another.
    if (onFailed != nullptr)
        for (const auto& tag : failed)
            onFailed (tag);
}
