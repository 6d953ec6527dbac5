#include "ui/dialogs/ModalsEditor.h"

#include "processor/TsAudioProcessor.h"

ModalsEditor::ModalsEditor (TsAudioProcessor& processorToUse) : processor (processorToUse)
{
}

ModalsEditor::~ModalsEditor() = default;
