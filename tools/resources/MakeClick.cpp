// Build step: synthesises the metronome click and encodes it with LAME.
//
//     make_click <output.mp3>
//
// The stream is MPEG-2 Layer III, 24 kHz, mono, constant 160 kbit/s, with no
// ID3 tag and no Xing/Info frame, so every frame is an audio frame of 480 bytes.

#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

namespace
{
constexpr int sampleRate = 24000;

// A wooden tick: a noise-free 1.9 kHz partial with a 3.2 kHz overtone, both
// dying away within a few tens of milliseconds, then silence up to about 3.1 s
// so that the file also works as a one-bar count-in gap at the slowest tempo.
std::vector<float> synthesiseClick()
{
    const int length = 73152;
    std::vector<float> samples (static_cast<size_t> (length), 0.0f);
    constexpr double twoPi = 6.283185307179586;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / static_cast<double> (sampleRate);
        const double attack = std::min (1.0, t / 0.0004);
        const double body = std::sin (twoPi * 1900.0 * t) * std::exp (-t / 0.012);
        const double overtone = 0.45 * std::sin (twoPi * 3200.0 * t) * std::exp (-t / 0.005);
        const double thump = 0.35 * std::sin (twoPi * 820.0 * t) * std::exp (-t / 0.020);
        samples[static_cast<size_t> (i)] = static_cast<float> (0.7 * attack * (body + overtone + thump));
    }

    return samples;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: make_click <output.mp3>\n");
        return 1;
    }

    auto samples = synthesiseClick();

    lame_global_flags* lame = lame_init();

    if (lame == nullptr)
    {
        std::fprintf (stderr, "make_click: lame_init failed\n");
        return 1;
    }

    lame_set_in_samplerate (lame, sampleRate);
    lame_set_out_samplerate (lame, sampleRate);
    lame_set_num_channels (lame, 1);
    lame_set_mode (lame, MONO);
    lame_set_VBR (lame, vbr_off);
    lame_set_brate (lame, 160);
    lame_set_quality (lame, 2);
    lame_set_bWriteVbrTag (lame, 0);
    lame_set_write_id3tag_automatic (lame, 0);

    if (lame_init_params (lame) < 0)
    {
        std::fprintf (stderr, "make_click: LAME refused the parameters\n");
        lame_close (lame);
        return 1;
    }

    std::vector<unsigned char> mp3 (samples.size() * 2 + 7200 + 16384);
    const int encoded = lame_encode_buffer_ieee_float (lame, samples.data(), samples.data(),
                                                       static_cast<int> (samples.size()), mp3.data(), static_cast<int> (mp3.size()));
    const int flushed = encoded < 0 ? -1
                                    : lame_encode_flush (lame, mp3.data() + encoded, static_cast<int> (mp3.size()) - encoded);
    lame_close (lame);

    if (encoded < 0 || flushed < 0)
    {
        std::fprintf (stderr, "make_click: encoding failed\n");
        return 1;
    }

    auto* out = std::fopen (argv[1], "wb");

    if (out == nullptr)
    {
        std::fprintf (stderr, "make_click: cannot write %s\n", argv[1]);
        return 1;
    }

    const auto total = static_cast<size_t> (encoded + flushed);
    const bool ok = std::fwrite (mp3.data(), 1, total, out) == total;
    return (std::fclose (out) == 0 && ok) ? 0 : 1;
}
