// Loading a long compressed loop: a 120 s stereo 44.1 kHz FLAC and Ogg Vorbis
// file of music-like audio through SampleDecoder::prepareSample (the
// loader's own path, as a sample box plays it), beside decoding the same
// file to nothing (the same reader, a chunk at a time into a small buffer),
// both in every iteration. "ratio" is the load's time over the decode's:
// what loading adds to the codec, mostly writing 40 MiB of fresh memory.
// "rss_added_MiB" is the resident memory the run's first load adds at its
// peak (120 s of stereo floats are 40.4 MiB).
//
// The aims, which the label gives: the ratio and memory of the load before
// lying headers were guarded against (b8327d2), times 1.05, that load run
// alternately with this one on two cores (medians of 12 runs). The ratio
// rises on a busy machine, whose other work shares the memory bandwidth:
// judge it beside its peer run at the same time. The first guard, which
// decoded every claim longer than a block into blocks and copied them, took
// 1.7x (FLAC) and 1.5x (Ogg) that time with 1.8x the memory.
// KORVANI_BENCH_SHORT_PASS=1 takes 2 s files, which fit in one block.
#include "ResidentMemory.h"
#include "ShortPass.h"
#include "SideBySide.h"
#include "engine/samples/AudioFormats.h"
#include "engine/samples/SampleDecoder.h"
#include "support/MusicLikeAudio.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace compressedLoadBench
{
namespace
{
constexpr double fileRate = 44100.0;

/** The process's temporary home, which the main made. */
juce::File benchFolder()
{
    return juce::File (testEnvironment::temporaryHome());
}

/** The loop as the format writes it, made once per run. */
juce::File loopFile (const juce::String& extension)
{
    const auto file = benchFolder().getChildFile ("long loop" + extension);

    if (! file.existsAsFile())
    {
        juce::FlacAudioFormat flac;
        juce::OggVorbisAudioFormat ogg;
        auto& format = extension == ".flac" ? static_cast<juce::AudioFormat&> (flac) : static_cast<juce::AudioFormat&> (ogg);

        // Ogg at quality 0.3, some 110 kbit/s.
        if (! testSupport::writeMusicLike (file, format, bench::sizeFor (120.0, 2.0), fileRate, extension == ".ogg" ? 3 : 0))
            return {};
    }

    return file;
}

void load (benchmark::State& state, const juce::String& extension, double aimRatio, double aimResidentMiB)
{
    const auto file = loopFile (extension);

    if (file == juce::File())
    {
        state.SkipWithError ("the loop could not be written");
        return;
    }

    Context context;
    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);
    std::atomic<double> loaderRate { fileRate };
    SampleDecoder::JobHooks hooks;
    hooks.shouldStop = [] { return false; };
    hooks.setStatusTitle = [] (const juce::String&) {};
    hooks.setStatusText = [] (const juce::String&) {};
    hooks.cacheFileWritten = [] (const juce::String&) {};
    SampleDecoder decoder (context, formats, loaderRate, hooks);
    const juce::var box (new juce::DynamicObject());

    juce::int64 expectedFrames = 0;
    bool ok = true;

    const auto loadOnce = [&] {
        auto path = file.getFullPathName();
        juce::String failure;
        const auto record = decoder.prepareSample (path, box, false, failure);
        ok = ok && record.has_value() && record->buffer.getNumSamples() == expectedFrames;
    };

    const auto decodeToNothing = [&] {
        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
        {
            ok = false;
            return;
        }

        juce::AudioBuffer<float> chunk ((int) reader->numChannels, 8192);

        for (juce::int64 start = 0; start < reader->lengthInSamples; start += chunk.getNumSamples())
            ok = reader->read (&chunk, 0, (int) juce::jmin ((juce::int64) chunk.getNumSamples(), reader->lengthInSamples - start), start, true, true) && ok;

        benchmark::DoNotOptimize (chunk.getReadPointer (0));
    };

    {
        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        expectedFrames = reader != nullptr ? (int) reader->lengthInSamples : -1;
    }

    // The first load of the run, untimed: the memory a load adds to a program
    // that has not loaded before (and the file in the page cache for both).
    bench::resetPeakResident();
    const auto residentBefore = bench::peakResidentKiB();
    loadOnce();
    const auto residentAdded = (double) (bench::peakResidentKiB() - residentBefore) / 1024.0;

    bench::runSideBySide (state, loadOnce, decodeToNothing, "load_ms", "decode_ms", 1e3);

    if (! ok)
    {
        state.SkipWithError ("a load or a decode failed");
        return;
    }

    state.counters["rss_added_MiB"] = residentAdded;
    state.counters["file_MiB"] = (double) file.getSize() / (1024.0 * 1024.0);
    state.SetLabel ("aim: ratio up to " + juce::String (aimRatio, 2).toStdString() + ", rss_added_MiB up to "
                    + juce::String (aimResidentMiB, 1).toStdString());
}

void flacLoad (benchmark::State& state)
{
    load (state, ".flac", 3.02, 42.5); // b8327d2: 2.88 and 40.5
}

void oggLoad (benchmark::State& state)
{
    load (state, ".ogg", 2.02, 42.2); // b8327d2: 1.92 and 40.2
}
} // namespace

BENCHMARK (flacLoad)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (8);
BENCHMARK (oggLoad)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (8);
} // namespace compressedLoadBench
