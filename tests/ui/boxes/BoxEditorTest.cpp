/*
 * Drives a real BoxEditor by pad presses, add tiles, conversions and playback, and checks what it
 * leaves in the project, on the buses, in the sample slots and on the screen. Rig holds the shared
 * set-up: it owns the processor, fills the project, subscribes its recorders and then opens the
 * panel. A test emits a press on the Launchpad bus, the panel selects the box and shows its
 * editor, and the test reads the panel's fields, the box's JSON and the recorded events. Loader
 * jobs and presses from other threads finish only while the message loop runs, so those tests run
 * it before checking.
 */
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

namespace boxEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

// The settings property that receives the pad index of an opened box. Tests also use its absence
// as proof that nothing was selected.
const juce::Identifier lastBoxNo { "lastBoxNo" };
const std::vector<const char*> themeNames { "Light", "Dark" };
// Rig sizes the panel with these and expectedFrame draws with them, so the images to compare have
// the same size.
constexpr int panelWidth = 460;
constexpr int panelHeight = 677;

/** The id the Launchpad bus hands out next (ids count up and are never reused). */
int nextLaunchpadId (Context& context)
{
    // Finding out costs an id: the probe takes one and gives it back at once, so the next
    // subscriber gets one more. Two calls in a row therefore differ by 1.
    const auto id = context.launchpadEvents.subscribe ([] (LaunchpadEvent&) {});
    context.launchpadEvents.unsubscribe (id);
    return id + 1;
}

// Puts the value on one line, so a test can compare a whole box as text, including keys it doesn't
// name.
juce::String json (const juce::var& v)
{
    return juce::JSON::toString (v, true);
}

/** A processor whose project holds the given boxes (JSON texts by box id),
    the panel open on page pageNo, and recorders on both buses.
*/
struct Rig
{
    // The project and settings are filled before the panel exists and subscribes, so its first
    // press already finds the page and boxes in place. The recorders are subscribed before the
    // panel too.
    explicit Rig (const std::vector<std::pair<int, const char*>>& boxes = {}, int pageNo = 0)
    {
        auto& context = processor.getContext();
        context.projectData = testSupport::makePagesProject (boxes);
        context.settings.setProperty (ids::pageNo, pageNo, nullptr);
        context.settings.setProperty (ids::boxEdited, true, nullptr);

        // The lambdas keep a pointer to this rig, so it must not move while they are subscribed.
        // Presses and releases are left out of the list.
        launchpadId = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) {
            if (e.type == LaunchpadEvent::refreshAfterHistory)
                heard.push_back ("refresh");
        });
        // Each modal event becomes a short word in the same list as the refreshes, so a test can
        // check the order across both buses, such as "spinner Converting...", "hide", "refresh",
        // "contents".
        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            if (type == ModalTypes::ShowSpinner)
                heard.push_back ("spinner " + payload[ids::title].toString());
            else if (type == ModalTypes::HideSpinner)
                heard.push_back ("hide");
            else if (type == ModalTypes::BoxContentsChanged)
                heard.push_back ("contents");
        });
        // Title and message go into one string, so a single comparison covers both.
        processor.alertCallback = [this] (juce::String title, juce::String message) {
            alerts.push_back (title + " / " + message);
        };

        editor = std::make_unique<BoxEditor> (processor);
        editor->setBounds (0, 0, panelWidth, panelHeight);
        editor->subscribeEvents();
    }

    // The panel goes first, while its processor and the buses still exist. The loader is waited
    // for before the alert callback is cleared, so a job that ends late still finds the callback
    // and the alerts list.
    ~Rig()
    {
        editor.reset();
        auto& context = processor.getContext();
        context.launchpadEvents.unsubscribe (launchpadId);
        context.modalEvents.unsubscribe (modalId);
        waitForLoader();
        processor.alertCallback = nullptr;
    }

    // Runs the message loop until the loader has neither a job nor a live thread, and returns
    // false if that takes more than 60 seconds. Blocking instead would never end, because a job
    // counts as busy until its changes are applied on the message thread.
    bool waitForLoader()
    {
        auto& loader = processor.getSampleLoader();
        return testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy() && ! loader.isThreadRunning(); },
                                                 60000);
    }

    Context& context() { return processor.getContext(); }
    // Returns a reference into the project, so a change made through it changes the project
    // itself. Ids start at 1: pad n of page p is box p * 64 + n + 1.
    juce::var& box (int id) { return context().getBoxData (id); }

    /** A press on the on-screen grid: kind 2 on the message thread. */
    void press (int pad, int kind = LaunchpadEvent::padPressed)
    {
        // On the message thread the panel handles the press inside emit, so a test can check the
        // result as soon as this returns.
        context().launchpadEvents.emit ({ kind, pad, 127, 0 });
    }

    /** Which editor is visible: "empty", "note", "stop", "tempo", "beat", "sample", "loop", "none" or "several". */
    juce::String shownEditor() const
    {
        // Looks at all seven editors instead of stopping at the first visible one, so an editor
        // left open beside another gives "several" and fails the test. isVisible is the
        // component's own flag, so it works although the panel is never put on a screen.
        juce::StringArray shown;
        const std::pair<const char*, juce::Component*> editors[] { { "empty", &editor->emptyEditor },
                                                                   { "note", &editor->noteEditor },
                                                                   { "stop", &editor->stopEditor },
                                                                   { "tempo", &editor->tempoEditor },
                                                                   { "beat", &editor->beatEditor },
                                                                   { "sample", &editor->sampleEditor },
                                                                   { "loop", &editor->loopEditor } };

        for (const auto& [name, component] : editors)
            if (component->isVisible())
                shown.add (name);

        return shown.isEmpty() ? juce::String ("none") : shown.size() == 1 ? shown[0]
                                                                           : juce::String ("several");
    }

    // Declared before the editor, because the panel refers to the processor and must not outlive
    // it.
    TsAudioProcessor processor;
    std::unique_ptr<BoxEditor> editor;
    std::vector<juce::String> heard;
    std::vector<juce::String> alerts;
    // Both ids are set in the constructor and handed back in the destructor.
    int launchpadId = -1, modalId = -1;
};

/** What the panel paints with nothing in front of its frame, and the caption when asked. */
juce::Image expectedFrame (bool caption)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    // A software image is drawn by JUCE's own renderer, which keeps the result independent of the
    // platform's graphics.
    juce::Image image (juce::Image::ARGB, panelWidth, panelHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto w = (float) panelWidth, h = (float) panelHeight;
    g.fillAll (theme.backgroundColor);
    g.setColour (theme.cardColor);
    // At a height of 677 the card runs from y 40.5 to 623.5. The border below is half a pixel
    // smaller in both directions, and both shapes need these exact sizes for the image to match
    // the panel.
    g.fillRoundedRectangle (0.5f, 40.5f, w - 1.0f, h - 94.0f, 6.0f);
    g.setColour (theme.cardBorderColor);
    g.drawRoundedRectangle (0.5f, 40.5f, w - 1.5f, h - 94.5f, 6.0f, 1.0f);

    if (caption)
    {
        g.setColour (theme.textColor);
        g.setFont (theme.fontRegular.withHeight (15.4f));
        // Drawn last so that the text lies over the card. The tests that look at this strip use
        // the same y 300 and height 30.
        g.drawText ("NOTHING SELECTED", juce::Rectangle<int> (0, 300, panelWidth, 30), juce::Justification::centred, true);
    }

    return image;
}

/** A processor prepared to play at 44.1 kHz in blocks of 512, as the controller panel. */
void prepareToPlay (TsAudioProcessor& processor)
{
    // No inputs and two outputs, the same layout and block size that runBlocks passes in. Tests
    // that call this release the processor's resources at their end.
    processor.setPlayConfigDetails (0, 2, 44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    processor.settings->setProperty (ids::launchpadType, 3, nullptr);
    processor.settings->setProperty (ids::panelType, 1, nullptr);
    processor.controllerPanel.compileBoxes();
}

// Runs the audio callback on the calling thread, so the effects of a block can be checked as soon
// as this returns. A block lasts 512 / 44100 s, about 11.6 ms, so four blocks are about 46 ms of
// sound.
void runBlocks (TsAudioProcessor& processor, int blocks)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < blocks; ++i)
    {
        // The buffer is used again for each block, so the sound of the last one has to be wiped
        // before it goes back in.
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
}

// Reads the flag under slotLock, the lock that guards the loaded sample slots.
bool slotPlays (Context& context, int id)
{
    const juce::ScopedLock lock (context.slotLock);
    return context.getSlot (id).playing;
}

/** Records every value "lastBoxNo" takes. */
struct LastBoxNoRecorder : juce::ValueTree::Listener
{
    // A ValueTree reports a property only when its value changes, so pressing the same pad twice
    // in a row would add one entry, not two.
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
    // The timer has to stop before the object goes, or a late tick could reach a half destroyed
    // one.
    ~PollPeriods() override { stopTimer(); }

    /** Runs the message loop until n more periods have passed. */
    bool wait (int n)
    {
        // Counts from the ticks reached so far, so one object can serve several waits. Returns
        // false if the ticks don't come within 30 seconds.
        const auto until = ticks + n;
        return testSupport::runMessageLoopUntil ([this, until] { return ticks >= until; }, 30000);
    }

    int ticks = 0;

private:
    // Runs on the message thread, the same one that waits, so the counter needs no lock.
    void timerCallback() override { ++ticks; }
};
} // namespace
} // namespace boxEditorTest

//==============================================================================
TEST (BoxEditorPanel, StartsWithoutAListenerAndWithNothingOpen)
{
    TsAudioProcessor processor;
    BoxEditor editor (processor);
    // -1 stands for no subscription. The panel takes an id only in subscribeEvents, not in its
    // constructor.
    EXPECT_EQ (editor.launchpadListenerId, -1);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_TRUE (editor.isOpaque());
    // 100 marks that no box is open, as 0 is already the type of an empty box.
    EXPECT_EQ (editor.currentType, 100);
    EXPECT_FALSE (editor.active);
    EXPECT_FALSE (editor.currentBox.isObject());

    // The editors are members of the panel and must be its children from the start, hidden until a
    // box of their type opens.
    for (auto* child : { static_cast<juce::Component*> (&editor.emptyEditor), static_cast<juce::Component*> (&editor.noteEditor),
                         static_cast<juce::Component*> (&editor.stopEditor), static_cast<juce::Component*> (&editor.tempoEditor) })
    {
        EXPECT_EQ (child->getParentComponent(), &editor);
        EXPECT_FALSE (child->isVisible());
    }
}

TEST (BoxEditorPanel, SubscribingOnceAndDeactivatingUnsubscribes)
{
    TsAudioProcessor processor;
    auto& context = processor.getContext();
    BoxEditor editor (processor);

    // Each row: the steps since construction and the listener id they leave,
    // as an offset from the bus's next id before the first step (-1 = none).
    struct Case
    {
        // Read from left to right: 'a' subscribes and 'd' deactivates.
        const char* steps;
        int idOffset;
        int subscriptions; ///< ids the steps took from the bus
    };

    // Subscribing twice keeps the first id, and deactivating twice or without a listener does
    // nothing. "ada" ends one id higher because the bus doesn't hand out the first one again.
    const Case cases[] = {
        { "a", 0, 1 },
        { "aa", 0, 1 },
        { "ad", -1, 1 },
        { "add", -1, 1 },
        { "ada", 1, 2 },
        { "d", -1, 0 },
        { "da", 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.steps);
        // The rows share one panel, so the listener of the row before is dropped before the
        // starting id is read.
        editor.deactivate();
        const auto first = boxEditorTest::nextLaunchpadId (context);

        for (const auto* step = c.steps; *step != 0; ++step)
        {
            if (*step == 'a')
                editor.subscribeEvents();
            else
                editor.deactivate();
        }

        EXPECT_EQ (editor.launchpadListenerId, c.idOffset == -1 ? -1 : first + c.idOffset);
        // The probe takes an id of its own, which is the + 1. For "ada" the steps took first and
        // first + 1, the probe takes first + 2 and returns first + 3.
        EXPECT_EQ (boxEditorTest::nextLaunchpadId (context), first + c.subscriptions + 1);
    }
}

TEST (BoxEditorPanel, EditorsFillThePanelBelowItsTopRow)
{
    struct Case
    {
        int width, height;
    };

    for (const auto& c : { Case { 460, 677 }, Case { 300, 500 }, Case { 520, 800 } })
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        TsAudioProcessor processor;
        BoxEditor editor (processor);
        editor.setBounds (0, 0, c.width, c.height);

        // The editors leave 10 px free at the top and 40 px at the bottom, so a 300 x 500 panel
        // gives them 300 x 450 at y 10.
        for (auto* child : { static_cast<juce::Component*> (&editor.emptyEditor), static_cast<juce::Component*> (&editor.noteEditor),
                             static_cast<juce::Component*> (&editor.stopEditor), static_cast<juce::Component*> (&editor.tempoEditor) })
            EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, 10, c.width, c.height - 50));
    }
}

//==============================================================================
TEST (BoxEditorSelection, AGridPressOpensTheEditorOfTheBoxType)
{
    struct Case
    {
        const char* name;
        const char* box;
        const char* shown;
        int type;
    };

    // A missing type is read as 0. Types without an editor, here 4 and 42, still become the
    // selection but show "none".
    const std::vector<Case> cases {
        { "empty", R"({"type": 0})", "empty", 0 },
        { "no type", R"({"name": "x"})", "empty", 0 },
        { "note", R"({"type": 1, "no": 49, "group": 1, "color": 14, "name": "CR 1"})", "note", 1 },
        { "stop", R"({"type": 3, "group": 2})", "stop", 3 },
        { "tempo", R"({"type": 7, "bpm": 128})", "tempo", 7 },
        { "program", R"({"type": 4})", "none", 4 },
        { "beat", R"({"type": 2, "id": 150, "group": 1, "data": {"g": [{"n": 36, "d": []}]}})", "beat", 2 },
        { "sample", R"({"type": 5, "id": 150})", "sample", 5 },
        { "loop", R"({"type": 6, "id": 150, "group": 1})", "loop", 6 },
        { "unknown type", R"({"type": 42})", "none", 42 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Box 150 is pad 21 of page 2.
        boxEditorTest::Rig rig ({ { 150, c.box } }, 2);
        // Pad 21 on page 2 gives 2 * 64 + 21 + 1 = 150, the id the rig was filled with.
        rig.press (21);

        EXPECT_TRUE (rig.editor->active);
        EXPECT_EQ (rig.editor->boxIndex, 21);
        EXPECT_EQ (rig.editor->pageIndex, 2);
        EXPECT_EQ (rig.editor->selectedBoxId(), 150);
        EXPECT_EQ ((int) rig.context().settings[boxEditorTest::lastBoxNo], 21);
        EXPECT_EQ (rig.editor->currentType, c.type);
        EXPECT_EQ (rig.shownEditor(), c.shown);
        // The pointers must be equal: the panel works on the project's own box and page, so that
        // an edit lands in the project and not in a copy.
        EXPECT_TRUE (rig.editor->currentBox.getDynamicObject() == rig.box (150).getDynamicObject());
        EXPECT_TRUE (rig.editor->currentPage.getArray() == rig.context().projectData[boxEditorTest::ids::pages][2].getArray());
    }
}

TEST (BoxEditorSelection, EachEditorIsLoadedWithTheSelectedBox)
{
    // Box 64 is the last pad of page 0 and box 512 is pad 63 of page 7, so both ends of a page and
    // a page change are covered.
    boxEditorTest::Rig rig ({ { 1, R"({"type": 7, "bpm": 133})" }, { 64, R"({"type": 3, "group": 4})" }, { 2, R"({"type": 1, "no": 60, "group": 3, "name": "SD"})" }, { 512, R"({"type": 0})" } });
    auto& editor = *rig.editor;

    rig.press (0);
    EXPECT_TRUE (editor.tempoEditor.loaded);
    EXPECT_EQ (editor.tempoEditor.tempo, 133);

    rig.press (63);
    EXPECT_FALSE (editor.tempoEditor.loaded) << "closed before the next one opens";
    EXPECT_TRUE (editor.stopEditor.loaded);
    EXPECT_EQ (editor.stopEditor.boxIndex, 63);
    EXPECT_EQ (editor.stopEditor.group, 4);

    rig.press (1);
    EXPECT_FALSE (editor.stopEditor.loaded);
    EXPECT_TRUE (editor.noteEditor.loaded);
    EXPECT_EQ (editor.noteEditor.note, 60);
    EXPECT_EQ (editor.noteEditor.group, 3);

    // Only the setting changes here. The next press has to read it again, so pad 63 now opens box
    // 512 instead of box 64.
    rig.context().settings.setProperty (boxEditorTest::ids::pageNo, 7, nullptr);
    rig.press (63);
    EXPECT_FALSE (editor.noteEditor.loaded);
    EXPECT_EQ (rig.shownEditor(), "empty");
    EXPECT_EQ (editor.emptyEditor.boxId, 512);
    EXPECT_EQ (editor.emptyEditor.page, 7);
    EXPECT_EQ (editor.emptyEditor.boxIndex, 63);

    // The same box again closes and reopens it.
    rig.context().settings.setProperty (boxEditorTest::ids::pageNo, 0, nullptr);
    rig.press (0);
    // The open editor is not told about this change, so it can show 90 only after the second press
    // has loaded the box again.
    rig.box (1).getDynamicObject()->setProperty (boxEditorTest::ids::bpm, 90);
    rig.press (0);
    EXPECT_EQ (editor.tempoEditor.tempo, 90);
    EXPECT_EQ (rig.shownEditor(), "tempo");
}

TEST (BoxEditorSelection, OtherEventsAndAClosedPanelChangeNothing)
{
    struct Case
    {
        const char* name;
        int kind;
        int pad;
        bool boxEdited;
        bool subscribed;
    };

    // The pads inside the grid point to box 6, whose tempo editor would show if the event got
    // through. 64 and -1 are the nearest values outside 0 to 63.
    const std::vector<Case> cases {
        { "release", LaunchpadEvent::padReleased, 5, true, true },
        { "top button", LaunchpadEvent::topButtonPressed, 5, true, true },
        { "side button", LaunchpadEvent::sideButtonPressed, 5, true, true },
        { "refresh", LaunchpadEvent::refreshAfterHistory, 5, true, true },
        { "ignored kind", LaunchpadEvent::ignored, 5, true, true },
        { "press while boxEdited is false", LaunchpadEvent::padPressed, 5, false, true },
        { "press after deactivate", LaunchpadEvent::padPressed, 5, true, false },
        { "pad outside the grid", LaunchpadEvent::padPressed, 64, true, true },
        { "negative pad", LaunchpadEvent::padPressed, -1, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        boxEditorTest::Rig rig ({ { 6, R"({"type": 7})" } });
        rig.context().settings.setProperty (boxEditorTest::ids::boxEdited, c.boxEdited, nullptr);

        if (! c.subscribed)
            rig.editor->deactivate();

        rig.press (c.pad, c.kind);

        EXPECT_FALSE (rig.editor->active);
        EXPECT_EQ (rig.editor->currentType, 100);
        EXPECT_EQ (rig.shownEditor(), "none");
        // A new rig has no such property, so its presence would show that the press was handled at
        // least in part.
        EXPECT_FALSE (rig.context().settings.hasProperty (boxEditorTest::lastBoxNo));
    }
}

TEST (BoxEditorSelection, OtherEventsKeepAnOpenSelection)
{
    struct Case
    {
        const char* name;
        int kind;
        bool boxEdited;
    };

    // Here a selection exists already, and these events must not touch it.
    const std::vector<Case> cases {
        { "release", LaunchpadEvent::padReleased, true },
        { "side button", LaunchpadEvent::sideButtonPressed, true },
        { "top button release", LaunchpadEvent::topButtonReleased, true },
        { "press while boxEdited is false", LaunchpadEvent::padPressed, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Box 1 is opened and the events name pad 5, which is box 6, so a switch made by mistake
        // would show the tempo editor instead of the stop editor.
        boxEditorTest::Rig rig ({ { 1, R"({"type": 3, "group": 2})" }, { 6, R"({"type": 7})" } });
        rig.press (0);
        ASSERT_EQ (rig.shownEditor(), "stop");
        rig.context().settings.setProperty (boxEditorTest::ids::boxEdited, c.boxEdited, nullptr);

        rig.press (5, c.kind);

        EXPECT_EQ (rig.editor->boxIndex, 0);
        EXPECT_EQ (rig.editor->currentType, 3);
        EXPECT_EQ (rig.shownEditor(), "stop");
        EXPECT_TRUE (rig.editor->stopEditor.loaded);
        EXPECT_EQ ((int) rig.context().settings[boxEditorTest::lastBoxNo], 0);
    }
}

TEST (BoxEditorSelection, APressFromAnotherThreadIsHandedOverWithoutAllocating)
{
    boxEditorTest::Rig rig ({ { 6, R"({"type": 7, "bpm": 140})" } });
    auto& bus = rig.context().launchpadEvents;

    // Warm the bus up on this thread: a first emission may set up thread-local state.
    std::size_t allocations = 1;
    std::thread audio ([&bus, &allocations] {
        // The panel ignores releases, so this emission leaves nothing waiting that could open the
        // box in place of the press.
        bus.emit ({ LaunchpadEvent::padReleased, 5, 0, 0 });
        AllocationCounter counter;
        bus.emit ({ LaunchpadEvent::padPressed, 5, 127, 0 });
        // Counts the press alone. The starting value 1 stays in place, and fails the test, if the
        // thread doesn't reach this line.
        allocations = counter.count();
    });
    // The count is read only after the thread has ended, so the two threads never use it at the
    // same time.
    audio.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_FALSE (rig.editor->active) << "the selection happens on the message thread";
    // The panel collects presses from other threads with a timer poll, which needs a running
    // message loop.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.editor->active; }));
    EXPECT_EQ (rig.editor->boxIndex, 5);
    EXPECT_EQ (rig.shownEditor(), "tempo");
    EXPECT_EQ (rig.editor->tempoEditor.tempo, 140);
    EXPECT_EQ ((int) rig.context().settings[boxEditorTest::lastBoxNo], 5);
}

TEST (BoxEditorSelection, AHandedOverPressComesBeforeALaterGridPress)
{
    boxEditorTest::Rig rig ({ { 3, R"({"type": 3})" }, { 10, R"({"type": 7})" } });
    boxEditorTest::LastBoxNoRecorder recorder;
    // Recording each change shows both selections. The final state would be the same if the first
    // press had been lost.
    rig.context().settings.addListener (&recorder);

    std::thread audio ([&rig] { rig.context().launchpadEvents.emit ({ LaunchpadEvent::padPressed, 2, 127, 0 }); });
    audio.join();
    // The thread has ended but the message loop has not run, so its press is still waiting. The
    // panel has to handle it before this one, or box 3 would be left open although pad 9 came
    // last.
    rig.press (9);

    // The recorder is destroyed before the rig, so it has to leave the tree it listens to first.
    rig.context().settings.removeListener (&recorder);
    EXPECT_EQ (recorder.values, (std::vector<int> { 2, 9 }));
    EXPECT_EQ (rig.editor->boxIndex, 9);
    EXPECT_EQ (rig.shownEditor(), "tempo");
}

TEST (BoxEditorSelection, AHandedOverPressNeverReachesAClosedOrDestroyedPanel)
{
    struct Case
    {
        const char* name;
        bool destroy;
    };

    for (const auto& c : { Case { "closed", false }, Case { "destroyed", true } })
    {
        SCOPED_TRACE (c.name);
        boxEditorTest::Rig rig ({ { 6, R"({"type": 7})" } });
        // Leaves a press waiting: nothing runs the message loop between here and the moment the
        // panel is closed or destroyed.
        std::thread audio ([&rig] { rig.context().launchpadEvents.emit ({ LaunchpadEvent::padPressed, 5, 127, 0 }); });
        audio.join();

        if (c.destroy)
            rig.editor.reset();
        else
            rig.editor->deactivate();

        // Several polls of an open panel.
        boxEditorTest::PollPeriods periods;
        // Without a wait the checks below would pass even if the press arrived a moment later.
        ASSERT_TRUE (periods.wait (5));

        EXPECT_FALSE (rig.context().settings.hasProperty (boxEditorTest::lastBoxNo));

        if (! c.destroy)
        {
            EXPECT_FALSE (rig.editor->active);
            EXPECT_EQ (rig.shownEditor(), "none");

            // Opened again, the old press stays forgotten.
            rig.editor->subscribeEvents();
            // If closing had only paused the poll, the old press would open box 6 within these
            // periods.
            ASSERT_TRUE (periods.wait (3));
            EXPECT_FALSE (rig.editor->active);
        }
    }
}

TEST (BoxEditorSelection, DeactivatingClosesTheEditorAndForgetsTheBox)
{
    boxEditorTest::Rig rig ({ { 1, R"({"type": 1, "no": 40})" } });
    rig.press (0);
    ASSERT_EQ (rig.shownEditor(), "note");

    rig.editor->deactivate();
    EXPECT_FALSE (rig.editor->active);
    EXPECT_EQ (rig.editor->currentType, 100);
    EXPECT_FALSE (rig.editor->currentBox.isObject());
    EXPECT_FALSE (rig.editor->noteEditor.loaded);
    EXPECT_EQ (rig.shownEditor(), "none");
    // Closing also gives the listener back, so a panel that is opened again has to call
    // subscribeEvents first.
    EXPECT_EQ (rig.editor->launchpadListenerId, -1);
}

//==============================================================================
TEST (BoxEditorPaint, NothingSelectedUntilABoxIsOpened)
{
    for (const auto* themeName : boxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        // The theme has to be in force before its colours are read and before the panel is made
        // and painted.
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto& theme = *zet::Themes::getInstance().theme;
        const juce::Rectangle<int> captionArea (0, 300, boxEditorTest::panelWidth, 30);

        boxEditorTest::Rig rig ({ { 1, R"({"type": 4})" } });
        const auto before = testSupport::renderComponent (*rig.editor);
        EXPECT_TRUE (testSupport::sameImage (before, boxEditorTest::expectedFrame (true)));
        // Without this, a caption that can't be seen would pass the check above, as the frames
        // with and without it would look the same.
        EXPECT_FALSE (testSupport::sameArea (before, boxEditorTest::expectedFrame (false), captionArea))
            << "the caption is painted";

        // A program box shows the frame alone.
        rig.press (0);
        // A type 4 box is selected but has no editor, so nothing covers the frame and the missing
        // caption can be seen.
        ASSERT_TRUE (rig.editor->active);
        const auto program = testSupport::renderComponent (*rig.editor);
        EXPECT_TRUE (testSupport::sameImage (program, boxEditorTest::expectedFrame (false)));

        rig.editor->deactivate();
        EXPECT_TRUE (testSupport::sameImage (testSupport::renderComponent (*rig.editor), boxEditorTest::expectedFrame (true)));

        // The caption lies on the card.
        EXPECT_EQ (program.getPixelAt (10, 315), theme.cardColor);
        // y 20 lies above the card, whose top edge is at 40.5.
        EXPECT_EQ (program.getPixelAt (10, 20), theme.backgroundColor);
        EXPECT_GE (testSupport::contrast (theme.textColor, theme.cardColor), 3.0);
    }
}

TEST (BoxEditorPaint, Screenshots)
{
    for (const auto* themeName : boxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        // No box is opened, so the picture shows the frame with its caption.
        boxEditorTest::Rig rig;
        ASSERT_TRUE (testSupport::writeScreenshot (testSupport::renderComponent (*rig.editor),
                                                   "box-editor-nothing-selected-" + juce::String (themeName).toLowerCase()
                                                       + ".png"));
    }
}

//==============================================================================
TEST (BoxEditorNewBoxes, TheAddTilesFillTheBoxFromItsTemplate)
{
    namespace ids = boxEditorTest::ids;

    struct Case
    {
        const char* name;
        int tile; // 0 note, 1 sample, 2 loop, 3 beat
        int type;
        // Names the setting that holds the template. It is a pointer because the identifiers live
        // elsewhere and are only referred to.
        const juce::Identifier* templateKey;
        // The factory function for this type. It fills the first value from the template in the
        // second and takes the box id last.
        bool (*build) (const juce::var&, const juce::var&, int);
        const char* shown;
    };

    const std::vector<Case> cases {
        { "note", 0, 1, &ids::lastNote, &BoxFactory::createNoteBox, "note" },
        { "sample", 1, 5, &ids::lastSample, &BoxFactory::createSampleBox, "sample" },
        { "loop", 2, 6, &ids::lastLoop, &BoxFactory::createLoopBox, "loop" },
        { "beat", 3, 2, &ids::lastBeat, &BoxFactory::createBeatBox, "beat" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Box 130 is pad 1 of page 2.
        boxEditorTest::Rig rig ({}, 2);
        rig.press (1);
        ASSERT_EQ (rig.shownEditor(), "empty");

        // Built before the click, because opening the new box may itself rewrite the template in
        // the settings.
        juce::var expected (new juce::DynamicObject());
        ASSERT_TRUE (c.build (expected, rig.context().settings[*c.templateKey], 130));

        auto& empty = rig.editor->emptyEditor;
        // In the order of the numbers in Case::tile, so the two have to change together.
        zet::Button* const tiles[] { &empty.noteBtn, &empty.sampleBtn, &empty.loopBtn, &empty.beatBtn };
        testSupport::MouseDriver mouse (*tiles[c.tile]);
        mouse.click ({ 5.0f, 5.0f });

        // The sample and loop editors mark a box without a file as failed.
        if (c.type == 5 || c.type == 6)
            expected.getDynamicObject()->setProperty (ids::error, true);

        // Compares the whole box, so a key that is lost or added on the way from the template
        // shows as well.
        EXPECT_EQ (boxEditorTest::json (rig.box (130)), boxEditorTest::json (expected));
        EXPECT_EQ ((int) rig.box (130)[ids::type], c.type);
        EXPECT_EQ (rig.editor->currentType, c.type);
        EXPECT_EQ (rig.shownEditor(), c.shown);
        EXPECT_TRUE (rig.editor->active);
        EXPECT_EQ (rig.processor.getContext().pageModel.getPadState (1).type, c.type) << "the grid shows it";
    }
}

TEST (BoxEditorNewBoxes, InitialTemplatesGiveTheirDocumentedValues)
{
    namespace ids = boxEditorTest::ids;
    boxEditorTest::Rig rig ({}, 2);
    rig.press (1);
    // Calls the tile's callback directly, since the test above already covers the mouse click.
    rig.editor->emptyEditor.onAddLoop();
    EXPECT_EQ ((int) rig.box (130)[ids::id], 130);
    EXPECT_EQ ((int) rig.box (130)[ids::bpm], 100);
    EXPECT_EQ ((int) rig.box (130)[ids::obpm], 100);

    // Pad 2 of page 2 is box 131, one after the loop box.
    rig.press (2);
    rig.editor->emptyEditor.onAddNote();
    const auto& note = rig.box (131);
    EXPECT_EQ (note[ids::name].toString(), "CR 1");
    EXPECT_EQ ((int) note[ids::no], 49);
    EXPECT_EQ ((int) note[ids::group], 1);
    EXPECT_EQ ((int) note[ids::color], 14);
    EXPECT_EQ ((int) note[ids::preset], 1);
    // Reading a missing key gives a void value, so a fresh note box has no icon settings at all.
    EXPECT_TRUE (note[ids::iconPresent].isVoid());
    EXPECT_TRUE (note[ids::iconNo].isVoid());
    // Note boxes carry no id of their own, unlike the loop box above.
    EXPECT_FALSE (note.hasProperty (ids::id));
}

TEST (BoxEditorNewBoxes, OpeningANoteBoxMakesItTheNextNoteTemplate)
{
    namespace ids = boxEditorTest::ids;
    boxEditorTest::Rig rig ({ { 1, R"({"type": 1, "name": "KICK", "no": 36, "iconPresent": true, "iconNo": 7, "color": 30, "group": 4, "preset": 2})" } });
    // Opening the note box is enough to store its name, note number and icon in the template.
    // Nothing in it has to be edited.
    rig.press (0);
    rig.press (1);
    rig.editor->emptyEditor.onAddNote();

    const auto& fresh = rig.box (2);
    EXPECT_EQ (fresh[ids::name].toString(), "KICK");
    EXPECT_EQ ((int) fresh[ids::no], 36);
    EXPECT_TRUE ((bool) fresh[ids::iconPresent]);
    EXPECT_EQ ((int) fresh[ids::iconNo], 7);
    // The template's own colour, preset and group.
    EXPECT_EQ ((int) fresh[ids::color], 14);
    // The old box had color 30, group 4 and preset 2, so the values 14, 1 and 1 show that these
    // three don't pass into the next box.
    EXPECT_EQ ((int) fresh[ids::preset], 1);
    EXPECT_EQ ((int) fresh[ids::group], 1);
}

TEST (BoxEditorNewBoxes, BeatBoxesNeverShareTheirPatternWithTheTemplate)
{
    namespace ids = boxEditorTest::ids;
    boxEditorTest::Rig rig;
    // Kept as text, because a copied var would share its object with the settings and change along
    // with them.
    const auto templateBefore = boxEditorTest::json (rig.context().settings[ids::lastBeat]);

    rig.press (0);
    rig.editor->emptyEditor.onAddBeat();
    ASSERT_EQ ((int) rig.box (1)[ids::type], 2);
    // Copying a var shares the array and objects inside it, so the edit below changes the box in
    // the project itself.
    auto tracks = rig.box (1)[ids::data][ids::g];
    ASSERT_TRUE (tracks.isArray());
    tracks[0].getDynamicObject()->setProperty (ids::n, 99);
    EXPECT_EQ (boxEditorTest::json (rig.context().settings[ids::lastBeat]), templateBefore);

    // Closing the beat box makes it the template: a new beat box copies it, and its edits stay its own.
    rig.box (1).getDynamicObject()->setProperty (ids::name, "Groove");
    // Opening pad 1 closes box 1 first, and closing is what stores the beat box in the settings.
    rig.press (1);
    EXPECT_EQ (rig.context().settings[ids::lastBeat][ids::name].toString(), "Groove");
    rig.editor->emptyEditor.onAddBeat();
    EXPECT_EQ (rig.box (2)[ids::name].toString(), "Groove");
    EXPECT_EQ ((int) rig.box (2)[ids::data][ids::g][0][ids::n], 99);
    // The id comes from the new box's place and not from the template, which was made from box 1.
    EXPECT_EQ ((int) rig.box (2)[ids::id], 2);

    // The last direction to check: an edit in the new box must reach neither the box it was copied
    // from nor the template. Sharing at a deeper level, such as the track objects, would show as
    // 12 here.
    rig.box (2)[ids::data][ids::g][0].getDynamicObject()->setProperty (ids::n, 12);
    EXPECT_EQ ((int) rig.box (1)[ids::data][ids::g][0][ids::n], 99);
    EXPECT_EQ ((int) rig.context().settings[ids::lastBeat][ids::data][ids::g][0][ids::n], 99);
}

TEST (BoxEditorNewBoxes, ClearingOpensTheEmptyEditorOnTheSameBox)
{
    namespace ids = boxEditorTest::ids;
    // On page 1, box 70 is pad 5 (64 + 5 + 1) and box 71 is pad 6. Box 71 is never opened and must
    // come out unchanged.
    boxEditorTest::Rig rig ({ { 70, R"({"type": 5, "id": 70, "name": "Hit", "filePath": "/x/hit.wav"})" },
                              { 71, R"({"type": 7, "bpm": 99})" } },
                            1);
    // Gives the box loaded audio, so that the test can see it being dropped along with the box.
    testSupport::addSampleSlot (rig.context(), 70, 100, 44100.0, [] (int) { return 0.1f; });

    rig.press (5);
    ASSERT_EQ (rig.editor->currentType, 5);
    // Drops what opening the box has sent, so the list holds only the effects of clearing.
    rig.heard.clear();
    rig.editor->onClearBox();

    // Name, path and id must all be gone, since a key left behind would pass into whatever fills
    // the box next.
    EXPECT_EQ (boxEditorTest::json (rig.box (70)), R"({"type": 0})");
    EXPECT_FALSE (rig.context().hasSlot (70));
    EXPECT_EQ (rig.shownEditor(), "empty");
    EXPECT_EQ (rig.editor->emptyEditor.boxId, 70);
    EXPECT_EQ (rig.editor->currentType, 0);
    // Exactly one refresh, which is how the rest of the program learns that the box has changed.
    EXPECT_EQ (rig.heard, (std::vector<juce::String> { "refresh" }));
    EXPECT_EQ (rig.context().pageModel.getPadState (5).type, 0);

    // On the empty box it does nothing.
    rig.heard.clear();
    rig.editor->onClearBox();
    EXPECT_TRUE (rig.heard.empty());
    EXPECT_EQ (rig.shownEditor(), "empty");

    // Before anything was opened it does nothing either.
    rig.editor->deactivate();
    // With no box open there is nothing to clear, and the box that was open last must not be used
    // in its place.
    rig.editor->onClearBox();
    EXPECT_TRUE (rig.heard.empty());
    EXPECT_EQ (boxEditorTest::json (rig.box (71)), R"({"type": 7, "bpm": 99})");
    EXPECT_EQ (rig.shownEditor(), "none");
}

//==============================================================================
class BoxEditorConversion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes the test framework skip the test's body, so no conversion
        // starts before the media database has loaded.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return rig.context().mediaDbLoaded.load(); }, 10000));
        // The loop file runs at 90 bpm and the project at 120, so a conversion with a tempo step
        // gives a ratio of 90 / 120 = 0.75.
        rig.context().settings.setProperty (boxEditorTest::ids::bpm, 120, nullptr);
        ASSERT_TRUE (testSupport::writeLoopAt90 (loopFile, 1));
    }

    /** Box 3 (pad 2 of page 0): a sample box of the loop file with a few keys of its own. */
    void putSample (bool withId)
    {
        // A raw pointer only until the var at the end of this method takes it over. The object is
        // reference counted and frees itself.
        auto* box = new juce::DynamicObject();
        box->setProperty (boxEditorTest::ids::type, 5);
        box->setProperty (boxEditorTest::ids::filePath, loopFile.getFullPathName());
        box->setProperty (boxEditorTest::ids::name, "Groove");
        box->setProperty (boxEditorTest::ids::color, 5);
        box->setProperty (boxEditorTest::ids::vol, 80);

        if (withId)
            box->setProperty (boxEditorTest::ids::id, 3);

        // Index 2 is box 3, as ids start at 1. It replaces whatever is there, so a test can call
        // this again to start each row afresh.
        rig.context().projectData[boxEditorTest::ids::pages][0].getArray()->set (2, juce::var (box));
    }

    // The order of the members matters: the file is named from the folder, and the rig is
    // destroyed first, which waits for the loader before the folder it reads from goes away.
    testSupport::ScopedTempFolder files { "BoxEditorConversion" };
    juce::File loopFile { files.folder.getChildFile ("Groove_90bpm.wav") };
    boxEditorTest::Rig rig;
};

TEST_F (BoxEditorConversion, ASampleWithAMissingFileStaysAsItWas)
{
    struct Case
    {
        const char* name;
        juce::var id; // void: none
    };

    // Covers a usable id, none, zero and text, since a failed conversion must not repair or add an
    // id either.
    for (const auto& c : { Case { "with id", 3 }, Case { "without id", {} }, Case { "id 0", 0 }, Case { "id as text", "x" } })
    {
        SCOPED_TRACE (c.name);
        rig.alerts.clear();
        putSample (false);
        auto* box = rig.box (3).getDynamicObject();
        // A path inside the test's own folder that is never written, so opening the file has to
        // fail.
        box->setProperty (boxEditorTest::ids::filePath, files.folder.getChildFile ("gone.wav").getFullPathName());
        box->setProperty (boxEditorTest::ids::hpf, 200);

        if (! c.id.isVoid())
            box->setProperty (boxEditorTest::ids::id, c.id);

        rig.press (2);
        // Taken after the press, because opening a sample box can already change it, for instance
        // by marking a missing file as an error.
        const auto before = boxEditorTest::json (rig.box (3));

        rig.editor->onConvertToLoop();

        // The comparison covers the odd ids and the extra hpf key, so a conversion that had
        // changed the box in part before failing would be noticed.
        EXPECT_EQ (boxEditorTest::json (rig.box (3)), before);
        EXPECT_EQ ((int) rig.box (3)[boxEditorTest::ids::type], 5);
        EXPECT_EQ (rig.alerts, (std::vector<juce::String> { "Conversion Failed / The box could not be converted. It is unchanged." }));
        EXPECT_EQ (rig.editor->currentType, 5) << "reopened";
        EXPECT_TRUE (rig.editor->active);
        EXPECT_FALSE (rig.processor.getSampleLoader().isBusy());
    }
}

TEST_F (BoxEditorConversion, ToLoopWithAndWithoutTheTempoStep)
{
    namespace ids = boxEditorTest::ids;

    struct Case
    {
        const char* name;
        bool withId;
        // Void takes the setting away altogether, which has to work like true.
        juce::var autoConvert; // void: not set (on)
        juce::var projectBpm;
        bool spinner;
        double ratio;
        int bpm;
    };

    // The tempo step needs three things: the setting not off, a project tempo above 0, and one
    // that differs from the loop's 90. Then the box takes bpm 120 and ratio 90 / 120 = 0.75.
    // Otherwise it keeps 90 and 1.0.
    const std::vector<Case> cases {
        { "tempo step", true, {}, 120, true, 0.75, 120 },
        { "no id, tempo step", false, true, 120, true, 0.75, 120 },
        { "automatic conversion off", true, false, 120, false, 1.0, 90 },
        { "project at the loop's tempo", true, true, 90, false, 1.0, 90 },
        { "project bpm 0", true, true, 0, false, 1.0, 90 },
        { "project bpm negative", true, true, -20, false, 1.0, 90 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        putSample (c.withId);
        auto& settings = rig.context().settings;

        if (c.autoConvert.isVoid())
            settings.removeProperty (ids::autoConvertTempo, nullptr);
        else
            settings.setProperty (ids::autoConvertTempo, c.autoConvert, nullptr);

        // Has to be set before the conversion, which compares it with the loop's own tempo.
        settings.setProperty (ids::bpm, c.projectBpm, nullptr);
        rig.press (2);
        // Opening the box may have sent events too, and only those of the conversion are compared.
        rig.heard.clear();

        rig.editor->onConvertToLoop();

        const auto& box = rig.box (3);
        EXPECT_EQ ((int) box[ids::type], 6);
        // The id is 3 in the row without one as well, so the conversion fills it in from the box's
        // place.
        EXPECT_EQ ((int) box[ids::id], 3);
        EXPECT_EQ ((int) box[ids::obpm], 90);
        EXPECT_EQ ((int) box[ids::bpm], c.bpm);
        EXPECT_EQ (box[ids::name].toString(), "Groove");
        EXPECT_EQ ((int) box[ids::vol], 80);

        // The conversion itself writes the loop's ratio to its own tempo.
        EXPECT_DOUBLE_EQ ((double) box[ids::tempoRatio], c.ratio);

        if (c.spinner)
        {
            // Only the spinner has been heard, because the loader's work is still going on and the
            // message loop has not run since.
            EXPECT_EQ (rig.heard, (std::vector<juce::String> { "spinner Converting..." }));
            EXPECT_EQ (rig.editor->currentType, 100) << "no editor until the refresh";
            // The editor comes back with the refresh, so currentType turning 6 marks the end of
            // the whole conversion.
            ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return rig.editor->currentType == 6; }, 60000));
            EXPECT_EQ (rig.heard, (std::vector<juce::String> { "spinner Converting...", "hide", "refresh", "contents" }));
            EXPECT_TRUE (rig.context().hasSlot (3)) << "the loader converted its audio";
        }
        else
        {
            // Without a tempo step it is all over when the call returns, and the list is complete
            // although no message loop has run.
            EXPECT_EQ (rig.heard, (std::vector<juce::String> { "refresh", "contents", "hide", "refresh", "contents" }));
            EXPECT_EQ (rig.editor->currentType, 6);
        }

        EXPECT_TRUE (rig.editor->active);
        EXPECT_TRUE (rig.alerts.empty());
        EXPECT_EQ (rig.context().pageModel.getPadState (2).type, 6);
        // The next row replaces the box, which must not happen while the loader still works on it.
        ASSERT_TRUE (rig.waitForLoader());
    }
}

TEST_F (BoxEditorConversion, ABusyLoaderKeepsTheSpinnerUntilItIsIdle)
{
    namespace ids = boxEditorTest::ids;
    putSample (true);
    rig.press (2);
    ASSERT_TRUE (rig.waitForLoader()) << "the sample editor's own load of the box";
    rig.heard.clear();

    // Another job: busy until its changes are applied on the message thread, which has not run yet.
    auto other = rig.box (3).clone();
    // clone makes a deep copy, so the new id doesn't reach box 3. The job belongs to box 9 and
    // only serves to keep the loader occupied.
    other.getDynamicObject()->setProperty (ids::id, 9);
    auto& loader = rig.processor.getSampleLoader();
    ASSERT_TRUE (loader.startLoadBox (other, true));

    rig.editor->onConvertToLoop();
    EXPECT_EQ (rig.heard, (std::vector<juce::String> { "spinner Converting..." }));
    // The box already has its new values while the loader is busy. Only the refresh and the editor
    // have to wait.
    EXPECT_DOUBLE_EQ ((double) rig.box (3)[ids::tempoRatio], 0.75);

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return rig.editor->currentType == 6; }, 60000));
    // The refresh may come only after the loader is idle, or the loop editor would open on audio
    // that is not ready.
    EXPECT_FALSE (loader.isBusy()) << "the refresh waited for the loader";
    EXPECT_EQ (rig.heard, (std::vector<juce::String> { "spinner Converting...", "hide", "refresh", "contents" }));
}

TEST_F (BoxEditorConversion, ClosingThePanelWhileTheLoaderConvertsLeavesItEmpty)
{
    namespace ids = boxEditorTest::ids;
    putSample (true);
    rig.press (2);
    rig.heard.clear();

    rig.editor->onConvertToLoop();
    ASSERT_EQ (rig.heard, (std::vector<juce::String> { "spinner Converting..." }));
    // The panel closes while the job is under way, so the end of the conversion finds no open box
    // to return to.
    rig.editor->deactivate();

    // Waits for the number of events, as currentType stays 100 on a closed panel and can't show
    // the end.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return rig.heard.size() == 4; }, 60000));
    EXPECT_EQ (rig.heard, (std::vector<juce::String> { "spinner Converting...", "hide", "refresh", "contents" }));
    EXPECT_FALSE (rig.editor->active);
    EXPECT_EQ (rig.editor->currentType, 100);
    EXPECT_EQ (rig.shownEditor(), "none");
    // The conversion still holds for the project and the grid. Only the panel stays empty.
    EXPECT_EQ ((int) rig.box (3)[ids::type], 6);
    EXPECT_EQ (rig.context().pageModel.getPadState (2).type, 6);
}

TEST_F (BoxEditorConversion, ToSampleKeepsTheFileAndReopens)
{
    namespace ids = boxEditorTest::ids;

    for (const auto withId : { true, false })
    {
        SCOPED_TRACE (withId ? "with id" : "without id");
        // With the tempo step off, the conversion to a loop is done when the call returns, so the
        // test needs no wait in between.
        rig.context().settings.setProperty (ids::autoConvertTempo, false, nullptr);
        putSample (withId);
        rig.press (2);
        rig.editor->onConvertToLoop();
        ASSERT_EQ ((int) rig.box (3)[ids::type], 6);

        // The conversion to a loop has just written id 3 into the box, so it is taken out again to
        // test the way back without one.
        if (! withId)
            rig.box (3).getDynamicObject()->removeProperty (ids::id);

        rig.heard.clear();
        rig.editor->onConvertToSample();

        const auto& box = rig.box (3);
        EXPECT_EQ ((int) box[ids::type], 5);
        EXPECT_EQ ((int) box[ids::id], 3);
        // obpm came with the conversion to a loop and must not stay behind in a sample box.
        EXPECT_FALSE (box.hasProperty (ids::obpm));
        EXPECT_EQ (box[ids::filePath].toString(), loopFile.getFullPathName());
        EXPECT_EQ (rig.heard, (std::vector<juce::String> { "refresh" }));
        EXPECT_EQ (rig.editor->currentType, 5);
        EXPECT_EQ (rig.context().pageModel.getPadState (2).type, 5);
        EXPECT_TRUE (rig.alerts.empty());
    }
}

TEST (BoxEditorPlayback, AConvertedOrClearedLoopLeavesItsGroupIdleAfterTheNextBlock)
{
    namespace ids = boxEditorTest::ids;

    struct Case
    {
        const char* name;
        // A pointer to a member function, so that both actions run through the same steps below.
        void (BoxEditor::*action)();
        int typeAfter;
    };

    const std::vector<Case> cases {
        { "to sample", &BoxEditor::onConvertToSample, 5 },
        { "clear", &BoxEditor::onClearBox, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        boxEditorTest::Rig rig ({ { 10, R"({"type": 6, "id": 10, "group": 1, "bpm": 120, "length": 4, "filePath": "a.wav", "loop": true})" } });
        auto& processor = rig.processor;
        auto& context = rig.context();
        boxEditorTest::prepareToPlay (processor);
        // 352800 samples are 8 seconds at 44.1 kHz, while the test runs five blocks, about 58 ms.
        // The loop can't end by itself, so if it falls silent the action has stopped it.
        testSupport::addSampleSlot (context, 10, 4 * 88200, 44100.0, [] (int) { return 0.25f; });

        // Played from the grid while the panel is closed.
        context.settings.setProperty (ids::boxEdited, false, nullptr);
        rig.press (9);
        // Press and release together make a full tap on the pad, as a player would give.
        rig.press (9, LaunchpadEvent::padReleased);
        boxEditorTest::runBlocks (processor, 4);
        ASSERT_TRUE (boxEditorTest::slotPlays (context, 10));
        // Group 1 is kept at index 0.
        ASSERT_EQ (processor.loopPlayer.active[0].state, LoopPlayerProcessor::stateStart);
        EXPECT_FALSE (rig.editor->active) << "a press with the panel closed selects nothing";

        context.settings.setProperty (ids::boxEdited, true, nullptr);
        rig.press (9);
        ASSERT_EQ (rig.editor->currentType, 6);
        (rig.editor.get()->*c.action)();
        // The action alone is not enough: the player takes the stop up in its next block.
        boxEditorTest::runBlocks (processor, 1);

        EXPECT_FALSE (boxEditorTest::slotPlays (context, 10));
        EXPECT_EQ (processor.loopPlayer.active[0].state, LoopPlayerProcessor::stateIdle);
        // The pending entry must be idle as well, or a queued loop could start the group again.
        EXPECT_EQ (processor.loopPlayer.pending[0].state, LoopPlayerProcessor::stateIdle);
        EXPECT_EQ ((int) rig.box (10)[ids::type], c.typeAfter);
        processor.releaseResources();
    }
}

TEST (BoxEditorPlayback, ClosingASampleBoxStopsItsSlot)
{
    boxEditorTest::Rig rig ({ { 11, R"({"type": 5, "id": 11, "name": "Shot"})" } });
    auto& processor = rig.processor;
    auto& context = rig.context();
    boxEditorTest::prepareToPlay (processor);
    // One second of sound against three blocks of about 12 ms, so the slot can't run out by
    // itself.
    testSupport::addSampleSlot (context, 11, 44100, 44100.0, [] (int) { return 0.25f; });

    rig.press (10);
    ASSERT_EQ (rig.editor->currentType, 5);
    // Started directly on the player, so the slot is playing while its editor is already open.
    ASSERT_TRUE (processor.samplePlayer.play (11, 127, 0, 0, 0, true));
    boxEditorTest::runBlocks (processor, 2);
    ASSERT_TRUE (boxEditorTest::slotPlays (context, 11));

    EXPECT_TRUE (boxEditorTest::slotPlays (context, 11)) << "selecting alone does not stop it";
    // Pad 20 holds another box, and opening it closes box 11. The closing has to stop the sound,
    // which shows after one more block.
    rig.press (20);
    boxEditorTest::runBlocks (processor, 1);
    EXPECT_FALSE (boxEditorTest::slotPlays (context, 11));
    processor.releaseResources();
}

//==============================================================================
TEST (BoxEditorCache, ClosingASampleOrLoopDeletesOnlyItsSupersededConversions)
{
    struct Case
    {
        const char* name;
        const char* box;
    };

    for (const auto& c : { Case { "sample", R"({"type": 5, "id": 1})" }, Case { "loop", R"({"type": 6, "id": 1, "group": 1})" } })
    {
        SCOPED_TRACE (c.name);
        boxEditorTest::Rig rig ({ { 1, c.box } });
        auto& context = rig.context();
        // The test writes and deletes files in this folder, so it goes no further if the path is
        // not a full one.
        ASSERT_TRUE (juce::File::isAbsolutePath (context.appSettings.cacheFolder));
        const juce::File cache (context.appSettings.cacheFolder);
        ASSERT_TRUE (cache.createDirectory());

        // Makes names of 64 equal hex digits with the ending .wav, the form the panel takes for a
        // cache file. "notes.wav" doesn't have it.
        const auto cacheName = [] (char digit) { return juce::String::repeatedString (juce::String::charToString (digit), 64) + ".wav"; };
        // Each of the five files differs in one respect. This one has a cache name, lies in the
        // cache and is used by no slot, so it is the one that may be deleted.
        const auto superseded = cache.getChildFile (cacheName ('a'));
        const auto current = cache.getChildFile (cacheName ('b'));
        const auto otherBox = cache.getChildFile (cacheName ('c'));
        const auto notACacheName = cache.getChildFile ("notes.wav");
        testSupport::ScopedTempFolder elsewhere ("BoxEditorCache");
        // Has a valid cache name and no slot uses it, so only its place outside the cache folder
        // can keep it.
        const auto outsideTheCache = elsewhere.folder.getChildFile (cacheName ('d'));

        for (const auto& file : { superseded, current, otherBox, notACacheName, outsideTheCache })
            ASSERT_TRUE (file.replaceWithText ("x"));

        // The box's current conversion and another box's are loaded; the first one was replaced.
        for (const auto& [id, file] : { std::pair<int, juce::File> { 1, current }, std::pair<int, juce::File> { 2, otherBox } })
        {
            // The helper returns the slot's index, which is used below to note the file that the
            // slot was loaded from.
            const auto index = testSupport::addSampleSlot (context, id, 100, 44100.0, [] (int) { return 0.1f; });
            const juce::ScopedLock lock (context.slotLock);
            // A file named by a loaded slot is still in use and must stay, whether the slot
            // belongs to this box or to another.
            context.loadedSamples[(size_t) index].cacheFile = file.getFullPathName();
        }

        auto& loader = rig.processor.getSampleLoader();
        // Empties the list before the box opens. The files are added after the press, since
        // opening a sample box would throw out entries made earlier.
        loader.clearWrittenCacheFiles();
        rig.press (0);

        // Conversions written while the box is open (opening a sample box starts a fresh list).
        for (const auto& file : { superseded, current, otherBox, notACacheName, outsideTheCache })
            loader.addWrittenCacheFile (file.getFullPathName());

        EXPECT_TRUE (superseded.existsAsFile()) << "opening deletes nothing";
        // Opening another pad closes box 1, and it is the closing that deletes.
        rig.press (1);

        EXPECT_FALSE (superseded.existsAsFile());
        EXPECT_TRUE (current.existsAsFile());
        EXPECT_TRUE (otherBox.existsAsFile());
        EXPECT_TRUE (notACacheName.existsAsFile());
        EXPECT_TRUE (outsideTheCache.existsAsFile());
        // The name of the deleted file stays in the list too, so closing only reads the list and
        // doesn't shorten it.
        EXPECT_EQ (loader.getWrittenCacheFiles().size(), 5) << "the list stays as it is";

        // These three lie in the cache folder and are kept by the panel, so the test removes them
        // itself before the next row writes them again.
        for (const auto& file : { current, otherBox, notACacheName })
            file.deleteFile();
    }
}

TEST (BoxEditorCache, OtherBoxKindsDeleteNothing)
{
    // Tempo, empty, note and stop boxes: closing one of these must not touch the cache.
    for (const auto* box : { R"({"type": 7})", R"({"type": 0})", R"({"type": 1, "no": 40})", R"({"type": 3})" })
    {
        SCOPED_TRACE (box);
        boxEditorTest::Rig rig ({ { 1, box } });
        const juce::File cache (rig.context().appSettings.cacheFolder);
        ASSERT_TRUE (cache.createDirectory());
        // This file would be deleted on closing a sample or loop box: cache name, cache folder, on
        // the list and in no slot. Only the type of the box can keep it here.
        const auto file = cache.getChildFile (juce::String::repeatedString ("e", 64) + ".wav");
        ASSERT_TRUE (file.replaceWithText ("x"));
        rig.processor.getSampleLoader().addWrittenCacheFile (file.getFullPathName());

        rig.press (0);
        // Closes the box by opening the next one, the same step that deletes in the test above.
        rig.press (1);
        EXPECT_TRUE (file.existsAsFile());
        file.deleteFile();
    }
}
