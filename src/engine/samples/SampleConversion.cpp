#include "engine/samples/SampleConversion.h"

#include "model/BoxKeys.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <rubberband/RubberBandStretcher.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
namespace ids = projectIdentifiers;

constexpr double maxFrames = (double) std::numeric_limits<int>::max();

// Frames handed to the stretcher per study / process call: small enough that a
// stop request is seen within a few tens of milliseconds, large enough to keep
// the per-call overhead out of the profile.
constexpr int stretchChunk = 8192;

bool isPositiveFinite (double value) noexcept
{
    return std::isfinite (value) && value > 0.0;
}

bool stopRequested (const std::function<bool()>& shouldStop)
{
    return shouldStop != nullptr && shouldStop();
}

// A cut-off can only be realised strictly between 0 Hz and Nyquist.
bool isUsableCutoff (float cutoff, double sampleRate) noexcept
{
    return std::isfinite (cutoff) && cutoff > 0.0f && (double) cutoff < sampleRate / 2.0;
}

// "lpf" / "hpf" as double, then float; NaN (filters nothing) when missing or not finite.
float readCutoff (const juce::var& box, const juce::Identifier& key) noexcept
{
    const auto hz = VarReader::readNumber (box, key);

    if (! hz.has_value())
        return std::numeric_limits<float>::quiet_NaN();

    // Out of float range would be undefined as a plain conversion; such a value is unusable anyway.
    if (std::abs (*hz) > (double) std::numeric_limits<float>::max())
        return *hz > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();

    return (float) *hz;
}

juce::int64 readCutoffAsInteger (const juce::var& box, const juce::Identifier& key) noexcept
{
    if (const auto* value = VarReader::find (box, key))
        return VarReader::toInteger (*value).value_or (0);

    return 0;
}

using FilterCoefficients = juce::dsp::IIR::Coefficients<float>;

/** Runs one biquad over the whole buffer as a single block, a fresh state per channel. */
void filterBuffer (juce::AudioBuffer<float>& buffer, double sampleRate, FilterCoefficients::Ptr coefficients)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numFrames = buffer.getNumSamples();

    if (numChannels == 0 || numFrames == 0)
        return;

    juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, FilterCoefficients> filter;
    filter.state = std::move (coefficients);
    filter.prepare ({ sampleRate, (juce::uint32) numFrames, (juce::uint32) numChannels });

    juce::dsp::AudioBlock<float> block (buffer);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
}

void lowPass (juce::AudioBuffer<float>& buffer, double sampleRate, float cutoff)
{
    if (isUsableCutoff (cutoff, sampleRate))
        filterBuffer (buffer, sampleRate, FilterCoefficients::makeLowPass (sampleRate, cutoff));
}

void highPass (juce::AudioBuffer<float>& buffer, double sampleRate, float cutoff)
{
    if (isUsableCutoff (cutoff, sampleRate))
        filterBuffer (buffer, sampleRate, FilterCoefficients::makeHighPass (sampleRate, cutoff));
}

/** Every channel read from its first frame by a fresh Lagrange interpolator at
    speedRatio input frames per output frame; input beyond the end reads as silence.
*/
juce::AudioBuffer<float> interpolate (const juce::AudioBuffer<float>& input, double speedRatio, int newLength)
{
    const auto numChannels = input.getNumChannels();
    const auto numFrames = input.getNumSamples();
    juce::AudioBuffer<float> output (numChannels, newLength);
    output.clear();

    if (numFrames == 0 || newLength == 0)
        return output;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        juce::LagrangeInterpolator interpolator;
        interpolator.process (speedRatio, input.getReadPointer (channel), output.getWritePointer (channel),
                              newLength, numFrames, 0);
    }

    return output;
}

void setAudio (LoadedSample& record, juce::AudioBuffer<float>&& audio)
{
    record.buffer = std::move (audio);
    record.numSamples = (juce::uint32) record.buffer.getNumSamples();
}

/** Fade length for the loader's rate; 0 when the rate gives none. */
int fadeLength (double loaderRate) noexcept
{
    const auto frames = 0.01 * loaderRate;
    return std::isfinite (frames) && frames >= 1.0 && frames <= maxFrames ? (int) frames : 0;
}

bool canFade (const juce::AudioBuffer<float>& buffer, int n) noexcept
{
    return n > 0 && 3 * (juce::int64) n <= (juce::int64) buffer.getNumSamples();
}

//==============================================================================
/** Collects the stretcher's output into a buffer of the final length; frames
    past that length are read and dropped.
*/
class StretchOutput
{
public:
    StretchOutput (int numChannels, int finalLength)
        : result (numChannels, finalLength),
          spill (numChannels, stretchChunk),
          pointers ((size_t) numChannels)
    {
    }

    /** Retrieves what the stretcher has ready; returns available() as it was. */
    int drain (const RubberBand::RubberBandStretcher& stretcher)
    {
        auto ready = stretcher.available();

        while (ready > 0)
        {
            const auto room = result.getNumSamples() - written;
            const auto toDestination = room > 0;
            const auto frames = juce::jmin (ready, toDestination ? room : spill.getNumSamples());

            for (size_t channel = 0; channel < pointers.size(); ++channel)
                pointers[channel] = toDestination ? result.getWritePointer ((int) channel, written)
                                                  : spill.getWritePointer ((int) channel);

            const auto got = (int) stretcher.retrieve (pointers.data(), (size_t) frames);

            if (toDestination)
                written += got;

            if (got == 0)
                break;

            ready = stretcher.available();
        }

        return ready;
    }

    bool isFull() const noexcept { return written >= result.getNumSamples(); }

    /** The result, frames the stretcher never delivered silent. */
    juce::AudioBuffer<float> take()
    {
        // Only the part never written is cleared: clearing it all up front
        // would be a pass over the whole result for nothing.
        if (written < result.getNumSamples())
            for (int channel = 0; channel < result.getNumChannels(); ++channel)
                result.clear (channel, written, result.getNumSamples() - written);

        return std::move (result);
    }

private:
    juce::AudioBuffer<float> result;
    juce::AudioBuffer<float> spill;
    std::vector<float*> pointers;
    int written = 0;
};

/** The stretcher's input, read from its first frame: a chunk of every channel
    from start on, valid until the next call; nullptr when it cannot be read.
*/
using ChunkSource = std::function<const float* const*(int start, int frames)>;

void feedStretcher (RubberBand::RubberBandStretcher& stretcher, const float* const* channels, int frames,
                    bool isLast, bool studyPass)
{
    if (studyPass)
        stretcher.study (channels, (size_t) frames, isLast);
    else
        stretcher.process (channels, (size_t) frames, isLast);
}

enum class StretchResult
{
    done,
    stopped,
    unreadable
};

/** The study and process passes over inputLength frames of read, collected into
    a buffer of exactly finalLength frames (as output.take() gives it).
*/
StretchResult runStretcher (StretchOutput& output, int numChannels, int inputLength, double sampleRate,
                            double tempoRatio, float semitones, const ChunkSource& read,
                            const std::function<bool()>& shouldStop)
{
    // Rubber Band sizes its analysis windows from an integer rate.
    const auto rate = isPositiveFinite (sampleRate) ? (size_t) std::lround (sampleRate) : (size_t) 44100;
    const auto pitchScale = std::pow (2.0, (double) (semitones / 12.0f));

    using Stretcher = RubberBand::RubberBandStretcher;
    Stretcher stretcher (juce::jmax ((size_t) 1, rate), (size_t) numChannels,
                         Stretcher::OptionProcessOffline | Stretcher::OptionEngineFiner | Stretcher::OptionChannelsTogether,
                         tempoRatio, pitchScale);
    stretcher.setExpectedInputDuration ((size_t) inputLength);
    stretcher.setMaxProcessSize ((size_t) stretchChunk);

    // Offline mode compensates its own start delay, so output frame 0 lines up with input frame 0.
    for (const auto studyPass : { true, false })
    {
        // Counted in 64 bits: within a chunk of INT_MAX frames, an int would
        // overflow on the last step.
        for (juce::int64 start = 0; start < inputLength; start += stretchChunk)
        {
            if (stopRequested (shouldStop))
                return StretchResult::stopped;

            const auto frames = (int) juce::jmin ((juce::int64) stretchChunk, inputLength - start);
            const auto* channels = read ((int) start, frames);

            if (channels == nullptr)
                return StretchResult::unreadable;

            feedStretcher (stretcher, channels, frames, start + frames >= inputLength, studyPass);

            if (! studyPass)
                output.drain (stretcher);
        }
    }

    // available() gives -1 once everything is out. 0 after the final block means
    // output still being produced (a threaded engine), unless we already have all we keep.
    using Clock = std::chrono::steady_clock;
    auto lastProgress = Clock::now();

    for (;;)
    {
        const auto ready = output.drain (stretcher);

        if (ready < 0 || output.isFull())
            break;

        if (stopRequested (shouldStop))
            return StretchResult::stopped;

        if (ready == 0)
        {
            // Nothing more comes: keep what arrived and pad the rest with silence.
            if (Clock::now() - lastProgress > std::chrono::seconds (5))
                break;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
            continue;
        }

        lastProgress = Clock::now();
    }

    return StretchResult::done;
}

/** The checks both stretch entry points make: the ratio and transposition
    made usable, and the result's length; false when it is out of range.
*/
bool prepareStretch (double& tempoRatio, float& semitones, int inputLength, int& finalLength)
{
    if (! isPositiveFinite (tempoRatio))
        tempoRatio = 1.0;

    if (! std::isfinite (semitones))
        semitones = 0.0f;

    const auto exactLength = std::trunc ((double) inputLength * tempoRatio);

    if (exactLength > maxFrames)
        return false;

    finalLength = (int) exactLength;
    return true;
}

/** What both stretch entry points end with: the stretched input, with the
    short fades, put into record; false, record unchanged, when the stretcher
    stops or cannot read. No input gives finalLength frames of silence.
*/
bool stretchInto (LoadedSample& record, int numChannels, int inputLength, int finalLength, double tempoRatio,
                  float semitones, double loaderRate, const ChunkSource& read, const std::function<bool()>& shouldStop)
{
    StretchOutput output (numChannels, finalLength);

    if (inputLength > 0
        && runStretcher (output, numChannels, inputLength, record.sampleRate, tempoRatio, semitones, read, shouldStop)
               != StretchResult::done)
        return false;

    setAudio (record, output.take());
    SampleConversion::fadeIn (record, loaderRate);
    SampleConversion::fadeOut (record, loaderRate);
    return true;
}
} // namespace

//==============================================================================
int SampleConversion::getFilterMode (const juce::var& box)
{
    const auto hasLow = VarReader::hasProperty (box, ids::lpf);
    const auto hasHigh = VarReader::hasProperty (box, ids::hpf);

    if (hasLow && hasHigh)
    {
        const auto low = readCutoffAsInteger (box, ids::lpf);
        const auto high = readCutoffAsInteger (box, ids::hpf);

        if (low == high)
            return noFilter;

        return low > high ? bandPass : bandStop;
    }

    if (hasLow)
        return lowPassOnly;

    return hasHigh ? highPassOnly : noFilter;
}

double SampleConversion::readTempoRatio (const juce::var& box)
{
    return BoxKeys::getTempoRatio (box).value_or (1.0);
}

double SampleConversion::readStretch (const juce::var& box)
{
    return BoxKeys::getStretch (box).value_or (1.0);
}

float SampleConversion::readTranspose (const juce::var& box)
{
    return (float) BoxKeys::getTranspose (box).value_or (0.0);
}

//==============================================================================
bool SampleConversion::stretchSample (LoadedSample& record, double tempoRatio, float semitones,
                                      double loaderRate, const std::function<bool()>& shouldStop)
{
    const auto inputLength = record.buffer.getNumSamples();
    const auto numChannels = record.buffer.getNumChannels();
    int finalLength = 0;

    if (! prepareStretch (tempoRatio, semitones, inputLength, finalLength))
        return false;

    if (numChannels == 0 || inputLength == 0)
    {
        record.buffer.setSize (numChannels, finalLength, true, true);
        record.numSamples = (juce::uint32) finalLength;
        return true;
    }

    std::vector<const float*> pointers ((size_t) numChannels);
    const auto read = [&] (int start, int) {
        for (size_t channel = 0; channel < pointers.size(); ++channel)
            pointers[channel] = record.buffer.getReadPointer ((int) channel, start);

        return pointers.data();
    };

    return stretchInto (record, numChannels, inputLength, finalLength, tempoRatio, semitones, loaderRate, read, shouldStop);
}

bool SampleConversion::stretchFromReader (juce::AudioFormatReader& reader, LoadedSample& record, double tempoRatio,
                                          float semitones, double loaderRate, const std::function<bool()>& shouldStop)
{
    const auto numChannels = (int) reader.numChannels;
    int finalLength = 0;

    if (reader.lengthInSamples < 0 || reader.lengthInSamples > (juce::int64) maxFrames || numChannels <= 0)
        return false;

    const auto inputLength = (int) reader.lengthInSamples;

    if (! prepareStretch (tempoRatio, semitones, inputLength, finalLength))
        return false;

    // Only a chunk of the input is in memory at a time; each pass reads the
    // source from its start.
    juce::AudioBuffer<float> chunk (numChannels, juce::jmin (stretchChunk, juce::jmax (1, inputLength)));
    const auto read = [&] (int start, int frames) -> const float* const* {
        if (! reader.read (chunk.getArrayOfWritePointers(), numChannels, start, frames))
            return nullptr;

        return chunk.getArrayOfReadPointers();
    };

    return stretchInto (record, numChannels, inputLength, finalLength, tempoRatio, semitones, loaderRate, read, shouldStop);
}

void SampleConversion::fadeIn (LoadedSample& record, double loaderRate)
{
    const auto n = fadeLength (loaderRate);

    if (! canFade (record.buffer, n))
        return;

    for (int channel = 0; channel < record.buffer.getNumChannels(); ++channel)
    {
        auto* samples = record.buffer.getWritePointer (channel);

        for (int i = 0; i < n; ++i)
            samples[i] *= (float) i / (float) n;
    }
}

void SampleConversion::fadeOut (LoadedSample& record, double loaderRate)
{
    const auto n = fadeLength (loaderRate);

    if (! canFade (record.buffer, n))
        return;

    const auto start = record.buffer.getNumSamples() - n;

    for (int channel = 0; channel < record.buffer.getNumChannels(); ++channel)
    {
        auto* samples = record.buffer.getWritePointer (channel, start);

        for (int i = 0; i < n; ++i)
            samples[i] *= (float) (n - i) / (float) n;
    }
}

//==============================================================================
bool SampleConversion::convertSample (LoadedSample& record, double stretch)
{
    if (! isPositiveFinite (stretch))
        stretch = 1.0;

    const auto newLength = std::trunc ((double) record.buffer.getNumSamples() / stretch);

    if (newLength > maxFrames)
        return false;

    setAudio (record, interpolate (record.buffer, stretch, (int) newLength));
    record.duration = isPositiveFinite (record.sampleRate) ? (double) record.numSamples / record.sampleRate : 0.0;
    return true;
}

bool SampleConversion::resample (LoadedSample& record, double targetRate)
{
    if (record.sampleRate == targetRate)
        return true;

    if (! isPositiveFinite (targetRate) || ! isPositiveFinite (record.sampleRate))
        return false;

    const auto newLength = resampledLength ((double) record.buffer.getNumSamples(), record.sampleRate, targetRate);

    if (! (newLength <= maxFrames))
        return false;

    setAudio (record, interpolate (record.buffer, record.sampleRate / targetRate, (int) newLength));
    record.sampleRate = targetRate;
    return true;
}

double SampleConversion::resampledLength (double frames, double fromRate, double toRate)
{
    if (! isPositiveFinite (fromRate) || ! isPositiveFinite (toRate))
        return std::numeric_limits<double>::quiet_NaN();

    return std::ceil (frames * toRate / fromRate);
}

//==============================================================================
void SampleConversion::applyLowPass (LoadedSample& record, float cutoff)
{
    lowPass (record.buffer, record.sampleRate, cutoff);
}

void SampleConversion::applyHighPass (LoadedSample& record, float cutoff)
{
    highPass (record.buffer, record.sampleRate, cutoff);
}

void SampleConversion::applyFilters (LoadedSample& record, const juce::var& box)
{
    const auto mode = getFilterMode (box);

    if (mode == noFilter)
        return;

    const auto lowCutoff = readCutoff (box, ids::lpf);
    const auto highCutoff = readCutoff (box, ids::hpf);

    if (mode != bandStop)
    {
        if (mode == lowPassOnly || mode == bandPass)
            lowPass (record.buffer, record.sampleRate, lowCutoff);

        if (mode == highPassOnly || mode == bandPass)
            highPass (record.buffer, record.sampleRate, highCutoff);

        return;
    }

    const auto lowUsable = isUsableCutoff (lowCutoff, record.sampleRate);
    const auto highUsable = isUsableCutoff (highCutoff, record.sampleRate);

    // Summing an unfiltered copy would double the level, so a band-stop with
    // one unusable cut-off is just the other filter.
    if (! (lowUsable && highUsable))
    {
        lowPass (record.buffer, record.sampleRate, lowCutoff);
        highPass (record.buffer, record.sampleRate, highCutoff);
        return;
    }

    // The record takes the low-passed copy; adding the high-passed one to it
    // gives exactly the sum of the two copies.
    juce::AudioBuffer<float> highPassed (record.buffer);
    highPass (highPassed, record.sampleRate, highCutoff);
    lowPass (record.buffer, record.sampleRate, lowCutoff);

    const auto numFrames = record.buffer.getNumSamples();

    for (int channel = 0; channel < record.buffer.getNumChannels(); ++channel)
    {
        if (channel < 2)
            record.buffer.addFrom (channel, 0, highPassed, channel, 0, numFrames);
        else
            record.buffer.clear (channel, 0, numFrames);
    }
}
