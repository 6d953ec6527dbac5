#include "engine/samples/SampleDecoder.h"

#include "engine/samples/AudioFileMetadata.h"
#include "engine/samples/SampleCache.h"
#include "engine/samples/SampleConversion.h"
#include "engine/samples/SampleMemoryBudget.h"
#include "model/StoredPath.h"
#include "model/Identifiers.h"
#include "model/Utf8Text.h"
#include "model/VarReader.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace ids = projectIdentifiers;

namespace
{
constexpr juce::int64 maxDecodedFrames = std::numeric_limits<int>::max();

constexpr int cacheReadChunk = 8192;

// A compressed stream whose claim is not plausible for its file's size
// (SampleDecoder::mayAllocateBeforeDecoding) is decoded into blocks of this
// many bytes of samples, each made only once the one before it decoded whole;
// a claim within one block (a box's longest sample, 32 s, in stereo at
// 96 kHz) is always plausible.
constexpr juce::int64 decodeBlockBytes = (juce::int64) 32 << 20;

// Bytes of samples of a compressed stream read at a time into its buffer or
// block: a read that comes up short fills the rest of its chunk with silence,
// which is all a lying header costs beyond what its stream decodes to.
constexpr juce::int64 decodeChunkBytes = (juce::int64) 1 << 20;

// Frames read at a time where a stream is only checked, not kept.
constexpr int checkChunk = 8192;

juce::int64 framesIn (juce::int64 bytes, const juce::AudioFormatReader& reader)
{
    return bytes / ((juce::int64) sizeof (float) * juce::jmax ((juce::int64) 1, (juce::int64) reader.numChannels));
}

/** Whether a compressed stream decodes to every frame its header claims, read
    a chunk at a time into one small buffer; false at the first read that
    comes up short or when the job stops.
*/
bool decodesToItsClaim (juce::AudioFormatReader& reader, const std::function<bool()>& shouldStop)
{
    const auto length = reader.lengthInSamples;
    juce::AudioBuffer<float> chunk ((int) reader.numChannels, (int) juce::jmin ((juce::int64) checkChunk, length));

    for (juce::int64 start = 0; start < length; start += checkChunk)
        if (shouldStop() || ! reader.read (&chunk, 0, (int) juce::jmin ((juce::int64) checkChunk, length - start), start, true, true))
            return false;

    return true;
}

/** frames of the reader from its frame start on, read into buffer at offset
    chunkFrames at a time; false at the first read that comes up short or
    when the job stops.
*/
bool readIntoBuffer (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& buffer, int offset, juce::int64 start,
                     int frames, int chunkFrames, const std::function<bool()>& shouldStop)
{
    std::vector<float*> channels ((size_t) buffer.getNumChannels());
    const auto into = [&] (juce::int64 done) {
        for (size_t channel = 0; channel < channels.size(); ++channel)
            channels[channel] = buffer.getWritePointer ((int) channel, offset + (int) done);

        return channels.data();
    };

    return SampleDecoder::readInChunks (reader, start, frames, chunkFrames, into, shouldStop);
}

/** frames of a compressed stream from its frame start on, read into buffer
    (allocated, never cleared) at offset a chunk at a time, so that the
    buffer's pages take memory only as decoded frames reach them; false at
    the first read that comes up short or when the job stops.
*/
bool decodeInChunks (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& buffer, int offset, juce::int64 start,
                     int frames, const std::function<bool()>& shouldStop)
{
    return readIntoBuffer (reader, buffer, offset, start, frames, (int) framesIn (decodeChunkBytes, reader), shouldStop);
}

/** The compressed stream decoded straight into a buffer of its claimed
    length, which a stream that ends early has only written as far as it
    decoded. False at the first short read or when the job stops, the buffer
    then emptied.
*/
bool decodeInPlace (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& buffer, const std::function<bool()>& shouldStop)
{
    const auto length = (int) reader.lengthInSamples;

    // A fresh buffer given a size is only malloc'd: clearing it would touch every page.
    buffer = {};
    buffer.setSize ((int) reader.numChannels, length, false, false, false);

    if (decodeInChunks (reader, buffer, 0, 0, length, shouldStop))
        return true;

    buffer = {};
    return false;
}

/** The compressed stream decoded into blocks, each made only once the one
    before it decoded whole, then copied into buffer when they hold every
    frame: a header that lies costs the memory of what the file decodes to
    (and the address space of one block more), at the price of a copy. False
    when a read comes up short or the job stops.
*/
bool decodeThroughBlocks (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& buffer, const std::function<bool()>& shouldStop)
{
    const auto channels = (int) reader.numChannels;
    const auto length = (int) reader.lengthInSamples;
    const auto blockFrames = framesIn (decodeBlockBytes, reader);
    std::vector<juce::AudioBuffer<float>> blocks;

    for (juce::int64 start = 0; start < length; start += blockFrames)
    {
        auto& block = blocks.emplace_back (channels, (int) juce::jmin (blockFrames, length - start));

        if (! decodeInChunks (reader, block, 0, start, block.getNumSamples(), shouldStop))
            return false;
    }

    buffer.setSize (channels, length, false, false, false);
    int at = 0;

    for (auto& block : blocks)
    {
        for (int channel = 0; channel < channels; ++channel)
            buffer.copyFrom (channel, at, block, channel, 0, block.getNumSamples());

        at += block.getNumSamples();
        block = {};
    }

    return true;
}

/** The reader's whole claimed length in buffer; false when a read comes up
    short, the job stops or weighBlocks refuses. An uncompressed file holds
    its claim (fitsInFile) and is read in one go; a compressed stream is
    decoded in place when its claim is plausible for the file's size, through
    blocks otherwise. A plausible claim the system will not reserve goes
    through blocks too, once weighBlocks has granted what they take.
*/
bool decodeWhole (juce::AudioFormatReader& reader, juce::int64 fileBytes, juce::AudioBuffer<float>& buffer,
                  const std::function<bool()>& shouldStop, const std::function<bool()>& weighBlocks)
{
    const auto length = (int) reader.lengthInSamples;

    if (SampleDecoder::storesSamplesPlain (reader))
    {
        buffer.setSize ((int) reader.numChannels, length);
        return reader.read (&buffer, 0, length, 0, true, true);
    }

    if (SampleDecoder::mayAllocateBeforeDecoding (reader, (double) length, fileBytes))
    {
        try
        {
            return decodeInPlace (reader, buffer, shouldStop);
        }
        catch (const std::bad_alloc&)
        {
            // The system would not reserve the claim (a huge one, a tight
            // overcommit limit): the blocks take only what the stream holds.
            buffer = {};

            if (! weighBlocks())
                return false;
        }
    }

    return decodeThroughBlocks (reader, buffer, shouldStop);
}

bool hasKey (const juce::var& box, const juce::Identifier& key)
{
    return VarReader::hasProperty (box, key);
}

/** Gives the record the audio of its cache file, read a chunk at a time, when
    the file holds exactly the record's channels and frames; leaves the record
    as it is otherwise.
*/
void takeAudioFromCacheFile (juce::AudioFormatManager& formats, const juce::File& cacheFile, LoadedSample& record)
{
    if (cacheFile == juce::File() || ! SampleDecoder::isRegularFile (cacheFile))
        return;

    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (cacheFile));
    const auto numChannels = record.buffer.getNumChannels();
    const auto numFrames = record.buffer.getNumSamples();

    if (reader == nullptr || (int) reader->numChannels != numChannels || reader->lengthInSamples != numFrames
        || ! SampleDecoder::fitsInFile (*reader, cacheFile.getSize()))
        return;

    juce::AudioBuffer<float> cached (numChannels, numFrames);

    if (readIntoBuffer (*reader, cached, 0, 0, numFrames, cacheReadChunk, [] { return false; }))
        record.buffer = std::move (cached);
}

/** A rate as the refusals show it: in whole hertz when it is whole. */
juce::String hertz (double rate)
{
    const auto whole = rate == std::trunc (rate) && std::abs (rate) < 1.0e15;
    return (whole ? juce::String ((juce::int64) rate) : juce::String (rate)) + " Hz";
}

juce::String longerThanABuffer (const juce::String& step)
{
    return step + " makes the sample longer than " + juce::String (maxDecodedFrames) + " frames";
}

juce::String quoted (const char* key)
{
    return juce::String ("\"") + key + "\"";
}

juce::String resamplingTo (double rate)
{
    return "resampling to " + hertz (rate);
}

/** Why a box's conversion value gives no sample a buffer holds, from the
    length it would give; empty when it does. Told, so that a box whose file
    exists is not reported as a missing file.
*/
juce::String lengthRefusal (double convertedFrames, const char* key)
{
    if (! (convertedFrames <= (double) maxDecodedFrames))
        return longerThanABuffer (quoted (key));

    if (convertedFrames < 1.0)
        return quoted (key) + " leaves no audio";

    return {};
}

/** The length the conversion gives: a ratio that is no finite number above 0 converts as 1. */
double convertedLength (double frames, double ratio, bool divide)
{
    if (! std::isfinite (ratio) || ratio <= 0.0)
        return frames;

    return std::trunc (divide ? frames / ratio : frames * ratio);
}

/** Why the steps a box asks for give no sample a buffer holds, from the
    frames the header claims at fileRate, each step's length as the step makes
    it: the stretch to its tempo (toTempo: not for a cache file, which holds
    it), the "stretch" and the resampling to deviceRate. Empty when each
    gives 1 to maxDecodedFrames frames. From the header alone, so that the
    length is known before anything is allocated or decoded; the buffers of
    these steps are made once the stream has decoded whole.
*/
juce::String conversionRefusal (double frames, const juce::var& box, bool toTempo, double fileRate, double deviceRate)
{
    if (toTempo)
    {
        frames = convertedLength (frames, SampleConversion::readTempoRatio (box), false);

        if (const auto why = lengthRefusal (frames, "tempoRatio"); why.isNotEmpty())
            return why;
    }

    if (hasKey (box, ids::stretch))
    {
        frames = convertedLength (frames, SampleConversion::readStretch (box), true);

        if (const auto why = lengthRefusal (frames, "stretch"); why.isNotEmpty())
            return why;
    }

    if (fileRate == deviceRate)
        return {};

    if (! (deviceRate > 0.0 && std::isfinite (deviceRate)))
        return "the device gives no sample rate to resample it to";

    if (! (SampleConversion::resampledLength (frames, fileRate, deviceRate) <= (double) maxDecodedFrames))
        return longerThanABuffer (resamplingTo (deviceRate));

    return {};
}

/** The buffers a load makes of the reader's claim, step by step as
    decodeAndConvert takes them (toTempo as conversionRefusal has it), for
    the memory budget.
*/
SampleMemoryBudget::Steps loadSteps (const juce::AudioFormatReader& reader, juce::int64 fileBytes, const juce::var& box,
                                     bool toTempo, double deviceRate)
{
    SampleMemoryBudget::Steps steps;
    steps.frames = (double) reader.lengthInSamples;
    steps.channels = (int) reader.numChannels;
    steps.tempoRatio = toTempo ? SampleConversion::readTempoRatio (box) : 0.0;
    steps.throughBlocks = ! toTempo && ! SampleDecoder::mayAllocateBeforeDecoding (reader, steps.frames, fileBytes);
    steps.stretch = hasKey (box, ids::stretch) ? SampleConversion::readStretch (box) : 0.0;
    steps.bandStop = SampleConversion::getFilterMode (box) == SampleConversion::bandStop;
    steps.fileRate = reader.sampleRate;
    steps.deviceRate = deviceRate;
    return steps;
}
} // namespace

//==============================================================================
SampleDecoder::SampleDecoder (Context& contextToUse, juce::AudioFormatManager& formats,
                              const std::atomic<double>& rate, JobHooks jobHooks)
    : context (contextToUse),
      formatManager (formats),
      sampleRate (rate),
      hooks (std::move (jobHooks))
{
}

bool SampleDecoder::isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    return file.getFullPathName().isNotEmpty()
        && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISREG (info.st_mode);
}

bool SampleDecoder::isOpenablePath (const juce::String& path)
{
    // Only the normal form: juce::File would read "~", "." and ".." parts its own way.
    return path.isNotEmpty() && StoredPath::isNormalised (path);
}

bool SampleDecoder::storesSamplesPlain (const juce::AudioFormatReader& reader)
{
    const auto name = reader.getFormatName();
    return name == "WAV file" || name == "AIFF file" || name == "CAF file";
}

bool SampleDecoder::fitsInFile (const juce::AudioFormatReader& reader, juce::int64 fileBytes)
{
    if (reader.lengthInSamples <= 0 || reader.numChannels == 0 || fileBytes <= 0)
        return false;

    // In double: the product of two claims must not overflow.
    const auto samples = (double) reader.lengthInSamples * (double) reader.numChannels;

    if (storesSamplesPlain (reader))
        return samples * (double) juce::jmax (1u, reader.bitsPerSample / 8) <= (double) fileBytes;

    return samples <= (double) fileBytes * maxSamplesPerCompressedByte;
}

bool SampleDecoder::isFileSampleRate (double rate)
{
    return rate >= lowestFileSampleRate && rate <= highestFileSampleRate;
}

bool SampleDecoder::readInChunks (juce::AudioFormatReader& reader, juce::int64 start, int frames, int chunkFrames,
                                  const std::function<float* const*(juce::int64 done)>& into,
                                  const std::function<bool()>& shouldStop)
{
    jassert (chunkFrames > 0);
    const auto channels = (int) reader.numChannels;

    // Counted in 64 bits: within a chunk of INT_MAX frames, an int would
    // overflow on the last step and read from the start again without end.
    for (juce::int64 done = 0; done < frames; done += chunkFrames)
        if (shouldStop() || ! reader.read (into (done), channels, start + done, (int) juce::jmin ((juce::int64) chunkFrames, frames - done)))
            return false;

    return true;
}

bool SampleDecoder::mayAllocateBeforeDecoding (const juce::AudioFormatReader& reader, double frames, juce::int64 fileBytes)
{
    if (storesSamplesPlain (reader) || frames <= (double) framesIn (decodeBlockBytes, reader))
        return true;

    return frames * (double) reader.numChannels <= (double) fileBytes * maxSamplesPerByteBeforeDecoding;
}

juce::String SampleDecoder::headerRefusal (const juce::AudioFormatReader* reader, juce::int64 fileBytes)
{
    if (reader == nullptr || reader->numChannels == 0)
        return unreadableReason;

    if (! (reader->sampleRate > 0.0 && std::isfinite (reader->sampleRate)))
        return noSampleRateReason;

    if (! isFileSampleRate (reader->sampleRate))
        return "its header gives a sample rate of " + hertz (reader->sampleRate) + ", outside " + hertz (lowestFileSampleRate)
             + " to " + hertz (highestFileSampleRate);

    if (reader->lengthInSamples <= 0)
        return noAudioReason;

    if (! fitsInFile (*reader, fileBytes))
        return overlongClaimReason;

    if (reader->lengthInSamples > maxDecodedFrames)
        return "it is longer than " + juce::String (maxDecodedFrames) + " frames";

    return {};
}

std::optional<double> SampleDecoder::lengthInSeconds (const juce::String& path) const
{
    if (! isOpenablePath (path))
        return std::nullopt;

    const juce::File file (path);

    if (! isRegularFile (file))
        return std::nullopt;

    const std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));

    if (reader == nullptr || ! isFileSampleRate (reader->sampleRate) || ! fitsInFile (*reader, file.getSize()))
        return std::nullopt;

    return (double) reader->lengthInSamples / reader->sampleRate;
}

//==============================================================================
std::optional<LoadedSample> SampleDecoder::prepareSample (juce::String& path, const juce::var& box, bool refreshCache,
                                                          juce::String& failure)
{
    if (hooks.shouldStop())
        return std::nullopt;

    path = StoredPath::withForwardSlashes (path);

    try
    {
        return decodeAndConvert (path, box, refreshCache, failure);
    }
    catch (const std::exception& e)
    {
        failure = reasonOf (e);
        return std::nullopt;
    }
}

juce::String SampleDecoder::reasonOf (const std::exception& e)
{
    // Its own text, "std::bad_alloc", tells the user nothing.
    if (dynamic_cast<const std::bad_alloc*> (&e) != nullptr)
        return notEnoughMemoryReason;

    const auto* what = e.what();
    return Utf8Text::stringFromData (what, std::strlen (what));
}

std::optional<LoadedSample> SampleDecoder::decodeAndConvert (const juce::String& path, const juce::var& box, bool refreshCache,
                                                             juce::String& failure)
{
    if (! isOpenablePath (path))
        return std::nullopt;

    const juce::File source (path);

    if (! isRegularFile (source))
        return std::nullopt;

    hooks.setStatusText (source.getFileName());
    hooks.setStatusTitle ("Loading file");

    const auto wantsStretch = hasKey (box, ids::stretch);
    const auto wantsPitchAndTempo = SampleCache::wantsPitchAndTempo (box);

    juce::File cacheFile;

    if (wantsPitchAndTempo)
    {
        cacheFile = getCacheFilePath (source, box);

        if (refreshCache && cacheFile != juce::File() && isRegularFile (cacheFile))
            cacheFile.deleteFile();
    }

    auto fromCache = cacheFile != juce::File() && isRegularFile (cacheFile);

    std::unique_ptr<juce::AudioFormatReader> reader;

    if (fromCache)
    {
        reader.reset (formatManager.createReaderFor (cacheFile));

        // A damaged cache file is replaced by a fresh conversion, once.
        if (reader == nullptr || ! fitsInFile (*reader, cacheFile.getSize()))
        {
            reader.reset();
            cacheFile.deleteFile();
            fromCache = false;
        }
    }

    if (! fromCache)
        reader.reset (formatManager.createReaderFor (source));

    // Checked before anything is allocated for the claim.
    if (const auto why = headerRefusal (reader.get(), (fromCache ? cacheFile : source).getSize()); why.isNotEmpty())
    {
        failure = why;
        return std::nullopt;
    }

    const auto readerRate = reader->sampleRate;
    const auto targetRate = sampleRate.load();

    if (const auto why = conversionRefusal ((double) reader->lengthInSamples, box, ! fromCache && wantsPitchAndTempo,
                                            readerRate, targetRate);
        why.isNotEmpty())
    {
        failure = why;
        return std::nullopt;
    }

    // Held until the record is handed on: loads that start meanwhile on
    // other threads cannot count on the same memory.
    const auto steps = loadSteps (*reader, (fromCache ? cacheFile : source).getSize(), box, ! fromCache && wantsPitchAndTempo,
                                  targetRate);
    auto reservation = SampleMemoryBudget::reserve (SampleMemoryBudget::bytesToLoad (steps), failure, hooks.shouldStop);

    if (! reservation.has_value())
        return std::nullopt;

    if (hooks.shouldStop())
        return std::nullopt;

    LoadedSample record;
    record.fromCache = fromCache;
    record.processKey = SampleCache::makeCacheKey (path, box);
    record.numChannels = (int) reader->numChannels;

    // A cache file carries no metadata: what the loop says about itself stays in its source.
    if (fromCache)
    {
        if (std::unique_ptr<juce::AudioFormatReader> sourceReader { formatManager.createReaderFor (source) })
            AudioFileMetadata::applyTo (AudioFileMetadata::read (source, *sourceReader), record);
    }
    else
    {
        AudioFileMetadata::applyTo (AudioFileMetadata::read (source, *reader), record);
    }

    record.filePath = path;
    record.sampleRate = readerRate;

    if (! fromCache && wantsPitchAndTempo)
    {
        const auto stretched = convertedLength ((double) reader->lengthInSamples, SampleConversion::readTempoRatio (box), false);

        // The stretcher's result is made at the claimed length, and written
        // only once its study pass has read the whole stream: a claim too
        // large for the file to allocate before that must first show that the
        // stream holds it.
        const auto allocatedFirst = mayAllocateBeforeDecoding (*reader, stretched, source.getSize());

        if (! allocatedFirst && ! decodesToItsClaim (*reader, hooks.shouldStop))
        {
            if (! hooks.shouldStop())
                failure = overlongClaimReason;

            return std::nullopt;
        }

        // The stretcher reads the file a chunk at a time: decoding it whole
        // first would hold the input and the result in memory together.
        hooks.setStatusTitle ("Converting sample");
        auto stretchedWhole = false;

        try
        {
            stretchedWhole = SampleConversion::stretchFromReader (*reader, record, SampleConversion::readTempoRatio (box),
                                                                  SampleConversion::readTranspose (box), sampleRate.load(),
                                                                  [this] { return hooks.shouldStop(); });
        }
        catch (const std::bad_alloc&)
        {
            // The system would not reserve a result whose stream was not
            // checked: one that holds less than it claims is refused as such.
            if (! allocatedFirst || decodesToItsClaim (*reader, hooks.shouldStop))
                throw;
        }

        if (! stretchedWhole)
        {
            // Short of a stop, only a read that came up short ends it early.
            if (! hooks.shouldStop())
                failure = overlongClaimReason;

            return std::nullopt;
        }

        reader.reset();

        if (hooks.shouldStop())
            return std::nullopt;

        writeCacheWav (record, source, box);

        // Every later load reads the cache file, whose 24-bit samples are not
        // quite the stretcher's floats: this one plays them too, so a project
        // sounds the same before and after it is saved and opened again.
        takeAudioFromCacheFile (formatManager, cacheFile, record);
    }
    else
    {
        record.numSamples = (juce::uint32) reader->lengthInSamples;

        // Blocks instead of the buffer the system would not reserve: they
        // hold the stream twice at their copy, and are weighed as such,
        // alone beside the loads under way.
        auto blocksRefused = false;
        const auto weighBlocks = [&] {
            auto throughBlocks = steps;
            throughBlocks.throughBlocks = true;
            reservation.reset();
            auto blocks = SampleMemoryBudget::reserve (SampleMemoryBudget::bytesToLoad (throughBlocks), failure, hooks.shouldStop);
            blocksRefused = ! blocks.has_value();

            if (! blocksRefused)
                reservation.emplace (std::move (*blocks));

            return ! blocksRefused;
        };

        if (! decodeWhole (*reader, (fromCache ? cacheFile : source).getSize(), record.buffer, hooks.shouldStop, weighBlocks))
        {
            if (! hooks.shouldStop() && ! blocksRefused)
                failure = overlongClaimReason;

            return std::nullopt;
        }

        reader.reset();

        if (hooks.shouldStop())
            return std::nullopt;
    }

    // The lengths of the steps below were bounded from the header: they fail
    // only where that bound and the step disagree, still with a reason.
    if (wantsStretch)
    {
        hooks.setStatusTitle ("Converting sample");

        if (! SampleConversion::convertSample (record, SampleConversion::readStretch (box)))
        {
            failure = longerThanABuffer (quoted ("stretch"));
            return std::nullopt;
        }
    }

    if (SampleConversion::getFilterMode (box) != 0)
    {
        hooks.setStatusTitle ("Converting sample");
        SampleConversion::applyFilters (record, box);
    }

    if (readerRate != targetRate)
    {
        hooks.setStatusTitle ("Resample file");

        if (! SampleConversion::resample (record, targetRate))
        {
            failure = longerThanABuffer (resamplingTo (targetRate));
            return std::nullopt;
        }
    }

    record.duration = (double) record.numSamples / targetRate;

    if (wantsPitchAndTempo)
    {
        const auto file = getCacheFilePath (source, box);
        record.cacheFile = file == juce::File() ? juce::String() : file.getFullPathName();
    }

    return record;
}

//==============================================================================
bool SampleDecoder::stretchSample (LoadedSample& record, double tempoRatio, float semitones)
{
    hooks.setStatusTitle ("Converting sample");
    return SampleConversion::stretchSample (record, tempoRatio, semitones, sampleRate.load(), [this] { return hooks.shouldStop(); });
}

void SampleDecoder::fadeIn (LoadedSample& record)
{
    SampleConversion::fadeIn (record, sampleRate.load());
}

bool SampleDecoder::convertSample (LoadedSample& record, double stretch)
{
    hooks.setStatusTitle ("Converting sample");
    return SampleConversion::convertSample (record, stretch);
}

void SampleDecoder::applyLowPass (LoadedSample& record, float cutoff)
{
    hooks.setStatusTitle ("Converting sample");
    SampleConversion::applyLowPass (record, cutoff);
}

void SampleDecoder::applyHighPass (LoadedSample& record, float cutoff)
{
    hooks.setStatusTitle ("Converting sample");
    SampleConversion::applyHighPass (record, cutoff);
}

bool SampleDecoder::resample (LoadedSample& record, double targetRate)
{
    hooks.setStatusTitle ("Resample file");
    return SampleConversion::resample (record, targetRate);
}

//==============================================================================
juce::File SampleDecoder::getCacheFilePath (const juce::File& file, const juce::var& box) const
{
    const auto folder = context.appSettings.cacheFolder;

    // Without a usable cache folder nothing is cached.
    if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
        return {};

    return SampleCache::getCacheFilePath (juce::File (folder), file, box);
}

void SampleDecoder::writeCacheWav (const LoadedSample& record, const juce::File& source, const juce::var& box)
{
    if (! SampleCache::wantsPitchAndTempo (box))
        return;

    const auto cacheFile = getCacheFilePath (source, box);

    if (cacheFile == juce::File())
        return;

    if (SampleCache::writeCacheWav (record, cacheFile))
        hooks.cacheFileWritten (cacheFile.getFullPathName());
}
