#pragma once

#include "ui/boxes/BoxEditor.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxFactory.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "ui/main/PlayingProcessor.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/ImageCompare.h"
#include "support/Contrast.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"
#include "support/ScopedTempFolder.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

/* What the box editor panel's tests share: the panel on a processor of its
   own, blocks run by hand and recorders of what the panel changes. */
namespace boxEditorTest
{
namespace ids = projectIdentifiers;

const juce::Identifier lastBoxNo { "lastBoxNo" };
const std::vector<const char*> themeNames { "Light", "Dark" };
constexpr int panelWidth = 460;
constexpr int panelHeight = 677;

/** The id the Launchpad bus hands out next (ids count up and are never reused). */
inline int nextLaunchpadId (Context& context)
{
    const auto id = context.launchpadEvents.subscribe ([] (LaunchpadEvent&) {});
    context.launchpadEvents.unsubscribe (id);
    return id + 1;
}

inline juce::String json (const juce::var& v)
{
    return juce::JSON::toString (v, true);
}

/** A processor whose project holds the given boxes (JSON texts by box id),
    the panel open on page pageNo, and recorders on both buses.
*/
struct Rig
{
    explicit Rig (const std::vector<std::pair<int, const char*>>& boxes = {}, int pageNo = 0)
    {
        auto& context = processor.getContext();
        context.projectData = testSupport::makePagesProject (boxes);
        context.settings.setProperty (ids::pageNo, pageNo, nullptr);
        context.settings.setProperty (ids::boxEdited, true, nullptr);

        launchpadId = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) {
            if (e.type == LaunchpadEvent::refreshAfterHistory)
                heard.push_back ("refresh");
        });
        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            if (type == ModalTypes::ShowSpinner)
                heard.push_back ("spinner " + payload[ids::title].toString());
            else if (type == ModalTypes::HideSpinner)
                heard.push_back ("hide");
            else if (type == ModalTypes::BoxContentsChanged)
                heard.push_back ("contents");
        });
        processor.alertCallback = [this] (juce::String title, juce::String message) {
            alerts.push_back (title + " / " + message);
        };

        editor = std::make_unique<BoxEditor> (processor);
        editor->setBounds (0, 0, panelWidth, panelHeight);
        editor->subscribeEvents();
    }

    ~Rig()
    {
        editor.reset();
        auto& context = processor.getContext();
        context.launchpadEvents.unsubscribe (launchpadId);
        context.modalEvents.unsubscribe (modalId);
        waitForLoader();
        processor.alertCallback = nullptr;
    }

    bool waitForLoader()
    {
        auto& loader = processor.getSampleLoader();
        return testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy() && ! loader.isThreadRunning(); },
                                                 60000);
    }

    Context& context() { return processor.getContext(); }
    juce::var& box (int id) { return context().getBoxData (id); }

    /** A press on the on-screen grid: kind 2 on the message thread. */
    void press (int pad, int kind = LaunchpadEvent::padPressed)
    {
        context().launchpadEvents.emit ({ kind, pad, 127, 0 });
    }

    /** Which editor is visible: "empty", "note", "stop", "tempo", "beat", "sample", "loop", "none" or "several". */
    juce::String shownEditor() const
    {
        // Only made editors can show; asking the getters would make the others.
        juce::StringArray shown;

        for (auto* component : editor->getBuiltEditors())
            if (component->isVisible())
                shown.add (editorName (*component));

        return shown.isEmpty() ? juce::String ("none") : shown.size() == 1 ? shown[0]
                                                                           : juce::String ("several");
    }

    static juce::String editorName (juce::Component& component)
    {
        if (dynamic_cast<EmptyBoxEditor*> (&component) != nullptr) return "empty";
        if (dynamic_cast<NoteBoxEditor*> (&component) != nullptr) return "note";
        if (dynamic_cast<StopBoxEditor*> (&component) != nullptr) return "stop";
        if (dynamic_cast<TempoBoxEditor*> (&component) != nullptr) return "tempo";
        if (dynamic_cast<BeatBoxEditor*> (&component) != nullptr) return "beat";
        if (dynamic_cast<SampleBoxEditor*> (&component) != nullptr) return "sample";
        if (dynamic_cast<LoopBoxEditor*> (&component) != nullptr) return "loop";
        return "unknown";
    }

    TsAudioProcessor processor;
    std::unique_ptr<BoxEditor> editor;
    std::vector<juce::String> heard;
    std::vector<juce::String> alerts;
    int launchpadId = -1, modalId = -1;
};

/** What the panel paints with nothing in front of its frame, and the caption when asked. */
inline juce::Image expectedFrame (bool caption)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    juce::Image image (juce::Image::ARGB, panelWidth, panelHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto w = (float) panelWidth, h = (float) panelHeight;
    g.fillAll (theme.backgroundColor);
    g.setColour (theme.cardColor);
    g.fillRoundedRectangle (0.5f, 40.5f, w - 1.0f, h - 94.0f, 6.0f);
    g.setColour (theme.cardBorderColor);
    g.drawRoundedRectangle (0.5f, 40.5f, w - 1.5f, h - 94.5f, 6.0f, 1.0f);

    if (caption)
    {
        g.setColour (theme.textColor);
        g.setFont (theme.fontRegular.withHeight (15.4f));
        g.drawText ("NOTHING SELECTED", juce::Rectangle<int> (0, 300, panelWidth, 30), juce::Justification::centred, true);
    }

    return image;
}

/** A processor prepared to play at 44.1 kHz in blocks of 512, as the controller panel. */
inline void prepareToPlay (TsAudioProcessor& processor)
{
    playingProcessor::prepare (processor);
}

using playingProcessor::runBlocks;
using playingProcessor::slotPlays;

/** Records every value "lastBoxNo" takes. */
struct LastBoxNoRecorder : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        if (property == lastBoxNo)
            values.push_back ((int) tree[property]);
    }

    std::vector<int> values;
};
/** Counts its own ticks at the panel's poll period: once it has ticked n
    times, JUCE's timer thread has had n chances to run a poll of that
    period too, however slowly the machine runs.
*/
struct PollPeriods : private juce::Timer
{
    PollPeriods() { startTimer (BoxEditor::padPollMs); }
    ~PollPeriods() override { stopTimer(); }

    /** Runs the message loop until n more periods have passed. */
    bool wait (int n)
    {
        const auto until = ticks + n;
        return testSupport::runMessageLoopUntil ([this, until] { return ticks >= until; }, 30000);
    }

    int ticks = 0;

private:
    void timerCallback() override { ++ticks; }
};

} // namespace boxEditorTest
