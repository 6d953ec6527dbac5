/*
 * Paints boxes into small off-screen images and reads single pixels back to tell the painter's
 * forms apart: plain, square border, and rounded with either way of joining border and fill. Fill
 * and border are opaque and the image starts out transparent, so a pixel shows which layer reached
 * it. The last test needs no image and checks how a value is picked by look.
 */
#include "ui/widgets/CellPainter.h"

#include <gtest/gtest.h>

#include <vector>

namespace cellPainterTest
{
namespace
{
const juce::Colour fill (0xff204060);
const juce::Colour border (0xffe0c0a0);
const juce::Colour clear (0x00000000);

juce::Image paint (const CellPainter& painter, CellPainter::Corners corners)
{
    juce::Image image (juce::Image::ARGB, 40, 30, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The box covers x 5 to 34 and y 5 to 24, which leaves a clear margin of five pixels around
    // it.
    painter.paintBox (g, corners, fill, border, { 5.0f, 5.0f, 30.0f, 20.0f });
    return image;
}
} // namespace
} // namespace cellPainterTest

TEST (CellPainter, BoxFormsByRadiusAndBorder)
{
    using namespace cellPainterTest;
    using RB = CellPainter::RoundedBorder;
    const CellPainter::Corners topLeftOnly { true, false, false, false };

    struct Probe
    {
        int x, y;
        juce::Colour colour;
    };

    struct Case
    {
        const char* name;
        float radius, borderWidth;
        RB rounded;
        std::vector<Probe> probes;
    };

    // A border of 2 takes columns 5 and 6, so column 7 is the first of fill. The flagged corner at
    // (5, 5) is cut away only with a radius: the plain case fills it, and the unflagged corner
    // (34, 5) stays square even at radius 6.
    const std::vector<Case> cases {
        { "plain", 0.0f, 0.0f, RB::fillUnderBorder, { { 5, 5, fill }, { 34, 24, fill }, { 4, 5, clear } } },
        { "square border", 0.0f, 2.0f, RB::fillUnderBorder, { { 5, 5, border }, { 6, 15, border }, { 7, 15, fill } } },
        { "rounded, flagged corner only", 6.0f, 0.0f, RB::fillUnderBorder, { { 5, 5, clear }, { 34, 5, fill }, { 34, 24, fill } } },
        { "rounded border over the fill", 6.0f, 2.0f, RB::strokeOverFill, { { 5, 5, clear }, { 34, 24, border }, { 20, 5, border }, { 20, 15, fill } } },
        { "rounded border around the fill", 6.0f, 2.0f, RB::fillUnderBorder, { { 5, 5, clear }, { 34, 24, border }, { 20, 6, border }, { 20, 15, fill } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = paint (CellPainter (c.radius, c.borderWidth, c.rounded), topLeftOnly);

        for (const auto& p : c.probes)
            EXPECT_EQ (image.getPixelAt (p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
}

TEST (CellPainter, TheTwoRoundedBorderFormsDifferOnlyInsideTheCurve)
{
    using namespace cellPainterTest;
    using RB = CellPainter::RoundedBorder;
    const CellPainter::Corners all { true, true, true, true };
    const auto over = paint (CellPainter (8.0f, 3.0f, RB::strokeOverFill), all);
    const auto under = paint (CellPainter (8.0f, 3.0f, RB::fillUnderBorder), all);

    // Over the fill, the fill reaches out under the curve's outer half.
    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (over.getPixelAt (x, y) != under.getPixelAt (x, y))
                ++differing;

    EXPECT_GT (differing, 0);
    // The centre lies ten pixels or more inside the box, well past the border of 3, so both forms
    // must agree there.
    EXPECT_EQ (over.getPixelAt (20, 15), under.getPixelAt (20, 15));
}

TEST (CellPainter, ByLookPicksTheLooksValue)
{
    using Look = CellPointerState::Look;
    EXPECT_EQ (CellPainter::byLook (Look::normal, 1, 2, 3), 1);
    EXPECT_EQ (CellPainter::byLook (Look::hover, 1, 2, 3), 2);
    EXPECT_EQ (CellPainter::byLook (Look::selected, 1, 2, 3), 3);
}
