#pragma once

#include <juce_core/juce_core.h>

/** Tags a RIFF WAVE file by copying it chunk by chunk: the entries "INAM"
    and "ISFT" become fields of its LIST "INFO" chunk and the "acid ..."
    entries its "acid" chunk; every other chunk, "data" included, and every
    other INFO field is copied byte for byte and in order. Nothing is
    decoded, so the audio stays bit-exact.

    Ownership: an INFO field given in the entries replaces every field of
    that id (ids compare without case; an empty value only removes them);
    any "acid ..." entry replaces the whole acid chunk, the fields the entries
    do not give being 0. Fields and chunks of ids not given stay as they were.
    A file without a LIST "INFO" or "acid" chunk gets a new one just before
    its "data" chunk.

    Any thread; streams in blocks of 64 KiB and holds at most one INFO list in
    memory.
*/
class WavTagWriter
{
public:
    WavTagWriter() = delete;

    /** Copies source into target with our entries set, everything else byte
        for byte. Never touches the source and writes nothing to target until
        the whole layout has been checked; flushing and syncing target are
        left to its owner. Fails with "Unsupported file
        structure for metadata writing: " and a reason for RF64/BW64 files,
        a chunk running past the end, or a missing "fmt " or "data" chunk;
        "Cannot read audio file: " and the path when the source cannot be
        read; "Failed to write audio data" when target refuses a write.
    */
    static juce::Result write (const juce::File& source, juce::OutputStream& target,
                               const juce::StringPairArray& entries);

    /** The INFO fields the writer owns, as the entries name them. */
    static constexpr const char* infoTitle = "INAM";
    static constexpr const char* infoSoftware = "ISFT";
};
