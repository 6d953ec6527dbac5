/*
 * Builds small AIFF and AIFF-C files in memory and checks which of them the registered reader
 * opens and which it refuses. The small builders make chunk bodies, and aiff() sets them between a
 * COMM and an SSND chunk inside one FORM. The first test runs each file through the format found
 * by extension. The second calls isRefused on streams directly and checks that a refused stream
 * stays with its caller. Chunk headers carry the true body size, so a false claim is either part
 * of a body or patched in afterwards.
 */
#include "engine/samples/AiffFileFormat.h"
#include "engine/samples/AudioFormats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One chunk before it is framed: a four-character id and the bare body. aiff() adds the size field
// and the pad byte, so neither belongs in body.
struct Chunk
{
    const char* id;
    juce::MemoryBlock body;
};

juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (const auto value : values)
    {
        // The cast keeps the low eight bits, so callers can pass 0xac or 0xff as plain ints.
        const auto byte = (char) value;
        block.append (&byte, 1);
    }

    return block;
}

/** A 16-bit stereo AIFF file of four silent frames at 44.1 kHz, with the
    given chunks before its sound data.
*/
juce::MemoryBlock aiff (const std::vector<Chunk>& extra, const char* form = "AIFF", int channels = 2, int bits = 16)
{
    // The last ten bytes are the sample rate as an 80-bit float. 0x400e is the bias 16383 plus
    // exponent 15, and the mantissa starts with 0xac44, which is 44100 with its top bit set.
    std::vector<Chunk> chunks {
        { "COMM", bytes ({ channels >> 8, channels & 0xff, 0, 0, 0, 4, 0, bits, 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 }) },
    };
    chunks.insert (chunks.end(), extra.begin(), extra.end());
    // Eight bytes of offset and block size, then 4 frames * 2 channels * 2 bytes = 16 bytes of
    // silence. The size is fixed, so it matches the default arguments and is more than enough for
    // 8-bit mono.
    juce::MemoryBlock sound (8 + 16, true);
    chunks.push_back ({ "SSND", sound });

    juce::MemoryOutputStream body;
    body.write (form, 4);

    for (const auto& chunk : chunks)
    {
        body.write (chunk.id, 4);
        body.writeIntBigEndian ((int) chunk.body.getSize());
        body.write (chunk.body.getData(), chunk.body.getSize());

        // Chunks start at even offsets. The pad byte is not counted in the size written above.
        if ((chunk.body.getSize() & 1) != 0)
            body.writeByte (0);
    }

    juce::MemoryOutputStream file;
    file.write ("FORM", 4);
    // The FORM size covers the type and the chunks, but not the eight bytes of "FORM" and the size
    // itself.
    file.writeIntBigEndian ((int) body.getDataSize());
    file.write (body.getData(), body.getDataSize());
    return file.getMemoryBlock();
}

/** count, then two markers named "A" and "B" (eight bytes each). */
juce::MemoryBlock markers (int count)
{
    // Each marker is an id (2 bytes), a position (4), a name length (1) and a one-letter name.
    // Only count varies, so markers (3) claims 24 bytes of entries where 16 follow.
    return bytes ({ count >> 8, count & 0xff, 0, 1, 0, 0, 0, 0, 1, 'A', 0, 2, 0, 0, 0, 2, 1, 'B' });
}

/** A category chunk: four bytes, a 50-byte entry per tag, then extra bytes. */
juce::MemoryBlock categories (std::initializer_list<const char*> tags, int extra)
{
    juce::MemoryBlock body (4, true);

    for (const auto* tag : tags)
    {
        juce::MemoryBlock entry (50, true);
        // Copied without its terminator; the zeroed rest of the entry ends the tag. A tag must
        // stay below 50 characters for that.
        entry.copyFrom (tag, 0, std::strlen (tag));
        body.append (entry.getData(), entry.getSize());
    }

    body.append (juce::MemoryBlock ((size_t) extra, true).getData(), (size_t) extra);

    // A lone byte left is a tag start JUCE tests.
    if (extra > 0)
        static_cast<char*> (body.getData())[body.getSize() - (size_t) extra] = 'T';

    return body;
}

TEST (AiffFileFormat, RefusesMarkerAndCommentCountsTheirChunksCannotHold)
{
    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);

    const struct
    {
        const char* name;
        juce::MemoryBlock file;
        bool opens;
    } cases[] = {
        { "no markers", aiff ({}), true },
        { "two markers", aiff ({ { "MARK", markers (2) } }), true },
        { "AIFF-C, two markers", aiff ({ { "MARK", markers (2) } }, "AIFC"), true },
        { "one comment", aiff ({ { "COMT", bytes ({ 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 'x', 0 }) } }), true },
        { "65535 markers claimed twice", aiff ({ { "MARK", markers (65535) }, { "MARK", markers (65535) } }), false },
        { "three markers claimed", aiff ({ { "MARK", markers (3) } }), false },
        { "comments claimed in an empty chunk", aiff ({ { "COMT", bytes ({ 0x40, 0 }) } }), false },
        { "a marker chunk too short for its count", aiff ({ { "MARK", bytes ({ 0 }) } }), false },
        { "an instrument chunk", aiff ({ { "INST", juce::MemoryBlock (20, true) } }), true },
        { "category tags", aiff ({ { "cate", categories ({ "Drums", "Jazz" }, 0) } }), true },
        { "category tags ending in a cut one", aiff ({ { "cate", categories ({ "Drums" }, 1) } }), false },
        { "category tags ending in two bytes", aiff ({ { "cate", categories ({ "Drums", "Bass" }, 2) } }), false },
        { "8 bits", aiff ({}, "AIFF", 1, 8), true },
        { "4 bits: no whole byte per frame, a division by zero", aiff ({}, "AIFF", 1, 4), false },
        { "12 bits", aiff ({}, "AIFF", 2, 12), false },
        { "1000 channels: frames larger than JUCE's read buffer", aiff ({}, "AIFF", 1000, 32), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // As a file is opened: by the format of its extension.
        auto* format = formats.findFormatForFileExtension ("aiff");
        ASSERT_NE (format, nullptr);
        // The stream refers to c.file without copying it, so the case has to outlive the reader.
        // With true, a failed open deletes the stream; after a successful one the reader owns it.
        std::unique_ptr<juce::AudioFormatReader> reader (
            format->createReaderFor (new juce::MemoryInputStream (c.file, false), true));

        if (c.opens)
        {
            ASSERT_NE (reader, nullptr);
            EXPECT_EQ (reader->getFormatName(), "AIFF file");
            EXPECT_EQ (reader->lengthInSamples, 4);

            // And it reads.
            juce::AudioBuffer<float> buffer ((int) reader->numChannels, 4);
            // A refusal check that let a file through with unusable frames would show here, not at
            // opening.
            EXPECT_TRUE (reader->read (&buffer, 0, 4, 0, true, true));
        }
        else
        {
            EXPECT_EQ (reader, nullptr);
        }
    }
}

TEST (AiffFileFormat, JudgesOnlyAiffAndKeepsARefusedStream)
{
    for (const auto* other : { "RIFF\4\0\0\0WAVE", "FORM\0\0\0\4WAVE", "" })
    {
        juce::MemoryInputStream stream (other, std::strlen (other), false);
        EXPECT_FALSE (AiffFileFormat::isRefused (stream)) << other;
    }

    // An instrument chunk claiming more than the file holds: JUCE allocates the claim.
    auto longInstrument = aiff ({ { "INST", juce::MemoryBlock (20, true) } });
    // Built with an explicit length because the file holds zero bytes, at which a plain C string
    // would end.
    const auto at = std::string (static_cast<const char*> (longInstrument.getData()), longInstrument.getSize()).find ("INST");
    ASSERT_NE (at, std::string::npos);
    const juce::uint8 claim[] = { 0x7f, 0xff, 0xff, 0xf0 };
    // The size field follows the four-byte id, hence at + 4. The claim 0x7ffffff0 is still
    // positive as a signed 32-bit number, so it is refused for its length and not as a negative
    // size.
    longInstrument.copyFrom (claim, (int) at + 4, sizeof (claim));
    juce::MemoryInputStream longStream (longInstrument, false);
    EXPECT_TRUE (AiffFileFormat::isRefused (longStream));

    // A marker chunk whose count fits its claim, but the claim not the file.
    auto longMarkers = aiff ({ { "MARK", markers (2) } });
    const auto mark = std::string (static_cast<const char*> (longMarkers.getData()), longMarkers.getSize()).find ("MARK");
    ASSERT_NE (mark, std::string::npos);
    longMarkers.copyFrom (claim, (int) mark + 4, sizeof (claim));
    juce::MemoryInputStream markerStream (longMarkers, false);
    EXPECT_TRUE (AiffFileFormat::isRefused (markerStream));

    const auto file = aiff ({ { "MARK", markers (65535) } });
    juce::MemoryInputStream kept (file, false);
    AiffFileFormat format;
    // With false the format must not delete the stream, which lives on the stack here. The
    // position must be back at 0 so that the caller can offer the same stream to another format.
    EXPECT_EQ (format.createReaderFor (&kept, false), nullptr);
    EXPECT_EQ (kept.getPosition(), 0);
}
} // namespace
