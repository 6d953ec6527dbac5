#include "zetgui/components/TextField.h"

namespace zet
{
TextField::TextField (int variantToUse)
    : variant (variantToUse),
      themes (Themes::getInstance()),
      theme (themes.theme),
      style (&theme->getTextFieldStyle (variant, state))
{
    editor.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (editor);

    editor.onTextChange = [this] {
        if (onChange)
            onChange (editor.getText());
    };

    editor.onReturnKey = [this] {
        if (onReturn)
            onReturn();
    };

    editor.onEscapeKey = [this] {
        if (onEscape)
            onEscape();
    };

    editor.onFocusLost = [this] {
        if (onFocusLost)
            onFocusLost();
    };
}

TextField::~TextField()
{
    editor.setLookAndFeel (nullptr);
}

juce::String TextField::getText() const
{
    return editor.getText();
}

void TextField::updateStyle (bool force)
{
    auto* current = themes.theme;

    if (current->id == cachedThemeId && ! force)
        return;

    cachedThemeId = current->id;
    theme = current;
    style = &theme->getTextFieldStyle (variant, state);

    // Selection colours live in the look-and-feel: bring them to this theme too.
    lookAndFeel.applyThemeColours();

    styleEditor();
    repaint();
}

juce::Font TextField::getStyledFont() const
{
    return style->font.withHeight (juce::jlimit (0.1f, 10000.0f, style->fontHeight))
        .withHorizontalScale (style->horizontalScale)
        .withExtraKerningFactor (style->extraKerning)
        .withStyle (juce::Font::plain);
}

void TextField::styleEditor()
{
    const auto& s = *style;

    // The default inset puts the editor's top above the field's, which lifts
    // the text line into the middle of the box.
    editor.setBounds ((int) s.textInsetX, (int) s.textInsetY, getWidth() - (int) (2.0f * s.textInsetX),
                      getHeight() - (int) (s.textInsetY - s.textExtraHeight));

    editor.setColour (juce::CaretComponent::caretColourId, s.caretColor);
    editor.setFont (getStyledFont());
    editor.setColour (juce::TextEditor::textColourId, s.textColor);

    // Font and colour apply to text inserted from now on: set the text again,
    // silently, so that they cover what is already there.
    const auto text = editor.getText();
    editor.setText ({}, false);
    editor.setText (text, false);
}

void TextField::resized()
{
    styleEditor();
}

void TextField::paint (juce::Graphics& g)
{
    updateStyle (false);

    if (fillBackground)
        g.fillAll (theme->getBackgroundColor (backgroundIndex));

    const auto& s = *style;

    if (s.backgroundVisible)
        drawRoundedBox (g, s.backgroundColor, s.borderColor, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(),
                        s.radius, s.borderWidth);
}
} // namespace zet
