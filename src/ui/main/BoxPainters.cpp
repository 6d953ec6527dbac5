/*
 * Chooses a painter by the pad's numeric type and hands it the context, the pad and just the live
 * values that painter takes. Types 0 to 7 return true once drawn. Any other type draws nothing and
 * returns false, so the caller can put drawErrorBox in its place.
 */
#include "ui/main/BoxPainters.h"

#include "ui/main/LoopPadAnimation.h"

bool BoxPainters::draw (const BoxPaintContext& context, const PadState& pad, const LiveValues& values) const
{
    switch (pad.type)
    {
        case 0:
            empty.draw (context, pad, values.launchpadType, values.noteName);
            return true;

        case 1:
            note.draw (context, pad, pad.note.noteNumber);
            return true;

        case 2:
            beat.draw (context, pad, values.animation);
            return true;

        case 3:
            stop.draw (context, pad, values.stopGroup);
            return true;

        case 4:
            program.draw (context, pad, values.animation);
            return true;

        case 5:
            sample.draw (context, pad, values.playback);
            return true;

        case 6:
        {
            // The loop painter takes the pulse fields together with the transport state and
            // project tempo, which no other painter here receives.
            LoopPadAnimation animation;
            animation.flashOn = values.animation.flashOn;
            animation.pulsing = values.animation.pulsing;
            animation.pulse = values.animation.pulse;
            animation.transportActive = values.transportActive;
            animation.projectTempo = values.projectTempo;
            loop.draw (context, pad, values.playback, animation);
            return true;
        }

        case 7:
            tempo.draw (context, pad);
            return true;

        default:
            return false;
    }
}

void BoxPainters::drawErrorBox (juce::Graphics& g, float x, float y)
{
    g.setColour (juce::Colour (0xff555555));
    g.fillRoundedRectangle (x, y, 60.0f, 60.0f, 2.0f);
    g.setColour (juce::Colour (0xffffb6c1));
    // Only the height is set: the typeface stays whatever the graphics already has selected.
    g.setFont (g.getCurrentFont().withHeight (18.0f));
    // Truncated to whole pixels, unlike the background: x = 10.6 starts the text area at 13.
    g.drawFittedText ("ERR", juce::Rectangle<int> ((int) x + 3, (int) y, 54, 60), juce::Justification::centred, 1);
}
