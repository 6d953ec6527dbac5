#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <lame/lame.h>

#include <vector>

namespace testSupport
{
/** The test signal of the MP3 fixtures: a 440 Hz sine at 0.5 on the left, a
    660 Hz one at 0.3 on the right.
*/
inline juce::AudioBuffer<float> mp3TestSignal (int numChannels, int numFrames, double sampleRate)
{
    juce::AudioBuffer<float> signal (numChannels, numFrames);
    const double twoPi = juce::MathConstants<double>::twoPi;

    for (int i = 0; i < numFrames; ++i)
    {
        signal.setSample (0, i, 0.5f * (float) std::sin (twoPi * 440.0 * i / sampleRate));

        if (numChannels > 1)
            signal.setSample (1, i, 0.3f * (float) std::sin (twoPi * 660.0 * i / sampleRate));
    }

    return signal;
}

/** Encodes a mono or stereo buffer with LAME at constant 64 kbit/s. At 32,
    44.1 and 48 kHz that is MPEG-1 (1,152 samples a frame); at 16, 22.05 and
    24 kHz MPEG-2 (576). With an info frame the stream starts with LAME's
    Xing/Info header, which gives the encoder delay and padding, as the lame
    command writes it; without one every frame is audio. An empty block when
    LAME refuses.
*/
inline juce::MemoryBlock encodeMp3 (const juce::AudioBuffer<float>& signal, int sampleRate, bool withInfoFrame)
{
    auto* lame = lame_init();

    if (lame == nullptr)
        return {};

    const auto numChannels = signal.getNumChannels();
    lame_set_in_samplerate (lame, sampleRate);
    lame_set_out_samplerate (lame, sampleRate);
    lame_set_num_channels (lame, numChannels);
    lame_set_mode (lame, numChannels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR (lame, vbr_off);
    lame_set_brate (lame, 64);
    lame_set_bWriteVbrTag (lame, withInfoFrame ? 1 : 0);
    lame_set_write_id3tag_automatic (lame, 0);

    if (lame_init_params (lame) < 0)
    {
        lame_close (lame);
        return {};
    }

    const auto numFrames = signal.getNumSamples();
    std::vector<unsigned char> out ((size_t) numFrames * 2 + 7200 + 16384);
    const auto* right = signal.getReadPointer (numChannels > 1 ? 1 : 0);
    const auto encoded = lame_encode_buffer_ieee_float (lame, signal.getReadPointer (0), right, numFrames,
                                                        out.data(), (int) out.size());
    const auto flushed = encoded < 0 ? -1 : lame_encode_flush (lame, out.data() + encoded, (int) out.size() - encoded);

    if (encoded < 0 || flushed < 0)
    {
        lame_close (lame);
        return {};
    }

    // LAME leaves the first frame empty for the header it knows only at the end.
    if (withInfoFrame)
    {
        unsigned char header[2880];
        const auto headerSize = lame_get_lametag_frame (lame, header, sizeof (header));

        if (headerSize == 0 || headerSize > (size_t) (encoded + flushed))
        {
            lame_close (lame);
            return {};
        }

        std::copy (header, header + headerSize, out.begin());
    }

    lame_close (lame);
    return juce::MemoryBlock (out.data(), (size_t) (encoded + flushed));
}
} // namespace testSupport
