/*
 * Gives the loader tests generated audio, hand-made boxes and a fixture that owns a loader with
 * its context and folders. Generators turn a channel and frame into a sample value, and writeWav
 * renders them to 16-bit files. A test usually makes a file with audio, points a box at it with
 * makeBox, starts the loader, calls waitIdle and then looks at the result through slotOf or
 * sampleOf. These two take no lock, so the loader should be at rest by then.
 */
#pragma once

#include "engine/samples/SampleCache.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxType.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

/* What the sample loader's tests share: generated WAV files, boxes made by
   hand and the fixture with a loader on a context of its own. */
namespace sampleLoaderRig
{
namespace ids = projectIdentifiers;

using testSupport::ScopedTempFolder;
constexpr double loaderRate = 44100.0;

using Generator = std::function<float (int channel, int frame)>;

// The values are captured by copy, so the generator can outlive this call. Phase is counted at
// loaderRate even for files written at another rate: 500 Hz written at 48 kHz plays at about 544
// Hz.
inline Generator sine (double frequency, float amplitude = 0.5f)
{
    return [=] (int, int frame) { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * frame / loaderRate); };
}

/** Short decaying clicks every period frames, the first at frame 0. */
inline Generator clicks (int period)
{
    // Each click lasts 200 frames, flips sign on every frame and falls to about a third after 30.
    // The period must not be 0, and one below 200 cuts the decay short.
    return [=] (int, int frame) {
        const auto phase = frame % period;
        return phase < 200 ? 0.9f * std::exp ((float) -phase / 30.0f) * (phase % 2 == 0 ? 1.0f : -1.0f) : 0.0f;
    };
}

// A failed write ends only this function; the caller carries on with the test already marked as
// failed.
inline void writeWav (const juce::File& file, int frames, const Generator& generator, int channels = 2,
                      double sampleRate = loaderRate, const juce::StringPairArray& metadata = {})
{
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, generator (c, i));

    ASSERT_TRUE (testSupport::writeWav16 (file, buffer, sampleRate, metadata));
}

// Returns a reference into the project, so a caller sees later changes to the box.
inline juce::var& boxOf (Context& context, int id)
{
    return context.getBoxData (id);
}

using Keys = std::vector<std::pair<juce::Identifier, juce::var>>;

// Edits the existing box object in place, so keys not set here keep their values. The extra keys
// are written last and can override the ones before them.
inline void makeBox (Context& context, int id, BoxType type, const juce::String& path, const Keys& extra = {})
{
    auto* box = boxOf (context, id).getDynamicObject();
    ASSERT_NE (box, nullptr);
    box->setProperty (ids::type, static_cast<int> (type));
    box->setProperty (ids::id, id);
    box->setProperty (ids::filePath, path);
    box->setProperty (ids::vol, 100);

    for (auto& [key, value] : extra)
        box->setProperty (key, value);
}

inline std::vector<juce::String> cacheFilesIn (const juce::File& folder)
{
    std::vector<juce::String> names;

    for (auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        names.push_back (file.getFileName());

    // The order in which a folder is listed isn't fixed, so the names are sorted to make results
    // comparable.
    std::sort (names.begin(), names.end());
    return names;
}

class SampleLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context.appSettings.cacheFolder = cache.folder.getFullPathName();
        loader = std::make_unique<SampleLoader> (context);
        // Set by hand because no audio device is opened to supply a rate.
        loader->sampleRate = loaderRate;
        loader->devicePrepared = true;
    }

    void TearDown() override
    {
        // The loader refers to the context, so it goes first, while the context and folders still
        // exist.
        loader.reset();
        // The injector is static and would otherwise carry over into the next test.
        SampleCache::writeFailureInjector = nullptr;
    }

    juce::File audio (const juce::String& name, double seconds, const Generator& generator = sine (440.0))
    {
        // The frame count is cut to a whole number; 0.2 seconds make 8820 frames.
        const auto file = files.folder.getChildFile (name);
        writeWav (file, (int) (seconds * loaderRate), generator);
        return file;
    }

    bool waitIdle (int timeoutMs = 60000)
    {
        return testSupport::runMessageLoopUntil ([this] { return ! loader->isBusy() && ! loader->isThreadRunning(); }, timeoutMs);
    }

    // Points into the context's own slots, so fetch it again after another load rather than
    // keeping it.
    const SampleSlot* slotOf (int id)
    {
        const auto index = context.indexOfSlot (id);
        return index < 0 ? nullptr : &context.slots[(size_t) index];
    }

    const LoadedSample* sampleOf (int id)
    {
        const auto* slot = slotOf (id);
        return slot == nullptr ? nullptr : &context.loadedSamples[(size_t) slot->bufferIndex];
    }

    ScopedTempFolder files { "SampleLoaderFiles" };
    ScopedTempFolder cache { "SampleLoaderCache" };
    Context context;
    std::unique_ptr<SampleLoader> loader;
};
} // namespace sampleLoaderRig
