#pragma once

#include <juce_core/juce_core.h>

/** Tags an AIFF or AIFF-C file (any compression type, "sowt" included) by
    copying it chunk by chunk: the entry "KORVANI_DATA" becomes the body of an
    application chunk ("APPL") whose signature is ours, "KRVN", followed by
    the text's UTF-8 bytes. Every other chunk (COMM, SSND, MARK, INST, ANNO,
    "ID3 ", application chunks of other signatures, ...) is copied byte for
    byte and in order, so the audio stays bit-exact.

    Our chunk replaces the first chunk of our signature in place and every
    other one is dropped; a file without one gets it just before its "SSND"
    chunk. Without the entry the file's own chunks stay as they are.

    Any thread; streams in blocks of 64 KiB.
*/
class AiffTagWriter
{
public:
    AiffTagWriter() = delete;

    /** Copies source into target with our entries set, everything else byte
        for byte. Never touches the source and writes nothing to target until
        the whole layout has been checked; flushing and syncing target are
        left to its owner. Fails with "Unsupported file
        structure for metadata writing: " and a reason for a file that is not
        FORM AIFF or AIFC, a chunk running past the end, or a missing "COMM"
        or "SSND" chunk; "Cannot read audio file: " and the path when the
        source cannot be read; "Failed to write audio data" when target
        refuses a write.
    */
    static juce::Result write (const juce::File& source, juce::OutputStream& target,
                               const juce::StringPairArray& entries);

    /** The entry stored, and the signature that starts our application chunk. */
    static constexpr const char* programData = "KORVANI_DATA";
    static constexpr const char* signature = "KRVN";
};
