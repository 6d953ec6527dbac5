/*
 * Checks the size a zet::Dialog reports and the pixels it paints, with and without a title. Each
 * test gives a frame its title and content size, calls updateSize, and then reads the totals or
 * renders the frame to an image and samples it. The theme is shared by the whole program, so a
 * ScopedTheme selects it before the frame is measured or painted. The sampled coordinates rest on
 * the border, corner and band measures, so a change to those measures can move them.
 */
#include "zetgui/components/Dialog.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dialogTest
{
namespace
{
/** The colours of the frame in one built-in theme. */
struct Look
{
    const char* theme;
    juce::uint32 background, border, titleTop, titleBottom, separator;
};

// The expected colours are written out instead of read from the theme, so a changed theme colour
// fails the tests until this table follows.
const Look looks[] {
    { "Light", 0xffececec, 0xffbab9ba, 0xfff0eff0, 0xffd5d3d5, 0xff999999 },
    { "Dark", 0xff404144, 0xff777777, 0xff434343, 0xff373737, 0xff000000 },
};

/** A frame for a content of contentWidth × contentHeight, sized to what it
    paints.
*/
void frameFor (zet::Dialog& frame, float contentWidth, float contentHeight, const juce::String& title)
{
    frame.title = title;
    frame.contentWidth = contentWidth;
    frame.contentHeight = contentHeight;
    frame.updateSize();
    // Rounded up so that the fractional last column and row still fit: a content of 200 × 120
    // totals 202.12 × 152.72 with a title, which gives 203 × 153 pixels, and 203 × 128 without
    // one.
    frame.setSize ((int) std::ceil (frame.getTotalWidth()), (int) std::ceil (frame.getTotalHeight()));
}

// Includes both ends and takes them in either order, so it works for gradients that get lighter as
// well as darker.
bool between (juce::uint8 value, juce::uint8 a, juce::uint8 b)
{
    return value >= juce::jmin (a, b) && value <= juce::jmax (a, b);
}
} // namespace
} // namespace dialogTest

TEST (Dialog, SizeFollowsContentBorderCornerAndTitleBand)
{
    struct Case
    {
        float contentWidth, contentHeight;
        const char* title;
        // Stored is the content size after updateSize, which replaces a zero by its default in
        // each direction separately: 40 × 0 becomes 40 × 85. The totals add a border on both
        // sides, and the height also one corner and, with a title, the band: 85 + 2.12 + 5.1 +
        // 25.5 = 117.72.
        float storedWidth, storedHeight, totalWidth, totalHeight;
    };

    // Border 1.06, corner 5.1, title band 25.5, defaults 170 × 85.
    const Case cases[] {
        { 0.0f, 0.0f, "", 170.0f, 85.0f, 172.12f, 92.22f },
        { 0.0f, 0.0f, "Title", 170.0f, 85.0f, 172.12f, 117.72f },
        { 352.0f, 172.0f, "Example Dialog Content", 352.0f, 172.0f, 354.12f, 204.72f },
        { 352.0f, 172.0f, "", 352.0f, 172.0f, 354.12f, 179.22f },
        { 40.0f, 0.0f, "x", 40.0f, 85.0f, 42.12f, 117.72f },
    };

    for (const auto& look : dialogTest::looks)
    {
        testSupport::ScopedTheme theme (look.theme);

        for (const auto& c : cases)
        {
            zet::Dialog frame;
            frame.title = c.title;
            frame.contentWidth = c.contentWidth;
            frame.contentHeight = c.contentHeight;
            frame.updateSize();

            EXPECT_FLOAT_EQ (frame.contentWidth, c.storedWidth) << look.theme << " " << c.title;
            EXPECT_FLOAT_EQ (frame.contentHeight, c.storedHeight) << look.theme << " " << c.title;
            EXPECT_NEAR (frame.getTotalWidth(), c.totalWidth, 1.0e-4) << look.theme << " " << c.title;
            EXPECT_NEAR (frame.getTotalHeight(), c.totalHeight, 1.0e-4) << look.theme << " " << c.title;
            EXPECT_EQ (frame.showsTitleBar(), juce::String (c.title).isNotEmpty()) << look.theme;
        }
    }
}

TEST (Dialog, PaintsFrameTitleBandAndSeparatorInTheThemeColours)
{
    for (const auto& look : dialogTest::looks)
    {
        testSupport::ScopedTheme theme (look.theme);

        for (const auto* title : { "Settings", "" })
        {
            const bool band = juce::String (title).isNotEmpty();
            zet::Dialog frame;
            dialogTest::frameFor (frame, 200.0f, 120.0f, title);
            const auto image = testSupport::renderComponent (frame);
            const auto what = juce::String (look.theme) + " \"" + title + "\"";

            // The border's left column and the body below the band.
            EXPECT_EQ (image.getPixelAt (0, 80).getARGB(), look.border) << what;
            // Row 100 falls in the body at both heights, 153 pixels with a title and 128 without.
            EXPECT_EQ (image.getPixelAt (100, 100).getARGB(), look.background) << what;

            // The separator row lies wholly inside the 1.06-thick line at 25.5.
            EXPECT_EQ (image.getPixelAt (100, 25).getARGB(), band ? look.separator : look.background) << what;

            // Halfway down the band, left of the title: between the gradient's ends.
            const auto inBand = image.getPixelAt (8, 12);
            if (band)
            {
                const juce::Colour top (look.titleTop), bottom (look.titleBottom);
                EXPECT_TRUE (dialogTest::between (inBand.getRed(), top.getRed(), bottom.getRed())) << what;
                EXPECT_TRUE (dialogTest::between (inBand.getGreen(), top.getGreen(), bottom.getGreen())) << what;
                // A flat fill in either end colour would pass the range checks above, so both ends
                // are ruled out.
                EXPECT_NE (inBand.getARGB(), top.getARGB()) << what;
                EXPECT_NE (inBand.getARGB(), bottom.getARGB()) << what;
            }
            else
            {
                EXPECT_EQ (inBand.getARGB(), look.background) << what;
            }
        }
    }
}

TEST (Dialog, TitleBandCarriesTheTitleCentredAndCutToItsLine)
{
    // Light: the title text (0xff494848) is the only dark colour of the frame.
    testSupport::ScopedTheme theme ("Light");

    struct Case
    {
        const char* title;
    };

    const Case cases[] {
        { "Short" },
        { "A title far too long for its frame, which has to end in an ellipsis somewhere" },
        { "First line\nSecond line\nThird line" },
    };

    for (const auto& c : cases)
    {
        zet::Dialog frame;
        dialogTest::frameFor (frame, 200.0f, 120.0f, c.title);
        // White behind the frame keeps pixels it does not cover from counting as dark.
        const auto image = testSupport::renderComponent (frame, juce::Colours::white);

        // Text pixels only inside the band, none over the border columns.
        int textPixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // The text's brightness is 0x49 / 255, about 0.29, and the separator, the darkest
                // other colour, has 0x99 / 255 = 0.6. The limit lies between them, so lighter
                // blended edges of the letters are not counted.
                const bool dark = pixel.getBrightness() < 0.45f;
                if (! dark)
                    continue;

                ++textPixels;
                EXPECT_LT (y, 25) << c.title << " at " << x << ", " << y;
                EXPECT_GE (x, 1) << c.title << " at " << x << ", " << y;
                // The image is 203 wide, so columns 201 and 202 are barred: they hold the right
                // border and the rounding remainder.
                EXPECT_LT (x, image.getWidth() - 2) << c.title << " at " << x << ", " << y;
            }
        }

        // Without this a title that painted nothing would pass, as the position checks run only
        // for dark pixels.
        EXPECT_GT (textPixels, 20) << c.title;
    }
}

TEST (Dialog, RestylesAtTheNextPaintAfterAThemeSwitch)
{
    testSupport::ScopedTheme light ("Light");
    zet::Dialog frame;
    dialogTest::frameFor (frame, 200.0f, 120.0f, "Settings");

    EXPECT_EQ (testSupport::renderComponent (frame).getPixelAt (100, 100).getARGB(), 0xffecececu);

    {
        // The same frame is rendered again without a new updateSize or any notice to it, so
        // painting alone has to pick up the theme. Leaving this block brings Light back for the
        // last check.
        testSupport::ScopedTheme dark ("Dark");
        EXPECT_EQ (testSupport::renderComponent (frame).getPixelAt (100, 100).getARGB(), 0xff404144u);
        // Read after the render, because the style is expected to be current once the frame has
        // painted.
        EXPECT_EQ (frame.getStyle().borderColor.getARGB(), 0xff777777u);
    }

    EXPECT_EQ (testSupport::renderComponent (frame).getPixelAt (100, 100).getARGB(), 0xffecececu);
}
