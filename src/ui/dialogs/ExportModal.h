#pragma once

#include "ui/dialogs/MyModal.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

class TsAudioProcessor;

/** The code view "EXPORT LOOP": a box's JSON text in a read-and-copy code
    editor with C++ colouring, in a 1000 × 550 panel. Its host shows and lays
    it out; Close reports the closing on the modal bus (code 4) and the host
    hides it. Message thread.
*/
class ExportModal : public MyModal
{
public:
    explicit ExportModal (TsAudioProcessor& processorToUse);
    ~ExportModal() override;

    void resized() override;

    /** Nothing: the host makes the view visible itself. */
    void open() override;

    /** Emits ModalTypes::CloseCodeView; the host then closes the view. */
    void action() override;

    /** Hides the view without telling anyone. */
    void secondaryAction() override;

    /** The colours of the code views (this one and the beat saving window's). */
    static juce::CodeEditorComponent::ColourScheme makeColourScheme();

    //==============================================================================
    TsAudioProcessor* processor;
    juce::CodeDocument document;
    juce::CPlusPlusCodeTokeniser tokeniser;
    std::unique_ptr<juce::CodeEditorComponent> codeEditor;

private:
    void createCodeEditor();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportModal)
};
