#include "ui/boxes/PageEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"

PageEditor::PageEditor (TsAudioProcessor& processor)
    : context (processor.getContext())
{
}

void PageEditor::activate()
{
    JUCE_ASSERT_MESSAGE_THREAD

    active = false;
    context.clipboardBoxes.clear();
    context.history.clearHistory();
    pageNo = VarReader::readInt (context.settings, projectIdentifiers::pageNo, 0, 0, 7);
    repaint();
    active = true;
}

void PageEditor::deactivate()
{
    JUCE_ASSERT_MESSAGE_THREAD
    active = false;
}

bool PageEditor::keyPressed (const juce::KeyPress&)
{
    return false;
}
