#pragma once

#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "support/SampleSlots.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** What the grid tests that play boxes share: a processor prepared to play
    at 44.1 kHz in blocks of 512 on the controller panel with a Launchpad,
    its blocks run by hand, and the slots' play state read under their lock.
*/
namespace playingProcessor
{
inline void prepare (TsAudioProcessor& processor)
{
    processor.setPlayConfigDetails (0, 2, 44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    processor.settings->setProperty (projectIdentifiers::launchpadType, 3, nullptr);
    processor.settings->setProperty (projectIdentifiers::panelType, 1, nullptr);
    processor.controllerPanel.compileBoxes();
}

/** Runs blocks of silence with no MIDI through the processor. */
inline void runBlocks (TsAudioProcessor& processor, int blocks)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < blocks; ++i)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
}

inline bool slotPlays (Context& context, int id)
{
    const juce::ScopedLock lock (context.slotLock);
    return context.getSlot (id).playing;
}

/** Audio for a four-bar loop in box 10 and a one-second shot in box 11. */
inline void addLoopAndShotSlots (Context& context)
{
    testSupport::addSampleSlot (context, 10, 4 * 88200, 44100.0, [] (int) { return 0.25f; });
    testSupport::addSampleSlot (context, 11, 44100, 44100.0, [] (int) { return 0.25f; });
}
} // namespace playingProcessor
