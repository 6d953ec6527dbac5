#include "ui/widgets/MyPanel.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace myPanelTest
{
namespace
{
const juce::Colour border (0xffff0000);
const juce::Colour fill (0xff0000ff);
const juce::Colour titleColour (0xff00ff00);

/** A 200 × 100 panel with a 2 px red border round a blue fill. */
void setUp (MyPanel& panel)
{
    panel.setBounds (0, 0, 200, 100);
    panel.borderColour = border;
    panel.borderWidth = 2.0f;
    panel.fillColour = fill;
    panel.titleColour = titleColour;
    panel.cornerRadius = 0.0f;
}

/** The panel painted straight into an image whose graphics context holds a
    font of the given height when paint starts.
*/
juce::Image paintWithEntryFont (MyPanel& panel, float entryHeight)
{
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setFont (entryHeight);
    panel.paint (g);
    return image;
}

/** Columns of row y from x on that are not the border colour, up to the
    first border pixel.
*/
int gapWidth (const juce::Image& image, int x, int y)
{
    int width = 0;
    while (x + width < image.getWidth() && image.getPixelAt (x + width, y) != border)
        ++width;
    return width;
}
} // namespace
} // namespace myPanelTest

TEST (MyPanel, WantsKeyboardFocusAndStartsWithItsDefaults)
{
    MyPanel panel;
    EXPECT_TRUE (panel.getWantsKeyboardFocus());
    EXPECT_EQ (panel.titleColour, juce::Colour (0xffffffff));
    EXPECT_EQ (panel.titleHeight, 13.0f);
    EXPECT_EQ (panel.titleX, 0);
    EXPECT_EQ (panel.borderColour, juce::Colour (0xffffffff));
    EXPECT_EQ (panel.borderWidth, 0.0f);
    EXPECT_EQ (panel.cornerRadius, 6.0f);
    EXPECT_EQ (panel.fillColour, juce::Colour (0xff222121));
    EXPECT_TRUE (panel.title.isEmpty());
    EXPECT_FALSE (panel.hasTitle);
}

TEST (MyPanel, TitleGapShowsTheFillWhereTheBorderWouldRun)
{
    // The top border runs at y 6.5 to 8.5 with a 13 px title: row 7 is pure border.
    const int row = 7;
    const juce::String title ("Settings");

    for (const auto entryHeight : { 12.0f, 40.0f })
    {
        SCOPED_TRACE (testing::Message() << "entry font " << entryHeight);
        MyPanel panel;
        myPanelTest::setUp (panel);
        panel.hasTitle = true;
        panel.title = title;
        panel.titleX = 20;

        const auto image = myPanelTest::paintWithEntryFont (panel, entryHeight);

        EXPECT_EQ (image.getPixelAt (10, row), myPanelTest::border);
        EXPECT_EQ (image.getPixelAt (19, row), myPanelTest::border);
        EXPECT_EQ (image.getPixelAt (20, row), myPanelTest::fill);

        // The gap is the title's width in the entry font, whatever height the
        // title is then drawn at.
        const auto expected = juce::Font (entryHeight).getStringWidthFloat (title);
        EXPECT_NEAR ((float) myPanelTest::gapWidth (image, 20, row), expected, 2.0f);

        // The title itself is drawn into the gap.
        bool titleDrawn = false;
        for (int y = 0; y < 13; ++y)
            for (int x = 20; x < 20 + (int) expected; ++x)
                titleDrawn = titleDrawn || image.getPixelAt (x, y).getGreen() > 0x80;
        EXPECT_TRUE (titleDrawn);

        // Above the border nothing is painted beside the gap.
        EXPECT_EQ (image.getPixelAt (10, 2).getAlpha(), 0);
    }
}

TEST (MyPanel, BoxTopFollowsTheTitleFlag)
{
    struct Case
    {
        bool hasTitle;
        juce::String title;
        int firstBorderRow;
    };

    for (const auto& c : std::vector<Case> { { false, "Ignored", 0 }, { true, {}, 6 } })
    {
        SCOPED_TRACE (testing::Message() << "hasTitle " << c.hasTitle);
        MyPanel panel;
        myPanelTest::setUp (panel);
        panel.hasTitle = c.hasTitle;
        panel.title = c.title;
        panel.titleX = 20;

        const auto image = testSupport::renderComponent (panel);

        // Across the whole top edge, title position included, the first
        // opaque row is border, with nothing above it and nothing cut into it.
        for (const auto x : { 10, 25, 60, 100 })
        {
            for (int y = 0; y < c.firstBorderRow; ++y)
                EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

            EXPECT_EQ (image.getPixelAt (x, c.firstBorderRow + 1), myPanelTest::border) << x;
            EXPECT_EQ (image.getPixelAt (x, c.firstBorderRow + 3), myPanelTest::fill) << x;
        }
    }
}

TEST (MyPanel, WithoutBorderTheFillCoversTheBox)
{
    MyPanel panel;
    panel.setBounds (0, 0, 100, 50);
    panel.fillColour = myPanelTest::fill;
    panel.cornerRadius = 0.0f;

    const auto image = testSupport::renderComponent (panel);
    EXPECT_EQ (image.getPixelAt (0, 0), myPanelTest::fill);
    // The path's edge on the last column lets a trace of the backdrop through.
    EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (99, 49), myPanelTest::fill, 3));
    EXPECT_GE (image.getPixelAt (99, 49).getAlpha(), 0xfc);
    EXPECT_EQ (image.getPixelAt (50, 25), myPanelTest::fill);
}

TEST (MyPanel, ThemeSwitchChangesNoPixel)
{
    MyPanel panel;
    panel.setBounds (0, 0, 160, 80);
    panel.hasTitle = true;
    panel.title = "Output";
    panel.titleX = 12;
    panel.borderWidth = 1.0f;

    EXPECT_TRUE (testSupport::rendersAlikeInLightAndDark (panel));
}
