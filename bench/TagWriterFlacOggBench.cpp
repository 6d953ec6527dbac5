// Tagging a 10-minute stereo 24-bit 48 kHz file as FLAC and as Ogg Vorbis:
// our writers (FlacTagWriter, OggTagWriter) and the command-line taggers
// (metaflac --set-tag, vorbiscomment -w), each beside a plain copy of the same
// file in the same run; "ratio" is the tagger's time over the copy's (target:
// our writers at most 2x). KORVANI_BENCH_SHORT_PASS=1 takes four seconds of
// audio instead.
#include "engine/samples/FlacTagWriter.h"
#include "engine/samples/OggTagWriter.h"

#include "ShortPass.h"
#include "SideBySide.h"
#include "support/ScopedTempFolder.h"
#include "support/TagFixtures.h"
#include "support/VorbisEncoding.h"

#include <benchmark/benchmark.h>

#include <FLAC/stream_encoder.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace tagWriterFlacOggBench
{
namespace
{
// Encodes one synthetic signal to a FLAC and an Ogg Vorbis file, then times four taggers on them.
// Each registered benchmark first reaches sources(), which does the encoding on its first call,
// and then goes through ourWriter or tool. Both check the ok flag, then give runSideBySidePrepared
// a tagging step, a copy step and the untimed preparations that reset the output files. A tagging
// failure inside a timed step only sets a flag, which is reported once the loop has ended.
constexpr int sampleRate = 48000;

int numFrames()
{
    // A real run has 600 * 48000 = 28,800,000 frames and the short pass 192,000; both fit an int.
    return (bench::isShortPass() ? 4 : 600) * sampleRate;
}

/** A chord with a little noise, so that neither codec shrinks it to nothing. */
void fillBlock (int start, int count, std::vector<float>& left, std::vector<float>& right)
{
    // Seeding from the start frame carries no state between calls: the same start and count give
    // the same samples.
    juce::Random random (start);

    for (int i = 0; i < count; ++i)
    {
        // Time comes from the absolute frame number, so the sines run on without a jump between
        // blocks. It is a double because a float no longer holds every frame number above
        // 16,777,216.
        const auto t = (double) (start + i) / sampleRate;
        left[(size_t) i] = (float) (0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t))
                         + 0.01f * (random.nextFloat() - 0.5f);
        right[(size_t) i] = (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t))
                          + 0.01f * (random.nextFloat() - 0.5f);
    }
}

bool encodeFlac (const juce::File& file)
{
    // The settings must be made before the init call, since libFLAC refuses them on an encoder
    // that is already initialised.
    auto* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels (encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample (encoder, 24);
    FLAC__stream_encoder_set_sample_rate (encoder, sampleRate);
    FLAC__stream_encoder_set_compression_level (encoder, 2);
    // A failed init leaves ok false, which skips the loop below but still reaches finish and
    // delete.
    bool ok = FLAC__stream_encoder_init_file (encoder, file.getFullPathName().toRawUTF8(), nullptr, nullptr)
           == FLAC__STREAM_ENCODER_INIT_STATUS_OK;

    std::vector<float> left (4096), right (4096);
    std::vector<FLAC__int32> interleaved (2 * 4096);

    for (int start = 0; ok && start < numFrames(); start += 4096)
    {
        // The last block is usually short: 28,800,000 frames are 7031 blocks of 4096 and one of
        // 1024.
        const auto count = juce::jmin (4096, numFrames() - start);
        fillBlock (start, count, left, right);

        for (int i = 0; i < count; ++i)
        {
            // libFLAC takes 24-bit samples as plain integers in 32-bit slots, left and right in
            // turn. 8388607 is 2^23 - 1, and as the left channel peaks at about 0.4 + 0.005, the
            // product stays near 3.4 million, well within range.
            interleaved[(size_t) (2 * i)] = (FLAC__int32) (left[(size_t) i] * 8388607.0f);
            interleaved[(size_t) (2 * i + 1)] = (FLAC__int32) (right[(size_t) i] * 8388607.0f);
        }

        ok = FLAC__stream_encoder_process_interleaved (encoder, interleaved.data(), (unsigned) count);
    }

    // finish stands left of && so that it runs even after an error. It writes out what the encoder
    // still holds, so its own result counts too.
    ok = FLAC__stream_encoder_finish (encoder) && ok;
    FLAC__stream_encoder_delete (encoder);
    return ok;
}

bool encodeOgg (const juce::File& file)
{
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    std::vector<float> left (4096), right (4096);
    const auto encoded = testSupport::encodeVorbis (out, 2, sampleRate, 0.5f, { "ARTIST=Bench" }, 1, numFrames(), 4096,
                                                    [&left, &right] (float** buffer, int start, int count) {
        // count must not exceed 4096, the size of both vectors.
        fillBlock (start, count, left, right);
        std::copy (left.begin(), left.begin() + count, buffer[0]);
        std::copy (right.begin(), right.begin() + count, buffer[1]);
    });
    return encoded && out.getStatus().wasOk();
}

/** The two source files, made once per process in the temporary home. */
struct Sources
{
    // Members are initialised in the order they are declared: the folder must exist before the
    // paths, and the paths before ok, whose initialiser writes the files. If the FLAC file fails,
    // the Ogg file is not tried.
    testSupport::ScopedTempFolder temp { "tagWriterFlacOggBench" };
    juce::File flac = temp.folder.getChildFile ("long.flac");
    juce::File ogg = temp.folder.getChildFile ("long.ogg");
    bool ok = encodeFlac (flac) && encodeOgg (ogg);
};

Sources& sources()
{
    // Being local, it is built at the first call, which each benchmark makes before its timed loop
    // starts.
    static Sources made;
    return made;
}

void copyOf (const juce::File& from, const juce::File& to)
{
    std::filesystem::copy_file (from.getFullPathName().toStdString(), to.getFullPathName().toStdString(),
                                std::filesystem::copy_options::overwrite_existing);
}

bool runTool (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    // The flags 0 leave the tool's output uncaptured, so it cannot block on a full pipe that
    // nobody reads. A tool that does not start, runs past two minutes or exits with anything but 0
    // counts as failed.
    return process.start (arguments, 0) && process.waitForProcessToFinish (120000) && process.getExitCode() == 0;
}

using Writer = juce::Result (*) (const juce::File&, juce::OutputStream&, const juce::StringPairArray&);

void ourWriter (benchmark::State& state, const juce::File& source, Writer write)
{
    if (! sources().ok)
    {
        state.SkipWithError ("the source files could not be encoded");
        return;
    }

    const auto target = source.getSiblingFile ("tagged" + source.getFileExtension());
    const auto copy = source.getSiblingFile ("copy" + source.getFileExtension());
    const auto values = testSupport::loopComments();
    bool failed = false;

    // juce::FileOutputStream appends to a file that exists, so without the untimed delete each run
    // would write behind the last one's output.
    bench::runSideBySidePrepared (
        state, [&] { target.deleteFile(); },
        [&] {
        // The stream is closed inside the timed step, so flushing its buffer counts towards the
        // writer's time.
        juce::FileOutputStream out (target);
        // After a first failure the writer is not called again, and the flag stays set until it is
        // reported.
        failed = failed || write (source, out, values).failed() || ! out.getStatus().wasOk();
        },
        [&] { copy.deleteFile(); }, [&] { copyOf (source, copy); }, "tag_ms", "copy_ms", 1e3);

    if (failed)
        state.SkipWithError ("tagging failed");

    state.counters["MiB"] = (double) source.getSize() / (1024.0 * 1024.0);
}

void tool (benchmark::State& state, const juce::File& source, const juce::StringArray& command)
{
    if (! sources().ok)
    {
        state.SkipWithError ("the source files could not be encoded");
        return;
    }

    // Both tools change the file they are given, so each run gets a fresh untagged copy, made
    // untimed. The path goes last, behind the options.
    const auto work = source.getSiblingFile ("work" + source.getFileExtension());
    const auto copy = source.getSiblingFile ("copy" + source.getFileExtension());
    auto arguments = command;
    arguments.add (work.getFullPathName());
    bool failed = false;

    bench::runSideBySidePrepared (
        state, [&] { copyOf (source, work); }, [&] { failed = failed || ! runTool (arguments); },
        [&] { copy.deleteFile(); }, [&] { copyOf (source, copy); }, "tag_ms", "copy_ms", 1e3);

    if (failed)
        state.SkipWithError ((command[0] + " failed or is missing (Debian packages flac, vorbis-tools)").toRawUTF8());

    state.counters["MiB"] = (double) source.getSize() / (1024.0 * 1024.0);
}

void flacTagWriter (benchmark::State& state)
{
    ourWriter (state, sources().flac, &FlacTagWriter::write);
}

void oggTagWriter (benchmark::State& state)
{
    ourWriter (state, sources().ogg, &OggTagWriter::write);
}

void metaflacSetTag (benchmark::State& state)
{
    // metaflac's --set-tag adds a tag beside one of the same name, hence the removals first.
    // encodeFlac adds no padding block, so the longer tags do not fit in place and the file has to
    // be rewritten.
    tool (state, sources().flac,
          { "metaflac", "--remove-tag=TITLE", "--remove-tag=KORVANI_DATA", "--remove-tag=BPM", "--set-tag=TITLE=Loop 1",
            juce::String ("--set-tag=KORVANI_DATA=") + testSupport::loopDocument, "--set-tag=BPM=92" });
}

void vorbiscommentWrite (benchmark::State& state)
{
    // -w replaces the whole comment list, so the ARTIST that encodeOgg stored is given again to
    // keep it.
    tool (state, sources().ogg,
          { "vorbiscomment", "-w", "-t", "ARTIST=Bench", "-t", "TITLE=Loop 1", "-t",
            juce::String ("KORVANI_DATA=") + testSupport::loopDocument, "-t", "BPM=92" });
}
} // namespace
} // namespace tagWriterFlacOggBench

// UseManualTime takes the time that runAlternating sets, which leaves out the preparations. Six
// iterations run each side first three times.
BENCHMARK (tagWriterFlacOggBench::flacTagWriter)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (6);
BENCHMARK (tagWriterFlacOggBench::metaflacSetTag)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (6);
BENCHMARK (tagWriterFlacOggBench::oggTagWriter)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (6);
BENCHMARK (tagWriterFlacOggBench::vorbiscommentWrite)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (6);
