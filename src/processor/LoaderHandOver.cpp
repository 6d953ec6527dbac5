#include "processor/LoaderHandOver.h"

#include "engine/samples/SampleLoader.h"

#include <juce_events/juce_events.h>

LoaderHandOver::LoaderHandOver (SampleLoader& loaderToUse) : loader (loaderToUse) {}

LoaderHandOver::~LoaderHandOver()
{
    alive->store (false);
}

void LoaderHandOver::handOver (std::function<void()> start)
{
    // A busy loader would drop the request (and the folder starts would even
    // overwrite its texts); the caller's spinner waits for an answer, so the
    // request waits for the loader instead. Only the message thread starts
    // jobs, so nothing can slip in between the test and the start.
    if (! loader.isBusy())
    {
        start();
        return;
    }

    juce::Timer::callAfterDelay (loaderRetryMs, [this, token = alive, start = std::move (start)]() mutable {
        if (token->load())
            handOver (std::move (start));
    });
}
