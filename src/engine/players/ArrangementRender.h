#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class LoopPlayerProcessor;
class Context;
class SamplePlayerProcessor;

/** The arrangement's offline render: drives the loop player's schedule and
    the sample player block by block over the timeline's range, with the
    audio callback silent meanwhile (see ArrangementRenderScope). Message
    thread.
*/
class ArrangementRender
{
public:
    explicit ArrangementRender (LoopPlayerProcessor& player) noexcept;

    /** 2 channels (0 samples when the range is empty); leaves the transport stopped. */
    juce::AudioBuffer<float> render();

private:
    LoopPlayerProcessor& player;
    Context& context;
    SamplePlayerProcessor& samplePlayer;

    JUCE_DECLARE_NON_COPYABLE (ArrangementRender)
};
