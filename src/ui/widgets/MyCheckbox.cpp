/*
 * Draws the caption and the box glyph in one colour chosen by the button state. The component's
 * height doubles as the side of the square that holds the glyph.
 */
#include "ui/widgets/MyCheckbox.h"

#include "resources/EmbeddedFonts.h"

MyCheckbox::MyCheckbox (CheckboxTheme& style, juce::String caption, int left, int top, int w)
    : MyButtonBase (std::move (caption), left, top, w, style.height), theme (style)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBounds (x, y, width, height);
}

void MyCheckbox::paint (juce::Graphics& g)
{
    switch (getState())
    {
        case State::disabled: g.setColour (theme.disabledColour); break;
        case State::down: g.setColour (theme.onColour); break;
        case State::hover: g.setColour (theme.hoverColour); break;
        case State::normal: g.setColour (theme.normalColour); break;
    }

    g.setFont (theme.font.withHeight (theme.fontSize));
    // The caption starts right of the glyph's square: 120 wide and 20 high leaves it 100 pixels
    // from x = 20.
    g.drawText (text, juce::Rectangle<int> (height, 0, width - height, height), juce::Justification::left, true);

    g.setFont (EmbeddedFonts::materialIconsFont().withHeight (theme.glyphSize));
    // Reads on rather than the state, so a disabled box still shows whether it is checked.
    g.drawText (on ? theme.checkedGlyph : theme.uncheckedGlyph, juce::Rectangle<int> (0, 0, height, height),
                juce::Justification::left, false);
}
