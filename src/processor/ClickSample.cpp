/*
 * Turns encoded audio bytes into a buffer at the device's rate. The stateful path runs from
 * prepare() through decode(), which reads the whole stream and calls resample() only when the two
 * rates are known and differ. The loaded flag is stored after the buffer is complete, so whoever
 * sees it set finds finished audio.
 */
#include "processor/ClickSample.h"

#include "engine/samples/AudioFormats.h"

#include <cmath>

bool ClickSample::prepare (const void* data, size_t numBytes, double deviceRate)
{
    if (loaded.load())
        return true;

    if (! decode (data, numBytes, deviceRate, buffer))
        return false;

    loaded.store (true);
    return true;
}

bool ClickSample::decode (const void* data, size_t numBytes, double deviceRate, juce::AudioBuffer<float>& dest)
{
    if (data == nullptr || numBytes == 0)
        return false;

    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);

    // The false means the stream reads the caller's bytes in place without copying them. They need
    // to stay valid only until decode() returns, as the reader and its stream end here.
    auto stream = std::make_unique<juce::MemoryInputStream> (data, numBytes, false);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));

    if (reader == nullptr || reader->numChannels == 0 || reader->lengthInSamples <= 0
        || reader->lengthInSamples > std::numeric_limits<int>::max())
        return false;

    const auto length = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> decoded (static_cast<int> (reader->numChannels), length);

    // A damaged stream may end before its length: the rest stays silent.
    decoded.clear();
    reader->read (&decoded, 0, length, 0, true, true);

    if (deviceRate > 0.0 && reader->sampleRate > 0.0 && reader->sampleRate != deviceRate)
        dest = resample (decoded, reader->sampleRate, deviceRate);
    else
        dest = std::move (decoded);

    return true;
}

juce::AudioBuffer<float> ClickSample::resample (const juce::AudioBuffer<float>& source, double sourceRate, double targetRate)
{
    const auto ratio = sourceRate / targetRate;
    // Rounding up keeps the last partial frame: 1000 frames from 44100 to 48000 give 1088.4, so
    // 1089. The ratio is then 0.91875 source frames per output frame.
    const auto outLength = static_cast<int> (std::ceil (source.getNumSamples() * targetRate / sourceRate));

    juce::AudioBuffer<float> result (source.getNumChannels(), outLength);

    for (int channel = 0; channel < source.getNumChannels(); ++channel)
    {
        // Past the last source frame the interpolator reads zeros.
        juce::LagrangeInterpolator interpolator;
        interpolator.reset();
        interpolator.process (ratio, source.getReadPointer (channel), result.getWritePointer (channel), outLength,
                              source.getNumSamples(), 0);
    }

    return result;
}
