#include "ui/main/OnDemandTooltipWindow.h"

OnDemandTooltipWindow::OnDemandTooltipWindow (juce::Component& panelToWatch, HandOverPoll& poll,
                                              juce::LookAndFeel& lookAndFeel, int delayMs)
    : PolledTimer (poll),
      panel (panelToWatch),
      tipLookAndFeel (lookAndFeel),
      tipDelayMs (delayMs)
{
    panel.addMouseListener (this, true);
}

OnDemandTooltipWindow::~OnDemandTooltipWindow()
{
    panel.removeMouseListener (this);
    stopTimer();

    if (window)
        window->setLookAndFeel (nullptr);
}

void OnDemandTooltipWindow::pointerMoved()
{
    restingChecks = 0;

    if (! window)
    {
        window.emplace (&panel, tipDelayMs);
        window->setLookAndFeel (&tipLookAndFeel);
    }

    // Started once per window, not per move: a restart would re-register with the poll.
    if (! isTimerRunning())
        startTimer (checkPeriodMs);
}

void OnDemandTooltipWindow::timerCallback()
{
    // A tip that shows stays until the window itself hides it.
    if (window && window->isVisible())
    {
        restingChecks = 0;
        return;
    }

    if (++restingChecks * checkPeriodMs < tipDelayMs + lingerMs)
        return;

    stopTimer();

    if (window)
    {
        window->setLookAndFeel (nullptr);
        window.reset();
    }
}
