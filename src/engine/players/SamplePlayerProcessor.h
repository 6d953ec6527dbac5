#pragma once

#include "../../model/Context.h"

#include <atomic>

/** Plays the sample slots of the Context into the audio output.

    For now it holds only the state that the processor's start-up and the
    project loader share with it: the loading-requested flag. Rendering, the
    sample loader and the timing fields join it with the players.
*/
class SamplePlayerProcessor
{
public:
    /** Keeps the context. Never fails. Message thread. */
    explicit SamplePlayerProcessor (Context& context);

    ~SamplePlayerProcessor();

    /** Set on the message thread when a sample load has been asked for (module
        start, project load); cleared by the player once the loader is idle
        again. Read by the project loader's timer.
    */
    std::atomic<bool> loadingRequested { false };

private:
    Context& context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplePlayerProcessor)
};
