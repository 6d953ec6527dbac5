/*
 * Drives a tooltip window that exists on a panel just while the pointer is active there, and
 * checks when it comes and goes. Pointer moves create the window and one poller; ticks of a
 * hand-driven poll then measure how long the pointer has rested and take both away again. Three
 * tests call the tooltip object directly and advance a fake clock, so they need no real waiting.
 * The last one sends events through a native window instead, to show that moves over a child
 * arrive as well.
 */
#include "ui/main/OnDemandTooltipWindow.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int delayMs = 1000;

/** A panel with one child, its tooltip window on a poll ticked by hand, a
    tick every checkPeriodMs of a test clock. */
struct Rig
{
    Rig()
    {
        poll.setDrivenExternally (true);
        panel.setSize (400, 300);
        button.setBounds (10, 10, 80, 30);
        panel.addAndMakeVisible (button);
    }

    // Takes the event from the button, not the panel, and hands it straight to the tooltip object,
    // so listener registration plays no part here.
    void move() { tooltips.mouseMove (testSupport::MouseDriver (button).event ({ 5.0f, 5.0f }, {}, false)); }

    void tick()
    {
        // The clock moves before the poll runs, so a poller sees the new time within the same
        // tick.
        clock += OnDemandTooltipWindow::checkPeriodMs;
        poll.tick();
    }

    // Declaration order matters: the poll's lambda reads the clock, and the tooltip object refers
    // to the panel, poll and look-and-feel, so it is declared last and destroyed first.
    double clock = 0.0;
    HandOverPoll poll { [this] { return clock; } };
    juce::Component panel;
    juce::TextButton button { "b" };
    juce::LookAndFeel_V4 lookAndFeel;
    OnDemandTooltipWindow tooltips { panel, poll, lookAndFeel, delayMs };
};

TEST (OnDemandTooltips, ThereIsNoWindowUntilThePointerMovesOverThePanel)
{
    Rig rig;
    EXPECT_EQ (rig.tooltips.getWindow(), nullptr);
    EXPECT_EQ (rig.panel.getNumChildComponents(), 1);
    EXPECT_EQ (rig.poll.getNumPollers(), 0);

    // Twenty ticks without a move: the passing of time alone must not create a window.
    for (int i = 0; i < 20; ++i)
        rig.tick();

    EXPECT_EQ (rig.tooltips.getWindow(), nullptr);

    rig.move();
    auto* window = rig.tooltips.getWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getParentComponent(), &rig.panel);
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (&window->getLookAndFeel(), &rig.lookAndFeel);
    EXPECT_EQ (rig.poll.getNumPollers(), 1);

    // Further moves keep the one window and the one poller.
    rig.move();
    EXPECT_EQ (rig.tooltips.getWindow(), window);
    EXPECT_EQ (rig.panel.getNumChildComponents(), 2);
    EXPECT_EQ (rig.poll.getNumPollers(), 1);
}

TEST (OnDemandTooltips, TheWindowGoesOnceThePointerHasRestedWithNoTipShowing)
{
    // The tip's delay plus the linger, in ticks of the check.
    constexpr int restTicks = (delayMs + OnDemandTooltipWindow::lingerMs) / OnDemandTooltipWindow::checkPeriodMs;
    // Integer division would hide a changed constant, so the result is pinned to the six ticks
    // that the table builds on.
    static_assert (restTicks == 6);

    struct Case
    {
        const char* name;
        std::vector<int> movesAtTicks; ///< moves after these ticks (0: before the first)
        int tipShownFromTick; ///< -1: no tip
        int tipHiddenAtTick;
        int goneAtTick;
    };

    // Rest counts from the last move or from the tip's hiding. Moves at 0 and 4 give 4 + 6 = 10; a
    // tip hidden at 20 gives 26, well inside the loop's 40 ticks.
    const std::vector<Case> cases {
        { "one move", { 0 }, -1, -1, restTicks },
        { "a later move counts afresh", { 0, 4 }, -1, -1, 4 + restTicks },
        { "moves until tick 9", { 0, 3, 6, 9 }, -1, -1, 9 + restTicks },
        { "a shown tip keeps it", { 0 }, 2, 20, 20 + restTicks },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        // Stays -1 if the window outlives the loop, which then fails the comparison below.
        int goneAt = -1;

        for (int tick = 0; tick <= 40 && goneAt < 0; ++tick)
        {
            // Tick 0 only makes the moves, so the window exists before the first check. Later the
            // poll runs first and the move follows it.
            if (tick > 0)
                rig.tick();

            for (auto at : c.movesAtTicks)
                if (at == tick)
                    rig.move();

            auto* window = rig.tooltips.getWindow();

            if (window == nullptr)
            {
                goneAt = tick;
                break;
            }

            if (tick == c.tipShownFromTick)
                window->displayTip (rig.panel.localPointToGlobal (juce::Point<int> (20, 20)), "Play");

            if (tick == c.tipHiddenAtTick)
                window->hideTip();
        }

        EXPECT_EQ (goneAt, c.goneAtTick);
        EXPECT_EQ (rig.panel.getNumChildComponents(), 1);
        EXPECT_EQ (rig.poll.getNumPollers(), 0);
    }
}

TEST (OnDemandTooltips, AMoveAfterTheWindowWentMakesItAgain)
{
    Rig rig;
    rig.move();

    for (int tick = 0; tick < 40 && rig.tooltips.getWindow() != nullptr; ++tick)
        rig.tick();

    ASSERT_EQ (rig.tooltips.getWindow(), nullptr);

    rig.move();
    ASSERT_NE (rig.tooltips.getWindow(), nullptr);
    EXPECT_EQ (rig.panel.getNumChildComponents(), 2);
    EXPECT_EQ (rig.poll.getNumPollers(), 1);
}

// The pointer's events as the window system delivers them: over a child of
// the panel they reach the panel's listener.
TEST (OnDemandTooltipsWindow, APointerMovingOverAChildOfTheShownPanelMakesTheWindow)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";

    Rig rig;
    rig.panel.setTopLeftPosition (40, 40);
    rig.panel.addToDesktop (0);
    rig.panel.setVisible (true);
    auto* peer = rig.panel.getPeer();
    ASSERT_NE (peer, nullptr);

    const auto pointerAt = [peer] (juce::Point<float> p) {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };

    // The first point lies on the bare panel, the second inside the button, whose bounds span 10
    // to 90 across and 10 to 40 down.
    pointerAt ({ 300.0f, 250.0f });
    pointerAt ({ 20.0f, 20.0f });
    auto* window = rig.tooltips.getWindow();
    ASSERT_NE (window, nullptr);
    // Sharing the panel's peer shows that the tooltip is a child inside it and has no native
    // window of its own.
    EXPECT_EQ (window->getPeer(), peer);

    // Moved on, the pointer keeps the one window.
    pointerAt ({ 30.0f, 22.0f });
    EXPECT_EQ (rig.tooltips.getWindow(), window);

    rig.panel.removeFromDesktop();
}
} // namespace
