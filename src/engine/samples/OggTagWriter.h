#pragma once

#include <juce_core/juce_core.h>

/** Writes our Vorbis comments into a copy of an Ogg Vorbis file.

    The comment header is rebuilt with libvorbis's comment functions (the
    vendor string and every other comment kept, in order), the three header
    packets are paged anew with libogg (the identification header alone on
    the first page, the comment and setup headers on the pages after it), and
    the audio pages are copied with their packets, page boundaries and granule
    positions unchanged; only their sequence numbers and checksums change when
    the number of header pages does. Any thread; never throws.
*/
class OggTagWriter
{
public:
    OggTagWriter() = delete;

    /** Copies source into target with our entries set, everything else byte for byte.

        Each entry replaces every comment of the same field name (compared
        without case) at the place of the first one, or is appended when the
        stream has none. Fails with "Cannot read audio file: " + path when the
        source cannot be opened, "Unsupported file structure for metadata
        writing: " + a reason for anything but one complete Vorbis stream
        (several logical streams, chained streams, another codec, a damaged
        header, bytes between pages, a truncated page), and "Failed to write
        audio data" when the target refuses a write. Audio pages are copied,
        not decoded: their checksums are checked only where a page gets a new
        sequence number, and a page that fails there is refused. The source is read in blocks; only the header
        packets (at most 16 MiB) and one page are held in memory, and no file
        is created.
    */
    static juce::Result write (const juce::File& source, juce::OutputStream& target,
                               const juce::StringPairArray& entries);
};
