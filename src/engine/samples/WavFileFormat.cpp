#include "engine/samples/WavFileFormat.h"

#include "engine/samples/ChunkWalk.h"
#include "engine/samples/XmlChunkText.h"

#include <limits>

namespace
{
/** The chunk list of a WAV file as JUCE's reader walks it. */
struct ChunkList
{
    juce::int64 end = -1; ///< where the chunks end; -1 when the stream is not a WAV file
    bool isRF64 = false;
    juce::int64 dataLength = 0; ///< an RF64 file's data length from its "ds64" chunk
};

/** Reads the RIFF or RF64 header at the stream's position, leaving the
    stream at the first chunk.
*/
ChunkList readChunkList (juce::InputStream& stream)
{
    char header[12] {};
    ChunkList list;

    if (stream.read (header, 12) != 12 || ! ChunkWalk::isId (header + 8, "WAVE"))
        return list;

    // An RF64 file gives its real sizes in its first chunk: walk to the
    // stream's end, stepping over the data as JUCE's reader does.
    if (ChunkWalk::isId (header, "RF64"))
    {
        const auto first = stream.getPosition();
        char id[4] {};

        if (stream.read (id, 4) == 4 && ChunkWalk::isId (id, "ds64") && (juce::uint32) stream.readInt() >= 28)
        {
            stream.readInt64(); // the RIFF size
            list.dataLength = stream.readInt64();
        }

        list.isRF64 = true;
        list.end = std::numeric_limits<juce::int64>::max();
        stream.setPosition (first);
        return list;
    }

    if (ChunkWalk::isId (header, "RIFF"))
        list.end = stream.getPosition() - 4 + (juce::int64) (juce::uint32) juce::ByteOrder::littleEndianInt (header + 4);

    return list;
}

/** Whether the rest of the stream holds the length bytes of a chunk body
    that starts at the stream's position (true when its length is unknown).
*/
bool fitsInStream (juce::int64 length, juce::InputStream& in)
{
    const auto total = in.getTotalLength();
    return total < 0 || length <= total - in.getPosition();
}

/** Whether JUCE's reader takes every entry of a label list, from the stream
    at the list's first entry to the list's end, as it reads them: a label or
    note shorter than its identifier, or a text region shorter than its
    fields, makes it read the whole rest of the file as the entry's text,
    once per such entry.
*/
bool labelsAreReadable (juce::InputStream& in, juce::int64 listEnd)
{
    while (in.getPosition() < listEnd && ! in.isExhausted())
    {
        char id[4] {};

        if (in.read (id, 4) != 4)
            return true;

        const auto length = (juce::uint32) in.readInt();
        const auto body = in.getPosition();

        if ((ChunkWalk::isId (id, "labl") || ChunkWalk::isId (id, "note")) && (int) length - 4 < 0)
            return false;

        if (ChunkWalk::isId (id, "ltxt") && (int) (length - 20) < 0)
            return false;

        // As JUCE's reader steps: the padded length in 32 bits.
        if (! in.setPosition (body + (juce::int64) (juce::uint32) (length + (length & 1))))
            return true;
    }

    return true;
}

/** Vorbis in a WAV file: JUCE's reader hands the whole stream to JUCE's own
    Ogg reader, which the program otherwise never runs on a file (Ogg goes
    through libsndfile).
*/
bool isVorbisFormatTag (int tag) noexcept
{
    return tag == 0x674f || tag == 0x6750 || tag == 0x6751 || tag == 0x676f || tag == 0x6770 || tag == 0x6771;
}

/** Judges one chunk as JUCE's reader will take it, with the stream at the
    start of its body: false refuses the file; a chunk JUCE would parse past
    its text or loop over goes into hidden (the position of its id).
*/
bool judgeWavChunk (const char* id, juce::uint32 length, juce::InputStream& in, juce::Array<juce::int64>& hidden)
{
    const auto idAt = in.getPosition() - 8;

    if (ChunkWalk::isId (id, "LIST"))
    {
        // JUCE's reader loops over a label list until its claimed end (the
        // pad byte included), which it never reaches past the end of the
        // file: such a file is refused. Within the file, entries it would
        // read past are hidden with their list.
        const auto padded = (juce::int64) length + (juce::int64) (length & 1);
        const auto overruns = ! fitsInStream (padded, in);
        const auto listEnd = in.getPosition() + padded;
        char type[4] {};

        if (in.read (type, 4) != 4 || ! ChunkWalk::isId (type, "adtl"))
            return true;

        if (overruns)
            return false;

        if (! labelsAreReadable (in, listEnd))
            hidden.add (idAt);

        return true;
    }

    if (ChunkWalk::isId (id, "iXML") || ChunkWalk::isId (id, "axml"))
    {
        // JUCE's reader parses these as XML; a text its parser cannot take,
        // or one longer than the file, is hidden.
        juce::MemoryBlock text;

        if (! fitsInStream (length, in) || (juce::uint32) in.readIntoMemoryBlock (text, (ssize_t) length) != length
            || ! XmlChunkText::isParseable (static_cast<const char*> (text.getData()), text.getSize()))
            hidden.add (idAt);

        return true;
    }

    // Read as JUCE's reader reads it, whatever length the chunk claims.
    if (! ChunkWalk::isId (id, "fmt "))
        return true;

    const auto tag = (int) (juce::uint16) in.readShort();
    return ! isVorbisFormatTag (tag) && (int) (juce::uint16) in.readShort() <= WavFileFormat::maxChannels;
}
} // namespace

WavFileFormat::WavFileFormat() = default;
WavFileFormat::~WavFileFormat() = default;

bool WavFileFormat::isRefused (juce::InputStream& stream)
{
    juce::Array<juce::int64> hidden;
    return isRefused (stream, hidden);
}

bool WavFileFormat::isRefused (juce::InputStream& stream, juce::Array<juce::int64>& hidden)
{
    const auto list = readChunkList (stream);

    if (list.end < 0)
        return false;

    // JUCE's reader adds the data length to a position in 64 bits: a claim
    // near their end would overflow.
    if (list.dataLength > maxRF64DataLength)
        return true;

    const auto judge = [&hidden] (const char* id, juce::uint32 length, juce::InputStream& in) {
        return judgeWavChunk (id, length, in, hidden);
    };

    const auto lengthOf = [&list] (const char* id, juce::uint32 length) {
        return list.isRF64 && list.dataLength > 0 && ChunkWalk::isId (id, "data") ? list.dataLength : (juce::int64) length;
    };

    return ! ChunkWalk::allPlausible (stream, list.end, false, { "bext", "smpl", "inst", "INST", "cue " }, judge, lengthOf);
}

juce::AudioFormatReader* WavFileFormat::createReaderFor (juce::InputStream* sourceStream,
                                                         bool deleteStreamIfOpeningFails)
{
    const auto judge = [] (juce::InputStream& stream, juce::Array<juce::int64>& hidden) {
        return isRefused (stream, hidden);
    };

    const auto open = [this] (juce::InputStream* stream, bool deleteIfFails) {
        return juce::WavAudioFormat::createReaderFor (stream, deleteIfFails);
    };

    return ChunkWalk::openUnlessRefused (sourceStream, deleteStreamIfOpeningFails, judge, open);
}
