/*
 * Holds a loop's start back until the transport reports a bar other than the queued one, and
 * meanwhile switches the Play button between full and 0.2 opacity on every second tick.
 */
#include "ui/boxes/LoopBarStart.h"

LoopBarStart::LoopBarStart (juce::Component& button) : playButton (button) {}

void LoopBarStart::queue (double bar)
{
    queuedBar = bar;
    startPending = true;
    blinkOn = true;
    blinkTicks = 0;
}

void LoopBarStart::cancel()
{
    startPending = false;
    blinkOn = false;
    blinkTicks = 0;
    playButton.setAlpha (1.0f);
}

bool LoopBarStart::barReached (double bar)
{
    if (bar == queuedBar)
    {
        if (++blinkTicks > 1)
        {
            blinkTicks = 0;
            blinkOn = ! blinkOn;
            playButton.setAlpha (blinkOn ? 1.0f : 0.2f);
        }

        return false;
    }

    cancel();
    return true;
}
