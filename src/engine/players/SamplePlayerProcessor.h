#pragma once

#include "../../model/Context.h"
#include "../samples/SampleLoader.h"

#include <atomic>

/** Plays the sample slots of the Context into the audio output.

    For now it holds the state that the processor's start-up and the project
    loader share with it: the loading-requested flag and the sample loader,
    whose slot replacements it fades out. Rendering and the timing fields join
    it with the players.
*/
class SamplePlayerProcessor
{
public:
    /** Builds the loader and installs its slot-replacement fade. Message thread. */
    explicit SamplePlayerProcessor (Context& context);

    /** Stops a running loader job (waiting for it) before anything it uses goes. */
    ~SamplePlayerProcessor();

    /** Fades the playing voice of a box's slot out over fadeLength frames (at
        most to the end of its sample), so a replaced sample never clicks.
        Takes the slot lock. Any thread but the audio thread.
    */
    void fadeOutSlot (int boxId);

    /** Set on the message thread when a sample load has been asked for (module
        start, project load); cleared by the player once the loader is idle
        again. Read by the project loader's timer.
    */
    std::atomic<bool> loadingRequested { false };

    /** Frames of the fade of a replaced slot: round (0.01 * rate). */
    std::atomic<int> fadeLength { 441 };

    SampleLoader sampleLoader;

private:
    Context& context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplePlayerProcessor)
};
