/*
 * Writes synthetic cosine buffers to disk through RenderedAudioWriter::write and judges the
 * results mostly with outside programs (sox, ffprobe, ffmpeg), so the writer is not checked
 * against its own reading. The helpers at the top run those programs and turn their text output
 * into values; a test whose programs cannot be run is skipped rather than failed. The replace and
 * failure tests need no programs: they compare the target's bytes and the folder's listing after
 * the write. Every write goes into a temp folder of its own, so a leftover temporary shows up in
 * that listing.
 */
#include "processor/RenderedAudioWriter.h"

#include "support/FailingStream.h"
#include "support/FileHelpers.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using testSupport::ScopedTempFolder;

/** 4 bars of 4/4 at 120 bpm: 8 seconds. */
constexpr double renderSeconds = 8.0;

/** One 24-bit step. */
constexpr double step24 = 1.0 / 8388608.0;

/** A 440 Hz cosine at 0.5 on every channel; frame 0 holds the exact peak 0.5. */
juce::AudioBuffer<float> makeSine (int numChannels, double rate, double seconds = renderSeconds)
{
    // Rounded rather than truncated, so a product that lands just under a whole number does not
    // lose a frame: 48000 * 0.25 gives 12000 frames.
    juce::AudioBuffer<float> buffer (numChannels, (int) std::lround (rate * seconds));

    // The phase is worked out from i in double each time instead of being added up, so its error
    // does not grow over the 384000 frames of a full render at 48 kHz.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, (float) (0.5 * std::cos (juce::MathConstants<double>::twoPi * 440.0 * i / rate)));

    return buffer;
}

struct ToolRun
{
    // Starts at a value that fails every check for 0, so a run that never got an exit code cannot
    // pass for a success.
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

/** Runs a command without a shell; nothing when the program cannot be started. */
std::optional<ToolRun> runTool (const juce::StringArray& arguments)
{
    juce::ChildProcess process;

    // Both streams are captured, so error messages land in the output too. The MP3 test relies on
    // this when it expects ffmpeg to print nothing, and soxPeak because sox prints its statistics
    // on stderr.
    if (! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return std::nullopt;

    ToolRun run;
    // Read to the end before waiting for the exit: a program that fills the pipe while nobody
    // reads it would block and not finish.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

// Available means that the program starts and also answers its version option with exit code 0.
// ffprobe and ffmpeg spell that option with one dash, sox with two.
bool toolAvailable (const juce::String& name)
{
    const auto run = runTool ({ name, name == "ffprobe" || name == "ffmpeg" ? "-version" : "--version" });
    return run.has_value() && run->exitCode == 0;
}

/** The first of the tools that cannot be run; empty when all can. */
juce::String missingTool (std::initializer_list<const char*> tools)
{
    for (const auto* tool : tools)
        if (! toolAvailable (tool))
            return tool;

    return {};
}

/** The answer of `sox --i` for one option ("-b", "-c", "-r", "-s", "-t"). */
juce::String soxi (const juce::File& file, const char* option)
{
    const auto run = runTool ({ "sox", "--i", option, file.getFullPathName() });
    // The trim removes the line end sox prints after the value. A failed run gives an empty
    // string, which matches none of the expected texts and reads as 0 where a number is wanted.
    return run.has_value() && run->exitCode == 0 ? run->output.trim() : juce::String();
}

/** The larger magnitude of sox's maximum and minimum amplitude; -1 when sox fails. */
double soxPeak (const juce::File& file)
{
    // "-n" is sox's null output: no audio is written, and the stat effect prints its figures as
    // text.
    const auto run = runTool ({ "sox", file.getFullPathName(), "-n", "stat" });

    if (! run.has_value() || run->exitCode != 0)
        return -1.0;

    const auto value = [&run] (const char* label)
    {
        // Takes the text between the label and the end of its line, so "Maximum amplitude:
        // 0.500000" gives 0.5. A label that is not found leaves an empty text, which reads as 0.
        return run->output.fromFirstOccurrenceOf (label, false, false).upToFirstOccurrenceOf ("\n", false, false).trim().getDoubleValue();
    };

    // The minimum is normally negative, so the signs are dropped before the two are compared.
    return juce::jmax (std::abs (value ("Maximum amplitude:")), std::abs (value ("Minimum amplitude:")));
}

double bufferPeak (const juce::AudioBuffer<float>& buffer)
{
    double peak = 0.0;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = juce::jmax (peak, (double) buffer.getMagnitude (c, 0, buffer.getNumSamples()));

    return peak;
}

using testSupport::bytesOf;

using testSupport::namesIn;

using testSupport::FailingStream;
} // namespace

//==============================================================================
TEST (RenderedAudioWriter, Mp3IsChosenByExtensionInAnyCase)
{
    // Only the last extension counts, hence "song.mp3.wav" is not an MP3, and a bare "mp3" without
    // a dot has no extension at all.
    const struct
    {
        const char* name;
        bool mp3;
    } cases[] = {
        { "song.mp3", true }, { "song.MP3", true }, { "song.Mp3", true }, { "song.mp3.wav", false },
        { "song.wav", false }, { "mp3", false }, { "song.mp4", false }, { "song", false },
    };

    // The test creates none of these files, so the answer has to come from the name alone.
    const auto folder = testSupport::processTempFolder();

    for (const auto& c : cases)
        EXPECT_EQ (RenderedAudioWriter::isMp3 (folder.getChildFile (c.name)), c.mp3) << c.name;
}

TEST (RenderedAudioWriter, PcmFilesReadBackWithSoxAt24Bits)
{
    if (const auto missing = missingTool ({ "sox" }); missing.isNotEmpty())
    {
        GTEST_SKIP() << missing << " is not installed (tools/install-deps.sh installs it)";
    }

    const struct
    {
        const char* name;
        double rate;
        int bitrate; // ignored by these formats: a WAV chosen while the dialog said MP3 stays a WAV
        const char* soxType;
    } cases[] = {
        { "render.wav", 48000.0, 128, "wav" },
        { "render.aiff", 48000.0, 128, "aiff" },
        { "render.aif", 44100.0, 128, "aiff" },
        { "render.WAV", 44100.0, 256, "wav" },
        { "from-mp3-dialog.wav", 48000.0, 320, "wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedTempFolder temp ("renderedPcm");
        const auto target = temp.folder.getChildFile (c.name);
        const auto buffer = makeSine (2, c.rate);

        const auto result = RenderedAudioWriter::write (buffer, c.rate, c.bitrate, target);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        EXPECT_EQ (soxi (target, "-t"), juce::String (c.soxType));
        EXPECT_EQ (soxi (target, "-b"), juce::String ("24"));
        EXPECT_EQ (soxi (target, "-c"), juce::String ("2"));
        EXPECT_EQ (soxi (target, "-r").getIntValue(), (int) c.rate);
        // Counted in frames, not in samples of all channels: 48000 * 8 gives 384000 and 44100 * 8
        // gives 352800, whether the file has one channel or two.
        EXPECT_EQ (soxi (target, "-s").getLargeIntValue(), (juce::int64) std::lround (c.rate * renderSeconds));
        // The peak of 0.5 is a whole number of 24-bit steps (4194304 of 8388608), so it survives
        // the conversion. It also survives sox's printing with six decimals; a test signal whose
        // peak needs more digits could miss this tolerance of about 0.00000012.
        EXPECT_NEAR (soxPeak (target), bufferPeak (buffer), step24);
        EXPECT_EQ (namesIn (temp.folder), juce::StringArray (c.name)) << "no temporary left";
    }
}

TEST (RenderedAudioWriter, Mp3FilesAreConstantBitrateAndDecode)
{
    if (const auto missing = missingTool ({ "ffprobe", "ffmpeg", "sox" }); missing.isNotEmpty())
    {
        GTEST_SKIP() << missing << " is not installed (tools/install-deps.sh installs it)";
    }

    const struct
    {
        const char* name;
        int channels;
        double rate;
        int bitrate;
        int expectedBitrate; // MPEG-1 layer III tops out at 320 kbps
        int expectedChannels;
    } cases[] = {
        { "render.mp3", 2, 48000.0, 256, 256, 2 },
        { "render.mp3", 2, 44100.0, 128, 128, 2 },
        { "RENDER.MP3", 2, 48000.0, 192, 192, 2 },
        { "reservoir-on.mp3", 2, 48000.0, 320, 320, 2 },
        { "reservoir-off.mp3", 2, 48000.0, 321, 320, 2 },
        { "mono.mp3", 1, 44100.0, 128, 128, 1 },
    };

    for (const auto& c : cases)
    {
        // The bitrate is part of the trace because two rows share the name "render.mp3".
        SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.bitrate));
        ScopedTempFolder temp ("renderedMp3");
        const auto target = temp.folder.getChildFile (c.name);
        const auto buffer = makeSine (c.channels, c.rate);

        const auto result = RenderedAudioWriter::write (buffer, c.rate, c.bitrate, target);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        // "-v error" keeps the banner away. It would go to stderr, which runTool mixes into the
        // same text, and the JSON would no longer parse.
        const auto probe = runTool ({ "ffprobe", "-v", "error", "-show_streams", "-show_format", "-of", "json",
                                      target.getFullPathName() });
        ASSERT_TRUE (probe.has_value());
        ASSERT_EQ (probe->exitCode, 0) << probe->output;

        const auto json = juce::JSON::parse (probe->output);
        const auto stream = json["streams"][0];
        EXPECT_EQ (stream["codec_name"].toString(), juce::String ("mp3"));
        // ffprobe writes the sample rate and the bit rate as JSON strings but the channel count as
        // a number, hence the two ways of reading them.
        EXPECT_EQ (stream["sample_rate"].toString().getIntValue(), (int) c.rate);
        EXPECT_EQ ((int) stream["channels"], c.expectedChannels);
        EXPECT_EQ (stream["bit_rate"].toString().getIntValue(), c.expectedBitrate * 1000);

        // LAME marks a constant-bitrate file with an "Info" tag ("Xing" for VBR).
        // Constant bitrate: every frame has the size that bitrate gives, 144 * bitrate / rate
        // bytes, one more in frames that carry a padding byte.
        const auto frameBytes = 144.0 * c.expectedBitrate * 1000.0 / c.rate;
        // "csv=p=0" leaves out the section name, so each line is a bare packet size.
        const auto packets = runTool ({ "ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                        "packet=size", "-of", "csv=p=0", target.getFullPathName() });
        ASSERT_TRUE (packets.has_value());
        const auto sizes = juce::StringArray::fromLines (packets->output.trim());
        // A frame holds 1152 samples per channel, so 8 seconds at 48000 Hz are 333.3 frames and at
        // least 334 packets must be there. This also keeps the loop below from passing on an empty
        // list.
        EXPECT_GT (sizes.size(), (int) (renderSeconds * c.rate / 1152.0));

        // At 128 kbps and 44100 Hz the exact size is 417.96, so 417 and 418 both pass. At 256 kbps
        // and 48000 Hz it is exactly 768 and only that size passes.
        for (const auto& size : sizes)
            EXPECT_TRUE (size.getIntValue() == (int) std::floor (frameBytes) || size.getIntValue() == (int) std::ceil (frameBytes))
                << size;

        const auto decoded = temp.folder.getChildFile ("decoded.wav");
        const auto decode = runTool ({ "ffmpeg", "-v", "error", "-i", target.getFullPathName(), "-f", "wav",
                                       decoded.getFullPathName() });
        ASSERT_TRUE (decode.has_value());
        EXPECT_EQ (decode->exitCode, 0);
        // At this log level ffmpeg prints errors only, so any text here is a complaint about the
        // stream even if the exit code is 0.
        EXPECT_TRUE (decode->output.trim().isEmpty()) << decode->output;

        // If sox cannot read the file, both answers count as 0 and the quotient is not a number,
        // which fails the comparison below.
        const auto decodedSeconds = (double) soxi (decoded, "-s").getLargeIntValue() / soxi (decoded, "-r").getDoubleValue();
        // Not exact, because MP3 coding pads the sound to whole frames; 0.1 seconds is about four
        // frames.
        EXPECT_NEAR (decodedSeconds, renderSeconds, 0.1);
    }
}

TEST (RenderedAudioWriter, ReplacesAnExistingFileWhole)
{
    ScopedTempFolder temp ("renderedReplace");
    const auto target = temp.folder.getChildFile ("song.wav");
    // 1,200,000 bytes, far more than the new file needs: writing over the old file without cutting
    // it would leave it much too long.
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("old content ", 100000)));

    const auto buffer = makeSine (2, 48000.0, 0.25);
    ASSERT_TRUE (RenderedAudioWriter::write (buffer, 48000.0, 128, target).wasOk());

    // 12000 frames of 2 channels at 3 bytes plus the header: no old bytes appended.
    EXPECT_GE (target.getSize(), 72000);
    EXPECT_LT (target.getSize(), 72000 + 1024);
    EXPECT_EQ (juce::String (static_cast<const char*> (bytesOf (target).getData()), 4), juce::String ("RIFF"));
    EXPECT_EQ (namesIn (temp.folder), juce::StringArray ("song.wav"));
}

TEST (RenderedAudioWriter, FailuresKeepTheTargetAndLeaveNoTemporary)
{
    using Opener = RenderedAudioWriter::StreamOpener;

    const Opener cannotOpen = [] (const juce::File&) { return std::unique_ptr<juce::OutputStream>(); };

    // Each file opens once only: the MP3 encoder's own open of its file fails.
    const auto firstOpenOnly = []
    {
        // Held by a shared_ptr so that copies of the opener share one list. The two runs of the
        // row share it as well, so the expected message depends on their paths being different: a
        // repeated path would already be refused at the first open.
        auto opened = std::make_shared<juce::StringArray>();
        return Opener ([opened] (const juce::File& file) -> std::unique_ptr<juce::OutputStream>
        {
            if (opened->contains (file.getFullPathName()))
                return {};

            opened->add (file.getFullPathName());
            return AtomicFile::openForWriting (file);
        });
    };

    const auto failAfter = [] (size_t bytes)
    {
        return Opener ([bytes] (const juce::File& file) { return std::make_unique<FailingStream> (file, bytes); });
    };

    // The rows below hold pointers to these three buffers, so they must outlive the table. FLAC
    // takes at most eight channels, which is why nine leave that row without a writer.
    const auto stereo = makeSine (2, 48000.0, 1.0);
    const juce::AudioBuffer<float> empty (2, 0);
    const auto nineChannels = makeSine (9, 48000.0, 0.1);

    const struct
    {
        const char* label;
        const char* name;
        const juce::AudioBuffer<float>* buffer;
        double rate;
        // Left empty in the rows that fail because of the name, the buffer or the rate; the other
        // rows make the stream itself fail.
        Opener opener;
        const char* error; // "@" is replaced by the target's full path
    } cases[] = {
        { "unknown extension", "song.xyz", &stereo, 48000.0, {}, "Unknown audio format." },
        { "no extension", "song", &stereo, 48000.0, {}, "Unknown audio format." },
        { "no writer for the buffer", "song.flac", &nineChannels, 48000.0, {}, "Could not create an audio writer." },
        { "wav at rate 0", "song.wav", &stereo, 0.0, {}, "Could not create an audio writer." },
        { "temporary cannot be opened (wav)", "song.wav", &stereo, 48000.0, cannotOpen, "Could not open file for writing." },
        { "temporary cannot be opened (mp3)", "song.mp3", &stereo, 48000.0, cannotOpen, "Could not open file for writing." },
        { "empty buffer to mp3", "song.mp3", &empty, 48000.0, {}, "Buffer is empty" },
        { "mp3 at rate 0", "song.mp3", &stereo, 0.0, {}, "LAME parameter initialisation failed" },
        { "encoder cannot open its file", "song.mp3", &stereo, 48000.0, firstOpenOnly(), "Cannot create output file: @" },
        { "wav write fails after the header", "song.wav", &stereo, 48000.0, failAfter (4096), "Could not write the file: @" },
        { "wav write fails at once", "song.wav", &stereo, 48000.0, failAfter (0), "Could not write the file: @" },
        { "mp3 write fails midway", "song.mp3", &stereo, 48000.0, failAfter (2000), "Could not write the file: @" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        // Each failure runs over an old file and into an empty folder: the first shows that the
        // old content is kept, the second that no partial file appears under the target's name.
        for (const bool existing : { true, false })
        {
            ScopedTempFolder temp ("renderedFailure");
            const auto target = temp.folder.getChildFile (c.name);
            const juce::String oldContent ("the previous render, kept byte for byte");

            if (existing)
            {
                ASSERT_TRUE (target.replaceWithText (oldContent));
            }

            const auto result = RenderedAudioWriter::write (*c.buffer, c.rate, 192, target, c.opener);

            EXPECT_TRUE (result.failed());
            // The path is filled in here because the temp folder is made anew for each run and
            // cannot stand in the table.
            EXPECT_EQ (result.getErrorMessage(), juce::String (c.error).replace ("@", target.getFullPathName()));

            if (existing)
            {
                EXPECT_EQ (target.loadFileAsString(), oldContent);
                EXPECT_EQ (namesIn (temp.folder), juce::StringArray (c.name));
            }
            else
            {
                EXPECT_TRUE (namesIn (temp.folder).isEmpty()) << namesIn (temp.folder).joinIntoString (", ");
            }
        }
    }
}
