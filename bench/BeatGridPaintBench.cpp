// One paint of the beat editor at its fullest: 32 tracks of 32 set steps,
// the track panel open and the playhead one step further on each paint, at
// scale 1 and 2. The editor's timer repaints every 50 ms while a beat plays;
// the aim is 2.5 ms a paint, 5 % of that tick.
#include "processor/TsAudioProcessor.h"
#include "ui/boxes/BeatBoxEditor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
/** A beat box of 32 tracks whose 32 steps are all set, loaded into an editor
    whose preview plays, so the playhead and the read-out are drawn.
*/
class FullBeatGrid
{
public:
    explicit FullBeatGrid (float scaleToUse) : scale (scaleToUse)
    {
        juce::Array<juce::var> tracks;

        for (int i = 0; i < 32; ++i)
        {
            juce::Array<juce::var> steps;
            for (int j = 0; j < 32; ++j)
            {
                steps.add (40 + (i * 7 + j * 13) % 88);
                steps.add (0);
            }

            auto* track = new juce::DynamicObject();
            track->setProperty ("n", 35 + i);
            track->setProperty ("d", steps);
            tracks.add (juce::var (track));
        }

        auto* data = new juce::DynamicObject();
        data->setProperty ("g", tracks);
        auto* box = new juce::DynamicObject();
        box->setProperty ("type", 2);
        box->setProperty ("group", 1);
        box->setProperty ("data", juce::var (data));

        editor = std::make_unique<BeatBoxEditor> (processor);
        editor->setBounds (0, 0, 460, 627);
        editor->box = juce::var (box);
        editor->loadBeat();
        editor->selectTrack (5, false);
        processor.beatPreview.start (120);

        image = juce::Image (juce::Image::ARGB, juce::roundToInt (460.0f * scale), juce::roundToInt (627.0f * scale),
                             true, juce::SoftwareImageType());
    }

    ~FullBeatGrid() { processor.beatPreview.stop(); }

    bool isReady() const { return editor->loaded && editor->trackCount == 32 && processor.beatPreview.isPlaying; }

    void paintNextStep()
    {
        position += 0.5f;
        editor->playPosition = position;
        editor->timerCallback();

        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor->paintEntireComponent (g, true);
    }

private:
    float scale;
    float position = 0.0f;
    TsAudioProcessor processor;
    std::unique_ptr<BeatBoxEditor> editor;
    juce::Image image;
};

void beatGridPaint (benchmark::State& state)
{
    FullBeatGrid grid ((float) state.range (0));

    if (! grid.isReady())
    {
        state.SkipWithError ("the full beat did not load");
        return;
    }

    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        grid.paintNextStep();
        const auto elapsed = std::chrono::duration<double> (Clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime (elapsed);
    }

    if (state.iterations() > 0)
        state.counters["paint_ms"] = 1.0e3 * seconds / (double) state.iterations();
}
} // namespace

BENCHMARK (beatGridPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->UseManualTime();
