// How long the engine's workers take to stop once asked: a stretch from its
// stop request to its return, and SampleLoader::cancel() while the all-boxes
// job waits for an audio device and while a long stretch runs. A stop should
// come well within a second, however long the work it ends.
#include "ShortPass.h"
#include "engine/samples/SampleConversion.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxType.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
namespace ids = projectIdentifiers;
using Clock = std::chrono::steady_clock;

constexpr double rate = 44100.0;

double millisecondsBetween (Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli> (to - from).count();
}

/** The iteration's time in ms, with the mean and the longest as counters. */
struct StopTimes
{
    void add (benchmark::State& state, double ms)
    {
        state.SetIterationTime (ms / 1.0e3);
        total += ms;
        longest = std::max (longest, ms);
        ++count;
    }

    void report (benchmark::State& state) const
    {
        if (count == 0)
            return;

        state.counters["stop_ms"] = total / count;
        state.counters["max_stop_ms"] = longest;
    }

    double total = 0.0, longest = 0.0;
    int count = 0;
};

/** A stretch of 30 s of stereo noise (3 s in the short pass), asked to stop at
    its third look at the request: the time from that look to its return.
*/
void stretchStop (benchmark::State& state)
{
    juce::Random random (99);
    const auto frames = (int) (bench::sizeFor (30.0, 3.0) * rate);
    LoadedSample source;
    source.buffer.setSize (2, frames);
    source.sampleRate = rate;
    source.numSamples = (juce::uint32) frames;
    source.numChannels = 2;
    source.duration = frames / rate;

    for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < frames; ++frame)
            source.buffer.setSample (channel, frame, random.nextFloat() - 0.5f);

    StopTimes times;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto record = source;
        state.ResumeTiming();

        int polls = 0;
        Clock::time_point stoppedAt;
        const auto finished = SampleConversion::stretchSample (record, 0.833333, 0.0f, rate, [&] {
            if (++polls == 3)
                stoppedAt = Clock::now();

            return polls >= 3;
        });
        const auto returnedAt = Clock::now();

        if (finished || polls != 3)
        {
            state.SkipWithError ("the stretch did not stop at the request");
            break;
        }

        times.add (state, millisecondsBetween (stoppedAt, returnedAt));
    }

    times.report (state);
}

/** A Context with the default project and a loader whose cache folder is a
    fresh folder of the benchmark's.
*/
struct LoaderRig
{
    explicit LoaderRig (const juce::String& name)
        : cache (juce::File (testEnvironment::temporaryHome()).getChildFile (name))
    {
        cache.deleteRecursively();
        cache.createDirectory();
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context.appSettings.cacheFolder = cache.getFullPathName();
        loader = std::make_unique<SampleLoader> (context);
        loader->sampleRate = rate;
    }

    ~LoaderRig()
    {
        loader.reset();
        cache.deleteRecursively();
    }

    juce::File cache;
    Context context;
    std::unique_ptr<SampleLoader> loader;
};

/** cancel() while the all-boxes job waits for an audio device that never comes. */
void loaderCancelDeviceWait (benchmark::State& state)
{
    LoaderRig rig ("cancelDeviceWait");
    rig.loader->devicePrepared = false;
    StopTimes times;

    for (auto _ : state)
    {
        rig.loader->startLoadAllBoxes();

        if (! rig.loader->isBusy())
        {
            state.SkipWithError ("the all-boxes job did not start");
            break;
        }

        const auto start = Clock::now();
        rig.loader->cancel();
        times.add (state, millisecondsBetween (start, Clock::now()));

        if (rig.loader->isBusy() || rig.loader->isThreadRunning())
        {
            state.SkipWithError ("the job did not stop");
            break;
        }
    }

    times.report (state);
}

/** cancel() while a box's 30 s loop (4 s in the short pass) is being stretched
    to a tempo ratio of 0.8.
*/
void loaderCancelLongStretch (benchmark::State& state)
{
    LoaderRig rig ("cancelLongStretch");
    rig.loader->devicePrepared = true;

    const auto file = juce::File (testEnvironment::temporaryHome()).getChildFile ("cancelLong.wav");
    const auto frames = (int) (bench::sizeFor (30.0, 4.0) * rate);
    juce::AudioBuffer<float> buffer (2, frames);

    for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < frames; ++frame)
            buffer.setSample (channel, frame, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 330.0 * frame / rate));

    if (! testSupport::writeWav16 (file, buffer, rate))
    {
        state.SkipWithError ("the loop could not be written");
        return;
    }

    auto* box = rig.context.getBoxData (1).getDynamicObject();
    box->setProperty (ids::type, static_cast<int> (BoxType::loop));
    box->setProperty (ids::id, 1);
    box->setProperty (ids::filePath, file.getFullPathName());
    box->setProperty (ids::vol, 100);
    box->setProperty (ids::tempoRatio, 0.8);

    StopTimes times;

    for (auto _ : state)
    {
        if (! rig.loader->startLoadBox (rig.context.getBoxData (1), false))
        {
            state.SkipWithError ("the load was refused");
            break;
        }

        // A hang limit only: the conversion starts within a second.
        if (! testSupport::runMessageLoopUntil ([&rig] { return rig.loader->getStatusTitle() == "Converting sample"; }, 60000))
        {
            state.SkipWithError ("the conversion did not start");
            break;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (100)); // well inside the stretch

        const auto start = Clock::now();
        rig.loader->cancel();
        times.add (state, millisecondsBetween (start, Clock::now()));

        const auto loaded = [&rig] {
            const juce::ScopedLock lock (rig.context.slotLock);
            return rig.context.hasSlot (1);
        }();

        if (rig.loader->isThreadRunning() || loaded)
        {
            state.SkipWithError ("the load did not stop");
            break;
        }
    }

    times.report (state);
    file.deleteFile();
}
} // namespace

BENCHMARK (stretchStop)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (bench::sizeFor (10, 2));
BENCHMARK (loaderCancelDeviceWait)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (bench::sizeFor (50, 3));
BENCHMARK (loaderCancelLongStretch)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (bench::sizeFor (5, 2));
