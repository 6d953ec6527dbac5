#include "ui/mediaexplorer/MediaExplorerParser.h"

#include "engine/samples/FileNameAnalyser.h"
#include "model/KeyCodes.h"
#include "model/SampleInfoCache.h"

#include "support/MessageLoop.h"
#include "support/SanitizerBuild.h"
#include "support/ClaimedWav.h"
#include "support/ScopedTempFolder.h"
#include "support/VorbisEncoding.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <numeric>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mediaExplorerParserTest
{
namespace
{
using Analyser = MediaExplorerParser::FileAnalyser;
using Report = MediaExplorerParser::Report;

const std::function<bool()> neverStop = [] { return false; };

//==============================================================================
// Fixtures, all written into the test's own temporary folder.

/** A buffer of channels x frames whose sample (channel, frame) is signal's. */
juce::AudioBuffer<float> makeAudio (int channels, int frames, const std::function<float (int, int)>& signal)
{
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, signal (c, i));

    return buffer;
}

float sine (double frequency, double rate, int frame, float amplitude)
{
    return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * frame / rate);
}

/** Writes buffer as a WAV of bitsPerSample (32: float, so the samples read
    back exactly) with the metadata JUCE's writer takes ("acid tempo", "tempo"
    in iXML, "ISFT").
*/
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate,
               const juce::StringPairArray& metadata = {}, int bitsPerSample = 32)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    ASSERT_TRUE (stream->openedOk()) << file.getFullPathName();

    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), rate, (unsigned int) buffer.getNumChannels(), bitsPerSample, metadata, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

/** A quiet mono sine of seconds at 8 kHz as 16-bit WAV (long files stay small). */
void writeTone (const juce::File& file, double seconds, const juce::StringPairArray& metadata = {})
{
    constexpr double rate = 8000.0;
    writeWav (file, makeAudio (1, (int) std::lround (seconds * rate), [] (int, int i) { return sine (440.0, rate, i, 0.3f); }),
              rate, metadata, 16);
}

/** seconds of a mono sine as Ogg Vorbis with the given comments ("FIELD=value"). */
void writeOgg (const juce::File& file, double seconds, const std::vector<std::string>& comments)
{
    constexpr int rate = 22050;
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (testSupport::encodeVorbis (out, 1, rate, 0.2f, comments, 7, (int) std::lround (seconds * rate), 4096,
                                            [] (float** channels, int start, int count) {
        for (int i = 0; i < count; ++i)
            channels[0][i] = sine (440.0, rate, start + i, 0.3f);
    }));
}

/** A WAV header claiming seconds at rate (see testSupport::writeClaimedWav). */
void writeWavHeader (const juce::File& file, int seconds, int rate, bool extend)
{
    ASSERT_TRUE (testSupport::writeClaimedWav (file, seconds, rate, extend));
}

/** A format for ".zrate" files whose reader claims audio at sample rate 0:
    no real reader reports that, so the parser's check needs this stand-in.
*/
class ZeroRateFormat final : public juce::AudioFormat
{
public:
    ZeroRateFormat() : juce::AudioFormat ("Zero rate", ".zrate") {}

    using juce::AudioFormat::createWriterFor;

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return { 32 }; }
    bool canDoStereo() override { return false; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool) override { return new Reader (stream); }

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

private:
    struct Reader final : juce::AudioFormatReader
    {
        explicit Reader (juce::InputStream* stream) : juce::AudioFormatReader (stream, "Zero rate")
        {
            sampleRate = 0.0;
            lengthInSamples = 1000;
            numChannels = 1;
            bitsPerSample = 32;
            usesFloatingPointData = true;
        }

        bool readSamples (int* const* dest, int numDest, int offset, juce::int64, int count) override
        {
            for (int c = 0; c < numDest; ++c)
                if (dest[c] != nullptr)
                    std::fill (dest[c] + offset, dest[c] + offset + count, 0);

            return true;
        }
    };
};

MediaExplorerFileData analyse (const juce::File& file, int fallbackTempo = 120)
{
    Analyser analyser;
    analyser.getFormats().registerFormat (new ZeroRateFormat(), false);
    return analyser.analyse (file, fallbackTempo, neverStop);
}

const char* const errorTexts[] = { Analyser::unreadableText, Analyser::emptyText, Analyser::badRateText, Analyser::tooLongText };

/** What every record must hold, whatever the file. */
void expectSane (const MediaExplorerFileData& record, const juce::String& what)
{
    EXPECT_TRUE (record.parsed) << what;
    EXPECT_EQ (record.hasError, record.errorText.isNotEmpty()) << what;

    const auto listed = std::find_if (std::begin (errorTexts), std::end (errorTexts), [&] (const char* t) { return record.errorText == t; });
    EXPECT_TRUE (! record.hasError || listed != std::end (errorTexts)) << what << ": " << record.errorText;

    EXPECT_TRUE (std::isfinite (record.duration) && record.duration >= 0.0) << what;
    EXPECT_TRUE (record.icon >= 0 && record.icon <= 325) << what << ": icon " << record.icon;
    EXPECT_TRUE (record.color >= 0 && record.color <= 52) << what << ": colour " << record.color;
    EXPECT_TRUE (record.group >= 1 && record.group <= 8) << what << ": group " << record.group;
    EXPECT_GE (record.bpm, 0) << what;

    if (record.key.isNotEmpty())
    {
        auto named = false;

        for (int code = 1; code < 100; ++code)
            named = named || KeyCodes::getName (code) == record.key;

        EXPECT_TRUE (named) << what << ": key " << record.key;
    }
}

//==============================================================================
// The overview and envelope, computed here from their definitions: a plain
// DFT in double precision instead of the FFT, the whole buffer at once
// instead of chunks read from the file.

struct Overview
{
    std::array<juce::uint8, 128> bytes {};
    std::array<double, 128> leads {}; ///< per column, its best band's energy over the runner-up's (0: silent)
};

/** Band edges from their definition, for the rates the tables use. */
std::array<int, 17> edgesAt (double rate)
{
    std::array<int, 17> edges {};
    const auto top = std::min (rate / 2.0, 20000.0);

    for (int m = 0; m <= 16; ++m)
        edges[(size_t) m] = juce::jlimit (0, 512, (int) (20.0 * std::pow (top / 20.0, m / 16.0) * 1024.0 / rate));

    for (size_t m = 1; m < edges.size(); ++m)
        edges[m] = std::max (edges[m], edges[m - 1] + 1);

    return edges;
}

/** An in-place radix-2 DFT in double precision (iterative Cooley-Tukey). */
void transform (std::vector<std::complex<double>>& x)
{
    const auto n = x.size();

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (x[i], x[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const auto step = std::polar (1.0, -juce::MathConstants<double>::twoPi / (double) length);

        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> w (1.0);

            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto even = x[start + k];
                const auto odd = x[start + k + length / 2] * w;
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

Overview overviewOf (const juce::AudioBuffer<float>& audio, double rate)
{
    Overview result;
    const auto frames = audio.getNumSamples();
    const auto channels = audio.getNumChannels();
    const auto step = std::max (1, frames / 128);
    const auto edges = edgesAt (rate);

    std::array<double, 128> levels {};
    std::array<int, 128> bands {};
    std::vector<std::complex<double>> spectrum (1024);

    for (int i = 0; i < 128; ++i)
    {
        const auto start = i * step;
        const auto count = std::min (frames - start, 1024);

        if (count <= 0)
            continue;

        auto sumOfSquares = 0.0;
        std::fill (spectrum.begin(), spectrum.end(), std::complex<double>());

        for (int k = 0; k < count; ++k)
        {
            // The mono value exactly as a float mix of the channels in order.
            auto sum = 0.0f;

            for (int c = 0; c < channels; ++c)
                sum += audio.getSample (c, start + k);

            const auto mono = sum / (float) channels;
            sumOfSquares += (double) mono * (double) mono;
            spectrum[(size_t) k] = (1.0 - std::cos (juce::MathConstants<double>::twoPi * k / 1023.0)) * 0.5 * mono;
        }

        transform (spectrum);
        std::array<double, 16> energies {};

        for (int b = 0; b < 16; ++b)
            for (int bin = edges[(size_t) b]; bin < std::min (edges[(size_t) b + 1], 512); ++bin)
                energies[(size_t) b] += std::norm (spectrum[(size_t) bin]);

        auto best = 0;

        for (int b = 1; b < 16; ++b)
            if (energies[(size_t) b] > energies[(size_t) best])
                best = b;

        auto runnerUp = 0.0;

        for (int b = 0; b < 16; ++b)
            if (b != best)
                runnerUp = std::max (runnerUp, energies[(size_t) b]);

        if (energies[(size_t) best] > 0.0)
            result.leads[(size_t) i] = energies[(size_t) best] / std::max (runnerUp, 1.0e-300);

        levels[(size_t) i] = std::sqrt (sumOfSquares / count);
        bands[(size_t) i] = best;
    }

    const auto loudest = *std::max_element (levels.begin(), levels.end());

    for (size_t i = 0; i < 128; ++i)
    {
        const auto level = loudest > 0.0 ? (int) std::min (15.0, levels[i] / loudest * 15.0) : 0;
        result.bytes[i] = (juce::uint8) ((level << 4) | bands[i]);
    }

    return result;
}

SampleEnvelope envelopeOf (const juce::AudioBuffer<float>& audio)
{
    SampleEnvelope envelope;
    const auto frames = audio.getNumSamples();
    const auto used = std::min (audio.getNumChannels(), 2);
    const auto step = std::max (1, frames / 128);
    std::array<double, 128> peaks {}, levels {};

    for (int m = 0; m < 128; ++m)
    {
        const auto first = std::min (m * step, frames);
        const auto end = m == 127 ? frames : std::min (first + step, frames);
        auto sumOfSquares = 0.0;

        for (int i = first; i < end; ++i)
        {
            auto mono = 0.0;

            for (int c = 0; c < used; ++c)
                mono += audio.getSample (c, i);

            mono /= used;
            peaks[(size_t) m] = std::max (peaks[(size_t) m], std::abs (mono));
            sumOfSquares += mono * mono;
        }

        levels[(size_t) m] = end > first ? std::sqrt (sumOfSquares / (end - first)) : 0.0;
    }

    const auto loudestPeak = *std::max_element (peaks.begin(), peaks.end());
    const auto loudestLevel = *std::max_element (levels.begin(), levels.end());

    for (size_t m = 0; m < 128; ++m)
    {
        envelope.peak[m] = (float) (loudestPeak > 0.0 ? peaks[m] / loudestPeak : 0.0);
        envelope.rms[m] = (float) (loudestLevel > 0.0 ? levels[m] / loudestLevel : 0.0);
    }

    envelope.valid = true;
    return envelope;
}

void expectEnvelopesNear (const SampleEnvelope& actual, const SampleEnvelope& expected, const juce::String& what)
{
    ASSERT_EQ (actual.valid, expected.valid) << what;

    for (size_t m = 0; m < 128; ++m)
    {
        EXPECT_NEAR (actual.peak[m], expected.peak[m], 1.0e-5) << what << ": peak of segment " << m;
        EXPECT_NEAR (actual.rms[m], expected.rms[m], 1.0e-5) << what << ": level of segment " << m;
    }
}

//==============================================================================
TEST (MediaExplorerParserOverview, BandEdgesFollowTheLogarithmicScale)
{
    // Worked out by hand: f(m) = 20 * (F / 20)^(m / 16), bin = f * 1024 / rate,
    // each edge at least one above the one before.
    const struct
    {
        double rate;
        std::array<int, 17> edges;
    } cases[] = {
        { 44100.0, { 0, 1, 2, 3, 4, 5, 6, 9, 14, 22, 34, 53, 82, 127, 195, 301, 464 } },
        { 48000.0, { 0, 1, 2, 3, 4, 5, 6, 8, 13, 20, 31, 49, 75, 116, 179, 277, 426 } },
        { 8000.0, { 2, 3, 4, 6, 9, 13, 18, 25, 36, 50, 70, 97, 136, 189, 264, 367, 512 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (Analyser::bandEdges (c.rate), c.edges) << c.rate;
        EXPECT_EQ (edgesAt (c.rate), c.edges) << c.rate;
    }
}

TEST (MediaExplorerParserOverview, GeneratedSignalsMatchAnIndependentCalculation)
{
    testSupport::ScopedTempFolder folder ("parser-signals");

    const struct
    {
        const char* name;
        double rate;
        int channels;
        int frames;
        std::function<float (int, int)> signal;
        int firstBand; ///< hand-computed band of the first columns, -1: not checked
        int lastBand; ///< of the last columns
        double lead; ///< every sounding column's best band beats the runner-up by this
    } cases[] = {
        { "sine 1 kHz", 44100.0, 1, 66150, [] (int, int i) { return sine (1000.0, 44100.0, i, 0.5f); }, 9, 9, 10.0 },
        { "sine 3 kHz stereo", 48000.0, 2, 96000, [] (int, int i) { return sine (3000.0, 48000.0, i, 0.4f); }, 11, 11, 10.0 },
        { "8 kHz then a quieter 1 kHz", 44100.0, 1, 88200,
          [] (int, int i) { return i < 44100 ? sine (8000.0, 44100.0, i, 0.8f) : sine (1000.0, 44100.0, i, 0.2f); }, 13, 9, 1.5 },
        { "three channels, 8 kHz only on the third", 44100.0, 3, 44100,
          [] (int c, int i) { return c < 2 ? sine (1000.0, 44100.0, i, 0.1f) : sine (8000.0, 44100.0, i, 0.9f); }, 13, 13, 10.0 },
        { "100 frames of noise", 44100.0, 1, 100, [] (int, int i) { return (float) ((i * 7919) % 200 - 100) / 200.0f; }, -1, -1, 0.0 },
        { "silence", 44100.0, 2, 44100, [] (int, int) { return 0.0f; }, 0, 0, 0.0 },
    };

    Analyser analyser;

    for (const auto& c : cases)
    {
        const auto audio = makeAudio (c.channels, c.frames, c.signal);
        const auto file = folder.folder.getChildFile (juce::String (c.name).replaceCharacter (' ', '_') + ".wav");
        writeWav (file, audio, c.rate);

        const auto record = analyser.analyse (file, 120, neverStop);
        const auto expected = overviewOf (audio, c.rate);

        ASSERT_FALSE (record.hasError) << c.name << ": " << record.errorText;
        EXPECT_DOUBLE_EQ (record.duration, c.frames / c.rate) << c.name;

        for (size_t i = 0; i < 128; ++i)
        {
            EXPECT_EQ (record.waveform[i] >> 4, expected.bytes[i] >> 4) << c.name << ": level of column " << i;

            // Near ties between bands float and double rounding may settle
            // either way; the tones are chosen so that there are none.
            if (expected.leads[i] > 1.001 || expected.leads[i] == 0.0)
            {
                EXPECT_EQ (record.waveform[i] & 15, expected.bytes[i] & 15) << c.name << ": band of column " << i;
            }

            if (expected.leads[i] > 0.0)
            {
                EXPECT_GT (expected.leads[i], c.lead) << c.name << ": column " << i;
            }
        }

        if (c.firstBand >= 0)
        {
            EXPECT_EQ (record.waveform[2] & 15, c.firstBand) << c.name;
            EXPECT_EQ (record.waveform[125] & 15, c.lastBand) << c.name;
        }

        expectEnvelopesNear (analyser.getEnvelope(), envelopeOf (audio), c.name);

        // The loader's envelope of the same audio, where it measures one.
        if (c.frames >= SampleEnvelope::minFrames)
            expectEnvelopesNear (analyser.getEnvelope(), SampleEnvelope::compute (audio.getArrayOfReadPointers(), std::min (c.channels, 2), c.frames), c.name);
    }
}

TEST (MediaExplorerParserOverview, LevelsScaleToTheLoudestColumn)
{
    testSupport::ScopedTempFolder folder ("parser-levels");

    // Four equal quarters at 1, 0.5, 0.25 and 0 of full level: whole windows
    // inside each quarter read 15, 7, 3 and 0.
    const auto audio = makeAudio (1, 128 * 1024, [] (int, int i) {
        const float gains[] = { 0.8f, 0.4f, 0.2f, 0.0f };
        return i % 2 == 0 ? gains[i / (32 * 1024)] : -gains[i / (32 * 1024)];
    });
    const auto file = folder.folder.getChildFile ("steps.wav");
    writeWav (file, audio, 44100.0);

    const auto record = analyse (file);
    const int levels[] = { 15, 7, 3, 0 };

    for (int quarter = 0; quarter < 4; ++quarter)
        for (int column = quarter * 32; column < quarter * 32 + 32; ++column)
            EXPECT_EQ (record.waveform[(size_t) column] >> 4, levels[quarter]) << "column " << column;
}

//==============================================================================
TEST (MediaExplorerParserErrors, EachCheckGivesItsTextAndKeepsTheNameFields)
{
    testSupport::ScopedTempFolder folder ("parser-errors");
    const auto& dir = folder.folder;

    const struct
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        const char* errorText;
        double duration;
        int bpm;
    } cases[] = {
        { "notes_95bpm.wav", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("not audio at all")); }, Analyser::unreadableText, 0.0, 95 },
        { "missing.wav", [] (const juce::File&) {}, Analyser::unreadableText, 0.0, 100 },
        { "pipe.wav", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); }, Analyser::unreadableText, 0.0, 100 },
        { "lying.wav", [] (const juce::File& f) {
             // The header claims ten seconds; the file holds a few frames.
             writeWavHeader (f, 10, 8000, false);
             juce::FileOutputStream out (f);
             out.writeRepeatedByte (0x11, 400);
         },
          Analyser::unreadableText, 0.0, 100 },
        { "empty.wav", [] (const juce::File& f) { writeWav (f, juce::AudioBuffer<float> (1, 0), 44100.0); }, Analyser::emptyText, 0.0, 100 },
        { "rate.zrate", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("claims audio at 0 Hz")); }, Analyser::badRateText, 0.0, 100 },
        { "Bass_Loop_120bpm_Am.wav", [] (const juce::File& f) { writeTone (f, 40.0); }, Analyser::tooLongText, 40.0, 120 },
    };

    FileNameAnalyser names;

    for (const auto& c : cases)
    {
        const auto file = dir.getChildFile (c.name);
        c.make (file);

        const auto record = analyse (file, 100);
        const auto info = names.analyse (file.getFullPathName(), 100);

        EXPECT_TRUE (record.parsed) << c.name;
        EXPECT_TRUE (record.hasError) << c.name;
        EXPECT_EQ (record.errorText, juce::String (c.errorText)) << c.name;
        EXPECT_DOUBLE_EQ (record.duration, c.duration) << c.name;
        EXPECT_EQ (record.bpm, c.bpm) << c.name;
        EXPECT_EQ (record.name, info.name) << c.name;
        EXPECT_EQ (record.key, info.key) << c.name;
        EXPECT_EQ (record.category, info.category) << c.name;
        EXPECT_EQ (record.icon, info.icon) << c.name;
        EXPECT_EQ (record.color, info.colour) << c.name;
        EXPECT_EQ (record.group, info.group) << c.name;

        for (size_t i = 0; i < 128; ++i)
            ASSERT_EQ (record.waveform[i], 0) << c.name << ": column " << i;

        EXPECT_TRUE (c.duration > 0.0 || ! record.isLoop) << c.name << ": a file without audio is a one-shot";
    }

    // The 40-second loop keeps its key, its name's tempo and its loop decision.
    const auto longLoop = analyse (dir.getChildFile ("Bass_Loop_120bpm_Am.wav"));
    EXPECT_EQ (longLoop.key, "Am");
    EXPECT_TRUE (longLoop.isLoop);
}

TEST (MediaExplorerParserErrors, ALongFileStillGetsItsEnvelope)
{
    testSupport::ScopedTempFolder folder ("parser-long");
    const auto file = folder.folder.getChildFile ("drone.wav");
    writeTone (file, 33.0);

    Analyser analyser;
    const auto record = analyser.analyse (file, 120, neverStop);

    EXPECT_EQ (record.errorText, juce::String (Analyser::tooLongText));
    EXPECT_TRUE (analyser.getEnvelope().valid);
    EXPECT_FLOAT_EQ (*std::max_element (analyser.getEnvelope().peak.begin(), analyser.getEnvelope().peak.end()), 1.0f);
}

//==============================================================================
TEST (MediaExplorerParserMetadata, TempoKeyAndJsonFollowTheirSources)
{
    testSupport::ScopedTempFolder folder ("parser-metadata");

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        std::optional<int> bpm;
        std::optional<juce::String> key;
        std::optional<juce::String> label;
        std::optional<bool> isLoop;
        std::optional<int> icon, colour, group;
    };

    // JUCE writes the acid chunk only when it holds more than a tempo.
    const auto wav = [] (double seconds, std::initializer_list<std::pair<const char*, const char*>> values) {
        return [seconds, pairs = std::vector<std::pair<const char*, const char*>> (values)] (const juce::File& f) {
            juce::StringPairArray metadata;

            for (const auto& [key, value] : pairs)
                metadata.set (key, value);

            writeTone (f, seconds, metadata);
        };
    };

    const auto ogg = [] (double seconds, std::vector<std::string> comments) {
        return [seconds, comments] (const juce::File& f) { writeOgg (f, seconds, comments); };
    };

    const Case cases[] = {
        // "tempo" counts when the acid tempo is 0, rounded to the nearest integer.
        { "pad.wav", wav (3.1, { { "tempo", "127.6" } }), 128, {}, {}, {}, {}, {}, {} },
        // A name tempo that divides the duration into whole beats wins over the acid tempo.
        { "Drum_96bpm.wav", wav (2.5, { { "acid tempo", "90" }, { "acid beats", "4" } }), 96, {}, {}, {}, {}, {}, {} },
        // Without a name tempo the acid tempo holds.
        { "drum.wav", wav (2.3, { { "acid tempo", "90" }, { "acid beats", "4" } }), 90, {}, {}, {}, {}, {}, {} },
        // Two blanks before a JSON "ISFT": it is the program metadata.
        { "hit.wav", wav (0.5, { { "ISFT", "  {\"type\": \"loop\", \"name\": \"Bongo\"}" } }), {}, {}, "Bongo", true, {}, {}, {} },
        // Plain text in "ISFT": "KORVANI_DATA" is read instead.
        { "hit.ogg", ogg (0.5, { "ISFT=made by hand", "KORVANI_DATA={\"name\": \"Kora\", \"loop\": true}" }), {}, {}, "Kora", true, {}, {}, {} },
        // "obpm" 0 leaves the resolved tempo; "key" 99 names no key and clears it.
        { "Pad_Am_100bpm.wav", wav (2.4, { { "ISFT", "{\"obpm\": 0, \"key\": 99}" } }), 100, juce::String(), {}, {}, {}, {}, {} },
        { "chord.wav", wav (2.0, { { "ISFT", "{\"obpm\": 92, \"key\": 23, \"loop\": false}" } }), 92, KeyCodes::getName (23), {}, false, {}, {}, {} },
        // Out of range icon, colour and group leave the analysed values; in range they count.
        { "kick.wav", wav (0.5, { { "ISFT", "{\"icon\": 5, \"color\": 3, \"group\": 2}" } }), {}, {}, {}, {}, 5, 3, 2 },
        // "key signature" when the name gives no key; the name's key stays first.
        { "keys.ogg", ogg (0.5, { "key signature= F#m " }), {}, juce::String ("F#m"), {}, {}, {}, {}, {} },
        { "keys_Am.ogg", ogg (0.5, { "key signature=F#m" }), {}, juce::String ("Am"), {}, {}, {}, {}, {} },
        // Not an object, or not JSON: nothing changes.
        { "bad.ogg", ogg (0.5, { "KORVANI_DATA={\"name\": \"Kora\"", "key signature=Cmin7" }), {}, KeyCodes::getName (21), {}, {}, {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.folder.getChildFile (c.name);
        c.make (file);
        const auto record = analyse (file, 100);
        expectSane (record, c.name);
        EXPECT_FALSE (record.hasError) << c.name << ": " << record.errorText;

        EXPECT_EQ (record.bpm, c.bpm.value_or (record.bpm)) << c.name;
        EXPECT_EQ (record.key, c.key.value_or (record.key)) << c.name;
        EXPECT_EQ (record.name, c.label.value_or (record.name)) << c.name;
        EXPECT_EQ (record.isLoop, c.isLoop.value_or (record.isLoop)) << c.name;
        EXPECT_EQ (record.icon, c.icon.value_or (record.icon)) << c.name;
        EXPECT_EQ (record.color, c.colour.value_or (record.color)) << c.name;
        EXPECT_EQ (record.group, c.group.value_or (record.group)) << c.name;
    }
}

TEST (MediaExplorerParserMetadata, OutOfRangeJsonValuesLeaveTheEarlierOnes)
{
    testSupport::ScopedTempFolder folder ("parser-ranges");
    const auto plain = folder.folder.getChildFile ("kick.wav");
    writeTone (plain, 0.5);
    const auto analysed = analyse (plain);

    const char* const documents[] = {
        "{\"icon\": 326, \"color\": 53, \"group\": 9}",
        "{\"icon\": -1, \"color\": -1, \"group\": 0}",
        "{\"icon\": 1e30, \"color\": 1e300, \"group\": -1e300}",
    };

    for (const auto* document : documents)
    {
        const auto file = folder.folder.getChildFile ("kick.wav");
        juce::StringPairArray metadata;
        metadata.set ("ISFT", document);
        writeTone (file, 0.5, metadata);

        const auto record = analyse (file);
        EXPECT_EQ (record.icon, analysed.icon) << document;
        EXPECT_EQ (record.color, analysed.color) << document;
        EXPECT_EQ (record.group, analysed.group) << document;
    }
}

//==============================================================================
TEST (MediaExplorerParserStop, ACutFileKeepsWhatWasReadAndSaysSo)
{
    testSupport::ScopedTempFolder folder ("parser-cut");
    const auto file = folder.folder.getChildFile ("Drum_Loop_96bpm.wav");
    writeWav (file, makeAudio (2, 3 * 44100, [] (int, int i) { return sine (1000.0, 44100.0, i, 0.5f); }), 44100.0);

    // After how many questions the stop comes: inside the overview (one per
    // column), inside the envelope (one per segment of 1033 frames), never.
    const struct
    {
        int answersBeforeStop;
        bool overviewKept;
        bool envelopeValid;
    } cases[] = { { 0, false, false }, { 60, false, false }, { 128 + 20, true, false }, { 1000000, true, true } };

    Analyser analyser;

    for (const auto& c : cases)
    {
        auto asked = 0;
        const auto record = analyser.analyse (file, 120, [&] { return asked++ >= c.answersBeforeStop; });
        const auto overviewSum = std::accumulate (record.waveform.begin(), record.waveform.end(), 0);

        EXPECT_TRUE (record.parsed) << c.answersBeforeStop;
        EXPECT_FALSE (record.hasError) << c.answersBeforeStop;
        EXPECT_DOUBLE_EQ (record.duration, 3.0) << c.answersBeforeStop;
        EXPECT_EQ (record.bpm, 96) << c.answersBeforeStop;
        EXPECT_EQ (overviewSum > 0, c.overviewKept) << c.answersBeforeStop;
        EXPECT_EQ (analyser.getEnvelope().valid, c.envelopeValid) << c.answersBeforeStop;
        EXPECT_EQ (analyser.wasInterrupted(), ! c.envelopeValid) << c.answersBeforeStop;
    }
}

//==============================================================================
/** A parser with its reports collected as they arrive on the message thread. */
struct Rig
{
    Rig()
    {
        parser.onFinished = [this] (const Report& report) {
            reports.push_back (report);
            allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        };
    }

    bool waitForReports (size_t count)
    {
        return testSupport::runMessageLoopUntil ([&] { return reports.size() >= count; }, 20000);
    }

    MediaExplorerParser parser;
    std::vector<Report> reports;
    bool allOnMessageThread = true;
};

std::vector<juce::File> shortFiles (const juce::File& dir, int count)
{
    std::vector<juce::File> files;

    for (int i = 0; i < count; ++i)
    {
        files.push_back (dir.getChildFile ("f" + juce::String (i) + ".wav"));
        writeTone (files.back(), 0.2);
    }

    return files;
}

TEST (MediaExplorerParserRun, PositionsOutsideTheListAreSkipped)
{
    testSupport::ScopedTempFolder folder ("parser-positions");
    const auto files = shortFiles (folder.folder, 6);

    const struct
    {
        std::vector<int> positions;
        std::vector<int> analysed;
        int done;
    } cases[] = {
        { { 4, -1, 9 }, { 4 }, 1 },
        { { 5, 6, -3, 0 }, { 5, 0 }, 4 },
        { {}, { 0, 1, 2, 3, 4, 5 }, 6 },
        { { 6, -1 }, {}, 0 },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        const auto number = rig.parser.start (files, 120, c.positions);
        ASSERT_TRUE (rig.waitForReports (1));

        const auto& report = rig.reports.front();
        EXPECT_EQ (report.run, number);
        EXPECT_EQ (report.analysed, c.analysed);
        EXPECT_TRUE (report.complete);
        EXPECT_EQ (rig.parser.done.load(), c.done);
        EXPECT_EQ (rig.parser.total.load(), c.positions.empty() ? 6 : (int) c.positions.size());
        EXPECT_FALSE (rig.parser.running.load());
        ASSERT_EQ (report.results.size(), files.size());

        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ (report.results[i].parsed, std::find (c.analysed.begin(), c.analysed.end(), (int) i) != c.analysed.end()) << i;
    }
}

TEST (MediaExplorerParserRun, ReportsArriveOnTheMessageThreadInRunOrder)
{
    testSupport::ScopedTempFolder folder ("parser-reports");
    const auto files = shortFiles (folder.folder, 2);
    const auto longFile = folder.folder.getChildFile ("long.wav");
    writeWavHeader (longFile, 600, 96000, true);

    Rig rig;
    const auto first = rig.parser.start ({ longFile }, 120);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return rig.parser.analysing.load() == 0; }));

    // A new start stops the running run first; both report, in order.
    const auto second = rig.parser.start (files, 120);
    ASSERT_TRUE (rig.waitForReports (2));

    EXPECT_TRUE (rig.allOnMessageThread);
    EXPECT_GT (second, first);
    EXPECT_EQ (rig.parser.getRunNumber(), second);
    EXPECT_EQ (rig.reports[0].run, first);
    EXPECT_FALSE (rig.reports[0].complete);
    EXPECT_EQ (rig.reports[0].files, std::vector<juce::File> { longFile });
    EXPECT_EQ (rig.reports[1].run, second);
    EXPECT_TRUE (rig.reports[1].complete);
    EXPECT_EQ (rig.reports[1].files, files);

    int number = 0;
    const auto copy = rig.parser.copyResults (number);
    EXPECT_EQ (number, second);
    ASSERT_EQ (copy.size(), 2u);
    EXPECT_TRUE (copy[0].parsed && copy[1].parsed);
}

TEST (MediaExplorerParserRun, NoReportRunsAfterTheParserIsGone)
{
    testSupport::ScopedTempFolder folder ("parser-gone");
    const auto files = shortFiles (folder.folder, 1);
    auto called = false;

    {
        MediaExplorerParser parser;
        parser.onFinished = [&called] (const Report&) { called = true; };
        parser.start (files, 120);
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! parser.running.load(); }));
    }

    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_FALSE (called);
}

TEST (MediaExplorerParserRun, ChecksTheDatabaseFirstAndStoresWhatItAnalysed)
{
    testSupport::ScopedTempFolder folder ("parser-database");
    const auto files = shortFiles (folder.folder, 3);
    const auto path = [&] (size_t i) { return files[i].getFullPathName(); };

    SampleInfoCache database;
    MediaExplorerFileData cached;
    cached.parsed = true;
    cached.name = "Cached";
    database.store (path (0), cached); // fresh
    database.entries[path (1)] = { cached, 1 }; // stale: another file time
    std::atomic<bool> ready { false };

    Rig rig;
    const auto number = rig.parser.start (files, 120, database, ready);

    // Nothing is asked of the database before it is loaded.
    EXPECT_FALSE (testSupport::runMessageLoopUntil ([&] { return rig.parser.checkedRun.load() == number; }, 200));
    EXPECT_TRUE (rig.parser.running.load());

    ready = true;
    ASSERT_TRUE (rig.waitForReports (1));
    const auto& report = rig.reports.front();

    EXPECT_EQ (rig.parser.checkedRun.load(), number);
    EXPECT_EQ (rig.parser.total.load(), 2);
    EXPECT_EQ (report.analysed, (std::vector<int> { 1, 2 }));
    ASSERT_EQ (report.results.size(), 3u);
    EXPECT_EQ (report.results[0], cached);
    EXPECT_NE (report.results[1].name, "Cached");

    for (size_t i = 1; i < 3; ++i)
    {
        SampleInfoCache::Entry entry;
        ASSERT_TRUE (database.get (path (i), entry)) << i;
        EXPECT_EQ (entry.data, report.results[i]) << i;
        EXPECT_EQ (entry.lastModified, SampleInfoCache::lastWriteTime (path (i))) << i;
    }
}

TEST (MediaExplorerParserRun, AStopBeforeTheDatabaseLoadReportsOneDefaultRecordPerFile)
{
    testSupport::ScopedTempFolder folder ("parser-early-stop");
    const auto files = shortFiles (folder.folder, 3);
    SampleInfoCache database;
    std::atomic<bool> ready { false };

    Rig rig;
    int number = 0;
    const auto run = rig.parser.start (files, 120, database, ready);

    // Until the run has checked the database its records do not exist yet.
    EXPECT_TRUE (rig.parser.copyResults (number).empty());
    EXPECT_EQ (number, run);

    rig.parser.stop();
    ASSERT_TRUE (rig.waitForReports (1));
    const auto& report = rig.reports.front();

    EXPECT_EQ (report.run, run);
    EXPECT_FALSE (report.complete);
    EXPECT_TRUE (report.analysed.empty());
    EXPECT_EQ (report.files, files);
    EXPECT_EQ (report.results, std::vector<MediaExplorerFileData> (files.size()));
}

TEST (MediaExplorerParserStop, ATenMinuteFileEndsWhenStopped)
{
    testSupport::ScopedTempFolder folder ("parser-stop");
    const auto file = folder.folder.getChildFile ("ten_minutes.wav");
    writeWavHeader (file, 600, 96000, true);

    SampleInfoCache database;
    std::atomic<bool> ready { true };
    Rig rig;
    const auto number = rig.parser.start ({ file }, 120, database, ready);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return rig.parser.analysing.load() == 0; }));

    // stop() joins the run; how long it takes is bench/MediaExplorerStopBench.cpp's figure.
    rig.parser.stop();
    EXPECT_FALSE (rig.parser.isThreadRunning());

    ASSERT_TRUE (rig.waitForReports (1));
    const auto& report = rig.reports.front();
    EXPECT_EQ (report.run, number);
    EXPECT_FALSE (report.complete);
    EXPECT_EQ (report.analysed, std::vector<int> { 0 });

    // The cut record is shown with what was read, and not kept for later.
    EXPECT_TRUE (report.results[0].parsed);
    EXPECT_DOUBLE_EQ (report.results[0].duration, 600.0);
    EXPECT_EQ (report.results[0].errorText, juce::String (Analyser::tooLongText));
    SampleInfoCache::Entry entry;
    EXPECT_FALSE (database.get (file.getFullPathName(), entry));
}

//==============================================================================
/** Valid files of each kind the scanner lists, as bytes to damage. */
std::vector<std::pair<juce::String, juce::MemoryBlock>> seedFiles (const juce::File& dir)
{
    const auto audio = makeAudio (2, 4000, [] (int c, int i) { return sine (300.0 + 200.0 * c, 22050.0, i, 0.4f); });
    juce::StringPairArray metadata;
    metadata.set ("ISFT", "{\"name\": \"Seed\", \"type\": \"loop\"}");
    metadata.set ("acid tempo", "100");
    metadata.set ("acid beats", "8");

    const auto wav = dir.getChildFile ("seed.wav");
    writeWav (wav, audio, 22050.0, metadata, 16);

    const auto aiff = dir.getChildFile ("seed.aiff");
    {
        auto stream = std::make_unique<juce::FileOutputStream> (aiff);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::AiffAudioFormat().createWriterFor (stream.get(), 22050.0, 2, 16, {}, 0));

        if (writer != nullptr)
        {
            stream.release();
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }
    }

    const auto ogg = dir.getChildFile ("seed.ogg");
    writeOgg (ogg, 0.3, { "KORVANI_DATA={\"icon\": 4, \"obpm\": 90}", "key signature=Eb" });

    std::vector<std::pair<juce::String, juce::MemoryBlock>> seeds;

    for (const auto& f : { wav, aiff, ogg })
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (f.loadFileAsData (bytes)) << f.getFullPathName();
        seeds.emplace_back (f.getFileExtension(), bytes);
    }

    return seeds;
}

/** A JSON-like text: mostly objects with the metadata keys holding values
    of every type and size, sometimes cut off or broken.
*/
juce::String randomJson (juce::Random& random)
{
    static const char* const keys[] = { "name", "icon", "color", "obpm", "key", "group", "loop", "type", "other" };
    static const char* const values[] = { "0", "-1", "1", "7", "53", "326", "99", "2147483648", "-2147483649", "1e400", "-0.5", "3.7",
                                          "true", "false", "null", "\"loop\"", "\"sample\"", "\"\"", "\"\\u00e9\\ud800\"", "[]",
                                          "[1, 2]", "{}", "{\"a\": {\"b\": []}}", "\"12abc\"" };
    juce::String text = random.nextInt (10) == 0 ? "[" : "{";
    const auto members = random.nextInt (8);

    for (int m = 0; m < members; ++m)
    {
        text << (m > 0 ? ", " : "") << "\"" << keys[random.nextInt ((int) std::size (keys))] << "\": "
             << values[random.nextInt ((int) std::size (values))];
    }

    text << (random.nextInt (10) == 0 ? "" : "}");

    if (random.nextInt (10) == 0)
        text = text.substring (0, random.nextInt (text.length() + 1));

    return (random.nextBool() ? "  " : "") + text;
}

TEST (MediaExplorerParserFuzz, DamagedHeadersAndRandomJsonNeverBreakTheRecord)
{
    // Fewer under the sanitizers, where each file costs some fifty times more;
    // the fuzz harness of the same analysis runs far longer by itself.
#if defined(KORVANI_TEST_ADDRESS_SANITIZER) || defined(KORVANI_TEST_THREAD_SANITIZER)
    constexpr int fuzzRounds = 60;
#else
    constexpr int fuzzRounds = 240;
#endif

    testSupport::ScopedTempFolder folder ("parser-fuzz");
    const auto seeds = seedFiles (folder.folder);
    ASSERT_EQ (seeds.size(), 3u);

    Analyser analyser;
    juce::Random random (20261216);

    for (int round = 0; round < fuzzRounds; ++round)
    {
        const auto& [extension, original] = seeds[(size_t) round % seeds.size()];
        auto bytes = original;
        auto* data = static_cast<juce::uint8*> (bytes.getData());
        const auto headerSize = std::min ((int) bytes.getSize(), 160);

        for (int changes = 1 + random.nextInt (6); --changes >= 0;)
            data[random.nextInt (headerSize)] = (juce::uint8) random.nextInt (256);

        if (random.nextInt (4) == 0)
            bytes.setSize ((size_t) random.nextInt ((int) bytes.getSize()));

        const auto file = folder.folder.getChildFile ("damaged" + extension);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        expectSane (analyser.analyse (file, 120, neverStop), "round " + juce::String (round) + extension);
    }

    for (int round = 0; round < fuzzRounds; ++round)
    {
        const auto json = randomJson (random);
        const auto file = folder.folder.getChildFile ("json.wav");
        juce::StringPairArray metadata;
        metadata.set ("ISFT", json);
        writeWav (file, makeAudio (1, 200, [] (int, int i) { return (float) (i % 10) / 20.0f; }), 8000.0, metadata, 16);

        const auto record = analyser.analyse (file, 120, neverStop);
        expectSane (record, json);
        EXPECT_FALSE (record.hasError) << json;
    }
}
} // namespace
} // namespace mediaExplorerParserTest
