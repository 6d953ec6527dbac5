// The arrangement edited while it plays, as a listener hears it. An
// audio-thread stand-in plays 256-frame blocks at 48 kHz, 100 us apart, in
// the processor's order (the mix, the controller's MIDI, the loop player,
// the beat player), and starts the 999-bar arrangement again and again from
// the pads: a beat pad, a loop pad while stopped, a tempo pad in turn, every
// restartBlocks blocks. Meanwhile this thread, as the arranger does after
// every edit, edits the last bar, rebuilds the timeline and walks it for the
// warning every 10 ms, each under the timeline lock. The project's tempo
// (100) is not the arrangement's (120), so a start that misses the
// arrangement's tempo moves every start after it.
//
// The same blocks and presses are first played unedited. The figure is the
// count of starts (a loop's bar, a sample hit: one non-zero frame each) the
// edited run does not play on the unedited run's frame (shifted_starts, per
// run, and its largest run); the goal is 0.
#include "ShortPass.h"
#include "engine/players/ControllerPanelProcessor.h"
#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "support/LiveEditArrangement.h"
#include "ui/timeline/TimelineWarningCheck.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace arrangementLiveEditBench
{
namespace
{
namespace ids = projectIdentifiers;
using Arrangement = testSupport::LiveEditArrangement;
using Clock = std::chrono::steady_clock;

constexpr int blockFrames = 256;
constexpr int restartBlocks = 1000; // 2.7 bars from the start, then the next pad

/** Pads 3, 4 and 5 of page 0: a beat, a loop of another tempo and group
    than the arrangement's, and a tempo box. Programmer-mode notes.
*/
constexpr std::array<int, 3> padNotes { 84, 85, 86 };

struct Start
{
    int frame;
    float value;

    bool operator== (const Start& other) const noexcept { return frame == other.frame && value == other.value; }
};

/** The arrangement with its pads, played block by block as the processor
    does; the first output channel of every block is kept.
*/
struct PadStartRun
{
    explicit PadStartRun (int numBlocksToPlay) : numBlocks (numBlocksToPlay)
    {
        auto& context = rig.context;
        auto& settings = context.settings;
        settings.setProperty (ids::launchpadType, 3, nullptr);
        settings.setProperty (ids::pageNo, 0, nullptr);
        settings.setProperty (ids::boxEdited, false, nullptr);
        context.modalEvents.emit (ModalTypes::SettingsSaved);
        testSupport::setTempo (context, 100.0);

        Arrangement::setUp (rig, Arrangement::numBars);

        auto* page0 = context.projectData[ids::pages][0].getArray();
        page0->set (3, testSupport::parseJson (R"({"type": 2, "id": 4, "group": 4, "loop": true,
                                                  "data": {"q": 16, "s": 16, "g": [{"n": 36, "d": [100], "e": 0, "u": 0}]}})"));
        page0->set (4, testSupport::parseJson (R"({"type": 6, "id": 5, "group": 5, "bpm": 100, "length": 1})"));
        page0->set (5, testSupport::parseJson (R"({"type": 7, "id": 6, "bpm": 100})"));
        rig.controller.compileBoxes();

        output.resize ((size_t) numBlocks * blockFrames);
        midi.ensureSize (4096);
    }

    /** The audio thread's part. Allocates nothing. */
    void play()
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            // A device's pace, much faster, as in the test of this case.
            std::this_thread::sleep_for (std::chrono::microseconds (100));

            const auto inSegment = b % restartBlocks;

            if (inSegment == restartBlocks - 1)
                PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
            else if (inSegment == 0)
            {
                midi.addEvent (juce::MidiMessage::noteOn (1, padNotes[(size_t) ((b / restartBlocks) % 3)], (juce::uint8) 100), 0);
                ++presses;
            }

            rig.block.clear();
            rig.samples.render (rig.block);
            rig.controller.processMidiBlock (midi);
            rig.loops.process (rig.block, midi, nullptr);
            rig.beats.process (midi, rig.loops);
            midi.clear();

            std::copy (rig.block.getReadPointer (0), rig.block.getReadPointer (0) + blockFrames,
                       output.begin() + b * blockFrames);
        }

        PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    }

    std::vector<Start> starts() const
    {
        std::vector<Start> found;

        for (int i = 0; i < (int) output.size(); ++i)
            if (output[(size_t) i] != 0.0f)
                found.push_back ({ i, output[(size_t) i] });

        return found;
    }

    testSupport::ControllerRig rig { { Arrangement::rate, blockFrames } };
    const int numBlocks;
    juce::MidiBuffer midi;
    std::vector<float> output;
    int presses = 0;
};

/** The starts of reference that edited does not play on the same frame. */
int countShifted (const std::vector<Start>& reference, const std::vector<Start>& edited)
{
    int shifted = 0;

    for (const auto& start : reference)
        if (std::find (edited.begin(), edited.end(), start) == edited.end())
            ++shifted;

    return shifted;
}

void arrangementStartsWhileEdited (benchmark::State& state)
{
    const auto numBlocks = bench::sizeFor (10000, 2000);

    std::vector<Start> reference;

    {
        PadStartRun unedited (numBlocks);
        std::thread audio ([&] { unedited.play(); });
        audio.join();
        reference = unedited.starts();
    }

    if (reference.empty())
    {
        state.SkipWithError ("the unedited run played nothing");
        return;
    }

    juce::int64 shiftedTotal = 0, edits = 0, presses = 0, extra = 0;
    int shiftedMost = 0;

    for (auto _ : state)
    {
        PadStartRun run (numBlocks);
        auto& context = run.rig.context;
        std::atomic<bool> done { false };
        const auto runStart = Clock::now();

        std::thread audio ([&] {
            run.play();
            done = true;
        });

        while (! done.load())
        {
            ++edits;
            Arrangement::toggleLastBarItem (context, edits % 2 == 0);
            context.rebuildTimeline();

            {
                const juce::ScopedLock sl (context.timelineLock);
                auto warning = TimelineWarningCheck::check (context.barClips, context.timeline, 120);
                benchmark::DoNotOptimize (warning);
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        audio.join();
        state.SetIterationTime (std::chrono::duration<double> (Clock::now() - runStart).count());

        const auto starts = run.starts();
        const auto shifted = countShifted (reference, starts);
        shiftedTotal += shifted;
        shiftedMost = std::max (shiftedMost, shifted);
        extra += std::max (0, (int) starts.size() - ((int) reference.size() - shifted));
        presses += run.presses;
    }

    const auto runs = (double) std::max<juce::int64> (1, (juce::int64) state.iterations());
    state.counters["shifted_starts"] = (double) shiftedTotal / runs;
    state.counters["shifted_starts_most"] = (double) shiftedMost;
    state.counters["extra_starts"] = (double) extra / runs;
    state.counters["starts"] = (double) reference.size();
    state.counters["pad_presses"] = (double) presses / runs;
    state.counters["edits"] = (double) edits / runs;
}
} // namespace

BENCHMARK (arrangementStartsWhileEdited)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (3);
} // namespace arrangementLiveEditBench
