#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class Context;

/** Takes the loaded samples to a new device rate, each within the sample
    memory budget as a load is: its old and new copies are held together, so
    44.1 to 192 kHz asks 5.35 times a sample's memory. A sample that does not
    fit beside the loads under way, or whose memory the system will not give,
    is refused rather than waited for (the device's preparation must not
    wait): its slots go and its entry is emptied, as a refused load leaves
    its box, and every box that played it is named with the reason.
*/
class LoadedSampleResampler
{
public:
    LoadedSampleResampler() = delete;

    /** A box left without audio, and why. */
    struct Refusal
    {
        int boxId = 0; ///< 1 to 512
        juce::String path;
        juce::String reason;
    };

    /** Resamples every loaded buffer at another rate to newRate (Lagrange),
        and the end of the slots that play it whole; the boxes refused, in
        the order of their ids. Under the Context's slot lock, while no mix
        runs (prepareToPlay). Any thread but the audio thread.
    */
    [[nodiscard]] static std::vector<Refusal> resampleAll (Context& context, double newRate);
};
