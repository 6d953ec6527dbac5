// The grid commands that arrive on the modal bus: copy, cut, paste with its
// preview, delete, and the tempo conversions with their completion. Writes
// grid-paste-preview-<theme>.png beside the test executable.

#include "ui/main/LaunchpadEditor.h"
#include "support/GridPads.h"

#include "model/EventPayloads.h"
#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "PlayingProcessor.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/GridSelection.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace launchpadEditorCommandsTest
{
namespace
{
namespace ids = projectIdentifiers;

/** Page 0: samples 1 and 3, loops 2 (group 1) and 10 (group 2); page 1:
    sample 70. Choke lists and arrangement bars name box 3.
*/
std::vector<std::pair<int, const char*>> fixtureBoxes()
{
    // Box ids run along the pads: 64 * page + 8 * row + column + 1, so box 10 is row 1, column 1
    // of page 0 and box 70 is row 0, column 5 of page 1. Box 70 names both box 3 and itself in its
    // choke list, which lets a test see that only the moved id is rewritten. The JSON is compared
    // as text later, so the order of the properties matters.
    return { { 1, R"({"type": 5, "id": 1, "name": "Kick", "choke": [3, 2]})" },
             { 2, R"({"type": 6, "id": 2, "group": 1, "bpm": 120, "name": "Groove", "choke": [3]})" },
             { 3, R"({"type": 5, "id": 3, "name": "Snare", "choke": [1]})" },
             { 10, R"({"type": 6, "id": 10, "group": 2, "bpm": 100, "name": "Bass"})" },
             { 70, R"({"type": 5, "id": 70, "name": "Hat", "choke": [3, 70]})" } };
}

// The lists mix box ids with 0 and -1, entries that must come through a move of box 3 unchanged.
// The spacing is that of JUCE's one-line JSON output, because the tests compare this literal with
// the printed timeline.
const char* const fixtureTimeline = R"([{"l": [2, 10, 3, 0, -1, 0, 0, 0], "s": [{"i": 3}, {"i": 1}, {"i": 0}, {"i": -1}]}])";

/** A processor with the fixture project, its grid listening, and recorders
    of the modal codes and player events that pass.
*/
struct Grid
{
    explicit Grid (const std::vector<std::pair<int, const char*>>& boxes = fixtureBoxes())
    {
        // The project must be in the context and its first page loaded before the grid is
        // activated. The recorders subscribe last, so the counts a test reads start after this
        // setup.
        auto& context = processor.getContext();
        context.projectData = testSupport::makePagesProject (boxes);
        context.projectData.getDynamicObject()->setProperty (ids::timeline, testSupport::parseJson (fixtureTimeline));
        context.pageModel.loadPage (context.projectData[ids::pages][0]);
        grid->setBounds (LaunchpadEditor::getPreferredBounds());
        grid->activate();
        grid->stopTimer(); // the ticks are the test's own
        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var) { modal.push_back ((int) type); });
        playerId = PlayerEventBus::subscribe ([this] (PlayerEvent& e) { player.push_back (e.type); });
    }

    // The recorders capture this, and the player bus is static and outlives the fixture, so both
    // subscriptions have to end before the vectors they write to are destroyed. The loader is
    // stopped first, so that no job is still running while the rest is taken down. Nothing here
    // touches grid, so a test may already have reset it.
    ~Grid()
    {
        processor.getSampleLoader().cancel();
        processor.getContext().modalEvents.unsubscribe (modalId);
        PlayerEventBus::unsubscribe (playerId);
        processor.getContext().pageModel.clearFlags();
    }

    // Codes as the tests use them: 1 deselects, 2 copies, 3 cuts, 4 pastes, 5 deletes, 6 shows the
    // paste preview and 7 takes it back, 10 converts the selected loops to "tmp" and 11 converts
    // all loops to the project's "bpm". On the message thread the command has run when this
    // returns; from another thread it waits for the message loop.
    void command (int code) { processor.sendGridCommand (code); }

    // Columns and rows count from 0 and both corners are included: (0, 0, 2, 1) takes three
    // columns by two rows, that is boxes 1 to 3 and 9 to 11 on page 0.
    void select (int left, int top, int right, int bottom)
    {
        testSupport::selectBoxes (processor.getContext(), left, top, right, bottom);
    }

    // Pages count from 0, and the page decides which boxes a selection means: column 2, row 1 is
    // box 11 on page 0 and box 75 on page 1.
    void setPage (int page) { processor.settings->setProperty (ids::pageNo, page, nullptr); }

    // Returns a reference into the project, so a test can also assign to it to replace a box.
    juce::var& box (int id) { return processor.getContext().getBoxData (id); }

    // The second argument asks for everything on one line, which makes the result comparable with
    // the raw string literals in the tests.
    juce::String json (const juce::var& v) { return juce::JSON::toString (v, true); }

    int snapshots() { return (int) processor.getContext().history.getUndoStack().size(); }

    // The record is not cleared during a test, so a count covers the whole life of the fixture. A
    // test that repeats a step has to compare with a count taken before it.
    int count (int code) const { return (int) std::count (modal.begin(), modal.end(), code); }

    /** What the grid's next ticks show of its wait for the loader: the
        spinner's progress (ShowSpinner) while a job is awaited, its close
        (HideSpinner) when the job is over, or -1 when a few ticks show
        nothing, as nothing is awaited. A tick that takes a refresh asked for
        does not look at the loader, hence more than one.
    */
    int spinnerOfNextTicks()
    {
        // Only codes recorded from here on count, so a spinner shown earlier by the command itself
        // is not mistaken for a tick's. The ticks are real ones: a ShowSpinner found here also
        // adds to what count() returns afterwards.
        const auto before = modal.size();

        for (int tick = 0; tick < 3; ++tick)
        {
            grid->timerCallback();

            for (auto i = before; i < modal.size(); ++i)
                if (modal[i] == (int) ModalTypes::ShowSpinner || modal[i] == (int) ModalTypes::HideSpinner)
                    return modal[i];
        }

        return -1;
    }

    /** Runs the message loop, the grid ticking, until a tick closes the spinner: the awaited job is over. */
    bool tickUntilTheSpinnerCloses()
    {
        // The wait is for one more close than there was at the start, so a spinner closed earlier
        // does not end it at once. The grid's own timer is stopped, so the condition has to tick
        // the grid itself each time it is evaluated.
        const auto hidden = count ((int) ModalTypes::HideSpinner);

        return testSupport::runMessageLoopUntil (
            [this, hidden] {
            grid->timerCallback();
            return count ((int) ModalTypes::HideSpinner) > hidden;
            },
            30000);
    }

    /** The colour drawn just above pad, where a landing pad's frame runs. */
    juce::Colour frameAbove (int pad)
    {
        // Pads are 63 pixels apart, the first at (8, 74). The point lies 30 pixels into the pad
        // and one pixel above it: pad 30 is column 6, row 3, which gives x = 8 + 378 + 30 = 416
        // and y = 74 + 189 - 1 = 262. The grid is rendered anew on each call, so the colour
        // reflects the state at that moment.
        const auto image = testSupport::renderComponent (*grid);
        return image.getPixelAt (8 + 63 * (pad % 8) + 30, 74 + 63 * (pad / 8) - 1);
    }

    TsAudioProcessor processor;
    std::unique_ptr<LaunchpadEditor> grid = std::make_unique<LaunchpadEditor> (processor);
    std::vector<int> modal;
    std::vector<int> player;
    int modalId = -1;
    int playerId = -1;
};

/** A short mono WAV of a quiet sine, written under the test's temporary HOME. */
juce::File writeWav (const juce::File& folder, const juce::String& name, double seconds = 0.25)
{
    // An old file of the same name is removed first, so nothing of it can remain. The length
    // follows from seconds: the default 0.25 gives 11025 samples, and 2.0 gives 88200 for a job
    // that should take longer.
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::AudioBuffer<float> buffer (1, (int) (44100 * seconds));

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, 0.25f * std::sin ((float) i * 0.05f));

    testSupport::writeWav16 (file, buffer, 44100.0);
    return file;
}

juce::String loopJson (int id, int group, int bpm, const juce::File& file)
{
    // The juce::var made in the return statement takes over the reference-counted object, so
    // nothing has to be deleted here. Going through the JSON writer rather than joining strings
    // keeps a path with backslashes or quotes valid.
    auto* box = new juce::DynamicObject();
    box->setProperty (ids::type, 6);
    box->setProperty (ids::id, id);
    box->setProperty (ids::group, group);
    box->setProperty (ids::bpm, bpm);
    box->setProperty (ids::filePath, file.getFullPathName());
    return juce::JSON::toString (juce::var (box), true);
}
} // namespace
} // namespace launchpadEditorCommandsTest

//==============================================================================
TEST (LaunchpadEditorCommands, CopyCutAndPasteOverTheFixtureProject)
{
    using launchpadEditorCommandsTest::Grid;
    namespace ids = projectIdentifiers;

    // run issues the commands and holds the checks that only make sense midway; check looks at the
    // project afterwards. Both get the same fresh Grid, so no case sees the clipboard or boxes of
    // another.
    struct Case
    {
        const char* name;
        std::function<void (Grid&)> run;
        std::function<void (Grid&)> check;
    };

    // After a copy box 3 still exists, so whatever names it must go on naming it. Only a cut
    // followed by a paste moves the references along.
    const auto untouchedReferences = [] (Grid& g) {
        EXPECT_EQ (g.json (g.box (1)[ids::choke]), "[3, 2]");
        EXPECT_EQ (g.json (g.box (2)[ids::choke]), "[3]");
        EXPECT_EQ (g.json (g.box (70)[ids::choke]), "[3, 70]");
        EXPECT_EQ (g.json (g.processor.getContext().projectData[ids::timeline]),
                   launchpadEditorCommandsTest::fixtureTimeline);
    };

    for (const auto& c : std::vector<Case> {
             { "copy then paste",
               [] (Grid& g) {
        g.select (2, 0, 2, 0);
        g.command (2);
        // Copying ends the selection, which is why the target has to be selected anew before the
        // paste.
        EXPECT_FALSE (g.processor.getContext().selectionActive);
        g.select (2, 1, 2, 1);
        g.command (4);
              },
               [&] (Grid& g) {
        EXPECT_EQ ((int) g.box (3)[ids::id], 3);
        EXPECT_EQ ((int) g.box (11)[ids::id], 11);
        EXPECT_EQ (g.box (11)[ids::name].toString(), "Snare");
        // The copy takes over the choke list as it stands: it still names box 1, and box 1 does
        // not gain box 11 in return.
        EXPECT_EQ (g.json (g.box (11)[ids::choke]), "[1]");
        untouchedReferences (g);
        EXPECT_EQ (g.processor.getContext().textLog, juce::StringArray ("Pasting, type: 5"));
             } },
         { "cut on page 0, paste at pad 10 of page 1", [] (Grid& g) {
                   g.select (2, 0, 2, 0);
                   g.command (3);
                   // The cut empties the box at once, before any paste, and leaves nothing but the
                   // type. The flag checked next is what tells the coming paste to move the
                   // references to box 3 along with it.
                   EXPECT_EQ (g.json (g.box (3)), R"({"type": 0})");
                   EXPECT_TRUE (g.processor.getContext().clipboardFromCut);
                   g.setPage (1);
                   g.select (2, 1, 2, 1);
                   g.command (4); }, [] (Grid& g) {
                   EXPECT_EQ ((int) g.box (75)[ids::id], 75);
                   EXPECT_EQ (g.box (75)[ids::name].toString(), "Snare");
                   // The box lands at 64 + 8 + 2 + 1 = 75, and each 3 in the choke lists and the
                   // timeline becomes 75, on both pages. Other entries stay: [3, 70] becomes [75,
                   // 70], and the 0 and -1 of the timeline are kept.
                   EXPECT_EQ (g.json (g.box (1)[ids::choke]), "[75, 2]");
                   EXPECT_EQ (g.json (g.box (2)[ids::choke]), "[75]");
                   EXPECT_EQ (g.json (g.box (70)[ids::choke]), "[75, 70]");
                   EXPECT_EQ (g.json (g.processor.getContext().projectData[ids::timeline]),
                              R"([{"l": [2, 10, 75, 0, -1, 0, 0, 0], "s": [{"i": 75}, {"i": 1}, {"i": 0}, {"i": -1}]}])");
                   // The paste uses up the cut. With the flag still set, a second paste would
                   // count as the same move once more.
                   EXPECT_FALSE (g.processor.getContext().clipboardFromCut); } }, { "a block past the page edge: the cells beyond column 7 are dropped", [] (Grid& g) {
                   // Three columns by two rows: boxes 1, 2, 3 over an empty cell, box 10 and an empty cell.
                   g.select (0, 0, 2, 1);
                   g.command (2);
                   g.select (6, 3, 6, 3);
                   g.command (6);
                   // Free targets, but the block runs off the grid: yellow frames.
                   EXPECT_TRUE (testSupport::coloursNear (g.frameAbove (30), juce::Colour (0xffffea8a), 8));
                   // The block starts at column 6, row 3, so its columns would be 6, 7 and 8.
                   // Boxes 1 and 2 go to pads 30 and 31 and box 10 to pad 39. Pad 38 lies under an
                   // empty cell of the clipboard and is not held, and column 8 has no pad at all.
                   EXPECT_EQ (gridPads::heldPads (*g.grid), (std::vector<int> { 30, 31, 39 }));
                   g.command (4); }, [&] (Grid& g) {
                   EXPECT_EQ ((int) g.box (31)[ids::id], 31);
                   EXPECT_EQ (g.box (31)[ids::name].toString(), "Kick");
                   EXPECT_EQ ((int) g.box (32)[ids::id], 32);
                   EXPECT_EQ ((int) g.box (32)[ids::group], 1);
                   EXPECT_EQ (g.json (g.box (39)), R"({"type": 0})");
                   // Only the id changes to that of the new place, pad 39 plus 1; group, tempo and
                   // name are copied.
                   EXPECT_EQ (g.json (g.box (40)), R"({"type": 6, "id": 40, "group": 2, "bpm": 100, "name": "Bass"})");
                   // Box 3 had no column to land in.
                   EXPECT_EQ (g.json (g.box (33)), R"({"type": 0})");
                   untouchedReferences (g);
                   EXPECT_EQ (g.processor.getContext().textLog,
                              juce::StringArray ("Pasting, type: 5", "Pasting, type: 6", "Pasting, type: 6")); } }, { "a preview onto boxes refuses the paste until it is taken back", [] (Grid& g) {
                   // Box 1 over an empty cell, pasted onto loop 2 over loop 10.
                   g.select (0, 0, 0, 1);
                   g.command (2);
                   g.select (1, 0, 1, 0);
                   g.command (6);
                   // A box in the way: a red frame.
                   EXPECT_TRUE (testSupport::coloursNear (g.frameAbove (1), juce::Colour (0xfff01c00), 8));
                   EXPECT_EQ (gridPads::heldPads (*g.grid), (std::vector<int> { 1 }));
                   const auto before = g.snapshots();
                   g.command (4);
                   // The refusal comes before anything is changed: no undo snapshot, loop 2 still
                   // in place and the selection still active. The paste after the preview is taken
                   // back therefore needs no new selection.
                   EXPECT_EQ (g.snapshots(), before);
                   EXPECT_EQ ((int) g.box (2)[ids::type], 6);
                   EXPECT_TRUE (g.processor.getContext().selectionActive);
                   g.command (7);
                   EXPECT_FALSE (testSupport::coloursNear (g.frameAbove (1), juce::Colour (0xfff01c00), 8));
                   EXPECT_TRUE (gridPads::heldPads (*g.grid).empty());
                   // The targets count as free again: the paste is taken.
                   g.command (4);
                   EXPECT_EQ (g.snapshots(), before + 1); }, [] (Grid& g) {
                   EXPECT_EQ ((int) g.box (2)[ids::type], 5);
                   EXPECT_EQ (g.box (2)[ids::name].toString(), "Kick");
                   // The empty cell leaves loop 10 where it was.
                   EXPECT_EQ (g.box (10)[ids::name].toString(), "Bass"); } }, { "a clipboard of the wrong size places nothing but ends the selection", [] (Grid& g) {
                   g.select (0, 0, 0, 0);
                   g.command (2);
                   // The width is overwritten so that it no longer agrees with the one box copied.
                   // As 1 counts as wrong here, the stored width is not a plain number of columns.
                   g.processor.getContext().clipboardWidth = 1;
                   g.select (4, 4, 4, 4);
                   g.command (4);
                   EXPECT_FALSE (g.processor.getContext().selectionActive); }, [&] (Grid& g) {
                   // Column 4, row 4 is box 4 + 32 + 1 = 37, the place the paste would have
                   // filled.
                   EXPECT_EQ (g.json (g.box (37)), R"({"type": 0})");
                   EXPECT_TRUE (g.processor.getContext().textLog.isEmpty());
                   untouchedReferences (g); } },
    })
    {
        SCOPED_TRACE (c.name);
        Grid g;
        c.run (g);
        c.check (g);
        // Holds for every case in the table, the refused paste included: however the paste went,
        // the last command leaves no selection, and the grid has announced a change of it at least
        // once.
        EXPECT_FALSE (g.processor.getContext().selectionActive);
        EXPECT_GE (g.count ((int) ModalTypes::SelectionChanged), 1);
    }
}

// Three separate fixtures: the ways to end a selection, the full effect of a delete, and payloads
// or commands that must leave the boxes alone.
TEST (LaunchpadEditorCommands, DeselectDeleteAndOutsidePayloads)
{
    using launchpadEditorCommandsTest::Grid;
    namespace ids = projectIdentifiers;

    {
        SCOPED_TRACE ("code 25 and msg 1 end the selection");
        Grid g;
        g.select (0, 0, 1, 1);
        g.processor.getContext().modalEvents.emit (ModalTypes::ClosePageEditor, {});
        EXPECT_FALSE (g.processor.getContext().selectionActive);
        g.select (0, 0, 1, 1);
        g.command (1);
        // Deselecting also resets the coordinates, with -1 standing for no column, and does not
        // merely clear the active flag.
        EXPECT_EQ (g.processor.getContext().selectionLeft, -1);
    }
    {
        SCOPED_TRACE ("delete empties the block, pushes one snapshot, reloads the page");
        Grid g;
        std::vector<int> kinds;
        const auto id = g.processor.getContext().launchpadEvents.subscribe ([&kinds] (LaunchpadEvent& e) { kinds.push_back (e.type); });
        // Set by hand as if a cut had come before. The delete has to clear it, or the next paste
        // would be taken for the end of that cut.
        g.processor.getContext().clipboardFromCut = true;
        g.select (0, 0, 1, 0);
        g.command (5);
        // The subscription writes to kinds, which goes out of scope before the fixture does, so it
        // has to end here.
        g.processor.getContext().launchpadEvents.unsubscribe (id);
        EXPECT_EQ (g.json (g.box (1)), R"({"type": 0})");
        EXPECT_EQ (g.json (g.box (2)), R"({"type": 0})");
        EXPECT_EQ ((int) g.box (3)[ids::id], 3);
        EXPECT_EQ (g.snapshots(), 1);
        EXPECT_FALSE (g.processor.getContext().clipboardFromCut);
        // The whole vector is compared, so the delete must send exactly one event, not one for
        // each emptied box.
        EXPECT_EQ (kinds, std::vector<int> { LaunchpadEvent::refreshAfterHistory });
    }
    {
        SCOPED_TRACE ("payloads that are no object, codes without a command, and commands without a selection");
        Grid g;
        g.select (0, 0, 0, 0);
        auto& bus = g.processor.getContext().modalEvents;
        // All three payloads carry 5, the code for delete, over a selected box 1. If the grid took
        // a bare number, an array or an unknown property name for a command, the box would be
        // emptied and the checks below would fail.
        bus.emit (ModalTypes::GridCommand, juce::var (5));
        bus.emit (ModalTypes::GridCommand, testSupport::parseJson (R"([5])"));
        bus.emit (ModalTypes::GridCommand, testSupport::parseJson (R"({"code": 5})"));
        g.command (8);
        g.command (9);
        EXPECT_EQ ((int) g.box (1)[ids::type], 5);
        EXPECT_TRUE (g.processor.getContext().selectionActive);
        EXPECT_EQ (g.snapshots(), 0);

        // Only the flag is cleared, not the coordinates, so the commands must go by the flag when
        // they decide whether there is something to copy or preview.
        g.processor.getContext().selectionActive = false;
        g.command (2);
        g.command (6);
        EXPECT_TRUE (g.processor.getContext().clipboardBoxes.empty());
        EXPECT_TRUE (gridPads::heldPads (*g.grid).empty());
        // Paste pushes its snapshot before it looks at the selection.
        g.command (4);
        EXPECT_EQ (g.snapshots(), 1);
    }
}

// The command is emitted and its thread joined before the message loop runs. That box 1 is still a
// sample after the join proves that the deletion did not run on the emitting thread; it happens
// once the loop delivers it, with a single snapshot.
TEST (LaunchpadEditorCommands, ACommandEmittedOffTheMessageThreadRunsOnIt)
{
    launchpadEditorCommandsTest::Grid g;
    g.select (0, 0, 0, 0);
    std::thread other ([&g] { g.command (5); });
    other.join();
    EXPECT_EQ ((int) g.box (1)[projectIdentifiers::type], 5);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&g] { return (int) g.box (1)[projectIdentifiers::type] == 0; }));
    EXPECT_EQ (g.snapshots(), 1);
}

TEST (LaunchpadEditorCommands, DeletingAPlayingLoopIdlesItsGroup)
{
    namespace ids = projectIdentifiers;
    // Boxes 10 and 11 sit on pads 9 and 10, next to each other in row 1, so one selection can
    // delete the playing loop and the sample together.
    launchpadEditorCommandsTest::Grid g ({ { 10, R"({"type": 6, "id": 10, "group": 1, "bpm": 120, "length": 4, "filePath": "a.wav", "loop": true})" },
                                           { 11, R"({"type": 5, "id": 11, "name": "Shot"})" } });
    auto& processor = g.processor;
    auto& context = processor.getContext();
    playingProcessor::prepare (processor);
    playingProcessor::addLoopAndShotSlots (context);

    const auto runBlocks = [&processor] (int blocks) { playingProcessor::runBlocks (processor, blocks); };
    const auto playing = [&context] (int id) { return playingProcessor::slotPlays (context, id); };

    // Pad events count from 0, so pad 9 is box 10. The release follows at once, and the loop still
    // has to be playing after it, as the assertions below require.
    context.launchpadEvents.emit ({ LaunchpadEvent::padPressed, 9, 127, 0 });
    context.launchpadEvents.emit ({ LaunchpadEvent::padReleased, 9, 0, 0 });
    runBlocks (4);
    ASSERT_TRUE (playing (10));
    ASSERT_EQ (processor.loopPlayer.active[0].state, LoopPlayerProcessor::stateStart);

    g.select (1, 1, 2, 1);
    g.command (5);
    // The players change state while audio blocks are processed, so a few blocks have to run
    // before the delete can be seen there.
    runBlocks (2);
    EXPECT_FALSE (playing (10));
    EXPECT_EQ (processor.loopPlayer.active[0].state, LoopPlayerProcessor::stateIdle);
    // The pending entry must be idle as well as the active one, or the group could take up the
    // deleted loop again. Group 1 is index 0 in both arrays.
    EXPECT_EQ (processor.loopPlayer.pending[0].state, LoopPlayerProcessor::stateIdle);
    EXPECT_EQ (g.json (g.box (10)), R"({"type": 0})");
    EXPECT_EQ (g.json (g.box (11)), R"({"type": 0})");
    processor.releaseResources();
}

//==============================================================================
TEST (LaunchpadEditorCommands, TempoCommandsAndTheirRefusals)
{
    using launchpadEditorCommandsTest::Grid;
    namespace ids = projectIdentifiers;
    testSupport::ScopedTempFolder folder ("grid-tempo");
    const auto wav = launchpadEditorCommandsTest::writeWav (folder.folder, "loop.wav");
    const auto missing = folder.folder.getChildFile ("gone.wav");
    // Each loop is made for a place in page 0, as the table puts boxes at 1, 2 and so on by
    // position. lostFirst repeats the missing file with id 1 because it is the only box of a case
    // in which a job really runs.
    const auto atTarget = launchpadEditorCommandsTest::loopJson (1, 1, 120, wav);
    const auto slow = launchpadEditorCommandsTest::loopJson (2, 2, 100, wav);
    const auto lost = launchpadEditorCommandsTest::loopJson (3, 3, 100, missing);
    const auto lostFirst = launchpadEditorCommandsTest::loopJson (1, 3, 100, missing);

    // One row of the table: what is set up, the command, and what must be seen right after it and
    // after its job. In all rows one snapshot is expected, so it is pushed even when the command
    // then refuses to convert.
    struct Case
    {
        const char* name;
        std::vector<juce::String> boxes; // boxes 1, 2, ... of page 0
        int code;
        bool selection;
        int tempo; // "tmp" for 10, "bpm" for 11; 0 leaves "tmp" unset
        int snapshots;
        bool stopSent;
        bool spinner;
        std::vector<int> converted; // boxes then at the tempo with a "tempoRatio"
    };

    // A missing selection stops command 10 before it halts the players; a bad tempo, or loops
    // already at the tempo, stop it after that. 39, 201 and 250 are refused while 120 is accepted.
    // In the last row box 1 is skipped as already at 120, box 2 is converted, and box 3 has no
    // file but does not keep the job from converting box 2.
    for (const auto& c : std::vector<Case> {
             { "10 without a selection", { slow }, 10, false, 120, 1, false, false, {} },
             { "10 with tmp 250", { slow }, 10, true, 250, 1, true, false, {} },
             { "10 with tmp 39", { slow }, 10, true, 39, 1, true, false, {} },
             { "10 with tmp unset", { slow }, 10, true, 0, 1, true, false, {} },
             { "10 with every loop at tmp", { atTarget }, 10, true, 120, 1, true, false, {} },
             { "10 converts the selected loop", { atTarget, slow }, 10, true, 120, 1, true, true, { 2 } },
             { "10 with a file that no longer loads", { lostFirst }, 10, true, 120, 1, true, true, {} },
             { "11 with every loop at bpm", { atTarget }, 11, false, 120, 1, true, false, {} },
             { "11 with bpm 201", { slow }, 11, false, 201, 1, true, false, {} },
             { "11 converts every loop off the tempo", { atTarget, slow, lost }, 11, false, 120, 1, true, true, { 2 } },
         })
    {
        SCOPED_TRACE (c.name);
        std::vector<std::pair<int, const char*>> boxes;

        // The pairs hold bare pointers into the strings of the table. They stay valid because the
        // table lives until the loop ends, well past the fixture's parsing of them.
        for (size_t i = 0; i < c.boxes.size(); ++i)
            boxes.emplace_back ((int) i + 1, c.boxes[i].toRawUTF8());

        Grid g (boxes);
        auto& settings = *g.processor.settings;

        if (c.code == 10 && c.tempo != 0)
            EventPayloads::writeTargetTempo (settings, c.tempo);
        else if (c.code == 11)
            settings.setProperty (ids::bpm, c.tempo, nullptr);

        // The whole top row, so empty cells are selected along with the loops and have to be
        // passed over.
        if (c.selection)
            g.select (0, 0, 7, 0);

        g.command (c.code);
        EXPECT_EQ (g.snapshots(), c.snapshots);
        EXPECT_EQ (g.player, c.stopSent ? std::vector<int> { PlayerEvent::stopAll } : std::vector<int>());
        // Counted before any tick, so this one spinner is the command's own. The tick checked two
        // statements later adds another to show progress.
        EXPECT_EQ (g.count ((int) ModalTypes::ShowSpinner), c.spinner ? 1 : 0);
        EXPECT_EQ (g.processor.getSampleLoader().isBusy(), c.spinner);
        EXPECT_EQ (g.spinnerOfNextTicks(), c.spinner ? (int) ModalTypes::ShowSpinner : -1) << "the tick shows the job's progress";

        if (! c.spinner)
            continue;

        ASSERT_TRUE (g.tickUntilTheSpinnerCloses());
        ASSERT_TRUE (testSupport::deliverPosted());
        // A reload is announced only if something was converted. With the missing file alone the
        // job runs and the spinner closes, but the project is not reported as changed.
        EXPECT_EQ (g.count ((int) ModalTypes::ProjectReloaded), c.converted.empty() ? 0 : 1);

        for (size_t i = 0; i < c.boxes.size(); ++i)
        {
            const auto id = (int) i + 1;
            const auto isConverted = std::find (c.converted.begin(), c.converted.end(), id) != c.converted.end();
            EXPECT_EQ (g.box (id).hasProperty (ids::tempoRatio), isConverted) << id;
        }

        // The grid's tick closed the spinner once; later ticks show nothing more.
        g.grid->timerCallback();
        g.grid->timerCallback();
        EXPECT_EQ (g.count ((int) ModalTypes::HideSpinner), 1);
        EXPECT_EQ (g.spinnerOfNextTicks(), -1);
    }
}

// The project tempo comes from outside: a number beyond an int is no tempo to
// convert to (casting it was undefined), so the command stops the players and
// converts nothing.
TEST (LaunchpadEditorCommands, AProjectTempoBeyondAnIntConvertsNothing)
{
    using launchpadEditorCommandsTest::Grid;
    namespace ids = projectIdentifiers;
    testSupport::ScopedTempFolder folder ("grid-tempo-huge");
    const auto slow = launchpadEditorCommandsTest::loopJson (1, 1, 100, launchpadEditorCommandsTest::writeWav (folder.folder, "loop.wav"));

    // 3.0e9 is just past the largest int, 2147483647, and would come out as a small or negative
    // number if it wrapped; the other two are far beyond either end.
    for (const auto tempo : { 1.0e300, -1.0e300, 3.0e9 })
    {
        SCOPED_TRACE (tempo);
        Grid g ({ { 1, slow.toRawUTF8() } });
        g.processor.settings->setProperty (ids::bpm, tempo, nullptr);

        g.command (11);
        EXPECT_EQ (g.player, std::vector<int> { PlayerEvent::stopAll });
        EXPECT_EQ (g.count ((int) ModalTypes::ShowSpinner), 0);
        EXPECT_FALSE (g.processor.getSampleLoader().isBusy());
        EXPECT_EQ (g.spinnerOfNextTicks(), -1);
        EXPECT_FALSE (g.box (1).hasProperty (ids::tempoRatio));
    }
}

// A conversion cancelled through the processor (as leaving for the
// instrument panel does) never calls its completion: the grid must still end
// its wait, so the spinner is not shown again with the loader's progress.
TEST (LaunchpadEditorCommands, ACancelledConversionEndsTheWaitAndShowsNoMoreProgress)
{
    namespace ids = projectIdentifiers;
    testSupport::ScopedTempFolder folder ("grid-cancel");
    const auto wav = launchpadEditorCommandsTest::writeWav (folder.folder, "loop.wav");
    const auto slow = launchpadEditorCommandsTest::loopJson (2, 1, 100, wav);

    launchpadEditorCommandsTest::Grid g ({ { 2, slow.toRawUTF8() } });
    auto& context = g.processor.getContext();
    auto& loader = g.processor.getSampleLoader();
    g.processor.settings->setProperty (ids::bpm, 120, nullptr);
    // Gives loop 2 a slot of 1000 silent samples, because the hook below holds the job at the
    // replacement of that slot.
    testSupport::addSampleSlot (context, 2, 1000, 44100.0, [] (int) { return 0.0f; });

    // The job holds before it replaces the loop's slot until it is asked to stop,
    // so the cancel surely lands while it runs.
    const auto replaceSlot = loader.onSlotReplaced;
    // Written in the loader's hook and read by the message loop's condition, hence atomic.
    std::atomic<bool> held { false };
    loader.onSlotReplaced = [&loader, &held] (int) {
        held = true;

        while (! loader.shouldStop())
            juce::Thread::sleep (1);
    };

    g.command (11);
    ASSERT_EQ (g.spinnerOfNextTicks(), (int) ModalTypes::ShowSpinner) << "the tick shows the job's progress";
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&held] { return held.load(); }, 30000));

    g.processor.cancelSampleLoading();
    // The test's hook stood in for the loader's own and has to go before the second conversion,
    // which must run through. It can be swapped here because the cancel has already ended the job,
    // as the next assertion confirms.
    loader.onSlotReplaced = replaceSlot;
    ASSERT_FALSE (loader.isBusy());
    ASSERT_TRUE (testSupport::deliverPosted());
    const auto shown = g.count ((int) ModalTypes::ShowSpinner);
    const auto hidden = g.count ((int) ModalTypes::HideSpinner);
    EXPECT_EQ (shown, 2) << "the command's spinner and the progress of the tick above";

    for (int tick = 0; tick < 4; ++tick)
        g.grid->timerCallback();

    EXPECT_EQ (g.count ((int) ModalTypes::ShowSpinner), shown) << "no progress after the cancel";
    EXPECT_EQ (g.count ((int) ModalTypes::HideSpinner), hidden + 1) << "the wait ends as a finished one does";
    EXPECT_EQ (g.spinnerOfNextTicks(), -1) << "nothing is awaited any more";
    EXPECT_EQ (g.count ((int) ModalTypes::ProjectReloaded), 0);

    // A later conversion is awaited and reported as before.
    g.command (11);
    ASSERT_EQ (g.spinnerOfNextTicks(), (int) ModalTypes::ShowSpinner) << "the tick shows the job's progress";
    ASSERT_TRUE (g.tickUntilTheSpinnerCloses());
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ ((int) g.box (2)[ids::bpm], 120);
    g.grid->timerCallback();
    g.grid->timerCallback();
    EXPECT_EQ (g.spinnerOfNextTicks(), -1);
}

// The loader belongs to the processor and outlives the grid, so the job finishes and converts the
// box either way. What must not happen is that the completion reaches the destroyed grid, which
// would show as a ProjectReloaded. The grid is removed once during the job and once between the
// job's end and the delivery of its completion.
TEST (LaunchpadEditorCommands, ACompletionAfterTheGridIsGoneDoesNothing)
{
    namespace ids = projectIdentifiers;
    testSupport::ScopedTempFolder folder ("grid-gone");
    const auto wav = launchpadEditorCommandsTest::writeWav (folder.folder, "loop.wav");
    const auto slow = launchpadEditorCommandsTest::loopJson (5, 1, 90, wav);

    for (const auto late : { false, true })
    {
        SCOPED_TRACE (late ? "gone once the job has ended" : "gone while the job runs");
        launchpadEditorCommandsTest::Grid g ({ { 5, slow.toRawUTF8() } });
        g.processor.settings->setProperty (ids::bpm, 120, nullptr);
        auto& loader = g.processor.getSampleLoader();
        g.command (11);
        ASSERT_TRUE (loader.isBusy());

        if (late)
        {
            // The grid goes by a message posted once the box is converted:
            // behind the loader's post, ahead of the grid's own second one.
            const auto compile = loader.onBoxesChanged;
            auto posted = false;
            loader.onBoxesChanged = [&] {
                if (compile != nullptr)
                    compile();

                if (! posted && loader.getConvertedBoxCount() > 0)
                {
                    posted = true;
                    // Posted rather than done on the spot, so that the component is destroyed on
                    // the message thread.
                    juce::MessageManager::callAsync ([&g] { g.grid.reset(); });
                }
            };
            ASSERT_TRUE (testSupport::runMessageLoopUntil ([&g] { return g.grid == nullptr; }, 30000));
            loader.onBoxesChanged = compile;
        }
        else
        {
            g.grid.reset();
        }

        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy(); }, 30000));
        // Two rounds, because the completion goes through a second message posted while the first
        // is delivered.
        ASSERT_TRUE (testSupport::deliverPosted());
        ASSERT_TRUE (testSupport::deliverPosted());
        EXPECT_EQ ((int) g.box (5)[ids::bpm], 120);
        EXPECT_EQ (g.count ((int) ModalTypes::ProjectReloaded), 0);
    }
}

// The box itself is pasted at once, but its sample needs a loader job of its own, which has to
// queue behind one already running. The test follows that job until the pasted box has a slot with
// audio.
TEST (LaunchpadEditorCommands, PastedSamplesPlayOnceTheLoaderIsDone)
{
    namespace ids = projectIdentifiers;
    testSupport::ScopedTempFolder folder ("grid-paste");
    const auto wav = launchpadEditorCommandsTest::writeWav (folder.folder, "shot.wav");
    auto* shot = new juce::DynamicObject();
    shot->setProperty (ids::type, 5);
    shot->setProperty (ids::id, 1);
    shot->setProperty (ids::filePath, wav.getFullPathName());
    const auto shotJson = juce::JSON::toString (juce::var (shot), true);
    launchpadEditorCommandsTest::Grid g ({ { 1, shotJson.toRawUTF8() } });
    auto& context = g.processor.getContext();
    auto& loader = g.processor.getSampleLoader();

    // A busy loader makes the paste wait and try again.
    const auto slow = launchpadEditorCommandsTest::writeWav (folder.folder, "slow.wav", 2.0);
    g.box (2) = testSupport::parseJson (launchpadEditorCommandsTest::loopJson (2, 1, 90, slow).toRawUTF8());
    // Started on the loader directly, not by a grid command, so the grid is not waiting for this
    // job. The two-second file keeps the loader occupied while the paste is issued.
    ASSERT_TRUE (loader.startUpdateBpm ({ 2 }, 120, [] {}));

    g.select (0, 0, 0, 0);
    g.command (2);
    g.select (3, 2, 3, 2);
    g.command (4);
    // Column 3, row 2 is box 16 + 3 + 1 = 20. The project already has it although its sample is
    // not loaded yet.
    EXPECT_EQ ((int) g.box (20)[ids::id], 20);
    EXPECT_EQ (g.count ((int) ModalTypes::ShowSpinner), 1);
    EXPECT_NE (loader.getJobCode(), SampleLoader::loadBoxListJob) << "the paste's job waits for the loader";

    // The paste's list job starts once the loader is free; the grid's tick
    // closes the spinner once that job is over.
    ASSERT_TRUE (g.tickUntilTheSpinnerCloses());

    // The loader is idle once the wait is over. What the job did is checked
    // below (the pasted box's slot).
    const auto job = loader.getJobCode();
    EXPECT_TRUE (job == SampleLoader::loadBoxListJob || job == SampleLoader::idleJob) << job;
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy(); }, 30000));
    g.grid->timerCallback();
    g.grid->timerCallback();
    EXPECT_EQ (g.count ((int) ModalTypes::HideSpinner), 1);
    EXPECT_EQ (g.spinnerOfNextTicks(), -1) << "the paste's job is no longer awaited";

    // The slot holds an index into loadedSamples, and the two belong together only as long as
    // neither changes, so the lock is kept over all the reads. The range assertions stop the test
    // before a bad index is used.
    const juce::ScopedLock lock (context.slotLock);
    ASSERT_TRUE (context.hasSlot (20));
    const auto index = context.getSlot (20).bufferIndex;
    ASSERT_GE (index, 0);
    ASSERT_LT (index, (int) context.loadedSamples.size());
    EXPECT_GT (context.loadedSamples[(size_t) index].numSamples, 0u);
    EXPECT_FALSE (g.box (20).hasProperty (ids::error));
}

//==============================================================================
TEST (LaunchpadEditorCommands, PastePreviewFramesInBothThemes)
{
    namespace ids = projectIdentifiers;

    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        // The theme has to be in place before the grid is built and drawn, and it ends with this
        // round of the loop.
        const testSupport::ScopedTheme theme (themeName);
        std::vector<juce::Image> images;

        // Landing on empty pads (white), past the edge (yellow), onto boxes (red).
        for (const auto& [column, row, colour] : std::vector<std::tuple<int, int, juce::Colour>> {
                 { 3, 4, juce::Colours::white },
                 { 7, 5, juce::Colour (0xffffea8a) },
                 { 1, 0, juce::Colour (0xfff01c00) } })
        {
            launchpadEditorCommandsTest::Grid g;
            // Two columns, boxes 1 and 2. At column 3, row 4 both land on empty pads; at column 7
            // the second one runs off the edge; at column 1, row 0 they land on boxes 2 and 3.
            g.select (0, 0, 1, 0);
            g.command (2);
            g.select (column, row, column, row);
            g.command (6);
            auto image = testSupport::renderComponent (*g.grid);
            const auto pad = column + 8 * row;
            // The frame's top edge, just above the landing pad: the preview shows without a drag.
            const auto at = juce::Point<int> (8 + 63 * (pad % 8) + 30, 74 + 63 * (pad / 8) - 1);
            ASSERT_TRUE (testSupport::coloursNear (image.getPixelAt (at.x, at.y), colour, 8))
                << image.getPixelAt (at.x, at.y).toString();
            images.push_back (image);

            // Taking the preview back must remove the frame. This also shows that the colour found
            // before came from the preview and not from the pad drawing.
            g.command (7);
            const auto after = testSupport::renderComponent (*g.grid);
            EXPECT_FALSE (testSupport::coloursNear (after.getPixelAt (at.x, at.y), colour, 8));
        }

        // Three pictures side by side with two gaps of 10 pixels, hence the extra 20. A failed
        // assertion in the loop above leaves the test, so all three images exist here.
        juce::Image sheet (juce::Image::ARGB, 3 * images[0].getWidth() + 20, images[0].getHeight(), true);
        {
            // The inner block ends the Graphics object, and with it the drawing, before the sheet
            // is written to disk.
            juce::Graphics g (sheet);
            g.fillAll (juce::Colours::grey);

            for (size_t i = 0; i < images.size(); ++i)
                g.drawImageAt (images[i], (int) i * (images[0].getWidth() + 10), 0);
        }

        ASSERT_TRUE (testSupport::writeScreenshot (sheet, "grid-paste-preview-" + juce::String (themeName).toLowerCase() + ".png"));
    }
}
