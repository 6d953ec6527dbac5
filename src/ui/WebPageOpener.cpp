#include "ui/WebPageOpener.h"

#include "model/ThreadChecks.h"

#include <algorithm>

WebPageOpener::WebPageOpener (juce::String programToRun)
    : program (std::move (programToRun))
{
}

WebPageOpener::~WebPageOpener()
{
    stopTimer();
}

bool WebPageOpener::isOpenableAddress (const juce::String& address)
{
    return address.startsWith ("https://") && juce::URL (address).getDomain().isNotEmpty();
}

juce::String WebPageOpener::notOpenedMessage (const juce::String& address)
{
    return "No web browser could be started. The page is at:\n\n" + address;
}

bool WebPageOpener::open (const juce::String& address)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (! isOpenableAddress (address))
        return false;

    auto process = std::make_unique<juce::ChildProcess>();

    // Stream flags 0: the opener's output goes to /dev/null, not into a pipe
    // that nobody reads. A program that cannot be run still starts here: its
    // child ends at once with a failure, which the poll tells.
    if (! process->start (juce::StringArray { program, address }, 0))
    {
        tellNotOpened (address);
        return true;
    }

    started.push_back ({ std::move (process), address });
    startTimer (pollMs);
    return true;
}

void WebPageOpener::timerCallback()
{
    std::vector<juce::String> failed;

    // isRunning() reaps an opener that has ended.
    started.erase (std::remove_if (started.begin(), started.end(),
                                   [&failed] (Started& entry) {
        if (entry.process->isRunning())
            return false;

        if (entry.process->getExitCode() != 0)
            failed.push_back (entry.address);

        return true;
                   }),
                   started.end());

    if (started.empty())
        stopTimer();

    // Told after the list is whole again: the listener may open another page.
    for (const auto& address : failed)
        tellNotOpened (address);
}

void WebPageOpener::tellNotOpened (const juce::String& address)
{
    if (onNotOpened != nullptr)
        onNotOpened (address);
}
