// The controller's block step runs inside every audio callback: with 64 pad
// presses, a refresh that moves all 64 pads and a full-redraw drain (211 LED
// messages) it must stay under 1 % of a 256-frame block at 48 kHz, 53 us.
#include "engine/players/ControllerPanelProcessor.h"
#include "model/Identifiers.h"
#include "support/EngineRig.h"
#include "support/ProjectPages.h"

#include <benchmark/benchmark.h>


namespace
{
namespace ids = projectIdentifiers;

/** 64 note boxes on page 0, empty boxes elsewhere. */
juce::var makeProject()
{
    return testSupport::makePagesProject ([] (juce::DynamicObject& box, int page, int pad)
    {
        if (page != 0)
            return;

        box.setProperty (ids::type, 1);
        box.setProperty (ids::group, 1 + pad % 8);
        box.setProperty (ids::no, 36 + pad);
        box.setProperty (ids::color, 1 + pad % 52);
    });
}

void controllerBlockStep (benchmark::State& state)
{
    // The players with the Launchpad panel (the processor's default) and a
    // refresh in every block.
    testSupport::ControllerRig rig ({ 48000.0, 8192 });
    auto& context = rig.context;
    auto& controller = rig.controller;

    context.settings.setProperty (ids::launchpadType, 3, nullptr);
    context.settings.setProperty (ids::ctrlColor, 41, nullptr);
    context.replaceProjectData (makeProject());
    controller.compileBoxes();

    LaunchpadEvent reinitialise;
    reinitialise.type = LaunchpadEvent::reinitialise;
    context.launchpadEvents.emit (reinitialise);

    juce::MidiBuffer midi;
    midi.ensureSize (16384);
    controller.processMidiBlock (midi);

    juce::MidiBuffer presses;

    for (int pad = 0; pad < 64; ++pad)
        presses.addEvent (juce::MidiMessage (0x90, 10 * (8 - pad / 8) + pad % 8 + 1, 100), pad);

    bool flash = true;
    int drained = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        midi.clear();
        midi.addEvents (presses, 0, -1, 0);

        // 211 LED messages waiting: what a re-initialisation queues.
        for (int i = 0; i < 211; ++i)
            controller.launchpadOut.enqueue (juce::MidiMessage::noteOn (1 + i % 3, 11 + i % 64, (juce::uint8) 5));

        // Every pad of the page starts or stops flashing in this block's refresh.
        for (int pad = 0; pad < 64; ++pad)
            controller.setStopPadFlashing (0, pad, flash);

        flash = ! flash;
        state.ResumeTiming();

        controller.processMidiBlock (midi);
        drained = midi.getNumEvents();
        benchmark::DoNotOptimize (drained);

        state.PauseTiming();
        // The refresh's own LED messages leave with the next block; drop them here.
        juce::MidiBuffer sink;
        controller.launchpadOut.drainInto (sink);
        state.ResumeTiming();
    }

    state.counters["events_out"] = drained;
}
} // namespace

BENCHMARK (controllerBlockStep)->Unit (benchmark::kMicrosecond)->UseRealTime();

