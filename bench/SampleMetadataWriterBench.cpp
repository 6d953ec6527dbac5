// Tagging a 10-minute stereo 24-bit 48 kHz file as the editors do it
// (writeSampleMetadata: the copy with our entries, the sync, the read-back and
// the replacement), for a WAV, its FLAC and its Ogg Vorbis, beside a plain
// copy of the same file and beside the float path (the whole file decoded to
// 32-bit float and encoded again with JUCE's writer of the same container).
// "ratio" is tagging / copy (the target is at most 2), "float_ratio" the float
// path / copy, "ratio_to_synced_copy" tagging / (copy + fsync of the copy):
// tagging syncs its file to the disk before it replaces the original, which
// a plain copy does not. "peak_rss_growth_MiB" is how far the process's peak resident
// memory rose while the tagging ran (under 16 MiB).
#include "ResidentMemory.h"
#include "ShortPass.h"

#include "engine/samples/AudioFormats.h"
#include "engine/samples/SampleMetadataWriter.h"
#include "model/Identifiers.h"
#include "support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

namespace sampleMetadataWriterBench
{
namespace
{
namespace ids = projectIdentifiers;

constexpr double rate = 48000.0;

int seconds()
{
    return bench::isShortPass() ? 3 : 600;
}

/** The test file of a container, written once per process with JUCE's writer, block by block. */
juce::File sourceFile (const juce::String& extension)
{
    static testSupport::ScopedTempFolder folder { "TaggingBench" };
    static std::map<juce::String, juce::File> made;

    if (const auto found = made.find (extension); found != made.end())
        return found->second;

    const auto file = folder.folder.getChildFile ("source" + extension);

    // The FLAC from the WAV by the reference encoder: JUCE's 24-bit FLAC
    // writer shifts negative values, which the sanitizer tree stops at.
    if (extension == ".flac")
    {
        const auto wav = sourceFile (".wav");
        juce::ChildProcess encoder;

        if (wav == juce::File()
            || ! encoder.start (juce::StringArray { "flac", "-s", "-f", "-o", file.getFullPathName(), wav.getFullPathName() })
            || ! encoder.waitForProcessToFinish (600000) || encoder.getExitCode() != 0)
            return made[extension] = juce::File();

        return made[extension] = file;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (extension);
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format == nullptr ? nullptr : format->createWriterFor (stream.get(), rate, 2, extension == ".ogg" ? 16 : 24, {}, extension == ".ogg" ? 5 : 0));

    if (writer == nullptr)
        return made[extension] = juce::File();

    stream.release();
    // Music-like sizes: a tone alone would shrink a FLAC to almost nothing.
    juce::Random noise (1);
    juce::AudioBuffer<float> block (2, 48000);
    const auto total = (juce::int64) seconds() * (juce::int64) rate;

    for (juce::int64 start = 0; start < total; start += block.getNumSamples())
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (c, i, 0.3f * (float) std::sin (0.02 * (double) (start + i) + c) + 0.1f * (noise.nextFloat() - 0.5f));

        writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
    }

    writer.reset();
    return made[extension] = file;
}

juce::var loopBox()
{
    auto* box = new juce::DynamicObject();
    box->setProperty (ids::type, 6);
    box->setProperty (ids::name, "Bench Loop");
    box->setProperty (ids::obpm, 120);
    box->setProperty (ids::length, 4);
    return juce::var (box);
}

bool syncToDisk (const juce::File& file)
{
    const auto handle = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY);

    if (handle < 0)
        return false;

    const auto synced = ::fsync (handle) == 0;
    ::close (handle);
    return synced;
}

double secondsOf (const std::function<bool()>& work, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** JUCE's decode into float and encode again, as tagging did before it copied. */
bool floatPath (const juce::File& source, const juce::File& target)
{
    // Read with the program's readers (JUCE's FLAC reader shifts negative
    // values, which the sanitizer tree stops at), written with JUCE's writers.
    juce::AudioFormatManager readers;
    AudioFormats::registerAll (readers);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (readers.createReaderFor (source));

    if (reader == nullptr)
        return false;

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

    auto* format = formats.findFormatForFileExtension (source.getFileExtension());
    auto stream = std::make_unique<juce::FileOutputStream> (target);
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), reader->sampleRate, reader->numChannels, (int) juce::jmax (16u, reader->bitsPerSample), {},
        source.getFileExtension() == ".ogg" ? 8 : 0));

    if (writer == nullptr)
        return false;

    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

void tagging (benchmark::State& state, const juce::String& extension)
{
    const auto source = sourceFile (extension);

    if (source == juce::File())
    {
        state.SkipWithError ("no source file");
        return;
    }

    const auto work = source.getSiblingFile ("work" + extension);
    const auto copy = source.getSiblingFile ("copy" + extension);
    const auto recoded = source.getSiblingFile ("recoded" + extension);
    const auto box = loopBox();
    double tagSeconds = 0.0, copySeconds = 0.0, syncSeconds = 0.0, floatSeconds = 0.0;
    long growth = 0;
    bool ok = true;

    for (auto _ : state)
    {
        std::filesystem::copy_file (source.getFullPathName().toStdString(), work.getFullPathName().toStdString(),
                                    std::filesystem::copy_options::overwrite_existing);

        bench::resetPeakResident();
        const auto before = bench::peakResidentKiB();
        const auto tagged = secondsOf ([&] { return SampleMetadataWriter::writeSampleMetadata (work.getFullPathName(), box, true).isEmpty(); }, ok);
        growth = std::max (growth, bench::peakResidentKiB() - before);
        tagSeconds += tagged;

        copySeconds += secondsOf ([&] {
            std::error_code error;
            std::filesystem::copy_file (source.getFullPathName().toStdString(), copy.getFullPathName().toStdString(),
                                        std::filesystem::copy_options::overwrite_existing, error);
            return ! error;
        },
                                  ok);

        // Tagging puts its copy on the disk before it replaces the file; a copy that does the same:
        syncSeconds += secondsOf ([&] { return syncToDisk (copy); }, ok);

        floatSeconds += secondsOf ([&] { return floatPath (source, recoded); }, ok);
        state.SetIterationTime (tagged);
    }

    if (! ok)
    {
        state.SkipWithError ("tagging, copy or float path failed");
        return;
    }

    const auto runs = (double) state.iterations();
    state.counters["tag_ms"] = 1000.0 * tagSeconds / runs;
    state.counters["copy_ms"] = 1000.0 * copySeconds / runs;
    state.counters["float_ms"] = 1000.0 * floatSeconds / runs;
    state.counters["ratio"] = tagSeconds / copySeconds;
    state.counters["ratio_to_synced_copy"] = tagSeconds / (copySeconds + syncSeconds);
    state.counters["MiB"] = (double) source.getSize() / (1024.0 * 1024.0);
    state.counters["float_ratio"] = floatSeconds / copySeconds;
    state.counters["peak_rss_growth_MiB"] = (double) growth / 1024.0;

    for (const auto& file : { work, copy, recoded })
        file.deleteFile();
}

void taggingWav (benchmark::State& state) { tagging (state, ".wav"); }
void taggingFlac (benchmark::State& state) { tagging (state, ".flac"); }
void taggingOgg (benchmark::State& state) { tagging (state, ".ogg"); }
} // namespace
} // namespace sampleMetadataWriterBench

BENCHMARK (sampleMetadataWriterBench::taggingWav)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (sampleMetadataWriterBench::taggingFlac)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (sampleMetadataWriterBench::taggingOgg)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (2);
