/*
 * Turns events of the modal bus into opening and closing the older windows, and shows this host
 * while one of them is open. An event passes from the bus listener through the message queue to
 * one handler, which acts on the window, adjusts the count of open windows and then brings the
 * host's visibility in line with it.
 */
#include "ui/dialogs/ModalsOld.h"

#include "processor/TsAudioProcessor.h"

ModalsOld::ModalsOld (TsAudioProcessor& processorToUse)
    : exportModal (processorToUse),
      loadBeatModal (processorToUse),
      saveBeatModal (processorToUse),
      processor (&processorToUse)
{
    setComponentID ("ModalsOld");
    setName ("ModalsOld");
    // addChildComponent leaves the windows hidden until an event opens them.
    addChildComponent (exportModal);
    addChildComponent (loadBeatModal);
    addChildComponent (saveBeatModal);

    if (subscriptionId == -1)
        subscribeEvents();
}

ModalsOld::~ModalsOld()
{
    // Ends the subscription before the windows are destroyed; -1 means there is none.
    if (subscriptionId != -1)
    {
        processor->getContext().modalEvents.unsubscribe (subscriptionId);
        subscriptionId = -1;
    }
}

void ModalsOld::subscribeEvents()
{
    // The safe pointer in the listener is created here, on the message thread; the listener itself
    // just copies it into the posted call.
    JUCE_ASSERT_MESSAGE_THREAD

    subscriptionId = processor->getContext().modalEvents.subscribe (
        [host = juce::Component::SafePointer<ModalsOld> (this)] (ModalTypes type, juce::var payload) {
        // A project reload concerns none of the windows.
        if (type == ModalTypes::ProjectReloaded)
            return;

        juce::MessageManager::callAsync ([host, type, payload] {
            if (auto* alive = host.getComponent())
                alive->handleModalEvent (type, payload);
        });
    });
}

void ModalsOld::initialiseBeatWindow()
{
    loadBeatModal.initialise();
    updateVisibility();
}

void ModalsOld::handleModalEvent (ModalTypes type, const juce::var& payload)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (type == ModalTypes::ShowCodeView)
    {
        exportModal.initAction();
        // Box editors send text; anything else is shown as JSON.
        exportModal.codeEditor->loadContent (payload.isString() || payload.isVoid() ? payload.toString()
                                                                                    : juce::JSON::toString (payload));
        exportModal.setVisible (true);
        ++openCount;
    }
    else if (type == ModalTypes::CloseCodeView)
    {
        // The code view is closed here by the event itself, whereas a beat window has already
        // hidden itself when its closing is reported, so that branch only counts.
        exportModal.close();
        openCount = juce::jmax (0, openCount - 1);
    }
    else if (type == ModalTypes::OpenBeatLoad)
    {
        loadBeatModal.open();
        ++openCount;
    }
    else if (type == ModalTypes::OpenBeatSave)
    {
        // The beat is handed over before the window opens, so the window has it when it is shown.
        saveBeatModal.takeBeat (payload);
        saveBeatModal.open();
        ++openCount;
    }
    else if (type == ModalTypes::BeatWindowClosed)
    {
        openCount = juce::jmax (0, openCount - 1);
    }

    updateVisibility();
}

void ModalsOld::updateVisibility()
{
    // With two windows open, closing one leaves the count at 1 and the host visible; closing the
    // second brings it to 0 and hides the host.
    if (openCount == 0 && isVisible())
        setVisible (false);
    else if (openCount > 0 && ! isVisible())
        setVisible (true);
}
