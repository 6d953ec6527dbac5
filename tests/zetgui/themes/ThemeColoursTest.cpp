/*
 * Pins the arithmetic of the ThemeColours helpers to exact ARGB values: the grey ramp, the lighter
 * and darker stops made from one base colour, and the setters that fill a record's colours. The
 * last test ties the ramp to the greys a default Theme holds.
 */
#include "zetgui/themes/Theme.h"
#include "zetgui/themes/ThemeColours.h"

#include <gtest/gtest.h>

namespace themeColoursTest
{
namespace
{
using zet::ThemeColours;

TEST (ThemeColours, GreyRampRunsFromBlackToWhiteIn0x11Steps)
{
    // Step 5 gives 5 * 0x11 = 0x55 in each channel; steps outside 0 to 15 clamp to black or white.
    const std::pair<int, juce::uint32> cases[] = {
        { 0, 0xff000000u }, { 1, 0xff111111u }, { 5, 0xff555555u }, { 11, 0xffbbbbbbu }, { 15, 0xffffffffu },
        { -3, 0xff000000u }, { 99, 0xffffffffu },
    };

    for (const auto& [step, argb] : cases)
        EXPECT_EQ (ThemeColours::grey (step).getARGB(), argb) << step;
}

TEST (ThemeColours, GradientsLightAboveAndShadeBelow)
{
    const juce::Colour blue (0xff81cdf4);

    // Red 0x81 shows the rule: 255 - 126 / 1.15 = 145 (0x91) above, 129 / 1.15 = 112 (0x70) below.
    const auto fill = ThemeColours::shaded (blue, 0.15f);
    EXPECT_EQ (fill.top.getARGB(), 0xff91d3f5u);
    EXPECT_EQ (fill.bottom.getARGB(), 0xff70b2d4u);

    // The bevel is stronger: red 107 becomes 255 - 148 / 3 = 205 above and 107 / 2 = 53 below.
    const auto edges = ThemeColours::bevel (juce::Colour (0xff6baacb));
    EXPECT_EQ (edges.top.getARGB(), 0xffcde2edu);
    EXPECT_EQ (edges.bottom.getARGB(), 0xff355565u);
}

TEST (ThemeColours, RecordSettersWriteAllThreeColours)
{
    zet::Theme::ButtonStyle s;
    const juce::Colour a (0xff010203), b (0xff040506), c (0xff070809);

    ThemeColours::setBackground (s, a, b, c);
    EXPECT_EQ (s.backgroundColor, a);
    EXPECT_EQ (s.backgroundTopColor, b);
    EXPECT_EQ (s.backgroundBottomColor, c);

    ThemeColours::setBorder (s, c, a, b);
    EXPECT_EQ (s.borderColor, c);
    EXPECT_EQ (s.borderTopColor, a);
    EXPECT_EQ (s.borderBottomColor, b);

    ThemeColours::setBackground (s, b);
    ThemeColours::setBorder (s, a);
    EXPECT_EQ (s.backgroundColor, b);
    EXPECT_EQ (s.backgroundTopColor, b);
    EXPECT_EQ (s.backgroundBottomColor, b);
    EXPECT_EQ (s.borderColor, a);
    EXPECT_EQ (s.borderTopColor, a);
    EXPECT_EQ (s.borderBottomColor, a);
}

TEST (ThemeColours, TheThemeGreysAreTheRamp)
{
    const zet::Theme theme;

    for (int k = 0; k < ThemeColours::numGreys; ++k)
        EXPECT_EQ (theme.greys[(size_t) k], ThemeColours::grey (k)) << k;
}
} // namespace
} // namespace themeColoursTest
