/*
 * Paints a box and a centred caption in the colours that the base class picks for the current
 * state; all mouse handling is inherited.
 */
#include "ui/widgets/MyButton.h"

MyButton::MyButton (ButtonTheme& style, juce::String caption, int left, int top, int w)
    : MyButtonBase (std::move (caption), left, top, w, style.height), theme (style)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // These are the base class's fields, already filled by its constructor, not parameters.
    setBounds (x, y, width, height);
}

void MyButton::paint (juce::Graphics& g)
{
    const auto colours = coloursOf (theme);
    drawBox (g, colours.fill, colours.border, 0.0f, 0.0f, (float) width, (float) height, theme.borderWidth,
             theme.cornerRadius);

    g.setColour (colours.text);
    g.setFont (theme.font.withHeight (theme.fontSize));
    g.drawText (text, juce::Rectangle<int> (0, 0, width, height), juce::Justification::centred, true);
}
