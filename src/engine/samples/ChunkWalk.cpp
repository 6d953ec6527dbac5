/*
 * Checks a file's chunks before a JUCE reader sees them, then opens the reader and checks what it
 * reports. allPlausible is the walk that a stream judge can use; openUnlessRefused runs the judge,
 * rewinds, hides the chunks it named and settles who owns the stream on each way out.
 */
#include "engine/samples/ChunkWalk.h"

#include "engine/samples/ChunkHidingStream.h"

#include <cstring>
#include <memory>

bool ChunkWalk::isId (const char* id, const char* name) noexcept
{
    return std::memcmp (id, name, 4) == 0;
}

bool ChunkWalk::allPlausible (juce::InputStream& stream, juce::int64 end, bool bigEndian,
                              std::initializer_list<const char*> allocated, const Judge& judge,
                              const Length& lengthOf)
{
    const auto total = stream.getTotalLength();

    while (stream.getPosition() < end && ! stream.isExhausted())
    {
        char id[4] {};

        // A cut-off header ends the walk without refusing the file; only a claimed size or the
        // judge refuses.
        if (stream.read (id, 4) != 4)
            return true;

        const auto length = (juce::uint32) (bigEndian ? stream.readIntBigEndian() : stream.readInt());
        const auto body = stream.getPosition();

        // A negative total means the stream's length is unknown, so the claim cannot be checked.
        if (total >= 0 && (juce::int64) length > total - body)
            for (const auto* name : allocated)
                if (isId (id, name))
                    return false;

        // The judge may move the stream freely, as the next position is worked out from body,
        // saved before the call.
        if (! judge (id, length, stream))
            return false;

        // Each chunk ends on an even byte.
        const auto stepped = lengthOf != nullptr ? lengthOf (id, length) : (juce::int64) length;
        // A length of 5 steps 6 bytes and a length of 6 steps 6.
        const auto next = body + stepped + (stepped & 1);

        if (! stream.setPosition (next))
            return true;
    }

    return true;
}

juce::AudioFormatReader* ChunkWalk::openUnlessRefused (
    juce::InputStream* stream, bool deleteStreamIfOpeningFails, const StreamJudge& refuses,
    const std::function<juce::AudioFormatReader*(juce::InputStream*, bool)>& open)
{
    if (stream == nullptr)
        return nullptr;

    const auto start = stream->getPosition();
    juce::Array<juce::int64> hidden;
    const auto refused = refuses (*stream, hidden);
    // The judge has moved the stream, and open must find it where the caller left it.
    const auto restored = stream->setPosition (start);

    if (refused || ! restored)
    {
        if (deleteStreamIfOpeningFails)
            delete stream;

        return nullptr;
    }

    // The reader takes the stream it is given; a hiding stream owns ours.
    auto* hiding = hidden.isEmpty() ? nullptr : new ChunkHidingStream (std::unique_ptr<juce::InputStream> (stream), hidden);
    auto* given = hiding != nullptr ? static_cast<juce::InputStream*> (hiding) : stream;

    // A failed open leaves ours with the caller when it keeps it: the hiding stream gives it back and goes.
    const auto giveBack = [&] {
        if (hiding != nullptr && ! deleteStreamIfOpeningFails)
        {
            // Must come before the delete, which would otherwise destroy the caller's stream too.
            hiding->releaseSource();
            delete hiding;
        }
    };

    std::unique_ptr<juce::AudioFormatReader> reader (open (given, deleteStreamIfOpeningFails));

    if (reader == nullptr)
    {
        giveBack();
        return nullptr;
    }

    const auto bits = reader->bitsPerSample;

    if ((bits == 8 || bits == 16 || bits == 24 || bits == 32) && reader->numChannels >= 1
        && reader->numChannels <= maxChannels)
        return reader.release();

    // The reader owns the stream now; hand it back when the caller keeps it.
    if (! deleteStreamIfOpeningFails)
    {
        // A JUCE reader deletes its input when destroyed, so it is detached before the unique_ptr
        // frees the reader on return.
        reader->input = nullptr;
        giveBack();
    }

    return nullptr;
}
