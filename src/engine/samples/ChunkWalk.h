#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <initializer_list>

/** Walks the chunks of a WAV (RIFF, little-endian sizes) or AIFF (FORM,
    big-endian sizes) file as JUCE's readers walk them, so that our formats
    can refuse what those readers would mishandle before they see it.

    Any thread; moves the stream.
*/
class ChunkWalk
{
public:
    ChunkWalk() = delete;

    /** Judges one chunk, with the stream at the start of its body; false
        refuses the file.
    */
    using Judge = std::function<bool (const char* id, juce::uint32 length, juce::InputStream& stream)>;

    /** The length a reader steps over for a chunk, where it is not the one
        the chunk's header gives (an RF64 file's data chunk).
    */
    using Length = std::function<juce::int64 (const char* id, juce::uint32 length)>;

    /** Walks the chunks from the stream's position up to end (or the end of
        the stream), each body padded to an even size (of lengthOf's length
        when given). False at the first
        chunk judge refuses, and at the first chunk named in allocated that
        claims more bytes than the stream holds after it: JUCE's readers
        allocate such chunks at their claimed size, up to 4 GiB for a few
        bytes of file. True otherwise.
    */
    static bool allPlausible (juce::InputStream& stream, juce::int64 end, bool bigEndian,
                              std::initializer_list<const char*> allocated, const Judge& judge,
                              const Length& lengthOf = nullptr);

    /** Judges a whole stream from its position: true refuses it; the
        positions of the ids of chunks to hide from JUCE's reader go into
        hidden.
    */
    using StreamJudge = std::function<bool (juce::InputStream& stream, juce::Array<juce::int64>& hidden)>;

    /** What our formats over JUCE's PCM readers do in createReaderFor:
        nullptr when refuses judges the stream (deleting it only when
        deleteStreamIfOpeningFails), otherwise what open gives for it, with the
        stream back where it was and the chunks refuses names hidden (read
        through a ChunkHidingStream that owns the stream once the reader
        does). A reader whose sample size JUCE cannot read
        (other than 8, 16, 24 or 32 bits) or with other than 1 to maxChannels
        channels is refused too: its reads would divide by zero bytes per frame,
        or loop for ever over frames larger than JUCE's read buffer.
    */
    static juce::AudioFormatReader* openUnlessRefused (
        juce::InputStream* stream, bool deleteStreamIfOpeningFails, const StreamJudge& refuses,
        const std::function<juce::AudioFormatReader*(juce::InputStream*, bool)>& open);

    /** The most channels a file may have. */
    static constexpr unsigned int maxChannels = 128;

    /** Whether the four bytes at id spell name. */
    static bool isId (const char* id, const char* name) noexcept;
};
