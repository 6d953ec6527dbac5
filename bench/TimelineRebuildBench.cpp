// The rebuild holds timelineLock for its whole run (the loop player reads the
// timeline it publishes at the end, without the lock). This measures a rebuild
// of arrangements of growing length with every lane used and about 600 slots
// (512 box slots, the preview and the copies the arrangement needs); the goal
// is a 256-bar rebuild shorter than one 256-frame block at 48 kHz (5.33 ms).
#include "model/Context.h"
#include "model/Identifiers.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numLoopBoxes = 12;   // boxes 1 to 12: loops of groups 1 to 8
constexpr int firstSampleBox = 100; // boxes 100 to 131: samples

juce::var makeArrangement (int numBars)
{
    juce::Array<juce::var> pages;

    for (int p = 0; p < 8; ++p)
    {
        juce::Array<juce::var> boxes;

        for (int i = 0; i < 64; ++i)
        {
            const auto id = p * 64 + i + 1;
            const auto isLoop = id <= numLoopBoxes;
            const auto isSample = id >= firstSampleBox && id < firstSampleBox + 32;
            auto* box = new juce::DynamicObject();
            box->setProperty (projectIdentifiers::type, isLoop ? 6 : (isSample ? 5 : 0));
            box->setProperty (projectIdentifiers::group, (id - 1) % 8 + 1);
            box->setProperty (projectIdentifiers::name, "Loop or sample " + juce::String (id));
            box->setProperty (projectIdentifiers::color, id % 52);
            box->setProperty (projectIdentifiers::length, 1);
            boxes.add (juce::var (box));
        }

        pages.add (boxes);
    }

    juce::Array<juce::var> bars;

    for (int b = 0; b < numBars; ++b)
    {
        juce::Array<juce::var> loops, samples;

        for (int lane = 0; lane < 8; ++lane)
            loops.add (1 + (b + lane) % numLoopBoxes);

        for (int i = 0; i < 4; ++i)
        {
            auto* item = new juce::DynamicObject();
            item->setProperty (projectIdentifiers::i, firstSampleBox + (b + i) % 32);
            item->setProperty (projectIdentifiers::s, 0.25 * i);
            samples.add (juce::var (item));
        }

        auto* bar = new juce::DynamicObject();
        bar->setProperty (projectIdentifiers::l, loops);
        bar->setProperty (projectIdentifiers::s, samples);
        bars.add (juce::var (bar));
    }

    auto* object = new juce::DynamicObject();
    object->setProperty (projectIdentifiers::pages, pages);
    object->setProperty (projectIdentifiers::timeline, bars);
    return juce::var (object);
}

void timelineRebuild (benchmark::State& state)
{
    Context context;
    context.replaceProjectData (makeArrangement ((int) state.range (0)));

    {
        const juce::ScopedLock sl (context.slotLock);
        LoadedSample audio;
        audio.sampleRate = 48000.0;
        audio.numSamples = 96000;
        context.loadedSamples.push_back (audio);

        for (int id = 1; id <= 512; ++id)
        {
            SampleSlot slot;
            slot.boxId = id;
            slot.bufferIndex = 0;
            context.slots.push_back (slot);
        }

        SampleSlot preview;
        preview.boxId = Context::previewSlotId;
        context.slots.push_back (preview);
    }

    context.rebuildTimeline(); // makes the copy slots once

    for (auto _ : state)
    {
        context.rebuildTimeline();
        benchmark::DoNotOptimize (context.clipCount);
    }

    state.counters["slots"] = (double) context.slots.size();
    state.counters["clips"] = (double) context.clipCount;
}
BENCHMARK (timelineRebuild)->Arg (16)->Arg (256)->Arg (1024)->Unit (benchmark::kMillisecond);
} // namespace
