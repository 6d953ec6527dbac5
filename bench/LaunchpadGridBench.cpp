// The on-screen grid's frame costs.
//
// A full paint of the 583 × 583 grid with 64 loop boxes in their heaviest
// form (icon, long name, tempo veil, warning mark; even pads hovered with the
// group circle, odd pads pulsing and playing with the progress arc), beside
// 64 plain rounded rectangles with one line of text each in an image of the
// same size; both in every iteration, per theme. The aim: under 5 ms a paint.
//
// One timer tick without painting, with 64 pulsing and playing pads and 600
// sample slots: the aim is under 1 ms.
#include "SideBySide.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"
#include "support/ComponentDriver.h"
#include "support/GridPads.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"
#include "ui/main/LaunchpadEditor.h"
#include "zetgui/themes/Themes.h"

#include <benchmark/benchmark.h>

namespace
{
namespace ids = projectIdentifiers;

/** A grid whose 64 pads are loop boxes that all play; the odd ones pulse,
    or every one when allPulsing is set.
*/
class BusyGrid
{
public:
    explicit BusyGrid (bool allPulsing)
    {
        auto& context = processor.getContext();
        context.projectData = testSupport::makePagesProject ([] (juce::DynamicObject& box, int page, int pad) {
            box.setProperty (ids::type, page == 0 ? 6 : 0);
            box.setProperty (ids::id, 64 * page + pad + 1);
            box.setProperty (ids::color, 1 + pad % 52);
            box.setProperty (ids::name, "Deep house groove " + juce::String (pad + 1));
            box.setProperty (ids::icon, 1 + pad % 100);
            box.setProperty (ids::group, 1 + pad % 8);
            box.setProperty (ids::bpm, 96);
            box.setProperty (ids::warning, true);
        });
        context.pageModel.loadPage (context.projectData[ids::pages][0]);

        // 600 slots, the first 64 playing halfway.
        for (int id = 1; id <= 600; ++id)
            testSupport::addSampleSlot (context, id, 1000, 44100.0, [] (int) { return 0.0f; });

        for (int id = 1; id <= 64; ++id)
        {
            auto& slot = context.getSlot (id);
            slot.playing = true;
            slot.position = 500;
        }

        for (int pad = allPulsing ? 0 : 1; pad < 64; pad += allPulsing ? 1 : 2)
            context.pageModel.setPulsing (pad, true);

        grid.setBounds (LaunchpadEditor::getPreferredBounds());

        for (int pad = 0; pad < 64; ++pad)
        {
            auto state = gridPads::pad (grid, pad).getState();
            state.hovered = pad % 2 == 0;
            state.pulsing = pad % 2 == 1;
            state.pulse = state.pulsing ? 0.45f : 0.0f;
            state.transportActive = true;
            state.projectTempo = 120;
            gridPads::pad (grid, pad).setState (state);
        }

        gridImage = juce::Image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true, juce::SoftwareImageType());
        plainImage = gridImage.createCopy();
    }

    ~BusyGrid() { processor.getContext().pageModel.clearFlags(); }

    void paintGrid()
    {
        juce::Graphics g (gridImage);
        grid.paintEntireComponent (g, true);
    }

    /** 64 rounded rectangles with one line of text, where the pads are. */
    void paintPlain()
    {
        juce::Graphics g (plainImage);
        g.fillAll (juce::Colours::darkgrey);
        g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (14.0f));

        for (int pad = 0; pad < 64; ++pad)
        {
            const auto x = (float) (8 + 63 * (pad % 8));
            const auto y = (float) (74 + 63 * (pad / 8));
            g.setColour (juce::Colours::skyblue);
            g.fillRoundedRectangle (x, y, 60.0f, 60.0f, 2.0f);
            g.setColour (juce::Colours::black);
            g.drawText ("Groove " + juce::String (pad + 1), juce::Rectangle<float> (x, y, 60.0f, 60.0f),
                        juce::Justification::centred, false);
        }
    }

    TsAudioProcessor processor;
    LaunchpadEditor grid { processor };
    juce::Image gridImage;
    juce::Image plainImage;
};

void gridPaint (benchmark::State& state)
{
    const testSupport::ScopedTheme theme (state.range (0) == 0 ? "Light" : "Dark");
    BusyGrid busy (false);
    bench::runSideBySide (
        state, [&busy] { busy.paintGrid(); }, [&busy] { busy.paintPlain(); }, "grid_ms", "plain_ms", 1.0e3);
}

void gridTick (benchmark::State& state)
{
    BusyGrid busy (true);

    for (auto _ : state)
        busy.grid.timerCallback();

    auto& context = busy.processor.getContext();
    auto playing = 0;
    {
        const juce::ScopedLock lock (context.slotLock);

        for (const auto& slot : context.slots)
            playing += slot.playing && slot.boxId >= 1 && slot.boxId <= 64 ? 1 : 0;
    }

    state.counters["playingPads"] = (double) playing;
    state.counters["pulsingPads"] = (double) context.pageModel.getPulsingPads().size();
}
} // namespace

BENCHMARK (gridPaint)->Arg (0)->Arg (1)->ArgName ("dark")->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (gridTick)->Unit (benchmark::kMicrosecond);
