/*
 * Edits the project notes and puts them into the settings tree when Save is clicked. Both buttons
 * end in onClose, which may be unset, and Save writes the text before calling it. Colours are
 * pulled rather than pushed: paint() calls updateStyle(), which compares theme ids and restyles
 * the editor only when they differ. resized() takes the button heights from the theme current at
 * that moment.
 */
#include "ui/dialogs/ProjectInfoContent.h"

#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"

ProjectInfoContent::ProjectInfoContent (TsAudioProcessor& processorToUse)
    : processor (processorToUse), settings (processorToUse.getContext().settings)
{
    addAndMakeVisible (notesEditor);
    notesEditor.setLookAndFeel (&editorLookAndFeel);
    notesEditor.setMultiLine (true, true);
    notesEditor.setReturnKeyStartsNewLine (true);
    notesEditor.setScrollbarsShown (true);
    notesEditor.setReadOnly (false);
    notesEditor.setFont (juce::Font (14.0f, juce::Font::plain));

    initActionButtons();
}

ProjectInfoContent::~ProjectInfoContent()
{
    // editorLookAndFeel is declared after notesEditor and so is destroyed before it; the editor
    // must not point to it by then.
    notesEditor.setLookAndFeel (nullptr);
}

void ProjectInfoContent::initActionButtons()
{
    addAndMakeVisible (saveBtn);
    saveBtn.setText ("Save");
    saveBtn.onClick = [this] { saveNotes(); };

    addAndMakeVisible (closeBtn);
    closeBtn.setText ("Close");
    closeBtn.onClick = [this] {
        if (onClose)
            onClose();
    };
}

void ProjectInfoContent::saveNotes()
{
    // The nullptr stands for the undo manager, so saving notes is not an undoable step.
    settings.setProperty (projectIdentifiers::projectNotes, notesEditor.getText(), nullptr);

    if (onClose)
        onClose();
}

void ProjectInfoContent::updateStyle()
{
    auto& theme = *zet::Themes::getInstance().theme;

    if (theme.id == themeId)
        return;

    themeId = theme.id;

    const auto& field = theme.getTextFieldStyle (0, 0);
    // 0x4c is 76 of 255, about 30 % opacity. The cast picks the 8-bit overload of withAlpha(); a
    // plain int would be ambiguous with the float one.
    const auto thumb = field.textColor.withAlpha ((juce::uint8) 0x4c);

    notesEditor.setColour (juce::TextEditor::textColourId, field.textColor);
    notesEditor.setColour (juce::TextEditor::highlightedTextColourId, field.textColor);
    notesEditor.setColour (juce::TextEditor::backgroundColourId, theme.backgroundColor);
    notesEditor.setColour (juce::TextEditor::highlightColourId, theme.accentColor.withAlpha ((juce::uint8) 0x4c));
    notesEditor.setColour (juce::CaretComponent::caretColourId, field.caretColor);
    notesEditor.setColour (juce::ScrollBar::thumbColourId, thumb);
    // The editor's scrollbars look their colour up in the look-and-feel.
    editorLookAndFeel.setColour (juce::ScrollBar::thumbColourId, thumb);

    // Text already in the editor keeps the colour it was typed in; set it
    // again so that all of it takes the new one.
    const auto text = notesEditor.getText();
    notesEditor.clear();
    notesEditor.setText (text, false);
}

void ProjectInfoContent::paint (juce::Graphics& g)
{
    g.fillAll (zet::Themes::getInstance().theme->windowBackgroundColor);
    // Has to come before the fill below, which reads the background colour that this call may just
    // have changed.
    updateStyle();

    // The editor's look-and-feel paints no editor background (fields sit on
    // their owner's), so the notes area gets its colour here.
    g.setColour (notesEditor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRect (notesEditor.getBounds());
}

void ProjectInfoContent::resized()
{
    auto area = getLocalBounds().reduced (16);
    // Keeps a strip of 32 for the buttons and a gap of 8 above it. At a height of 300 the inset
    // leaves 268, then 236, then 228 for the notes.
    area.removeFromBottom (juce::jmin (32, area.getHeight()));
    area.removeFromBottom (juce::jmin (8, area.getHeight()));
    notesEditor.setBounds (area);

    auto& theme = *zet::Themes::getInstance().theme;
    const auto heightOf = [&theme] (const zet::Button& button) {
        const auto& style = theme.getButtonStyle (button.variant, button.getState());
        return juce::roundToInt (style.height + 2.0f * style.marginY);
    };

    const auto bhClose = heightOf (closeBtn);
    const auto bhSave = heightOf (saveBtn);
    const auto w = getWidth();
    const auto h = getHeight();

    // Close ends at w - 105 and Save starts at w - 95, a gap of 10 with 15 left at the right edge.
    // Both tops come from Close's height, so they stay aligned even if the two styles differ in
    // height.
    closeBtn.setBounds (w - 185, h - bhClose - 5, 80, bhClose);
    saveBtn.setBounds (w - 95, h - bhClose - 5, 80, bhSave);
}
