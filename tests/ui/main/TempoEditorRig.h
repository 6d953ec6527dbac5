#pragma once

#include "ui/main/TempoEditor.h"

#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/ProjectPages.h"

#include <memory>
#include <utility>
#include <vector>

namespace testSupport
{
/** A processor with a project of the given boxes and "bpm", its tempo
    editor (140 × 29) ticked once with its own timer stopped, a clock the
    test steps, and recorders on the alert and confirm callbacks, on the
    deferred steps and on the modal bus. Message thread.
*/
struct TempoEditorRig
{
    struct Alert
    {
        juce::String title, message;
    };

    struct Confirm
    {
        juce::String title, message, confirmText;
        std::function<void (bool)> done;
    };

    struct Deferred
    {
        int delayMs = 0;
        std::function<void()> step;
    };

    explicit TempoEditorRig (int bpm = 120, const std::vector<std::pair<int, const char*>>& boxes = {})
    {
        auto& context = processor.getContext();
        context.projectData = makePagesProject (boxes);
        context.settings.setProperty (projectIdentifiers::bpm, bpm, nullptr);
        processor.alertCallback = [this] (juce::String title, juce::String message) {
            alerts.push_back ({ title, message });
        };
        processor.confirmCallback = [this] (juce::String title, juce::String message, juce::String confirmText,
                                            std::function<void (bool)> done) {
            confirms.push_back ({ title, message, confirmText, std::move (done) });
        };
        processor.deferCall = [this] (int delayMs, std::function<void()> step) {
            deferred.push_back ({ delayMs, std::move (step) });
        };
        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            modals.push_back ({ (int) type, (int) payload.getProperty ("msg", 0) });
        });

        editor = std::make_unique<TempoEditor> (processor);
        timerWasRunning = editor->isTimerRunning();
        timerInterval = editor->getTimerInterval();
        editor->stopTimer(); // the ticks are the test's
        editor->clock = [this] { return now; };
        editor->setBounds (0, 0, 140, 29);
        editor->timerCallback();
    }

    ~TempoEditorRig()
    {
        editor.reset();
        publish (false, false, 120);
        processor.getContext().modalEvents.unsubscribe (modalId);
    }

    /** The loop player's transport as the end of a block publishes it. */
    void publish (bool running, bool pending, int tempo)
    {
        auto& player = processor.loopPlayer;
        player.running = running;
        player.hostTempoDiffers = pending;
        player.bpm = tempo;
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;
        player.process (empty, midi, nullptr);
    }

    int bpm() { return (int) processor.getContext().settings.getProperty (projectIdentifiers::bpm); }

    void setBpm (int value) { processor.getContext().settings.setProperty (projectIdentifiers::bpm, value, nullptr); }

    /** A press and release in the middle of a child button. */
    static void click (juce::Component& button)
    {
        MouseDriver mouse (button);
        const auto centre = button.getLocalBounds().toFloat().getCentre();
        mouse.click (centre);
    }

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    double now = 10000.0;
    std::vector<Alert> alerts;
    std::vector<Confirm> confirms;
    std::vector<Deferred> deferred;
    std::vector<std::pair<int, int>> modals; ///< (code, "msg")
    TsAudioProcessor processor;
    std::unique_ptr<TempoEditor> editor;
    bool timerWasRunning = false;
    int timerInterval = 0;
    int modalId = -1;
};
} // namespace testSupport
