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
}

void OnDemandTooltipWindow::pointerMoved()
{
    restingChecks = 0;

    // The rest check runs exactly while the window is there.
    if (window)
        return;

    window.emplace (&panel, tipDelayMs);
    window->setLookAndFeel (&tipLookAndFeel);
    startTimer (checkPeriodMs);
}

void OnDemandTooltipWindow::timerCallback()
{
    // A tip that shows stays until the window itself hides it.
    if (window->isVisible())
    {
        restingChecks = 0;
        return;
    }

    if (++restingChecks * checkPeriodMs < tipDelayMs + lingerMs)
        return;

    stopTimer();
    window.reset();
}
