/*
 * Checks how a button shares its width between an icon on the left and a caption centred in the
 * rest. Instead of testing fixed colours, it renders buttons that differ in one part and looks for
 * the columns in which the images differ. The same comparison shows that a caption without room
 * draws nothing, that the setters give the same picture as the constructor, and that the theme
 * does not matter.
 */
#include "ui/widgets/MyIconButton.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

namespace myIconButtonTest
{
namespace
{
const juce::Colour backdrop (0xff000000);
const juce::String playIcon = juce::String::charToString (0xe037);

/** Whether any pixel in columns [from, to) differs between a and b. */
bool differIn (const juce::Image& a, const juce::Image& b, int from, int to)
{
    // The column range is half-open and the height comes from a, so both images are expected to be
    // of the same size. One differing pixel is enough, without tolerance.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = from; x < to; ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;

    return false;
}
} // namespace
} // namespace myIconButtonTest

TEST (MyIconButton, IconSitsAtIconXAndCaptionInTheRest)
{
    WidgetStyle style;
    // The three buttons have the same size, so any difference between their images comes from the
    // icon or caption left out.
    MyIconButton withBoth (style.iconButton, myIconButtonTest::playIcon, "Play", 0, 0, 120);
    MyIconButton noIcon (style.iconButton, {}, "Play", 0, 0, 120);
    MyIconButton noCaption (style.iconButton, myIconButtonTest::playIcon, {}, 0, 0, 120);

    EXPECT_EQ (withBoth.getBounds(), juce::Rectangle<int> (0, 0, 120, 24));

    const auto both = testSupport::renderComponent (withBoth, myIconButtonTest::backdrop);
    const auto captionOnly = testSupport::renderComponent (noIcon, myIconButtonTest::backdrop);
    const auto iconOnly = testSupport::renderComponent (noCaption, myIconButtonTest::backdrop);

    // The icon (16 px from x 4) is all that tells the first two apart, the
    // caption (centred in x 16 to 116) all that tells the first and last apart.
    const auto iconX = style.iconButton.iconX;
    // With the icon at 4 and 16 wide this is 20. The check for equal pixels starts one column
    // later, at 21, leaving room for a soft edge.
    const auto iconEnd = iconX + (int) style.iconButton.iconSize;
    EXPECT_TRUE (myIconButtonTest::differIn (both, captionOnly, iconX, iconEnd));
    EXPECT_FALSE (myIconButtonTest::differIn (both, captionOnly, iconEnd + 1, 120));
    // The caption's area is 120 - 16 - 4 = 100 wide and starts at 16. Centred text as short as
    // this begins well to the right of that, so columns 0 to 29 show the icon alone.
    EXPECT_TRUE (myIconButtonTest::differIn (both, iconOnly, 30, 100));
    EXPECT_FALSE (myIconButtonTest::differIn (both, iconOnly, 0, 30));
}

TEST (MyIconButton, AnIconWiderThanTheButtonLeavesNoRoomForTheCaption)
{
    // 16 px icon at x 4 on a 16 px button: the caption's width, 16 − 16 − 4,
    // clamps to 0.
    WidgetStyle style;
    MyIconButton captioned (style.iconButtonFlat, myIconButtonTest::playIcon, "Play", 0, 0, 16);
    MyIconButton plain (style.iconButtonFlat, myIconButtonTest::playIcon, {}, 0, 0, 16);
    MyIconButton empty (style.iconButtonFlat, {}, {}, 0, 0, 16);

    const auto withCaption = testSupport::renderComponent (captioned, myIconButtonTest::backdrop);
    EXPECT_TRUE (testSupport::sameImage (withCaption, testSupport::renderComponent (plain, myIconButtonTest::backdrop)));
    // Without this the equality above could also hold for two blank buttons. The icon spans x 4 to
    // 20, so its columns up to 15 still show.
    EXPECT_FALSE (testSupport::sameImage (withCaption, testSupport::renderComponent (empty, myIconButtonTest::backdrop)));
}

TEST (MyIconButton, SetIconAndSetTextReplaceWhatIsDrawn)
{
    WidgetStyle style;
    MyIconButton button (style.iconButton, {}, {}, 0, 0, 100);
    MyIconButton reference (style.iconButton, myIconButtonTest::playIcon, "Stop", 0, 0, 100);

    // Starts from a button built without either part, so that both the icon and the text seen
    // below must come from the setters.
    button.setIcon (myIconButtonTest::playIcon);
    button.setText ("Stop");
    EXPECT_EQ (button.icon, myIconButtonTest::playIcon);
    EXPECT_EQ (button.text, "Stop");
    EXPECT_TRUE (testSupport::sameImage (testSupport::renderComponent (button), testSupport::renderComponent (reference)));
}

TEST (MyIconButton, ThemeSwitchChangesNoPixel)
{
    WidgetStyle style;
    MyIconButton button (style.iconButton, myIconButtonTest::playIcon, "Play", 0, 0, 100);
    button.on = true;

    EXPECT_TRUE (testSupport::rendersAlikeInLightAndDark (button));
}
