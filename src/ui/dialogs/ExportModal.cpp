/*
 * Shows text in a C++ code editor inside a modal panel. The constructor fixes the panel's size and
 * creates the editor over the document member, so whatever is put in the document appears there.
 * The main action only emits an event and leaves the hiding to its receiver, while the secondary
 * action closes the view directly.
 */
#include "ui/dialogs/ExportModal.h"

#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"

ExportModal::ExportModal (TsAudioProcessor& processorToUse) : processor (&processorToUse)
{
    title = "EXPORT LOOP";
    closeText = "Close";
    boxWidth = 1000;
    boxHeight = 550;
    createCodeEditor();
}

ExportModal::~ExportModal()
{
    // The editor listens to the document, which is destroyed after it.
    codeEditor.reset();
}

void ExportModal::createCodeEditor()
{
    codeEditor = std::make_unique<juce::CodeEditorComponent> (document, &tokeniser);

    codeEditor->setColourScheme (makeColourScheme());
    addAndMakeVisible (*codeEditor);
}

juce::CodeEditorComponent::ColourScheme ExportModal::makeColourScheme()
{
    juce::CodeEditorComponent::ColourScheme scheme;

    // The editor finds a colour by the token's number, which is its position in this list, so the
    // order must stay that of the C++ tokeniser's token types.
    for (const auto& [name, argb] : std::initializer_list<std::pair<const char*, juce::uint32>> {
             { "Error", 0xffe60000 },
             { "Comment", 0xff72d20c },
             { "Keyword", 0xffee6f6f },
             { "Operator", 0xffc4eb19 },
             { "Identifier", 0xffcfcfcf },
             { "Integer", 0xff42c8c4 },
             // Float and Bracket lightened from 0xff885500 and 0xff058202 to read on the editor.
             { "Float", 0xffab6b00 },
             { "String", 0xffbc45dd },
             { "Bracket", 0xff058d02 },
             { "Punctuation", 0xffcfbeff },
             { "Preprocessor Text", 0xfff8f631 } })
        scheme.set (name, juce::Colour (argb));

    return scheme;
}

void ExportModal::resized()
{
    if (codeEditor != nullptr)
        codeEditor->setBounds (boxX + 200, boxY + 5, 560, juce::jmax (0, boxHeight - 10));
}

void ExportModal::open() {}

void ExportModal::action()
{
    processor->getContext().modalEvents.emit (ModalTypes::CloseCodeView);
}

void ExportModal::secondaryAction()
{
    close();
}
