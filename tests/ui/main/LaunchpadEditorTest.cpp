#include "ui/main/LaunchpadEditor.h"
#include "support/GridPads.h"

#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "model/PositionEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/GridSelection.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <utility>
#include <vector>

namespace launchpadEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

/** A processor and its grid, active and listening, the timer left to the test. */
struct Grid
{
    Grid()
    {
        grid.setBounds (LaunchpadEditor::getPreferredBounds()); // the top row is drawn
        grid.activate();
        grid.stopTimer(); // the ticks are the test's own
        modalId = processor.getContext().modalEvents.subscribe ([this] (ModalTypes type, juce::var) {
            if (type == ModalTypes::SelectionChanged)
                ++selectionChanges;
        });
    }

    ~Grid()
    {
        processor.getContext().modalEvents.unsubscribe (modalId);
        grid.unsubscribeEvents();
    }

    void emit (int type, int index, int velocity = 127)
    {
        processor.getContext().launchpadEvents.emit ({ type, index, (juce::uint8) velocity, 0 });
    }

    TsAudioProcessor processor;
    LaunchpadEditor grid { processor };
    int selectionChanges = 0;
    int modalId = -1;
};

/** The pads that show as held once their states are recomputed. */
std::vector<int> shownHeldPads (LaunchpadEditor& grid)
{
    grid.refreshAllPads();
    return gridPads::heldPads (grid);
}

/** A point over pad (0-63), or off the pads for -1. */
juce::Point<int> pointOver (int pad)
{
    return pad == -1 ? juce::Point<int> { 3, 300 } : juce::Point<int> { 8 + 63 * (pad % 8) + 30, 74 + 63 * (pad / 8) + 30 };
}

} // namespace
} // namespace launchpadEditorTest

TEST (LaunchpadEditor, LayoutOfPadsAndPageButtons)
{
    TsAudioProcessor processor;
    LaunchpadEditor grid (processor);

    EXPECT_EQ (LaunchpadEditor::getPreferredBounds(), juce::Rectangle<int> (583, 583));
    ASSERT_EQ (grid.getNumChildComponents(), 72);
    const auto pads = gridPads::pads (grid);
    const auto pages = gridPads::pages (grid);
    ASSERT_EQ (pads.size(), 64u);
    ASSERT_EQ (pages.size(), 8u);

    for (int j = 0; j < 64; ++j)
    {
        EXPECT_EQ (pads[(size_t) j]->getBounds(),
                   juce::Rectangle<int> (8 + 63 * (j % 8), 74 + 63 * (j / 8), 60, 60))
            << "pad " << j;
        EXPECT_EQ (pads[(size_t) j]->index, j);
        bool self = true, children = true;
        pads[(size_t) j]->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
    }

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (pages[(size_t) i]->getBounds(), juce::Rectangle<int> (515, 74 + 63 * i, 60, 60))
            << "page " << i;

    // Created inactive: not ticking.
    EXPECT_FALSE (grid.isTimerRunning());
    EXPECT_FALSE (grid.isActive());
}

TEST (LaunchpadEditor, TopRowAreaFollowsTheActualSize)
{
    TsAudioProcessor processor;
    LaunchpadEditor grid (processor);

    struct Case
    {
        int w, h;
        juce::Rectangle<int> area;
    };

    for (const auto& c : std::vector<Case> { { 583, 583, { 6, 6, 505, 66 } },
                                             { 300, 40, { 6, 6, 294, 34 } },
                                             { 6, 583, {} },
                                             { 583, 5, {} } })
    {
        grid.setSize (c.w, c.h);
        EXPECT_EQ (grid.getTopRowArea(), c.area) << c.w << " x " << c.h;
    }
}

TEST (LaunchpadEditor, SelectionCoversTheRectangleOrTheEditedBox)
{
    struct Case
    {
        const char* name;
        bool active;
        int left, top, right, bottom;
        bool boxEdited;
        int editedBox;
        std::vector<int> selected;
    };

    for (const auto& c : std::vector<Case> {
             { "nothing", false, 1, 1, 2, 2, false, -1, {} },
             { "2 x 2 rectangle", true, 1, 1, 2, 2, false, -1, { 9, 10, 17, 18 } },
             { "a bound of -1 selects nothing", true, -1, 0, 7, 7, false, -1, {} },
             { "inactive rectangle", false, 0, 0, 7, 7, false, -1, {} },
             { "edited box", false, 0, 0, 0, 0, true, 42, { 42 } },
             { "edited box ignored while no box is edited", false, 0, 0, 0, 0, false, 42, {} },
             { "edited box and rectangle", true, 0, 0, 0, 0, true, 63, { 0, 63 } },
         })
    {
        SCOPED_TRACE (c.name);
        TsAudioProcessor processor;
        LaunchpadEditor grid (processor);
        auto& context = processor.getContext();
        testSupport::selectBoxes (context, c.left, c.top, c.right, c.bottom);
        context.selectionActive = c.active;
        // An event seen while the box editor was open (or not), then a point over the edited box.
        context.settings.setProperty (projectIdentifiers::boxEdited, c.boxEdited, nullptr);
        grid.activate(); // listening for the device
        grid.stopTimer(); // the ticks are the test's own
        context.launchpadEvents.emit ({ LaunchpadEvent::editorToggled, 0, 0, 0 });
        grid.deactivate();
        const auto point = launchpadEditorTest::pointOver (c.editedBox);
        ASSERT_EQ (grid.boxNumberAt (point.x, point.y) == -1, c.editedBox == -1);

        std::vector<int> selected;
        for (int i = 0; i < 64; ++i)
            if (grid.isBoxSelected (i))
                selected.push_back (i);

        EXPECT_EQ (selected, c.selected);
    }
}

TEST (LaunchpadEditor, APulseStepOfAtMostOneHundredthRepaintsNothing)
{
    TsAudioProcessor processor;
    LaunchpadMediaBox box (processor, 0);
    LaunchpadMediaBox::State state;
    state.pulsing = true;
    state.pulse = 0.5f;
    ASSERT_TRUE (box.setState (state));

    struct Case
    {
        float pulse;
        bool changed;
    };

    for (const auto& c : std::vector<Case> { { 0.5f, false }, { 0.51f, false }, { 0.49f, false }, { 0.52f, true } })
    {
        auto next = box.getState();
        next.pulse = c.pulse;
        EXPECT_EQ (box.setState (next), c.changed) << c.pulse;
    }

    // Any other field counts at once.
    auto next = box.getState();
    next.dragged = true;
    EXPECT_TRUE (box.setState (next));
    EXPECT_FALSE (box.setState (next));
}

TEST (LaunchpadEditor, RefreshComputesThePadsDisplayState)
{
    namespace ids = projectIdentifiers;
    TsAudioProcessor processor;
    auto& context = processor.getContext();
    context.projectData = testSupport::makePagesProject ({ { 6, R"({"type": 5, "id": 6, "name": "Shot"})" } });
    context.pageModel.loadPage (context.projectData[ids::pages][0]);
    LaunchpadEditor grid (processor);
    auto& pageModel = context.pageModel;

    // A press in the page editor selects pad 5 and drags its box; the pointer then hovers pad 3.
    context.settings.setProperty (ids::pageEdited, true, nullptr);
    testSupport::MouseDriver mouse (grid);
    const auto centre = [] (int p) { return juce::Point<float> ((float) (8 + 63 * (p % 8) + 30), (float) (74 + 63 * (p / 8) + 30)); };
    mouse.move (centre (5));
    mouse.press (centre (5));
    mouse.move (centre (3));
    ASSERT_TRUE (context.selectionActive);
    ASSERT_EQ ((std::array<int, 4> { context.selectionLeft, context.selectionTop, context.selectionRight, context.selectionBottom }),
               (std::array<int, 4> { 5, 0, 5, 0 }));

    // The drag shows its box's pad 5 as held; pad 3 is held on the device.
    grid.activate(); // listening for the device
    grid.stopTimer(); // the ticks are the test's own
    context.launchpadEvents.emit ({ LaunchpadEvent::padPressed, 3, 127, 0 });
    grid.deactivate();
    grid.timerCallback(); // takes the refresh the press asked for, before the animation's steps
    pageModel.setFlashing (3, true);
    pageModel.setPulsing (5, true);

    // Loops run at 96 as a block published it; five ticks light the blink and pulse to 0.375.
    processor.loopPlayer.running = true;
    processor.loopPlayer.bpm = 96;
    juce::AudioBuffer<float> noSamples;
    juce::MidiBuffer midi;
    processor.loopPlayer.process (noSamples, midi, nullptr);

    for (int tick = 0; tick < 5; ++tick)
        grid.timerCallback();

    grid.refreshAllPads();

    const auto& three = gridPads::pad (grid, 3).getState();
    EXPECT_TRUE (three.hovered && three.held && three.flashOn);
    EXPECT_FALSE (three.pulsing || three.selected || three.dragged);
    EXPECT_EQ (three.pulse, 0.0f);

    const auto& five = gridPads::pad (grid, 5).getState();
    EXPECT_TRUE (five.held && five.pulsing && five.selected && five.dragged && five.transportActive);
    EXPECT_FALSE (five.hovered || five.flashOn);
    EXPECT_FLOAT_EQ (five.pulse, 0.375f);
    EXPECT_EQ (five.projectTempo, 96);

    // Flashing shows only in the lit blink phase, which ends at the tenth tick.
    for (int tick = 0; tick < 5; ++tick)
        grid.timerCallback();

    grid.refreshPad (3);
    EXPECT_FALSE (gridPads::pad (grid, 3).getState().flashOn);

    // Outside 0-63 nothing happens.
    grid.refreshPad (-1);
    grid.refreshPad (64);
    pageModel.clearFlags();
}

TEST (LaunchpadEditor, BoxVarIsThePadOfTheCurrentPage)
{
    TsAudioProcessor processor;
    LaunchpadEditor grid (processor);
    auto& context = processor.getContext();

    struct Case
    {
        juce::var pageNo;
        int pad;
        int expectedPage;
    };

    // A page number outside 0-7 reads as page 0.
    for (const auto& c : std::vector<Case> { { 0, 0, 0 }, { 2, 63, 2 }, { 7, 5, 7 }, { 9, 4, 0 }, { -1, 1, 0 } })
    {
        SCOPED_TRACE (c.pageNo.toString());
        context.settings.setProperty (launchpadEditorTest::ids::pageNo, c.pageNo, nullptr);
        auto& box = grid.getBoxVar (c.pad);
        EXPECT_TRUE (box.isObject());
        EXPECT_EQ (&box, &context.getBoxData (64 * c.expectedPage + c.pad + 1));
    }
}

TEST (LaunchpadEditor, DeviceEventsChangeTheStateOnTheMessageThreadInOrder)
{
    struct Case
    {
        const char* name;
        std::vector<LaunchpadEvent> events;
        bool boxEdited;
        std::vector<int> heldPads, heldTop, heldSide;
        int editedBox;
        int selectionChanges;
    };

    const auto ev = [] (int type, int index) { return LaunchpadEvent { type, index, 127, 0 }; };

    for (const auto& c : std::vector<Case> {
             { "pads", { ev (2, 4), ev (2, 9), ev (3, 4) }, false, { 9 }, {}, {}, -1, 0 },
             { "pads while a box is edited", { ev (2, 4), ev (2, 9), ev (3, 4) }, true, { 9 }, {}, {}, 4, 0 },
             { "top buttons", { ev (4, 1), ev (4, 6), ev (5, 1) }, false, {}, { 6 }, {}, -1, 0 },
             { "side released", { ev (7, 2) }, false, {}, {}, {}, -1, 0 },
             { "keyboard part empties the held pads", { ev (2, 4), ev (8, 3) }, false, {}, {}, {}, -1, 0 },
             { "same keyboard part keeps them", { ev (8, 0), ev (2, 4) }, false, { 4 }, {}, {}, -1, 0 },
             { "editor toggled forgets the edited box", { ev (2, 4), ev (101, 0) }, true, { 4 }, {}, {}, -1, 0 },
         })
    {
        SCOPED_TRACE (c.name);
        launchpadEditorTest::Grid fixture;
        auto& grid = fixture.grid;
        fixture.processor.getContext().settings.setProperty (launchpadEditorTest::ids::boxEdited, c.boxEdited,
                                                             nullptr);

        // From a device thread: nothing changes until the message thread takes them over.
        std::thread device ([&fixture, &c] {
            for (const auto& e : c.events)
                fixture.emit (e.type, e.index, e.velocity);
        });
        device.join();

        EXPECT_TRUE (grid.isRefreshPending());
        // The page buttons change only at a tick, which would take the events over: not read here.
        EXPECT_TRUE (launchpadEditorTest::shownHeldPads (grid).empty() && gridPads::heldTopButtons (grid).empty());
        EXPECT_EQ (fixture.selectionChanges, 0);

        grid.handleDeviceEvents();
        EXPECT_EQ (grid.editedBox(), c.editedBox);
        EXPECT_EQ (fixture.selectionChanges, c.selectionChanges);
        grid.timerCallback(); // shows what the events changed
        EXPECT_EQ (gridPads::heldPads (grid), c.heldPads);
        EXPECT_EQ (gridPads::heldTopButtons (grid), c.heldTop);
        EXPECT_EQ (gridPads::heldPages (grid), c.heldSide);
    }
}

TEST (LaunchpadEditor, TheTickTakesOverWhatADeviceThreadSent)
{
    TsAudioProcessor processor;
    LaunchpadEditor grid (processor);
    grid.setBounds (LaunchpadEditor::getPreferredBounds()); // the top row is drawn
    grid.activate();

    std::thread device ([&processor] {
        auto& bus = processor.getContext().launchpadEvents;
        bus.emit ({ LaunchpadEvent::topButtonPressed, 6, 127, 0 });
        bus.emit ({ LaunchpadEvent::padPressed, 30, 127, 0 });
        bus.emit ({ LaunchpadEvent::padReleased, 30, 0, 0 });
    });
    device.join();

    // Nothing changed on the device's thread; the 50 ms tick takes the events over, in order.
    EXPECT_TRUE (gridPads::heldTopButtons (grid).empty());
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&grid] { return ! gridPads::heldTopButtons (grid).empty(); }, 30000));
    EXPECT_EQ (gridPads::heldTopButtons (grid), (std::vector<int> { 6 }));
    EXPECT_TRUE (launchpadEditorTest::shownHeldPads (grid).empty());
    grid.deactivate();
}

TEST (LaunchpadEditor, MessageThreadEventsAreHandledAtOnceAfterTheOnesHandedOver)
{
    launchpadEditorTest::Grid fixture;
    auto& grid = fixture.grid;

    std::thread device ([&fixture] { fixture.emit (LaunchpadEvent::padPressed, 7); });
    device.join();
    fixture.emit (LaunchpadEvent::padReleased, 7, 0);

    EXPECT_TRUE (launchpadEditorTest::shownHeldPads (grid).empty());
    fixture.emit (LaunchpadEvent::padPressed, 12);
    EXPECT_EQ (launchpadEditorTest::shownHeldPads (grid), (std::vector<int> { 12 }));
}

TEST (LaunchpadEditor, ASideButtonClearsTheSelectionAndTheHeldPads)
{
    // Side buttons switch pages in the controller, which only the audio
    // callback or the message thread may do: this one comes from the screen.
    launchpadEditorTest::Grid fixture;
    auto& grid = fixture.grid;
    auto& context = fixture.processor.getContext();
    const auto padCentre = [] (int pad) { return juce::Point<float> (38.0f + 63.0f * (float) (pad % 8), 104.0f + 63.0f * (float) (pad / 8)); };
    testSupport::MouseDriver mouse (grid);
    context.settings.setProperty (projectIdentifiers::pageEdited, true, nullptr);
    testSupport::selectBoxes (context, 0, 0, 3, 3);
    fixture.emit (LaunchpadEvent::padPressed, 4);

    // A Shift press in the page editor grows the block and keeps the one it
    // started from for a rubber band that follows.
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    mouse.move (padCentre (4));
    mouse.pressWith (padCentre (4), shift);
    ASSERT_EQ (context.selectionRight, 4);
    const auto changesBefore = fixture.selectionChanges;

    fixture.emit (LaunchpadEvent::sideButtonPressed, 2);
    grid.timerCallback(); // shows the held page button
    EXPECT_EQ (gridPads::heldPages (grid), (std::vector<int> { 2 }));
    EXPECT_TRUE (launchpadEditorTest::shownHeldPads (grid).empty());
    EXPECT_FALSE (context.selectionActive);
    EXPECT_EQ (context.selectionLeft, -1);
    EXPECT_EQ (context.selectionBottom, -1);
    EXPECT_EQ (fixture.selectionChanges, changesBefore + 1);

    fixture.emit (LaunchpadEvent::sideButtonReleased, 2, 0);
    grid.timerCallback();
    EXPECT_TRUE (gridPads::heldPages (grid).empty());
    mouse.release (padCentre (4));

    // The Shift record went with the selection: a drag begun off the pads
    // rubber-bands from the last press, here pad 4, to pad 22 alone, without
    // the block from before the Shift press.
    const juce::Point<float> offPads { 3.0f, 300.0f };
    mouse.move (offPads);
    mouse.press (offPads);
    mouse.drag (offPads + juce::Point<float> (126.0f, 126.0f));
    const auto bounds = std::array<int, 4> { context.selectionLeft, context.selectionTop, context.selectionRight,
                                             context.selectionBottom };
    EXPECT_EQ (bounds, (std::array<int, 4> { 4, 0, 6, 2 }));
    mouse.release (offPads + juce::Point<float> (126.0f, 126.0f));
}

TEST (LaunchpadEditor, InactiveGridIgnoresEvents)
{
    launchpadEditorTest::Grid fixture;
    auto& grid = fixture.grid;
    grid.deactivate();
    grid.subscribeEvents(); // listening, but no longer the shown panel
    grid.timerCallback(); // takes the refresh asked for so far
    ASSERT_FALSE (grid.isRefreshPending());

    fixture.emit (LaunchpadEvent::padPressed, 7);
    std::thread device ([&fixture] { fixture.emit (LaunchpadEvent::padPressed, 8); });
    device.join();
    grid.handleDeviceEvents();

    EXPECT_TRUE (launchpadEditorTest::shownHeldPads (grid).empty());
    EXPECT_FALSE (grid.isRefreshPending());
}

TEST (LaunchpadEditor, SubscribingTwiceAddsNothing)
{
    launchpadEditorTest::Grid fixture;
    fixture.grid.subscribeEvents();

    fixture.emit (LaunchpadEvent::sideButtonPressed, 1);
    EXPECT_EQ (fixture.selectionChanges, 1);

    fixture.grid.unsubscribeEvents();
    fixture.emit (LaunchpadEvent::sideButtonPressed, 2);
    EXPECT_EQ (fixture.selectionChanges, 1);
    fixture.grid.timerCallback(); // shows the held page button
    EXPECT_EQ (gridPads::heldPages (fixture.grid), (std::vector<int> { 1 }));
}

TEST (LaunchpadEditor, OtherBusesAndThePageModelMarkTheGridDirty)
{
    launchpadEditorTest::Grid fixture;
    auto& grid = fixture.grid;

    struct Case
    {
        const char* name;
        std::function<void()> emit;
        bool dirty;
    };

    PositionEventBus::PositionInfo playing;
    playing.isPlaying = true;

    for (const auto& c : std::vector<Case> {
             { "page model", [&fixture] { fixture.processor.getContext().pageModel.notifyListeners(); }, true },
             { "player", [] { PlayerEventBus::emit (1, 0, 1, 0, 0); }, true },
             { "transport starts", [&playing] { PositionEventBus::emit (playing); }, true },
             { "transport still playing", [&playing] { PositionEventBus::emit (playing); }, false },
         })
    {
        SCOPED_TRACE (c.name);
        grid.timerCallback(); // takes the refresh asked for so far
        ASSERT_FALSE (grid.isRefreshPending());
        c.emit();
        EXPECT_EQ (grid.isRefreshPending(), c.dirty);
    }
}

TEST (LaunchpadEditor, AnOverflowForgetsWhatWasHeld)
{
    launchpadEditorTest::Grid fixture;
    auto& grid = fixture.grid;
    fixture.emit (LaunchpadEvent::topButtonPressed, 2);
    ASSERT_EQ (gridPads::heldTopButtons (grid), (std::vector<int> { 2 }));
    grid.timerCallback(); // takes the refresh asked for so far
    ASSERT_FALSE (grid.isRefreshPending());

    std::thread device ([&fixture] {
        for (int i = 0; i < LaunchpadEventHandOver::capacity + 10; ++i)
            fixture.emit (LaunchpadEvent::padPressed, i % 64);
    });
    device.join();

    grid.handleDeviceEvents();
    EXPECT_TRUE (grid.isRefreshPending());
    EXPECT_TRUE (launchpadEditorTest::shownHeldPads (grid).empty());
    EXPECT_TRUE (gridPads::heldTopButtons (grid).empty());
}

TEST (LaunchpadEditor, APressWhoseReleaseWasDroppedDuringADrainIsForgotten)
{
    // The device fills the ring while the message thread drains it: a press
    // gets in, its release is dropped. The press is handled on a later call,
    // and the overflow must still clear it then.
    launchpadEditorTest::Grid fixture;
    auto& processor = fixture.processor;
    auto& grid = fixture.grid;
    auto& context = processor.getContext();
    processor.setPlayConfigDetails (0, 2, 44100.0, 256);
    processor.prepareToPlay (44100.0, 256);
    processor.settings->setProperty (launchpadEditorTest::ids::launchpadType, 3, nullptr);

    // Programmer-mode messages: pad 5 is note 86, pad 6 note 87, side button 1 controller 79.
    const auto playBlock = [&processor] (const std::vector<juce::MidiMessage>& messages) {
        std::thread device ([&processor, &messages] {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;

            for (const auto& m : messages)
                midi.addEvent (m, 0);

            processor.processBlock (buffer, midi);
        });
        device.join();
    };

    std::vector<juce::MidiMessage> flood { juce::MidiMessage::noteOn (1, 86, (juce::uint8) 100) };

    for (int i = 0; i < LaunchpadEventHandOver::capacity / 2 + 10; ++i)
    {
        flood.push_back (juce::MidiMessage::noteOn (1, 87, (juce::uint8) 100));
        flood.push_back (juce::MidiMessage::noteOn (1, 87, (juce::uint8) 0));
    }

    flood.push_back (juce::MidiMessage::noteOn (1, 86, (juce::uint8) 0));

    // A side button's press clears the selection, which the handler announces mid-drain.
    bool flooded = false;
    const auto id = context.modalEvents.subscribe ([&] (ModalTypes type, juce::var) {
        if (type == ModalTypes::SelectionChanged && ! std::exchange (flooded, true))
            playBlock (flood);
    });

    playBlock ({ juce::MidiMessage::controllerEvent (1, 79, 127) });
    grid.handleDeviceEvents();
    ASSERT_TRUE (flooded);
    grid.handleDeviceEvents();
    context.modalEvents.unsubscribe (id);
    processor.releaseResources();

    grid.timerCallback(); // shows what is held
    EXPECT_TRUE (gridPads::heldPads (grid).empty());
    EXPECT_TRUE (gridPads::heldPages (grid).empty());
}

TEST (LaunchpadEditor, ActivationStartsTheTimerAndListening)
{
    TsAudioProcessor processor;
    LaunchpadEditor grid (processor);

    grid.activate();
    EXPECT_TRUE (grid.isActive());
    EXPECT_TRUE (grid.isTimerRunning());
    EXPECT_EQ (grid.getTimerInterval(), 50);
    processor.getContext().launchpadEvents.emit ({ LaunchpadEvent::padPressed, 3, 127, 0 });
    EXPECT_EQ (launchpadEditorTest::shownHeldPads (grid), (std::vector<int> { 3 }));

    grid.deactivate();
    EXPECT_FALSE (grid.isActive());
    EXPECT_FALSE (grid.isTimerRunning());
    processor.getContext().launchpadEvents.emit ({ LaunchpadEvent::padPressed, 4, 127, 0 });
    EXPECT_EQ (launchpadEditorTest::shownHeldPads (grid), (std::vector<int> { 3 }));
}
