/*
 * Checks the geometry and painted look of the drawn button. Geometry tests compare text
 * rectangles, inner sizes and preferred widths with numbers for the Light theme. Look tests render
 * the button over white and compare pixels with colours read from the current theme, or with the
 * image of a simpler button. Painting is also what brings a button up to date after a theme
 * switch, so tests render before they read anything that depends on it.
 */
#include "zetgui/components/Button.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace buttonTest
{
namespace
{
constexpr int checkboxOn = 22;
constexpr int checkboxOff = 23;
constexpr int help = 7;

/** The button painted over white. */
juce::Image renderOverWhite (zet::Button& button)
{
    return testSupport::renderComponent (button, juce::Colours::white);
}

int brightness (juce::Colour c)
{
    // A plain sum of the channels from 0 to 765, without weighting. The tolerances in the tests
    // below are on this scale.
    return c.getRed() + c.getGreen() + c.getBlue();
}

/** The pixel of an area furthest in brightness from a reference colour. */
juce::Colour furthestFrom (juce::Colour reference, const juce::Image& image, juce::Rectangle<int> area)
{
    // Starting from the reference means that an empty or uniform area returns the reference
    // itself. On a tie the pixel found first is kept, in rows from the top.
    auto result = reference;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (std::abs (brightness (image.getPixelAt (x, y)) - brightness (reference))
                > std::abs (brightness (result) - brightness (reference)))
                result = image.getPixelAt (x, y);

    return result;
}
} // namespace

TEST (ButtonGeometry, TextRectanglesAndInnerSize)
{
    testSupport::ScopedTheme light ("Light");

    struct Case
    {
        const char* name;
        int variant, width, height;
        juce::String text;
        bool showIcon;
        float innerWidth, innerHeight;
        juce::Rectangle<int> textBounds;
    };

    // Variant 0 loses 1.7 in width and 5.1 in height to its margins, so 100 by 26 leaves 98.3 by
    // 20.9; variant 11 loses 3.4 and 8.5. An icon on the left moves the text start from 11 to 32
    // while the right end stays at 89, which leaves 57. With a width of 30 the text would end
    // before it starts, so its width stops at 0 and does not go negative. In the tile an icon
    // moves the text down from 23 to 39.
    const Case cases[] {
        { "plain", 0, 100, 26, "Cancel", false, 98.3f, 20.9f, { 11, 2, 78, 21 } },
        { "icon left", 0, 100, 26, "Cancel", true, 98.3f, 20.9f, { 32, 2, 57, 21 } },
        { "icon left, no room", 0, 30, 26, "Cancel", true, 28.3f, 20.9f, { 32, 2, 0, 21 } },
        { "tile, icon above", 11, 80, 60, "Loop", true, 76.6f, 51.5f, { 3, 39, 75, 14 } },
        { "tile, text only", 11, 80, 60, "Loop", false, 76.6f, 51.5f, { 3, 23, 75, 14 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        zet::Button button (c.variant);
        button.setText (c.text);
        button.showIcon = c.showIcon;
        button.icon = help;
        button.setSize (c.width, c.height);
        // The paint comes first, so that the sizes read below belong to the current theme and
        // settings.
        renderOverWhite (button);

        EXPECT_NEAR (button.getInnerWidth(), c.innerWidth, 1.0e-4f);
        EXPECT_NEAR (button.getInnerHeight(), c.innerHeight, 1.0e-4f);
        EXPECT_EQ (button.getTextBounds(), c.textBounds);
    }
}

TEST (ButtonGeometry, PreferredWidth)
{
    testSupport::ScopedTheme light ("Light");
    zet::Button button (0);
    button.setSize (100, 26);

    // Without caption or icon the preferred width is zero, not the bare padding.
    EXPECT_EQ (button.getPreferredWidth(), 0.0f);

    button.showIcon = true;
    button.icon = help;
    // 42.5 is the padding of 22.1 plus 20.4 for the icon and its gap; both parts appear separately
    // below.
    EXPECT_NEAR (button.getPreferredWidth(), 42.5f, 1.0e-4f);

    // The caption's width is whole, and the icon adds its size and gap.
    button.setText ("Cancel");
    const auto withIcon = button.getPreferredWidth();
    button.showIcon = false;
    const auto textOnly = button.getPreferredWidth();
    EXPECT_NEAR (withIcon - textOnly, 20.4f, 1.0e-4f);

    // Removing the padding of 22.1 leaves the measured caption. Its exact width depends on the
    // font, so the test asks only that it is a whole number above 20.
    const auto captionWidth = textOnly - 22.1f;
    EXPECT_GT (captionWidth, 20.0f);
    EXPECT_NEAR (captionWidth, std::round (captionWidth), 1.0e-4f);

    // An icon size of its own replaces the style's.
    button.showIcon = true;
    // The icon now takes 20 and the gap 6.8, together 26.8. The same gap within the earlier 20.4
    // leaves 13.6 for the style's own icon.
    button.iconSize = 20.0f;
    EXPECT_NEAR (button.getPreferredWidth() - textOnly, 26.8f, 1.0e-4f);
}

TEST (ButtonGeometry, ResizingFollowsWithTheTextRectangle)
{
    testSupport::ScopedTheme light ("Light");
    zet::Button button (0);
    button.setText ("Cancel");
    button.setSize (100, 26);
    renderOverWhite (button);

    button.setSize (150, 26);
    // 50 pixels more in width go entirely to the text, 78 + 50 = 128. There is no paint between
    // resizing and reading, so resizing must update the rectangle itself.
    EXPECT_EQ (button.getTextBounds(), juce::Rectangle<int> (11, 2, 128, 21));
}

TEST (ButtonLook, ThemeSwitchShowsAtTheNextPaint)
{
    // One button lives through the three themes, so a look kept from the previous pass would show.
    // The second Light pass covers the way back.
    zet::Button button (0);
    button.setSize (100, 26);

    for (const auto* name : { "Light", "Dark", "Light" })
    {
        SCOPED_TRACE (name);
        testSupport::ScopedTheme theme (name);
        const auto image = renderOverWhite (button);

        // The fill's gradient runs from the top of its inset to its bottom.
        const auto& style = zet::Themes::getInstance().theme->getButtonStyle (0, 0);
        // The box starts 2.55 below the top edge and is 20.9 high, and the gradient spans what is
        // left inside the border. Row 13 has its centre at 13.5, hence the position used below;
        // with no border it would be 10.95 / 20.9, or about 0.52.
        const auto top = 2.55f + style.borderWidth;
        const auto bottom = 2.55f + 20.9f - style.borderWidth;
        const auto expected = style.backgroundTopColor.interpolatedWith (style.backgroundBottomColor,
                                                                         (13.5f - top) / (bottom - top));
        // The button has no caption or icon, so its centre shows the bare fill.
        const auto centre = image.getPixelAt (50, 13);

        EXPECT_NEAR (centre.getRed(), expected.getRed(), 2);
        EXPECT_NEAR (centre.getGreen(), expected.getGreen(), 2);
        EXPECT_NEAR (centre.getBlue(), expected.getBlue(), 2);

        // Outside the margins only the shadow reaches.
        EXPECT_EQ (image.getPixelAt (50, 0), juce::Colours::white);
    }
}

TEST (ButtonLook, CaptionColourAndInactiveHalfAlpha)
{
    for (const auto* name : { "Light", "Dark" })
    {
        SCOPED_TRACE (name);
        testSupport::ScopedTheme theme (name);
        const auto textColour = zet::Themes::getInstance().theme->getButtonStyle (0, 0).textColor;

        zet::Button button (0);
        button.setText ("MMMM");
        button.setSize (100, 26);
        auto image = renderOverWhite (button);

        // The caption's rows, clear of the box's border.
        const auto area = button.getTextBounds().withTop (6).withBottom (20);
        // Column 5 lies between the border and the caption's start at 11, so this is the fill
        // alone. It stands for the whole gradient, which the tolerance of 30 has to absorb.
        const auto fill = image.getPixelAt (5, 13);
        const auto active = furthestFrom (fill, image, area);

        // Active is a plain field, and changing it does not restyle the button. Neither theme nor
        // style record has changed either, so applyTheme has to be called by hand or the next
        // paint would keep the old look.
        button.active = false;
        button.applyTheme();
        const auto inactive = furthestFrom (fill, renderOverWhite (button), area);

        // Selecting an inactive button makes it active and applies the theme again, even though it
        // was not selected before. No applyTheme call is needed here.
        button.setSelected (false);
        const auto reactivated = furthestFrom (fill, renderOverWhite (button), area);

        // Glyph stems are drawn at full coverage: the active caption reaches the
        // text colour; the inactive one stops about half way to the fill.
        const auto halfText = textColour.withAlpha ((juce::uint8) 0x80);
        // Both expected values are computed by laying the text colour over the fill, once as it is
        // and once at alpha 0x80, or 128 of 255.
        EXPECT_NEAR (brightness (active), brightness (fill.overlaidWith (textColour)), 30);
        EXPECT_NEAR (brightness (inactive), brightness (fill.overlaidWith (halfText)), 30);
        // The two captions must also be clearly apart, so that a fill and text of similar
        // brightness could not satisfy both checks above.
        EXPECT_GT (std::abs (brightness (inactive) - brightness (active)), 60);
        EXPECT_EQ (reactivated, active);
    }
}

TEST (ButtonLook, LongCaptionEndsInsideItsRectangle)
{
    testSupport::ScopedTheme light ("Light");
    zet::Button button (0);
    button.setText ("A caption far too long for a button this narrow");
    button.setSize (70, 26);
    auto image = renderOverWhite (button);
    const auto area = button.getTextBounds();
    // Samples the fill one column beyond the caption's rectangle. It is taken for each row because
    // the fill is a vertical gradient, and one reference for the whole height would report the
    // gradient as text.
    const auto fillAt = [&] (int y) { return image.getPixelAt (area.getRight() + 1, y); };

    // Columns right of the caption's rectangle, inside the box, show only the fill.
    for (int x = area.getRight(); x < 67; ++x)
        for (int y = 6; y < 20; ++y)
            EXPECT_LT (std::abs (brightness (image.getPixelAt (x, y)) - brightness (fillAt (y))), 6) << x << ", " << y;

    // And the caption is drawn (its ellipsis ends it).
    EXPECT_LT (brightness (furthestFrom (fillAt (13), image, area)), 450);
}

TEST (ButtonLook, IconFollowsSelection)
{
    testSupport::ScopedTheme light ("Light");

    // An icon number of 0 leaves that layer unset. A selected button shows selectedIcon and an
    // unselected one unselectedIcon, and either falls back to the plain icon when its own is
    // unset.
    const auto render = [] (int selectedIcon, int unselectedIcon, int plainIcon, bool selected) {
        zet::Button button (0);
        button.showIcon = true;
        button.selectedIcon = selectedIcon;
        button.unselectedIcon = unselectedIcon;
        button.icon = plainIcon;
        button.setSelected (selected);
        button.setSize (100, 26);
        renderOverWhite (button);
        return renderOverWhite (button);
    };

    // Each layer of icons against a button with only the icon that should show.
    EXPECT_TRUE (testSupport::sameImage (render (checkboxOn, checkboxOff, help, true), render (0, 0, checkboxOn, true)));
    EXPECT_TRUE (testSupport::sameImage (render (checkboxOn, checkboxOff, help, false), render (0, 0, checkboxOff, false)));
    // The layers do not mix: a selected button without a selectedIcon takes the plain icon and
    // ignores the unselected one, and the next line checks the reverse.
    EXPECT_TRUE (testSupport::sameImage (render (0, checkboxOff, help, true), render (0, 0, help, true)));
    EXPECT_TRUE (testSupport::sameImage (render (checkboxOn, 0, help, false), render (0, 0, help, false)));

    // The icons differ, so the comparisons above can fail.
    EXPECT_FALSE (testSupport::sameImage (render (0, 0, checkboxOn, true), render (0, 0, checkboxOff, true)));
    EXPECT_FALSE (testSupport::sameImage (render (0, 0, 0, false), render (0, 0, help, false)));
}

TEST (ButtonLook, TooSmallForItsMarginsDrawsOnlyTheBackground)
{
    for (const auto* name : { "Light", "Dark" })
    {
        SCOPED_TRACE (name);
        testSupport::ScopedTheme theme (name);
        auto* current = zet::Themes::getInstance().theme;

        for (auto index : { 2, 99 })
        {
            zet::Button button (0);
            button.fillBackground = true;
            button.backgroundIndex = index;
            button.setText ("OK");
            // A height of 5 is less than the vertical margins of 5.1, so no room is left for the
            // box or its caption.
            button.setSize (100, 5);
            const auto image = renderOverWhite (button);
            // The expected colour comes from the same lookup with the same index, so the test
            // holds whatever colour the theme returns for 99.
            const auto expected = current->getBackgroundColor (index);
            const auto shadowAlpha = current->getButtonStyle (0, 0).shadowColor.getFloatAlpha();

            // The background, at most darkened by the shadow: no box, no caption.
            for (int y = 0; y < 5; ++y)
            {
                for (int x = 0; x < 100; ++x)
                {
                    const auto pixel = image.getPixelAt (x, y);

                    for (auto [got, wanted] : { std::pair { pixel.getRed(), expected.getRed() },
                                                std::pair { pixel.getGreen(), expected.getGreen() },
                                                std::pair { pixel.getBlue(), expected.getBlue() } })
                    {
                        // Asserting stops at the first wrong channel, where an expectation could
                        // report up to 100 * 5 * 3 = 1500 failures.
                        ASSERT_LE (got, wanted) << index << ": " << x << ", " << y;
                        // The lower bound is what a black shadow at full strength would leave,
                        // less one for rounding. A channel of 200 under a shadow of alpha 0.25 may
                        // drop to 149.
                        ASSERT_GE (got, (float) wanted * (1.0f - shadowAlpha) - 1.0f) << index << ": " << x << ", " << y;
                    }
                }
            }

            EXPECT_EQ (image.getPixelAt (50, 0), expected);
        }
    }
}

} // namespace buttonTest
