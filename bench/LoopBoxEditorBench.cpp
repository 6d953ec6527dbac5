// The loop editor's work on the message thread, each side by side with its
// peer in one run:
// - a playing tick's full repaint at scale 2 of a 32-bar loop in 4/4, whose
//   waveform carries 257 grid lines (a bar line or a half-beat line every
//   half beat): blitted from the cached image against drawn straight from the
//   thumbnail with every line;
// - setBox of a box without a slot whose 30 s stereo loop needs a Rubber Band
//   conversion (128 BPM played at 160, "tempoRatio" 0.8) against that
//   conversion itself: setBox reads the file's header and hands the job to
//   the loader, so the ratio is tiny; the aim is setBox under 20 ms.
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
#include "support/ScopedTempFolder.h"
#include "ui/boxes/LoopBoxEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace loopBoxEditorBench
{
namespace
{
namespace ids = projectIdentifiers;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** A stereo loop at bpm: a bass tone under a click on every beat, louder on
    the bar's first, as 16-bit WAV at 48 kHz.
*/
bool writeLoop (const juce::File& file, double seconds, double bpm)
{
    const auto frames = (int) std::lround (seconds * rate);
    const auto beat = (int) std::lround (rate * 60.0 / bpm);
    juce::AudioBuffer<float> buffer (2, frames);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < frames; ++i)
        {
            const auto inBeat = i % beat;
            const auto accent = (i / beat) % 4 == 0 ? 0.6f : 0.4f;
            buffer.setSample (channel, i,
                              0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * (55.0 + 27.5 * channel) * i / rate)
                                  + (inBeat < 600 ? accent * std::exp (-(float) inBeat / 80.0f) : 0.0f));
        }

    return testSupport::writeWav16 (file, buffer, rate);
}

/** A processor prepared at 48 kHz whose box 1 is a loop of file, and a loop
    editor sized as the host sizes it.
*/
struct Rig : bench::AudioBoxEditorBenchRig<LoopBoxEditor>
{
    Rig (const juce::File& file, int bars, double originalBpm, double tempoRatio) : AudioBoxEditorBenchRig (blockSize)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty (ids::type, 6);
        object->setProperty (ids::id, 1);
        object->setProperty (ids::name, "Bench");
        object->setProperty (ids::vol, 100);
        object->setProperty (ids::filePath, file.getFullPathName());
        object->setProperty (ids::length, bars);
        object->setProperty (ids::obpm, originalBpm);
        object->setProperty (ids::bpm, originalBpm / tempoRatio);

        if (tempoRatio != 1.0)
            object->setProperty (ids::tempoRatio, tempoRatio);

        loadBox (juce::var (object));
        context().settings.setProperty (ids::timeSigNumerator, 4, nullptr);
        context().settings.setProperty (ids::bpm, juce::roundToInt (originalBpm / tempoRatio), nullptr);
        attach();
    }
};

void playingTickOf32BarsAtScale2 (benchmark::State& state)
{
    // 32 bars of 4/4 at 200 BPM last 38.4 s; the short pass draws the same
    // grid over the first 4 bars' audio.
    constexpr double bpm = 200.0;
    constexpr int bars = 32;
    const testSupport::ScopedTempFolder folder ("LoopEditorBench");
    const auto file = folder.folder.getChildFile ("Bars.wav");

    if (! writeLoop (file, bench::sizeFor (bars, 4) * 4 * 60.0 / bpm, bpm))
    {
        state.SkipWithError ("the file was not written");
        return;
    }

    Rig rig (file, bars, bpm, 1.0);
    auto& editor = *rig.editor;
    editor.setBox (rig.box, 0);

    if (! rig.settle()
        || ! testSupport::runMessageLoopUntil ([&rig] { return rig.processor.thumbnail.isFullyLoaded(); }, 60000))
    {
        state.SkipWithError ("the box did not load");
        return;
    }

    // One tick draws the thumbnail, so the panel is ready before the timed ones.
    testSupport::runMessageLoopUntil ([&editor] { return editor.waveform.isReady(); }, 10000);
    editor.stopTimer();

    const auto gridLines = 2 * editor.beatsPerBar * editor.lengthBars + 1;

    if (gridLines != 257 || ! (editor.loopLengthSamples > 0.0))
    {
        state.SkipWithError ("not a 32-bar loop in 4/4 with audio");
        return;
    }

    constexpr float scale = 2.0f;
    juce::Image image (juce::Image::ARGB, 2 * editor.getWidth(), 2 * editor.getHeight(), true, juce::SoftwareImageType());
    const auto length = (juce::uint32) editor.loopLengthSamples;
    juce::uint32 position = 0;

    const auto tick = [&] (bool cached) {
        // 66 ms of playing at 48 kHz.
        position = (position + 3168) % length;
        editor.playing = cached;
        editor.playPosition = position;
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
    };

    // The image is built once, before the timed ticks.
    tick (true);
    const auto buildsBefore = editor.waveform.getCacheBuilds();
    bench::runSideBySide (
        state, [&tick] { tick (true); }, [&tick] { tick (false); }, "cached_ms", "direct_ms", 1.0e3);
    state.counters["grid_lines"] = (double) gridLines;
    state.counters["cache_builds"] = (double) (editor.waveform.getCacheBuilds() - buildsBefore);
}

void setBoxOfAnUnconvertedLoop (benchmark::State& state)
{
    // 16 bars at 128 BPM last 30 s; played at 160 BPM.
    const testSupport::ScopedTempFolder folder ("LoopEditorBench");
    const auto file = folder.folder.getChildFile ("Long.wav");

    if (! writeLoop (file, bench::sizeFor (30.0, 1.875), 128.0))
    {
        state.SkipWithError ("the file was not written");
        return;
    }

    Rig rig (file, bench::sizeFor (16, 1), 128.0, 0.8);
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
} // namespace
} // namespace loopBoxEditorBench

BENCHMARK (loopBoxEditorBench::playingTickOf32BarsAtScale2)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (loopBoxEditorBench::setBoxOfAnUnconvertedLoop)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (2);
