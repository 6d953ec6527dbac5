/*
 * Checks a spinner wheel's geometry, its shrinking and growing arc, its painting and its timer.
 * Apart from the first, the tests work through LaidOutWheel, which gives the wheel fixed bounds,
 * advances it by calling its timer callback directly and counts what it paints, so the state after
 * a given number of ticks can be worked out without waiting. Only the timer test runs the real
 * timer, and it therefore needs the message loop. The wheel is sized and its geometry updated
 * before anything is painted or ticked.
 */
#include "zetgui/components/SpinnerWheel.h"

#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace spinnerWheelTest
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

/** A 48 × 48 wheel, laid out as the spinner lays it out. */
struct LaidOutWheel
{
    LaidOutWheel()
    {
        wheel.setBounds (0, 0, 48, 48);
        wheel.updateGeometry();
    }

    // One callback takes 0.1 rad off the arc or gives it back, and turns the wheel by 0.2 rad: 10
    // ticks while growing move the arc by 1 rad and the rotation by 2.
    void tick (int count)
    {
        for (int i = 0; i < count; ++i)
            wheel.timerCallback();
    }

    int countRedPixels()
    {
        // Any pixel with an alpha above zero counts, whatever its colour, so the soft edge pixels
        // are in the total too.
        const auto image = testSupport::renderComponent (wheel);
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    ++count;

        return count;
    }

    zet::SpinnerWheel wheel;
};
} // namespace spinnerWheelTest

using spinnerWheelTest::LaidOutWheel;
using spinnerWheelTest::twoPi;

TEST (SpinnerWheel, StartsAsAHalfOpaqueFullCircleAndTakesItsGeometryFromItsSize)
{
    zet::SpinnerWheel wheel;
    EXPECT_FLOAT_EQ (wheel.getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ (wheel.getRadius(), 24.0f);
    EXPECT_FLOAT_EQ (wheel.getRotation(), 0.0f);
    EXPECT_FLOAT_EQ (wheel.getArcStart(), 0.0f);
    EXPECT_FLOAT_EQ (wheel.getArcEnd(), twoPi);
    EXPECT_FALSE (wheel.isGrowing());
    EXPECT_FALSE (wheel.isTimerRunning());

    wheel.setBounds (0, 0, 48, 48);
    wheel.updateGeometry();
    // The stroke of 5 has to fit inside the bounds: (48 - 5) / 2 = 21.5, and for 31 pixels (31 -
    // 5) / 2 = 13.
    EXPECT_FLOAT_EQ (wheel.getRadius(), 21.5f);
    EXPECT_EQ (wheel.getCentre(), juce::Point<int> (24, 24));

    wheel.setBounds (0, 0, 31, 31);
    wheel.updateGeometry();
    EXPECT_FLOAT_EQ (wheel.getRadius(), 13.0f);
    // The centre is a whole-number point, so 15.5 becomes 15.
    EXPECT_EQ (wheel.getCentre(), juce::Point<int> (15, 15));
}

TEST (SpinnerWheel, ShrinksToNothingIn63TicksAndGrowsBackIn63WhileTurning)
{
    LaidOutWheel w;
    auto& wheel = w.wheel;

    w.tick (62);
    EXPECT_FALSE (wheel.isGrowing());
    EXPECT_NEAR (wheel.getArcEnd(), twoPi - 6.2f, 1.0e-4f);
    EXPECT_FLOAT_EQ (wheel.getArcStart(), 0.0f);

    // 2π - 6.2 leaves about 0.083 rad, less than one step. Tick 63 therefore ends at exactly 0
    // instead of going negative, and reverses the direction.
    w.tick (1);
    EXPECT_TRUE (wheel.isGrowing());
    EXPECT_FLOAT_EQ (wheel.getArcStart(), 0.0f);
    EXPECT_FLOAT_EQ (wheel.getArcEnd(), 0.0f);
    EXPECT_NEAR (wheel.getRotation(), 63 * 0.2f, 1.0e-3f);

    w.tick (62);
    EXPECT_TRUE (wheel.isGrowing());
    // Growing moves the start and leaves the end at 0. The next step would pass 2π, so it restores
    // the full circle from 0 to 2π; the rotation is not reset and goes on to 25.2.
    EXPECT_NEAR (wheel.getArcStart(), 6.2f, 1.0e-4f);

    w.tick (1);
    EXPECT_FALSE (wheel.isGrowing());
    EXPECT_FLOAT_EQ (wheel.getArcStart(), 0.0f);
    EXPECT_FLOAT_EQ (wheel.getArcEnd(), twoPi);
    EXPECT_NEAR (wheel.getRotation(), 126 * 0.2f, 1.0e-3f);
}

TEST (SpinnerWheel, PaintsARedRingFiveWideWithTheOpacityAsItsAlphaByte)
{
    struct Case
    {
        float alpha;
        int alphaByte;
    };

    // Opacities outside 0 to 1 paint like the nearer limit, and 0.5 × 255 = 127.5 is expected as
    // 128.
    const Case cases[] { { 1.0f, 255 }, { 1.7f, 255 }, { 0.5f, 128 }, { 0.2f, 51 }, { 0.0f, 0 }, { -0.3f, 0 } };

    for (const auto& c : cases)
    {
        LaidOutWheel w;
        w.wheel.setAlpha (c.alpha);
        const auto image = testSupport::renderComponent (w.wheel);

        // Radius 21.5 and a stroke of 5 at angle 0: the top of the ring covers
        // rows 0 to 5 of the centre column, the centre stays empty.
        const auto onRing = image.getPixelAt (24, 2);
        EXPECT_NEAR (onRing.getAlpha(), c.alphaByte, 1) << c.alpha;

        if (c.alphaByte > 0)
        {
            // The image stores colours multiplied by their alpha, so reading red back at a low
            // alpha can be off by a little rounding.
            EXPECT_NEAR (onRing.getRed(), 255, 3) << c.alpha;
            EXPECT_EQ (onRing.getGreen(), 0) << c.alpha;
            EXPECT_EQ (onRing.getBlue(), 0) << c.alpha;
        }

        EXPECT_EQ (image.getPixelAt (24, 24).getAlpha(), 0) << c.alpha;
        EXPECT_EQ (image.getPixelAt (24, 8).getAlpha(), 0) << c.alpha;
    }
}

TEST (SpinnerWheel, TheArcFollowsItsStartEndAndRotation)
{
    LaidOutWheel w;
    w.wheel.setAlpha (1.0f);
    const auto fullCircle = w.countRedPixels();

    // Half the arc gone after 31 ticks: about half the pixels.
    w.tick (31);
    const auto halfCircle = w.countRedPixels();
    EXPECT_NEAR ((double) halfCircle / fullCircle, 1.0 - 3.1 / 6.2832, 0.06);

    // Nothing left at the turning point.
    w.tick (32);
    ASSERT_TRUE (w.wheel.isGrowing());
    EXPECT_EQ (w.countRedPixels(), 0);

    // The rotation turns the figure: the remaining arc after 10 more ticks is
    // 1 rad long (from 1 to 0, clockwise from 12 o'clock) turned by 14.6 rad.
    w.tick (10);
    const auto image = testSupport::renderComponent (w.wheel);
    const auto rotation = w.wheel.getRotation();
    // The arc covers 0 to 1 rad before the rotation, so 0.5 is its middle and 3.5 lies well clear
    // of both ends.
    const auto angleOnArc = rotation + 0.5f;
    const auto angleOffArc = rotation + 3.5f;
    const auto at = [&] (float angle) {
        return image.getPixelAt (juce::roundToInt (24.0f + 21.5f * std::sin (angle)),
                                 juce::roundToInt (24.0f - 21.5f * std::cos (angle)));
    };

    EXPECT_EQ (at (angleOnArc).getAlpha(), 255);
    EXPECT_EQ (at (angleOffArc).getAlpha(), 0);
}

TEST (SpinnerWheel, StartAndStopRunTheFortyMillisecondTimer)
{
    LaidOutWheel w;
    w.wheel.start();
    EXPECT_TRUE (w.wheel.isTimerRunning());
    EXPECT_EQ (w.wheel.getTimerInterval(), 40);

    // Three ticks are enough, as 3 × 0.2 = 0.6; the 30 seconds are only the limit for a slow
    // machine.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return w.wheel.getRotation() > 0.5f; }, 30000));

    w.wheel.stop();
    EXPECT_FALSE (w.wheel.isTimerRunning());
    const auto stoppedAt = w.wheel.getRotation();
    // Nothing to wait on when proving the wheel stays still: a few of the
    // timer's 40 ms periods.
    testSupport::runMessageLoopUntil ([] { return false; }, 150);
    EXPECT_FLOAT_EQ (w.wheel.getRotation(), stoppedAt);
}
