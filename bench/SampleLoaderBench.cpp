// Loading a project converts every loop to the project tempo, so the cold
// conversion must cost no more than the stretcher itself: within 1.2x of the
// rubberband tool with the same engine on the same file. A warm load (cache
// file) must be at least 10x faster than a cold one, and the pooled project
// load faster than one worker alone.
#include "ShortPass.h"
#include "engine/samples/SampleConversion.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxType.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace sampleLoaderBench
{
namespace
{
namespace ids = projectIdentifiers;

constexpr double fileRate = 44100.0;
constexpr double ratio = 0.833333;

/** The process's temporary home, which the main made. */
juce::File benchFolder()
{
    return juce::File (testEnvironment::temporaryHome());
}

/** A stereo drum-like loop: clicks on the beat over a low tone. */
juce::File makeLoop (const juce::String& name, double seconds, double frequency)
{
    const auto file = benchFolder().getChildFile (name);

    if (file.existsAsFile())
        return file;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (file), fileRate, 2, 16, {}, 0));
    const auto frames = (int) (seconds * fileRate);
    const auto beat = (int) (fileRate * 60.0 / 100.0);
    juce::AudioBuffer<float> buffer (2, frames);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / fileRate) + (i % beat < 600 ? 0.5f * std::exp (-(float) (i % beat) / 80.0f) : 0.0f));

    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
    return file;
}

/** The 30 s loop the single-file benchmarks convert (2 s in the short pass). */
juce::File longLoop()
{
    return makeLoop ("loop.wav", bench::sizeFor (30.0, 2.0), 55.0);
}

juce::var loopBox (int id, const juce::File& file)
{
    auto* box = new juce::DynamicObject();
    box->setProperty (ids::type, static_cast<int> (BoxType::loop));
    box->setProperty (ids::id, id);
    box->setProperty (ids::filePath, file.getFullPathName());
    box->setProperty (ids::vol, 100);
    box->setProperty (ids::tempoRatio, ratio);
    return juce::var (box);
}

/** A Context whose cache folder is a fresh, empty folder of the benchmark's. */
struct Rig
{
    Rig()
    {
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        cache.deleteRecursively();
        cache.createDirectory();
        context.appSettings.cacheFolder = cache.getFullPathName();
        loader.devicePrepared = true;
    }

    ~Rig() { cache.deleteRecursively(); }

    juce::File cache = benchFolder().getChildFile ("cache");
    Context context;
    SampleLoader loader { context };
};

void coldConversion (benchmark::State& state)
{
    const auto file = longLoop();
    Rig rig;
    const auto box = loopBox (1, file);

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.cache.deleteRecursively();
        rig.cache.createDirectory();
        rig.context.loadedSamples.clear();
        state.ResumeTiming();

        auto path = file.getFullPathName();
        benchmark::DoNotOptimize (rig.loader.loadAudioFile (path, box, false));
    }

    if (rig.context.loadedSamples.empty() || rig.context.loadedSamples.back().fromCache)
        state.SkipWithError ("the conversion did not run");
}

/** The stretch step alone, for the breakdown of a cold load. */
void stretchOnly (benchmark::State& state)
{
    const auto file = longLoop();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    LoadedSample source;
    source.sampleRate = fileRate;
    source.numChannels = 2;
    source.numSamples = (juce::uint32) reader->lengthInSamples;
    source.buffer.setSize (2, (int) reader->lengthInSamples);
    reader->read (&source.buffer, 0, (int) reader->lengthInSamples, 0, true, true);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto record = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize (SampleConversion::stretchSample (record, ratio, 0.0f, fileRate, [] { return false; }));
    }
}

/** The same stretch by the rubberband tool, file to file, with the loader's
    options: the R3 "finer" engine and channels together ("--centre-focus"),
    which costs a little more than channels apart.
*/
void rubberBandTool (benchmark::State& state)
{
    const auto file = longLoop();
    const auto out = benchFolder().getChildFile ("rubberband-out.wav");

    for (auto _ : state)
    {
        juce::ChildProcess tool;

        if (! tool.start (juce::StringArray { "rubberband", "--fine", "--centre-focus", "-t", juce::String (ratio),
                                              file.getFullPathName(), out.getFullPathName() }))
        {
            state.SkipWithError ("rubberband-cli is not installed");
            break;
        }

        tool.readAllProcessOutput();
        tool.waitForProcessToFinish (120000);
    }
}

void warmLoad (benchmark::State& state)
{
    const auto file = longLoop();
    Rig rig;
    const auto box = loopBox (1, file);
    auto path = file.getFullPathName();
    rig.loader.loadAudioFile (path, box, false);

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.context.loadedSamples.clear();
        state.ResumeTiming();

        benchmark::DoNotOptimize (rig.loader.loadAudioFile (path, box, false));
    }

    if (rig.context.loadedSamples.empty() || ! rig.context.loadedSamples.back().fromCache)
        state.SkipWithError ("the cache was not read");
}

void inMemoryLoad (benchmark::State& state)
{
    const auto file = longLoop();
    Rig rig;
    const auto box = loopBox (1, file);
    rig.context.getBoxData (1) = box; // a slot of a box the project holds stays, with its buffer
    benchmark::DoNotOptimize (rig.loader.loadFileToSlot (file.getFullPathName(), 1, box, false));

    for (auto _ : state)
        benchmark::DoNotOptimize (rig.loader.loadFileToSlot (file.getFullPathName(), 1, box, false));

    if (rig.context.loadedSamples.size() != 1)
        state.SkipWithError ("the loaded sample was not reused");
}

/** Job 2 over 16 distinct loops (4 in the short pass); the argument is the worker count (-1 one worker alone, 0 automatic). */
void projectLoad (benchmark::State& state)
{
    juce::Array<juce::File> loops;
    const auto loopCount = bench::sizeFor (16, 4);

    for (int i = 0; i < loopCount; ++i)
        loops.add (makeLoop ("job" + juce::String (i) + ".wav", bench::sizeFor (4.0, 1.0), 50.0 + 10.0 * i));

    for (auto _ : state)
    {
        state.PauseTiming();
        Rig rig;
        rig.loader.setLoadWorkers ((int) state.range (0));

        for (int i = 0; i < loops.size(); ++i)
        {
            auto& slot = rig.context.getBoxData (i + 1);
            slot = loopBox (i + 1, loops[i]);
        }

        state.ResumeTiming();
        rig.loader.startLoadAllBoxes();

        // The loader hands its box changes to the message thread, and the job
        // ends once they are applied there.
        if (! testSupport::runMessageLoopUntil ([&] { return ! rig.loader.isBusy(); }, 600000))
        {
            state.SkipWithError ("the load did not finish");
            break;
        }

        rig.loader.waitForThreadToExit (-1);
        state.PauseTiming();

        if ((int) rig.context.slots.size() != loopCount)
        {
            // A skipped run must leave the loop without resuming the timer.
            state.SkipWithError ("not every loop was loaded");
            break;
        }

        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (coldConversion)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (stretchOnly)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (rubberBandTool)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (warmLoad)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (inMemoryLoad)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (projectLoad)->Arg (-1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
} // namespace sampleLoaderBench
