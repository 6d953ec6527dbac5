#include "ui/timeline/TimelineEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"

TimelineEditor::TimelineEditor (TsAudioProcessor& processor)
    : context (processor.getContext())
{
}

TimelineEditor::~TimelineEditor()
{
    unsubscribeEvents();
}

void TimelineEditor::activate()
{
    JUCE_ASSERT_MESSAGE_THREAD

    active = false;
    subscribeEvents();

    if (marksEdited)
        context.settings.setProperty (projectIdentifiers::timelineEdited, true, nullptr);

    active = true;
}

void TimelineEditor::deactivate()
{
    JUCE_ASSERT_MESSAGE_THREAD

    setVisible (false);
    unsubscribeEvents();

    if (marksEdited)
        context.settings.setProperty (projectIdentifiers::timelineEdited, false, nullptr);

    active = false;
}

void TimelineEditor::subscribeEvents()
{
    if (modalSubscriptionId != -1)
        return;

    // Called on the emitting thread, which may be any: when it gets work,
    // it hands that to the message thread.
    modalSubscriptionId = context.modalEvents.subscribe ([] (ModalTypes, const juce::var&) {});
}

void TimelineEditor::unsubscribeEvents()
{
    if (modalSubscriptionId == -1)
        return;

    context.modalEvents.unsubscribe (modalSubscriptionId);
    modalSubscriptionId = -1;
}

bool TimelineEditor::keyPressed (const juce::KeyPress&)
{
    return false;
}
