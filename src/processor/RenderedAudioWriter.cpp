/*
 * Turns a float buffer into an audio file through a temporary sibling that takes the target's
 * place once the encoding has succeeded. The entry point checks the path, opens the sibling, and
 * picks LAME or a JUCE format writer by the target's extension. Both encoders write through a
 * checked stream that reports trouble in a local flag, read after the stream is closed. Errors
 * travel back as results, and one shared tail either moves the sibling into place or deletes it.
 */
#include "processor/RenderedAudioWriter.h"

#include "model/AtomicFile.h"
#include "model/LockedTemporary.h"
#include "model/CheckedOutputStream.h"
#include "model/Utf8Text.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <lame/lame.h>

#include <cmath>

namespace
{
// Lets every early return in encodeMp3 free the encoder; unique_ptr skips the call when lame_init
// gave null.
struct LameCloser
{
    void operator() (lame_global_flags* flags) const noexcept { lame_close (flags); }
};

using LameHandle = std::unique_ptr<lame_global_flags, LameCloser>;

juce::Result writeFailure (const juce::File& target)
{
    return juce::Result::fail ("Could not write the file: " + target.getFullPathName());
}

// Takes ownership of the open stream, so each return closes it, including those before a writer
// exists. The caller can then move or delete the file.
juce::Result writeWithJuce (const juce::AudioBuffer<float>& buffer, double sampleRate, const juce::File& target,
                            std::unique_ptr<juce::OutputStream> stream)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const auto extension = target.getFileExtension();
    auto* format = extension.isNotEmpty() ? formats.findFormatForFileExtension (extension) : nullptr;

    if (format == nullptr)
        return juce::Result::fail ("Unknown audio format.");

    const auto numChannels = buffer.getNumChannels();

    // A rate or channel count no file can carry gets no writer (a writer would
    // take them and produce a file that nothing reads).
    if (numChannels < 1 || ! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return juce::Result::fail ("Could not create an audio writer.");

    // Declared before the stream because it must outlive it: the flag is read after the writer has
    // destroyed the stream.
    bool failed = false;
    auto checked = std::make_unique<CheckedOutputStream> (std::move (stream), failed);

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (checked.get(), sampleRate,
                                                                              (unsigned int) numChannels,
                                                                              RenderedAudioWriter::bitsPerSample,
                                                                              juce::StringPairArray(), 0));

    // Without a writer, checked still owns the stream and closes it on return.
    if (writer == nullptr)
        return juce::Result::fail ("Could not create an audio writer.");

    checked.release(); // the writer owns it now and closes it when it goes

    const auto wrote = writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    // Destroying the writer finishes the file (a WAV header gets its final lengths here), so
    // failed is complete only after this.
    writer.reset();

    return wrote && ! failed ? juce::Result::ok() : writeFailure (target);
}

juce::Result encodeMp3 (const juce::AudioBuffer<float>& buffer, double sampleRate, int bitrate,
                        const juce::File& target, const juce::File& temporary,
                        const RenderedAudioWriter::StreamOpener& openStream)
{
    const auto numSamples = buffer.getNumSamples();

    // Must come before getReadPointer (0) below, which needs at least one channel.
    if (numSamples <= 0 || buffer.getNumChannels() < 1)
        return juce::Result::fail ("Buffer is empty");

    LameHandle lame (lame_init());

    if (lame == nullptr)
        return juce::Result::fail ("Failed to initialise LAME encoder");

    const auto stereo = buffer.getNumChannels() >= 2;
    // The range test precedes the cast because converting an out-of-range double to int is
    // undefined. 44100.7 becomes 44100; 0.5, NaN or 1.0e9 becomes 0, which is refused below.
    const auto rate = std::isfinite (sampleRate) && sampleRate >= 1.0 && sampleRate < 1.0e9 ? (int) sampleRate : 0;

    lame_set_in_samplerate (lame.get(), rate);
    // Same rate in and out, so LAME does not resample or choose a rate itself.
    lame_set_out_samplerate (lame.get(), rate);
    // Buffers with more than two channels are encoded from their first two.
    lame_set_num_channels (lame.get(), stereo ? 2 : 1);
    lame_set_mode (lame.get(), stereo ? JOINT_STEREO : MONO);
    lame_set_VBR (lame.get(), vbr_off);
    lame_set_brate (lame.get(), bitrate);

    if (bitrate > RenderedAudioWriter::maxReservoirBitrate)
        lame_set_disable_reservoir (lame.get(), 1);

    lame_set_quality (lame.get(), RenderedAudioWriter::lameQuality);

    // lame_init_params applies the settings above, so it has to follow all of them and precede the
    // first encode call.
    if (rate == 0 || lame_init_params (lame.get()) < 0)
        return juce::Result::fail ("LAME parameter initialisation failed");

    juce::HeapBlock<unsigned char> mp3Buffer (RenderedAudioWriter::mp3BufferBytes, true);

    auto opened = openStream (temporary);

    if (opened == nullptr)
        return juce::Result::fail ("Cannot create output file: " + target.getFullPathName());

    bool failed = false;
    CheckedOutputStream stream (std::move (opened), failed);

    const auto* left = buffer.getReadPointer (0);
    const auto* right = stereo ? buffer.getReadPointer (1) : left;

    // Straight from the float channels, frame by frame: no interleaved copy.
    for (int position = 0; position < numSamples; position += RenderedAudioWriter::mp3FrameSamples)
    {
        // The last block may be short: 3000 samples go in as 1152, 1152 and 696.
        const auto count = juce::jmin (RenderedAudioWriter::mp3FrameSamples, numSamples - position);
        const auto bytes = lame_encode_buffer_ieee_float (lame.get(), left + position, right + position, count,
                                                          mp3Buffer.get(), RenderedAudioWriter::mp3BufferBytes);

        if (bytes < 0)
            return juce::Result::fail ("LAME encoding error (code " + juce::String (bytes) + ")");

        // Zero bytes is no error: LAME keeps samples back until it has a frame to put out.
        if (bytes > 0 && ! stream.write (mp3Buffer.get(), (size_t) bytes))
            return writeFailure (target);
    }

    // Drains the samples LAME still holds; without it the end of the audio would be missing.
    const auto tail = lame_encode_flush (lame.get(), mp3Buffer.get(), RenderedAudioWriter::mp3BufferBytes);

    if (tail > 0 && ! stream.write (mp3Buffer.get(), (size_t) tail))
        return writeFailure (target);

    // Closed before failed is read, so that an error while writing out the last bytes counts too.
    stream.close();
    return failed ? writeFailure (target) : juce::Result::ok();
}
} // namespace

//==============================================================================
bool RenderedAudioWriter::isMp3 (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (".mp3");
}

juce::Result RenderedAudioWriter::write (const juce::AudioBuffer<float>& buffer, double sampleRate, int bitrate,
                                         const juce::File& target, const StreamOpener& openStream)
{
    if (! Utf8Text::isStrict (target.getFullPathName()))
        return juce::Result::fail ("Could not open file for writing.");

    // Lives until write returns, so it covers the encoding, the move and the deletion.
    const LockedTemporary locked (target);
    const auto& temporary = locked.getFile();
    const auto open = [&openStream] (const juce::File& file)
    {
        return openStream != nullptr ? openStream (file) : AtomicFile::openForWriting (file);
    };

    if (temporary == juce::File())
        return juce::Result::fail ("Could not open file for writing.");

    auto result = juce::Result::ok();

    // Opened here for both formats, so a sibling that cannot be opened gives the same error
    // whatever the extension. The stream's scope ends with this if statement, so the file is
    // closed before the move below.
    if (auto stream = open (temporary); stream == nullptr)
    {
        result = juce::Result::fail ("Could not open file for writing.");
    }
    else if (isMp3 (target))
    {
        // The encoder opens the file again once LAME is ready.
        stream.reset();
        result = encodeMp3 (buffer, sampleRate, bitrate, target, temporary, open);
    }
    else
    {
        result = writeWithJuce (buffer, sampleRate, target, std::move (stream));
    }

    if (result.wasOk() && ! AtomicFile::replace (temporary, target))
        result = juce::Result::fail ("Could not replace the file: " + target.getFullPathName());

    // Tested after the move, so a failed move removes the sibling as well.
    if (result.failed())
        temporary.deleteFile();

    return result;
}
