#pragma once

#include <juce_core/juce_core.h>

/** Writes our Vorbis comments into a copy of a FLAC file.

    The VORBIS_COMMENT block is edited with libFLAC's metadata interface (one
    is added after STREAMINFO when the file has none); every other metadata
    block, the bytes before the stream marker (an ID3v2 tag) and the frames
    are copied byte for byte and in order. Any thread; never throws.
*/
class FlacTagWriter
{
public:
    FlacTagWriter() = delete;

    /** Copies source into target with our entries set, everything else byte for byte.

        Each entry replaces every comment of the same field name (compared
        without case) at the place of the first one, or is appended when the
        file has none; comments of other names stay where they are. Fails with
        "Cannot read audio file: " + path when the source cannot be opened,
        "Unsupported file structure for metadata writing: " + a reason when
        its metadata cannot be rewritten safely, and "Failed to write audio
        data" when the target refuses a write. The source is read in blocks,
        only the metadata is held in memory, and no file is created.
    */
    static juce::Result write (const juce::File& source, juce::OutputStream& target,
                               const juce::StringPairArray& entries);
};
