// Tagging a 10-minute stereo 24-bit 48 kHz file by copying it chunk by
// chunk, beside a plain copy of the same file in the same run: "ratio" is
// tagging / copy (the target is at most 2). Both write a new file next to
// the source, which stays in the page cache, so the ratio compares the
// writer's own work with the copy's. "peak_rss_growth_MiB" is how far the
// process's peak resident memory rose while the benchmark ran: the writer
// streams in 64 KiB blocks, so it must stay far below the file's size.
#include "ResidentMemory.h"
#include "SideBySide.h"
#include "ShortPass.h"

#include "engine/samples/AiffTagWriter.h"
#include "engine/samples/WavTagWriter.h"
#include "support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tagWriterWavBench
{
namespace
{
// Builds a WAV and an AIFF source byte by byte and times how long a tagged copy of each takes
// beside a plain one. writeWav and writeAiff work out the chunk sizes in advance and assemble the
// header, and writeFile streams the audio behind it. tagBeside gets the source maker, the tag
// writer and the entries as arguments, so both formats go through the same measurement and the
// same checks at the end.
constexpr std::uint32_t rate = 48000;
constexpr std::uint32_t channels = 2;
constexpr std::uint32_t bytesPerFrame = channels * 3;

std::uint32_t frameCount()
{
    // At 6 bytes a frame, a real run has 28,800,000 frames or 172,800,000 bytes of audio, which
    // fits the 32-bit size fields of both formats.
    return rate * (bench::isShortPass() ? 3u : 600u);
}

void putLittle (std::string& out, std::uint32_t value, int bytes)
{
    // Lowest byte first, as RIFF wants it: 48000 (0xBB80) in 4 bytes becomes 80 BB 00 00. bytes
    // must not exceed 4, the width of value.
    for (int i = 0; i < bytes; ++i)
        out += (char) ((value >> (8 * i)) & 0xff);
}

void putBig (std::string& out, std::uint32_t value, int bytes)
{
    // Highest byte first, as AIFF wants it: 48000 in 4 bytes becomes 00 00 BB 80.
    for (int i = bytes - 1; i >= 0; --i)
        out += (char) ((value >> (8 * i)) & 0xff);
}

/** Writes header, then dataBytes of varied audio in blocks, then trailer. */
bool writeFile (const juce::File& file, const std::string& header, std::uint64_t dataBytes, const std::string& trailer)
{
    // juce::FileOutputStream would append to a file left at this path, which would put the header
    // in the wrong place.
    file.deleteFile();
    juce::FileOutputStream out (file);
    std::vector<char> block (64 * 1024);
    std::uint32_t state = 1u;

    if (! out.openedOk() || ! out.write (header.data(), header.size()))
        return false;

    while (dataBytes > 0)
    {
        for (auto& byte : block)
        {
            // The multiplication wraps modulo 2^32, which is well defined for unsigned values. The
            // top byte is used because the low bits of such a generator repeat after short
            // periods. state carries on from block to block, and its fixed start makes every
            // source the same.
            state = state * 1664525u + 1013904223u;
            byte = (char) (state >> 24);
        }

        // The minimum is taken in 64 bits, before the cast. The last block is cut short:
        // 172,800,000 bytes are 2636 full blocks and one of 47,104 bytes.
        const auto part = (size_t) std::min<std::uint64_t> (dataBytes, block.size());

        if (! out.write (block.data(), part))
            return false;

        dataBytes -= part;
    }

    return out.write (trailer.data(), trailer.size()) && out.getStatus().wasOk();
}

/** A WAV file with an INFO list and a "smpl" chunk beside its audio. */
bool writeWav (const juce::File& file)
{
    const auto dataBytes = (std::uint64_t) frameCount() * bytesPerFrame;
    std::string format, info, header;
    // The 16-byte body for plain PCM: format 1, channels, frame rate, bytes per second (288,000),
    // bytes per frame (6) and bits per sample.
    putLittle (format, 1, 2);
    putLittle (format, channels, 2);
    putLittle (format, rate, 4);
    putLittle (format, rate * bytesPerFrame, 4);
    putLittle (format, bytesPerFrame, 2);
    putLittle (format, 24, 2);

    info = "INFOIART";
    putLittle (info, 8, 4);
    // The length 8 keeps the closing zero byte. Without it the string would end after 7 bytes and
    // no longer match the size written above.
    info += std::string ("Someone\0", 8);

    const auto chunkOf = [] (const char* id, const std::string& body) {
        std::string c = id;
        putLittle (c, (std::uint32_t) body.size(), 4);
        // A chunk with an odd body gets a padding byte that its size field does not count. The
        // three bodies here have 16, 20 and 36 bytes, so none needs it.
        return c + body + ((body.size() & 1) != 0 ? std::string (1, '\0') : std::string());
    };

    const auto chunks = chunkOf ("fmt ", format) + chunkOf ("LIST", info) + chunkOf ("smpl", std::string (36, '\0'));
    header = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 96 for the three chunks, 8 for the
    // data chunk's head, then the audio, 172,800,108 in a real run. The audio has an even length,
    // so no padding follows it.
    putLittle (header, (std::uint32_t) (4 + chunks.size() + 8 + dataBytes), 4);
    header += "WAVE" + chunks + "data";
    putLittle (header, (std::uint32_t) dataBytes, 4);
    return writeFile (file, header, dataBytes, {});
}

/** An AIFF file with an annotation beside its audio. */
bool writeAiff (const juce::File& file)
{
    const auto dataBytes = (std::uint64_t) frameCount() * bytesPerFrame;
    std::string common, header;
    putBig (common, channels, 2);
    putBig (common, frameCount(), 4);
    putBig (common, 24, 2);
    // The explicit length 10 is needed because a string made from the bare literal would stop at
    // the first zero byte, after 4.
    common += std::string ("\x40\x0e\xbb\x80\0\0\0\0\0\0", 10); // 48000 as an 80-bit float

    const auto chunkOf = [] (const char* id, const std::string& body) {
        std::string c = id;
        putBig (c, (std::uint32_t) body.size(), 4);
        return c + body + ((body.size() & 1) != 0 ? std::string (1, '\0') : std::string());
    };

    // "benchmark" has 9 letters, so this chunk is padded, and the writer meets an odd-sized one in
    // its source.
    const auto chunks = chunkOf ("COMM", common) + chunkOf ("ANNO", "benchmark");
    header = "FORM";
    // 4 for "AIFF", 44 for the two chunks and 16 for the sound chunk's head, which is its id, its
    // size and two 4-byte fields, offset and block size. Those two fields belong to the chunk's
    // body, hence the 8 added to its own size below.
    putBig (header, (std::uint32_t) (4 + chunks.size() + 16 + dataBytes), 4);
    header += "AIFF" + chunks + "SSND";
    putBig (header, (std::uint32_t) (8 + dataBytes), 4);
    putBig (header, 0, 4);
    putBig (header, 0, 4);
    return writeFile (file, header, dataBytes, {});
}

const char* const document = "{\"name\": \"Loop 1\", \"icon\": 5, \"color\": 3, \"group\": 2, \"length\": 4, "
                             "\"obpm\": 92, \"loop\": false, \"instrument\": 10, \"key\": 23, \"type\": \"loop\"}";

using Writer = juce::Result (*) (const juce::File&, juce::OutputStream&, const juce::StringPairArray&);

void tagBeside (benchmark::State& state, const char* name, bool (*makeSource) (const juce::File&), Writer writer,
                const juce::StringPairArray& entries)
{
    // With no iteration count set at registration, the library may call this function several
    // times with growing counts. Each call writes its source again, outside the timed loop.
    testSupport::ScopedTempFolder temp ("TagWriterBench");
    const auto source = temp.folder.getChildFile (juce::String ("source.") + name);
    const auto tagged = temp.folder.getChildFile (juce::String ("tagged.") + name);
    const auto copied = temp.folder.getChildFile (juce::String ("copied.") + name);

    if (! makeSource (source))
    {
        state.SkipWithError ("the source file could not be written");
        return;
    }

    // Read only after the source is written, so that making it does not count. A peak never falls,
    // so the difference shows just what went beyond the highest level the process had reached by
    // then.
    const auto peakBefore = bench::peakResidentKiB();
    auto failed = false;

    const auto tag = [&] {
        juce::FileOutputStream out (tagged);
        // The checks run in order and stop at the first that fails, so the writer never gets a
        // stream that did not open.
        failed = failed || ! out.openedOk() || writer (source, out, entries).failed() || ! out.getStatus().wasOk();
    };

    const auto copy = [&] {
        std::error_code error;
        // With an error_code the copy reports a failure instead of throwing, and it ends up in the
        // same flag as a failed tagging.
        std::filesystem::copy_file (source.getFullPathName().toStdString(), copied.getFullPathName().toStdString(),
                                    std::filesystem::copy_options::overwrite_existing, error);
        failed = failed || (bool) error;
    };

    // Both outputs are deleted untimed before their run: the tagged file because its stream would
    // append, the copy so that it too starts from a new file.
    bench::runSideBySidePrepared (
        state, [&] { tagged.deleteFile(); }, tag, [&] { copied.deleteFile(); }, copy,
        "tag_ms", "copy_ms", 1.0e3);

    state.counters["MiB"] = (double) source.getSize() / (1024.0 * 1024.0);
    state.counters["peak_rss_growth_MiB"] = (double) (bench::peakResidentKiB() - peakBefore) / 1024.0;

    if (failed)
        state.SkipWithError ("tagging or copying failed");
    else if (tagged.getSize() <= source.getSize())
        state.SkipWithError ("the tagged file lacks our tags");
}

void tagWavBesideCopy (benchmark::State& state)
{
    juce::StringPairArray entries;
    // The source already has an INFO list, holding just IART, so INAM and ISFT are new to it. It
    // has no "acid" chunk at all.
    entries.set ("INAM", "Loop 1");
    entries.set ("ISFT", document);
    entries.set ("acid tempo", "92");
    entries.set ("acid numerator", "4");
    entries.set ("acid denominator", "4");
    entries.set ("acid beats", "16");
    entries.set ("acid root note", "61");
    entries.set ("acid one shot", "1");
    entries.set ("acid root set", "1");
    tagBeside (state, "wav", writeWav, WavTagWriter::write, entries);
}

void tagAiffBesideCopy (benchmark::State& state)
{
    juce::StringPairArray entries;
    entries.set ("KORVANI_DATA", document);
    tagBeside (state, "aiff", writeAiff, AiffTagWriter::write, entries);
}
} // namespace
} // namespace tagWriterWavBench

// The iteration time is the tagging and the copy together, set by hand; the two counters and
// "ratio" tell them apart.
BENCHMARK (tagWriterWavBench::tagWavBesideCopy)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (tagWriterWavBench::tagAiffBesideCopy)->Unit (benchmark::kMillisecond)->UseManualTime();
