/*
 * Paints text editors as one flat block of pathColour and gives them a focus-bound caret.
 */
#include "ui/widgets/PathLookAndFeel.h"

#include "zetgui/components/FocusCaret.h"

// Copying from style relies on it being declared before textEditor; in the other order this would
// read an unbuilt member.
PathLookAndFeel::PathLookAndFeel() : textEditor (style.textEditor) {}

void PathLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (pathColour);
    g.fillRect (0, 0, width, height);

    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr && width > 0)
    {
        g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
        g.fillRect (0, height - 1, width, 1);
    }
}

void PathLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

juce::CaretComponent* PathLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new zet::FocusCaret (keyFocusOwner);
}
