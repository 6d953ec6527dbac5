#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>

/** The metronome click: its buffer at the device's rate and whether it has
    been loaded. The encoded bytes (any format AudioFormats registers, MP3
    included) are decoded once, at the first prepare() that succeeds; a failed
    decode leaves it unloaded and the next prepare() tries again.

    prepare() runs on the device thread before the audio starts; the player
    reads buffer only once loaded is set.
*/
class ClickSample
{
public:
    ClickSample() = default;

    /** Unless already loaded: decodes data into buffer at deviceRate and sets
        loaded. Returns loaded. Allocates; never on the audio thread.
    */
    [[nodiscard]] bool prepare (const void* data, size_t numBytes, double deviceRate);

    /** Decodes data into dest with the file's channel count and length; when the
        file's rate differs from deviceRate and deviceRate is above 0, every
        channel is resampled to ceil (length * deviceRate / fileRate) frames with
        a Lagrange interpolator.

        Returns false, leaving dest untouched, when no format reads the bytes or
        the stream holds no audio. Any thread but the audio thread.
    */
    [[nodiscard]] static bool decode (const void* data, size_t numBytes, double deviceRate, juce::AudioBuffer<float>& dest);

    /** Resamples every channel of source from sourceRate to targetRate into
        ceil (length * targetRate / sourceRate) frames, each channel through a
        freshly reset Lagrange interpolator. Any thread; allocates.
    */
    static juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& source, double sourceRate, double targetRate);

    juce::AudioBuffer<float> buffer;
    std::atomic<bool> loaded { false };

private:
    JUCE_DECLARE_NON_COPYABLE (ClickSample)
};
