/*
 * Draws boxes through ZetGraphics into small, initially transparent images and reads single pixels
 * back, which pins the border and fill geometry to exact columns and rows. Where a shape covers a
 * pixel fully the tests compare its whole ARGB value; where an edge or corner cuts through it they
 * only bound the alpha. Probes tend to sit in pairs on either side of an expected edge, so a shift
 * of one pixel fails. Text measurement is checked apart from the drawing, against the float width
 * that the JUCE font reports.
 */
#include "zetgui/themes/ZetGraphics.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zetGraphicsTest
{
namespace
{
// Both colours are opaque and share no channel, so a non-zero blue value in a box filled with red
// can only come from the border.
const juce::Colour red (0xffff0000);
const juce::Colour blue (0xff0000ff);

/** A transparent image of 24 × 14 with a box drawn at (0, 0, 20, 10). */
template <typename Draw>
juce::Image render (Draw&& draw)
{
    // The software image type keeps rendering in JUCE's own rasteriser, so the pixel values do not
    // depend on the platform's graphics backend. The four spare columns and rows beyond a 20 × 10
    // box reveal anything drawn past its edge.
    juce::Image image (juce::Image::ARGB, 24, 14, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    draw (g);
    return image;
}

} // namespace

TEST (ZetGraphicsBox, SquareBorderEndsExactlyOnTheBoxEdge)
{
    const ZetGraphics graphics;
    const auto image = render ([&] (juce::Graphics& g) { graphics.drawBox (g, red, blue, 0, 0, 20, 10, 2, 0); });

    struct Pixel
    {
        int x, y;
        juce::Colour expected;
    };

    // Stroke 2 on a 20 × 10 box fills columns 0, 1, 18 and 19 and rows 0, 1, 8 and 9. The
    // neighbours 1/2 and 17/18 mark the inner edge, 19/20 and row 9/10 the outer one.
    const Pixel pixels[] {
        { 0, 5, blue }, { 1, 5, blue }, { 2, 5, red }, { 17, 5, red }, { 18, 5, blue }, { 19, 5, blue },
        { 10, 0, blue }, { 10, 1, blue }, { 10, 2, red }, { 10, 8, blue }, { 10, 9, blue },
        { 20, 5, juce::Colours::transparentBlack }, { 10, 10, juce::Colours::transparentBlack },
    };

    for (const auto& p : pixels)
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), p.expected.getARGB()) << p.x << ", " << p.y;
}

TEST (ZetGraphicsBox, PlainAndRoundedFillsWithoutBorder)
{
    const ZetGraphics graphics;
    const auto plain = render ([&] (juce::Graphics& g) { graphics.drawBox (g, red, blue, 0, 0, 20, 10, 0, 0); });
    const auto rounded = render ([&] (juce::Graphics& g) { graphics.drawBox (g, red, blue, 0, 0, 20, 10, 0, 4); });

    // No border anywhere: the plain box is red to its corners, the rounded one
    // leaves its corners open.
    EXPECT_EQ (plain.getPixelAt (0, 0).getARGB(), red.getARGB());
    EXPECT_EQ (plain.getPixelAt (19, 9).getARGB(), red.getARGB());
    // Column 20 is the first one outside the box; 0u is transparent black, the cleared state of
    // the image.
    EXPECT_EQ (plain.getPixelAt (20, 9).getARGB(), 0u);
    EXPECT_EQ (rounded.getPixelAt (10, 0).getARGB(), red.getARGB());
    // With radius 4 the arc's centre is (4, 4). The innermost point of this pixel, (1, 1), is
    // about 4.24 away from it, so the pixel lies outside the curve; the bound leaves room for
    // anti-aliasing.
    EXPECT_LT (rounded.getPixelAt (0, 0).getAlpha(), 128);
    EXPECT_EQ (rounded.getPixelAt (10, 5).getARGB(), red.getARGB());

    // Neither red nor the transparent background has any blue, so this scan finds border colour
    // anywhere in the image, margin included.
    for (const auto& image : { plain, rounded })
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 24; ++x)
                EXPECT_EQ (image.getPixelAt (x, y).getBlue(), 0) << x << ", " << y;
}

TEST (ZetGraphicsBox, RoundedBorderIsTheRoundedBox)
{
    const ZetGraphics graphics;
    const auto viaBox = render ([&] (juce::Graphics& g) { graphics.drawBox (g, red, blue, 0, 0, 20, 10, 2, 3); });
    // The two methods take their last numbers in opposite order: drawBox has stroke width then
    // radius (2, 3), drawRoundedBox has radius then stroke width (3, 2).
    const auto direct = render ([&] (juce::Graphics& g) { graphics.drawRoundedBox (g, red, blue, 0, 0, 20, 10, 3, 2); });

    EXPECT_TRUE (testSupport::sameImage (viaBox, direct));
}

TEST (ZetGraphicsBox, RoundedBoxOutlineIsHalfAPixelNarrowerAndLowerThanItsFill)
{
    // (0, 0, 20, 10), stroke 2: fill (1, 1, 18, 8), outline (1, 1, 17.5, 7.5),
    // so the left and top lines cover whole pixels, the right and bottom ones
    // end half-way through the last pixel.
    const ZetGraphics graphics;
    const auto image = render ([&] (juce::Graphics& g) { graphics.drawRoundedBox (g, red, blue, 0, 0, 20, 10, 0.5f, 2); });

    EXPECT_EQ (image.getPixelAt (0, 5).getARGB(), blue.getARGB());
    EXPECT_EQ (image.getPixelAt (10, 0).getARGB(), blue.getARGB());
    // A stroke of 2 centred on the outline's right side at 18.5 covers 17.5 to 19.5, so column 18
    // is covered whole. The bottom line, centred at 8.5, does the same for row 8.
    EXPECT_EQ (image.getPixelAt (18, 5).getARGB(), blue.getARGB());
    EXPECT_EQ (image.getPixelAt (10, 8).getARGB(), blue.getARGB());
    EXPECT_EQ (image.getPixelAt (10, 5).getARGB(), red.getARGB());

    // Only 19 to 19.5 of column 19 and 9 to 9.5 of row 9 are covered, and the fill already ends at
    // 19 and 9. That gives an alpha near 128, which the bounds bracket without fixing the exact
    // rounding.
    for (const auto& [x, y] : { std::pair { 19, 5 }, std::pair { 10, 9 } })
    {
        const auto alpha = image.getPixelAt (x, y).getAlpha();
        EXPECT_GT (alpha, 64) << x << ", " << y;
        EXPECT_LT (alpha, 192) << x << ", " << y;
    }

    EXPECT_EQ (image.getPixelAt (20, 5).getARGB(), 0u);
}

TEST (ZetGraphicsText, WidthsAreWholeAndCountTrailingSpaces)
{
    const ZetGraphics graphics;
    const juce::Font font (14.0f);

    EXPECT_EQ (graphics.getTextWidth ({}, font), 0.0f);

    for (const auto* text : { "a", "Tempo", "Hi-Hat Closed", "W" })
    {
        SCOPED_TRACE (text);
        const auto width = graphics.getTextWidth (text, font);
        // A value equals its own ceiling only if it is whole.
        EXPECT_EQ (width, std::ceil (width));
        // The allowance of one pixel accepts a width rounded down as well as one rounded up, but
        // not text that is cut short.
        EXPECT_GE (width, font.getStringWidthFloat (text) - 1.0f);
        // The comparison is strict because a measurement that trimmed trailing spaces would return
        // the same width twice.
        EXPECT_GT (graphics.getTextWidth (juce::String (text) + "  ", font), width);
    }
}

TEST (ZetGraphicsGradientBox, BorderRingAndInsetFill)
{
    // Border 4, radius 2 on 40 × 20: the border is the whole box, the fill
    // (6, 4, 28, 12), inset 1.5 border widths at the sides and one at the top.
    const ZetGraphics graphics;
    juce::Image image (juce::Image::ARGB, 44, 24, true, juce::SoftwareImageType());
    {
        // The inner scope ends the Graphics object before any pixel is read.
        juce::Graphics g (image);
        graphics.fillGradientRoundedRect (g, red, red, blue, blue, 0, 0, 40, 20, 4, 2);
    }

    struct Pixel
    {
        int x, y;
        juce::Colour expected;
    };

    // The fill covers columns 6 to 33 and rows 4 to 15, so the ring is 6 pixels wide at the sides
    // (1.5 × 4) but 4 at the top and bottom. The pairs 5/6, 33/34, 3/4 and 15/16 straddle those
    // four edges, and 39/40 the outside of the box.
    const Pixel pixels[] {
        { 3, 10, blue },
        { 20, 2, blue },
        { 10, 10, red },
        { 20, 6, red },
        { 5, 10, blue },
        { 6, 10, red },
        { 33, 10, red },
        { 34, 10, blue },
        { 20, 3, blue },
        { 20, 4, red },
        { 20, 15, red },
        { 20, 16, blue },
        { 39, 10, blue },
        { 40, 10, juce::Colours::transparentBlack },
    };

    for (const auto& p : pixels)
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), p.expected.getARGB()) << p.x << ", " << p.y;
}

TEST (ZetGraphicsGradientBox, GradientsRunTopToBottom)
{
    const ZetGraphics graphics;
    const juce::Colour black (0xff000000), white (0xffffffff);

    // Border from black at y 0 to white at y 40; fill from white at y 4 to
    // black at y 36, the inset's top and bottom.
    juce::Image image (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // The colours go in as fill top, fill bottom, border top, border bottom.
        graphics.fillGradientRoundedRect (g, white, black, black, white, 0, 0, 40, 40, 4, 0);
    }

    struct Probe
    {
        int x, y;
        float expectedWhite; // share of white
    };

    // Shares are taken at pixel centres. Row 5 of the fill has its centre at 5.5, which is 1.5
    // below the fill's top at 4 and so 1.5 / 32 of the way to black. Column 2 lies in the border,
    // column 20 in the fill.
    const Probe probes[] { { 2, 2, 2.5f / 40 }, { 2, 20, 20.5f / 40 }, { 2, 37, 37.5f / 40 }, { 20, 5, 1.0f - 1.5f / 32 }, { 20, 20, 1.0f - 16.5f / 32 }, { 20, 34, 1.0f - 30.5f / 32 } };

    // The colours are greys, so the red channel stands for all three; the tolerance of 4 levels
    // absorbs rounding in the interpolated colours.
    for (const auto& p : probes)
        EXPECT_NEAR (image.getPixelAt (p.x, p.y).getRed(), 255.0f * p.expectedWhite, 4.0f) << p.x << ", " << p.y;

    // An equal pair is one flat colour across the whole fill.
    juce::Image flat (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g (flat);
        graphics.fillGradientRoundedRect (g, red, red, black, white, 0, 0, 40, 40, 4, 0);
    }

    for (int y = 4; y < 36; ++y)
        EXPECT_EQ (flat.getPixelAt (20, y).getARGB(), red.getARGB()) << y;
}

TEST (ZetGraphicsGradientBox, NoBorderFillsTheWholeBox)
{
    const ZetGraphics graphics;
    juce::Image image (juce::Image::ARGB, 24, 14, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        graphics.fillGradientRoundedRect (g, red, red, blue, blue, 0, 0, 20, 10, 0, 0);
    }

    // Without a border both insets shrink to nothing, so red must reach each edge of the 20 × 10
    // box and the blue pair passed for the border must leave no trace.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ (image.getPixelAt (x, y).getARGB(), (x < 20 && y < 10 ? red : juce::Colours::transparentBlack).getARGB())
                << x << ", " << y;
}

// A square-cornered box is opaque to its last row and column, with a flat
// fill and with a gradient, with and without a border.
TEST (ZetGraphicsGradientBox, RadiusZeroIsOpaqueToItsEdges)
{
    const ZetGraphics graphics;
    const juce::Colour green (0xff00ff00);

    struct Case
    {
        juce::Colour fillTop, fillBottom;
        float borderWidth;
    };

    // These are the four combinations of flat or gradient fill with and without a border. Both
    // gradient ends are opaque, so the alpha must stay at 0xff along the whole blend.
    const Case cases[] { { red, red, 0.0f }, { red, green, 0.0f }, { red, green, 2.0f }, { red, red, 2.0f } };

    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 24, 14, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            graphics.fillGradientRoundedRect (g, c.fillTop, c.fillBottom, blue, blue, 0, 0, 20, 10, c.borderWidth, 0);
        }

        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 24; ++x)
                EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), x < 20 && y < 10 ? 0xff : 0)
                    << x << ", " << y << " border " << c.borderWidth << " gradient " << (c.fillTop != c.fillBottom);
    }
}
// A square-cornered box without a border that fills the whole image (as a
// panel fills its component) is opaque to the image's last column and row.
TEST (ZetGraphicsGradientBox, RadiusZeroFillsToTheImageEdge)
{
    const ZetGraphics graphics;
    const juce::Colour green (0xff00ff00);

    struct Case
    {
        int width, height;
        juce::Colour fillTop, fillBottom;
    };

    // The sizes go down to 1 × 1, where the first pixel is also the last row and the last column.
    const Case cases[] { { 40, 20, red, green }, { 40, 20, green, green }, { 7, 3, blue, green }, { 1, 1, red, green } };

    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, c.width, c.height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            graphics.fillGradientRoundedRect (g, c.fillTop, c.fillBottom, blue, blue, 0, 0, (float) c.width,
                                              (float) c.height, 0, 0);
        }

        // Counting first gives one failure per case instead of one for each bad pixel.
        auto notOpaque = 0;

        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                notOpaque += image.getPixelAt (x, y).getAlpha() != 0xff ? 1 : 0;

        const auto corner = image.getPixelAt (c.width - 1, c.height - 1);
        EXPECT_EQ (notOpaque, 0) << c.width << " x " << c.height << ", last pixel " << corner.toString();
        EXPECT_EQ (corner.getAlpha(), 0xff) << corner.toString();
        EXPECT_EQ (image.getPixelAt (c.width - 1, 0).getAlpha(), 0xff);
        EXPECT_EQ (image.getPixelAt (0, c.height - 1).getAlpha(), 0xff);
    }
}
TEST (ZetGraphicsBox, StrokedPathRoundedBorderEndsOnTheBoxEdgeOnAllFourSides)
{
    const ZetGraphics graphics;
    using RB = ZetGraphics::RoundedBorder;
    const auto path = render ([&] (juce::Graphics& g) {
        graphics.drawBox (g, red, blue, 0, 0, 20, 10, 2, 3, RB::strokedPath);
    });
    const auto box = render ([&] (juce::Graphics& g) { graphics.drawBox (g, red, blue, 0, 0, 20, 10, 2, 3); });

    // Whole border pixels on the right and at the bottom too, where the
    // rounded-box form ends its outline half-way through the last pixel.
    for (const auto& [x, y] : { std::pair { 0, 5 }, std::pair { 1, 5 }, std::pair { 18, 5 }, std::pair { 19, 5 },
                                std::pair { 10, 0 }, std::pair { 10, 9 } })
        EXPECT_EQ (path.getPixelAt (x, y).getARGB(), blue.getARGB()) << x << ", " << y;

    EXPECT_EQ (path.getPixelAt (10, 5).getARGB(), red.getARGB());
    EXPECT_EQ (path.getPixelAt (20, 5).getARGB(), 0u);
    EXPECT_EQ (path.getPixelAt (10, 10).getARGB(), 0u);
    EXPECT_LT (path.getPixelAt (0, 0).getAlpha(), 128);
    // The default form leaves this pixel about half covered, which shows that the two border forms
    // really differ here.
    EXPECT_LT (box.getPixelAt (19, 5).getAlpha(), 192);
}

TEST (ZetGraphicsBox, TheRoundedBorderFormMattersOnlyForRoundedBorderedBoxes)
{
    const ZetGraphics graphics;
    using RB = ZetGraphics::RoundedBorder;

    struct Case
    {
        float strokeWidth, radius;
    };

    // Each case lacks a stroke, a radius or both. A box with both, such as (2, 3), is left out
    // because there the two forms draw different right and bottom edges.
    for (const auto& c : { Case { 0, 0 }, Case { 2, 0 }, Case { 0, 3 } })
    {
        SCOPED_TRACE (testing::Message() << c.strokeWidth << ", " << c.radius);
        const auto path = render ([&] (juce::Graphics& g) {
            graphics.drawBox (g, red, blue, 1, 2, 20, 10, c.strokeWidth, c.radius, RB::strokedPath);
        });
        const auto box = render ([&] (juce::Graphics& g) {
            graphics.drawBox (g, red, blue, 1, 2, 20, 10, c.strokeWidth, c.radius, RB::roundedBox);
        });
        EXPECT_TRUE (testSupport::sameImage (path, box));
    }

    const auto square = render ([&] (juce::Graphics& g) { graphics.drawSquareBox (g, red, blue, 1, 2, 20, 10, 2); });
    const auto squareBox = render ([&] (juce::Graphics& g) { graphics.drawBox (g, red, blue, 1, 2, 20, 10, 2, 0); });
    EXPECT_TRUE (testSupport::sameImage (square, squareBox));
    // Two blank images would also compare equal, so these probes confirm that a box was drawn, and
    // at the offset (1, 2).
    EXPECT_EQ (square.getPixelAt (1, 2).getARGB(), blue.getARGB());
    EXPECT_EQ (square.getPixelAt (10, 7).getARGB(), red.getARGB());
}

} // namespace zetGraphicsTest
