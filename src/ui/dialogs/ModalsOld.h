#pragma once

#include "model/ModalTypes.h"
#include "ui/dialogs/ExportModal.h"
#include "ui/dialogs/LoadBeatModal.h"
#include "ui/dialogs/SaveBeatModal.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TsAudioProcessor;

/** The full-window host of the older modal windows. The main editor keeps
    it below its overlays, at its own full bounds, and re-initialises its
    beat-loading window after every panel layout.

    The windows open and close through the modal bus: 3 opens the code view
    with a text, 4 reports its closing, 8 and 11 open the beat windows and 10
    reports that one of those closed. The host counts the open windows (4 and
    10 count down, never below 0) and is visible exactly while the count is
    above 0.

    The bus listener may run on any thread: it only posts the event to the
    message thread, through a safe pointer, so an event still queued when the
    host is gone does nothing. Everything else runs on the message thread.
*/
class ModalsOld : public juce::Component
{
public:
    explicit ModalsOld (TsAudioProcessor& processorToUse);
    ~ModalsOld() override;

    /** Refreshes the beat-loading window from the library and the settings;
        run by the main editor at the end of every layout, before the window
        is first opened.
    */
    void initialiseBeatWindow();

    /** Subscribes the bus listener; the id lands in subscriptionId. Message thread. */
    void subscribeEvents();

    /** Carries out one event of the modal bus. Message thread. */
    void handleModalEvent (ModalTypes type, const juce::var& payload);

    /** Number of windows open now. */
    [[nodiscard]] int getOpenCount() const noexcept { return openCount; }

    //==============================================================================
    ExportModal exportModal;

    LoadBeatModal loadBeatModal;
    SaveBeatModal saveBeatModal;

private:
    void updateVisibility();

    int openCount = 0;
    int subscriptionId = -1;
    TsAudioProcessor* processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalsOld)
};
