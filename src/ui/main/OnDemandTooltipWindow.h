#pragma once

#include "model/PolledTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** A panel's juce::TooltipWindow, made when the pointer moves over the panel
    and dropped once it has rested there, with no tip showing, for the tip's
    delay and half a second more.

    JUCE's tooltip window polls the pointer on a timer of its own every
    123 ms for as long as it lives, whether anybody touches the program or
    not. Made on demand, a resting pointer costs it nothing; a tip still
    shows after the delay wherever the pointer stops, since the window is
    there from the pointer's first move until well after that.

    The check for the rest rides the hand-over poll (the window's display
    refresh) every checkPeriodMs, only while the window is there. Message
    thread only.
*/
class OnDemandTooltipWindow : public juce::MouseListener, private PolledTimer
{
public:
    static constexpr int checkPeriodMs = 250;
    /** How long past the tip's delay a resting pointer keeps the window. */
    static constexpr int lingerMs = 500;

    /** Listens to the mouse over panel and all its children; the window, when
        made, is a child of panel drawn with lookAndFeel (which must outlive
        this) and shows a tip after delayMs. */
    OnDemandTooltipWindow (juce::Component& panel, HandOverPoll& poll, juce::LookAndFeel& lookAndFeel, int delayMs);
    ~OnDemandTooltipWindow() override;

    /** The window while it is there, else nullptr. */
    juce::TooltipWindow* getWindow() noexcept { return window ? &*window : nullptr; }

    void mouseMove (const juce::MouseEvent&) override { pointerMoved(); }
    void mouseEnter (const juce::MouseEvent&) override { pointerMoved(); }
    void mouseDown (const juce::MouseEvent&) override { pointerMoved(); }
    void mouseDrag (const juce::MouseEvent&) override { pointerMoved(); }
    void mouseUp (const juce::MouseEvent&) override { pointerMoved(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { pointerMoved(); }

private:
    /** Makes the window if it is not there and starts the rest count afresh. */
    void pointerMoved();

    /** Counts the rest while no tip shows and drops the window when it is long enough. */
    void timerCallback() override;

    juce::Component& panel;
    juce::LookAndFeel& tipLookAndFeel;
    const int tipDelayMs;
    std::optional<juce::TooltipWindow> window;
    int restingChecks = 0;

    JUCE_DECLARE_NON_COPYABLE (OnDemandTooltipWindow)
};
