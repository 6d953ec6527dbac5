#include "ui/mediaexplorer/StretchLoader.h"

#include "engine/samples/SampleLoader.h"
#include "model/ThreadChecks.h"

#include <juce_gui_basics/juce_gui_basics.h>

StretchLoader::StretchLoader (SampleLoader& loaderToUse)
    : juce::Thread (threadName),
      loader (loaderToUse)
{
}

StretchLoader::~StretchLoader()
{
    {
        const juce::ScopedLock sl (lock);
        closing = true;
        waiting.reset();
    }

    // The conversion tests the exit flag between its blocks; waiting for it
    // is short, and the thread is never killed.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

//==============================================================================
void StretchLoader::start (Request request)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    // The thread reads its own copy: the caller may go on changing the object.
    request.loadOptions = request.loadOptions.clone();
    std::optional<Request> replaced;

    {
        const juce::ScopedLock sl (lock);

        if (closing)
            return;

        replaced = std::move (waiting);
        waiting = std::move (request);
    }

    if (replaced.has_value())
        answer (*replaced, false);

    launchIfWaiting();
}

void StretchLoader::cancel()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    std::optional<Request> dropped;

    {
        const juce::ScopedLock sl (lock);
        dropped = std::move (waiting);
        waiting.reset();

        // Only a run under way has anything to stop; a later start resets
        // the flag when it starts the thread again.
        if (runActive)
            signalThreadShouldExit();
    }

    if (dropped.has_value())
        answer (*dropped, false);
}

bool StretchLoader::isLoading() const
{
    const juce::ScopedLock sl (lock);
    return runActive || waiting.has_value();
}

//==============================================================================
void StretchLoader::launchIfWaiting()
{
    {
        const juce::ScopedLock sl (lock);

        if (closing || runActive || ! waiting.has_value())
            return;

        runActive = true;
    }

    // The previous run has decided to end (runActive was clear): at most its
    // last few instructions are left, no load.
    waitForThreadToExit (-1);
    startThread();
}

void StretchLoader::run()
{
    auto request = takeNextRequest();

    while (request.has_value())
    {
        const auto loaded = loader.loadFileToSlot (request->file.getFullPathName(), request->slotId,
                                                   request->loadOptions, false);

        // The run ends before the answer goes out, so that whoever hears it
        // finds the loader idle unless another request follows. A load that
        // was asked to stop may still have finished.
        auto next = takeNextRequest();
        answer (*request, loaded);
        request = std::move (next);
    }
}

std::optional<StretchLoader::Request> StretchLoader::takeNextRequest()
{
    const juce::ScopedLock sl (lock);

    // A stopped thread cannot load again: a request that came after the
    // cancel starts on a fresh run, from the message thread.
    if (threadShouldExit() || ! waiting.has_value())
    {
        runActive = false;

        if (waiting.has_value() && ! closing)
        {
            std::weak_ptr<int> alive = lifeToken;
            juce::MessageManager::callAsync ([this, alive] {
                if (alive.lock() != nullptr)
                    launchIfWaiting();
            });
        }

        return std::nullopt;
    }

    auto request = std::move (waiting);
    waiting.reset();
    return request;
}

void StretchLoader::answer (const Request& request, bool loaded) const
{
    if (request.onDone == nullptr)
        return;

    std::weak_ptr<int> alive = lifeToken;
    juce::MessageManager::callAsync ([alive, onDone = request.onDone, loaded, id = request.requestId] {
        if (alive.lock() != nullptr)
            onDone (loaded, id);
    });
}
