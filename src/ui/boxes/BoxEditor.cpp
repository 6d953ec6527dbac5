#include "ui/boxes/BoxEditor.h"

#include "model/Context.h"
#include "model/LaunchpadEvent.h"
#include "processor/TsAudioProcessor.h"

BoxEditor::BoxEditor (TsAudioProcessor& processor)
    : context (processor.getContext())
{
}

BoxEditor::~BoxEditor()
{
    deactivate();
}

void BoxEditor::activate()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (launchpadListenerId != -1)
        return;

    // The bus calls on the emitting thread, the audio thread included: the
    // listener must stay allocation-free and lock-free when it gets work.
    launchpadListenerId = context.launchpadEvents.subscribe ([] (LaunchpadEvent&) {});
}

void BoxEditor::deactivate()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (launchpadListenerId == -1)
        return;

    context.launchpadEvents.unsubscribe (launchpadListenerId);
    launchpadListenerId = -1;
}
