/*
 * Checks which icon glyph a MyCheckbox paints, and in which colour, by comparing pixels with a
 * glyph drawn directly from the icon font. glyphAlone() makes the reference image and
 * glyphAreaOf() cuts the matching square out of the rendered box, so both have the same size and
 * backdrop. A further test shows that a press reports a click without changing on.
 */
#include "ui/widgets/MyCheckbox.h"

#include "resources/EmbeddedFonts.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace myCheckboxTest
{
namespace
{
const juce::Colour backdrop (0xff000000);

/** One glyph drawn on its own the way a box of the given height places it. */
juce::Image glyphAlone (juce::juce_wchar glyph, juce::Colour colour, float size, int height)
{
    // Software rendering keeps the reference independent of the platform's own drawing code. The
    // opaque backdrop gives the soft glyph edges the same colour to blend with as in the rendered
    // box.
    juce::Image image (juce::Image::ARGB, height, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (backdrop);
    g.setColour (colour);
    g.setFont (EmbeddedFonts::materialIconsFont().withHeight (size));
    g.drawText (juce::String::charToString (glyph), juce::Rectangle<int> (0, 0, height, height),
                juce::Justification::left, false);
    return image;
}

juce::Image glyphAreaOf (MyCheckbox& box)
{
    // The square is as wide as the box is high, 24 by 24 for this style, which leaves the caption
    // out.
    return testSupport::renderComponent (box, backdrop).getClippedImage ({ 0, 0, box.height, box.height });
}
} // namespace
} // namespace myCheckboxTest

TEST (MyCheckbox, DrawsTheCheckedGlyphWhenOnWhateverTheHover)
{
    WidgetStyle style;
    const auto& theme = style.checkbox;
    MyCheckbox box (style.checkbox, "Loop", 0, 0, 120);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 120, 24));

    const auto checked = myCheckboxTest::glyphAlone (0xe834, theme.onColour, theme.glyphSize, theme.height);
    const auto unchecked = myCheckboxTest::glyphAlone (0xe835, theme.normalColour, theme.glyphSize, theme.height);
    // If both references came out alike, for instance because the font lacked the glyphs, the
    // table below would prove nothing.
    ASSERT_FALSE (testSupport::sameImage (checked, unchecked));

    struct Case
    {
        bool on, over, down;
        const juce::Image* expected;
    };

    // Only on picks the glyph and its colour: hover and down leave the unchecked glyph in
    // normalColour too.
    for (const auto& c : std::vector<Case> { { true, false, false, &checked },
                                             { true, true, false, &checked },
                                             { true, true, true, &checked },
                                             { false, false, false, &unchecked },
                                             { false, true, false, &unchecked },
                                             { false, true, true, &unchecked } })
    {
        SCOPED_TRACE (testing::Message() << "on " << c.on << ", over " << c.over << ", down " << c.down);
        box.on = c.on;
        box.mouseOver = c.over;
        box.mouseIsDown = c.down;
        EXPECT_TRUE (testSupport::sameImage (myCheckboxTest::glyphAreaOf (box), *c.expected));
    }
}

TEST (MyCheckbox, DisabledDrawsInTheDisabledColour)
{
    WidgetStyle style;
    const auto& theme = style.checkbox;
    MyCheckbox box (style.checkbox, {}, 0, 0, 60);
    box.on = true;
    box.setDisabled (true);

    // The box is on, so this also shows that disabledColour wins over onColour while the checked
    // glyph stays.
    const auto expected = myCheckboxTest::glyphAlone (0xe834, theme.disabledColour, theme.glyphSize, theme.height);
    EXPECT_TRUE (testSupport::sameImage (myCheckboxTest::glyphAreaOf (box), expected));
}

TEST (MyCheckbox, APressDoesNotToggle)
{
    WidgetStyle style;
    MyCheckbox box (style.checkbox, "Loop", 0, 0, 120);
    int clicks = 0;
    box.setOnClick ([&clicks] { ++clicks; });
    testSupport::MouseDriver mouse (box);

    mouse.click ({ 5.0f, 5.0f });
    EXPECT_EQ (clicks, 1);
    // The callback only counts, so on stays false; setting it is left to the code that uses the
    // box.
    EXPECT_FALSE (box.on);
}

TEST (MyCheckbox, ThemeSwitchChangesNoPixel)
{
    WidgetStyle style;
    MyCheckbox box (style.checkbox, "Loop", 0, 0, 120);
    box.on = true;

    EXPECT_TRUE (testSupport::rendersAlikeInLightAndDark (box));
}
