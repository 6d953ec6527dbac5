#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** A stream over another in which chosen chunks read as "JUNK" chunks of
    the same length: their four-byte ids, at the given positions, read as
    hiddenId and every other byte as it is. JUCE's readers skip a JUNK
    chunk, so a chunk whose body would break their parser is left unread
    while the rest of the file, audio included, reads as before.

    Owns the source unless releaseSource takes it back. One thread at a
    time, as any stream.
*/
class ChunkHidingStream : public juce::InputStream
{
public:
    /** Reads source with the ids that start at idPositions hidden. */
    ChunkHidingStream (std::unique_ptr<juce::InputStream> source, juce::Array<juce::int64> idPositions);
    ~ChunkHidingStream() override;

    /** Hands the source back (the caller owns it again); the stream reads
        nothing afterwards.
    */
    juce::InputStream* releaseSource() noexcept;

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;
    void skipNextBytes (juce::int64 numBytesToSkip) override;

    /** What a hidden id reads as. */
    static constexpr const char* hiddenId = "JUNK";

private:
    std::unique_ptr<juce::InputStream> source;
    const juce::Array<juce::int64> positions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChunkHidingStream)
};
