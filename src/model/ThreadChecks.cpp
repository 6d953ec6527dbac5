#include "model/ThreadChecks.h"

#include <utility>

namespace
{
ThreadChecks::Report& installedReport()
{
    static ThreadChecks::Report report;
    return report;
}
} // namespace

void ThreadChecks::checkMessageThread (const char* file, int line)
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();

    if (manager == nullptr || manager->isThisTheMessageThread())
        return;

    if (auto& report = installedReport(); report != nullptr)
        report (file, line);
    else
    {
       #if JUCE_LOG_ASSERTIONS || JUCE_DEBUG
        juce::logAssertion (file, line);
       #else
        juce::ignoreUnused (file, line);
       #endif
        jassertfalse;
    }
}

ThreadChecks::Report ThreadChecks::setReport (Report report)
{
    return std::exchange (installedReport(), std::move (report));
}
