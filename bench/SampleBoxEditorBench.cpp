// The sample editor's work on the message thread, each side by side with its
// peer in one run:
// - setBox of a box without a slot whose 30 s stereo file needs a Rubber Band
//   conversion (tempo 80 %) against that conversion itself: setBox only hands
//   the job to the loader, so the ratio is tiny; the aim is setBox under 20 ms;
// - updateSpectrum of a 32 s stereo sample against a 1 s one: it copies only
//   the blocks the chart reads, so the ratio stays at most 2, both under 5 ms;
// - a playing tick's full repaint at scale 2, the waveform blitted from the
//   cached image against drawn straight from the thumbnail.
#include "AudioBoxEditorBenchRig.h"
#include "ShortPass.h"
#include "SideBySide.h"

#include "engine/players/SamplePlayerProcessor.h"
#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"
#include "support/ScopedTempFolder.h"
#include "ui/boxes/SampleBoxEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace sampleBoxEditorBench
{
namespace
{
namespace ids = projectIdentifiers;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** A stereo tone over a beat of clicks, as 16-bit WAV at 48 kHz. */
bool writeStereo (const juce::File& file, double seconds)
{
    const auto frames = (int) std::lround (seconds * rate);
    const auto beat = (int) (rate / 2.0);
    juce::AudioBuffer<float> buffer (2, frames);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (channel, i,
                              0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * (110.0 + 55.0 * channel) * i / rate)
                                  + (i % beat < 600 ? 0.5f * std::exp (-(float) (i % beat) / 80.0f) : 0.0f));

    return testSupport::writeWav16 (file, buffer, rate);
}

/** A processor prepared at 48 kHz whose box 1 plays file (tempo 80 % when
    converted), and a sample editor sized as the host sizes it.
*/
struct Rig : bench::AudioBoxEditorBenchRig<SampleBoxEditor>
{
    explicit Rig (const juce::File& file, bool converted) : AudioBoxEditorBenchRig (blockSize)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty (ids::type, 5);
        object->setProperty (ids::id, 1);
        object->setProperty (ids::name, "Bench");
        object->setProperty (ids::vol, 100);

        if (file != juce::File())
            object->setProperty (ids::filePath, file.getFullPathName());

        if (converted)
            object->setProperty (ids::tempoRatio, 1.25);

        loadBox (juce::var (object));
        attach();
    }
};

void setBoxOfAnUnconvertedBox (benchmark::State& state)
{
    const testSupport::ScopedTempFolder folder ("SampleEditorBench");
    const auto file = folder.folder.getChildFile ("Long.wav");

    if (! writeStereo (file, bench::sizeFor (30.0, 1.0)))
    {
        state.SkipWithError ("the file was not written");
        return;
    }

    Rig rig (file, true);
    bool fresh = true;

    bench::runSideBySidePrepared (
        state, [&rig] { rig.forget(); }, [&rig] { rig.editor->setBox (rig.box, 0); },
        [&rig, &fresh] {
        // The conversion setBox started has run; it must have converted.
        rig.settle();
        fresh = fresh && rig.convertedAfresh();
        rig.forget();
        },
        [&rig, &file] {
        benchmark::DoNotOptimize (rig.loader().loadFileToSlot (file.getFullPathName(), 1, rig.box, true));
    },
        "setBox_ms", "conversion_ms", 1.0e3);

    rig.settle();

    if (! fresh || ! rig.convertedAfresh())
        state.SkipWithError ("a load did not convert");
}

void spectrumOfALongSample (benchmark::State& state)
{
    Rig rig ({}, false);
    const auto fill = [] (int i) { return 0.5f * (float) std::sin (0.05 * i); };
    testSupport::addSampleSlot (rig.context(), 2, (int) (32.0 * rate), rate, fill, 2);
    testSupport::addSampleSlot (rig.context(), 3, (int) rate, rate, fill, 2);
    auto& editor = *rig.editor;

    bench::runSideBySide (
        state,
        [&editor] {
        editor.boxId = 2;
        editor.updateSpectrum();
        },
        [&editor] {
        editor.boxId = 3;
        editor.updateSpectrum();
    },
        "32s_ms", "1s_ms", 1.0e3);

    if (! editor.processing.filtersChart.hasSpectrum)
        state.SkipWithError ("no spectrum");
}

void playingTickAtScale2 (benchmark::State& state)
{
    const testSupport::ScopedTempFolder folder ("SampleEditorBench");
    const auto file = folder.folder.getChildFile ("Tick.wav");

    if (! writeStereo (file, 4.0))
    {
        state.SkipWithError ("the file was not written");
        return;
    }

    Rig rig (file, false);
    auto& editor = *rig.editor;
    editor.setBox (rig.box, 0);

    if (! rig.settle()
        || ! testSupport::runMessageLoopUntil ([&rig] { return rig.processor.thumbnail.isFullyLoaded(); }, 60000))
    {
        state.SkipWithError ("the box did not load");
        return;
    }

    editor.stopTimer();
    constexpr float scale = 2.0f;
    juce::Image image (juce::Image::ARGB, 2 * editor.getWidth(), 2 * editor.getHeight(), true, juce::SoftwareImageType());
    juce::uint32 position = 0;

    const auto tick = [&] (bool cached) {
        position = (position + 3200) % (juce::uint32) editor.sampleLength;
        editor.playing = cached;
        editor.playPosition = position;
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
    };

    const auto buildsBefore = editor.waveform.getCacheBuilds();
    bench::runSideBySide (
        state, [&tick] { tick (true); }, [&tick] { tick (false); }, "cached_ms", "direct_ms", 1.0e3);
    state.counters["cache_builds"] = (double) (editor.waveform.getCacheBuilds() - buildsBefore);
}
} // namespace
} // namespace sampleBoxEditorBench

BENCHMARK (sampleBoxEditorBench::setBoxOfAnUnconvertedBox)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (2);
BENCHMARK (sampleBoxEditorBench::spectrumOfALongSample)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (sampleBoxEditorBench::playingTickAtScale2)->Unit (benchmark::kMillisecond)->UseManualTime();
