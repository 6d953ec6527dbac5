// The whole audio callback with a busy stage: 64 looping stereo voices (8 of
// them loops restarting at their groups' bar lines), 16 one-shots retriggered
// from the Launchpad every bar, 48 kHz, 256-frame blocks. A block's budget is
// 5.33 ms; the callback must stay under 5 % of it and allocate nothing.
#include "BenchConfigFolder.h"
#include "app/TsAudioProcessor.h"
#include "model/Identifiers.h"
#include "support/AllocationCounter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdlib>

namespace
{
namespace ids = projectIdentifiers;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int tempo = 120;
constexpr int numLoops = 8;
constexpr int numRepeating = 56;
constexpr int numOneShots = 16;
constexpr int firstOneShotPad = 8;


/** The Launchpad's programmer-mode note of pad 0-63 (row-major from the top left). */
int padNote (int pad)
{
    return (8 - pad / 8) * 10 + pad % 8 + 1;
}

/** Page 0: 8 two-bar loops (groups 1-8) on pads 0-7, 16 one-shots on pads 8-23. */
juce::var makeProject()
{
    juce::Array<juce::var> pages;

    for (int page = 0; page < 8; ++page)
    {
        juce::Array<juce::var> boxes;

        for (int pad = 0; pad < 64; ++pad)
        {
            auto* box = new juce::DynamicObject();
            const auto id = page * 64 + pad + 1;

            if (page == 0 && pad < numLoops)
            {
                box->setProperty (ids::type, 6);
                box->setProperty (ids::id, id);
                box->setProperty (ids::group, pad + 1);
                box->setProperty (ids::bpm, tempo);
                box->setProperty (ids::length, 2);
                box->setProperty (ids::loop, true);
                box->setProperty (ids::filePath, "/bench/loop.wav");
            }
            else if (page == 0 && pad >= firstOneShotPad && pad < firstOneShotPad + numOneShots)
            {
                box->setProperty (ids::type, 5);
                box->setProperty (ids::id, id);
                box->setProperty (ids::filePath, "/bench/hit.wav");
            }

            boxes.add (juce::var (box));
        }

        pages.add (boxes);
    }

    auto* root = new juce::DynamicObject();
    root->setProperty (ids::pages, pages);
    return juce::var (root);
}

/** A stereo buffer of a quiet chord, length frames. */
LoadedSample makeSample (int length, const juce::String& path)
{
    LoadedSample sample;
    sample.buffer.setSize (2, length);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            sample.buffer.setSample (channel, i, 0.01f * (float) std::sin (0.05 * i * (channel + 1)));

    sample.sampleRate = rate;
    sample.numSamples = (juce::uint32) length;
    sample.numChannels = 2;
    sample.filePath = path;
    return sample;
}

void addSlot (Context& context, int boxId, int bufferIndex, int length)
{
    SampleSlot slot;
    slot.boxId = boxId;
    slot.bufferIndex = bufferIndex;
    slot.endPosition = length;
    slot.gainLeft = 1.0f;
    slot.gainRight = 1.0f;
    context.slots.push_back (slot);
}

void processBlockBusyStage (benchmark::State& state)
{
    benchSupport::useOwnConfigFolder ("players");
    const juce::ScopedJuceInitialiser_GUI juce;

    TsAudioProcessor processor;
    auto& context = processor.getContext();
    auto& settings = context.settings;

    settings.setProperty (ids::panelType, 1, nullptr);
    settings.setProperty (ids::launchpadType, 3, nullptr);
    settings.setProperty (ids::bpm, tempo, nullptr);
    settings.setProperty (ids::timeSigNumerator, 4, nullptr);
    settings.setProperty (ids::sampleOverallVol, 100, nullptr);

    context.replaceProjectData (makeProject());
    processor.controllerPanel.compileBoxes();

    const auto samplesPerBar = (int) std::lround (4 * 60.0 / tempo * rate);

    {
        const juce::ScopedLock lock (context.slotLock);
        context.loadedSamples.push_back (makeSample (2 * samplesPerBar, "/bench/loop.wav"));
        context.loadedSamples.push_back (makeSample (samplesPerBar / 4, "/bench/hit.wav"));
        context.loadedSamples.push_back (makeSample (samplesPerBar, "/bench/pad.wav"));

        for (int pad = 0; pad < numLoops; ++pad)
            addSlot (context, pad + 1, 0, 2 * samplesPerBar);

        for (int pad = firstOneShotPad; pad < firstOneShotPad + numOneShots; ++pad)
            addSlot (context, pad + 1, 1, samplesPerBar / 4);

        // The other looping voices: boxes of page 1 repeating their buffer.
        for (int i = 0; i < numRepeating; ++i)
            addSlot (context, 65 + i, 2, samplesPerBar);
    }

    processor.setPlayConfigDetails (0, 32, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    const auto runBlock = [&]
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
    };

    // Launch the loops and the repeating voices, then let everything settle
    // into its steady state (the first bar lines, the LED cache, the views).
    for (int pad = 0; pad < numLoops; ++pad)
        midi.addEvent (juce::MidiMessage::noteOn (1, padNote (pad), (juce::uint8) 100), 0);

    runBlock();

    for (int i = 0; i < numRepeating; ++i)
        processor.samplePlayer.play (65 + i, 100, 0, 0, 0, true);

    const auto blocksPerBar = samplesPerBar / blockSize;
    juce::int64 block = 0;

    const auto pressOneShotsOnBars = [&]
    {
        if (block++ % blocksPerBar == 0)
            for (int pad = firstOneShotPad; pad < firstOneShotPad + numOneShots; ++pad)
                midi.addEvent (juce::MidiMessage::noteOn (1, padNote (pad), (juce::uint8) 110), 0);
    };

    for (int i = 0; i < 4 * blocksPerBar; ++i)
    {
        pressOneShotsOnBars();
        runBlock();
    }

    AllocationCounter allocations;
    juce::int64 blocks = 0;
    const auto start = std::clock();

    for (auto _ : state)
    {
        pressOneShotsOnBars();
        runBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++blocks;
    }

    // CPU time per block as a percentage of the block's duration.
    const auto cpuSeconds = (double) (std::clock() - start) / CLOCKS_PER_SEC;
    state.counters["allocations"] = (double) allocations.count();
    state.counters["budget_percent"] = blocks > 0 ? 100.0 * cpuSeconds / (double) blocks / (blockSize / rate) : 0.0;
    state.counters["sounding"] = (double) std::count_if (context.slots.begin(), context.slots.end(),
                                                         [] (const SampleSlot& s) { return s.playing || s.fading; });

    processor.releaseResources();
}
} // namespace

BENCHMARK (processBlockBusyStage)->Unit (benchmark::kMicrosecond);
