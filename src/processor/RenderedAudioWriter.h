#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include "model/AtomicFile.h"

#include <functional>
#include <memory>

/** Writes a rendered arrangement to an audio file.

    The chosen file's extension decides the format: ".mp3" (any case) is
    encoded with LAME at a constant bitrate; every other extension goes to the
    format that juce::AudioFormatManager::registerBasicFormats() registers for
    it (WAV, AIFF, FLAC, Ogg Vorbis), written at 24 bits without metadata.
    Samples are written as they are: no normalisation, dithering or limiting.

    The file is written to a uniquely named sibling and then moved over the
    target in one step, so an existing target is either replaced whole or left
    byte for byte as it was; on failure the sibling is removed and no partial
    file remains.

    Pure functions of their arguments and the file system; any thread (the
    program calls them on the message thread). Failures are return values
    whose error text is the one shown to the user.
*/
struct RenderedAudioWriter
{
    RenderedAudioWriter() = delete;

    /** Opens the stream a file is written to; null when it cannot. */
    using StreamOpener = AtomicFile::StreamOpener;

    static constexpr int bitsPerSample = 24;          ///< sample format of the JUCE writers
    static constexpr int mp3FrameSamples = 1152;      ///< samples per channel handed to LAME at a time
    static constexpr int mp3BufferBytes = 25024;      ///< LAME's output buffer, allocated once per file
    static constexpr int maxReservoirBitrate = 320;   ///< above this bitrate the bit reservoir is off
    static constexpr int lameQuality = 2;

    /** True when the file's name ends in ".mp3", in any letter case. */
    static bool isMp3 (const juce::File& file);

    /** Writes all samples of all channels of buffer at sampleRate to target
        (bitrate in kbps is used for MP3 only). Replaces target only when the
        whole file was written. Fails with:
        "Could not open file for writing." (the sibling cannot be opened, or
        target's path is not strict UTF-8: a name the program cannot show as
        it is),
        "Unknown audio format." (no format for the extension),
        "Could not create an audio writer." (the format refuses the buffer),
        "Buffer is empty", "Failed to initialise LAME encoder",
        "LAME parameter initialisation failed",
        "Cannot create output file: " + target path,
        "LAME encoding error (code N)",
        "Could not write the file: " + target path (a write or flush failed),
        "Could not replace the file: " + target path (the final move failed).
        openStream opens the sibling (AtomicFile::openForWriting when empty).
    */
    [[nodiscard]] static juce::Result write (const juce::AudioBuffer<float>& buffer, double sampleRate, int bitrate,
                               const juce::File& target, const StreamOpener& openStream = {});
};
