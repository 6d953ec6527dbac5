#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <cmath>
#include <memory>

namespace testSupport
{
/** Fills buffer with the frames of a music-like signal from startFrame on:
    a chord that changes every two seconds, two partials a note and a little
    detuning between the channels, a kick and noise hats on the beat of
    120 BPM and quiet noise under it all, so that neither FLAC nor Vorbis
    shrinks it to nothing. The same frame always gets the same value, however
    the signal is split into buffers.
*/
inline void fillMusicLike (juce::AudioBuffer<float>& buffer, juce::int64 startFrame, double sampleRate)
{
    static const auto table = [] {
        std::array<float, 4096> sine {};

        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = (float) std::sin (juce::MathConstants<double>::twoPi * (double) i / (double) sine.size());

        return sine;
    }();

    const auto wave = [] (double cycles) { return table[(size_t) ((cycles - std::floor (cycles)) * (double) table.size()) & (table.size() - 1)]; };

    // A minor progression: the notes' frequencies, four chords of three.
    static constexpr double chords[4][3] = { { 220.0, 261.63, 329.63 }, { 174.61, 220.0, 261.63 }, { 196.0, 246.94, 293.66 }, { 164.81, 207.65, 246.94 } };
    const auto beat = (juce::int64) (sampleRate / 2.0);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* out = buffer.getWritePointer (channel);
        const auto detune = 1.0 + 0.002 * channel;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto frame = startFrame + i;
            const auto t = (double) frame / sampleRate;
            const auto& chord = chords[(frame / (4 * beat)) % 4];
            auto value = 0.0f;

            for (const auto frequency : chord)
                value += 0.12f * wave (frequency * detune * t) + 0.05f * wave (2.0 * frequency * detune * t);

            // A hash of the frame and channel: noise that needs no state.
            auto bits = (juce::uint32) ((juce::uint64) frame * 2654435761ull) ^ ((juce::uint32) channel * 0x9e3779b9u);
            bits ^= bits >> 15;
            bits *= 0x2c1b3c6du;
            bits ^= bits >> 12;
            const auto noise = (float) (bits & 0xffff) / 32768.0f - 1.0f;

            const auto sinceBeat = frame % beat;
            const auto kick = 0.5f * std::exp (-(float) sinceBeat / 2500.0f) * wave (50.0 * (double) sinceBeat / sampleRate);
            const auto hat = ((frame + beat / 2) % beat) < 3000 ? 0.15f * noise * std::exp (-(float) ((frame + beat / 2) % beat) / 600.0f) : 0.0f;

            out[i] = value + kick + hat + 0.02f * noise;
        }
    }
}

/** Writes seconds of fillMusicLike, stereo at sampleRate, through format's
    writer (16 bits a sample, qualityIndex for a lossy format), a block at a
    time; false when the writer cannot be made or a write fails.
*/
inline bool writeMusicLike (const juce::File& file, juce::AudioFormat& format, double seconds, double sampleRate,
                            int qualityIndex = 0)
{
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate, 2, 16, {}, qualityIndex));

    if (writer == nullptr)
        return false;

    stream.release();
    const auto frames = (juce::int64) (seconds * sampleRate);
    juce::AudioBuffer<float> block (2, 65536);

    for (juce::int64 start = 0; start < frames; start += block.getNumSamples())
    {
        const auto count = (int) juce::jmin ((juce::int64) block.getNumSamples(), frames - start);
        fillMusicLike (block, start, sampleRate);

        if (! writer->writeFromAudioSampleBuffer (block, 0, count))
            return false;
    }

    return true;
}
} // namespace testSupport
