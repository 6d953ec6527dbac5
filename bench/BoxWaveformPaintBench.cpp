// A playing tick of the sample editor repaints its waveform panel and the
// time read-outs over its card. At scale 2 the panel (422 x 135 at width 452) comes from the
// cached image; the other side draws the thumbnail straight, as a stopped
// editor does. The editor's timer ticks every 66 ms while a sample plays.
#include "ShortPass.h"
#include "SideBySide.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"
#include "ui/boxes/BoxWaveform.h"
#include "zetgui/themes/Themes.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A 30 s stereo file in the shared thumbnail and an image of the editor's
    width at scale 2.
*/
class PlayingWaveform
{
public:
    PlayingWaveform()
    {
        const auto seconds = bench::sizeFor (30, 2);
        juce::AudioBuffer<float> buffer (2, 48000 * seconds);
        juce::Random random (5);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto t = (double) (i % 12000) / 48000.0;
            const auto value = (float) (0.9 * std::exp (-t * 12.0) * (random.nextFloat() - 0.5f));
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, 0.7f * value);
        }

        const auto file = folder.folder.getChildFile ("hits.wav");
        written = testSupport::writeWav16 (file, buffer, 48000.0);
        wave.setSource (file.getFullPathName());
        loaded = testSupport::runMessageLoopUntil ([this] { return wave.pollReady(); }, 60000);
        length = (double) buffer.getNumSamples();

        // The image is built once, before the timed ticks.
        if (loaded)
            paintTick (true, false);
    }

    bool isReady() const { return written && loaded; }

    /** One tick's paint: the panel, cached or straight, with the playhead;
        with withTimes also the card under it and both times.
    */
    void paintTick (bool cached, bool withTimes)
    {
        position = std::fmod (position + 66.0 * 48.0, length);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));

        if (withTimes)
            g.fillAll (zet::Themes::getInstance().theme->cardColor);

        wave.paint (g, { 15, 69, 422, 135 }, cached, position, length);

        if (withTimes)
            wave.paintTimes (g, { 19, 188, 100, 20 }, { 19, 188, 414, 20 }, position / 48000.0, length / 48000.0);
    }

    int getCacheBuilds() const { return wave.getCacheBuilds(); }

private:
    testSupport::ScopedTempFolder folder { "BoxWaveformBench" };
    TsAudioProcessor processor;
    BoxWaveform wave { processor.thumbnail };
    juce::Image image { juce::Image::ARGB, 904, 460, true, juce::SoftwareImageType() };
    double length = 1.0;
    double position = 0.0;
    bool written = false;
    bool loaded = false;
};

void boxWaveformPlayingTick (benchmark::State& state)
{
    PlayingWaveform waveform;

    if (! waveform.isReady())
    {
        state.SkipWithError ("the waveform did not load");
        return;
    }

    const auto withTimes = state.range (0) != 0;
    bench::runSideBySide (
        state, [&] { waveform.paintTick (true, withTimes); }, [&] { waveform.paintTick (false, withTimes); },
        "cached_ms", "direct_ms", 1.0e3);

    if (waveform.getCacheBuilds() != 1)
        state.SkipWithError ("the cached image was rebuilt during the run");
}
} // namespace

// Arg 0: the waveform panel alone; 1: the whole read-out region a tick repaints.
BENCHMARK (boxWaveformPlayingTick)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseManualTime();
