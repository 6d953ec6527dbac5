#pragma once

#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ownTransportRig
{
/** A real processor on the controller panel at 120 bpm in 4/4 with the
    arrangement on, prepared at 48 kHz in blocks of framesPerBlock: the test
    thread runs its blocks, so the loop player and its own transport act on
    this thread. The log is built before the processor, so it hears a player
    event before the players answer it.
*/
template <typename Log, int framesPerBlock>
struct Rig
{
    /** A host play head whose position the test sets. */
    struct HostPlayHead : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return position; }
        PositionInfo position;
    };

    Rig()
    {
        processor.setPlayConfigDetails (0, 2, preparedRate, framesPerBlock);
        processor.prepareToPlay (preparedRate, framesPerBlock);
        settings.setProperty (projectIdentifiers::panelType, 1, nullptr);
        settings.setProperty (projectIdentifiers::bpm, 120, nullptr);
        settings.setProperty (projectIdentifiers::timeSigNumerator, 4, nullptr);
        settings.setProperty (projectIdentifiers::timelineActive, true, nullptr);
    }

    ~Rig()
    {
        processor.setPlayHead (nullptr);
        processor.releaseResources();
    }

    Rig (const Rig&) = delete;
    Rig& operator= (const Rig&) = delete;

    void runBlock()
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    Log log;
    TsAudioProcessor processor;
    juce::ValueTree& settings { processor.getContext().settings };
    HostPlayHead playHead;
    juce::AudioBuffer<float> buffer { 2, framesPerBlock };
    juce::MidiBuffer midi;

private:
    static constexpr double preparedRate = 48000.0;
};
} // namespace ownTransportRig
