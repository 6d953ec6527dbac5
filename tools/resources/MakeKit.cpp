// Build step: synthesises the default drum kit, one Ogg Vorbis one-shot per
// General MIDI percussion note from 35 to 81, written with JUCE's Ogg writer.
//
//     make_kit <output folder>
//
// Each sound is made from a few classic drum-machine ingredients (swept sines
// for membranes, square-wave clusters for metal, filtered noise for shakers
// and snares) so that it sounds like its name. Every sound starts at full
// level within a fraction of a millisecond and is normalised to -3 dBFS.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace
{
constexpr double twoPi = 6.283185307179586;

/** A deterministic noise source, so that every build writes the same sounds. */
struct Noise
{
    // The multiplication wraps modulo 2^32 and throws neighbouring seeds far apart: seed 1 gives
    // 2654435762, seed 2 gives 1013904227. The added 1 keeps seed 0 from giving a zero state,
    // which the shifts in next() could never leave.
    explicit Noise (juce::uint32 seed) : state (seed * 2654435761u + 1u) {}

    // One step of a 32-bit xorshift generator. The order and the sizes of the shifts define the
    // sequence, so changing either changes the noise in the sounds that use it.
    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the unsigned state to roughly -1 to 1: a state of 2147483648 gives 0.
        return (float) ((double) state / 2147483648.0 - 1.0);
    }

    juce::uint32 state;
};

/** An RBJ biquad. */
struct Biquad
{
    enum class Kind { lowPass, highPass, bandPass };

    // Computes the coefficients once; q divides and must not be zero. The gain is 1 at 0 Hz for
    // the low-pass, at half the sample rate for the high-pass and at the centre frequency for the
    // band-pass.
    Biquad (Kind kind, double rate, double frequency, double q)
    {
        // The cap keeps w below pi, where the sine would reach zero and the filter would
        // degenerate. At 44100 Hz it lies at 19845 Hz.
        const auto w = twoPi * juce::jmin (frequency, rate * 0.45) / rate;
        const auto alpha = std::sin (w) / (2.0 * q);
        const auto c = std::cos (w);
        double n0 = 0, n1 = 0, n2 = 0;

        switch (kind)
        {
            case Kind::lowPass:  n0 = (1 - c) / 2; n1 = 1 - c;    n2 = (1 - c) / 2; break;
            case Kind::highPass: n0 = (1 + c) / 2; n1 = -(1 + c); n2 = (1 + c) / 2; break;
            case Kind::bandPass: n0 = alpha;       n1 = 0;        n2 = -alpha;      break;
        }

        // Dividing everything by the leading denominator term here saves process() a division per
        // sample.
        const auto d0 = 1 + alpha;
        b0 = n0 / d0; b1 = n1 / d0; b2 = n2 / d0;
        a1 = -2 * c / d0; a2 = (1 - alpha) / d0;
    }

    // Needs one call per sample, in order, because each result depends on the two previous inputs
    // and outputs.
    double process (double x) noexcept
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value of each pair has to move before the newer one is overwritten.
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }

    // The last four hold the filter's memory. They start at zero, so each sound and channel needs
    // a Biquad of its own, or the tail of one would leak into the next.
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

/** Rises over 0.2 ms, then decays exponentially with time constant tau. */
double env (double t, double tau) noexcept
{
    // The result is 0 at t = 0 and about 37 % once t reaches tau. At 48 kHz the rise lasts about
    // ten samples. A negative t would give a negative level, so callers have to pass a time since
    // the onset.
    return juce::jmin (1.0, t / 0.0002) * std::exp (-t / tau);
}

/** A sine whose frequency glides exponentially from start to end with time constant tau. */
struct Sweep
{
    Sweep (double rate, double start, double end, double tau) : sampleRate (rate), from (start), to (end), time (tau) {}

    // Each call advances the clock by one sample. The frequency is added up into a phase, because
    // putting a changing frequency straight into sin (2 pi f t) would bend the pitch away from the
    // intended glide.
    double next() noexcept
    {
        const auto t = n++ / sampleRate;
        const auto f = to + (from - to) * std::exp (-t / time);
        phase += twoPi * f / sampleRate;
        return std::sin (phase);
    }

    double sampleRate, from, to, time, phase = 0;
    double n = 0;
};

/** Six detuned square waves: the metallic core of hi-hats, cymbals and cowbells. */
struct Metal
{
    // The scale multiplies all six frequencies, so it moves the cluster up or down while the
    // ratios between the squares stay the same.
    Metal (double rate, double scale) : sampleRate (rate)
    {
        const double base[] = { 205.3, 304.4, 369.6, 522.7, 540.0, 800.0 };

        for (int i = 0; i < 6; ++i)
            frequencies[i] = base[i] * scale;
    }

    double next() noexcept
    {
        double sum = 0;

        for (int i = 0; i < 6; ++i)
        {
            // The phase counts cycles rather than radians; wrapping it at 1 makes the first half
            // of each cycle high and the second half low.
            phases[i] = std::fmod (phases[i] + frequencies[i] / sampleRate, 1.0);
            sum += phases[i] < 0.5 ? 1.0 : -1.0;
        }

        // Dividing by the number of squares keeps the result within -1 to 1. With four high and
        // two low it is 2 / 6, about 0.33.
        return sum / 6.0;
    }

    double sampleRate;
    double frequencies[6] {};
    double phases[6] {};
};

// One row of the table in makeKit(). The rows are filled by position, so the order of the fields
// must match them. main() turns seconds and sampleRate into a length and calls render once per
// channel.
struct KitSound
{
    int note;
    const char* fileName;
    double sampleRate;
    int channels;
    double seconds;
    /** Renders channel ch (its own noise seed) into a buffer of the sound's length. */
    std::function<void (float*, int, double, int)> render;
};

using Kind = Biquad::Kind;

// Adds a gliding sine and a short burst of band-passed noise, each with its own decay. The sine
// has level 1 and noiseLevel is relative to it; only such ratios matter, because main() normalises
// the finished sound. Note 36 glides from 160 to 48 Hz with a time constant of 0.04 s, so after 40
// ms it is near 89 Hz.
void membrane (float* out, int length, double rate, double startHz, double endHz, double sweepTau,
               double decay, double noiseLevel, double noiseDecay, double noiseHz, juce::uint32 seed)
{
    Sweep tone (rate, startHz, endHz, sweepTau);
    Noise noise (seed);
    Biquad filter (Kind::bandPass, rate, noiseHz, 0.8);

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / rate;
        out[i] = (float) (tone.next() * env (t, decay) + noiseLevel * filter.process (noise.next()) * env (t, noiseDecay));
    }
}

void snare (float* out, int length, double rate, double toneHz, double toneDecay, double noiseDecay,
            double noiseHz, double noiseLevel, juce::uint32 seed)
{
    // Both sines start sharp and settle with a time constant of 10 ms. For a toneHz of 185 the
    // body falls from 296 to 185 Hz and the overtone from 536.5 to 333 Hz.
    Sweep body (rate, toneHz * 1.6, toneHz, 0.01);
    Sweep overtone (rate, toneHz * 2.9, toneHz * 1.8, 0.01);
    Noise noise (seed);
    // The two filters run in series and leave a band of noise between noiseHz and 9 kHz.
    Biquad hp (Kind::highPass, rate, noiseHz, 0.7);
    Biquad lp (Kind::lowPass, rate, 9000.0, 0.7);

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / rate;
        const auto tone = (0.7 * body.next() + 0.35 * overtone.next()) * env (t, toneDecay);
        const auto rattle = noiseLevel * lp.process (hp.process (noise.next())) * env (t, noiseDecay);
        out[i] = (float) (tone + rattle);
    }
}

// Mixes the square cluster with noise, removes the low end and applies a single decay. A bandHz of
// 0, the default, leaves out the extra resonance.
void metal (float* out, int length, double rate, double scale, double hpHz, double decay,
            double noiseLevel, juce::uint32 seed, double bandHz = 0.0)
{
    Metal source (rate, scale);
    Noise noise (seed);
    // Two equal high-pass filters in series double the steepness of the cut. They need separate
    // objects because each keeps its own memory.
    Biquad hp1 (Kind::highPass, rate, hpHz, 0.7), hp2 (Kind::highPass, rate, hpHz, 0.7);
    // The filter is built even when bandHz is 0; the fallback frequency only keeps its
    // coefficients valid, as its output is not used then.
    Biquad band (Kind::bandPass, rate, bandHz > 0 ? bandHz : hpHz * 1.4, 0.6);

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / rate;
        auto x = source.next() + noiseLevel * noise.next();
        x = hp2.process (hp1.process (x));

        // Near bandHz the band-pass adds twice the signal to 0.3 of the unfiltered one, a gain of
        // about 2.3, while frequencies far from it drop towards 0.3.
        if (bandHz > 0)
            x = band.process (x) * 2.0 + x * 0.3;

        out[i] = (float) (x * env (t, decay));
    }
}

void partials (float* out, int length, double rate, std::initializer_list<std::pair<double, double>> frequencyAndLevel,
               double decay, double clickLevel, juce::uint32 seed)
{
    Noise noise (seed);
    Biquad hp (Kind::highPass, rate, 2000.0, 0.7);
    int i = 0;

    for (; i < length; ++i)
    {
        const auto t = i / rate;
        double sum = 0;
        // Has to restart for each sample, since it ties every partial to its place in the list.
        int k = 0;

        // Each later partial dies away faster, by its place in the list and not by its frequency,
        // so reordering a list changes the sound. With a decay of 1.1 s the first three time
        // constants are 1.1, 0.79 and 0.61 s.
        for (auto [f, level] : frequencyAndLevel)
            sum += level * std::sin (twoPi * f * t) * std::exp (-t / (decay / (1.0 + 0.4 * k++)));

        // The partials carry their own decays and need only the 0.2 ms rise here; the noise click
        // gets a full envelope of its own, with a time constant of 4 ms.
        out[i] = (float) (sum * juce::jmin (1.0, t / 0.0002) + clickLevel * hp.process (noise.next()) * env (t, 0.004));
    }
}

void shaker (float* out, int length, double rate, double centreHz, double q, double decay, juce::uint32 seed)
{
    Noise noise (seed);
    // The high-pass at half the centre frequency removes the low noise that the gentle slope of
    // the band-pass lets through: for a centre of 7000 Hz it sits at 3500 Hz.
    Biquad band (Kind::bandPass, rate, centreHz, q), hp (Kind::highPass, rate, centreHz * 0.5, 0.7);

    for (int i = 0; i < length; ++i)
        out[i] = (float) (hp.process (band.process (noise.next())) * env (i / rate, decay));
}

/** Bursts of filtered noise at the given times (seconds), each decaying with tau. */
void bursts (float* out, int length, double rate, const std::vector<double>& times, double tau,
             double centreHz, double q, juce::uint32 seed, double levelFalloff = 0.0)
{
    // One noise source and one filter run through the whole sound; the bursts only shape its
    // level, so the filter is not restarted at each onset.
    Noise noise (seed);
    Biquad band (Kind::bandPass, rate, centreHz, q);

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / rate;
        // The loudest burst wins instead of the sum, so overlapping tails do not build up. Before
        // the first time, or with an empty list, the level is 0.
        double amplitude = 0;

        // Burst k is scaled by exp (-k × levelFalloff). A falloff of 0.09 brings burst 33 down to
        // about 5 %, while the negative -0.1 of the clap makes burst 3 about 1.35 times as loud as
        // the first.
        for (size_t k = 0; k < times.size(); ++k)
            if (t >= times[k])
                amplitude = juce::jmax (amplitude, std::exp (-(double) k * levelFalloff) * env (t - times[k], tau));

        out[i] = (float) (band.process (noise.next()) * amplitude);
    }
}

void whistle (float* out, int length, double rate, double hz, double holdSeconds)
{
    double phase = 0;

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / rate;
        // A vibrato of 1.2 % at 28 Hz, which moves a 2350 Hz tone by about 28 Hz either way. As in
        // Sweep, the changing frequency is added up into a phase.
        const auto f = hz * (1.0 + 0.012 * std::sin (twoPi * 28.0 * t));
        phase += twoPi * f / rate;
        // Full level until holdSeconds, then a decay with a time constant of 15 ms. A hold of 0.2
        // s in a sound of 0.26 s leaves four time constants, so about 2 % is left at the end.
        const auto gate = juce::jmin (1.0, t / 0.0003) * (t < holdSeconds ? 1.0 : std::exp (-(t - holdSeconds) / 0.015));
        out[i] = (float) ((std::sin (phase) + 0.08 * std::sin (2.0 * phase)) * gate);
    }
}

void cuica (float* out, int length, double rate, double fromHz, double toHz, double glideSeconds, double holdSeconds)
{
    double phase = 0;

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / rate;
        // Stops at 1 so that the pitch stays at toHz after the glide; without the limit the sine
        // below would turn back towards fromHz.
        const auto progress = juce::jmin (1.0, t / glideSeconds);
        // The quarter sine moves quickly at first and then flattens out. From 560 to 900 Hz it has
        // reached about 800 Hz half-way through the glide. A toHz below fromHz glides downwards in
        // the same way.
        const auto f = fromHz + (toHz - fromHz) * std::sin (progress * juce::MathConstants<double>::halfPi);
        phase += twoPi * f / rate;
        const auto gate = juce::jmin (1.0, t / 0.0003) * (t < holdSeconds ? 1.0 : std::exp (-(t - holdSeconds) / 0.03));
        // A nasal tone: the fundamental with strong second and third harmonics.
        out[i] = (float) ((std::sin (phase) + 0.6 * std::sin (2.0 * phase) + 0.3 * std::sin (3.0 * phase)) * gate);
    }
}

// The first time is 0, so a count of 8 with a spacing of 0.026 ends at 0.182 s. A count of 0 gives
// an empty list.
std::vector<double> evenTimes (int count, double spacing)
{
    std::vector<double> times;

    for (int k = 0; k < count; ++k)
        times.push_back (k * spacing);

    return times;
}

std::vector<KitSound> makeKit()
{
    using R = const double;
    // Returns a renderer that holds its own copy of hz, since it is called long after tom() has
    // returned. The toms share one noise seed and differ in pitch: 82 Hz starts its glide at 118.9
    // Hz.
    auto tom = [] (double hz)
    {
        return [hz] (float* o, int n, R r, int c) { membrane (o, n, r, hz * 1.45, hz, 0.03, 0.32, 0.25, 0.03, 1200.0, 40u + (juce::uint32) c); };
    };
    // The renderer copies scale, decay and seed for the same reason. Adding the channel to the
    // seed gives left and right different noise over an identical cluster of squares.
    auto crash = [] (double scale, double decay, juce::uint32 seed)
    {
        return [=] (float* o, int n, R r, int c) { metal (o, n, r, scale, 3500.0, decay, 1.2, seed + (juce::uint32) c); };
    };

    // A row reads note, file name, sample rate, channels, seconds, renderer. Renderers that leave
    // the channel unnamed give the same samples for any channel and are used in mono rows; a
    // stereo row should add the channel to its seed, or both sides come out alike.
    return {
        { 35, "s35akick01.ogg", 48000, 1, 0.6, [] (float* o, int n, R r, int c) { membrane (o, n, r, 130, 52, 0.025, 0.28, 0.3, 0.004, 3000.0, 1u + (juce::uint32) c); } },
        { 36, "s36ekick01.ogg", 48000, 1, 0.8, [] (float* o, int n, R r, int c) { membrane (o, n, r, 160, 48, 0.04, 0.4, 0.15, 0.003, 2500.0, 2u + (juce::uint32) c); } },
        { 37, "s37stick01.ogg", 48000, 1, 0.15, [] (float* o, int n, R r, int) { partials (o, n, r, { { 480, 0.6 }, { 1720, 0.5 }, { 2900, 0.3 } }, 0.025, 0.6, 3u); } },
        { 38, "s38snare01.ogg", 48000, 1, 0.45, [] (float* o, int n, R r, int c) { snare (o, n, r, 185, 0.06, 0.16, 1800.0, 1.1, 4u + (juce::uint32) c); } },
        { 39, "s39clap01.ogg", 44100, 1, 0.4, [] (float* o, int n, R r, int c) { bursts (o, n, r, { 0.0, 0.011, 0.021, 0.033 }, 0.035, 1300.0, 1.4, 5u + (juce::uint32) c, -0.1); } },
        { 40, "s40esnare01.ogg", 96000, 2, 0.4, [] (float* o, int n, R r, int c) { snare (o, n, r, 230, 0.045, 0.13, 2500.0, 1.3, 6u + (juce::uint32) c); } },
        { 41, "s41lowFloorTom01.ogg", 48000, 1, 0.9, tom (82) },
        { 42, "s42closedHihat01.ogg", 48000, 1, 0.12, [] (float* o, int n, R r, int c) { metal (o, n, r, 1.0, 7000.0, 0.028, 0.6, 7u + (juce::uint32) c); } },
        { 43, "s43highFloorTom01.ogg", 48000, 1, 0.85, tom (98) },
        { 44, "s44pedalHihat01.ogg", 48000, 1, 0.18, [] (float* o, int n, R r, int c) { metal (o, n, r, 0.9, 6000.0, 0.045, 0.3, 8u + (juce::uint32) c, 8500.0); } },
        { 45, "s45lowTom01.ogg", 48000, 1, 0.8, tom (112) },
        { 46, "s46openHihat01.ogg", 48000, 1, 0.9, [] (float* o, int n, R r, int c) { metal (o, n, r, 1.0, 6500.0, 0.3, 0.7, 9u + (juce::uint32) c); } },
        { 47, "s47lowMidTom01.ogg", 48000, 1, 0.75, tom (130) },
        { 48, "s48hiMidTom01.ogg", 48000, 1, 0.7, tom (150) },
        { 49, "s49crashCymbal01.ogg", 44100, 2, 3.2, crash (1.15, 0.9, 10u) },
        { 50, "s50hiTom01.ogg", 48000, 1, 0.65, tom (175) },
        { 51, "s51rideCymbal01.ogg", 44100, 2, 3.5, [] (float* o, int n, R r, int c) { metal (o, n, r, 1.6, 2500.0, 1.1, 0.25, 11u + (juce::uint32) c, 5200.0); } },
        { 52, "s52chineseCymbal01.ogg", 44100, 2, 2.6, [] (float* o, int n, R r, int c) { metal (o, n, r, 0.8, 1800.0, 0.7, 1.6, 12u + (juce::uint32) c, 3200.0); } },
        { 53, "s53rideBell01.ogg", 48000, 1, 2.5, [] (float* o, int n, R r, int) { partials (o, n, r, { { 820, 0.5 }, { 1235, 0.4 }, { 1710, 0.35 }, { 2460, 0.25 }, { 3390, 0.15 } }, 1.1, 0.3, 13u); } },
        { 54, "s54tambourine01.ogg", 44100, 1, 0.5, [] (float* o, int n, R r, int c) { metal (o, n, r, 9.0, 5500.0, 0.18, 2.0, 14u + (juce::uint32) c, 7500.0); } },
        { 55, "s55splashCymbal01.ogg", 44100, 2, 1.6, crash (1.5, 0.45, 15u) },
        { 56, "s56cowbell01.ogg", 48000, 1, 0.5, [] (float* o, int n, R r, int) { partials (o, n, r, { { 562, 0.7 }, { 845, 0.55 }, { 1690, 0.2 } }, 0.22, 0.2, 16u); } },
        { 57, "s57crashCymbal01.ogg", 44100, 2, 3.6, crash (0.95, 1.1, 17u) },
        { 58, "s58vibraSlap01.ogg", 48000, 1, 1.2, [] (float* o, int n, R r, int c) { bursts (o, n, r, evenTimes (34, 0.03), 0.012, 2600.0, 3.0, 18u + (juce::uint32) c, 0.09); } },
        { 59, "s59rideCymbal01.ogg", 44100, 2, 3.6, [] (float* o, int n, R r, int c) { metal (o, n, r, 1.8, 2800.0, 1.3, 0.3, 19u + (juce::uint32) c, 6000.0); } },
        { 60, "s60hiBongo01.ogg", 48000, 1, 0.3, [] (float* o, int n, R r, int c) { membrane (o, n, r, 470, 420, 0.01, 0.08, 0.2, 0.008, 3000.0, 20u + (juce::uint32) c); } },
        { 61, "s61lowBongo01.ogg", 48000, 1, 0.35, [] (float* o, int n, R r, int c) { membrane (o, n, r, 330, 300, 0.01, 0.1, 0.2, 0.008, 2500.0, 21u + (juce::uint32) c); } },
        { 62, "s62mutedHiConga01.ogg", 48000, 1, 0.15, [] (float* o, int n, R r, int c) { membrane (o, n, r, 380, 340, 0.008, 0.035, 0.35, 0.01, 2000.0, 22u + (juce::uint32) c); } },
        { 63, "s63openHiConga01.ogg", 48000, 1, 0.5, [] (float* o, int n, R r, int c) { membrane (o, n, r, 360, 335, 0.01, 0.15, 0.2, 0.008, 2000.0, 23u + (juce::uint32) c); } },
        { 64, "s64lowConga01.ogg", 48000, 1, 0.6, [] (float* o, int n, R r, int c) { membrane (o, n, r, 250, 225, 0.012, 0.18, 0.2, 0.008, 1800.0, 24u + (juce::uint32) c); } },
        { 65, "s65hiTimbale01.ogg", 48000, 1, 0.6, [] (float* o, int n, R r, int) { partials (o, n, r, { { 520, 0.7 }, { 1190, 0.3 }, { 1870, 0.2 } }, 0.2, 0.5, 25u); } },
        { 66, "s66loTimbale01.ogg", 48000, 1, 0.7, [] (float* o, int n, R r, int) { partials (o, n, r, { { 370, 0.7 }, { 860, 0.3 }, { 1390, 0.2 } }, 0.24, 0.5, 26u); } },
        { 67, "s67hiAgogo01.ogg", 48000, 1, 0.6, [] (float* o, int n, R r, int) { partials (o, n, r, { { 930, 0.7 }, { 2480, 0.3 }, { 3910, 0.1 } }, 0.25, 0.15, 27u); } },
        { 68, "s68loAgogo01.ogg", 48000, 1, 0.7, [] (float* o, int n, R r, int) { partials (o, n, r, { { 655, 0.7 }, { 1760, 0.3 }, { 2770, 0.1 } }, 0.28, 0.15, 28u); } },
        { 69, "s69cabasa01.ogg", 44100, 1, 0.22, [] (float* o, int n, R r, int c) { shaker (o, n, r, 7000.0, 1.2, 0.06, 29u + (juce::uint32) c); } },
        { 70, "s70marakas01.ogg", 44100, 1, 0.14, [] (float* o, int n, R r, int c) { shaker (o, n, r, 5200.0, 1.5, 0.035, 30u + (juce::uint32) c); } },
        { 71, "s71shortWhistle01.ogg", 48000, 1, 0.26, [] (float* o, int n, R r, int) { whistle (o, n, r, 2350.0, 0.2); } },
        { 72, "s72lognWhistle01.ogg", 48000, 1, 0.8, [] (float* o, int n, R r, int) { whistle (o, n, r, 2150.0, 0.7); } },
        { 73, "s73shortGuiro01.ogg", 48000, 1, 0.26, [] (float* o, int n, R r, int c) { bursts (o, n, r, evenTimes (8, 0.026), 0.008, 3200.0, 2.5, 31u + (juce::uint32) c); } },
        { 74, "s74longGuiro01.ogg", 48000, 1, 0.7, [] (float* o, int n, R r, int c) { bursts (o, n, r, evenTimes (22, 0.029), 0.009, 2900.0, 2.5, 32u + (juce::uint32) c); } },
        { 75, "s75claves01.ogg", 48000, 1, 0.15, [] (float* o, int n, R r, int) { partials (o, n, r, { { 2480, 0.9 }, { 6900, 0.1 } }, 0.03, 0.1, 33u); } },
        { 76, "s76hiWoodblock01.ogg", 48000, 1, 0.15, [] (float* o, int n, R r, int) { partials (o, n, r, { { 1210, 0.8 }, { 2870, 0.25 } }, 0.035, 0.3, 34u); } },
        { 77, "s77loWoodblock01.ogg", 48000, 1, 0.17, [] (float* o, int n, R r, int) { partials (o, n, r, { { 820, 0.8 }, { 2030, 0.25 } }, 0.04, 0.3, 35u); } },
        { 78, "s78mutedCuica01.ogg", 48000, 1, 0.2, [] (float* o, int n, R r, int) { cuica (o, n, r, 560.0, 900.0, 0.12, 0.12); } },
        { 79, "s79openCuica01.ogg", 48000, 1, 0.45, [] (float* o, int n, R r, int) { cuica (o, n, r, 420.0, 300.0, 0.3, 0.35); } },
        { 80, "s80mutedTriangle01.ogg", 48000, 1, 0.2, [] (float* o, int n, R r, int) { partials (o, n, r, { { 4200, 0.5 }, { 6350, 0.3 }, { 8400, 0.2 } }, 0.05, 0.1, 36u); } },
        { 81, "s81openTriangle01.ogg", 48000, 1, 3.0, [] (float* o, int n, R r, int) { partials (o, n, r, { { 4200, 0.5 }, { 6350, 0.3 }, { 8400, 0.2 } }, 1.3, 0.1, 37u); } },
    };
}
} // namespace

// Renders, normalises, fades and encodes one sound at a time. The first failure ends the run with
// 1 and leaves the files written before it in the folder.
int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: make_kit <output folder>" << std::endl;
        return 1;
    }

    // Resolving against the working directory turns a relative argument into the absolute path
    // that juce::File expects; an absolute argument is taken as it is.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    if (! folder.createDirectory())
    {
        std::cerr << "make_kit: cannot create " << folder.getFullPathName() << std::endl;
        return 1;
    }

    juce::OggVorbisAudioFormat ogg;

    for (const auto& sound : makeKit())
    {
        // Rounds to the nearest sample, so that a product falling just short of a whole number
        // does not lose one. 0.15 s at 48 kHz gives 7200.
        const auto length = (int) std::lround (sound.seconds * sound.sampleRate);
        // The buffer's contents are undefined at first, so a renderer must write each of the
        // length samples, as the ones above do.
        juce::AudioBuffer<float> buffer (sound.channels, length);

        for (int channel = 0; channel < sound.channels; ++channel)
            sound.render (buffer.getWritePointer (channel), length, sound.sampleRate, channel);

        // -3 dBFS leaves room for the codec's overshoot.
        const auto peak = buffer.getMagnitude (0, length);

        // Dividing by this peak would fail for silence, for instance from bursts() with no times.
        if (peak <= 0.0f)
        {
            std::cerr << "make_kit: " << sound.fileName << " is silent" << std::endl;
            return 1;
        }

        // One gain, taken from the peak over all channels, keeps the balance of stereo sounds.
        // 0.708 is 10^(-3 / 20), so a peak of 1.4 gives a gain of about 0.51.
        buffer.applyGain (0.708f / peak);

        // A short fade at the end, so that no sound stops with a click.
        const auto fade = juce::jmin (length, (int) (0.005 * sound.sampleRate));
        // The fade lasts 5 ms, or 240 samples at 48 kHz, and less only if the sound itself is
        // shorter. Coming after the normalisation, it can only lower the level.
        buffer.applyGainRamp (length - fade, fade, 1.0f, 0.0f);

        const auto target = folder.getChildFile (sound.fileName);
        // FileOutputStream appends to an existing file, so without this a second run would put the
        // new sound behind the old one.
        target.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (target);

        if (! stream->openedOk())
        {
            std::cerr << "make_kit: cannot write " << target.getFullPathName() << std::endl;
            return 1;
        }

        std::unique_ptr<juce::AudioFormatWriter> writer (ogg.createWriterFor (stream.get(), sound.sampleRate,
                                                                              (unsigned int) sound.channels, 16, {}, 5));

        // On refusal the stream still belongs to the unique_ptr, which closes it on return.
        // Ownership may only be given up after this check, otherwise the stream would leak here.
        if (writer == nullptr)
        {
            std::cerr << "make_kit: the Ogg writer refused " << sound.fileName << std::endl;
            return 1;
        }

        stream.release(); // the writer owns the stream now

        // The writer is destroyed at the end of each pass, which finishes the Ogg data and closes
        // the stream, so it must not outlive its sound.
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, length))
        {
            std::cerr << "make_kit: cannot encode " << sound.fileName << std::endl;
            return 1;
        }
    }

    return 0;
}
