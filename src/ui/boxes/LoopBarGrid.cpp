#include "ui/boxes/LoopBarGrid.h"

#include "zetgui/themes/Themes.h"

void LoopBarGrid::paint (juce::Graphics& g, juce::Rectangle<float> area, int lengthBars, int beatsPerBar)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto bars = juce::jmax (lengthBars, 1);
    const auto halfBeatsPerBar = 2 * beatsPerBar;
    const auto lines = halfBeatsPerBar * bars;
    const auto barWidth = area.getWidth() / (float) bars;

    g.setColour (theme.waveformGridColor);

    // Bar lines solid, half-beat lines faint; each on the centre of a pixel
    // column, the closing bar line on the area's last one so that it shows.
    for (int i = 0; i <= lines; ++i)
    {
        const auto barLine = i % halfBeatsPerBar == 0;
        const auto column = (float) juce::roundToInt ((float) i * barWidth / (float) halfBeatsPerBar + area.getX());
        const auto x = juce::jmin (column, area.getRight() - 1.0f) + 0.5f;
        g.setOpacity (barLine ? 1.0f : 0.5f);
        g.drawLine (x, area.getY(), x, area.getBottom(), barLine ? 1.0f : 0.5f);
    }

    g.setOpacity (1.0f);
}
