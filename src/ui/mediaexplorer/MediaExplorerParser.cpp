#include "ui/mediaexplorer/MediaExplorerParser.h"

#include "engine/samples/AudioFileMetadata.h"
#include "engine/samples/AudioFormats.h"
#include "engine/samples/BoxTools.h"
#include "engine/samples/SampleClassifier.h"
#include "engine/samples/SampleDecoder.h"
#include "model/BoxKeys.h"
#include "model/Identifiers.h"
#include "model/KeyCodes.h"
#include "model/LoadedSample.h"
#include "model/SampleInfoCache.h"
#include "model/VarReader.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace mediaExplorerParser
{
namespace
{
constexpr int numColumns = MediaExplorerFileData::waveformColumns;
constexpr int numSegments = SampleEnvelope::numBins;
constexpr int lastBin = MediaExplorerParser::FileAnalyser::fftSize / 2;

// Paths asked of the database per call, so that a stop is seen between them.
constexpr size_t checkChunk = 256;

/** value as an int within [minimum, maximum], else false. */
bool readRanged (const juce::var& object, const juce::Identifier& key, int minimum, int maximum, int& result)
{
    const auto* value = VarReader::find (object, key);

    if (value == nullptr)
        return false;

    const auto number = VarReader::toInteger (*value);

    if (! number.has_value() || *number < minimum || *number > maximum)
        return false;

    result = (int) *number;
    return true;
}

/** A level that can be stored: what is not finite counts as silence. */
float finiteOrZero (double level) noexcept
{
    return std::isfinite (level) ? (float) level : 0.0f;
}
} // namespace
} // namespace mediaExplorerParser

//==============================================================================
MediaExplorerParser::FileAnalyser::FileAnalyser()
    : fft (std::make_unique<juce::dsp::FFT> (fftOrder)),
      fftData ((size_t) fftSize * 2, 0.0f),
      audio (2, chunkFrames)
{
    AudioFormats::registerAll (formats);

    for (int m = 0; m < fftSize; ++m)
        window[(size_t) m] = (float) ((1.0 - std::cos (juce::MathConstants<double>::twoPi * m / (fftSize - 1))) * 0.5);
}

MediaExplorerParser::FileAnalyser::~FileAnalyser() = default;

std::array<int, MediaExplorerParser::FileAnalyser::numBands + 1> MediaExplorerParser::FileAnalyser::bandEdges (double sampleRate)
{
    std::array<int, numBands + 1> edges {};

    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        sampleRate = 44100.0;

    const auto low = std::log10 (20.0);
    const auto high = std::log10 (std::min (sampleRate / 2.0, 20000.0));

    for (int m = 0; m <= numBands; ++m)
    {
        const auto frequency = std::pow (10.0, low + m / (double) numBands * (high - low));
        edges[(size_t) m] = (int) juce::jlimit (0.0, (double) mediaExplorerParser::lastBin, std::floor (frequency * fftSize / sampleRate));
    }

    for (size_t m = 1; m < edges.size(); ++m)
        if (edges[m - 1] >= edges[m])
            edges[m] = edges[m - 1] + 1;

    return edges;
}

MediaExplorerFileData MediaExplorerParser::FileAnalyser::analyse (const juce::File& file, int fallback,
                                                                  const std::function<bool()>& stopRequested)
{
    interrupted = false;
    envelope.clear();

    MediaExplorerFileData record;
    record.parsed = true;

    const auto setError = [&record] (const char* text) {
        record.hasError = true;
        record.errorText = text;
    };

    const auto path = file.getFullPathName();
    Metadata metadata;

    {
        // Only regular files: a FIFO named like audio would block the thread.
        std::unique_ptr<juce::AudioFormatReader> reader (SampleDecoder::isRegularFile (file) ? formats.createReaderFor (file) : nullptr);

        // A header claiming more audio than the file holds is damaged; reading
        // it would spin over silence for as long as it claims.
        if (reader != nullptr && reader->lengthInSamples > 0 && ! SampleDecoder::fitsInFile (*reader, file.getSize()))
            reader.reset();

        if (reader == nullptr)
            setError (unreadableText);
        else if (reader->lengthInSamples <= 0)
            setError (emptyText);
        else if (! (reader->sampleRate > 0.0) || ! std::isfinite (reader->sampleRate))
            setError (badRateText);
        else
        {
            record.duration = (double) reader->lengthInSamples / reader->sampleRate;
            metadata = readMetadata (file, *reader);

            // Longer files cannot be loaded: their overview stays zero, the
            // envelope still decides loop or one-shot.
            if (reader->numChannels > 0 && record.duration <= maxSeconds)
                measureOverview (*reader, record, stopRequested);

            if (! interrupted && reader->numChannels > 0)
                measureEnvelope (*reader, stopRequested);
        }
    }

    const auto info = names.analyse (path, fallback);
    record.category = info.category;
    record.key = info.key;
    record.name = info.name;
    record.color = info.colour;
    record.icon = info.icon;
    record.group = info.group;

    record.bpm = (int) names.resolveTempo (path, metadata.tempo, fallback, record.duration);

    if (! record.hasError && record.duration > maxSeconds)
    {
        setError (tooLongText);
        record.waveform.fill (0);
    }

    record.isLoop = SampleClassifier::isLoopByAnalysis (record.duration, envelope, info, record.bpm, path, metadata.tempo);

    if (record.key.isEmpty() && metadata.keyText.isNotEmpty())
        if (const auto code = KeyCodes::parseKeyCode (metadata.keyText); code != KeyCodes::noKey)
            record.key = KeyCodes::getName (code);

    applyProgramMetadata (metadata.json, record);
    return record;
}

MediaExplorerParser::FileAnalyser::Metadata MediaExplorerParser::FileAnalyser::readMetadata (const juce::File& file,
                                                                                             const juce::AudioFormatReader& reader) const
{
    const auto values = AudioFileMetadata::read (file, reader);

    // The loader's reading of tempo and key; the JSON text is chosen the other
    // way round from the loader's: a JSON "ISFT" first.
    LoadedSample fields;
    AudioFileMetadata::applyTo (values, fields);

    Metadata metadata;
    metadata.tempo = std::max (0, fields.tempo);
    metadata.keyText = fields.keyText;

    const auto software = values.getValue (AudioFileMetadata::infoSoftware, {});
    metadata.json = software.trimStart().startsWithChar ('{') ? software : values.getValue (AudioFileMetadata::programData, {});
    return metadata;
}

bool MediaExplorerParser::FileAnalyser::readFrames (juce::AudioFormatReader& reader, juce::int64 start, int frames, int channels)
{
    if (audio.getNumChannels() < channels || audio.getNumSamples() < frames)
        audio.setSize (std::max (channels, audio.getNumChannels()), std::max (frames, audio.getNumSamples()), false, false, true);

    if (reader.read (audio.getArrayOfWritePointers(), channels, start, frames))
        return true;

    // What could not be read counts as silence.
    for (int c = 0; c < channels; ++c)
        audio.clear (c, 0, frames);

    return false;
}

bool MediaExplorerParser::FileAnalyser::measureOverview (juce::AudioFormatReader& reader, MediaExplorerFileData& record,
                                                         const std::function<bool()>& stopRequested)
{
    const auto length = reader.lengthInSamples;
    const auto channels = (int) reader.numChannels;
    const auto edges = bandEdges (reader.sampleRate);
    const auto step = std::max ((juce::int64) 1, length / mediaExplorerParser::numColumns);

    std::array<double, mediaExplorerParser::numColumns> levels {};
    std::array<int, mediaExplorerParser::numColumns> bands {};
    auto loudest = 0.0;

    for (int i = 0; i < mediaExplorerParser::numColumns; ++i)
    {
        if (stopRequested())
        {
            interrupted = true;
            record.waveform.fill (0);
            return false;
        }

        const auto start = i * step;
        const auto count = (int) std::min (length - start, (juce::int64) fftSize);

        if (count <= 0)
            continue;

        readFrames (reader, start, count, channels);

        std::fill (fftData.begin(), fftData.end(), 0.0f);
        auto sumOfSquares = 0.0;

        for (int k = 0; k < count; ++k)
        {
            auto sum = 0.0f;

            for (int c = 0; c < channels; ++c)
                sum += audio.getReadPointer (c)[k];

            const auto mono = sum / (float) channels;
            sumOfSquares += (double) mono * (double) mono;
            fftData[(size_t) k] = window[(size_t) k] * mono;
        }

        fft->performFrequencyOnlyForwardTransform (fftData.data());

        auto band = 0;
        auto greatest = 0.0;

        for (int b = 0; b < numBands; ++b)
        {
            auto energy = 0.0;

            for (int bin = edges[(size_t) b]; bin < std::min (edges[(size_t) b + 1], mediaExplorerParser::lastBin); ++bin)
                energy += (double) fftData[(size_t) bin] * (double) fftData[(size_t) bin];

            if (energy > greatest)
            {
                greatest = energy;
                band = b;
            }
        }

        const auto level = std::sqrt (sumOfSquares / count);
        levels[(size_t) i] = std::isfinite (level) ? level : 0.0;
        bands[(size_t) i] = band;
        loudest = std::max (loudest, levels[(size_t) i]);
    }

    for (size_t i = 0; i < levels.size(); ++i)
    {
        const auto scaled = loudest > 0.0 ? levels[i] / loudest * 15.0 : 0.0;
        const auto level = std::isfinite (scaled) ? (int) juce::jlimit (0.0, 15.0, scaled) : 0;
        record.waveform[i] = (juce::uint8) ((level << 4) | juce::jlimit (0, 15, bands[i]));
    }

    return true;
}

bool MediaExplorerParser::FileAnalyser::measureEnvelope (juce::AudioFormatReader& reader, const std::function<bool()>& stopRequested)
{
    const auto length = reader.lengthInSamples;
    const auto channels = std::min ((int) reader.numChannels, 2);
    const auto step = std::max ((juce::int64) 1, length / mediaExplorerParser::numSegments);
    auto largestPeak = 0.0f;
    auto largestLevel = 0.0f;

    for (int m = 0; m < mediaExplorerParser::numSegments; ++m)
    {
        const auto first = std::min (m * step, length);
        const auto end = m == mediaExplorerParser::numSegments - 1 ? length : std::min (first + step, length);
        auto peak = 0.0f;
        auto sumOfSquares = 0.0;
        auto position = first;

        do
        {
            if (stopRequested())
            {
                interrupted = true;
                envelope.clear();
                return false;
            }

            const auto count = (int) std::min (end - position, (juce::int64) chunkFrames);

            if (count <= 0)
                break;

            readFrames (reader, position, count, channels);
            const auto* left = audio.getReadPointer (0);
            const auto* right = channels > 1 ? audio.getReadPointer (1) : nullptr;

            for (int k = 0; k < count; ++k)
            {
                const auto mono = right != nullptr ? (left[k] + right[k]) / 2.0f : left[k];
                peak = std::max (peak, std::abs (mono));
                sumOfSquares += (double) mono * (double) mono;
            }

            position += count;
        } while (position < end);

        const auto frames = end - first;
        const auto level = mediaExplorerParser::finiteOrZero (frames > 0 ? std::sqrt (sumOfSquares / (double) frames) : 0.0);
        peak = mediaExplorerParser::finiteOrZero (peak);
        envelope.peak[(size_t) m] = peak;
        envelope.rms[(size_t) m] = level;
        largestPeak = std::max (largestPeak, peak);
        largestLevel = std::max (largestLevel, level);
    }

    for (size_t m = 0; m < (size_t) mediaExplorerParser::numSegments; ++m)
    {
        if (largestPeak > 0.0f)
            envelope.peak[m] /= largestPeak;

        if (largestLevel > 0.0f)
            envelope.rms[m] /= largestLevel;
    }

    envelope.valid = true;
    return true;
}

void MediaExplorerParser::FileAnalyser::applyProgramMetadata (const juce::String& json, MediaExplorerFileData& record) const
{
    const auto object = BoxTools::parseMetadataJson (json);

    if (object.getDynamicObject() == nullptr)
        return;

    namespace ids = projectIdentifiers;
    using mediaExplorerParser::readRanged;

    if (const auto* name = VarReader::find (object, ids::name))
        if (const auto text = VarReader::readText (*name, {}); text.isNotEmpty())
            record.name = text;

    // Values outside the ranges a box accepts leave the analysed ones.
    readRanged (object, ids::icon, 0, BoxKeys::maxIcon, record.icon);
    readRanged (object, ids::color, 0, BoxKeys::maxColour, record.color);
    readRanged (object, ids::obpm, 1, std::numeric_limits<int>::max(), record.bpm);

    if (const auto* key = VarReader::find (object, ids::key))
        if (const auto code = VarReader::toInteger (*key); code.has_value() && *code > 0)
            record.key = *code <= std::numeric_limits<int>::max() ? KeyCodes::getName ((int) *code) : juce::String();

    readRanged (object, ids::group, BoxKeys::minGroup, BoxKeys::maxGroup, record.group);

    if (const auto* loop = VarReader::find (object, ids::loop))
        record.isLoop = VarReader::toFlag (*loop);

    if (const auto* type = VarReader::find (object, ids::type); type != nullptr && type->toString() == "loop")
        record.isLoop = true;
}

//==============================================================================
MediaExplorerParser::MediaExplorerParser() : juce::Thread ("MediaExplorerParser")
{
}

MediaExplorerParser::~MediaExplorerParser()
{
    stop();
}

int MediaExplorerParser::start (std::vector<juce::File> newFiles, int tempo, SampleInfoCache& newDatabase,
                                const std::atomic<bool>& newDatabaseReady)
{
    return beginRun (std::move (newFiles), tempo, &newDatabase, &newDatabaseReady, {});
}

int MediaExplorerParser::start (std::vector<juce::File> newFiles, int tempo, std::vector<int> newPositions)
{
    if (newPositions.empty())
        for (int i = 0; i < (int) newFiles.size(); ++i)
            newPositions.push_back (i);

    return beginRun (std::move (newFiles), tempo, nullptr, nullptr, std::move (newPositions));
}

void MediaExplorerParser::stop()
{
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

std::vector<MediaExplorerFileData> MediaExplorerParser::copyResults (int& number) const
{
    const juce::ScopedLock sl (lock);
    number = runNumber.load();
    return results;
}

int MediaExplorerParser::beginRun (std::vector<juce::File> newFiles, int tempo, SampleInfoCache* newDatabase,
                                   const std::atomic<bool>* newDatabaseReady, std::vector<int> newPositions)
{
    stop();

    files = std::move (newFiles);
    fallbackTempo = tempo;
    database = newDatabase;
    databaseReady = newDatabaseReady;

    const auto number = runNumber.load() + 1;

    {
        // The run builds its records on its own thread; until then a copy is
        // empty. The last run's records are let go there too: tens of
        // thousands of them are too slow to build or free on the message thread.
        const juce::ScopedLock sl (lock);
        retiredResults.swap (results);
        results.clear();
        positions = std::move (newPositions);
        runNumber = number;
    }

    total = database != nullptr ? 0 : (int) positions.size();
    done = 0;
    analysing = -1;
    running = true;

    if (! startThread())
    {
        running = false;
        postReport (number, {}, false);
    }

    return number;
}

void MediaExplorerParser::run()
{
    const auto number = runNumber.load();
    std::vector<int> analysed;
    auto complete = false;

    {
        std::vector<MediaExplorerFileData> old;
        std::vector<MediaExplorerFileData> defaults;

        // A run that checks the database gets its records from the check.
        if (database == nullptr)
            defaults.assign (files.size(), MediaExplorerFileData {});

        {
            const juce::ScopedLock sl (lock);
            old.swap (retiredResults);
            results.swap (defaults);
        }
    }

    if (database == nullptr || checkFreshness (number))
    {
        std::vector<int> steps;

        {
            const juce::ScopedLock sl (lock);
            steps = positions;
        }

        FileAnalyser analyser;
        const std::function<bool()> exitRequested = [this] { return threadShouldExit(); };
        complete = true;

        for (size_t u = 0; u < steps.size(); ++u)
        {
            if (threadShouldExit())
            {
                complete = false;
                break;
            }

            const auto c = steps[u];

            if (c < 0 || c >= (int) files.size())
                continue;

            analysing = c;
            auto record = analyser.analyse (files[(size_t) c], fallbackTempo, exitRequested);
            const auto cut = analyser.wasInterrupted();

            // A record cut short is shown but not kept: the next run analyses the file again.
            if (database != nullptr && ! cut)
                database->store (files[(size_t) c].getFullPathName(), record);

            {
                const juce::ScopedLock sl (lock);

                if ((size_t) c < results.size())
                    results[(size_t) c] = std::move (record);
            }

            analysed.push_back (c);
            done = (int) u + 1;

            if (cut)
            {
                complete = false;
                break;
            }
        }

        analysing = -1;
    }

    running = false;
    postReport (number, std::move (analysed), complete);
}

bool MediaExplorerParser::checkFreshness (int number)
{
    // The database is read at start-up on a thread of its own; asking before
    // it is in would call every file stale and the load would then overwrite
    // what this run stores.
    while (! databaseReady->load (std::memory_order_acquire))
    {
        if (threadShouldExit())
            return false;

        wait (10);
    }

    std::vector<MediaExplorerFileData> fresh;
    fresh.reserve (files.size());
    std::vector<int> stale;
    std::vector<juce::String> paths;
    std::vector<MediaExplorerFileData> part;

    for (size_t first = 0; first < files.size(); first += mediaExplorerParser::checkChunk)
    {
        if (threadShouldExit())
            return false;

        const auto count = std::min (mediaExplorerParser::checkChunk, files.size() - first);
        paths.clear();

        for (size_t i = 0; i < count; ++i)
            paths.push_back (files[first + i].getFullPathName());

        part.clear();

        for (const auto i : database->getMany (paths, part))
            stale.push_back ((int) first + i);

        fresh.insert (fresh.end(), std::make_move_iterator (part.begin()), std::make_move_iterator (part.end()));
    }

    total = (int) stale.size();

    {
        const juce::ScopedLock sl (lock);
        results = std::move (fresh);
        positions = std::move (stale);
    }

    checkedRun = number;
    return true;
}

void MediaExplorerParser::postReport (int number, std::vector<int> analysed, bool complete)
{
    auto report = std::make_shared<Report>();
    report->run = number;
    report->files = files;
    report->analysed = std::move (analysed);
    report->complete = complete;

    {
        const juce::ScopedLock sl (lock);
        report->results = results;
    }

    // A run stopped before its records were built reports the defaults.
    if (report->results.size() != files.size())
        report->results.assign (files.size(), MediaExplorerFileData {});

    std::weak_ptr<int> alive = lifetime;

    juce::MessageManager::callAsync ([this, alive, report] {
        if (alive.expired())
            return;

        // A copy: the handler may replace onFinished or start the next run.
        if (auto callback = onFinished)
            callback (*report);
    });
}
