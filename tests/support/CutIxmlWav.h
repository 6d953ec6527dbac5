#pragma once

#include <juce_core/juce_core.h>

namespace testSupport
{
/** A WAV file of 50 bytes: 8 kHz mono 16-bit, no audio, and an "iXML" chunk
    of six bytes, "<a>bc" and 0xf1, the first byte of a four-byte UTF-8
    sequence (alone it decodes to 1, not to the end of the text). JUCE's XML
    parser steps over the sequence by its first byte, past the end of its
    string.
*/
inline juce::MemoryBlock cutIxmlWav()
{
    static const unsigned char bytes[] = {
        'R', 'I', 'F', 'F', 42, 0, 0, 0, 'W', 'A', 'V', 'E',
        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1f, 0, 0, 0x80, 0x3e, 0, 0, 2, 0, 16, 0,
        'i', 'X', 'M', 'L', 6, 0, 0, 0, '<', 'a', '>', 'b', 'c', 0xf1
    };
    static_assert (sizeof (bytes) == 50);
    return { bytes, sizeof (bytes) };
}

/** The sample of frame i in cutIxmlWavWithAudio. */
inline juce::int16 cutIxmlWavSample (int i)
{
    return (juce::int16) ((i % 64) * 400 - 12800);
}

/** cutIxmlWav followed by a data chunk of frames samples (cutIxmlWavSample),
    so that the file has audio to read after its damaged chunk.
*/
inline juce::MemoryBlock cutIxmlWavWithAudio (int frames)
{
    juce::MemoryOutputStream out;
    out << cutIxmlWav();
    out.write ("data", 4);
    out.writeInt (frames * 2);

    for (int i = 0; i < frames; ++i)
        out.writeShort (cutIxmlWavSample (i));

    // The RIFF size covers the new chunk.
    auto block = out.getMemoryBlock();
    const auto riffSize = (juce::uint32) block.getSize() - 8;

    for (int k = 0; k < 4; ++k)
        static_cast<juce::uint8*> (block.getData())[4 + k] = (juce::uint8) (riffSize >> (8 * k));

    return block;
}
} // namespace testSupport
