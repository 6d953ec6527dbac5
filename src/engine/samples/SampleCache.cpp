#include "engine/samples/SampleCache.h"

#include "model/AtomicFile.h"
#include "model/LockedTemporary.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_cryptography/juce_cryptography.h>

#include <cmath>
#include <limits>

namespace
{
namespace ids = projectIdentifiers;

constexpr int cacheStreamBufferSize = 32768;
constexpr int cacheBitDepth = 24;
constexpr int digestDigits = 64;

/** A ratio-like value ("tempoRatio", "stretch"): anything but a finite number
    above 0 converts as 1, as the conversion itself treats it.
*/
double ratioValue (const juce::var& box, const juce::Identifier& key)
{
    const auto value = VarReader::readNumber (box, key);
    return value.has_value() && *value > 0.0 ? *value : 1.0;
}

/** "transpose" as the stretcher receives it: in single precision, so values
    that only differ beyond it share their keys. Not finite there: 0.
*/
double transposeValue (const juce::var& box)
{
    const auto value = static_cast<double> (static_cast<float> (VarReader::readNumber (box, ids::transpose).value_or (0.0)));
    return std::isfinite (value) ? value : 0.0;
}

juce::int64 cutoffValue (const juce::var& box, const juce::Identifier& key)
{
    if (const auto* value = VarReader::find (box, key))
        return VarReader::toInteger (*value).value_or (0);

    return 0;
}

/** The file a stored path names, for reading its time: either separator is
    accepted, and only an absolute path names a file.
*/
juce::File fileOfPath (const juce::String& path)
{
   #if JUCE_WINDOWS
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
   #else
    const auto native = path.replaceCharacter ('\\', '/');
    return native.startsWithChar ('/') ? juce::File (native) : juce::File();
   #endif
}

/** Hands the writer a stream it may own and delete, while the file stream
    stays ours: its status after the final flush tells whether every byte,
    header included, reached the file.
*/
class BorrowedStream final : public juce::OutputStream
{
public:
    explicit BorrowedStream (juce::FileOutputStream& streamToUse) : stream (streamToUse) {}

    void flush() override                                { stream.flush(); }
    bool setPosition (juce::int64 position) override     { return stream.setPosition (position); }
    juce::int64 getPosition() override                   { return stream.getPosition(); }
    bool write (const void* data, size_t size) override  { return stream.write (data, size); }

private:
    juce::FileOutputStream& stream;
};

/** Writes the whole record to file (empty, as LockedTemporary makes it) and
    flushes it to disk. False on any failure; the caller removes the file.
*/
bool writeWav (const LoadedSample& record, const juce::File& file)
{
    const auto& buffer = record.buffer;
    const auto numChannels = buffer.getNumChannels();
    const auto numFrames = buffer.getNumSamples();

    if (numChannels <= 0 || numFrames <= 0 || ! std::isfinite (record.sampleRate) || record.sampleRate <= 0.0)
        return false;

    // JUCE's writer casts the rate and the bytes a second to int for the
    // header's 32-bit fields: beyond that range the cast is undefined.
    if (! (record.sampleRate * numChannels * (cacheBitDepth / 8) <= (double) std::numeric_limits<int>::max()))
        return false;

    juce::FileOutputStream stream (file, cacheStreamBufferSize);

    if (! stream.openedOk())
        return false;

    {
        juce::WavAudioFormat wav;
        auto borrowed = std::make_unique<BorrowedStream> (stream);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (borrowed.get(), record.sampleRate,
                                                                              (unsigned int) numChannels, cacheBitDepth,
                                                                              {}, 0));
        if (writer == nullptr)
            return false;

        borrowed.release(); // the writer owns it now

        if (! writer->writeFromFloatArrays (buffer.getArrayOfReadPointers(), numChannels, numFrames))
            return false;
    } // the writer's destructor completes the header

    stream.flush();
    return stream.getStatus().wasOk();
}
} // namespace

//==============================================================================
std::function<bool()> SampleCache::writeFailureInjector;

juce::String SampleCache::sha256Hex (const juce::String& text)
{
    return juce::SHA256 (text.toRawUTF8(), text.getNumBytesAsUTF8()).toHexString();
}

juce::String SampleCache::numberText (double value)
{
    // JUCE's text of a double with no fixed decimals is the stream's default
    // form at precision 6 in the classic locale, which is this rule exactly
    // (the tests pin it, should JUCE ever change it).
    return juce::String (value);
}

juce::int64 SampleCache::lastWriteTime (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return 0;

    return file.getLastModificationTime().toMilliseconds();
}

juce::String SampleCache::fileNameKeyText (const juce::File& file, const juce::var& box)
{
    auto text = file.getFullPathName() + "M" + juce::String (lastWriteTime (file));

    if (VarReader::hasProperty (box, ids::transpose))
        text << "P" << numberText (transposeValue (box));

    if (VarReader::hasProperty (box, ids::tempoRatio))
        text << "T" << numberText (ratioValue (box, ids::tempoRatio));

    return text;
}

juce::String SampleCache::processKeyText (const juce::String& path, const juce::var& box)
{
    auto text = path.replaceCharacter ('\\', '/') + "M" + juce::String (lastWriteTime (fileOfPath (path)));

    if (VarReader::hasProperty (box, ids::transpose))
        text << "P" << numberText (transposeValue (box));

    if (VarReader::hasProperty (box, ids::tempoRatio))
        text << "T" << numberText (ratioValue (box, ids::tempoRatio));

    if (VarReader::hasProperty (box, ids::stretch))
        text << "S" << numberText (ratioValue (box, ids::stretch));

    if (VarReader::hasProperty (box, ids::lpf))
        text << "L" << juce::String (cutoffValue (box, ids::lpf));

    if (VarReader::hasProperty (box, ids::hpf))
        text << "H" << juce::String (cutoffValue (box, ids::hpf));

    return text;
}

juce::String SampleCache::makeCacheKey (const juce::String& path, const juce::var& box)
{
    return sha256Hex (processKeyText (path, box));
}

juce::File SampleCache::getCacheFilePath (const juce::File& cacheFolder, const juce::File& source, const juce::var& box)
{
    return cacheFolder.getChildFile (sha256Hex (fileNameKeyText (source, box)) + ".wav");
}

bool SampleCache::wantsPitchAndTempo (const juce::var& box)
{
    return VarReader::hasProperty (box, ids::transpose) || VarReader::hasProperty (box, ids::tempoRatio);
}

//==============================================================================
bool SampleCache::writeCacheWav (const LoadedSample& record, const juce::File& cacheFile)
{
    if (cacheFile == juce::File())
        return false;

    const auto folder = cacheFile.getParentDirectory();

    // What killed writes of any cache file left here, once per run and
    // folder, as every write into a cache of thousands of files would list
    // them all; only the cache's own temporaries, as the folder may be one
    // the user named.
    AtomicFile::removeStaleTemporariesOnce (folder, "cache files", [] (const juce::String& targetName) {
        return isCacheFileName (targetName);
    });

    // Cache files are never rewritten. This test only saves the work: the
    // placing below repeats it as one step with the rename.
    if (cacheFile.exists() || ! folder.isDirectory())
        return false;

    const LockedTemporary locked (cacheFile);
    const auto& temporary = locked.getFile();
    bool written = writeWav (record, temporary);

    if (written && writeFailureInjector != nullptr)
        written = writeFailureInjector();

    const auto placed = written && AtomicFile::placeIfAbsent (temporary, cacheFile);

    if (! written)
        temporary.deleteFile();

    return placed;
}

bool SampleCache::isCacheFileName (const juce::String& fileName)
{
    if (fileName.length() != digestDigits + 4 || ! fileName.endsWith (".wav"))
        return false;

    return fileName.substring (0, digestDigits).containsOnly ("0123456789abcdef");
}
