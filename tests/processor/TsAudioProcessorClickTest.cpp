/*
 * Checks how the metronome click is decoded and resampled. A real MP3 is encoded at run time,
 * given to the processor as its click source, and then decoded and converted to the device rate by
 * prepareToPlay; the resampler is also tested alone for its output length. The source has to be
 * set before the prepareToPlay call that should load it.
 */
#include "TsAudioProcessorRig.h"

namespace tsAudioProcessorClickTest
{
using namespace tsAudioProcessorRig;

namespace
{
//==============================================================================
// A mono MP3 encoder on top of the system's LAME, loaded at run time.
class LameEncoder
{
public:
    // If the library can't be opened, the function pointers all stay null. They are valid only as
    // long as this object lives, because its library member unloads the code when destroyed.
    LameEncoder()
    {
        if (! library.open ("libmp3lame.so.0"))
            return;

        init = (InitFn) library.getFunction ("lame_init");
        setInRate = (SetIntFn) library.getFunction ("lame_set_in_samplerate");
        setOutRate = (SetIntFn) library.getFunction ("lame_set_out_samplerate");
        setChannels = (SetIntFn) library.getFunction ("lame_set_num_channels");
        setMode = (SetIntFn) library.getFunction ("lame_set_mode");
        setBitrate = (SetIntFn) library.getFunction ("lame_set_brate");
        initParams = (InitParamsFn) library.getFunction ("lame_init_params");
        encode = (EncodeFn) library.getFunction ("lame_encode_buffer_ieee_float");
        flush = (FlushFn) library.getFunction ("lame_encode_flush");
        close = (CloseFn) library.getFunction ("lame_close");
    }

    // Has to be checked before encodeMono, which calls the pointers without testing them. One
    // missing symbol is enough for false.
    bool isAvailable() const
    {
        return init && setInRate && setOutRate && setChannels && setMode && setBitrate && initParams && encode && flush && close;
    }

    /** A short click-like tone, mono, at the given rate. */
    juce::MemoryBlock encodeMono (int sampleRate, int numSamples)
    {
        std::vector<float> samples ((size_t) numSamples);
        // The level starts near 0.5 and falls by a factor of e every 2000 samples, which leaves it
        // well above the 0.1 the test asks for after decoding.
        for (int i = 0; i < numSamples; ++i)
            samples[(size_t) i] = 0.5f * std::sin ((float) i * 0.3f) * std::exp (-(float) i / 2000.0f);

        auto* flags = init();
        // Input and output rate are equal, so LAME doesn't resample and the reader should report
        // exactly the given rate. The settings only take effect with lame_init_params, which must
        // come last.
        setInRate (flags, sampleRate);
        setOutRate (flags, sampleRate);
        setChannels (flags, 1);
        setMode (flags, 3); // mono
        setBitrate (flags, 32);
        initParams (flags);

        // Leaves room for the worst case, including what flush adds: 4800 samples give 16800
        // bytes.
        std::vector<unsigned char> out ((size_t) numSamples * 2 + 7200);
        // The signature wants a left and a right channel, so the mono data is passed for both.
        auto written = encode (flags, samples.data(), samples.data(), numSamples, out.data(), (int) out.size());
        written += flush (flags, out.data() + written, (int) out.size() - written);
        close (flags);

        // A negative result is an error code and becomes an empty block, which the caller's size
        // check then rejects.
        return juce::MemoryBlock (out.data(), (size_t) juce::jmax (0, written));
    }

private:
    using InitFn = void* (*) ();
    using SetIntFn = int (*) (void*, int);
    using InitParamsFn = int (*) (void*);
    using EncodeFn = int (*) (void*, const float*, const float*, int, unsigned char*, int);
    using FlushFn = int (*) (void*, unsigned char*, int);
    using CloseFn = int (*) (void*);

    juce::DynamicLibrary library;
    InitFn init = nullptr;
    SetIntFn setInRate = nullptr, setOutRate = nullptr, setChannels = nullptr, setMode = nullptr, setBitrate = nullptr;
    InitParamsFn initParams = nullptr;
    EncodeFn encode = nullptr;
    FlushFn flush = nullptr;
    CloseFn close = nullptr;
};

/** A host play head whose position the test sets. */

//==============================================================================
TEST (AppProcessorClick, DecodesAMonoMp3AndResamplesIt)
{
    LameEncoder lame;
    ASSERT_TRUE (lame.isAvailable()) << "libmp3lame.so.0 missing";
    const auto mp3 = lame.encodeMono (24000, 4800);
    ASSERT_GT (mp3.getSize(), 100u);

    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);
    // The stream reads mp3 in place without copying it, so mp3 has to outlive the reader.
    std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (mp3, false)));
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->sampleRate, 24000.0);
    // Taken from the reader and not assumed to be 4800, because MP3 works in whole frames and the
    // decoded length can differ.
    const auto length = reader->lengthInSamples;

    TsAudioProcessor processor;

    // Undecodable bytes leave it unloaded; the next prepare tries again.
    const char junk[] = "this is not audio at all, just some bytes";
    processor.setClickSource (juce::MemoryBlock (junk, sizeof (junk)));
    processor.prepareToPlay (48000.0, 512);
    EXPECT_FALSE (processor.click.loaded.load());

    processor.setClickSource (mp3);
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (processor.click.loaded.load());
    EXPECT_EQ (processor.click.buffer.getNumChannels(), 1);
    // From 24000 to 48000 Hz the length doubles.
    EXPECT_EQ (processor.click.buffer.getNumSamples(), (int) std::ceil ((double) length * 2.0));
    EXPECT_GT (processor.click.buffer.getMagnitude (0, processor.click.buffer.getNumSamples()), 0.1f);

    // Loaded once: a new rate does not resample it again.
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.click.buffer.getNumSamples(), (int) std::ceil ((double) length * 2.0));
}

// The length is rounded up: 1001 samples from 48000 to 44100 Hz come to 919.67 and give 920, and
// from 44100 to 48000 Hz 1089.52 gives 1090. Both channels are kept.
TEST (AppProcessorClick, ResampleGivesTheCeilingLength)
{
    juce::AudioBuffer<float> source (2, 1001);
    source.clear();
    source.setSample (0, 0, 1.0f);

    for (const auto& [from, to, expected] : { std::tuple { 24000.0, 48000.0, 2002 }, std::tuple { 48000.0, 44100.0, 920 },
                                              std::tuple { 44100.0, 48000.0, 1090 } })
    {
        const auto result = ClickSample::resample (source, from, to);
        EXPECT_EQ (result.getNumChannels(), 2);
        EXPECT_EQ (result.getNumSamples(), expected) << from << " -> " << to;
    }
}
} // namespace
} // namespace tsAudioProcessorClickTest
