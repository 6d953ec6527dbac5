/*
 * Writes a box's settings into the tags of an audio file on disk without changing the audio. The
 * path is checked and its links followed, then the settings become one text document that goes
 * into the tags the file's extension calls for. A tagged copy is written beside the file, opened
 * again and compared with the source in audio shape and document, and takes the file's place only
 * when both match. Each step returns its failure as text, and an empty string means success. Steps
 * that fail after the copy has been opened delete it, so the order of checking, copying, verifying
 * and replacing must stay.
 */
#include "engine/samples/SampleMetadataWriter.h"

#include "engine/samples/AiffTagWriter.h"
#include "engine/samples/AudioFileMetadata.h"
#include "engine/samples/AudioFormats.h"
#include "engine/samples/FlacTagWriter.h"
#include "engine/samples/OggTagWriter.h"
#include "engine/samples/WavTagWriter.h"
#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/CheckedOutputStream.h"
#include "model/Identifiers.h"
#include "model/LoadedSample.h"
#include "model/SampleMetadata.h"
#include "model/Utf8Text.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace sampleMetadataWriter
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int defaultTempo = 120;
constexpr int rootNoteBase = 60;
constexpr std::array<int, 4> keyBlockStarts { 1, 21, 41, 61 };
// Indexed by a key's distance from the start of its block, so each block covers 17 keys: 1 to 17,
// 21 to 37, 41 to 57 and 61 to 77. Keys between the blocks, such as 18 to 20, have no entry.
constexpr std::array<int, 17> semitones { 0, 1, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 8, 9, 10, 10, 11 };

const char* const temporaryMark = "_kvtmp";

juce::String lowerExtension (const juce::String& path)
{
    // A dot counts only after the last separator, so "/a.b/song" has no extension. The result
    // keeps its dot, as in ".wav", which the comparisons below rely on.
    const auto separator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    const auto dot = path.lastIndexOfChar ('.');
    return dot > separator ? path.substring (dot).toLowerCase() : juce::String();
}

/** The box as the document describes it: a loop exactly when isLoop says so. */
juce::var boxOfKind (const juce::var& box, bool isLoop)
{
    const auto wanted = isLoop ? BoxType::loop : BoxType::sample;

    if (boxTypeOf (box) == wanted || box.getDynamicObject() == nullptr)
        return box;

    // A juce::var shares its object with its copies, so the type is set on a clone and the
    // caller's box stays as it was.
    auto copy = box.getDynamicObject()->clone();
    copy->setProperty (ids::type, static_cast<int> (wanted));
    return juce::var (copy.get());
}

int loopTempo (const juce::var& box)
{
    // A box without a positive tempo gets the default, so the tags never carry 0 or less.
    const auto obpm = BoxKeys::getObpm (box);
    return obpm > 0 ? obpm : defaultTempo;
}

/** The file a link names, all the way down; the file itself otherwise.
    Nothing when that file's path is not strict UTF-8: like every name from
    outside, it is taken only as text that means the same to every reader.
*/
std::optional<juce::File> followLinks (const juce::File& file)
{
    if (! file.isSymbolicLink())
        return file;

    // Given no buffer, realpath allocates the result, so it must be freed before either return.
    if (auto* resolved = ::realpath (file.getFullPathName().toRawUTF8(), nullptr))
    {
        const auto path = Utf8Text::strictString (resolved);
        ::free (resolved);

        if (! path.has_value())
            return std::nullopt;

        return juce::File (*path);
    }

    return file;
}

/** A sibling no other writer picks: the stem, this process, a counter and a
    random part, then the lower-case extension the readers are chosen by. A
    long name is cut (at a character) so the whole fits a folder entry's 255
    bytes: what follows it keeps the temporary unique. */
juce::File uniqueTemporary (const juce::File& target, const juce::String& extension)
{
    static std::atomic<juce::uint32> counter { 0 };
    // One generator per thread: JUCE's shared system generator is not safe
    // against two writers at once.
    thread_local juce::Random random;
    constexpr std::size_t maxNameBytes = 255;

    for (;;)
    {
        // For example "_kvtmp.4321-1-9f3c2a10.wav" has 26 bytes, which leaves 229 for the stem.
        // The jmin below keeps the unsigned subtraction from wrapping.
        const auto tail = juce::String (temporaryMark) + "." + juce::String ((int) ::getpid()) + "-" + juce::String (++counter)
                        + "-" + juce::String::toHexString (random.nextInt()) + extension;
        const auto tailBytes = std::strlen (tail.toRawUTF8());
        const auto stem = Utf8Text::leadingBytes (target.getFileNameWithoutExtension(),
                                                  maxNameBytes - juce::jmin (maxNameBytes, tailBytes));
        const auto candidate = target.getSiblingFile (stem + tail);

        if (! candidate.exists())
            return candidate;
    }
}

bool userMayReplace (const juce::File& target)
{
    // On POSIX, renaming over a file needs rights on its folder only, so the file is asked about
    // as well: otherwise a read-only file could be replaced.
    return ::access (target.getFullPathName().toRawUTF8(), W_OK) == 0
        && ::access (target.getParentDirectory().getFullPathName().toRawUTF8(), W_OK | X_OK) == 0;
}

juce::Result copyTagged (const juce::String& extension, const juce::File& source, juce::OutputStream& target,
                         const juce::StringPairArray& entries)
{
    if (extension == ".wav")
        return WavTagWriter::write (source, target, entries);

    if (extension == ".aif" || extension == ".aiff")
        return AiffTagWriter::write (source, target, entries);

    if (extension == ".flac")
        return FlacTagWriter::write (source, target, entries);

    // Whatever is left is treated as Ogg, so the extension must have passed isTaggableAudioFile
    // first.
    return OggTagWriter::write (source, target, entries);
}

struct AudioShape
{
    double sampleRate = 0.0;
    unsigned int numChannels = 0;
    juce::int64 lengthInSamples = 0;
    unsigned int bitsPerSample = 0;

    bool operator== (const AudioShape& other) const
    {
        // The rate is compared exactly, with no tolerance: a copy of the same audio must claim the
        // same numbers.
        return sampleRate == other.sampleRate && numChannels == other.numChannels
            && lengthInSamples == other.lengthInSamples && bitsPerSample == other.bitsPerSample;
    }
};

AudioShape shapeOf (const juce::AudioFormatReader& reader)
{
    return { reader.sampleRate, reader.numChannels, reader.lengthInSamples, reader.bitsPerSample };
}

/** Whether the copy opens as the source did and carries the document. */
bool readsBack (juce::AudioFormatManager& formats, const juce::File& copy, const AudioShape& expected,
                const juce::String& document)
{
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (copy));

    if (reader == nullptr || ! (shapeOf (*reader) == expected))
        return false;

    // The document is taken from the copy through AudioFileMetadata, not from the entries just
    // written, so a tag that was dropped or altered shows up as a difference.
    LoadedSample record;
    AudioFileMetadata::applyTo (AudioFileMetadata::read (copy, *reader), record);
    return record.metadataJson == document;
}
} // namespace
} // namespace sampleMetadataWriter

namespace local = sampleMetadataWriter;

juce::String SampleMetadataWriter::writeSampleMetadata (const juce::String& filePath, const juce::var& box, bool isLoop)
{
    return writeSampleMetadata (filePath, box, isLoop, {});
}

juce::String SampleMetadataWriter::writeSampleMetadata (const juce::String& filePath, const juce::var& box, bool isLoop,
                                                        const FileSystem& fileSystem)
{
    // Messages name the path the caller gave, even when a link leads elsewhere.
    const auto missing = "File does not exist: " + filePath;

    // Checked before a juce::File is made, which expects an absolute path.
    if (filePath.isEmpty() || ! juce::File::isAbsolutePath (filePath))
        return missing;

    const juce::File given (filePath);

    if (! given.existsAsFile())
        return missing;

    // Working on the linked file puts the temporary in that file's folder and leaves the link
    // itself in place.
    const auto followed = local::followLinks (given);

    if (! followed.has_value())
        return "Cannot read audio file: " + filePath;

    const auto target = *followed;
    // Built once, because the same text is written into the tags and later compared with what the
    // copy gives back.
    const auto document = SampleMetadata::toJson (local::boxOfKind (box, isLoop));

    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);

    local::AudioShape shape;

    {
        // The scope closes this reader before the file is copied and replaced; only the shape is
        // kept for the comparison.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (target));

        if (reader == nullptr)
            return "Cannot read audio file: " + filePath;

        shape = local::shapeOf (*reader);
    }

    const auto extension = local::lowerExtension (target.getFullPathName());

    // An earlier run's leftover of exactly our name goes first; nothing else is touched.
    const auto leftover = target.getSiblingFile (temporaryStem (target) + extension);

    if (leftover.existsAsFile())
        leftover.deleteFile();

    // Being readable is not enough: copyTagged would hand any other extension to the Ogg writer.
    if (! isTaggableAudioFile (target.getFullPathName()))
        return "Unsupported audio format for metadata writing: " + extension;

    auto entries = extension == ".wav"                         ? buildWavMetadata (box, isLoop, document)
                 : extension == ".ogg" || extension == ".flac" ? buildVorbisMetadata (box, isLoop, document)
                                                               : juce::StringPairArray (true);

    if (extension == ".wav")
        entries.set (acidRootSet, keyHasRoot (BoxKeys::getKey (box)) ? "1" : "0");
    else if (extension == ".aif" || extension == ".aiff")
        entries.set (AudioFileMetadata::programData, document);

    const auto mayReplace = fileSystem.mayReplace != nullptr ? fileSystem.mayReplace : local::userMayReplace;

    // Asked before the temporary exists, so a refusal leaves nothing to delete.
    if (! mayReplace (target))
        return "Cannot delete original file to replace with tagged version";

    const auto temporary = local::uniqueTemporary (target, extension);
    auto opened = fileSystem.openStream != nullptr ? fileSystem.openStream (temporary) : AtomicFile::openForWriting (temporary);

    if (opened == nullptr)
    {
        // A failed opening may still have created the file.
        temporary.deleteFile();
        return "Cannot create temp file for writing";
    }

    bool writeFailed = false;
    juce::Result copied = juce::Result::ok();

    {
        // The stream reports into writeFailed, which therefore outlives it and is read only after
        // the close. Closing also has to come before readsBack, which opens the copy by its path.
        CheckedOutputStream stream (std::move (opened), writeFailed);
        copied = local::copyTagged (extension, target, stream, entries);
        stream.close();
    }

    const auto fail = [&temporary] (const juce::String& reason) {
        temporary.deleteFile();
        return reason;
    };

    if (copied.failed())
        return fail (copied.getErrorMessage());

    // The order matters: a copy whose writing failed is not opened at all.
    if (writeFailed || ! local::readsBack (formats, temporary, shape, document))
        return fail ("Failed to write audio data");

    struct stat info = {};

    // The mask keeps the permission bits and drops the file type, so 0100644 becomes 0644. This
    // comes before the replacement, so the copy already has the original's mode when it takes over
    // the name.
    if (::stat (target.getFullPathName().toRawUTF8(), &info) == 0)
        ::chmod (temporary.getFullPathName().toRawUTF8(), info.st_mode & 07777);

    // Up to here the original has only been read, so every earlier failure leaves its contents as
    // they were.
    const auto replaced = fileSystem.replace != nullptr ? fileSystem.replace (temporary, target)
                                                        : AtomicFile::replace (temporary, target);

    if (! replaced)
        return fail ("Cannot move tagged file to original location");

    return {};
}

//==============================================================================
bool SampleMetadataWriter::isTaggableAudioFile (const juce::String& filePath)
{
    const auto extension = local::lowerExtension (filePath);
    return extension == ".wav" || extension == ".ogg" || extension == ".flac" || extension == ".aiff"
        || extension == ".aif";
}

juce::StringPairArray SampleMetadataWriter::buildWavMetadata (const juce::var& box, bool isLoop, const juce::String& document)
{
    // Keys are compared without regard to case, so setting one again in another case replaces its
    // value.
    juce::StringPairArray entries (true);
    const auto name = BoxKeys::getName (box);

    if (name.isNotEmpty())
        entries.set ("INAM", name);

    entries.set ("ISFT", document);

    if (isLoop)
    {
        entries.set (AudioFileMetadata::acidTempo, juce::String (local::loopTempo (box)));
        entries.set (AudioFileMetadata::acidNumerator, "4");
        entries.set (AudioFileMetadata::acidDenominator, "4");
        // Length is multiplied by the four beats of the 4/4 written above: a length of 8 gives 32
        // beats.
        entries.set (AudioFileMetadata::acidBeats, juce::String (BoxKeys::getLength (box) * 4));
    }

    entries.set (AudioFileMetadata::acidRootNote, juce::String (keyToRootNote (BoxKeys::getKey (box))));
    // Only a loop box whose loop setting is on gets "0"; a sample gets "1" whatever that setting
    // says.
    entries.set ("acid one shot", isLoop && BoxKeys::getLoop (box) ? "0" : "1");
    return entries;
}

juce::StringPairArray SampleMetadataWriter::buildVorbisMetadata (const juce::var& box, bool isLoop, const juce::String& document)
{
    juce::StringPairArray entries (true);
    const auto name = BoxKeys::getName (box);

    if (name.isNotEmpty())
        entries.set ("TITLE", name);

    // The document has a key of its own here, while buildWavMetadata puts it under ISFT.
    entries.set (AudioFileMetadata::programData, document);

    if (isLoop)
        entries.set ("BPM", juce::String (local::loopTempo (box)));

    return entries;
}

int SampleMetadataWriter::keyToRootNote (int key) noexcept
{
    // Key 25 lies 4 past the block start 21, and entry 4 is 3, so the note is 63. The blocks do
    // not overlap, so at most one matches.
    for (const auto start : local::keyBlockStarts)
        if (key >= start && key < start + (int) local::semitones.size())
            return local::rootNoteBase + local::semitones[(size_t) (key - start)];

    return local::rootNoteBase;
}

bool SampleMetadataWriter::keyHasRoot (int key) noexcept
{
    // Must use the same range test as keyToRootNote, or the root flag and the root note in a WAV
    // would disagree.
    for (const auto start : local::keyBlockStarts)
        if (key >= start && key < start + (int) local::semitones.size())
            return true;

    return false;
}

juce::String SampleMetadataWriter::temporaryStem (const juce::File& file)
{
    // Without process number, counter or random part, this differs from the names uniqueTemporary
    // makes: "song.wav" gives "song_kvtmp".
    return file.getFileNameWithoutExtension() + local::temporaryMark;
}
