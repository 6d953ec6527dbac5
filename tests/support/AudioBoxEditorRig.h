#pragma once

#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/FakeChooserFactory.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace testSupport
{
/** A processor prepared at 48 kHz whose project holds given boxes (by box
    id), recorders on the modal bus and the alert and confirm callbacks, and
    an audio box editor (sample or loop) sized as the host sizes it whose
    choosers answer by hand. A test's own rig derives from it, sets what its
    editor needs, then calls loadProject() and attach().
*/
template <typename Editor>
class AudioBoxEditorRig
{
public:
    /** What a confirm callback was asked. */
    struct Question
    {
        juce::String title, message, button;
        std::function<void (bool)> answer;
    };

    explicit AudioBoxEditorRig (int blockSize)
    {
        processor.setPlayConfigDetails (0, 2, preparedRate, blockSize);
        processor.prepareToPlay (preparedRate, blockSize);
    }

    ~AudioBoxEditorRig()
    {
        editor.reset();
        waitForLoader();

        if (modalId >= 0)
            context().modalEvents.unsubscribe (modalId);

        processor.alertCallback = nullptr;
        processor.confirmCallback = nullptr;
    }

    AudioBoxEditorRig (const AudioBoxEditorRig&) = delete;
    AudioBoxEditorRig& operator= (const AudioBoxEditorRig&) = delete;

    Context& context() { return processor.getContext(); }
    juce::var& box (int id) { return context().getBoxData (id); }
    SampleLoader& loader() { return processor.getSampleLoader(); }

    /** The editor on box id of the current page, as the host calls it. */
    void open (int id) { editor->setBox (box (id), (id - 1) % 64); }

    bool waitForLoader()
    {
        return runMessageLoopUntil ([this] { return ! loader().isBusy() && ! loader().isThreadRunning(); },
                                    rigTimeoutMs);
    }

    /** The editor's timer has seen every job end: no conversion, no open pending. */
    bool settle()
    {
        return runMessageLoopUntil (
            [this] { return ! loader().isBusy() && ! editor->reloading && ! editor->openPending; }, rigTimeoutMs);
    }

    int count (const juce::String& entry) const { return (int) std::count (heard.begin(), heard.end(), entry); }

    /** Whether the last spinner event hid it (true when none came). */
    bool spinnerHidden() const
    {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (*it == "hide" || it->startsWith ("spinner "))
                return *it == "hide";

        return true;
    }

    TsAudioProcessor processor;
    std::unique_ptr<Editor> editor;
    FakeChooserFactory* chooser = nullptr;
    std::vector<juce::String> heard;
    std::vector<juce::String> codeViews;
    std::vector<std::pair<juce::String, juce::String>> alerts;
    std::vector<std::pair<juce::String, juce::String>> textDialogs;
    std::vector<Question> questions;
    int modalId = -1;

protected:
    /** The project: the empty pages with boxes put at their box ids, showing page pageNo. */
    void loadProject (const std::vector<std::pair<int, juce::var>>& boxes, int pageNo)
    {
        auto project = makePagesProject();
        auto* pages = project[projectIdentifiers::pages].getArray();

        for (const auto& [id, boxData] : boxes)
            pages->getReference ((id - 1) / 64).getArray()->set ((id - 1) % 64, boxData);

        context().projectData = project;
        context().settings.setProperty (projectIdentifiers::pageNo, pageNo, nullptr);
    }

    /** The recorders and the editor. Spinners, their hiding and code views are
        always heard; with otherModals also every other modal, as "modal <type>".
    */
    void attach (bool otherModals)
    {
        modalId = context().modalEvents.subscribe ([this, otherModals] (ModalTypes type, juce::var payload) {
            if (type == ModalTypes::ShowSpinner)
                heard.push_back ("spinner " + payload[projectIdentifiers::title].toString());
            else if (type == ModalTypes::HideSpinner)
                heard.push_back ("hide");
            else if (type == ModalTypes::ShowCodeView)
                codeViews.push_back (payload.toString());
            else if (otherModals)
                heard.push_back ("modal " + juce::String ((int) type));
        });

        processor.alertCallback = [this] (juce::String title, juce::String message) {
            alerts.push_back ({ title, message });
        };
        processor.showGenericTextDialog = [this] (juce::String title, juce::String text, int, int) {
            textDialogs.push_back ({ title, text });
        };
        processor.confirmCallback = [this] (juce::String title, juce::String message, juce::String button,
                                            std::function<void (bool)> answer) {
            questions.push_back ({ title, message, button, std::move (answer) });
        };

        auto factory = std::make_unique<FakeChooserFactory>();
        chooser = factory.get();
        editor = std::make_unique<Editor> (processor, std::move (factory));

        // The host's panel is 460 x 677 and gives its editors (0, 10, W, H - 50).
        editor->setBounds (0, 0, 460, 627);
    }

private:
    static constexpr double preparedRate = 48000.0;
    static constexpr int rigTimeoutMs = 60000;
};

} // namespace testSupport
