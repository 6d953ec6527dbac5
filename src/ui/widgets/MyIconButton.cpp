/*
 * Paints a themed button with an icon at its left and a caption beside it, using the geometry and
 * state colours it gets from MyButtonBase.
 */
#include "ui/widgets/MyIconButton.h"

#include "resources/EmbeddedFonts.h"

MyIconButton::MyIconButton (IconButtonTheme& style, juce::String iconText, juce::String caption, int left, int top,
                            int w)
    : MyButtonBase (std::move (caption), left, top, w, style.height), icon (std::move (iconText)), theme (style)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBounds (x, y, width, height);
}

void MyIconButton::setIcon (juce::String newIcon)
{
    icon = std::move (newIcon);
}

void MyIconButton::paint (juce::Graphics& g)
{
    const auto colours = coloursOf (theme);
    drawBox (g, colours.fill, colours.border, 0.0f, 0.0f, (float) width, (float) height, theme.borderWidth,
             theme.cornerRadius);

    g.setColour (colours.text);
    g.setFont (theme.font.withHeight (theme.fontSize));
    // The caption starts at iconSize and stops iconX short of the right edge: width 100, iconSize
    // 16 and iconX 6 give 78 pixels, from 16 to 94. A button too narrow for that gets width 0
    // instead of a negative one.
    const auto captionWidth = juce::jmax (0, (int) ((float) width - theme.iconSize - (float) theme.iconX));
    g.drawText (text, juce::Rectangle<int> ((int) theme.iconSize, 0, captionWidth, height),
                juce::Justification::centred, true);

    g.setFont (EmbeddedFonts::materialIconsFont().withHeight (theme.iconSize));
    g.drawText (icon, juce::Rectangle<int> (theme.iconX, 0, height, height), juce::Justification::left, true);
}
