#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A loop editor's Play pressed while loops run: the start waits for the
    next bar line of the running loops, the Play button blinking meanwhile.

    It keeps the bar the press came in and the blink; the editor looks at the
    loop player's transport on each tick of its timer, asks whether the
    next bar has begun and then starts the loop in its group. Message thread.
*/
class LoopBarStart
{
public:
    /** playButton must outlive this object; it blinks while a start waits. */
    explicit LoopBarStart (juce::Component& playButton);

    /** Waits for the bar after bar (the transport's bar now). */
    void queue (double bar);

    /** Nothing waits any more; the Play button is shown at full strength. */
    void cancel();

    /** One tick while loops run with the transport in bar: whether a new
        bar has begun (nothing waits any more then); until it has, every
        second tick switches the blink.
    */
    bool barReached (double bar);

    bool startPending = false;
    double queuedBar = -1.0;
    bool blinkOn = false;
    int blinkTicks = 0;

private:
    juce::Component& playButton;
};
