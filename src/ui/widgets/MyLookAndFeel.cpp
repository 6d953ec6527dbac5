#include "ui/widgets/MyLookAndFeel.h"

#include "zetgui/components/FocusCaret.h"

MyLookAndFeel::MyLookAndFeel() : textEditor (style.textEditor) {}

void MyLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr)
    {
        g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
        g.fillRect (0, 0, width, height);

        if (width > 0)
        {
            g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
            g.fillRect (0, height - 1, width, 1);
        }

        return;
    }

    // A read-only field is never being edited, whatever holds the focus.
    const auto editing = editor.isEnabled() && editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    // drawBox puts the border's outer edge on the editor's edge, and draws a
    // radius of 0 as square corners, so the default record gives exact pixels
    // where a zero-radius path would leave the right edge a shade translucent.
    drawBox (g, editing ? textEditor.focusedFill : textEditor.normalFill,
             editing ? textEditor.focusedBorder : textEditor.normalBorder, 0.0f, 0.0f, (float) width, (float) height,
             textEditor.borderWidth, textEditor.cornerRadius);
}

void MyLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

juce::CaretComponent* MyLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new zet::FocusCaret (keyFocusOwner);
}

void MyLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    juce::LookAndFeel_V2::drawLabel (g, label);
}
