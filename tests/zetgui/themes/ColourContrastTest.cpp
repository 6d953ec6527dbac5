/*
 * Holds zet::ColourContrast to known values: ratio() for fixed colour pairs, luminance() at both
 * ends of its range and for green against red.
 */
#include "zetgui/themes/ColourContrast.h"

#include <gtest/gtest.h>

TEST (ColourContrast, RatiosOfKnownPairs)
{
    struct Case
    {
        juce::uint32 a;
        juce::uint32 b;
        double ratio;
    };

    // Black on white is the largest ratio, equal colours the smallest; #767676
    // is the lightest grey that reads at 4.5:1 on white.
    for (const auto& c : { Case { 0xff000000, 0xffffffff, 21.0 }, Case { 0xffffffff, 0xff000000, 21.0 },
                           Case { 0xff808080, 0xff808080, 1.0 }, Case { 0xff767676, 0xffffffff, 4.54 },
                           Case { 0xffff0000, 0xffffffff, 4.0 }, Case { 0x00000000, 0xffffffff, 21.0 } })
    {
        // Black and white give (1 + 0.05) / (0 + 0.05) = 21 in either order. The last pair shows
        // that alpha is ignored: fully transparent black counts as black.
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.a) + " on " + juce::String::toHexString ((juce::int64) c.b));
        EXPECT_NEAR (zet::ColourContrast::ratio (juce::Colour (c.a), juce::Colour (c.b)), c.ratio, 0.01);
    }
}

TEST (ColourContrast, LuminanceRunsFromBlackToWhite)
{
    EXPECT_DOUBLE_EQ (zet::ColourContrast::luminance (juce::Colours::black), 0.0);
    // White is a sum of weighted channels, so it gets a tiny tolerance, while black must be
    // exactly 0.
    EXPECT_NEAR (zet::ColourContrast::luminance (juce::Colours::white), 1.0, 1e-12);
    EXPECT_GT (zet::ColourContrast::luminance (juce::Colour (0xff00ff00)), zet::ColourContrast::luminance (juce::Colour (0xffff0000)))
        << "green weighs most";
}
