#include "engine/samples/WavFileFormat.h"

#include <cstring>

namespace
{
// Chunks looked at before the format chunk: it comes first or nearly.
constexpr int maxChunksBeforeFormat = 64;

bool isId (const char* id, const char* expected) noexcept
{
    return std::memcmp (id, expected, 4) == 0;
}
} // namespace

WavFileFormat::WavFileFormat() = default;
WavFileFormat::~WavFileFormat() = default;

int WavFileFormat::claimedChannels (juce::InputStream& stream)
{
    char header[12] {};

    if (stream.read (header, 12) != 12 || ! (isId (header, "RIFF") || isId (header, "RF64"))
        || ! isId (header + 8, "WAVE"))
        return -1;

    for (int chunk = 0; chunk < maxChunksBeforeFormat; ++chunk)
    {
        char id[4] {};

        if (stream.read (id, 4) != 4)
            return -1;

        const auto size = (juce::uint32) stream.readInt();

        if (isId (id, "fmt "))
        {
            if (size < 4)
                return -1;

            stream.readShort(); // the format tag
            return (int) (juce::uint16) stream.readShort();
        }

        // Chunks are padded to an even size.
        if (! stream.setPosition (stream.getPosition() + (juce::int64) size + (size & 1)))
            return -1;
    }

    return -1;
}

juce::AudioFormatReader* WavFileFormat::createReaderFor (juce::InputStream* sourceStream,
                                                         bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    const auto start = sourceStream->getPosition();
    const auto channels = claimedChannels (*sourceStream);
    const auto restored = sourceStream->setPosition (start);

    if (channels > maxChannels || ! restored)
    {
        if (deleteStreamIfOpeningFails)
            delete sourceStream;

        return nullptr;
    }

    return juce::WavAudioFormat::createReaderFor (sourceStream, deleteStreamIfOpeningFails);
}
