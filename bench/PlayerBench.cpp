// The whole audio callback with a busy stage: 64 looping stereo voices (8 of
// them loops restarting at their groups' bar lines), 16 one-shots retriggered
// from the Launchpad every bar, 48 kHz, 256-frame blocks. A block's budget is
// 5.33 ms; the callback must stay under 5 % of it and allocate nothing. The
// same stage at 256 and 64 frames gives the distribution of block times.
#include "processor/TsAudioProcessor.h"
#include "model/Identifiers.h"
#include "support/AllocationCounter.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"
#include "ShortPass.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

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
    return testSupport::makePagesProject ([] (juce::DynamicObject& box, int page, int pad)
    {
        const auto id = page * 64 + pad + 1;

        if (page == 0 && pad < numLoops)
        {
            box.setProperty (ids::type, 6);
            box.setProperty (ids::id, id);
            box.setProperty (ids::group, pad + 1);
            box.setProperty (ids::bpm, tempo);
            box.setProperty (ids::length, 2);
            box.setProperty (ids::loop, true);
            box.setProperty (ids::filePath, "/bench/loop.wav");
        }
        else if (page == 0 && pad >= firstOneShotPad && pad < firstOneShotPad + numOneShots)
        {
            box.setProperty (ids::type, 5);
            box.setProperty (ids::id, id);
            box.setProperty (ids::filePath, "/bench/hit.wav");
        }
    });
}

/** A stereo buffer of a quiet chord, length frames; returns its index. */
int addChord (Context& context, int length, const juce::String& path)
{
    return testSupport::addSampleBuffer (context, 2, length, rate, [] (int channel, int i)
                                         { return 0.01f * (float) std::sin (0.05 * i * (channel + 1)); }, path);
}

/** The processor on a 32-channel device at 48 kHz with 256-frame blocks, the
    controller on a Launchpad, 120 bpm in 4/4, master volume 100, playing
    project.
*/
void prepareStage (TsAudioProcessor& processor, juce::var project)
{
    auto& context = processor.getContext();
    auto& settings = context.settings;

    settings.setProperty (ids::panelType, 1, nullptr);
    settings.setProperty (ids::launchpadType, 3, nullptr);
    settings.setProperty (ids::bpm, tempo, nullptr);
    settings.setProperty (ids::timeSigNumerator, 4, nullptr);
    settings.setProperty (ids::sampleOverallVol, 100, nullptr);

    context.replaceProjectData (project);
    processor.controllerPanel.compileBoxes();
}

/** Prepares the device for blocks of frames frames; blocks of the returned
    runner clear the output, run the callback and empty the MIDI buffer.
*/
std::function<void()> startDevice (TsAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                   int frames = blockSize)
{
    processor.setPlayConfigDetails (0, 32, rate, frames);
    processor.prepareToPlay (rate, frames);
    processor.kitSynth.finishLoading(); // measured with the whole kit sounding
    buffer.setSize (processor.getTotalNumOutputChannels(), frames);
    midi.ensureSize (8192);

    return [&processor, &buffer, &midi] {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
    };
}

/** The busy stage on a processor, with blocks of frames frames: the loops and
    the repeating voices launched and four bars played, so that everything is
    in its steady state. Each call of the returned runner plays one block,
    pressing the 16 one-shots on every bar line.
*/
std::function<void()> startBusyStage (TsAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                      int frames)
{
    auto& context = processor.getContext();
    prepareStage (processor, makeProject());

    const auto samplesPerBar = (int) std::lround (4 * 60.0 / tempo * rate);

    const auto loopChord = addChord (context, 2 * samplesPerBar, "/bench/loop.wav");
    const auto hitChord = addChord (context, samplesPerBar / 4, "/bench/hit.wav");
    const auto padChord = addChord (context, samplesPerBar, "/bench/pad.wav");

    for (int pad = 0; pad < numLoops; ++pad)
        testSupport::addSlotFor (context, pad + 1, loopChord, 2 * samplesPerBar);

    for (int pad = firstOneShotPad; pad < firstOneShotPad + numOneShots; ++pad)
        testSupport::addSlotFor (context, pad + 1, hitChord, samplesPerBar / 4);

    // The other looping voices: boxes of page 1 repeating their buffer.
    for (int i = 0; i < numRepeating; ++i)
        testSupport::addSlotFor (context, 65 + i, padChord, samplesPerBar);

    auto runDevice = startDevice (processor, buffer, midi, frames);

    // Launch the loops and the repeating voices, then let everything settle
    // into its steady state (the first bar lines, the LED cache, the views).
    for (int pad = 0; pad < numLoops; ++pad)
        midi.addEvent (juce::MidiMessage::noteOn (1, padNote (pad), (juce::uint8) 100), 0);

    runDevice();

    for (int i = 0; i < numRepeating; ++i)
        processor.samplePlayer.play (65 + i, 100, 0, 0, 0, true);

    const auto blocksPerBar = samplesPerBar / frames;

    auto runBlock = [runDevice, &midi, blocksPerBar, block = (juce::int64) 0]() mutable {
        if (block++ % blocksPerBar == 0)
            for (int pad = firstOneShotPad; pad < firstOneShotPad + numOneShots; ++pad)
                midi.addEvent (juce::MidiMessage::noteOn (1, padNote (pad), (juce::uint8) 110), 0);

        runDevice();
    };

    for (int i = 0; i < 4 * blocksPerBar; ++i)
        runBlock();

    return runBlock;
}

void processBlockBusyStage (benchmark::State& state)
{
    TsAudioProcessor processor;
    auto& context = processor.getContext();
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    auto runBlock = startBusyStage (processor, buffer, midi, blockSize);

    AllocationCounter allocations;
    juce::int64 blocks = 0;
    const auto start = std::clock();

    for (auto _ : state)
    {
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

//==============================================================================
// The distribution of block times, beside a control that does no audio work.
// A rare slow block can come from the code (page faults on first touch,
// denormals, a lock, an allocation) or from the machine (the host taking the
// virtual CPU, an interrupt). Each real block is followed on the same thread
// by one unit of the control, arithmetic in registers only, about as long as
// a median block: what the machine does to the thread hits both alike, what
// the code does only the real blocks. Run pinned to one core, e.g.
// `taskset -c 7 korvani_bench --benchmark_filter=Distribution`.

double microsecondsOf (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec * 1.0e6 + (double) t.tv_nsec / 1.0e3;
}

/** rounds multiply-adds of a chain that lives in a register. */
std::uint64_t controlWork (std::uint64_t x, int rounds)
{
    for (int i = 0; i < rounds; ++i)
    {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        benchmark::DoNotOptimize (x);
    }

    return x;
}

struct Distribution
{
    double median = 0.0, p999 = 0.0, max = 0.0;
    int over500us = 0;
};

Distribution distributionOf (std::vector<double> times)
{
    Distribution d;

    if (times.empty())
        return d;

    std::sort (times.begin(), times.end());
    const auto n = times.size();
    d.median = times[n / 2];
    d.p999 = times[std::min (n - 1, (size_t) std::ceil (0.999 * (double) n) - 1)];
    d.max = times.back();
    d.over500us = (int) (times.end() - std::upper_bound (times.begin(), times.end(), 500.0));
    return d;
}

void addCounters (benchmark::State& state, const std::string& prefix, const Distribution& d)
{
    state.counters[prefix + "_median_us"] = d.median;
    state.counters[prefix + "_p999_us"] = d.p999;
    state.counters[prefix + "_max_us"] = d.max;
    state.counters[prefix + "_over500us"] = d.over500us;
}

void processBlockDistribution (benchmark::State& state)
{
    const auto frames = (int) state.range (0);
    const auto numBlocks = bench::isShortPass() ? (size_t) 2000 : (size_t) state.range (1);

    TsAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    auto runBlock = startBusyStage (processor, buffer, midi, frames);

    // The control as long as a median block, measured here.
    std::vector<double> calibration (1000);

    for (auto& t : calibration)
    {
        const auto before = microsecondsOf (CLOCK_THREAD_CPUTIME_ID);
        runBlock();
        t = microsecondsOf (CLOCK_THREAD_CPUTIME_ID) - before;
    }

    const auto blockMedian = distributionOf (calibration).median;
    const auto probeStart = microsecondsOf (CLOCK_THREAD_CPUTIME_ID);
    auto chain = controlWork (1, 100000);
    const auto perRound = (microsecondsOf (CLOCK_THREAD_CPUTIME_ID) - probeStart) / 100000.0;
    const auto rounds = std::max (1, (int) std::lround (blockMedian / std::max (perRound, 1.0e-6)));

    // Every sample written once before the run, so the run itself touches no new page.
    std::vector<double> realCpu (numBlocks, 0.0), realWall (numBlocks, 0.0), controlCpu (numBlocks, 0.0),
        controlWall (numBlocks, 0.0);

    // Real-time priority when the system grants it; the figures say whether it did.
    sched_param oldParam {};
    int oldPolicy = 0;
    pthread_getschedparam (pthread_self(), &oldPolicy, &oldParam);
    sched_param fifo {};
    fifo.sched_priority = 80;
    const auto gotFifo = pthread_setschedparam (pthread_self(), SCHED_FIFO, &fifo) == 0;

    rusage usageBefore {}, usageAfter {};
    getrusage (RUSAGE_THREAD, &usageBefore);
    AllocationCounter allocations;

    for (auto _ : state)
    {
        for (size_t i = 0; i < numBlocks; ++i)
        {
            const auto cpu0 = microsecondsOf (CLOCK_THREAD_CPUTIME_ID);
            const auto wall0 = microsecondsOf (CLOCK_MONOTONIC);
            runBlock();
            const auto cpu1 = microsecondsOf (CLOCK_THREAD_CPUTIME_ID);
            const auto wall1 = microsecondsOf (CLOCK_MONOTONIC);
            chain = controlWork (chain, rounds);
            const auto cpu2 = microsecondsOf (CLOCK_THREAD_CPUTIME_ID);
            const auto wall2 = microsecondsOf (CLOCK_MONOTONIC);

            realCpu[i] = cpu1 - cpu0;
            realWall[i] = wall1 - wall0;
            controlCpu[i] = cpu2 - cpu1;
            controlWall[i] = wall2 - wall1;
        }
    }

    const auto allocationCount = allocations.count();
    getrusage (RUSAGE_THREAD, &usageAfter);

    if (gotFifo)
        pthread_setschedparam (pthread_self(), oldPolicy, &oldParam);

    benchmark::DoNotOptimize (chain);

    addCounters (state, "real_cpu", distributionOf (realCpu));
    addCounters (state, "real_wall", distributionOf (realWall));
    addCounters (state, "control_cpu", distributionOf (controlCpu));
    addCounters (state, "control_wall", distributionOf (controlWall));
    state.counters["blocks"] = (double) numBlocks;
    state.counters["sched_fifo"] = gotFifo ? 1.0 : 0.0;
    state.counters["allocations"] = (double) allocationCount;
    state.counters["minor_faults"] = (double) (usageAfter.ru_minflt - usageBefore.ru_minflt);
    state.counters["major_faults"] = (double) (usageAfter.ru_majflt - usageBefore.ru_majflt);
    state.counters["involuntary_switches"] = (double) (usageAfter.ru_nivcsw - usageBefore.ru_nivcsw);

    processor.releaseResources();
}

/** Page 0: beat boxes of groups 1-8 on pads 0-7, each with 8 tracks of the kit's
    notes and a hit on most sixteenths, so that the kit's 16 voices stay busy.
*/
juce::var makeBeatProject()
{
    return testSupport::makePagesProject ([] (juce::DynamicObject& box, int page, int pad)
    {
        if (page != 0 || pad >= 8)
            return;

        juce::Array<juce::var> tracks;

        for (int t = 0; t < 8; ++t)
        {
            juce::Array<juce::var> steps;

            for (int step = 0; step < 16; ++step)
            {
                const auto hit = (step + t + pad) % 3 != 0;
                steps.add (hit ? 90 + (step * 7 + t) % 30 : 0);
                steps.add ((step + t) % 5 - 2);
            }

            auto* track = new juce::DynamicObject();
            track->setProperty (ids::n, 35 + (pad * 8 + t) % 47);
            track->setProperty (ids::d, steps);
            track->setProperty (ids::u, 20);
            tracks.add (juce::var (track));
        }

        auto* pattern = new juce::DynamicObject();
        pattern->setProperty (ids::q, 16);
        pattern->setProperty (ids::s, 16);
        pattern->setProperty (ids::g, tracks);

        box.setProperty (ids::type, 2);
        box.setProperty (ids::id, pad + 1);
        box.setProperty (ids::group, pad + 1);
        box.setProperty (ids::loop, true);
        box.setProperty (ids::data, juce::var (pattern));
    });
}

void processBlockEightBeats (benchmark::State& state)
{
    TsAudioProcessor processor;
    prepareStage (processor, makeBeatProject());

    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    const auto runBlock = startDevice (processor, buffer, midi);

    for (int pad = 0; pad < 8; ++pad)
        midi.addEvent (juce::MidiMessage::noteOn (1, padNote (pad), (juce::uint8) 100), 0);

    // Two bars: the beats start on the first bar line and fill the kit's voices.
    for (int i = 0; i < 2 * (int) (4 * 60.0 / tempo * rate) / blockSize; ++i)
        runBlock();

    AllocationCounter allocations;
    juce::int64 blocks = 0;
    int busiest = 0;
    const auto start = std::clock();

    for (auto _ : state)
    {
        runBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++blocks;
    }

    const auto cpuSeconds = (double) (std::clock() - start) / CLOCKS_PER_SEC;

    for (int v = 0; v < processor.kitSynth.synth.getNumVoices(); ++v)
        busiest += processor.kitSynth.synth.getVoice (v)->isVoiceActive() ? 1 : 0;

    state.counters["allocations"] = (double) allocations.count();
    state.counters["budget_percent"] = blocks > 0 ? 100.0 * cpuSeconds / (double) blocks / (blockSize / rate) : 0.0;
    state.counters["kit_voices"] = (double) busiest;

    processor.releaseResources();
}
} // namespace

BENCHMARK (processBlockBusyStage)->Unit (benchmark::kMicrosecond);
BENCHMARK (processBlockEightBeats)->Unit (benchmark::kMicrosecond);
BENCHMARK (processBlockDistribution)
    ->ArgNames ({ "frames", "blocks" })
    ->Args ({ 256, 100000 })
    ->Args ({ 64, 100000 })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
