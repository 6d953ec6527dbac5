// Painting a panel of 60 buttons, 100 × 26 with one caption: the themed
// zet::Button (Light, variant 0: shadow, gradient box, caption) against
// juce::TextButton under JUCE's stock look-and-feel, rendered by the software
// renderer into an image as a window's repaint would. The side-by-side run
// paints both in every iteration and reports their ratio; the aim is at most 4.
#include "SideBySide.h"
#include "support/ComponentDriver.h"
#include "zetgui/components/Button.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int buttonCount = 60;
constexpr int columns = 6;
constexpr int buttonWidth = 100;
constexpr int buttonHeight = 26;
const char* const caption = "Open project";

/** A parent holding 60 buttons in a grid, painted whole into one image. */
class ButtonSheet
{
public:
    template <typename MakeButton>
    explicit ButtonSheet (MakeButton&& make)
    {
        parent.setSize (columns * buttonWidth, (buttonCount / columns) * buttonHeight);

        for (int i = 0; i < buttonCount; ++i)
        {
            buttons.push_back (make());
            auto& button = *buttons.back();
            button.setBounds ((i % columns) * buttonWidth, (i / columns) * buttonHeight, buttonWidth, buttonHeight);
            parent.addAndMakeVisible (button);
        }

        image = juce::Image (juce::Image::ARGB, parent.getWidth(), parent.getHeight(), true, juce::SoftwareImageType());
    }

    void paint()
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        parent.paintEntireComponent (g, true);
    }

private:
    juce::Component parent;
    std::vector<std::unique_ptr<juce::Component>> buttons;
    juce::Image image;
};

std::unique_ptr<juce::Component> makeZetButton()
{
    auto button = std::make_unique<zet::Button> (zet::Theme::key (zet::Theme::ButtonVariant::standard));
    button->setText (caption);
    return button;
}

std::unique_ptr<juce::Component> makeJuceButton()
{
    return std::make_unique<juce::TextButton> (caption);
}

void paintZetButtons (benchmark::State& state)
{
    testSupport::ScopedTheme light ("Light");
    ButtonSheet sheet (makeZetButton);

    for (auto _ : state)
        sheet.paint();

    state.SetItemsProcessed (state.iterations() * buttonCount);
}

void paintJuceTextButtons (benchmark::State& state)
{
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    ButtonSheet sheet (makeJuceButton);

    for (auto _ : state)
        sheet.paint();

    state.SetItemsProcessed (state.iterations() * buttonCount);
}

/** Both sheets in every iteration, in alternating order, so that both meet
    the same machine load; reports each sheet's mean time and their ratio.
*/
void paintButtonsSideBySide (benchmark::State& state)
{
    testSupport::ScopedTheme light ("Light");
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    ButtonSheet zetSheet (makeZetButton);
    ButtonSheet juceSheet (makeJuceButton);

    bench::runSideBySide (
        state, [&zetSheet] { zetSheet.paint(); }, [&juceSheet] { juceSheet.paint(); }, "zet_us", "juce_us", 1.0e6);
}
} // namespace

BENCHMARK (paintZetButtons)->Unit (benchmark::kMicrosecond);
BENCHMARK (paintJuceTextButtons)->Unit (benchmark::kMicrosecond);
BENCHMARK (paintButtonsSideBySide)->Unit (benchmark::kMicrosecond)->UseManualTime();
