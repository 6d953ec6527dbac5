// Over 800 lines: the main editor's suites share the AppEditor and MainEditor
// fixtures below (behaviour, processor, editor and the modal codes it heard).
#include "app/AppInterfaceBehaviour.h"
#include "app/TsAudioProcessorEditor.h"
#include "model/BoxType.h"
#include "model/Context.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/Themes.h"

#include "support/MessageLoop.h"
#include "support/UnreadableNames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <thread>

namespace tsAudioProcessorEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

// The order is bottom to top and is part of what the tests compare. "Spinner" is the label that
// childIds() gives that child, so the two spellings have to stay the same.
const juce::StringArray layers { "ModalsOld", "DialogOverlay", "WidgetOverlay", "AlertOverlay", "Spinner" };

// Builds the child list a test expects, in the form childIds() returns. With
// "ControllerPanelEditor" it has seven entries: "-", the panel and the five layers; with an empty
// name the panel's entry is left out and six remain.
juce::StringArray withPanel (const juce::String& panel)
{
    juce::StringArray ids { "-" }; // the command handler, hidden, at the bottom

    if (panel.isNotEmpty())
        ids.add (panel);

    ids.addArray (layers);
    return ids;
}
} // namespace
} // namespace tsAudioProcessorEditorTest

namespace local = tsAudioProcessorEditorTest;

/** Installs the application's behaviour for one test and puts the headless
    defaults, the theme and JUCE's global scale back afterwards. */
class AppEditor : public ::testing::Test
{
protected:
    // As the base class, this runs before MainEditor's processor member is built and its
    // destructor runs after that member is gone. The behaviour is therefore installed for the
    // whole life of the fixture's processor and editor.
    AppEditor() { InterfaceBehaviour::install (std::make_unique<AppInterfaceBehaviour>()); }
    ~AppEditor() override
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        zet::Themes::getInstance().selectThemeByName ("Dark");
        InterfaceBehaviour::install (nullptr);
    }
};

/** A processor and its main editor, with the modal codes recorded in order. */
class MainEditor : public AppEditor
{
protected:
    MainEditor()
    {
        // Subscribing here, before a test makes an editor, also records the codes sent while the
        // editor is being constructed. The callback holds this fixture's address, which is why the
        // destructor has to unsubscribe.
        subscription = context().modalEvents.subscribe ([this] (ModalTypes type, const juce::var&) {
            codes.push_back ((int) type);
        });
    }

    ~MainEditor() override
    {
        // The editor goes first, while the processor, its settings and the subscription still
        // exist. The change of scale below then finds no editor to lay out.
        editor.reset();

        // "config.ini" keeps the scale for the next processor of this process.
        settings().setProperty (local::ids::windowScale, 10000, nullptr);
        context().modalEvents.unsubscribe (subscription);
    }

    // Makes the fixture's editor and returns it. The new editor is created before reset() destroys
    // a previous one, so a test that makes several in turn has to reset the member itself if two
    // must not exist at once.
    TsAudioProcessorEditor& makeEditor()
    {
        editor.reset (dynamic_cast<TsAudioProcessorEditor*> (processor.createEditor()));
        EXPECT_NE (editor, nullptr);
        return *editor;
    }

    Context& context() { return processor.getContext(); }

    // Looks through the codes recorded since the last codes.clear(). Tests clear the list just
    // before the step they measure, so that an earlier code of the same kind cannot satisfy the
    // wait.
    bool seen (ModalTypes code) const { return std::find (codes.begin(), codes.end(), (int) code) != codes.end(); }
    juce::ValueTree& settings() { return context().settings; }

    /** The editor's children, bottom to top, by component ID ("-" for none). */
    juce::StringArray childIds() const
    {
        juce::StringArray result;

        // The spinner is recognised by its address before any ID is looked at, and a child without
        // an ID becomes "-". The result can then be compared directly with the list from
        // withPanel().
        for (auto* child : editor->getChildren())
            result.add (child == &editor->spinner ? "Spinner" : child->getComponentID().isEmpty() ? "-"
                                                                                                  : child->getComponentID());

        return result;
    }

    // The processor is declared before the editor because members are destroyed in reverse order,
    // and an editor must not outlive its processor.
    TsAudioProcessor processor;
    std::unique_ptr<TsAudioProcessorEditor> editor;
    std::vector<int> codes;
    int subscription = -1;
};

//==============================================================================
TEST_F (AppEditor, DestroyingTheEditorRestoresTheDefaultCallbacks)
{
    TsAudioProcessor processor;

    {
        // The inner scope ends the editor's life while the processor lives on, so the checks after
        // it see what the editor's destructor left behind.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        EXPECT_NE (processor.themeChangedCallback, nullptr);
        EXPECT_NE (processor.modulesInitialisedCallback, nullptr);
        EXPECT_NE (processor.alertCallback, nullptr);
        EXPECT_NE (processor.confirmCallback, nullptr);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &dynamic_cast<TsAudioProcessorEditor&> (*editor).lookAndFeel);
    }

    EXPECT_EQ (processor.themeChangedCallback, nullptr);
    EXPECT_EQ (processor.modulesInitialisedCallback, nullptr);
    EXPECT_EQ (dynamic_cast<zet::ZETLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    bool answered = false;
    // The theme and modules callbacks become null, but these two have to stay callable without an
    // editor. They are expected to do nothing: the confirmation gives no answer, and running the
    // message loop for a while brings up no modal component or window.
    processor.confirmCallback ("t", "m", "OK", [&answered] (bool) { answered = true; });
    processor.alertCallback ("t", "m");
    testSupport::runMessageLoopUntil ([] { return false; }, 50);

    EXPECT_FALSE (answered);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}

TEST_F (AppEditor, ProcessorThemesFollowTheRegistry)
{
    TsAudioProcessor processor;
    EXPECT_TRUE (processor.hasEditor());

    auto& themes = zet::Themes::getInstance();

    struct Case
    {
        juce::String name, current;
    };

    // The order matters. "Solarized" is expected to leave the current theme in place, which shows
    // only because "Light" was chosen just before it; the closing "Dark" proves that a later valid
    // name still works.
    for (const auto& c : { Case { "Light", "Light" }, Case { "Solarized", "Light" }, Case { "Dark", "Dark" } })
    {
        processor.setTheme (c.name);
        EXPECT_EQ (processor.getCurrentThemeName(), c.current);
        EXPECT_EQ (themes.theme->name, c.current);
    }
}

//==============================================================================
TEST_F (MainEditor, LayersKeepTheirOrderAndCoverTheEditorAfterEveryLayout)
{
    auto& e = makeEditor();
    EXPECT_EQ (e.getComponentID(), "PluginEditor");
    EXPECT_EQ (e.getName(), "PluginEditor");
    EXPECT_TRUE (e.isOpaque());
    EXPECT_EQ (childIds(), local::withPanel ("ControllerPanelEditor"));
    EXPECT_EQ (e.modalsEditor.dialogOverlay, &e.dialogOverlay);
    EXPECT_TRUE (e.spinner.isAlwaysOnTop());

    struct Case
    {
        int panelType;
        juce::String panel;
    };

    // Type 1 shows the controller panel, type 2 the instrument panel and type 4 neither. The list
    // enters type 2 both from the controller panel the editor starts with and again after a return
    // to it, so a panel left behind or added twice would change the child list.
    for (const auto& c : { Case { 2, "" }, Case { 4, "" }, Case { 1, "ControllerPanelEditor" }, Case { 2, "" } })
    {
        settings().setProperty (local::ids::panelType, c.panelType, nullptr);
        // The layout follows a settings change through a posted message, so the queue has to be
        // delivered before the children are compared.
        ASSERT_TRUE (testSupport::deliverPosted());

        auto expected = local::withPanel (c.panel);

        if (c.panelType == 2)
        {
            expected.insert (1, "-"); // the instrument panel has no ID of its own
        }

        EXPECT_EQ (childIds(), expected) << c.panelType;

        if (c.panelType == 2)
        {
            // The ID list cannot tell one unnamed child from another, so the panel is also checked
            // by address.
            EXPECT_EQ (e.getChildComponent (1), &e.instrumentPanel);
        }

        for (auto* layer : { static_cast<juce::Component*> (&e.modalsOld), static_cast<juce::Component*> (&e.dialogOverlay),
                             static_cast<juce::Component*> (&e.widgetOverlay), static_cast<juce::Component*> (&e.alertOverlay),
                             static_cast<juce::Component*> (&e.spinner) })
        {
            // The bounds are checked while the layers are hidden: a layer has to cover the editor
            // already before something shows it.
            EXPECT_EQ (layer->getBounds(), e.getLocalBounds()) << layer->getComponentID() << " " << c.panelType;
            EXPECT_FALSE (layer->isVisible()) << layer->getComponentID();
        }

        EXPECT_FALSE (e.projectFileHandler.isVisible());
    }

    // A shown spinner stays shown through a relayout.
    context().modalEvents.emit (ModalTypes::ShowSpinner);
    settings().setProperty (local::ids::panelType, 1, nullptr);
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_TRUE (e.spinner.isVisible());
    // The last child is the topmost one, so this checks that the spinner is still above the other
    // layers after the panel has been put back beneath them.
    EXPECT_EQ (e.getChildren().getLast(), &e.spinner);
}

TEST_F (MainEditor, SizeFollowsThePanelTypeAndTheSidePanelKeys)
{
    auto& e = makeEditor();

    struct Case
    {
        int panelType;
        const juce::Identifier* sideKey;
        int width, height;
    };

    // With type 1, any one of the four side keys widens the editor by 474 pixels, from 603 to
    // 1077, at the same height. With type 2 the size is 700 by 400 whether or not a side key is
    // set, as the last row shows with the timeline.
    const Case cases[] = {
        { 1, nullptr, 603, 687 },
        { 1, &local::ids::boxEdited, 1077, 687 },
        { 1, &local::ids::pageEdited, 1077, 687 },
        { 1, &local::ids::timelineActive, 1077, 687 },
        { 1, &local::ids::mediaExplorerActive, 1077, 687 },
        { 2, nullptr, 700, 400 },
        { 2, &local::ids::timelineActive, 700, 400 },
    };

    for (const auto& c : cases)
    {
        // All four keys are written for each row, so nothing carries over from the row before. The
        // comparison is by address: the row's own key becomes true, and a null sideKey matches
        // none and clears them all.
        for (const auto* key : { &local::ids::boxEdited, &local::ids::pageEdited, &local::ids::timelineActive, &local::ids::mediaExplorerActive })
            settings().setProperty (*key, c.sideKey == key, nullptr);

        settings().setProperty (local::ids::panelType, c.panelType, nullptr);
        // The direct call lays out at once, so this test does not need to deliver the posted
        // layouts before it checks the size.
        e.updatePanelLayout();

        const auto key = c.sideKey != nullptr ? c.sideKey->toString() : juce::String ("none");
        EXPECT_EQ (e.getWidth(), c.width) << c.panelType << " " << key;
        EXPECT_EQ (e.getHeight(), c.height) << c.panelType << " " << key;

        // The two panels have different types, and the cast gives both branches of the conditional
        // the common type juce::Component&.
        auto& panel = c.panelType == 1 ? static_cast<juce::Component&> (e.controllerPanel) : e.instrumentPanel;
        EXPECT_EQ (panel.getBounds(), e.getLocalBounds());
        EXPECT_TRUE (panel.isVisible());
    }

    // Any other type keeps the size and shows only the layers.
    for (const auto type : { 4, 0, -1 })
    {
        settings().setProperty (local::ids::panelType, type, nullptr);
        e.updatePanelLayout();
        // The 700 by 400 is what the table's last row, type 2, left behind. If that row changes,
        // these figures have to change with it.
        EXPECT_EQ (e.getBounds().getWidth(), 700) << type;
        EXPECT_EQ (e.getBounds().getHeight(), 400) << type;
        EXPECT_EQ (childIds(), local::withPanel ({})) << type;
    }

    // A missing key has to act like an unknown type: no panel, just the command handler and the
    // layers.
    settings().removeProperty (local::ids::panelType, nullptr);
    e.updatePanelLayout();
    EXPECT_EQ (childIds(), local::withPanel ({}));
}

TEST_F (MainEditor, SwitchingSidePanelsWidensAndNarrowsTheWindow)
{
    auto& e = makeEditor();
    ASSERT_EQ (e.getWidth(), 603);

    struct Step
    {
        ModalTypes code;
        int width;
    };

    // The steps build on one another. The page editor opens while the media explorer is still
    // open, and one ClosePageEditor then brings the width back to 603, so opening one side panel
    // has to replace another and not stack on it.
    for (const auto& step : { Step { ModalTypes::OpenBoxEditor, 1077 }, Step { ModalTypes::CloseBoxEditor, 603 },
                              Step { ModalTypes::OpenMediaExplorer, 1077 }, Step { ModalTypes::OpenPageEditor, 1077 },
                              Step { ModalTypes::ClosePageEditor, 603 }, Step { ModalTypes::OpenTimeline, 1077 },
                              Step { ModalTypes::CloseTimeline, 603 } })
    {
        e.controllerPanel.dispatchControllerPanelEvent (step.code, {});
        ASSERT_TRUE (testSupport::deliverPosted());
        EXPECT_EQ (e.getWidth(), step.width) << (int) step.code;
        // The window and the panel inside it are compared separately, since the editor could take
        // the new width without passing it on to its child.
        EXPECT_EQ (e.controllerPanel.getWidth(), step.width) << (int) step.code;
        EXPECT_EQ (e.getHeight(), 687);
        EXPECT_EQ (childIds(), local::withPanel ("ControllerPanelEditor"));
    }
}

TEST_F (MainEditor, HiddenEditorsAndDialogsAreMadeWhenFirstShown)
{
    auto& e = makeEditor();
    auto& boxes = e.controllerPanel.boxEditor;
    // Making the main editor may build neither a box editor nor a dialog content. The counts below
    // are measured from this empty state.
    EXPECT_TRUE (boxes.getBuiltEditors().empty());
    EXPECT_TRUE (e.modalsEditor.getBuiltContents().empty());

    // The open panel shows "NOTHING SELECTED" without an editor; a press opens the empty box's.
    e.controllerPanel.dispatchControllerPanelEvent (ModalTypes::OpenBoxEditor, {});
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_TRUE (boxes.isVisible());
    EXPECT_TRUE (boxes.getBuiltEditors().empty());

    context().launchpadEvents.emit ({ LaunchpadEvent::padPressed, 12, 127, 0 });
    // The count is asserted before getEmptyEditor() is called, so an editor built by the getter
    // itself could not satisfy it. The dialog check below keeps the same order with
    // getEditBoxContent().
    ASSERT_EQ (boxes.getBuiltEditors().size(), 1u);
    EXPECT_EQ (boxes.getBuiltEditors().front(), &boxes.getEmptyEditor()) << "the default project's box 13 is empty";
    EXPECT_TRUE (boxes.getEmptyEditor().isVisible());
    EXPECT_EQ (boxes.getEmptyEditor().getParentComponent(), &boxes);

    processor.showEditBoxDialog();
    ASSERT_EQ (e.modalsEditor.getBuiltContents().size(), 1u);
    auto& content = e.modalsEditor.getEditBoxContent();
    EXPECT_EQ (e.modalsEditor.getBuiltContents().front(), &content);
    // The content has to be the only open dialog as well as the only one built, and its parent is
    // the overlay, not the modals editor that made it.
    EXPECT_EQ (e.modalsEditor.getOpenDialogs(), std::vector<juce::Component*> { &content });
    EXPECT_EQ (content.getParentComponent(), &e.dialogOverlay);
    EXPECT_TRUE (e.dialogOverlay.isVisible());
}

TEST_F (MainEditor, TheInstrumentPanelStopsTheGridAndCancelsTheLoader)
{
    auto& e = makeEditor();
    EXPECT_TRUE (e.controllerPanel.grid.isActive());

    // The grid, left toolbar, transport, tempo and master-volume displays of the controller panel.
    const auto panelTimers = [&e] {
        // The list is made of base-class pointers so that one loop can ask displays of five
        // different types whether they poll. It is used three times: before the switch, after it
        // and after the way back.
        return std::vector<const PolledTimer*> { &e.controllerPanel.grid, &e.controllerPanel.leftToolbar,
                                                 &e.controllerPanel.player, &e.controllerPanel.tempo,
                                                 &e.controllerPanel.masterVolume };
    };

    for (const auto* timer : panelTimers())
        EXPECT_TRUE (timer->isTimerRunning());

    // Group 0 is what the instrument panel is expected to show as "All" further down; group 3 is
    // shown as its number.
    settings().setProperty (local::ids::groupNo, 0, nullptr);

    // Waiting for a device, the job runs until cancelled.
    auto& loader = processor.getSampleLoader();
    loader.startLoadAllBoxes();
    // Without this the later check that the loader is idle would also pass if the job had never
    // started. The spinner is shown next for the same reason, so that its disappearance proves
    // something.
    ASSERT_TRUE (loader.isBusy());
    context().modalEvents.emit (ModalTypes::ShowSpinner);

    // Left alone, the job would wait for ever. How long the switch takes is
    // bench/MessageThreadTimersBench.cpp's figure.
    settings().setProperty (local::ids::panelType, 2, nullptr);
    ASSERT_TRUE (testSupport::deliverPosted());

    EXPECT_FALSE (loader.isBusy());
    EXPECT_FALSE (e.spinner.isVisible());
    EXPECT_FALSE (e.controllerPanel.grid.isActive());

    // The controller panel's other displays are hidden with it: none polls.
    for (const auto* timer : panelTimers())
        EXPECT_FALSE (timer->isTimerRunning());

    EXPECT_EQ (e.instrumentPanel.panelSelector.text, "Instruent Panel");
    EXPECT_EQ (e.instrumentPanel.groupSelector.text, "All");

    // The group changes before the controller panel comes back, and the instrument panel is then
    // opened a second time. Its text has to show the new group, and the two switches have to leave
    // the stored number at 3.
    settings().setProperty (local::ids::groupNo, 3, nullptr);
    settings().setProperty (local::ids::panelType, 1, nullptr);
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_TRUE (e.controllerPanel.grid.isActive());

    for (const auto* timer : panelTimers())
        EXPECT_TRUE (timer->isTimerRunning());

    settings().setProperty (local::ids::panelType, 2, nullptr);
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (e.instrumentPanel.groupSelector.text, "3");
    EXPECT_EQ ((int) settings()[local::ids::groupNo], 3);
}

//==============================================================================
TEST_F (MainEditor, WindowScaleBecomesTheGlobalScaleOnlyWhenItDiffers)
{
    auto& desktop = juce::Desktop::getInstance();
    auto& e = makeEditor();
    EXPECT_FLOAT_EQ (desktop.getGlobalScaleFactor(), 1.0f);

    // The setting holds the scale times 10000, so 12500 gives 1.25. Zero, a negative number and a
    // missing value all give 1.0. Zero follows 15000 in the list, which shows that the scale goes
    // back to 1.0 and does not stay at 1.5.
    struct Case
    {
        juce::var stored;
        float scale;
    };

    for (const auto& c : { Case { 12500, 1.25f }, Case { 15000, 1.5f }, Case { 0, 1.0f }, Case { -3, 1.0f },
                           Case { 7500, 0.75f }, Case { juce::var(), 1.0f } })
    {
        // A void value stands for a missing key here, so the property is removed and not stored as
        // void.
        if (c.stored.isVoid())
            settings().removeProperty (local::ids::windowScale, nullptr);
        else
            settings().setProperty (local::ids::windowScale, c.stored, nullptr);

        ASSERT_TRUE (testSupport::deliverPosted());
        EXPECT_FLOAT_EQ (desktop.getGlobalScaleFactor(), c.scale) << c.stored.toString();
    }

    // Within the tolerance the desktop is left as it is.
    settings().setProperty (local::ids::windowScale, 12500, nullptr);
    ASSERT_TRUE (testSupport::deliverPosted());
    // This is the next float above 1.25, one FLT_EPSILON away, and counts as equal. The value
    // tried afterwards is four FLT_EPSILON away and counts as different, so the setting's 1.25 is
    // applied again.
    const auto nearly = std::nextafter (1.25f, 2.0f);
    desktop.setGlobalScaleFactor (nearly);
    e.applyWindowScale();
    // EXPECT_FLOAT_EQ accepts a difference of up to four units in the last place and would pass
    // whether or not the scale had been rewritten. The exact comparison is what shows that the
    // desktop was left alone.
    EXPECT_EQ (desktop.getGlobalScaleFactor(), nearly);

    const auto further = 1.25f + 4.0f * FLT_EPSILON;
    desktop.setGlobalScaleFactor (further);
    e.applyWindowScale();
    EXPECT_EQ (desktop.getGlobalScaleFactor(), 1.25f);

    // A host's scale above 0 applies and lays out again, where the setting
    // has the last word; 0 is ignored.
    settings().setProperty (local::ids::windowScale, 20000, nullptr);
    desktop.setGlobalScaleFactor (1.0f);
    // The setting already asks for 2.0, but its posted layout has not been delivered and the
    // desktop was put back to 1.0 by hand. A scale of 0 has to leave that 1.0, which shows that it
    // causes no layout either.
    e.setScaleFactor (0.0f);
    EXPECT_EQ (desktop.getGlobalScaleFactor(), 1.0f);
    e.setScaleFactor (2.0f);
    EXPECT_EQ (desktop.getGlobalScaleFactor(), 2.0f);
    e.setScaleFactor (3.0f);
    // The 3.0 does not last: the layout that follows it applies the setting's 20000, which is 2.0.
    EXPECT_EQ (desktop.getGlobalScaleFactor(), 2.0f);
    ASSERT_TRUE (testSupport::deliverPosted());

    EXPECT_TRUE (TsAudioProcessorEditor::scalesEqual (1.0f, 1.0f));
    // The tolerance has two parts. Next to zero it is absolute, where FLT_MIN still counts as
    // equal and twice that does not; near 1 it is relative, and two FLT_EPSILON are already too
    // far apart.
    EXPECT_TRUE (TsAudioProcessorEditor::scalesEqual (0.0f, FLT_MIN));
    EXPECT_FALSE (TsAudioProcessorEditor::scalesEqual (0.0f, 2.0f * FLT_MIN));
    EXPECT_FALSE (TsAudioProcessorEditor::scalesEqual (1.0f, 1.0f + 2.0f * FLT_EPSILON));
}

//==============================================================================
TEST_F (MainEditor, SpinnerShowsOnceAndHidesOnce)
{
    auto& e = makeEditor();
    auto& bus = context().modalEvents;

    // Builds the object a spinner code carries. juce::var counts references to the DynamicObject,
    // so the object made with new is freed with the last var that holds it.
    auto spinnerPayload = [] (const juce::String& title, const juce::String& message) {
        auto* object = new juce::DynamicObject();
        object->setProperty ("title", title);
        object->setProperty ("message", message);
        return juce::var (object);
    };

    // A hide without a show before it has to leave both the flag and the component as they are.
    bus.emit (ModalTypes::HideSpinner);
    EXPECT_FALSE (e.spinnerShown);
    EXPECT_FALSE (e.spinner.isVisible());

    bus.emit (ModalTypes::ShowSpinner, spinnerPayload ("Loading", "a.wav"));
    EXPECT_TRUE (e.spinnerShown);
    EXPECT_TRUE (e.spinner.isVisible());
    EXPECT_EQ (e.spinner.getTitle(), "Loading");
    EXPECT_EQ (e.spinner.getMessage(), "a.wav");

    // Waits until the fade has begun and the last repaint is done. A repaint found pending after
    // the next message then comes from that message, and the fade has a value above 0 to be
    // compared with.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return e.spinner.getFade() > 0.0f && ! e.spinner.isRepaintPending(); }));
    const auto fade = e.spinner.getFade();

    // The second only changes the texts, and they are repainted; the fade goes on.
    bus.emit (ModalTypes::ShowSpinner, spinnerPayload ("Saving", "b.krv"));
    EXPECT_EQ (e.spinner.getTitle(), "Saving");
    EXPECT_EQ (e.spinner.getMessage(), "b.krv");
    EXPECT_TRUE (e.spinner.isRepaintPending());
    // A second show that restarted the fade would drop it below the value taken before.
    EXPECT_GE (e.spinner.getFade(), fade);

    // Every later message too: each shows at the next tick.
    for (const auto* seconds : { "(9s remaining)", "(8s remaining)" })
    {
        // The pending repaint of the message before has to be finished first; otherwise its flag
        // would still be set and would hide a message that asked for none.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return ! e.spinner.isRepaintPending(); }));
        bus.emit (ModalTypes::ShowSpinner, spinnerPayload ("Waiting for audio device...", seconds));
        EXPECT_EQ (e.spinner.getMessage(), seconds);
        EXPECT_TRUE (e.spinner.isRepaintPending()) << seconds;
    }

    bus.emit (ModalTypes::HideSpinner);
    EXPECT_FALSE (e.spinnerShown);
    EXPECT_FALSE (e.spinner.isVisible());

    // A payload that is no object shows empty texts.
    bus.emit (ModalTypes::ShowSpinner, 42);
    EXPECT_TRUE (e.spinner.isVisible());
    // The texts of the last message have to be cleared as well; otherwise the spinner would still
    // show the waiting message.
    EXPECT_EQ (e.spinner.getTitle(), "");
    EXPECT_EQ (e.spinner.getMessage(), "");
    bus.emit (ModalTypes::HideSpinner);
}

// Checks the order of codes across threads: once a worker has queued something, a code sent from
// the message thread has to wait its turn too. The plain component around the editor is there to
// receive the window title.
TEST_F (MainEditor, CodesFromAnotherThreadArriveInOrderOnTheMessageThread)
{
    auto& e = makeEditor();
    juce::Component window;
    window.addAndMakeVisible (e);

    std::thread worker ([this] {
        context().modalEvents.emit (ModalTypes::ShowSpinner);
        context().modalEvents.emit (ModalTypes::SetWindowTitle, "Worker.krv");
    });
    // Joining first makes sure that both of the worker's codes have been sent before this thread
    // goes on. The message loop has not run since, so neither can have been delivered yet.
    worker.join();

    // Nothing is touched off the message thread; a hide from here queues
    // behind the worker's show.
    EXPECT_FALSE (e.spinner.isVisible());
    context().modalEvents.emit (ModalTypes::HideSpinner);
    EXPECT_FALSE (e.spinnerShown);

    ASSERT_TRUE (testSupport::deliverPosted());
    // Had the hide acted at once, the worker's show would have been delivered after it and the
    // spinner would now be visible.
    EXPECT_FALSE (e.spinnerShown);
    EXPECT_FALSE (e.spinner.isVisible());
    EXPECT_EQ (window.getName(), "Worker.krv");

    // Queue drained: the message thread's codes act at once again.
    context().modalEvents.emit (ModalTypes::ShowSpinner);
    EXPECT_TRUE (e.spinner.isVisible());
    context().modalEvents.emit (ModalTypes::HideSpinner);
    // The editor belongs to the fixture, not to this local component, so it is taken out before
    // the component ends.
    window.removeChildComponent (&e);
}

TEST_F (MainEditor, PostedCodesReachNoDestroyedEditor)
{
    makeEditor();

    // The code is queued while the editor exists and delivered after it has been destroyed. The
    // test passes when the delivery comes to its end without reaching the old editor.
    std::thread worker ([this] { context().modalEvents.emit (ModalTypes::ShowSpinner); });
    worker.join();

    editor.reset();
    EXPECT_TRUE (testSupport::deliverPosted());
}

//==============================================================================
TEST_F (MainEditor, TitleIsPostedHalfASecondAfterConstruction)
{
    juce::Component window;
    window.setName ("Korvani");
    settings().setProperty (local::ids::newProjectName, "Song", nullptr);
    settings().setProperty (local::ids::projectExtension, ".krv", nullptr);

    // Delayed, not at once (JUCE's timer thread may end a delay early by part
    // of its own wait, so the exact 500 ms are not checked).
    window.addAndMakeVisible (makeEditor());
    EXPECT_EQ (window.getName(), "Korvani");
    // Delivering the queue must not change the name yet, which tells a delayed title from one that
    // is merely posted.
    EXPECT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (window.getName(), "Korvani");

    // The 30000 is only an upper limit for a slow machine; the wait ends as soon as the name
    // changes.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&window] { return window.getName() != "Korvani"; }, 30000));
    EXPECT_EQ (window.getName(), "Song.krv");

    // With neither key present the title falls back to "New Project" and ".krv".
    // updateWindowTitle() sets it directly, without another delay.
    settings().removeProperty (local::ids::newProjectName, nullptr);
    settings().removeProperty (local::ids::projectExtension, nullptr);
    editor->updateWindowTitle();
    EXPECT_EQ (window.getName(), "New Project.krv");

    // The payload need not be a string: the number 12 becomes the text "12".
    context().modalEvents.emit (ModalTypes::SetWindowTitle, 12);
    EXPECT_EQ (window.getName(), "12");

    window.removeChildComponent (editor.get());
}

TEST_F (MainEditor, TitleFollowsTheProjectName)
{
    juce::Component window;
    settings().setProperty (local::ids::newProjectName, "New Project", nullptr);
    settings().setProperty (local::ids::projectExtension, ".krv", nullptr);
    window.addAndMakeVisible (makeEditor());

    // What save as, open and new set, in turn; the title is the file name.
    for (const auto* name : { "Song", "Other Song", "New Project" })
    {
        // The name alone changes here; the extension set before the editor was made stays, so
        // "Song" gives "Song.krv".
        settings().setProperty (local::ids::newProjectName, name, nullptr);
        ASSERT_TRUE (testSupport::deliverPosted());
        EXPECT_EQ (window.getName(), juce::String (name) + ".krv");
    }

    // A change of the extension alone has to renew the title too, with the last name of the loop
    // still in place.
    settings().setProperty (local::ids::projectExtension, ".kvx", nullptr);
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (window.getName(), "New Project.kvx");
    settings().removeProperty (local::ids::projectExtension, nullptr);

    window.removeChildComponent (editor.get());
}

TEST_F (MainEditor, TheDelayedTitleReachesNoDestroyedEditor)
{
    makeEditor();
    editor.reset();
    codes.clear();
    // The loop runs for longer than the half second after which the title would be sent. The codes
    // were cleared after the editor was destroyed and the fixture still listens, so a late title
    // would be recorded here.
    testSupport::runMessageLoopUntil ([] { return false; }, 700);
    EXPECT_TRUE (codes.empty());
}

//==============================================================================
TEST_F (MainEditor, StartUpShowsProgressThenHidesReportsAndReopens)
{
    struct Case
    {
        bool timelineActive, timelineEdited, explorerActive;
        std::vector<int> codesAtTheEnd;
        bool timelineEditedAfter;
    };

    // Code 21 comes first in every row, 26 follows where the timeline is active and 44 where the
    // explorer is. The value of timelineEdited at the end follows timelineActive, not its own
    // start: the second row goes from true to false and the last from false to true.
    const Case cases[] = {
        { true, true, false, { 21, 26 }, true },
        { false, true, false, { 21 }, false },
        { false, false, true, { 21, 44 }, false },
        { true, false, true, { 21, 26, 44 }, true },
    };

    std::vector<juce::String> dialogs;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.timelineActive ? "timeline " : "") + (c.timelineEdited ? "edited " : "")
                      + (c.explorerActive ? "explorer" : ""));
        settings().setProperty (local::ids::timelineActive, c.timelineActive, nullptr);
        settings().setProperty (local::ids::timelineEdited, c.timelineEdited, nullptr);
        settings().setProperty (local::ids::mediaExplorerActive, c.explorerActive, nullptr);
        settings().setProperty (local::ids::boxEdited, false, nullptr);
        settings().setProperty (local::ids::pageEdited, false, nullptr);

        // Slowed: the loading job waits for a device that never comes.
        auto& loader = processor.getSampleLoader();
        // Each pass puts a missing sample into box 5 further down, so the project data is replaced
        // before the next load starts.
        context().replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        processor.modulesInitialised = false;
        processor.samplePlayer.loadPending = true;
        loader.startLoadAllBoxes();
        ASSERT_TRUE (loader.isBusy());
        // The loader is busy and refuses this request, but its status title is set all the same.
        // That gives the start-up progress a text to show, since an empty title shows no spinner.
        loader.startOpenLoopFolder (1, "refused while busy, the texts stay", nullptr);
        ASSERT_EQ (loader.getStatusTitle(), "Opening loop directory");

        auto& e = makeEditor();
        codes.clear();
        dialogs.clear();

        // The editor's dialog host fills the opener; each call is counted on its way there.
        auto openDialog = processor.showGenericTextDialog;
        ASSERT_TRUE (openDialog);
        // The wrapper notes the title and then calls the opener that the editor installed. It has
        // to be put in place after makeEditor(), because the editor fills this callback when it is
        // made.
        processor.showGenericTextDialog = [&dialogs, openDialog] (juce::String title, juce::String text, int w, int h) {
            dialogs.push_back (title);
            openDialog (title, text, w, h);
        };

        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return e.spinner.isVisible(); }));
        EXPECT_EQ (e.spinner.getTitle(), loader.getStatusTitle());

        // Initialised but still loading: progress goes on.
        processor.modulesInitialised = true;
        // Clearing the codes here makes the wait below ask for a new show. It proves that the
        // initialised flag alone does not end the progress while a load is pending.
        codes.clear();
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return seen (ModalTypes::ShowSpinner); }));

        // The load ends with an error to report; the audio callback's
        // settlement clears the pending flag.
        loader.cancel();
        auto box = context().getBoxData (5);
        ASSERT_NE (box.getDynamicObject(), nullptr);
        box.getDynamicObject()->setProperty (local::ids::type, static_cast<int> (BoxType::sample));
        box.getDynamicObject()->setProperty (local::ids::id, 5);
        box.getDynamicObject()->setProperty (local::ids::filePath, juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("gone.wav").getFullPathName());
        loader.loadBoxSample (box);
        processor.samplePlayer.loadPending = false;
        codes.clear();

        ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return seen (ModalTypes::HideSpinner); }));

        // Picks the three codes that the table lists and keeps their order and repeats. Other
        // codes recorded meanwhile, such as further progress, do not disturb the comparison, but a
        // second hide would.
        const auto endCodes = [this] {
            auto found = codes;
            found.erase (std::remove_if (found.begin(), found.end(), [] (int code) { return code != 21 && code != 26 && code != 44; }),
                         found.end());
            return found;
        };

        // The end's codes as they come, then a short while in which no other may follow.
        testSupport::runMessageLoopUntil ([&] { return endCodes() == c.codesAtTheEnd; }, 30000);
        testSupport::runMessageLoopUntil ([] { return false; }, 300);
        EXPECT_EQ (endCodes(), c.codesAtTheEnd);
        // Exactly one dialog may have been opened, whatever the number of panels reopened.
        EXPECT_EQ (dialogs, std::vector<juce::String> { "Error loading files" });
        EXPECT_TRUE (e.dialogOverlay.isVisible());
        EXPECT_EQ (e.dialogOverlay.getContent(), &e.modalsEditor.getGenericTextContent());
        EXPECT_EQ (e.dialogOverlay.getFrame().title, "Error loading files");
        EXPECT_EQ ((bool) settings()[local::ids::timelineEdited], c.timelineEditedAfter);
        EXPECT_FALSE (e.spinner.isVisible());

        // The controller panel opened what the keys asked for.
        EXPECT_EQ (e.controllerPanel.mediaExplorer.isVisible(), c.explorerActive);
        EXPECT_EQ ((bool) settings()[local::ids::mediaExplorerActive], c.explorerActive);
        // Either side panel is enough for the wide window. In the last row both were asked for and
        // the width is still 1077.
        EXPECT_EQ (e.getWidth(), c.timelineActive || c.explorerActive ? 1077 : 603);

        // The sequence ran once: the timer stopped.
        codes.clear();
        testSupport::runMessageLoopUntil ([] { return false; }, 300);
        for (const auto code : { ModalTypes::ShowSpinner, ModalTypes::HideSpinner, ModalTypes::OpenTimeline, ModalTypes::OpenMediaExplorer })
            EXPECT_FALSE (seen (code)) << (int) code;

        // The next pass would otherwise create its editor while this one still exists.
        editor.reset();
    }
}

// A first start opens no project: nothing loads and nothing starts the
// modules, so the start-up timer stands instead of polling until a project
// comes, and starts again when the processor reports the modules started.
TEST_F (MainEditor, TheStartUpTimerStandsUntilTheModulesStart)
{
    processor.modulesInitialised = false;
    // With no load pending and the modules not started there is nothing to show progress for. The
    // timer is expected to start with the editor, notice this and stop by itself without sending a
    // hide.
    processor.samplePlayer.loadPending = false;

    auto& e = makeEditor();
    EXPECT_TRUE (e.isStartUpTimerRunning());
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return ! e.isStartUpTimerRunning(); }));
    EXPECT_FALSE (seen (ModalTypes::HideSpinner));

    // The device wait's end: the sequence runs once, and the timer stops.
    processor.markModulesInitialised();
    // The report of the modules has to start the timer again at once, before the message loop
    // runs.
    EXPECT_TRUE (e.isStartUpTimerRunning());
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return seen (ModalTypes::HideSpinner); }));
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return ! e.isStartUpTimerRunning(); }));

    // A later start of the modules (another project) does not run it again.
    codes.clear();
    // The sequence has already run for this editor. Were it to run again, the spinner's hide would
    // be sent a second time, and the codes cleared just above would catch it.
    processor.markModulesInitialised();
    EXPECT_FALSE (e.isStartUpTimerRunning());
    testSupport::runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_FALSE (seen (ModalTypes::HideSpinner));
}

TEST_F (MainEditor, AnEmptyLoaderTitleShowsNoProgress)
{
    processor.modulesInitialised = false;
    // A pending load keeps the start-up from reaching its end, so no hide may come; the loader has
    // no title, so no show may come either. Both counts stay at zero.
    processor.samplePlayer.loadPending = true;
    ASSERT_TRUE (processor.getSampleLoader().getStatusTitle().isEmpty());

    auto& e = makeEditor();
    codes.clear();
    testSupport::runMessageLoopUntil ([] { return false; }, 400);
    EXPECT_EQ (std::count (codes.begin(), codes.end(), (int) ModalTypes::ShowSpinner), 0);
    EXPECT_EQ (std::count (codes.begin(), codes.end(), (int) ModalTypes::HideSpinner), 0);
    EXPECT_FALSE (e.spinner.isVisible());
    processor.samplePlayer.loadPending = false;
}

//==============================================================================
TEST (AppEditorWindowPosition, TitleBarIsBroughtOntoTheScreen)
{
    struct Case
    {
        juce::Point<int> position;
        int frameTop;
        float scale;
        std::optional<juce::Point<int>> moved;
    };

    // Heights from 0 down keep x and only move y; heights between 0 and the frame also raise a
    // negative x to 0, so (-7, 10) becomes (0, 30). The new y is the frame divided by the scale
    // and rounded: 30 / 1.5 is 20 and 20 / 0.75 is 27. The height is compared with the unscaled
    // frame, which is why 25 moves up to 20.
    const Case cases[] = {
        { { -7, -5 }, 30, 1.0f, juce::Point<int> { -7, 30 } },
        { { -7, 0 }, 30, 1.0f, juce::Point<int> { -7, 30 } },
        { { -7, 10 }, 30, 1.0f, juce::Point<int> { 0, 30 } },
        { { 40, 10 }, 30, 1.0f, juce::Point<int> { 40, 30 } },
        { { 40, 29 }, 30, 1.0f, juce::Point<int> { 40, 30 } },
        { { 40, 30 }, 30, 1.0f, std::nullopt },
        { { -40, 200 }, 30, 1.0f, std::nullopt },
        { { 5, -5 }, 30, 1.5f, juce::Point<int> { 5, 20 } },
        { { 5, 25 }, 30, 1.5f, juce::Point<int> { 5, 20 } },
        { { 5, -1 }, 20, 0.75f, juce::Point<int> { 5, 27 } },
        { { 5, 0 }, 0, 1.0f, juce::Point<int> { 5, 0 } },
    };

    // An empty optional means that the window is left alone. That differs from a move to the same
    // place, as in the last row, where (5, 0) is returned for a window already at (5, 0).
    for (const auto& c : cases)
        EXPECT_EQ (TsAudioProcessorEditor::correctedWindowPosition (c.position, c.frameTop, c.scale), c.moved)
            << c.position.toString() << " frame " << c.frameTop << " scale " << c.scale;
}

TEST_F (MainEditor, WindowPositionIsFixedOnceTheEditorSitsInAWindow)
{
    // A scale of 1.0 keeps the expected height simple: 20 / 1.0 is 20.
    settings().setProperty (local::ids::windowScale, 10000, nullptr);
    auto& e = makeEditor();

    // Not in a window yet: retried every half second.
    e.fixWindowPositionIfNeeded();

    // The last argument keeps the window off the desktop, so it has no native window and the test
    // needs no display.
    juce::DocumentWindow window ("Korvani", juce::Colours::black, 0, false);
    window.setTopLeftPosition (-7, -5);
    window.setContentNonOwned (&e, true);

    // Without a native window the frame counts as 20 pixels.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&window] { return window.getY() == 20; }, 30000));
    // The window started above the screen, at y -5, so x is kept as in the first rows of the table
    // above.
    EXPECT_EQ (window.getX(), -7);

    window.clearContentComponent();
}

//==============================================================================
TEST_F (MainEditor, ThemeChangeRecoloursTheWindow)
{
    processor.setTheme ("Dark");
    auto& e = makeEditor();
    // Takes a 4 by 4 patch near the editor's corner, whose pixel (1, 1) is the editor's point (3,
    // 3). The same patch is taken after the switch, so the comparison covers what is painted and
    // not just the colour table.
    const auto darkImage = e.createComponentSnapshot ({ 2, 2, 4, 4 });
    const auto darkWindow = e.lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId);

    processor.setTheme ("Light");
    const auto lightWindow = e.lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId);
    EXPECT_NE (lightWindow, darkWindow);
    // A theme change recolours the one look-and-feel object. The editor and its panel still have
    // to refer to that same object afterwards.
    EXPECT_EQ (&e.getLookAndFeel(), &e.lookAndFeel);
    EXPECT_EQ (&e.controllerPanel.getLookAndFeel(), &e.lookAndFeel);

    const auto lightImage = e.createComponentSnapshot ({ 2, 2, 4, 4 });
    EXPECT_NE (lightImage.getPixelAt (1, 1), darkImage.getPixelAt (1, 1));
}

TEST_F (MainEditor, AlertsAndConfirmationsShowInTheAlertLayer)
{
    auto& e = makeEditor();
    processor.alertCallback ("Oops", "Something went wrong");
    EXPECT_TRUE (e.alertOverlay.isVisible());
    EXPECT_EQ (e.alertOverlay.getAlert().getTitle(), "Oops");
    EXPECT_EQ (e.alertOverlay.getAlert().getMessage(), "Something went wrong");

    // A confirmation replaces the alert; its answer arrives.
    std::optional<bool> answer;
    // The optional starts empty, so a missing answer can be told from a "no". It is captured by
    // reference and has to live until the message loop below has delivered the answer.
    processor.confirmCallback ("Sure?", "Delete it", "Delete", [&answer] (bool yes) { answer = yes; });
    EXPECT_EQ (e.alertOverlay.getAlert().getTitle(), "Sure?");
    EXPECT_EQ (e.alertOverlay.getAlert().getConfirmButton().text, "Delete");

    e.alertOverlay.getAlert().getConfirmButton().onClick();
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&answer] { return answer.has_value(); }));
    EXPECT_TRUE (*answer);
    EXPECT_FALSE (e.alertOverlay.isVisible());
}

// A first run has no saved state: the application restores the processor's
// after its window is up, and the archive on the command line is read then.
TEST_F (MainEditor, AnArchiveRefusedAfterTheWindowIsUpIsAlertedThere)
{
    testSupport::ScopedByteNamedFolder temp ("editor-command-line");
    // The byte 0xe0 followed by a full stop is not valid UTF-8. The message expected below
    // therefore has the bytes ef bf bd in its place, the UTF-8 form of the replacement character
    // U+FFFD.
    const auto path = temp.path() + "/Caf\xe0.krv";
    std::ofstream (path) << "archive";

    // Unlike createEditor(), createEditorIfNeeded() also makes the new editor the processor's
    // active one, as an application's window does.
    editor.reset (dynamic_cast<TsAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    EXPECT_FALSE (editor->alertOverlay.isVisible());

    processor.isStandalone = true;
    processor.getCommandLineParameters = [&path] { return juce::StringArray { testSupport::asJuceKeepsThem (path) }; };
    // The flag is static and so shared by all processors of this process. It is cleared for just
    // this one call, so that the call reads the command line, and set again afterwards so that
    // processors of later tests do not.
    TsAudioProcessor::commandLineArchiveTaken = false;
    // A null pointer with size 0 stands for the missing saved state of a first run.
    processor.setStateInformation (nullptr, 0);
    TsAudioProcessor::commandLineArchiveTaken = true;

    EXPECT_TRUE (editor->alertOverlay.isVisible());
    EXPECT_EQ (editor->alertOverlay.getAlert().getTitle(), "File Loading Error");
    EXPECT_EQ (editor->alertOverlay.getAlert().getMessage(),
               "The project \"" + temp.folder().getFullPathName() + "/Caf\xef\xbf\xbd.krv\" was not opened. Its path has an "
                                                                    "unreadable name, which the program would show and save as another.");
}

TEST_F (AppEditor, ADamagedSavedBeatsFileIsAlertedOnce)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Korvani");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("userbeats.json");
    // The text breaks off inside the array, so it cannot be parsed as JSON. It has to be on disk
    // before the processor is constructed in the scope below.
    ASSERT_TRUE (file.replaceWithText ("{ \"defaultBeats\": [ broken"));

    {
        TsAudioProcessor processor;

        {
            std::unique_ptr<TsAudioProcessorEditor> editor (dynamic_cast<TsAudioProcessorEditor*> (processor.createEditor()));
            ASSERT_NE (editor, nullptr);
            EXPECT_TRUE (editor->alertOverlay.isVisible());
            EXPECT_EQ (editor->alertOverlay.getAlert().getTitle(), "Saved beats");
        }

        // The same processor makes a second editor after the first has shown the alert and gone.
        // The report has to be used up by then, so reopening the editor does not repeat it.
        std::unique_ptr<TsAudioProcessorEditor> second (dynamic_cast<TsAudioProcessorEditor*> (processor.createEditor()));
        EXPECT_FALSE (second->alertOverlay.isVisible());
    }

    // The pattern also matches other files whose names start with "userbeats", not just the one
    // written above. The clean-up waits until the processor is gone and keeps the damaged file
    // from reaching later tests.
    for (const auto& left : folder.findChildFiles (juce::File::findFiles, false, "userbeats*"))
        left.deleteFile();
}
