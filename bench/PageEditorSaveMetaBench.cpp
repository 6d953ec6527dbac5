// Save Meta of the page editor over a whole page: 64 boxes, each with a file
// of its own of 30 s stereo 24-bit 48 kHz WAV (a short pass: 4 boxes of 1 s).
//
// "stall_ms" is the longest time the message thread was away while the run
// went: how much later than due a 10 ms timer fired. The editor tags on a
// worker behind the spinner, so the window keeps drawing; the aim is under
// 50 ms (a figure, never an error: the label names the aim). Beside it, "sync_stall_ms": the same 64 files tagged one after
// another on the message thread, as a plain loop would do it. "run_s" and
// "sync_run_s" are the wall times of the two runs; "idle_stall_ms" the same
// timer's longest lateness over as long a time with nothing running, the
// machine's own jitter.
#include "ShortPass.h"

#include "engine/samples/SampleMetadataWriter.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "support/GridSelection.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/ScopedTempFolder.h"
#include "ui/boxes/PageEditor.h"

#include <benchmark/benchmark.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace pageEditorSaveMetaBench
{
namespace
{
namespace ids = projectIdentifiers;

constexpr double rate = 48000.0;
constexpr int tickMs = 10;

int boxCount()
{
    return bench::isShortPass() ? 4 : 64;
}

int fileSeconds()
{
    return bench::isShortPass() ? 1 : 30;
}

/** One file written with JUCE's writer, copied for every other box. */
juce::StringArray writeFiles (const juce::File& folder)
{
    const auto first = folder.getChildFile ("box1.wav");
    {
        auto stream = std::make_unique<juce::FileOutputStream> (first);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), rate, 2, 24, {}, 0));

        if (writer == nullptr)
            return {};

        stream.release();
        juce::Random noise (1);
        juce::AudioBuffer<float> block (2, (int) rate);

        for (int second = 0; second < fileSeconds(); ++second)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (c, i, 0.3f * (float) std::sin (0.02 * (second * rate + i) + c) + 0.1f * (noise.nextFloat() - 0.5f));

            if (! writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples()))
                return {};
        }
    }

    juce::StringArray paths { first.getFullPathName() };

    for (int box = 2; box <= boxCount(); ++box)
    {
        const auto copy = folder.getChildFile ("box" + juce::String (box) + ".wav");

        if (! first.copyFileTo (copy))
            return {};

        paths.add (copy.getFullPathName());
    }

    return paths;
}

/** The longest lateness of a 10 ms timer's ticks while it runs. */
class StallMeter : private juce::Timer
{
public:
    void begin()
    {
        last = 0.0;
        longest = 0.0;
        startTimer (tickMs);
    }

    double end()
    {
        stopTimer();
        return longest;
    }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (last > 0.0)
            longest = juce::jmax (longest, now - last - tickMs);

        last = now;
    }

    double last = 0.0;
    double longest = 0.0;
};

/** Lets the meter settle on the message loop: its first ticks are not part of a run. */
void settle()
{
    const auto until = juce::Time::getMillisecondCounterHiRes() + 5 * tickMs;
    testSupport::runMessageLoopUntil ([until] { return juce::Time::getMillisecondCounterHiRes() >= until; }, 1000);
}

void pageEditorSaveMeta (benchmark::State& state)
{
    const testSupport::ScopedTempFolder folder ("SaveMetaBench");
    const auto paths = writeFiles (folder.folder);

    if (paths.size() != boxCount())
    {
        state.SkipWithError ("the audio files could not be written");
        return;
    }

    TsAudioProcessor processor;
    auto& context = processor.getContext();
    context.replaceProjectData (testSupport::makePagesProject ([&paths] (juce::DynamicObject& box, int page, int pad) {
        box.setProperty (ids::type, 0);

        if (page == 0 && pad < paths.size())
        {
            // Every other box a loop, so both documents are written.
            box.setProperty (ids::type, pad % 2 == 0 ? 5 : 6);
            box.setProperty (ids::id, pad + 1);
            box.setProperty (ids::name, "Box " + juce::String (pad + 1));
            box.setProperty (ids::filePath, paths[pad]);
            box.setProperty (ids::obpm, 120);
            box.setProperty (ids::length, 4);
        }
    }));

    int asked = 0;
    juce::StringArray alerts;
    processor.confirmCallback = [&asked] (juce::String, juce::String, juce::String, std::function<void (bool)> answer) {
        ++asked;
        answer (true);
    };
    processor.alertCallback = [&alerts] (juce::String title, juce::String message) { alerts.add (title + ": " + message); };

    PageEditor editor (processor);
    editor.activate();
    testSupport::selectBoxes (context, 0, 0, 7, 7);

    StallMeter meter;
    double stall = 0.0, runSeconds = 0.0, syncStall = 0.0, syncSeconds = 0.0, idleStall = 0.0;
    int syncFailures = 0;

    for (auto _ : state)
    {
        meter.begin();
        settle();
        auto start = juce::Time::getMillisecondCounterHiRes();
        editor.saveMetadata();
        const auto finished = testSupport::runMessageLoopUntil ([&editor] { return ! editor.isSavingMetadata(); }, 600000);
        runSeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        stall = meter.end();

        if (! finished)
        {
            state.SkipWithError ("Save Meta did not finish");
            return;
        }

        // The timer alone, as long as the run took.
        meter.begin();
        const auto idleUntil = juce::Time::getMillisecondCounterHiRes() + juce::jmax (200.0, runSeconds * 1000.0);
        testSupport::runMessageLoopUntil ([idleUntil] { return juce::Time::getMillisecondCounterHiRes() >= idleUntil; }, 600000);
        idleStall = meter.end();

        // The same files tagged on the message thread, one after another.
        meter.begin();
        settle();
        bool syncDone = false;
        start = juce::Time::getMillisecondCounterHiRes();
        juce::MessageManager::callAsync ([&] {
            for (int i = 0; i < paths.size(); ++i)
                if (SampleMetadataWriter::writeSampleMetadata (paths[i], context.getBoxData (i + 1), i % 2 == 1).isNotEmpty())
                    ++syncFailures;

            syncDone = true;
        });
        testSupport::runMessageLoopUntil ([&syncDone] { return syncDone; }, 600000);
        syncSeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        // One more tick shows how late the timer came after the loop.
        settle();
        syncStall = meter.end();
    }

    state.counters["boxes"] = boxCount();
    state.counters["stall_ms"] = stall;
    state.counters["sync_stall_ms"] = syncStall;
    state.counters["idle_stall_ms"] = idleStall;
    state.counters["run_s"] = runSeconds;
    state.counters["sync_run_s"] = syncSeconds;

    state.SetLabel ("aim: stall_ms under 50");

    if (asked != 1 || ! alerts.isEmpty() || syncFailures != 0)
        state.SkipWithError (("not every file was tagged: " + alerts.joinIntoString ("; ")).toRawUTF8());
}
} // namespace
} // namespace pageEditorSaveMetaBench

BENCHMARK (pageEditorSaveMetaBench::pageEditorSaveMeta)->Iterations (1)->Unit (benchmark::kMillisecond);
