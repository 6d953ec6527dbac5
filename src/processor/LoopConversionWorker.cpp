#include "processor/LoopConversionWorker.h"

#include "model/Context.h"
#include "model/ThreadChecks.h"

#include <juce_events/juce_events.h>

LoopConversionWorker::LoopConversionWorker (Context& contextToUse, Pass passToRun)
    : context (contextToUse), pass (std::move (passToRun))
{
}

LoopConversionWorker::~LoopConversionWorker()
{
    alive->store (false);
    busy = false;
    stopRequested = true;
    joinWorker();
    stopRequested = false;
    lowerWorkFlag();
}

void LoopConversionWorker::joinWorker()
{
    if (! worker.joinable())
        return;

    try
    {
        worker.join();
    }
    catch (...)
    {
        // Nothing left to wait for.
    }
}

void LoopConversionWorker::start (juce::Array<int> boxIds, std::function<void()> onDone)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (busy.exchange (true))
    {
        if (onDone != nullptr)
            juce::MessageManager::callAsync ([token = alive, onDone = std::move (onDone)] {
                if (token->load())
                    onDone();
            });
        return;
    }

    // The start step runs here rather than queued: the worker may read slot
    // buffers at once, and a loader job ending meanwhile must not release them.
    raiseWorkFlag();

    stopRequested = true;
    joinWorker(); // it has already posted its finish step
    stopRequested = false;

    try
    {
        worker = std::thread ([this, token = alive, ids = std::move (boxIds), onDone] {
            try
            {
                pass (ids);
            }
            catch (...)
            {
                // The finish step below must still run, or busy and the work
                // flag would stay set until this object goes.
            }

            try
            {
                juce::MessageManager::callAsync ([this, token, onDone] {
                    if (token->load())
                        finish (onDone);
                });
            }
            catch (...)
            {
                // Out of memory while posting: the destructor still lowers the flag.
            }
        });
    }
    catch (...)
    {
        // No thread (std::system_error): end the request as a finished one would.
        juce::MessageManager::callAsync ([this, token = alive, onDone] {
            if (token->load())
                finish (onDone);
        });
    }
}

void LoopConversionWorker::finish (std::function<void()> onDone)
{
    lowerWorkFlag();
    busy = false;

    if (onDone != nullptr)
        onDone();
}

void LoopConversionWorker::raiseWorkFlag()
{
    if (! workFlagRaised)
    {
        ++context.loaderBusy;
        workFlagRaised = true;
    }
}

void LoopConversionWorker::lowerWorkFlag()
{
    if (workFlagRaised)
    {
        --context.loaderBusy;
        workFlagRaised = false;
    }
}
