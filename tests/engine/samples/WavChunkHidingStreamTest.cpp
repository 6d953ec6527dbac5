/*
 * Reads a small WAV-like text through a stream that shows the four bytes at given positions as
 * "JUNK". The result must not depend on how reads are split or where they start, and the source
 * itself must stay unchanged.
 */
#include "engine/samples/ChunkHidingStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace chunkHidingStreamTest
{
namespace
{
// Offsets used below: "iXML" is at 20 and the last four bytes start at 36, of 40 in all.
const std::string source = "RIFF....WAVEfmt ....iXML....<a/>data....";

std::unique_ptr<ChunkHidingStream> hiding (juce::Array<juce::int64> positions)
{
    // The memory stream refers to the text without copying it, which works because the constant
    // outlives every stream.
    return std::make_unique<ChunkHidingStream> (std::make_unique<juce::MemoryInputStream> (source.data(), source.size(), false),
                                                std::move (positions));
}

std::string readAll (juce::InputStream& in, int step)
{
    std::string out;
    char buffer[64] {};

    for (int got; (got = in.read (buffer, step)) > 0;)
        out.append (buffer, (size_t) got);

    return out;
}

TEST (ChunkHidingStream, HiddenIdsReadAsJunkInReadsOfAnySize)
{
    auto expected = source;
    expected.replace (20, 4, "JUNK");

    // A step of 3 splits the id, reading bytes 18 to 20 and then 21 to 23.
    for (const int step : { 1, 2, 3, 5, 64 })
    {
        SCOPED_TRACE (step);
        const auto stream = hiding ({ 20 });
        EXPECT_EQ (readAll (*stream, step), expected);
        EXPECT_TRUE (stream->isExhausted());
    }

    // From a position inside the id, and a second id at the end.
    auto both = expected;
    both.replace (36, 4, "JUNK");
    const auto stream = hiding ({ 20, 36 });
    EXPECT_EQ (stream->getTotalLength(), (juce::int64) source.size());
    ASSERT_TRUE (stream->setPosition (22));
    EXPECT_EQ (stream->getPosition(), 22);
    EXPECT_EQ (readAll (*stream, 7), both.substr (22));

    stream->setPosition (0);
    stream->skipNextBytes (12);
    EXPECT_EQ (readAll (*stream, 64), both.substr (12));
}

TEST (ChunkHidingStream, ReleasingGivesTheSourceBackUntouched)
{
    // Hides the "RIFF" at 0, so reading it back intact shows that the replacement never reached
    // the source.
    const auto stream = hiding ({ 0 });
    std::unique_ptr<juce::InputStream> back (stream->releaseSource());
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (readAll (*back, 64), source);

    char byte = 0;
    EXPECT_EQ (stream->read (&byte, 1), 0);
    EXPECT_TRUE (stream->isExhausted());
    EXPECT_FALSE (stream->setPosition (0));
}
} // namespace
} // namespace chunkHidingStreamTest
