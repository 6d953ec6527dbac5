#include "SampleLoaderRig.h"

#include "engine/samples/AudioFormats.h"
#include "support/HeapPeak.h"
#include "support/ResidentPeak.h"
#include "support/SanitizerBuild.h"
#include "support/ScopedAvailableMemory.h"
#include "support/VorbisEncoding.h"

#include <cmath>
#include <cstring>

namespace sampleLoaderHeadersTest
{
using namespace sampleLoaderRig;
using testSupport::ScopedAvailableMemory;

namespace
{
/** A stereo FLAC of a short tone, written by JUCE's FLAC writer, whose stream
    information then claims frames and which a PADDING block brings to
    fileBytes: big enough for the size check, so only decoding shows the lie.
*/
juce::MemoryBlock lyingFlac (const juce::File& scratch, juce::int64 frames, int fileBytes)
{
    {
        juce::AudioBuffer<float> tone (2, 4096);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < tone.getNumSamples(); ++i)
                tone.setSample (c, i, sine (330.0 + 110.0 * c) (c, i));

        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (scratch.createOutputStream().release(), loaderRate, 2, 16, {}, 0));

        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()))
            return {};
    }

    juce::MemoryBlock written;

    if (! scratch.loadFileAsData (written) || written.getSize() < 8 || std::memcmp (written.getData(), "fLaC", 4) != 0)
        return {};

    const auto* in = static_cast<const juce::uint8*> (written.getData());
    juce::MemoryOutputStream out;
    out.write ("fLaC", 4);
    size_t at = 4;

    // Every metadata block as it was, none marked last any more.
    for (auto last = false; ! last && at + 4 <= written.getSize();)
    {
        last = (in[at] & 0x80) != 0;
        const auto length = (size_t) ((in[at + 1] << 16) | (in[at + 2] << 8) | in[at + 3]);

        if (at + 4 + length > written.getSize())
            return {};

        juce::MemoryBlock block (in + at, 4 + length);
        auto* bytes = static_cast<juce::uint8*> (block.getData());
        bytes[0] &= 0x7f;

        // STREAMINFO: the total frames are its last 36 bits before the MD5 sum.
        if ((bytes[0] & 0x7f) == 0 && length >= 18)
        {
            bytes[4 + 13] = (juce::uint8) ((bytes[4 + 13] & 0xf0) | ((frames >> 32) & 0x0f));

            for (int i = 0; i < 4; ++i)
                bytes[4 + 14 + i] = (juce::uint8) (frames >> (24 - 8 * i));
        }

        out.write (block.getData(), block.getSize());
        at += 4 + length;
    }

    const auto padding = fileBytes - (int) (out.getDataSize() + 4 + (written.getSize() - at));

    if (padding < 0)
        return {};

    out.writeByte ((char) 0x81);
    out.writeByte ((char) (padding >> 16));
    out.writeByte ((char) (padding >> 8));
    out.writeByte ((char) padding);
    out.writeRepeatedByte (0, (size_t) padding);
    out.write (in + at, written.getSize() - at);
    return out.getMemoryBlock();
}

/** A stereo Ogg Vorbis stream of a short tone whose last page's granule
    position (the stream's length) claims frames, brought near fileBytes by a
    long comment; the page's checksum is made again, so the page is sound.
*/
juce::MemoryBlock lyingOgg (juce::int64 frames, int fileBytes)
{
    juce::MemoryOutputStream out;
    const std::vector<std::string> comments { "PADDING=" + std::string ((size_t) fileBytes, 'x') };

    if (! testSupport::encodeVorbis (out, 2, (int) loaderRate, 0.3f, comments, 7, 3 * (int) loaderRate, 4096, [] (float** buffer, int start, int count) {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < count; ++i)
                    buffer[c][i] = sine (330.0) (c, start + i);
        }))
        return {};

    auto bytes = out.getMemoryBlock();
    auto* data = static_cast<unsigned char*> (bytes.getData());
    const auto size = (int) bytes.getSize();
    int last = -1;

    for (int at = size - 27; at >= 0 && last < 0; --at)
        if (std::memcmp (data + at, "OggS", 4) == 0)
            last = at;

    if (last < 0)
        return {};

    ogg_page page {};
    page.header = data + last;
    page.header_len = 27 + data[last + 26];
    page.body = page.header + page.header_len;
    page.body_len = size - last - page.header_len;

    for (int i = 0; i < 8; ++i)
        data[last + 6 + i] = (unsigned char) (frames >> (8 * i));

    ogg_page_checksum_set (&page);
    return bytes;
}

//==============================================================================
TEST_F (SampleLoaderTest, ACompressedStreamClaimingMoreThanItDecodesIsRefusedWithoutTakingTheMemoryItClaims)
{
    struct Case
    {
        const char* name;
        juce::int64 frames;
        int fileBytes;
        const char* extension;
        BoxType type;
        Keys keys;
        bool plausible; ///< the claim is allocated before decoding (SampleDecoder::mayAllocateBeforeDecoding)
        juce::String reason = "its header claims more audio than the file holds";
    };

    // 1.6 GB of float buffer as claimed, played as it is and converted to a
    // tempo (the stretcher's result is made at the claim): too much for its
    // file, decoded into blocks first, and within a sample's memory budget.
    // 16 GB is beyond it: refused from the header alone. And 96 MB claimed
    // by a 512 KiB file, some 46 samples a byte: plausible, so allocated at
    // the claim but written only as far as the stream decodes.
    const Keys toATempo { { ids::tempoRatio, 0.9 } };
    const auto overBudget = [] (const char* size) {
        return juce::String ("it would take ") + size
             + " of memory, more than the 4.0 GB a sample may take now (half the memory available, at most 4.0 GB)";
    };
    const std::vector<Case> cases {
        { "FLAC, 200 million frames in 14 KiB", 200000000, 14 << 10, ".flac", BoxType::sample, {}, false },
        { "FLAC, 2 billion frames in 64 KiB", 2000000000, 64 << 10, ".flac", BoxType::sample, {}, false, overBudget ("29.8 GB") },
        { "FLAC, 200 million frames in 14 KiB, to a tempo", 200000000, 14 << 10, ".flac", BoxType::loop, toATempo, false },
        { "FLAC, 2 billion frames in 64 KiB, to a tempo", 2000000000, 64 << 10, ".flac", BoxType::loop, toATempo, false, overBudget ("26.8 GB") },
        { "Ogg Vorbis, 2 billion frames in 64 KiB", 2000000000, 64 << 10, ".ogg", BoxType::sample, {}, false, overBudget ("29.8 GB") },
        { "Ogg Vorbis, 2 billion frames in 64 KiB, to a tempo", 2000000000, 64 << 10, ".ogg", BoxType::loop, toATempo, false,
          overBudget ("26.8 GB") },
        { "FLAC, 12 million frames in 512 KiB", 12000000, 512 << 10, ".flac", BoxType::sample, {}, true },
        { "FLAC, 12 million frames in 512 KiB, to a tempo", 12000000, 512 << 10, ".flac", BoxType::loop, toATempo, true },
        { "Ogg Vorbis, 12 million frames in 512 KiB", 12000000, 512 << 10, ".ogg", BoxType::sample, {}, true },
        { "Ogg Vorbis, 12 million frames in 512 KiB, to a tempo", 12000000, 512 << 10, ".ogg", BoxType::loop, toATempo, true },
    };

    // On a machine with 16 GiB available: the 4 GiB ceiling decides.
    const ScopedAvailableMemory available ((juce::int64) 16 << 30);

    int id = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ++id;
        const auto file = files.folder.getChildFile ("lying " + juce::String (id) + c.extension);
        const auto isFlac = juce::String (c.extension) == ".flac";
        const auto bytes = isFlac ? lyingFlac (files.folder.getChildFile ("honest.flac"), c.frames, c.fileBytes)
                                  : lyingOgg (c.frames, c.fileBytes);
        ASSERT_GE ((int) bytes.getSize(), isFlac ? c.fileBytes : c.fileBytes - 1024);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        // The header as the loader sees it: the claim passes the size check,
        // and the buffer made from it is allocated first or only after
        // decoding as the case says.
        const auto bufferFrames = c.keys.empty() ? (double) c.frames : std::trunc ((double) c.frames * 0.9);
        {
            juce::AudioFormatManager formats;
            AudioFormats::registerAll (formats);
            const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
            ASSERT_NE (reader, nullptr);
            ASSERT_EQ (reader->lengthInSamples, c.frames);
            ASSERT_TRUE (SampleDecoder::fitsInFile (*reader, file.getSize()));
            ASSERT_EQ (SampleDecoder::mayAllocateBeforeDecoding (*reader, bufferFrames, file.getSize()), c.plausible);
        }

        makeBox (context, id, c.type, file.getFullPathName(), c.keys);
        loader->takeLoadErrors();

        HeapPeak heap;
        ResidentPeak resident;
        loader->loadBoxSample (boxOf (context, id));
        const auto allocated = heap.bytesAbove();
        const auto written = resident.bytesAbove();

        // A plausible claim takes its buffer's address space and nothing
        // more; either way the memory written stays far below the claim.
        const auto bufferBytes = (size_t) bufferFrames * 2 * sizeof (float);
        EXPECT_LT (allocated, c.plausible ? bufferBytes + ((size_t) 16 << 20) : (size_t) 64 << 20);
        EXPECT_TRUE (resident.isMeasured());
        EXPECT_LT (written, (size_t) 64 << 20);
        EXPECT_EQ (slotOf (id), nullptr);
        EXPECT_EQ (loader->takeLoadErrors(),
                   "Page: 1, box: " + juce::String (id) + ", file: " + file.getFullPathName() + " (" + c.reason + ")\n");
    }
}

#if ! defined(KORVANI_TEST_ADDRESS_SANITIZER) && ! defined(KORVANI_TEST_THREAD_SANITIZER)
TEST_F (SampleLoaderTest, APlausibleClaimTheSystemWillNotReserveIsStillRefusedForWhatItHolds)
{
    // 96 MB claimed by a 512 KiB file, some 46 samples a byte, on a system
    // that refuses any block above 64 MiB: the buffer at the claim (or the
    // stretcher's result) cannot be made, so the stream must show what it
    // holds, and is refused for that rather than for the memory. An honest
    // file whose buffer the system will not reserve (4 s, 1.4 MB of floats,
    // with blocks above 1 MiB refused) is refused for the memory.
    const Keys toATempo { { ids::tempoRatio, 0.9 } };
    const struct
    {
        const char* extension;
        Keys keys;
        bool honest;
    } cases[] = { { ".flac", {}, false }, { ".flac", toATempo, false }, { ".ogg", {}, false }, { ".ogg", toATempo, false }, { ".wav", {}, true }, { ".wav", toATempo, true }, { ".flac", {}, true }, { ".flac", toATempo, true } };
    constexpr juce::int64 frames = 12000000;
    constexpr int fileBytes = 512 << 10;
    int id = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.honest ? "honest " : "lying ") + c.extension + (c.keys.empty() ? "" : ", to a tempo"));
        ++id;
        const auto file = files.folder.getChildFile ((c.honest ? "honest " : "lying ") + juce::String (id) + c.extension);

        if (c.honest)
        {
            juce::AudioBuffer<float> tone (2, 4 * (int) loaderRate);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < tone.getNumSamples(); ++i)
                    tone.setSample (ch, i, sine (330.0 + 110.0 * ch) (ch, i));

            juce::WavAudioFormat wav;
            juce::FlacAudioFormat flac;
            auto& format = juce::String (c.extension) == ".wav" ? static_cast<juce::AudioFormat&> (wav) : static_cast<juce::AudioFormat&> (flac);
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), loaderRate, 2, 16, {}, 0));
            ASSERT_NE (writer, nullptr);
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()));
        }
        else
        {
            const auto isFlac = juce::String (c.extension) == ".flac";
            const auto bytes = isFlac ? lyingFlac (files.folder.getChildFile ("honest.flac"), frames, fileBytes) : lyingOgg (frames, fileBytes);
            ASSERT_GE ((int) bytes.getSize(), isFlac ? fileBytes : fileBytes - 1024);
            ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        }

        makeBox (context, id, c.keys.empty() ? BoxType::sample : BoxType::loop, file.getFullPathName(), c.keys);
        loader->takeLoadErrors();

        {
            HeapPeak refusing ((size_t) (c.honest ? 1 : 64) << 20);
            ResidentPeak resident;
            loader->loadBoxSample (boxOf (context, id));
            EXPECT_LT (resident.bytesAbove(), (size_t) 64 << 20);
        }

        EXPECT_EQ (slotOf (id), nullptr);
        EXPECT_EQ (loader->takeLoadErrors(), "Page: 1, box: " + juce::String (id) + ", file: " + file.getFullPathName()
                                                 + (c.honest ? " (there is not enough memory to load it)\n"
                                                             : " (its header claims more audio than the file holds)\n"));
    }
}
#endif

//==============================================================================
TEST_F (SampleLoaderTest, AHeaderClaimingMoreThanTheFileHoldsIsRefusedBeforeDecoding)
{
    // 300 bytes of 16-bit stereo WAV whose data chunk claims 200 MB (about
    // 19 minutes): decoding the claim would take 400 MB of float buffer.
    constexpr juce::uint32 claimed = 200000000;
    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    wav.writeInt ((int) (36 + claimed));
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort (1);
    wav.writeShort (2);
    wav.writeInt ((int) loaderRate);
    wav.writeInt ((int) loaderRate * 4);
    wav.writeShort (4);
    wav.writeShort (16);
    wav.write ("data", 4);
    wav.writeInt ((int) claimed);
    wav.writeRepeatedByte (0x11, 300 - wav.getDataSize());

    const auto lying = files.folder.getChildFile ("lying.wav");
    ASSERT_TRUE (lying.replaceWithData (wav.getData(), wav.getDataSize()));
    ASSERT_EQ (lying.getSize(), 300);

    // In a project: the box is marked as an error and gets no slot.
    makeBox (context, 1, BoxType::sample, lying.getFullPathName());
    loader->startLoadAllBoxes();
    ASSERT_TRUE (waitIdle());
    EXPECT_TRUE ((bool) boxOf (context, 1)[ids::error]);
    EXPECT_EQ (slotOf (1), nullptr);

    // Opened as a sample: not loaded, and not taken for a long file either.
    juce::Array<int> written { -1 };
    bool called = false;
    loader->openSampleWithProgress (10, { lying }, [&] (SampleFile, juce::Array<int> boxes) { written = boxes; called = true; });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called; }, 30000));
    ASSERT_TRUE (waitIdle());
    EXPECT_TRUE (written.isEmpty());
    EXPECT_TRUE (loader->getSkippedNames().isEmpty());

    for (const auto& sample : context.loadedSamples)
        EXPECT_NE (sample.filePath, lying.getFullPathName());
}

TEST_F (SampleLoaderTest, AnOpenedFileTooLongIsSkippedFromItsHeaderAlone)
{
    // A FLAC file whose header gives 1.5 s but whose frames stop after a
    // third: decoding it would fail, so only a skip from the header alone
    // lists it as too long.
    context.maxSampleSeconds = 1.0;
    const auto a = audio ("a.wav", 0.2);
    const auto tooLong = files.folder.getChildFile ("long one.flac");
    {
        juce::AudioBuffer<float> tone (1, (int) (1.5 * loaderRate));

        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, sine (440.0) (0, i));

        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (tooLong.createOutputStream().release(), loaderRate, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()));
    }
    juce::MemoryBlock bytes;
    ASSERT_TRUE (tooLong.loadFileAsData (bytes));
    ASSERT_TRUE (tooLong.replaceWithData (bytes.getData(), bytes.getSize() / 3));

    bool called = false;
    juce::Array<int> written;
    loader->openSampleWithProgress (10, { a, tooLong }, [&] (SampleFile, juce::Array<int> boxes) { written = boxes; called = true; });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called; }, 30000));
    ASSERT_TRUE (waitIdle());

    EXPECT_EQ (written, juce::Array<int> ({ 10 }));
    EXPECT_EQ (loader->getSkippedNames(), juce::StringArray ({ "long one" }));
    EXPECT_EQ (slotOf (11), nullptr);
}
} // namespace
} // namespace sampleLoaderHeadersTest
