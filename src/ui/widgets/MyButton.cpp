#include "ui/widgets/MyButton.h"

MyButton::MyButton (ButtonTheme& style, juce::String caption, int left, int top, int w)
    : MyButtonBase (std::move (caption), left, top, w, style.height), theme (style)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBounds (x, y, width, height);
}

void MyButton::paint (juce::Graphics& g)
{
    juce::Colour fill, border, textColour;

    switch (getState())
    {
        case State::disabled:
            fill = theme.disabledFill, border = theme.disabledBorder, textColour = theme.disabledText;
            break;
        case State::down:
            fill = theme.downFill, border = theme.downBorder, textColour = theme.downText;
            break;
        case State::hover:
            fill = theme.hoverFill, border = theme.hoverBorder, textColour = theme.hoverText;
            break;
        case State::normal:
            fill = theme.normalFill, border = theme.normalBorder, textColour = theme.normalText;
            break;
    }

    drawBox (g, fill, border, 0.0f, 0.0f, (float) width, (float) height, theme.borderWidth, theme.cornerRadius);

    g.setColour (textColour);
    g.setFont (theme.font.withHeight (theme.fontSize));
    g.drawText (text, juce::Rectangle<int> (0, 0, width, height), juce::Justification::centred, true);
}
