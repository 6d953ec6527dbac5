// The hand-over poll rides the refresh of the window that shows its driver's
// component, and has its own timer back while the component is in no window.

#include "ui/HandOverFrameDriver.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST (HandOverFrameDriverWindow, ThePollRidesTheRefreshOfTheWindowThatShowsTheComponent)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";

    // The component is the window itself, or a child of one.
    for (const bool child : { false, true })
    {
        SCOPED_TRACE (child ? "a child of the window" : "the window itself");
        juce::Component window, inside;
        window.setBounds (40, 40, 200, 120);
        inside.setBounds (10, 10, 50, 50);

        if (child)
            window.addAndMakeVisible (inside);

        auto& owner = child ? inside : window;
        HandOverPoll poll;
        int runs = 0;
        poll.add (30, [&runs] { ++runs; });

        auto driver = std::make_unique<HandOverFrameDriver> (owner, poll);
        EXPECT_FALSE (poll.isDrivenExternally());
        EXPECT_EQ (poll.getPeriodMs(), 30);
        EXPECT_EQ (driver->getDrivingPeer(), nullptr);

        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_NE (window.getPeer(), nullptr);
        EXPECT_EQ (driver->getDrivingPeer(), window.getPeer());
        EXPECT_TRUE (poll.isDrivenExternally());
        EXPECT_EQ (poll.getPeriodMs(), 0);

        // With the own timer standing, only the window's refresh can run it.
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([&runs] { return runs >= 3; }, 30000)) << runs << " runs";

        // Taken off the desktop, the window says so with the focus change
        // that follows.
        window.removeFromDesktop();
        ASSERT_TRUE (testSupport::deliverPosted());
        EXPECT_EQ (driver->getDrivingPeer(), nullptr);
        EXPECT_FALSE (poll.isDrivenExternally());
        EXPECT_EQ (poll.getPeriodMs(), 30);

        // On a window again, then the driver goes while it shows.
        window.addToDesktop (0);
        EXPECT_TRUE (poll.isDrivenExternally());
        driver.reset();
        EXPECT_FALSE (poll.isDrivenExternally());
        EXPECT_EQ (poll.getPeriodMs(), 30);
        window.removeFromDesktop();
    }
}
} // namespace
