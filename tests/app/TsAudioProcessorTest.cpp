/*
 * Checks what a host sees of the processor and what its editor draws. The first two tests read the
 * bus and MIDI declarations and try layouts without running audio. The render test prepares the
 * processor first, then processes blocks of several lengths under an allocation counter. The last
 * test paints the editor into an image and judges it by its pixels alone.
 */
#include "app/TsAudioProcessor.h"
#include "app/TsAudioProcessorEditor.h"

#include "support/AllocationCounter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

TEST (AppProcessor, DeclaresSixteenStereoOutputsAndMidiBothWays)
{
    TsAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Korvani");
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 16);

    for (int i = 0; i < 16; ++i)
    {
        const auto* bus = processor.getBus (false, i);
        ASSERT_NE (bus, nullptr);
        EXPECT_EQ (bus->getName(), "Output " + juce::String (i + 1));
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
    }

    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
}

TEST (AppProcessor, AcceptsAnyNumberOfEnabledStereoPairsButNothingElse)
{
    TsAudioProcessor processor;

    // Starts from all stereo so that output 3 is the only difference in the next two checks. It is
    // still disabled when output 0 is switched off, so that last refusal comes from output 0.
    auto layout = processor.getBusesLayout();
    for (auto& bus : layout.outputBuses)
        bus = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));

    layout.outputBuses.getReference (3) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));

    layout.outputBuses.getReference (3) = juce::AudioChannelSet::disabled();
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));

    layout.outputBuses.getReference (0) = juce::AudioChannelSet::disabled();
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));
}

TEST (AppProcessor, RendersSilenceWithoutAllocatingForAnyBlockSize)
{
    TsAudioProcessor processor;
    // 32 channels are the 16 stereo outputs, with no inputs.
    processor.setPlayConfigDetails (0, 32, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (32, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    for (const int blockSize : { 512, 1, 0, 300 })
    {
        // Fills the whole buffer with 0.5 before each call, so a block left untouched would show a
        // magnitude of 0.5 instead of passing as silence.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.5f, buffer.getNumSamples());
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        // Refers to the big buffer's channels with a shorter length. It is made before the
        // counter, so its own construction is not counted.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), blockSize);

        AllocationCounter counter;
        processor.processBlock (block, midi);
        EXPECT_EQ (counter.count(), 0u) << "block of " << blockSize;

        // For the block of 0 frames this holds trivially; there the allocation count and the
        // emptied MIDI buffer are the real checks.
        EXPECT_EQ (block.getMagnitude (0, blockSize), 0.0f) << "block of " << blockSize;
        EXPECT_TRUE (midi.isEmpty());
    }

    processor.releaseResources();
}

TEST (AppEditor, PaintsTheNameAndVersion)
{
    TsAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (TsAudioProcessorEditor::getTitleText(), "Korvani 1.2.0");

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    ASSERT_TRUE (image.isValid());

    // The background colour of the corner, and text pixels that differ from it
    // in the middle band where the title is drawn.
    const auto background = image.getPixelAt (2, 2);
    int textPixels = 0;
    const int midY = image.getHeight() / 2;

    for (int y = midY - 20; y < midY + 20; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != background)
                ++textPixels;

    EXPECT_GT (textPixels, 200);

    // Scans the row the background colour was sampled from: one differing pixel would mean that
    // the reference colour does not stand for the whole row.
    int borderDiffs = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt (x, 2) != background)
            ++borderDiffs;
    EXPECT_EQ (borderDiffs, 0);
}
