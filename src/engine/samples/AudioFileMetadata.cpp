/*
 * Gathers a sound file's metadata as pairs of text and turns them into the fields of a
 * LoadedSample. The read method starts from the pairs JUCE's reader found, then opens the file
 * again, by extension, to add Ogg or FLAC comments or the AIFF application text; pairs already
 * present win over added ones. The applyTo method works on the pairs alone: the acid values come
 * first, and the general tempo, time signature and software entries step in where those leave a
 * zero or no text.
 */
#include "engine/samples/AudioFileMetadata.h"

#include "engine/samples/AiffTagWriter.h"
#include "engine/samples/ChunkWalk.h"
#include "model/Utf8Text.h"
#include "model/VarReader.h"

// Keeps vorbisfile.h from defining its static callback tables, which nothing here uses; it must
// stand before the include.
#define OV_EXCLUDE_STATIC_CALLBACKS 1
#include <FLAC/metadata.h>
#include <vorbis/vorbisfile.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>

namespace
{
const char* const tableKeys[] = { AudioFileMetadata::acidTempo,     AudioFileMetadata::acidNumerator,
                                  AudioFileMetadata::acidDenominator, AudioFileMetadata::acidBeats,
                                  AudioFileMetadata::acidRootNote,  AudioFileMetadata::tempo,
                                  AudioFileMetadata::timeSignature, AudioFileMetadata::keySignature,
                                  AudioFileMetadata::programData,   AudioFileMetadata::infoSoftware };

juce::juce_wchar toLowerAscii (juce::juce_wchar c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

bool equalsIgnoringAsciiCase (const juce::String& text, const char* key) noexcept
{
    auto t = text.getCharPointer();

    // A text shorter than the key needs no length check: its terminating zero differs from the
    // key's character, so the loop returns before stepping past the end.
    for (auto* k = key; *k != 0; ++k, ++t)
        if (toLowerAscii (*t) != toLowerAscii ((juce::juce_wchar) (unsigned char) *k))
            return false;

    // Turns away a text that merely begins with the key, such as "tempos" against "tempo".
    return t.isEmpty();
}

/** The table's spelling of a comment field name, or the name as it stands. */
juce::String keyForField (const juce::String& fieldName)
{
    for (auto* key : tableKeys)
        if (equalsIgnoringAsciiCase (fieldName, key))
            return key;

    return fieldName;
}

/** Adds one FIELD=value comment (raw bytes, not terminated) unless its key is there already. */
void addComment (const char* entry, size_t length, juce::StringPairArray& metadata)
{
    if (entry == nullptr || length == 0)
        return;

    const auto decoded = Utf8Text::strictString (entry, length);

    if (! decoded.has_value())
        return;

    const auto& text = *decoded;
    const auto equals = text.indexOfChar ('=');

    // Skips an entry with no equals sign (-1) and one with an empty name (0). Only the first sign
    // splits, so "A=b=c" gives the key A and the value "b=c".
    if (equals <= 0)
        return;

    const auto key = keyForField (text.substring (0, equals));

    // When a field repeats, its first value stays.
    if (! metadata.containsKey (key))
        metadata.set (key, text.substring (equals + 1));
}

// A FIFO or device would block or misbehave in the decoders' own file I/O.
bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

void addOggComments (const juce::File& file, juce::StringPairArray& metadata)
{
    OggVorbis_File vorbisFile {};

    // On failure ov_fopen closes the file and clears the structure itself.
    if (ov_fopen (file.getFullPathName().toRawUTF8(), &vorbisFile) != 0)
        return;

    // The index -1 asks for the current bitstream. The comments belong to vorbisFile, so they must
    // be decoded before ov_clear frees them.
    if (const auto* comments = ov_comment (&vorbisFile, -1))
        for (int i = 0; i < comments->comments; ++i)
            if (comments->user_comments != nullptr && comments->comment_lengths != nullptr
                && comments->comment_lengths[i] > 0)
                addComment (comments->user_comments[i], (size_t) comments->comment_lengths[i], metadata);

    ov_clear (&vorbisFile);
}

void addFlacComments (const juce::File& file, juce::StringPairArray& metadata)
{
    FLAC__StreamMetadata* tags = nullptr;

    if (! FLAC__metadata_get_tags (file.getFullPathName().toRawUTF8(), &tags) || tags == nullptr)
        return;

    // Refers into the object the library allocated for us, so the delete has to come after the
    // loop.
    const auto& comments = tags->data.vorbis_comment;

    for (FLAC__uint32 i = 0; i < comments.num_comments; ++i)
        addComment (reinterpret_cast<const char*> (comments.comments[i].entry),
                    (size_t) comments.comments[i].length, metadata);

    FLAC__metadata_object_delete (tags);
}

// Our document is a few hundred bytes; a larger application chunk is not ours.
constexpr juce::uint32 maxApplicationBytes = 16 * 1024 * 1024;

/** Adds the text of the first application chunk of our signature that holds
    valid UTF-8 as "KORVANI_DATA", unless the key is there already.
*/
void addAiffApplicationData (const juce::File& file, juce::StringPairArray& metadata)
{
    if (metadata.containsKey (AudioFileMetadata::programData))
        return;

    juce::FileInputStream in (file);
    char header[12] {};

    if (! in.openedOk() || in.read (header, 12) != 12 || ! ChunkWalk::isId (header, "FORM")
        || ! (ChunkWalk::isId (header + 8, "AIFF") || ChunkWalk::isId (header + 8, "AIFC")))
        return;

    const auto end = 8 + (juce::int64) juce::ByteOrder::bigEndianInt (header + 4);
    const auto total = in.getTotalLength();

    // Returning true moves on to the next chunk, so a foreign, cut or undecodable one does not end
    // the search. The walk's own result is ignored, as false here can simply mean the text was
    // found.
    ChunkWalk::allPlausible (in, end, true, {}, [&] (const char* id, juce::uint32 length, juce::InputStream& stream) {
        // The length is held against the cap and the bytes left before a buffer of that size is
        // allocated; the cap also keeps the later cast to int in range.
        if (! ChunkWalk::isId (id, "APPL") || length < 4 || length > maxApplicationBytes
            || (juce::int64) length > total - stream.getPosition())
            return true;

        char signature[4] {};

        if (stream.read (signature, 4) != 4 || ! ChunkWalk::isId (signature, AiffTagWriter::signature))
            return true;

        const auto textBytes = (size_t) length - 4;
        juce::MemoryBlock text (textBytes);

        if (textBytes == 0 || stream.read (text.getData(), (int) textBytes) != (int) textBytes)
            return true;

        const auto decoded = Utf8Text::strictString (static_cast<const char*> (text.getData()), textBytes);

        if (! decoded.has_value())
            return true;

        metadata.set (AudioFileMetadata::programData, *decoded);
        return false; // the first one counts
    });
}

int roundedTempo (const juce::String& text)
{
    // Not juce::String::getDoubleValue: a long exponent overflows its int.
    const auto number = VarReader::toNumber (juce::var (text));

    // Written as a negated comparison so that NaN, which compares false, is turned away too. Zero
    // is what applyTo treats as no tempo.
    if (! number.has_value() || ! (*number > 0.0))
        return 0;

    const auto value = *number;
    const auto rounded = std::round (value);  // halves away from zero
    // The limit is tested while the value is still a double, because converting one beyond int's
    // range is undefined. 119.5 gives 120, and 0.4 gives 0.
    return rounded >= (double) std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                               : (int) rounded;
}
} // namespace

juce::StringPairArray AudioFileMetadata::read (const juce::File& file, const juce::AudioFormatReader& reader)
{
    // JUCE's readers make these strings of the file's bytes unchecked.
    juce::StringPairArray metadata;

    for (int i = 0; i < reader.metadataValues.size(); ++i)
        metadata.set (Utf8Text::safe (reader.metadataValues.getAllKeys()[i]),
                      Utf8Text::safe (reader.metadataValues.getAllValues()[i]));

    // The test ignores case and takes a list split by semicolons. A file with another extension,
    // such as .wav, keeps just the pairs from JUCE's reader.
    const auto isOgg = file.hasFileExtension (".ogg");
    const auto isFlac = file.hasFileExtension (".flac");
    const auto isAiff = file.hasFileExtension (".aif;.aiff");

    if ((isOgg || isFlac || isAiff) && isRegularFile (file))
    {
        if (isOgg)
            addOggComments (file, metadata);
        else if (isFlac)
            addFlacComments (file, metadata);
        else
            addAiffApplicationData (file, metadata);
    }

    return metadata;
}

void AudioFileMetadata::applyTo (const juce::StringPairArray& metadata, LoadedSample& record)
{
    // Missing, empty or non-numeric text parses as 0, which the fallbacks below read as not given.
    // The root note has no fallback, so its 0 can mean either absent or a stored 0.
    record.tempo = parseInteger (metadata.getValue (acidTempo, "0"));
    record.numerator = parseInteger (metadata.getValue (acidNumerator, "0"));
    record.denominator = parseInteger (metadata.getValue (acidDenominator, "0"));
    record.beats = parseInteger (metadata.getValue (acidBeats, "0"));
    record.rootNote = parseInteger (metadata.getValue (acidRootNote, {}));

    if (record.tempo == 0)
    {
        const auto text = metadata.getValue (tempo, {});

        if (text.isNotEmpty())
            record.tempo = roundedTempo (text);
    }

    // One zero is enough to look for a replacement, but both numbers are replaced together or not
    // at all. An acid 3 and 0 with the text "6/8" becomes 6 and 8; with "6/x" it stays 3 and 0.
    if (record.numerator == 0 || record.denominator == 0)
    {
        const auto text = metadata.getValue (timeSignature, {});

        if (text.containsChar ('/'))
        {
            const auto numerator = parseInteger (text.upToFirstOccurrenceOf ("/", false, false).trim());
            const auto denominator = parseInteger (text.fromFirstOccurrenceOf ("/", false, false).trim());

            if (numerator > 0 && denominator > 0)
            {
                record.numerator = numerator;
                record.denominator = denominator;
            }
        }
    }

    record.keyText = metadata.getValue (keySignature, {}).trim();

    record.metadataJson = metadata.getValue (programData, {});

    if (record.metadataJson.isEmpty())
    {
        const auto software = metadata.getValue (infoSoftware, {});

        // Only software text that opens like a JSON object is taken; a plain program name is
        // passed over. The text is stored with its leading blanks and is not parsed here.
        if (software.trimStart().startsWithChar ('{'))
            record.metadataJson = software;
    }
}

// Reads blanks, one optional sign, then digits up to the first other character: " 12abc" gives 12,
// while "abc" and "--5" give 0. Values out of range are clamped to int's ends.
int AudioFileMetadata::parseInteger (const juce::String& text)
{
    // One above the largest int, which is the magnitude of the smallest: 2147483648.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;

    auto c = text.getCharPointer();

    while (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\v' || *c == '\f' || *c == '\r')
        ++c;

    const bool negative = (*c == '-');

    if (*c == '-' || *c == '+')
        ++c;

    juce::int64 value = 0;

    // Capping at each digit keeps the 64-bit product far from overflow however long the text is.
    // "9999999999" stops at 2147483648 and is returned as 2147483647, or with a minus sign as
    // -2147483648.
    for (; *c >= '0' && *c <= '9'; ++c)
        value = juce::jmin (limit, value * 10 + (juce::int64) (*c - '0'));

    if (negative)
        return (int) -value;  // -limit is INT_MIN

    return (int) juce::jmin (value, limit - 1);
}
