#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace testSupport
{
/** A host that plays from ppq at tempo, as a block's play head. */
struct PlayingHost : juce::AudioPlayHead
{
    double ppq = 0.0;
    double tempo = 133.7;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setPpqPosition (ppq);
        info.setBpm (tempo);
        return info;
    }
};
} // namespace testSupport
