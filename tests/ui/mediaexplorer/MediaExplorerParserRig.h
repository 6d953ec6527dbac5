/*
 * Creates audio files with known content, runs them through the analyser and supplies
 * independently computed results to compare against. The writers build on makeAudio and sine, and
 * analyse passes one file through a fresh analyser that also knows the zero-rate format.
 * expectSane checks the limits that hold for good and bad files alike. overviewOf takes its band
 * edges from edgesAt and its spectrum from transform, while envelopeOf works on the samples
 * directly. A failed ASSERT in a helper leaves just that helper, and the calling test goes on.
 */
#pragma once

// The parser tests' fixtures, written into each test's own temporary folder,
// and the overview and envelope computed from their definitions to compare with.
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

namespace mediaExplorerParserRig
{
using Analyser = MediaExplorerParser::FileAnalyser;
using Report = MediaExplorerParser::Report;

// Passed as the stop check where an analysis has to run to its end.
inline const std::function<bool()> neverStop = [] { return false; };

//==============================================================================
// Fixtures, all written into the test's own temporary folder.

/** A buffer of channels x frames whose sample (channel, frame) is signal's. */
inline juce::AudioBuffer<float> makeAudio (int channels, int frames, const std::function<float (int, int)>& signal)
{
    // The buffer starts with undefined contents, so the loops below must set each sample.
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, signal (c, i));

    return buffer;
}

// The phase comes from the frame number and not from a running sum, so a signal made in blocks
// joins without a jump.
inline float sine (double frequency, double rate, int frame, float amplitude)
{
    return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * frame / rate);
}

/** Writes buffer as a WAV of bitsPerSample (32: float, so the samples read
    back exactly) with the metadata JUCE's writer takes ("acid tempo", "tempo"
    in iXML, "ISFT").
*/
inline void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate,
                      const juce::StringPairArray& metadata = {}, int bitsPerSample = 32)
{
    // A FileOutputStream appends to an existing file, so an old one has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    ASSERT_TRUE (stream->openedOk()) << file.getFullPathName();

    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), rate, (unsigned int) buffer.getNumChannels(), bitsPerSample, metadata, 0));
    // The stream is released only after this check: a null writer has not taken it over, and the
    // unique_ptr must then still delete it.
    ASSERT_NE (writer, nullptr);
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

/** A quiet mono sine of seconds at 8 kHz as 16-bit WAV (long files stay small). */
inline void writeTone (const juce::File& file, double seconds, const juce::StringPairArray& metadata = {})
{
    // Being constexpr, rate can be read in the lambda without a capture. For 0.2 seconds the file
    // gets 1600 frames.
    constexpr double rate = 8000.0;
    writeWav (file, makeAudio (1, (int) std::lround (seconds * rate), [] (int, int i) { return sine (440.0, rate, i, 0.3f); }),
              rate, metadata, 16);
}

/** seconds of a mono sine as Ogg Vorbis with the given comments ("FIELD=value"). */
inline void writeOgg (const juce::File& file, double seconds, const std::vector<std::string>& comments)
{
    constexpr int rate = 22050;
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    // The encoder asks for the signal in pieces; start + i is the frame within the whole file,
    // which keeps the sine continuous from one piece to the next.
    ASSERT_TRUE (testSupport::encodeVorbis (out, 1, rate, 0.2f, comments, 7, (int) std::lround (seconds * rate), 4096,
                                            [] (float** channels, int start, int count) {
        for (int i = 0; i < count; ++i)
            channels[0][i] = sine (440.0, rate, start + i, 0.3f);
    }));
}

/** A WAV header claiming seconds at rate (see testSupport::writeClaimedWav). */
inline void writeWavHeader (const juce::File& file, int seconds, int rate, bool extend)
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

    // The reader takes over the stream and the caller takes over the reader. Opening cannot fail
    // here, so the flag for deleting the stream on failure is ignored.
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
            // With 1000 frames at rate 0, dividing length by rate would give an infinite duration,
            // which expectSane rejects.
            sampleRate = 0.0;
            lengthInSamples = 1000;
            numChannels = 1;
            bitsPerSample = 32;
            usesFloatingPointData = true;
        }

        bool readSamples (int* const* dest, int numDest, int offset, juce::int64, int count) override
        {
            // Channels the caller does not want arrive as null pointers. The samples are floats
            // stored in int memory, and integer 0 has the same bits as 0.0f.
            for (int c = 0; c < numDest; ++c)
                if (dest[c] != nullptr)
                    std::fill (dest[c] + offset, dest[c] + offset + count, 0);

            return true;
        }
    };
};

inline MediaExplorerFileData analyse (const juce::File& file, int fallbackTempo = 120)
{
    Analyser analyser;
    // The format manager takes ownership of the format. It must be registered before the analysis,
    // or no reader would claim a ".zrate" file.
    analyser.getFormats().registerFormat (new ZeroRateFormat(), false);
    return analyser.analyse (file, fallbackTempo, neverStop);
}

// expectSane accepts no other error text, so a new one has to be added here as well.
inline const char* const errorTexts[] = { Analyser::unreadableText, Analyser::emptyText, Analyser::badRateText, Analyser::tooLongText };

/** What every record must hold, whatever the file. */
inline void expectSane (const MediaExplorerFileData& record, const juce::String& what)
{
    // A file that failed counts as parsed too; hasError tells the two apart and must agree with
    // the text being set.
    EXPECT_TRUE (record.parsed) << what;
    EXPECT_EQ (record.hasError, record.errorText.isNotEmpty()) << what;

    const auto listed = std::find_if (std::begin (errorTexts), std::end (errorTexts), [&] (const char* t) { return record.errorText == t; });
    EXPECT_TRUE (! record.hasError || listed != std::end (errorTexts)) << what << ": " << record.errorText;

    EXPECT_TRUE (std::isfinite (record.duration) && record.duration >= 0.0) << what;
    EXPECT_TRUE (record.icon >= 0 && record.icon <= 325) << what << ": icon " << record.icon;
    EXPECT_TRUE (record.color >= 0 && record.color <= 52) << what << ": colour " << record.color;
    EXPECT_TRUE (record.group >= 1 && record.group <= 8) << what << ": group " << record.group;
    EXPECT_GE (record.bpm, 0) << what;

    // An empty key means none was found. Any other must be spelled exactly as KeyCodes names one
    // of the codes 1 to 99.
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
    // The upper four bits hold the level and the lower four the strongest band, both from 0 to 15.
    std::array<juce::uint8, 128> bytes {};
    std::array<double, 128> leads {}; ///< per column, its best band's energy over the runner-up's (0: silent)
};

/** Band edges from their definition, for the rates the tables use. */
inline std::array<int, 17> edgesAt (double rate)
{
    // Seventeen edges bound sixteen bands, spaced evenly in pitch from 20 Hz to half the rate or
    // 20 kHz, whichever is lower, and given as bins of a 1024-point transform.
    std::array<int, 17> edges {};
    const auto top = std::min (rate / 2.0, 20000.0);

    for (int m = 0; m <= 16; ++m)
        edges[(size_t) m] = juce::jlimit (0, 512, (int) (20.0 * std::pow (top / 20.0, m / 16.0) * 1024.0 / rate));

    // Low bands are narrower than a bin, so their edges coincide. This gives each band at least
    // one bin: at 44100 Hz the first edges 0, 0, 1, 1 become 0, 1, 2, 3.
    for (size_t m = 1; m < edges.size(); ++m)
        edges[m] = std::max (edges[m], edges[m - 1] + 1);

    return edges;
}

/** An in-place radix-2 DFT in double precision (iterative Cooley-Tukey). */
inline void transform (std::vector<std::complex<double>>& x)
{
    // The length must be a power of two, since both the reordering and the doubling passes halve
    // it evenly.
    const auto n = x.size();

    // Puts the values in bit-reversed order, with j counting upwards from its top bit. For n = 8,
    // i = 1, 2, 3 pairs with j = 4, 2, 6.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        // Each pair comes up twice, so swapping without this test would undo itself.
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
                // Both inputs are read before either is overwritten, because the results go back
                // into the same two places.
                const auto even = x[start + k];
                const auto odd = x[start + k + length / 2] * w;
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

inline Overview overviewOf (const juce::AudioBuffer<float>& audio, double rate)
{
    Overview result;
    const auto frames = audio.getNumSamples();
    const auto channels = audio.getNumChannels();
    // Columns start a step apart but read up to 1024 frames each. With 4000 frames the step is 31
    // and columns overlap; with 480000 it is 3750 and the frames between are left out.
    const auto step = std::max (1, frames / 128);
    const auto edges = edgesAt (rate);

    std::array<double, 128> levels {};
    std::array<int, 128> bands {};
    std::vector<std::complex<double>> spectrum (1024);

    for (int i = 0; i < 128; ++i)
    {
        const auto start = i * step;
        const auto count = std::min (frames - start, 1024);

        // Audio shorter than 128 frames runs out of columns. With 100 frames, columns 100 to 127
        // stay at level 0 and band 0.
        if (count <= 0)
            continue;

        auto sumOfSquares = 0.0;
        // The previous column's transform is still in here, and a column with fewer than 1024
        // frames relies on zeros after its end.
        std::fill (spectrum.begin(), spectrum.end(), std::complex<double>());

        for (int k = 0; k < count; ++k)
        {
            // The mono value exactly as a float mix of the channels in order.
            auto sum = 0.0f;

            for (int c = 0; c < channels; ++c)
                sum += audio.getSample (c, start + k);

            const auto mono = sum / (float) channels;
            sumOfSquares += (double) mono * (double) mono;
            // The Hann window spans the full 1024 points even for a short column. The level above
            // uses the unwindowed value.
            spectrum[(size_t) k] = (1.0 - std::cos (juce::MathConstants<double>::twoPi * k / 1023.0)) * 0.5 * mono;
        }

        transform (spectrum);
        std::array<double, 16> energies {};

        // Bin 512 is half the sample rate; for real input the bins above it mirror those below and
        // would count twice.
        for (int b = 0; b < 16; ++b)
            for (int bin = edges[(size_t) b]; bin < std::min (edges[(size_t) b + 1], 512); ++bin)
                energies[(size_t) b] += std::norm (spectrum[(size_t) bin]);

        // A later band must be strictly stronger to win, so ties and silence go to the lower band.
        auto best = 0;

        for (int b = 1; b < 16; ++b)
            if (energies[(size_t) b] > energies[(size_t) best])
                best = b;

        auto runnerUp = 0.0;

        for (int b = 0; b < 16; ++b)
            if (b != best)
                runnerUp = std::max (runnerUp, energies[(size_t) b]);

        // The tiny floor avoids dividing by zero when one band holds all the energy. A lead close
        // to 1 marks a near tie, where small rounding differences can pick the other band.
        if (energies[(size_t) best] > 0.0)
            result.leads[(size_t) i] = energies[(size_t) best] / std::max (runnerUp, 1.0e-300);

        levels[(size_t) i] = std::sqrt (sumOfSquares / count);
        bands[(size_t) i] = best;
    }

    const auto loudest = *std::max_element (levels.begin(), levels.end());

    for (size_t i = 0; i < 128; ++i)
    {
        // Levels are relative to the loudest column, which gets 15. Half as loud gives 7.5, cut to
        // 7, and with band 3 the byte is 7 * 16 + 3 = 115. Silent audio skips the division.
        const auto level = loudest > 0.0 ? (int) std::min (15.0, levels[i] / loudest * 15.0) : 0;
        result.bytes[i] = (juce::uint8) ((level << 4) | bands[i]);
    }

    return result;
}

inline SampleEnvelope envelopeOf (const juce::AudioBuffer<float>& audio)
{
    SampleEnvelope envelope;
    const auto frames = audio.getNumSamples();
    // Unlike the overview, the envelope mixes the first two channels at most.
    const auto used = std::min (audio.getNumChannels(), 2);
    const auto step = std::max (1, frames / 128);
    std::array<double, 128> peaks {}, levels {};

    for (int m = 0; m < 128; ++m)
    {
        const auto first = std::min (m * step, frames);
        // The last segment takes the frames the division left over: 4000 frames give steps of 31,
        // and segment 127 runs from 3937 to 4000, so 63 frames.
        const auto end = m == 127 ? frames : std::min (first + step, frames);
        auto sumOfSquares = 0.0;

        for (int i = first; i < end; ++i)
        {
            auto mono = 0.0;

            for (int c = 0; c < used; ++c)
                mono += audio.getSample (c, i);

            // Peak and level are both taken from the mix, so channels of opposite sign cancel
            // before they are measured.
            mono /= used;
            peaks[(size_t) m] = std::max (peaks[(size_t) m], std::abs (mono));
            sumOfSquares += mono * mono;
        }

        // Segments past the end of very short audio are empty and stay at 0.
        levels[(size_t) m] = end > first ? std::sqrt (sumOfSquares / (end - first)) : 0.0;
    }

    const auto loudestPeak = *std::max_element (peaks.begin(), peaks.end());
    const auto loudestLevel = *std::max_element (levels.begin(), levels.end());

    for (size_t m = 0; m < 128; ++m)
    {
        // Peaks and levels are scaled separately, so each curve reaches 1 in its own loudest
        // segment, or stays at 0 throughout if the audio is silent.
        envelope.peak[m] = (float) (loudestPeak > 0.0 ? peaks[m] / loudestPeak : 0.0);
        envelope.rms[m] = (float) (loudestLevel > 0.0 ? levels[m] / loudestLevel : 0.0);
    }

    envelope.valid = true;
    return envelope;
}

inline void expectEnvelopesNear (const SampleEnvelope& actual, const SampleEnvelope& expected, const juce::String& what)
{
    // Comparing values makes sense only if both sides agree on whether there is an envelope.
    ASSERT_EQ (actual.valid, expected.valid) << what;

    for (size_t m = 0; m < 128; ++m)
    {
        EXPECT_NEAR (actual.peak[m], expected.peak[m], 1.0e-5) << what << ": peak of segment " << m;
        EXPECT_NEAR (actual.rms[m], expected.rms[m], 1.0e-5) << what << ": level of segment " << m;
    }
}
} // namespace mediaExplorerParserRig
