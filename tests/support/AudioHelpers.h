#pragma once

#include "engine/samples/AudioFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace testSupport
{
/** Writes buffer to file as a 16-bit WAV at rate, with the metadata that
    JUCE's WAV writer takes (such as "ISFT" or the "acid ..." values); the file
    is replaced. Returns whether it was written whole.
*/
inline bool writeWav16 (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate,
                        const juce::StringPairArray& metadata = {})
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), rate, (unsigned int) buffer.getNumChannels(), 16, metadata, 0));

    if (writer == nullptr)
        return false;

    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

/** A silent mono 16-bit WAV of seconds at 8 kHz (long files stay small), its folder made. */
inline bool writeSilence (const juce::File& file, double seconds)
{
    constexpr double lowRate = 8000.0;
    juce::AudioBuffer<float> buffer (1, (int) std::lround (seconds * lowRate));
    buffer.clear();
    return file.getParentDirectory().createDirectory() && writeWav16 (file, buffer, lowRate);
}

/** Whether the buffers have the same shape and bit for bit the same samples. */
/** A mono sine of the given frequency and length at level 0.3. */
inline juce::AudioBuffer<float> monoSine (double frequency, double seconds, double rate)
{
    const auto frames = (int) (seconds * rate);
    juce::AudioBuffer<float> buffer (1, frames);

    for (int i = 0; i < frames; ++i)
        buffer.setSample (0, i, 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));

    return buffer;
}

inline bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

/** Reads the reader's whole reported length into a buffer cleared first, so
    that what does not decode stays silent; complete is what read() reported.
*/
inline juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader, bool& complete)
{
    juce::AudioBuffer<float> buffer ((int) reader.numChannels, (int) reader.lengthInSamples);
    buffer.clear();
    complete = reader.read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}
/** The formats the program reads with, and readers of files or bytes by them. */
class RegisteredFormats
{
public:
    RegisteredFormats() { AudioFormats::registerAll (manager); }

    std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file)
    {
        return std::unique_ptr<juce::AudioFormatReader> (manager.createReaderFor (file));
    }

    /** A reader of the bytes in place: they must outlive it. */
    std::unique_ptr<juce::AudioFormatReader> open (const juce::MemoryBlock& bytes)
    {
        return std::unique_ptr<juce::AudioFormatReader> (
            manager.createReaderFor (std::make_unique<juce::MemoryInputStream> (bytes, false)));
    }

    juce::AudioFormatManager manager;
};
/** A mono loop of bars bars at 90 bpm, decaying noise hits on every beat, as
    16-bit WAV at rate: 117,600 frames a bar at 44.1 kHz. Name it with "90bpm"
    for the analysis to read its tempo.
*/
inline bool writeLoopAt90 (const juce::File& file, int bars, double rate = 44100.0)
{
    const auto frames = (int) std::lround (bars * 117600.0 * rate / 44100.0);
    const auto beat = frames / (4 * bars);
    juce::AudioBuffer<float> buffer (1, frames);
    juce::Random random (frames);

    for (int i = 0; i < frames; ++i)
        buffer.setSample (0, i, (random.nextFloat() - 0.5f) * std::exp (-(float) (i % beat) / (float) (beat / 8)));

    return file.getParentDirectory().createDirectory() && writeWav16 (file, buffer, rate);
}
} // namespace testSupport
