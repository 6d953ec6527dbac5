#pragma once

#include "zetgui/components/ButtonBase.h"
#include "zetgui/themes/ZetGraphics.h"

namespace zet
{
/** The themed push and toggle button: a drop shadow, a rounded box with
    gradient fill and border inside the style's margins, an optional icon
    (left of the caption, or above it) and the caption, shortened with an
    ellipsis when it does not fit.

    Colours, font, text rectangle and shadow are derived when the style is
    applied, and the inner size and icon paths when the button is resized,
    so painting does no layout.

    Message thread only.
*/
class Button : public ZetGraphics, public ButtonBase
{
public:
    /** variant: a Theme::ButtonVariant number; an undefined one draws the
        default record.
    */
    explicit Button (int variant);
    ~Button() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** 0 without caption and icon; otherwise the caption's one-line width
        plus paddings, margins and the icon with its gap.
    */
    float getPreferredWidth() override;

    void updateIcon() override;
    void applyTheme() override;

    //==============================================================================
    /** The size of the drawn box: the component's size less the margins. */
    float getInnerWidth() const noexcept { return innerWidth; }
    float getInnerHeight() const noexcept { return innerHeight; }

    /** Where the caption is drawn, as last derived from the style. */
    juce::Rectangle<int> getTextBounds() const noexcept { return textBounds; }

private:
    /** The size icons are drawn at: iconSize when set, else the style's. */
    float effectiveIconSize() const noexcept;

    /** The regular or bold font of the current theme, at the style's height. */
    juce::Font chooseFont() const;

    juce::Path shadowPath;
    juce::Font font;
    juce::DropShadow dropShadow { juce::Colour (0x90000000), 4, {} };
    juce::Colour textColour;
    juce::Colour fillTopColour, fillBottomColour;
    juce::Colour borderTopColour, borderBottomColour;
    juce::Rectangle<int> textBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Button)
};

} // namespace zet
