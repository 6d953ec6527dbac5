/*
 * Copies a RIFF WAVE file into an output stream with INFO fields and the acid chunk set from the
 * given entries. write first has checkLayout walk the chunks, which refuses unsuitable files and
 * notes whether an INFO list and an acid chunk exist. Settings turns the entries into a field list
 * and a finished acid body. copyChunks then replaces those chunks where they stand or inserts them
 * before the audio data, and passes other chunks on unchanged. Its work is repeated for counting
 * and writing, so both runs must produce the same chunks.
 */
#include "engine/samples/WavTagWriter.h"

#include "engine/samples/ChunkCopier.h"
#include "engine/samples/ChunkWalk.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>
#include <vector>

namespace wavTagWriter
{
namespace
{
using Chunk = ChunkCopier::Chunk;

constexpr bool bigEndian = false;

// A LIST INFO chunk is read whole to be rewritten; real ones hold a few
// hundred bytes.
constexpr juce::uint32 maxInfoBytes = 16 * 1024 * 1024;

// The acid chunk as JUCE's WAV reader reads it: flags, root note, two
// reserved fields, beats, meter denominator, meter numerator, tempo.
// Stored in files: never change.
constexpr juce::uint32 acidBytes = 24;

// Only id is raised to upper case, so name must already be upper case: "inam" in a file matches
// "INAM", but a name given as "inam" would match neither. Both need four readable bytes.
bool isIdIgnoringCase (const char* id, const char* name) noexcept
{
    for (int i = 0; i < 4; ++i)
        if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) (unsigned char) id[i])
            != (juce::juce_wchar) (unsigned char) name[i])
            return false;

    return true;
}

juce::uint32 littleEndian32 (const char* bytes) noexcept
{
    return juce::ByteOrder::littleEndianInt (bytes);
}

// Shifting out one byte at a time, lowest first, makes the result independent of the machine's
// byte order: 24 is stored as 18 00 00 00 in hex.
void putLittleEndian32 (char* bytes, juce::uint32 value) noexcept
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = (char) ((value >> (8 * i)) & 0xff);
}

void putLittleEndian16 (char* bytes, juce::uint16 value) noexcept
{
    bytes[0] = (char) (value & 0xff);
    bytes[1] = (char) (value >> 8);
}

/** What the entries set. */
struct Settings
{
    explicit Settings (const juce::StringPairArray& entries)
    {
        // An entry that is present but empty still becomes a field. rewriteInfo then drops the
        // file's own field of that id and appendField writes nothing, so an empty text removes the
        // field, while a missing entry leaves it alone.
        for (auto* id : { WavTagWriter::infoTitle, WavTagWriter::infoSoftware })
            if (entries.containsKey (id))
                infoFields.push_back ({ id, entries[id] });

        // One acid key is enough to replace the whole chunk. Values whose keys are missing are
        // written as 0, not taken over from the file's old chunk.
        for (auto* key : acidKeys())
            if (entries.containsKey (key))
                setsAcid = true;

        if (setsAcid)
            acid = makeAcid (entries);
    }

    static std::vector<const char*> acidKeys()
    {
        return { juce::WavAudioFormat::acidOneShot, juce::WavAudioFormat::acidRootSet,
                 juce::WavAudioFormat::acidStretch, juce::WavAudioFormat::acidDiskBased,
                 juce::WavAudioFormat::acidizerFlag, juce::WavAudioFormat::acidRootNote,
                 juce::WavAudioFormat::acidBeats, juce::WavAudioFormat::acidDenominator,
                 juce::WavAudioFormat::acidNumerator, juce::WavAudioFormat::acidTempo };
    }

    // Builds the 24-byte body at fixed offsets. With one-shot and root set both "1" the flags are
    // 0x01 | 0x02 = 0x03, and a root note of "60" puts 3C 00 in hex at offset 4.
    static juce::MemoryBlock makeAcid (const juce::StringPairArray& entries)
    {
        const auto number = [&entries] (const char* key) { return entries.getValue (key, "0").getIntValue(); };
        // A text that does not start with a number reads as 0, so "true" leaves its bit clear; "1"
        // sets it.
        const auto flag = [&number] (const char* key, juce::uint32 bit) { return number (key) != 0 ? bit : 0u; };

        const auto flags = flag (juce::WavAudioFormat::acidOneShot, 0x01) | flag (juce::WavAudioFormat::acidRootSet, 0x02)
                         | flag (juce::WavAudioFormat::acidStretch, 0x04)
                         | flag (juce::WavAudioFormat::acidDiskBased, 0x08)
                         | flag (juce::WavAudioFormat::acidizerFlag, 0x10);

        // The block starts zeroed because the reserved bytes 6 to 11 are not written below.
        juce::MemoryBlock body (acidBytes, true);
        auto* bytes = static_cast<char*> (body.getData());
        putLittleEndian32 (bytes, flags);
        putLittleEndian16 (bytes + 4, (juce::uint16) number (juce::WavAudioFormat::acidRootNote));
        putLittleEndian32 (bytes + 12, (juce::uint32) number (juce::WavAudioFormat::acidBeats));
        putLittleEndian16 (bytes + 16, (juce::uint16) number (juce::WavAudioFormat::acidDenominator));
        putLittleEndian16 (bytes + 18, (juce::uint16) number (juce::WavAudioFormat::acidNumerator));

        // The float's bit pattern is stored, not a rounded number: 120 is 0x42F00000 and lands in
        // the file as 00 00 F0 42.
        const auto tempo = entries.getValue (juce::WavAudioFormat::acidTempo, "0").getFloatValue();
        juce::uint32 tempoBits = 0;
        static_assert (sizeof (tempo) == sizeof (tempoBits), "the tempo is a 32-bit float");
        std::memcpy (&tempoBits, &tempo, sizeof (tempoBits));
        putLittleEndian32 (bytes + 20, tempoBits);
        return body;
    }

    struct Field
    {
        // Not owned, so the text must outlive the settings; appendField copies exactly four bytes
        // from it.
        const char* id;
        juce::String value;
    };

    std::vector<Field> infoFields;
    bool setsAcid = false;
    juce::MemoryBlock acid;
};

/** The source file's layout, checked before anything is written. */
struct Layout
{
    juce::int64 fileLength = 0;
    juce::int64 end = 0; // where the RIFF chunk's chunks end
    bool hasInfo = false, hasAcid = false;
};

// Moves the stream when the chunk is a LIST of at least four bytes, so a caller must seek again
// before reading the body. Lists of another type, such as "adtl", give false and are copied
// untouched.
bool isInfoList (juce::InputStream& in, const Chunk& chunk)
{
    if (! ChunkWalk::isId (chunk.id, "LIST") || chunk.size < 4)
        return false;

    char type[4] {};
    return in.setPosition (chunk.body) && in.read (type, 4) == 4 && isIdIgnoringCase (type, "INFO");
}

juce::Result checkLayout (juce::InputStream& in, const juce::File& source, Layout& layout)
{
    layout.fileLength = in.getTotalLength();
    char header[12] {};

    if (layout.fileLength < 0 || ! in.setPosition (0))
        return ChunkCopier::cannotRead (source);

    if (in.read (header, 12) != 12)
        return ChunkCopier::unsupported ("not a RIFF WAVE file");

    // These variants keep their real sizes in 64-bit fields elsewhere, so the 32-bit sizes used
    // below would not describe them.
    if (ChunkWalk::isId (header, "RF64") || ChunkWalk::isId (header, "BW64"))
        return ChunkCopier::unsupported (ChunkWalk::isId (header, "RF64") ? "RF64" : "BW64");

    if (! ChunkWalk::isId (header, "RIFF") || ! ChunkWalk::isId (header + 8, "WAVE"))
        return ChunkCopier::unsupported ("not a RIFF WAVE file");

    // The size counts from byte 8 and so includes the four bytes of "WAVE"; less than 4 is
    // impossible in a valid file.
    const auto riffSize = (juce::int64) littleEndian32 (header + 4);

    if (riffSize < 4)
        return ChunkCopier::unsupported ("chunk runs past the end of the file");

    // A size of 1036 puts the end at 1044. In a file of 1050 bytes the last 6 lie outside the
    // walk; in one of 1040 bytes the walk's end is cut back to 1040.
    layout.end = juce::jmin (8 + riffSize, layout.fileLength);

    bool hasFormat = false, hasData = false;

    const auto walked = ChunkCopier::forEachChunk (in, source, bigEndian, layout.end, [&] (const Chunk& chunk) {
        hasFormat = hasFormat || ChunkWalk::isId (chunk.id, "fmt ");
        hasData = hasData || ChunkWalk::isId (chunk.id, "data");
        layout.hasAcid = layout.hasAcid || ChunkWalk::isId (chunk.id, "acid");

        if (isInfoList (in, chunk))
        {
            // Refusing here, before any output, also bounds the memory copyChunks allocates for
            // the list and keeps its casts of the size to int in range.
            if (chunk.size > maxInfoBytes)
                return ChunkCopier::unsupported ("INFO list too large");

            layout.hasInfo = true;
        }

        return juce::Result::ok();
    });

    if (walked.failed())
        return walked;

    if (! hasFormat)
        return ChunkCopier::unsupported ("no \"fmt \" chunk");

    // copyChunks inserts new chunks when it meets the data chunk; without one they would silently
    // be left out.
    if (! hasData)
        return ChunkCopier::unsupported ("no \"data\" chunk");

    return juce::Result::ok();
}

void appendField (juce::MemoryBlock& out, const Settings::Field& field)
{
    if (field.value.isEmpty())
        return;

    // As JUCE's writer stores a field: the text, a terminating zero, and a
    // second zero when that makes the size odd, so the size itself is even.
    const auto textBytes = (juce::uint32) field.value.getNumBytesAsUTF8();
    // "Kick" has 4 bytes and gives (4 + 2) & ~1 = 6, the text and two zeros; "Snare" has 5 and
    // also gives 6, with one zero. The padding is thus 1 or 2 bytes, which the two zeros below
    // cover.
    const auto size = (textBytes + 1 + 1) & ~(juce::uint32) 1;
    char header[8] {};
    std::memcpy (header, field.id, 4);
    putLittleEndian32 (header + 4, size);
    out.append (header, 8);
    out.append (field.value.toRawUTF8(), textBytes);

    const char zeros[2] {};
    out.append (zeros, size - textBytes);
}

/** The body of a LIST INFO chunk with our fields set: in the first list at
    the place of the first field of their id (new ones after the last field),
    and in no other list. Other fields and any bytes after the last field are
    kept as they are.
*/
juce::Result rewriteInfo (const juce::MemoryBlock& body, bool first, const Settings& settings, juce::MemoryBlock& out)
{
    // The body must hold at least the four type bytes, which are copied without a check;
    // isInfoList and the literal "INFO" in copyChunks both ensure that.
    const auto* bytes = static_cast<const char*> (body.getData());
    const auto size = body.getSize();
    std::vector<bool> placed (settings.infoFields.size(), false);

    out.reset();
    out.append (bytes, 4);
    size_t position = 4;

    while (position + 8 <= size)
    {
        const auto fieldSize = (size_t) littleEndian32 (bytes + position + 4);

        // The loop condition keeps size - position - 8 from going below zero, and subtracting
        // instead of adding means a huge claimed size cannot wrap round and pass.
        if (fieldSize > size - position - 8)
            return ChunkCopier::unsupported ("INFO field runs past its list");

        // An odd field is followed by a pad byte, but the last one may lack it. A 5-byte field at
        // position 4 ends at 17, or at 18 if the list has that byte, so position never passes
        // size.
        const auto fieldEnd = position + 8 + fieldSize + ((fieldSize & 1) != 0 && position + 8 + fieldSize < size ? 1 : 0);
        auto owned = false;

        for (size_t i = 0; i < settings.infoFields.size(); ++i)
        {
            if (isIdIgnoringCase (bytes + position, settings.infoFields[i].id))
            {
                owned = true;

                // A repeated field of the same id, or one in a later list, is dropped without a
                // replacement, so the file ends up with a single value.
                if (first && ! placed[i])
                    appendField (out, settings.infoFields[i]);

                placed[i] = true;
            }
        }

        if (! owned)
            out.append (bytes + position, fieldEnd - position);

        position = fieldEnd;
    }

    if (first)
        for (size_t i = 0; i < settings.infoFields.size(); ++i)
            if (! placed[i])
                appendField (out, settings.infoFields[i]);

    // At most 7 bytes are left here, too few for another field header.
    out.append (bytes + position, size - position);
    return juce::Result::ok();
}

/** Sends the tagged chunks to the copier: all of them when it counts, then
    again when it writes.
*/
juce::Result copyChunks (juce::InputStream& in, const juce::File& source, const Layout& layout,
                         const Settings& settings, ChunkCopier& copier)
{
    const auto setsInfo = ! settings.infoFields.empty();
    // Locals, so that each call starts afresh; flags kept from a counting run would make the
    // writing run leave chunks out.
    auto seenInfo = false, seenAcid = false, seenData = false;

    return copier.copyChunks (layout.end, [&] (const Chunk& chunk) {
        auto result = juce::Result::ok();

        // New chunks go in front of the first data chunk only. The data chunk itself is not
        // handled here but falls through to the plain copy at the end.
        if (ChunkWalk::isId (chunk.id, "data") && ! seenData)
        {
            seenData = true;

            if (setsInfo && ! layout.hasInfo)
            {
                juce::MemoryBlock list;
                // A body of just the type skips the field loop, so rewriteInfo builds a new list
                // from our fields alone.
                result = rewriteInfo (juce::MemoryBlock ("INFO", 4), true, settings, list);

                if (result.wasOk())
                    result = copier.putChunk ("LIST", list);
            }

            if (result.wasOk() && settings.setsAcid && ! layout.hasAcid)
                result = copier.putChunk ("acid", settings.acid);

            if (result.failed())
                return result;
        }

        if (setsInfo && isInfoList (in, chunk))
        {
            juce::MemoryBlock body (chunk.size);
            juce::MemoryBlock list;

            if (! in.setPosition (chunk.body) || in.read (body.getData(), (int) chunk.size) != (int) chunk.size)
                return ChunkCopier::cannotRead (source);

            // Only the first list receives our fields. If the title stands in the second list, it
            // is added to the first and removed from the second.
            result = rewriteInfo (body, ! seenInfo, settings, list);
            seenInfo = true;

            if (result.wasOk())
                result = copier.putChunk ("LIST", list);
        }
        else if (settings.setsAcid && ChunkWalk::isId (chunk.id, "acid"))
        {
            // The first acid chunk is replaced in place and further ones are dropped.
            if (! seenAcid)
                result = copier.putChunk ("acid", settings.acid);

            seenAcid = true;
        }
        else
        {
            // Copying up to the next chunk's start, not just the body's size, carries the header
            // and any padding along.
            result = copier.copy (chunk.start, chunk.next - chunk.start);
        }

        return result;
    });
}
} // namespace
} // namespace wavTagWriter

juce::Result WavTagWriter::write (const juce::File& source, juce::OutputStream& target, const juce::StringPairArray& entries)
{
    using namespace wavTagWriter;

    juce::FileInputStream in (source);

    // A folder can be opened like a file on some systems, hence the second test.
    if (! in.openedOk() || ! source.existsAsFile())
        return ChunkCopier::cannotRead (source);

    Layout layout;

    // Must come before writeFile, which needs layout.end, and before the target receives any
    // bytes.
    if (auto result = checkLayout (in, source, layout); result.failed())
        return result;

    const Settings settings (entries);

    return ChunkCopier::writeFile (in, source, bigEndian, "RIFF", "WAVE", layout.end, layout.fileLength,
                                   "too large for a RIFF file", target,
                                   [&] (ChunkCopier& copier) { return copyChunks (in, source, layout, settings, copier); });
}
