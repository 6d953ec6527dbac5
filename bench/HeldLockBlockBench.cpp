// A block while another thread holds a lock the audio thread only tries (or,
// the timeline lock, no longer takes): the mix with the slot lock held, the
// controller's block step with its LED and note locks held, and the
// arrangement's block with the timeline lock held.
// Each runs beside the same block with the lock free (held = 0). A held lock
// must cost the block nothing it could wait on: the longest block stays far
// inside its budget (budget_us, the block's own duration).
#include "ShortPass.h"
#include "engine/players/ControllerPanelProcessor.h"
#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "support/EngineRig.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace heldLockBlockBench
{
namespace
{
namespace ids = projectIdentifiers;
using Clock = std::chrono::steady_clock;

/** Holds lock (and then second, when given) on a thread of its own from
    construction to destruction.
*/
class HeldLocks
{
public:
    HeldLocks (bool wanted, juce::CriticalSection& lock, juce::CriticalSection* second = nullptr)
    {
        if (! wanted)
            return;

        thread = std::thread ([this, &lock, second] {
            const juce::ScopedLock first (lock);
            const juce::ScopedLock other (second != nullptr ? *second : spare);
            held = true;

            while (! releaseWanted)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        });

        while (! held)
            std::this_thread::yield();
    }

    ~HeldLocks()
    {
        releaseWanted = true;

        if (thread.joinable())
            thread.join();
    }

private:
    juce::CriticalSection spare;
    std::atomic<bool> held { false }, releaseWanted { false };
    std::thread thread;
};

/** Times each run of block; the counters give the mean and the longest in us
    beside the block's budget.
*/
void timeBlocks (benchmark::State& state, double budgetSeconds, const std::function<void()>& block)
{
    double total = 0.0, longest = 0.0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        block();
        const auto seconds = std::chrono::duration<double> (Clock::now() - start).count();
        state.SetIterationTime (seconds);
        total += seconds;
        longest = std::max (longest, seconds);
    }

    if (state.iterations() > 0)
    {
        state.counters["mean_us"] = 1.0e6 * total / (double) state.iterations();
        state.counters["max_us"] = 1.0e6 * longest;
    }

    state.counters["budget_us"] = 1.0e6 * budgetSeconds;
}

/** Two voices of a sine at 48 kHz, 480-frame blocks, the slot lock held or free. */
void samplePlayerBlockWithSlotLockHeld (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;
    testSupport::SamplePlayerRig rig ({ rate, blockSize });
    const auto sine = testSupport::addSampleBuffer (
        rig.context, 1, 96000, rate,
        [] (int, int i) { return std::sin ((float) i * 0.01f); }, "/bench/sine.wav");

    for (const auto id : { 1, 2 })
    {
        SampleSlot slot;
        slot.boxId = id;
        slot.bufferIndex = sine;
        slot.gainLeft = slot.gainRight = 0.5f;
        rig.context.slots.push_back (slot);
    }

    // Repeating, so that both voices sound through every block of the run.
    rig.samples.play (1, 127, 0, 0, 0, true);
    rig.samples.play (2, 127, 0, 0, 0, true);

    {
        const HeldLocks locks (state.range (0) != 0, rig.context.slotLock);
        timeBlocks (state, blockSize / rate, [&rig] {
            rig.block.clear();
            rig.samples.render (rig.block);
        });
    }

    const auto sounding = (rig.samples.findOwnSlot (1)->playing ? 1 : 0) + (rig.samples.findOwnSlot (2)->playing ? 1 : 0);
    state.counters["sounding"] = sounding;

    if (sounding != 2)
        state.SkipWithError ("the voices stopped before the run ended");
}

/** The controller's block step with a pad press, 48 kHz and 256-frame blocks,
    the LED and note locks held or free.
*/
void controllerBlockWithLocksHeld (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    testSupport::ControllerRig rig ({ rate, blockSize });
    auto& controller = rig.controller;

    rig.context.settings.setProperty (ids::launchpadType, 3, nullptr);
    rig.context.replaceProjectData (testSupport::makePagesProject ([] (juce::DynamicObject& box, int page, int pad) {
        if (page == 0 && pad == 0)
        {
            box.setProperty (ids::type, 1);
            box.setProperty (ids::group, 1);
            box.setProperty (ids::no, 36);
        }
    }));
    controller.compileBoxes();

    LaunchpadEvent reinitialise;
    reinitialise.type = LaunchpadEvent::reinitialise;
    rig.context.launchpadEvents.emit (reinitialise);

    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    controller.processMidiBlock (midi);

    const HeldLocks locks (state.range (0) != 0, controller.launchpadOut.getLock(), &controller.getNoteLock());
    timeBlocks (state, blockSize / rate, [&] {
        midi.clear();
        midi.addEvent (juce::MidiMessage (0x90, 81, 100), 0);
        controller.processMidiBlock (midi);
        benchmark::DoNotOptimize (midi.getNumEvents());
    });
}

/** The loop player and the mix playing an arrangement that changes its loop
    lane's box every bar and hits a sample at every bar line, 44.1 kHz and
    512-frame blocks, the timeline lock held or free. The arrangement is long
    enough for every block a run plays.
*/
void arrangementBlockWithTimelineLockHeld (benchmark::State& state)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    constexpr int barFrames = 88200; // 4/4 at 120 bpm
    const auto numBlocks = bench::sizeFor (20000, 400);
    const auto numBars = numBlocks * blockSize / barFrames + 2;

    testSupport::LoopPlayerRig rig ({ rate, blockSize });
    auto& context = rig.context;
    context.timelineActive = true;
    context.settings.setProperty (ids::timelineActive, true, nullptr);

    for (const auto id : { 1, 2 })
        testSupport::addSampleSlot (context, id, barFrames, rate, [] (int i) { return i == 0 ? 1.0f : 0.25f; });

    testSupport::addSampleSlot (context, 20, 2048, rate, [] (int) { return 0.5f; });

    juce::Array<juce::var> bars;

    for (int b = 0; b < numBars; ++b)
    {
        juce::Array<juce::var> loopCells, sampleItems;

        for (int lane = 0; lane < 8; ++lane)
            loopCells.add (lane == 0 ? 1 + b % 2 : 0);

        for (int lane = 0; lane < 4; ++lane)
            sampleItems.add (juce::JSON::parse (lane == 0 ? R"({"i": 20, "v": 127})" : "{}"));

        auto* bar = new juce::DynamicObject();
        bar->setProperty (ids::l, loopCells);
        bar->setProperty (ids::s, sampleItems);
        bars.add (juce::var (bar));
    }

    auto project = testSupport::makePagesProject ({ { 1, R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "length": 1})" },
                                                    { 2, R"({"type": 6, "id": 2, "group": 1, "bpm": 120, "length": 1})" },
                                                    { 20, R"({"type": 5, "id": 20, "filePath": "s.wav"})" } });
    project.getDynamicObject()->setProperty (ids::timeline, bars);
    context.replaceProjectData (project);
    rig.records.publish (context.projectData);
    context.rebuildTimeline();

    rig.runBlock();
    PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);

    // Into the first bar, so that every measured block meets running loops.
    while (rig.loops.position < 2.0)
        rig.runBlock();

    {
        const HeldLocks locks (state.range (0) != 0, context.timelineLock);
        timeBlocks (state, blockSize / rate, [&rig] { rig.runBlock(); });
    }

    if (! rig.loops.running)
        state.SkipWithError ("the transport stopped before the run ended");

    state.counters["bars_played"] = rig.loops.position / 4.0;
}
} // namespace

BENCHMARK (samplePlayerBlockWithSlotLockHeld)->Arg (0)->Arg (1)->ArgName ("held")->Unit (benchmark::kMicrosecond)->UseManualTime();
BENCHMARK (controllerBlockWithLocksHeld)->Arg (0)->Arg (1)->ArgName ("held")->Unit (benchmark::kMicrosecond)->UseManualTime();
BENCHMARK (arrangementBlockWithTimelineLockHeld)
    ->Arg (0)
    ->Arg (1)
    ->ArgName ("held")
    ->Unit (benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations (bench::sizeFor (20000, 400));
} // namespace heldLockBlockBench
