/*
 * Drives the Launchpad grid with simulated mouse input and checks what comes out: events on the
 * Launchpad bus, selection changes, project edits and playback state. A fixture owns a processor,
 * the grid and a mouse driver, and its recorded state is what most tests compare after a gesture.
 * Gestures move the pointer before pressing, because a press acts on what the last move hovered.
 * Settings flags switch the grid between sending events, selecting and moving boxes, and dragging
 * boxes out to the timeline. Pads count from 0 and box ids from 1, so on page 0 the box with id 10
 * sits on pad 9.
 */
#include "ui/main/LaunchpadEditor.h"
#include "support/GridPads.h"

#include "model/Identifiers.h"
#include "PlayingProcessor.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/JsonHelpers.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <vector>

namespace launchpadEditorMouseTest
{
namespace
{
namespace ids = projectIdentifiers;

/** (kind, index, velocity, sample offset) of an event on the Launchpad bus. */
using Sent = std::array<int, 4>;

/** A processor with a project of the given boxes (JSON by box id) on page
    0, its grid active and listening, recording what reaches the Launchpad
    bus and how often the selection changed.
*/
struct Grid
{
    // The member initialisers have already built the grid on an empty context when this body runs,
    // so the project is put in place and its first page loaded before the grid is activated. The
    // recorders subscribe last, which keeps whatever the setup emits out of the recorded events
    // and the selection count.
    explicit Grid (const std::vector<std::pair<int, const char*>>& boxes = {})
    {
        auto& context = processor.getContext();
        context.projectData = testSupport::makePagesProject (boxes);
        context.pageModel.loadPage (context.projectData[ids::pages][0]);
        grid.activate();
        grid.stopTimer(); // the ticks are the test's own
        launchpadId = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) {
            sent.push_back ({ e.type, e.index, e.velocity, e.sampleOffset });
        });
        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var) {
            if (type == ModalTypes::SelectionChanged)
                ++selectionChanges;
        });
    }

    // Both recorders capture this, so they must leave the buses before the members go. The grid
    // gives up its own subscriptions here as well, while the processor whose context holds the
    // buses is still alive.
    ~Grid()
    {
        auto& context = processor.getContext();
        context.launchpadEvents.unsubscribe (launchpadId);
        context.modalEvents.unsubscribe (modalId);
        grid.unsubscribeEvents();
    }

    // Modes are independent flags in the settings, not one exclusive value: the timeline gestures
    // need two of them on together. Passing false for on switches a flag back off within the same
    // fixture.
    void setMode (const juce::Identifier& key, bool on = true)
    {
        processor.getContext().settings.setProperty (key, on, nullptr);
    }

    /** A plain click: the pointer moves there, presses and releases. */
    void click (juce::Point<float> p)
    {
        // Without this move the press would find no hovered pad or button and send nothing, as the
        // hover test shows for a press after the pointer left.
        mouse.move (p);
        mouse.click (p);
    }

    /** Press at from, drag through the points, release at the last one. */
    void drag (juce::Point<float> from, const std::vector<juce::Point<float>>& through)
    {
        // The list of points needs at least one entry, since the release reads the last one. Grid
        // coordinates outside the grid are allowed, which the timeline drag uses.
        mouse.move (from);
        mouse.press (from);
        for (auto p : through)
            mouse.drag (p);
        mouse.release (through.back());
    }

    /** A press with these modifiers at p, after the pointer moved there. */
    void pressWith (juce::Point<float> p, juce::ModifierKeys mods)
    {
        // The button stays down afterwards. The caller has to release it, as the rubber band below
        // and the shift gesture do.
        mouse.move (p);
        mouse.pressWith (p, mods);
    }

    /** A rubber band: a right-button press at from, dragged to to and released. */
    void rubberBand (juce::Point<float> from, juce::Point<float> to)
    {
        pressWith (from, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        mouse.drag (to);
        mouse.release (to);
    }

    // Takes the pad index, not the box id: box (0) reads the entry that a project built with id 1
    // filled. It returns a reference obtained from the grid at the time of the call, so call it
    // again after a move.
    juce::var& box (int pad) { return grid.getBoxVar (pad); }

    // Column and row bounds in the order left, top, right, bottom, both ends included. A single
    // selected pad 9 gives { 1, 1, 1, 1 }. Check the context's selectionActive separately, because
    // the bounds alone do not tell whether a selection exists.
    std::array<int, 4> selection()
    {
        auto& c = processor.getContext();
        return { c.selectionLeft, c.selectionTop, c.selectionRight, c.selectionBottom };
    }

    // The declaration order matters. The grid is built from the processor and the mouse driver
    // from the grid, and destruction runs the other way round, so neither outlives what it refers
    // to.
    TsAudioProcessor processor;
    LaunchpadEditor grid { processor };
    testSupport::MouseDriver mouse { grid };
    std::vector<Sent> sent;
    int selectionChanges = 0;
    int launchpadId = -1;
    int modalId = -1;
};

/** The centre of pad p in grid coordinates. */
juce::Point<float> padCentre (int p)
{
    // Pads repeat every 63 pixels from (8, 74), eight to a row, and 30 pixels further in is the
    // middle. Pad 9 is column 1, row 1, which gives (101, 167).
    return { (float) (8 + 63 * (p % 8) + 30), (float) (74 + 63 * (p / 8) + 30) };
}
} // namespace
} // namespace launchpadEditorMouseTest

// Each row builds a new fixture, so no hover or pressed state carries over. In the expected events
// a pad gives type 2 on press and 3 on release, a top button 4 and 5, with velocity 127 going down
// and 0 coming up.
TEST (LaunchpadEditorMouse, ClicksInNormalModeSendWhatTheDeviceSends)
{
    using launchpadEditorMouseTest::Sent;

    struct Case
    {
        const char* name;
        juce::Point<float> at;
        std::vector<Sent> sent;
    };

    // The points follow from the 63 pixel pitch: 479 = 8 + 7 * 63 + 30 and 545 = 74 + 7 * 63 + 30
    // is the middle of pad 63, and 227 = 8 + 3 * 63 + 30 is the middle of top button 3. At x = 69
    // the pointer is two pixels short of pad 1, which starts at 71.
    for (const auto& c : std::vector<Case> {
             { "first pad", { 38.0f, 104.0f }, { { 2, 0, 127, 0 }, { 3, 0, 0, 0 } } },
             { "last pad", { 479.0f, 545.0f }, { { 2, 63, 127, 0 }, { 3, 63, 0, 0 } } },
             { "top button 3", { 227.0f, 38.0f }, { { 4, 3, 127, 0 }, { 5, 3, 0, 0 } } },
             { "between two pads", { 69.0f, 104.0f }, {} },
             { "the page column's caption", { 545.0f, 40.0f }, {} },
         })
    {
        SCOPED_TRACE (c.name);
        launchpadEditorMouseTest::Grid fixture;
        fixture.click (c.at);
        EXPECT_EQ (fixture.sent, c.sent);

        // No press is left to release: a further release sends nothing.
        fixture.mouse.release (c.at);
        EXPECT_EQ (fixture.sent, c.sent);
    }
}

// Two drivers are at work: one feeds the page button in the button's own coordinates, the
// fixture's feeds the grid. The same spot is pressed through both, and the events must come from
// the button's path alone, or one click would be sent twice.
TEST (LaunchpadEditorMouse, PageButtonsSendSideButtonEventsThemselves)
{
    launchpadEditorMouseTest::Grid fixture;
    auto& page = gridPads::page (fixture.grid, 5);
    // Ties the two coordinate systems together: (30, 30) inside page button 5 is (545, 419) in the
    // grid, where 419 = 74 + 5 * 63 + 30. The later press on the grid relies on hitting this very
    // spot.
    ASSERT_EQ (fixture.grid.getLocalPoint (&page, juce::Point<int> (30, 30)), juce::Point<int> (545, 419));

    // The grid listens to its page buttons and ignores their presses itself.
    testSupport::MouseDriver mouse (page);
    mouse.move ({ 30.0f, 30.0f });
    mouse.click ({ 30.0f, 30.0f });

    using launchpadEditorMouseTest::Sent;
    EXPECT_EQ (fixture.sent, (std::vector<Sent> { { 6, 5, 127, 0 }, { 7, 5, 0, 0 } }));

    // The grid hovers no button of its own meanwhile: a press on it there sends nothing.
    fixture.sent.clear();
    fixture.mouse.click ({ 545.0f, 419.0f });
    EXPECT_TRUE (fixture.sent.empty());
}

// One fixture serves all rows, so the order inside the loop matters: the slot is set playing
// again, the pointer moves, the record is emptied, and then the press is judged. The expected
// event is worked out from the hover target in the row, with -1 meaning that nothing of that kind
// is hovered.
TEST (LaunchpadEditorMouse, HoverFollowsThePointerAndTheStopHotspot)
{
    // Pad 9 holds a playing sample: a press in its stop hotspot stops it and sends nothing.
    launchpadEditorMouseTest::Grid fixture ({ { 10, R"({"type": 5, "id": 10, "name": "Shot"})" } });
    auto& grid = fixture.grid;
    auto& context = fixture.processor.getContext();
    testSupport::addSampleSlot (context, 10, 1000, 48000.0, [] (int) { return 0.0f; });

    struct Case
    {
        juce::Point<float> at;
        int top, side, pad;
        bool hotspot;
    };

    using launchpadEditorMouseTest::Sent;

    // Pad 9 starts at (71, 137): its hotspot is (74, 140) to (82, 148).
    for (const auto& c : std::vector<Case> { { { 74.0f, 140.0f }, -1, -1, 9, true },
                                             { { 82.0f, 148.0f }, -1, -1, 9, true },
                                             { { 83.0f, 148.0f }, -1, -1, 9, false },
                                             { { 73.0f, 140.0f }, -1, -1, 9, false },
                                             { { 40.0f, 30.0f }, 0, -1, -1, false },
                                             { { 40.0f, 104.0f }, -1, -1, 0, false },
                                             { { 513.0f, 300.0f }, -1, -1, -1, false },
                                             // The page column's last pixel column, which no page button covers.
                                             { { 575.0f, 100.0f }, -1, 0, -1, false } })
    {
        SCOPED_TRACE (c.at.toString());
        {
            const juce::ScopedLock lock (context.slotLock);
            // Needed anew in every pass, because the hotspot rows stop the sample and the hotspot
            // takes the press away from the pad only while the box plays.
            context.getSlot (10).playing = true;
        }

        // A press acts on what the pointer hovers: the top button, the side
        // button or the pad, and on pad 9 only outside its hotspot.
        fixture.mouse.move (c.at);
        fixture.sent.clear();
        fixture.mouse.press (c.at);
        std::vector<Sent> expected;

        if (c.top != -1)
            expected.push_back ({ 4, c.top, 127, 0 });
        else if (c.side != -1)
            expected.push_back ({ 6, c.side, 127, 0 });
        else if (c.pad != -1 && ! c.hotspot)
            expected.push_back ({ 2, c.pad, 127, 0 });

        // Compared before the release, so that a single press event, or none, is expected here.
        EXPECT_EQ (fixture.sent, expected);
        fixture.mouse.release (c.at);

        // Hovering is independent of the hotspot: pad 9 still shows as hovered when the press
        // there is swallowed.
        if (c.pad != -1)
        {
            EXPECT_TRUE (gridPads::pad (grid, c.pad).getState().hovered);
        }
    }

    fixture.mouse.move (launchpadEditorMouseTest::padCentre (20));
    EXPECT_TRUE (gridPads::pad (grid, 20).getState().hovered);
    // Leaving the grid must clear the hover state, otherwise the next press would still act on pad
    // 20 although the pointer is elsewhere.
    fixture.mouse.exit ({ 600.0f, 600.0f });
    EXPECT_FALSE (gridPads::pad (grid, 20).getState().hovered);

    // Nothing is hovered any more: a press without a move sends nothing.
    fixture.sent.clear();
    fixture.mouse.click (launchpadEditorMouseTest::padCentre (20));
    EXPECT_TRUE (fixture.sent.empty());
}

// Gestures run in page edit mode on a full page and are judged by the resulting rectangle. A click
// toggles: it selects the pad under it, or clears the selection if the pad is already inside. With
// shift the rectangle grows from the pad selected first, so pads 9 and 27 give columns 1 to 3 and
// rows 1 to 3.
TEST (LaunchpadEditorMouse, PageEditSelectionGestures)
{
    using launchpadEditorMouseTest::padCentre;
    using Selection = std::array<int, 4>;

    struct Case
    {
        const char* name;
        std::function<void (launchpadEditorMouseTest::Grid&)> gesture;
        bool active;
        Selection selection;
    };

    // The modifiers describe the whole state of the press, so the left button has to be included
    // next to shift.
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    for (const auto& c : std::vector<Case> {
             { "a click on a box selects it",
               [] (auto& f) { f.click (padCentre (9)); },
               true,
               { 1, 1, 1, 1 } },
             { "a click on another box moves the selection",
               [] (auto& f) {
        f.click (padCentre (9));
        f.click (padCentre (10));
              },
               true,
               { 2, 1, 2, 1 } },
             { "a click inside the selection clears it",
               [] (auto& f) {
        f.click (padCentre (9));
        f.click (padCentre (9));
              },
               false,
               { -1, -1, -1, -1 } },
         { "shift extends the rectangle", [shift] (auto& f) {
              f.click (padCentre (9));
              f.pressWith (padCentre (27), shift);
              f.mouse.release (padCentre (27));
          },
           true,
           { 1, 1, 3, 3 } },
         { "rubber band to (300, 190)", [] (auto& f) { f.rubberBand ({ 100.0f, 100.0f }, { 300.0f, 190.0f }); }, true, { 1, 0, 4, 1 } }, { "rubber band to (300, 200)", [] (auto& f) { f.rubberBand ({ 100.0f, 100.0f }, { 300.0f, 200.0f }); }, true, { 1, 0, 4, 2 } },
    })
    {
        SCOPED_TRACE (c.name);
        // Boxes everywhere, so the release does not trim the rectangle.
        std::vector<std::pair<int, const char*>> boxes;
        for (int id = 1; id <= 64; ++id)
            boxes.emplace_back (id, R"({"type": 7, "bpm": 120})");

        launchpadEditorMouseTest::Grid fixture (boxes);
        fixture.setMode (projectIdentifiers::pageEdited);
        c.gesture (fixture);

        EXPECT_EQ (fixture.processor.getContext().selectionActive, c.active);
        // The bounds are compared only for an active selection; the -1 entries in the cleared case
        // are not checked.
        if (c.active)
        {
            EXPECT_EQ (fixture.selection(), c.selection);
        }

        // Edits send nothing to the controller, not even a release.
        EXPECT_TRUE (fixture.sent.empty());
    }
}

// Both rows draw the same band, which covers columns 1 to 4 and rows 0 to 3 before the release.
// Boxes 11 and 20 sit on pads 10 and 19, at column 2, row 1 and column 3, row 2, so trimming
// leaves { 2, 1, 3, 2 }. With no box at all the top-left pad of the band stays selected.
TEST (LaunchpadEditorMouse, ReleaseTidiesTheSelection)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, const char*>> boxes;
        std::array<int, 4> selection;
    };

    for (const auto& c : std::vector<Case> {
             { "all empty shrinks to the top-left pad", {}, { 1, 0, 1, 0 } },
             { "empty border rows and columns go", { { 11, R"({"type": 7})" }, { 20, R"({"type": 7})" } }, { 2, 1, 3, 2 } },
         })
    {
        SCOPED_TRACE (c.name);
        launchpadEditorMouseTest::Grid fixture (c.boxes);
        fixture.setMode (projectIdentifiers::pageEdited);
        fixture.rubberBand ({ 100.0f, 100.0f }, { 300.0f, 300.0f });
        EXPECT_EQ (fixture.selection(), c.selection);
        EXPECT_GE (fixture.selectionChanges, 1);
    }
}

// The targets overlap the sources: A goes from pad 0 to pad 1, which B leaves for pad 2. A move
// that did not account for this would overwrite B or its sample slot. If a box outside the
// selection occupies a target pad, the whole move is refused and nothing changes.
TEST (LaunchpadEditorMouse, MovingTwoBoxesOneColumnRight)
{
    using launchpadEditorMouseTest::padCentre;

    struct Case
    {
        const char* name;
        std::vector<std::pair<int, const char*>> boxes;
        bool moved;
    };

    for (const auto& c : std::vector<Case> {
             { "onto a free pad",
               { { 1, R"({"type": 5, "id": 1, "name": "A"})" }, { 2, R"({"type": 5, "id": 2, "name": "B"})" } },
               true },
             { "onto a box",
               { { 1, R"({"type": 5, "id": 1, "name": "A"})" },
                 { 2, R"({"type": 5, "id": 2, "name": "B"})" },
                 { 3, R"({"type": 7, "bpm": 90})" } },
               false },
         })
    {
        SCOPED_TRACE (c.name);
        launchpadEditorMouseTest::Grid fixture (c.boxes);
        auto& context = fixture.processor.getContext();
        fixture.setMode (projectIdentifiers::pageEdited);
        testSupport::addSampleSlot (context, 1, 100, 48000.0, [] (int) { return 0.5f; });
        testSupport::addSampleSlot (context, 2, 100, 48000.0, [] (int) { return 0.5f; });
        // Serialised before the gestures, so the refused case can compare the complete project and
        // not just the pads involved.
        const auto before = juce::JSON::toString (context.projectData);

        // Select pads 0 and 1 with a rubber band, then drag them by one pad.
        fixture.rubberBand ({ 38.0f, 104.0f }, { 101.0f, 104.0f });
        ASSERT_EQ (fixture.selection(), (std::array<int, 4> { 0, 0, 1, 0 }));
        fixture.sent.clear();
        // Pressing on pad 0 and letting go on pad 1 is an offset of one column, applied to both
        // selected boxes.
        fixture.drag (padCentre (0), { padCentre (1) });

        // The drag is over: no pad shows as dragged.
        for (auto* pad : gridPads::pads (fixture.grid))
            EXPECT_FALSE (pad->getState().dragged);

        EXPECT_TRUE (gridPads::heldPads (fixture.grid).empty());
        // Expected in both cases, also when the drop was refused.
        EXPECT_TRUE (context.history.canUndo());

        if (c.moved)
        {
            // Type 0 marks the pad that was left as empty. Ids belong to the pads, so a moved box
            // takes the id of its new place: A becomes 2 and B becomes 3.
            EXPECT_EQ ((int) fixture.box (0)[projectIdentifiers::type], 0);
            EXPECT_EQ (fixture.box (1)[projectIdentifiers::name].toString(), "A");
            EXPECT_EQ ((int) fixture.box (1)[projectIdentifiers::id], 2);
            EXPECT_EQ (fixture.box (2)[projectIdentifiers::name].toString(), "B");
            EXPECT_EQ ((int) fixture.box (2)[projectIdentifiers::id], 3);
            EXPECT_FALSE (context.selectionActive);
            EXPECT_EQ (fixture.sent, (std::vector<launchpadEditorMouseTest::Sent> { { 16, 0, 0, 0 } }));

            // The slots follow their boxes.
            const juce::ScopedLock lock (context.slotLock);
            // Slot 2 exists before and after the move, but slot 1 gone and slot 3 present show
            // that both were shifted.
            EXPECT_FALSE (context.hasSlot (1));
            EXPECT_TRUE (context.hasSlot (2));
            EXPECT_TRUE (context.hasSlot (3));
        }
        else
        {
            EXPECT_EQ (juce::JSON::toString (context.projectData), before);
            EXPECT_TRUE (fixture.sent.empty());
        }
    }
}

// With the timeline active and edited, a press on a box starts a drag that is reported through the
// context's callbacks instead of the bus. The receiver gets the box at the start, then the pointer
// positions, then one end.
TEST (LaunchpadEditorMouse, TimelineModeDragsABoxOut)
{
    using launchpadEditorMouseTest::padCentre;
    launchpadEditorMouseTest::Grid fixture ({ { 10, R"({"type": 6, "id": 10, "name": "Loop"})" } });
    auto& context = fixture.processor.getContext();
    fixture.setMode (projectIdentifiers::timelineActive);
    fixture.setMode (projectIdentifiers::timelineEdited);

    juce::var started;
    std::vector<juce::Point<int>> moves;
    int ends = 0;
    context.onGridDragStart = [&started] (juce::var box) { started = box; };
    context.onGridDragMove = [&moves] (int x, int y) { moves.push_back ({ x, y }); };
    context.onGridDragEnd = [&ends] { ++ends; };

    // An empty pad starts nothing.
    fixture.click (padCentre (0));
    EXPECT_TRUE (started.isVoid());
    EXPECT_EQ (ends, 0);

    fixture.drag (padCentre (9), { { 200.0f, 150.0f }, { 700.0f, 160.0f } });
    EXPECT_EQ (started[projectIdentifiers::name].toString(), "Loop");
    // The callback receives a separate object, so a receiver that changes it does not alter the
    // box in the project.
    EXPECT_NE (started.getDynamicObject(), fixture.box (9).getDynamicObject());
    // Positions are passed on in grid coordinates without clamping: 700 is beyond the page column
    // and still arrives.
    EXPECT_EQ (moves, (std::vector<juce::Point<int>> { { 200, 150 }, { 700, 160 } }));
    EXPECT_EQ (ends, 1);

    // The drag is over: the pad no longer shows as dragged once refreshed.
    EXPECT_TRUE (gridPads::pad (fixture.grid, 9).getState().dragged);
    fixture.grid.refreshAllPads();

    for (auto* pad : gridPads::pads (fixture.grid))
        EXPECT_FALSE (pad->getState().dragged);

    EXPECT_TRUE (fixture.sent.empty());

    // The callbacks refer to locals that are destroyed before the fixture, so they are removed
    // while those still exist.
    context.onGridDragStart = nullptr;
    context.onGridDragMove = nullptr;
    context.onGridDragEnd = nullptr;
}

// The mode names double as the settings keys, apart from "normal", which sets no flag. The wheel
// event goes straight to the grid and has to reach the callback once, with its delta unchanged.
TEST (LaunchpadEditorMouse, TheWheelReachesTheTimelineInEveryMode)
{
    for (const auto* mode : { "normal", "pageEdited", "timelineActive", "boxEdited" })
    {
        SCOPED_TRACE (mode);
        launchpadEditorMouseTest::Grid fixture;
        if (juce::String (mode) != "normal")
            fixture.setMode (juce::Identifier (mode));

        int wheels = 0;
        float delta = 0.0f;
        fixture.processor.getContext().onGridMouseWheel = [&] (const juce::MouseEvent&, const juce::MouseWheelDetails& w) {
            ++wheels;
            delta = w.deltaY;
        };

        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 0.25f;
        fixture.grid.mouseWheelMove (fixture.mouse.event ({ 100.0f, 100.0f }, {}, false), wheel);
        EXPECT_EQ (wheels, 1);
        EXPECT_EQ (delta, 0.25f);
        fixture.processor.getContext().onGridMouseWheel = nullptr;
    }
}

// The drop falls on an occupied pad with no selection left, so the two boxes change places instead
// of the move being refused. The grid must therefore remember the dragged pad from the press and
// not read it from the selection at the release.
TEST (LaunchpadEditorMouse, SwapWhenTheSelectionWentDuringTheDrag)
{
    using launchpadEditorMouseTest::padCentre;
    namespace ids = projectIdentifiers;
    launchpadEditorMouseTest::Grid fixture ({ { 1, R"({"type": 5, "id": 1, "name": "A"})" },
                                              { 6, R"({"type": 7, "name": "B"})" } });
    auto& context = fixture.processor.getContext();
    fixture.setMode (ids::pageEdited);
    testSupport::addSampleSlot (context, 1, 100, 48000.0, [] (int) { return 0.5f; });

    fixture.mouse.move (padCentre (0));
    fixture.mouse.press (padCentre (0));
    fixture.mouse.drag (padCentre (2));
    // A side button clears the selection while the drag goes on.
    context.launchpadEvents.emit ({ LaunchpadEvent::sideButtonPressed, 0, 127, 0 });
    fixture.mouse.drag (padCentre (5));
    fixture.sent.clear();
    fixture.mouse.release (padCentre (5));

    // Ids stay with the pads: B, which came without one, gets id 1 on pad 0, and A gets id 6 on
    // pad 5. The sample slot goes with A from 1 to 6, and slot 1 ends up empty because B had no
    // sample.
    EXPECT_EQ (fixture.box (0)[ids::name].toString(), "B");
    EXPECT_EQ ((int) fixture.box (0)[ids::id], 1);
    EXPECT_EQ (fixture.box (5)[ids::name].toString(), "A");
    EXPECT_EQ ((int) fixture.box (5)[ids::id], 6);
    EXPECT_EQ (fixture.sent, (std::vector<launchpadEditorMouseTest::Sent> { { 16, 0, 0, 0 } }));

    const juce::ScopedLock lock (context.slotLock);
    EXPECT_FALSE (context.hasSlot (1));
    EXPECT_TRUE (context.hasSlot (6));
}

// Other data refers to boxes by id, so moving box 1 to pad 2 has to rewrite these references to 3.
// In the choke list [1, 4] becomes [3, 4]; in the timeline the matching entries of "l" and "s"
// change, while 0, -1 and the unrelated 4 are left alone.
TEST (LaunchpadEditorMouse, ChokeListsAndArrangementFollowAMovedBox)
{
    using launchpadEditorMouseTest::padCentre;
    namespace ids = projectIdentifiers;
    launchpadEditorMouseTest::Grid fixture ({ { 1, R"({"type": 5, "id": 1, "name": "A"})" },
                                              { 11, R"({"type": 5, "id": 11, "choke": [1, 4]})" } });
    auto& context = fixture.processor.getContext();
    // The timeline belongs to the project's root object, beside the pages, so it is added there
    // after the fixture has built the project.
    context.projectData.getDynamicObject()->setProperty (
        ids::timeline, testSupport::parseJson (R"([{"l": [1, 0, -1, 1], "s": [{"i": 1}, {"i": 0}]}])"));
    fixture.setMode (ids::pageEdited);

    fixture.click (padCentre (0));
    fixture.drag (padCentre (0), { padCentre (2) });

    EXPECT_EQ ((int) fixture.box (2)[ids::id], 3);
    EXPECT_EQ (juce::JSON::toString (fixture.box (10)[ids::choke], true), "[3, 4]");
    EXPECT_EQ (juce::JSON::toString (context.projectData[ids::timeline], true),
               R"([{"l": [3, 0, -1, 3], "s": [{"i": 3}, {"i": 0}]}])");
}

// Runs real audio blocks, because a click only requests a start or stop and the player acts on it
// while processing. The checks are therefore placed before and after the blocks that carry the
// request out.
TEST (LaunchpadEditorMouse, TheStopHotspotStopsAPlayingBoxWithoutAnEvent)
{
    namespace ids = projectIdentifiers;
    using launchpadEditorMouseTest::padCentre;

    launchpadEditorMouseTest::Grid fixture ({ { 10, R"({"type": 6, "id": 10, "group": 1, "bpm": 120, "length": 4, "filePath": "a.wav", "loop": true})" },
                                              { 11, R"({"type": 5, "id": 11, "name": "Shot"})" } });
    auto& processor = fixture.processor;
    auto& context = processor.getContext();
    playingProcessor::prepare (processor);
    playingProcessor::addLoopAndShotSlots (context);

    const auto runBlocks = [&processor] (int blocks) { playingProcessor::runBlocks (processor, blocks); };
    const auto playing = [&context] (int id) { return playingProcessor::slotPlays (context, id); };

    // A click outside the hotspot launches the loop, as the device would.
    fixture.click (padCentre (9));
    runBlocks (4);
    ASSERT_TRUE (playing (10));
    ASSERT_EQ (processor.loopPlayer.active[0].state, LoopPlayerProcessor::stateStart);

    // Inside the hotspot (3 to 11 pixels into the pad) the click stops it and sends nothing.
    fixture.sent.clear();
    // Five pixels into pad 9, at (76, 142), which lies within the hotspot.
    fixture.click ({ 8.0f + 63.0f + 5.0f, 74.0f + 63.0f + 5.0f });
    EXPECT_TRUE (fixture.sent.empty());
    // No block has run since the click, so the loop player still reports the old state.
    EXPECT_EQ (processor.loopPlayer.active[0].state, LoopPlayerProcessor::stateStart);
    // The group idles at the next block; the slot's stop reaches the mix after it.
    runBlocks (2);
    EXPECT_FALSE (playing (10));
    EXPECT_EQ (processor.loopPlayer.active[0].state, LoopPlayerProcessor::stateIdle);
    EXPECT_EQ (processor.loopPlayer.pending[0].state, LoopPlayerProcessor::stateIdle);

    // A sample that does not play gets the normal press in its hotspot.
    fixture.sent.clear();
    // The same offset in pad 10, which starts at x = 8 + 2 * 63 = 134. Its box has id 11, while
    // the event carries the pad index 10.
    fixture.click ({ 8.0f + 126.0f + 5.0f, 74.0f + 63.0f + 5.0f });
    EXPECT_EQ (fixture.sent, (std::vector<launchpadEditorMouseTest::Sent> { { 2, 10, 127, 0 }, { 3, 10, 0, 0 } }));
    processor.releaseResources();
}

// Checks that a move reaches playback as well as the project: the page model, the sample slot and
// the loop player must agree on id 2, or the pad would launch nothing or the wrong box.
TEST (LaunchpadEditorMouse, AMovedLoopBoxPlaysFromItsNewPad)
{
    namespace ids = projectIdentifiers;
    using launchpadEditorMouseTest::padCentre;

    launchpadEditorMouseTest::Grid fixture ({ { 1, R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "length": 4, "filePath": "a.wav", "loop": true})" } });
    auto& processor = fixture.processor;
    auto& context = processor.getContext();
    playingProcessor::prepare (processor);
    testSupport::addSampleSlot (context, 1, 4 * 88200, 44100.0, [] (int) { return 0.25f; });

    fixture.setMode (ids::pageEdited);
    fixture.click (padCentre (0));
    fixture.drag (padCentre (0), { padCentre (1) });
    // While page edit is on, a click selects and sends nothing, so the mode has to end before the
    // click below can launch the loop.
    fixture.setMode (ids::pageEdited, false);
    ASSERT_EQ ((int) fixture.box (1)[ids::id], 2);
    ASSERT_EQ (context.pageModel.getPadState (1).type, 6);

    fixture.click (padCentre (1));
    playingProcessor::runBlocks (processor, 4);

    EXPECT_EQ (processor.loopPlayer.active[0].boxId, 2);
    EXPECT_EQ (processor.loopPlayer.active[0].state, LoopPlayerProcessor::stateStart);
    const juce::ScopedLock lock (context.slotLock);
    EXPECT_TRUE (context.getSlot (2).playing);
    processor.releaseResources();
}

// The same click on pad 9 is repeated under different settings, with a new fixture for each. The
// box editor selects the box and still sends the events, while the page editor only selects. The
// timeline takes the press only if it is both active and edited and the media explorer is closed.
TEST (LaunchpadEditorMouse, ThePanelsOpenAtThePressDecideWhatItDoes)
{
    namespace ids = projectIdentifiers;
    using launchpadEditorMouseTest::padCentre;
    using launchpadEditorMouseTest::Sent;

    struct Case
    {
        const char* name;
        std::vector<juce::Identifier> settings;
        std::vector<Sent> sent;
        bool selected;
        int dragStarts;
        int editedBox;
    };

    const std::vector<Sent> pressAndRelease { { 2, 9, 127, 0 }, { 3, 9, 0, 0 } };

    for (const auto& c : std::vector<Case> {
             { "normal", {}, pressAndRelease, false, 0, -1 },
             { "box editor", { ids::boxEdited }, pressAndRelease, true, 0, 9 },
             { "page editor", { ids::pageEdited }, {}, true, 0, -1 },
             { "timeline", { ids::timelineActive, ids::timelineEdited }, {}, false, 1, -1 },
             { "timeline not edited", { ids::timelineActive }, pressAndRelease, false, 0, -1 },
             { "timeline under the media explorer", { ids::timelineActive, ids::timelineEdited, ids::mediaExplorerActive }, pressAndRelease, false, 0, -1 },
         })
    {
        SCOPED_TRACE (c.name);
        launchpadEditorMouseTest::Grid fixture ({ { 10, R"({"type": 7, "bpm": 100})" } });
        auto& context = fixture.processor.getContext();
        int dragStarts = 0;
        context.onGridDragStart = [&dragStarts] (juce::var) { ++dragStarts; };

        for (const auto& key : c.settings)
            fixture.setMode (key);

        fixture.click (padCentre (9));
        EXPECT_EQ (fixture.sent, c.sent);
        EXPECT_EQ (fixture.grid.isBoxSelected (9), c.selected);
        EXPECT_EQ (dragStarts, c.dragStarts);
        // The edited box is reported as a pad index, so box 10 gives 9, and -1 means that none is
        // being edited.
        EXPECT_EQ (fixture.grid.editedBox(), c.editedBox);
        context.onGridDragStart = nullptr;
    }
}
