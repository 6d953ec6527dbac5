/*
 * Paints a sample pad: background, icon or name, a progress line while the slot plays, then the
 * error badge and the outlines.
 */
#include "ui/main/LaunchpadSampleBox.h"

#include "ui/main/BoxPaintColours.h"

void LaunchpadSampleBox::draw (const BoxPaintContext& context, const PadState& pad, const SlotPlayback& playback) const
{
    auto& g = context.graphics;
    const juce::Graphics::ScopedSaveState saved (g);
    const auto& sample = pad.sample;

    g.setColour (pad.error ? context.errorColour : context.getBoxColour (sample.colour));
    fillBackground (context);

    if (sample.icon < 1)
    {
        g.setColour (juce::Colour (BoxPaintColours::darkText));
        drawNameLarge (context, sample.name);
    }
    else
    {
        g.setColour (juce::Colour (context.ghost ? BoxPaintColours::ghostIconFill : BoxPaintColours::iconFill));
        g.fillPath (getFittedIcon (context, sample.icon));
        g.setColour (juce::Colour (BoxPaintColours::darkText));
        drawNameSmall (context, sample.name);
    }

    if (playback.playing)
    {
        constexpr int trackLength = 34;
        // Cutting to whole pixels keeps the line steady at fractional positions: an x of 10.4 puts
        // the left end at 23.
        const auto left = (float) (int) (context.x + 13.0f);
        const auto top = (float) (int) (context.y + 7.0f);

        g.setColour (juce::Colour (BoxPaintColours::progressTrack));
        g.drawLine (left, top, left + (float) trackLength, top, 5.0f);

        g.setColour (juce::Colour (BoxPaintColours::progressFill));
        // Half way through the sample, the fill covers 17 of the track's 34 pixels.
        g.drawLine (left, top, left + (float) (int) (trackLength * playback.getProportion()), top, 5.0f);

        // The stop square takes the progress fill's colour and ends at 11, two pixels before the
        // line starts.
        if (context.hovered && ! context.selected)
            g.fillRect (context.x + 3.0f, context.y + 3.0f, 8.0f, 8.0f);
    }

    if (pad.error)
    {
        g.setColour (juce::Colour (BoxPaintColours::errorBadge));
        drawErrorBadge (context);
    }

    drawOutlines (context);
}
