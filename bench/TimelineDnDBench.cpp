// The clip lanes' work on the message thread, each side by side with its peer
// in one run, over a dense arrangement of 999 bars (every loop lane and every
// sample lane used in every bar):
// - a playing tick's repaint at scales 1 and 2, the static layer blitted from
//   the cached image against drawn anew; budgets from the 100 ms tick: cached
//   under 2 ms, uncached under 10 ms;
// - updateWarnings (rebuild, focus refresh and the tempo walk) against the
//   rebuild it starts with; budget 5 ms.
// A probe thread tries the timeline lock throughout and reports the longest
// time it found the lock held: what a thread that needs the project data (the
// sample loader, the loop classification) may wait. The audio thread neither
// takes nor tries it; ArrangementLiveEditBench.cpp measures whether edits
// move what it plays.
#include "ShortPass.h"
#include "SideBySide.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/LargeProject.h"
#include "ui/timeline/TimelineDnD.h"
#include "zetgui/components/Scrollbar.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace timelineDnDBench
{
namespace
{
namespace ids = projectIdentifiers;

/** Tries the lock in a loop on a thread of its own and keeps the longest
    stretch in which it was held by someone else.
*/
class LockProbe
{
public:
    explicit LockProbe (juce::CriticalSection& lockToProbe) : lock (lockToProbe)
    {
        thread = std::thread ([this] { run(); });
    }

    ~LockProbe()
    {
        stop = true;
        thread.join();
    }

    double longestHoldMs() const { return (double) longestNs.load() / 1.0e6; }

    /** Holds seen, longer than 0.5 ms. */
    int longHolds() const { return numLongHolds.load(); }

private:
    void run()
    {
        using Clock = std::chrono::steady_clock;

        while (! stop)
        {
            if (lock.tryEnter())
            {
                lock.exit();
                std::this_thread::yield();
                continue;
            }

            const auto start = Clock::now();

            while (! lock.tryEnter())
                if (stop)
                    return;

            lock.exit();
            const auto held = std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count();

            if (held > longestNs)
                longestNs = held;

            if (held > 500000)
                ++numLongHolds;
        }
    }

    juce::CriticalSection& lock;
    std::atomic<bool> stop { false };
    std::atomic<long long> longestNs { 0 };
    std::atomic<int> numLongHolds { 0 };
    std::thread thread;
};

/** The lanes' vertical scrollbar, their only child component. */
zet::Scrollbar& scrollbarOf (TimelineDnD& lanes)
{
    return *dynamic_cast<zet::Scrollbar*> (lanes.getChildComponent (0));
}

/** A processor with the dense arrangement (every box with audio in its slot)
    and the lanes sized and set up as the arranger panel does, showing bars
    from the middle of the arrangement.
*/
struct Rig
{
    /** rolling: the own transport plays from the start marker and the lanes follow it. */
    explicit Rig (int numBars, bool rolling = false)
    {
        auto project = testSupport::makeLargeProject (numBars);

        // Loop tempos, so that the warning's walk has tempos to compare.
        for (int id = 1; id <= 12; ++id)
            project[ids::pages][0][id - 1].getDynamicObject()->setProperty (ids::bpm, id % 2 == 0 ? 120 : 125);

        context().replaceProjectData (project);
        context().settings.setProperty (ids::bpm, 120, nullptr);
        context().settings.setProperty (ids::timelineActive, true, nullptr);
        context().settings.setProperty (ids::timelineStartActive, true, nullptr);
        context().settings.setProperty (ids::timelineStart, numBars / 2 + 2, nullptr);

        {
            const juce::ScopedLock sl (context().slotLock);
            LoadedSample audio;
            audio.sampleRate = 48000.0;
            audio.numSamples = 96000;
            context().loadedSamples.push_back (audio);

            for (int id = 1; id <= 512; ++id)
            {
                SampleSlot slot;
                slot.boxId = id;
                slot.bufferIndex = 0;
                context().slots.push_back (slot);
            }
        }

        lanes = std::make_unique<TimelineDnD> (processor);
        lanes->setSize (455, 531);
        lanes->resetForProject (0.0, numBars, true);
        lanes->stopTimer(); // the benchmark ticks itself
        scrollbarOf (*lanes).onScroll ((float) (numBars / 2) * 33.0f);

        if (rolling)
            roll (numBars / 2 + 2);

        // A selection of a few clips, so that the outlines are drawn too:
        // ctrl-clicks on row 3 (bar numBars / 2 + 3) of every third lane.
        testSupport::MouseDriver mouse (*lanes);
        const juce::ModifierKeys ctrlClick { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };

        for (int lane = 0; lane < 12; lane += 3)
        {
            const juce::Point<float> cell { (float) (33 * (lane + 1) + 8 + 15), (float) (33 * 3 + 1 + 15) };
            mouse.pressWith (cell, ctrlClick);
            mouse.release (cell);
        }
    }

    ~Rig()
    {
        lanes.reset();
        processor.releaseResources();
    }

    /** Starts the own transport at bar and lets the lanes follow it, as their timer does. */
    void roll (int bar)
    {
        processor.prepareToPlay (44100.0, 512);
        context().settings.setProperty (ids::panelType, 1, nullptr);
        context().settings.setProperty (ids::timelineTempStartActive, true, nullptr);
        context().settings.setProperty (ids::timelineTempStart, bar, nullptr);
        PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int i = 0; i < 200 && ! processor.loopPlayer.getPublishedTransport().running; ++i)
            processor.processBlock (buffer, midi);

        lanes->timerCallback();
    }

    Context& context() { return processor.getContext(); }

    TsAudioProcessor processor;
    std::unique_ptr<TimelineDnD> lanes;
};

void playingTick (benchmark::State& state)
{
    const auto scale = (int) state.range (0);
    const auto numBars = bench::sizeFor (999, 40);

    // The same lanes twice: one following the running transport (the static
    // layer from the cache), one standing (drawn anew).
    Rig rollingRig (numBars, true);
    Rig standingRig (numBars);
    auto& rolling = *rollingRig.lanes;
    auto& standing = *standingRig.lanes;
    const LockProbe rollingProbe (rollingRig.context().timelineLock);
    const LockProbe standingProbe (standingRig.context().timelineLock);

    juce::Image image (juce::Image::ARGB, scale * rolling.getWidth(), scale * rolling.getHeight(), true,
                       juce::SoftwareImageType());
    double position = numBars / 2.0;

    const auto tick = [&] (TimelineDnD& lanes) {
        // The play line moves by a tenth of a bar, as ten ticks a second at 150 BPM do.
        position += 0.1;

        if (position > numBars / 2.0 + 15.0)
            position = numBars / 2.0;

        lanes.setPlayPosition (position);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        lanes.paintEntireComponent (g, true);
    };

    tick (rolling); // the cache is built once, as at the first tick after a start
    const auto cacheWidth = rolling.cachedLayer().getWidth();

    bench::runSideBySide (
        state, [&] { tick (rolling); }, [&] { tick (standing); }, "cached_ms", "uncached_ms", 1.0e3);

    state.counters["cache_width"] = (double) cacheWidth;
    state.counters["longest_lock_hold_ms"] = juce::jmax (rollingProbe.longestHoldMs(), standingProbe.longestHoldMs());

    if (! rolling.view().isRolling() || standing.view().isRolling() || rolling.view().firstVisibleBar() != numBars / 2)
        state.SkipWithError ("the lanes do not roll and stand as meant");

    for (auto* lanes : { &rolling, &standing })
        if (lanes->selection().clips().size() != 4 || ! lanes->selection().hasFocus())
            state.SkipWithError ("the selection was not made");

    if (cacheWidth != scale * rolling.getWidth())
        state.SkipWithError ("the cache is not drawn at the display's pixel scale");
}

void updateWarnings (benchmark::State& state)
{
    const auto numBars = bench::sizeFor (999, 40);
    Rig rig (numBars);
    auto& lanes = *rig.lanes;
    const LockProbe probe (rig.context().timelineLock);

    // An untimed pause before each run lets the probe see every hold on its own.
    const auto pause = [] { std::this_thread::sleep_for (std::chrono::milliseconds (2)); };
    bench::runSideBySidePrepared (
        state, pause, [&lanes] { lanes.updateWarnings (false); }, pause, [&rig] { rig.context().rebuildTimeline(); },
        "updateWarnings_ms", "rebuild_ms", 1.0e3);

    state.counters["bars"] = (double) lanes.barCount();
    state.counters["longest_lock_hold_ms"] = probe.longestHoldMs();
    state.counters["long_holds"] = (double) probe.longHolds();

    if (lanes.barCount() != numBars || lanes.warning().message.isEmpty())
        state.SkipWithError ("the arrangement was not read");
}
} // namespace
} // namespace timelineDnDBench

BENCHMARK (timelineDnDBench::playingTick)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (timelineDnDBench::updateWarnings)->Unit (benchmark::kMillisecond)->UseManualTime();
