/*
 * Forwards every stream call to the source and overwrites the chosen chunk ids in the caller's
 * buffer after each read, so the source itself is never changed. Once the source is released, the
 * calls report an empty, exhausted stream.
 */
#include "engine/samples/ChunkHidingStream.h"

ChunkHidingStream::ChunkHidingStream (std::unique_ptr<juce::InputStream> sourceToUse, juce::Array<juce::int64> idPositions)
    : source (std::move (sourceToUse)), positions (std::move (idPositions))
{
}

ChunkHidingStream::~ChunkHidingStream() = default;

juce::InputStream* ChunkHidingStream::releaseSource() noexcept
{
    return source.release();
}

juce::int64 ChunkHidingStream::getTotalLength()
{
    return source != nullptr ? source->getTotalLength() : 0;
}

bool ChunkHidingStream::isExhausted()
{
    return source == nullptr || source->isExhausted();
}

int ChunkHidingStream::read (void* destBuffer, int maxBytesToRead)
{
    if (source == nullptr)
        return 0;

    // Taken before the read moves the source, because the hidden positions are absolute and must
    // be turned into buffer offsets.
    const auto start = source->getPosition();
    const auto got = source->read (destBuffer, maxBytesToRead);
    auto* bytes = static_cast<char*> (destBuffer);

    for (const auto at : positions)
        for (int k = 0; k < 4; ++k)
            if (const auto offset = at + k - start; offset >= 0 && offset < got)
                bytes[offset] = hiddenId[k];

    return got;
}

juce::int64 ChunkHidingStream::getPosition()
{
    return source != nullptr ? source->getPosition() : 0;
}

bool ChunkHidingStream::setPosition (juce::int64 newPosition)
{
    return source != nullptr && source->setPosition (newPosition);
}

void ChunkHidingStream::skipNextBytes (juce::int64 numBytesToSkip)
{
    if (source != nullptr)
        source->skipNextBytes (numBytesToSkip);
}
