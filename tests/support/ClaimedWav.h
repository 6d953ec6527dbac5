#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace testSupport
{
/** The "fmt " chunk of 16-bit stereo PCM at rate, with its id and size. */
inline void writeWavFormatChunk (juce::OutputStream& out, int rate)
{
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (2);
    out.writeInt (rate);
    out.writeInt (rate * 4);
    out.writeShort (4);
    out.writeShort (16);
}

/** The 44 bytes before a 16-bit stereo WAV's samples, its data chunk
    claiming dataBytes whatever follows.
*/
inline void writeWavHeader (juce::OutputStream& out, int rate, juce::uint32 dataBytes)
{
    out.write ("RIFF", 4);
    out.writeInt ((int) (dataBytes + 36));
    out.write ("WAVE", 4);
    writeWavFormatChunk (out, rate);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
}

/** Writes a WAV header of 16-bit stereo PCM claiming seconds at rate; with
    extend the file is grown to that size without writing it (sparse where the
    file system allows), so a ten-minute file costs no disk and no time to
    make. False when the file could not be written.
*/
inline bool writeClaimedWav (const juce::File& file, int seconds, int rate, bool extend)
{
    const auto dataBytes = (juce::uint32) seconds * (juce::uint32) rate * 4u;

    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk())
            return false;

        writeWavHeader (out, rate, dataBytes);

        if (! out.getStatus().wasOk())
            return false;
    }

    if (! extend)
        return true;

    std::error_code error;
    std::filesystem::resize_file (file.getFullPathName().toStdString(), 44 + (std::uintmax_t) dataBytes, error);
    return ! error;
}
} // namespace testSupport
