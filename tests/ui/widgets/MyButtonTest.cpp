/*
 * Renders a MyButton over an opaque black backdrop and reads pixels back to check its fill and
 * caption colour, along with the bounds it takes on construction. The tests set the state fields
 * directly and render again, since painting follows those fields and needs no mouse events.
 * Expected colours come mostly from the WidgetStyle theme the button was built with.
 */
#include "ui/widgets/MyButton.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace myButtonTest
{
namespace
{
const juce::Colour backdrop (0xff000000);

/** The colour of a caption-free spot in the middle of the button. */
juce::Colour middleOf (MyButton& button)
{
    // Only an empty caption keeps this spot free of text. A button of 60 by 20 is read at (30,
    // 10).
    return testSupport::renderComponent (button, backdrop).getPixelAt (button.getWidth() / 2, button.getHeight() / 2);
}
} // namespace
} // namespace myButtonTest

TEST (MyButton, TakesItsHeightFromTheStyleAndItsBoundsFromTheConstructor)
{
    WidgetStyle style;
    MyButton small (style.buttonSmall, "Go", 12, 34, 70);
    MyButton large (style.buttonLarge, "Go", 5, 6, 100);

    EXPECT_EQ (small.getBounds(), juce::Rectangle<int> (12, 34, 70, 20));
    EXPECT_EQ (large.getBounds(), juce::Rectangle<int> (5, 6, 100, 40));
    EXPECT_EQ (small.height, 20);
}

TEST (MyButton, FillFollowsTheStatePriority)
{
    WidgetStyle style;
    const auto& theme = style.buttonSmall;

    // The four fills must differ for the table to tell the states apart.
    const std::vector<juce::Colour> fills { theme.normalFill, theme.hoverFill, theme.downFill, theme.disabledFill };
    // Compares the six pairs once each. A match stops the test here, as two equal fills would let
    // a wrong state pass below.
    for (size_t i = 0; i < fills.size(); ++i)
        for (size_t j = i + 1; j < fills.size(); ++j)
            ASSERT_NE (fills[i], fills[j]);

    struct Case
    {
        bool disabled, down, on, over;
        juce::Colour fill;
    };

    const std::vector<Case> cases {
        { false, false, false, false, theme.normalFill },
        { false, false, false, true, theme.hoverFill },
        { false, false, true, false, theme.downFill },
        { false, true, false, false, theme.downFill },
        { false, false, true, true, theme.downFill },
        { false, true, true, true, theme.downFill },
        { true, false, false, false, theme.disabledFill },
        { true, true, false, true, theme.disabledFill },
        { true, false, true, true, theme.disabledFill },
    };

    MyButton button (style.buttonSmall, {}, 0, 0, 60);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "disabled " << c.disabled << ", down " << c.down << ", on " << c.on
                                         << ", over " << c.over);
        button.disabled = c.disabled;
        button.mouseIsDown = c.down;
        button.on = c.on;
        button.mouseOver = c.over;

        // A translucent fill mixes with what is behind it, so the expected value is blended over
        // the same backdrop. Near is enough because the two blends may round differently.
        const auto expected = myButtonTest::backdrop.overlaidWith (c.fill);
        const auto actual = myButtonTest::middleOf (button);
        EXPECT_TRUE (testSupport::coloursNear (actual, expected, 2))
            << actual.toDisplayString (true) << " instead of " << expected.toDisplayString (true);
    }
}

TEST (MyButton, CaptionIsDrawnInTheStateTextColour)
{
    WidgetStyle style;
    MyButton button (style.button, "HHHH", 0, 0, 80);
    button.mouseOver = true;

    // Hover keeps button's fill but turns the caption white; the brightest
    // pixel of the caption is that text colour.
    const auto image = testSupport::renderComponent (button, myButtonTest::backdrop);
    // Glyph edges are blends of text and fill, so only a fully covered pixel, such as one in a
    // stem of an H, holds the pure text colour. Taking the maximum finds it as long as the text
    // has more red than the fill. Columns 20 to 59 of 80 keep the side borders out.
    int brightest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 20; x < 60; ++x)
            brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());

    EXPECT_EQ (brightest, 0xff);

    button.mouseOver = false;
    const auto normal = testSupport::renderComponent (button, myButtonTest::backdrop);
    int normalBrightest = 0;
    for (int y = 0; y < normal.getHeight(); ++y)
        for (int x = 20; x < 60; ++x)
            normalBrightest = juce::jmax (normalBrightest, (int) normal.getPixelAt (x, y).getRed());

    EXPECT_EQ (normalBrightest, style.button.normalText.getRed());
}

TEST (MyButton, ThemeSwitchChangesNoPixel)
{
    WidgetStyle style;
    MyButton button (style.buttonOutline, "Apply", 0, 0, 90);
    // Hover puts the hover colours, not the normal ones, into the comparison.
    button.mouseOver = true;

    EXPECT_TRUE (testSupport::rendersAlikeInLightAndDark (button));
}
