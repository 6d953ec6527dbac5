/*
 * Drives a queued loop start by hand on a plain component standing in for Play: queue names a bar,
 * and each barReached call is one tick that tells whether that bar is over and leaves an opacity
 * behind.
 */
#include "ui/boxes/LoopBarStart.h"

#include <gtest/gtest.h>

//==============================================================================
TEST (LoopBarStart, BlinksEverySecondTickUntilTheNextBarBegins)
{
    juce::Component playButton;
    LoopBarStart start (playButton);

    start.queue (3.0);
    EXPECT_TRUE (start.startPending);
    EXPECT_EQ (start.queuedBar, 3.0);
    EXPECT_TRUE (start.blinkOn);

    // In bar 3 Play dims on the second tick and comes back on the fourth.
    const float alphas[] = { 1.0f, 0.2f, 0.2f, 1.0f, 1.0f, 0.2f };
    for (const auto alpha : alphas)
    {
        EXPECT_FALSE (start.barReached (3.0));
        EXPECT_FLOAT_EQ (playButton.getAlpha(), alpha);
    }

    EXPECT_TRUE (start.barReached (4.0));
    EXPECT_FALSE (start.startPending);
    EXPECT_FALSE (start.blinkOn);
    EXPECT_FLOAT_EQ (playButton.getAlpha(), 1.0f);
}

TEST (LoopBarStart, ACancelShowsPlayAtFullStrength)
{
    juce::Component playButton;
    LoopBarStart start (playButton);
    start.queue (0.0);
    // Two ticks are needed, because the first still shows 1.0 and the second dims to 0.2; the
    // cancel must start from a dimmed Play.
    start.barReached (0.0);
    start.barReached (0.0);
    ASSERT_FLOAT_EQ (playButton.getAlpha(), 0.2f);

    start.cancel();
    EXPECT_FALSE (start.startPending);
    EXPECT_EQ (start.blinkTicks, 0);
    EXPECT_FLOAT_EQ (playButton.getAlpha(), 1.0f);
}
