#pragma once

#include <juce_core/juce_core.h>

class LoopPlayerProcessor;
class Context;
class SamplePlayerProcessor;

/** What the arrangement's render takes from the live player, given back on
    every way out of it.

    The constructor silences the audio callback, waits until no callback is
    past its check and claims the sample player's voices; takeTransport()
    records the arrangement switch and the block size before the render
    changes the transport. The destructor stops the transport and puts those
    back (when taken), then hands the voices and the output back to the
    callback. Message thread.
*/
class ArrangementRenderScope
{
public:
    explicit ArrangementRenderScope (LoopPlayerProcessor& player);
    ~ArrangementRenderScope();

    /** Records what the render is about to change on the transport. */
    void takeTransport() noexcept;

private:
    void restoreTransport();

    LoopPlayerProcessor& player;
    Context& context;
    SamplePlayerProcessor& samplePlayer;
    bool transportTaken = false;
    bool savedTimelineActive = false;
    int savedBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE (ArrangementRenderScope)
};
