#include "zetgui/components/Panel.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

namespace panelTest
{
namespace
{
constexpr int panelWidth = 60;
constexpr int panelHeight = 40;

juce::Image renderOverWhite (zet::Panel& panel)
{
    return testSupport::renderComponent (panel, juce::Colours::white);
}

void expectNear (juce::Colour actual, juce::Colour expected, int tolerance, const char* where)
{
    EXPECT_TRUE (testSupport::coloursNear (actual, expected, tolerance))
        << where << ": " << actual.toDisplayString (true) << " against " << expected.toDisplayString (true);
}
} // namespace

TEST (PanelLook, UndefinedVariantDrawsTheDefaultRecord)
{
    for (const auto* name : { "Light", "Dark" })
    {
        SCOPED_TRACE (name);
        testSupport::ScopedTheme theme (name);
        zet::Panel panel (77);
        panel.setSize (panelWidth, panelHeight);
        const auto image = testSupport::renderComponent (panel);

        EXPECT_EQ (image.getPixelAt (30, 20).getARGB(), 0xffffffffu);
        EXPECT_EQ (image.getPixelAt (0, 20).getARGB(), 0xffbbbbbbu);
        expectNear (image.getPixelAt (59, 20), juce::Colour (0xffbbbbbb), 1, "right edge");

        // The border is 0.85 high: the fill covers the rest of the top row.
        expectNear (image.getPixelAt (30, 0), juce::Colour (0xffbbbbbb).interpolatedWith (juce::Colours::white, 0.15f), 2,
                    "top edge");

        // Corners of 5.1 leave the corner pixel open.
        EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 64);
    }
}

TEST (PanelLook, ThemeSwitchShowsAtTheNextRepaint)
{
    testSupport::ScopedTheme light ("Light");
    zet::Panel panel (0);
    panel.setSize (panelWidth, panelHeight);

    EXPECT_EQ (renderOverWhite (panel).getPixelAt (30, 20).getARGB(), 0xffffffffu);

    zet::Themes::getInstance().selectThemeByName ("Dark");
    EXPECT_EQ (renderOverWhite (panel).getPixelAt (30, 20).getARGB(), 0xff444444u);

    zet::Themes::getInstance().selectThemeByName ("Light");
    EXPECT_EQ (renderOverWhite (panel).getPixelAt (30, 20).getARGB(), 0xffffffffu);
}

TEST (PanelLook, BuiltInVariantsPaintTheirRecords)
{
    for (const auto* name : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (name);

        for (int variant = 0; variant <= 8; ++variant)
        {
            SCOPED_TRACE (juce::String (name) + " variant " + juce::String (variant));
            zet::Panel panel (variant);
            panel.setSize (panelWidth, panelHeight);
            const auto image = renderOverWhite (panel);
            const auto& s = zet::Themes::getInstance().theme->getPanelStyle (variant);
            const auto h = static_cast<float> (panelHeight);

            // Fill gradient from the inset's top to its bottom, border gradient
            // over the whole height; both read at pixel centres.
            const auto fillAt = [&] (float y) {
                if (! s.backgroundGradient)
                    return s.backgroundColor;

                const auto top = s.borderWidth;
                const auto bottom = h - s.borderWidth;
                return s.backgroundTopColor.interpolatedWith (s.backgroundBottomColor, (y - top) / (bottom - top));
            };

            const auto borderAt = [&] (float y) {
                return s.borderGradient ? s.borderTopColor.interpolatedWith (s.borderBottomColor, y / h) : s.borderColor;
            };

            // The fill lies over the border's box, which shows through a
            // translucent fill; the left column is border alone.
            for (auto y : { 10, 20, 30 })
            {
                const auto centreY = static_cast<float> (y) + 0.5f;
                const auto under = s.borderWidth > 0.0f ? juce::Colours::white.overlaidWith (borderAt (centreY))
                                                        : juce::Colours::white;
                expectNear (image.getPixelAt (30, y), under.overlaidWith (fillAt (centreY)), 2, "fill");

                const auto edge = s.borderWidth > 0.0f ? borderAt (centreY) : fillAt (centreY);
                expectNear (image.getPixelAt (0, y), juce::Colours::white.overlaidWith (edge), 2, "edge");
            }
        }
    }
}

TEST (PanelLook, ZeroBorderPaintsOnlyTheFillUninset)
{
    testSupport::ScopedTheme light ("Light");
    zet::Panel panel (0);
    panel.setSize (panelWidth, panelHeight);
    renderOverWhite (panel);

    // An owner restyling the panel sets its record directly.
    zet::Theme::PanelStyle flat;
    flat.backgroundColor = juce::Colour (0xffff0000);
    flat.borderColor = juce::Colour (0xff0000ff);
    flat.borderWidth = 0.0f;
    flat.radius = 0.0f;
    panel.style = &flat;

    const auto image = renderOverWhite (panel);

    // Red to every edge and corner, the last column and row included: no
    // trace of the white beneath, no blue.
    for (int y = 0; y < panelHeight; ++y)
        for (int x = 0; x < panelWidth; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0xffff0000u) << x << ", " << y;

    // With a gradient, over nothing: opaque to the last pixel.
    flat.backgroundGradient = true;
    flat.backgroundTopColor = juce::Colour (0xffff0000);
    flat.backgroundBottomColor = juce::Colour (0xff00ff00);
    const auto gradient = testSupport::renderComponent (panel);

    for (int y = 0; y < panelHeight; ++y)
        for (int x = 0; x < panelWidth; ++x)
            ASSERT_EQ (gradient.getPixelAt (x, y).getAlpha(), 0xff)
                << x << ", " << y << ": " << gradient.getPixelAt (x, y).toString();
}

} // namespace panelTest
