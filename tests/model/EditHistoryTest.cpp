/*
 * Exercises an undo/redo history that keeps project states as juce::var snapshots in two stacks,
 * oldest entry first. The fixture owns the live data and pushes it before each edit, so the undo
 * stack holds earlier states and the live one stays outside both stacks. A successful undo or redo
 * moves the live state onto the opposite stack and hands back the newest entry of its own side.
 * Listeners on both buses write to one log, which lets the tests compare what was announced and in
 * which order.
 */
#include "model/EditHistory.h"
#include "model/Identifiers.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testSupport::parseJson;
using testSupport::toJson;

/** A small project document whose "name" tells the states apart. */
juce::var projectNamed (const std::string& name)
{
    // The name is pasted in without JSON escaping, so it must hold no quotes or backslashes. pages
    // is a list of lists: pages[0][0] is the single box that the copy test edits.
    const auto json = R"({"name":")" + name + R"(","pages":[[{"type":5,"filePath":"a.wav"}]],"timeline":[]})";
    return parseJson (json.c_str());
}

std::string nameOf (const juce::var& project)
{
    return project[projectIdentifiers::name].toString().toStdString();
}

std::vector<std::string> namesOf (const std::vector<juce::var>& stack)
{
    std::vector<std::string> names;

    for (const auto& entry : stack)
        names.push_back (nameOf (entry));

    return names;
}

/** A history on its own buses, logging what reaches their listeners: "M29" for
    a modal code, "L16/0/0/0" for a Launchpad event.
*/
class EditHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both listeners append to the same vector, so the log also shows the order between the
        // two buses.
        modalId = modalEvents.subscribe ([this] (ModalTypes type, juce::var payload)
        {
            received.push_back ("M" + std::to_string (static_cast<int> (type)));
            EXPECT_TRUE (payload.isVoid());
        });

        launchpadId = launchpadEvents.subscribe ([this] (LaunchpadEvent& event)
        {
            received.push_back ("L" + std::to_string (event.type) + "/" + std::to_string (event.index) + "/"
                           + std::to_string (event.velocity) + "/" + std::to_string (event.sampleOffset));
        });
    }

    void TearDown() override
    {
        // The listeners write to received, which is destroyed before the buses because members go
        // in reverse order of declaration.
        modalEvents.unsubscribe (modalId);
        launchpadEvents.unsubscribe (launchpadId);
    }

    /** Pushes the data, then lets the "edit" replace it with the named state. */
    void editTo (const std::string& name)
    {
        // The push must come first, since the entry is the state to return to: from A, editTo
        // ("B") leaves A on the undo stack and B live.
        history.push (data);
        data = projectNamed (name);
    }

    // The buses stand before history because members are built in declaration order and its
    // initialiser takes them.
    ModalEventBus modalEvents;
    LaunchpadEventBus launchpadEvents;
    EditHistory history { modalEvents, launchpadEvents };
    std::vector<std::string> received;
    juce::var data = projectNamed ("A");
    int modalId = -1;
    int launchpadId = -1;
};

TEST_F (EditHistoryTest, ElevenPushesKeepTheNewestTen)
{
    // The eleventh push goes over the limit of ten and drops "1", the oldest entry.
    for (int i = 1; i <= 11; ++i)
        history.push (projectNamed (std::to_string (i)));

    EXPECT_EQ (history.getMaxSize(), 10);
    EXPECT_EQ (namesOf (history.getUndoStack()),
               (std::vector<std::string> { "2", "3", "4", "5", "6", "7", "8", "9", "10", "11" }));
    EXPECT_TRUE (history.getRedoStack().empty());
    // One modal code per push, including the push that trims, and no Launchpad event.
    EXPECT_EQ (received, std::vector<std::string> (11, "M29"));
}

TEST_F (EditHistoryTest, UndoAndRedoWalkBetweenTheStates)
{
    editTo ("B");
    editTo ("C");
    editTo ("D");
    // Drops the three push codes, so the log starts at the first undo.
    received.clear();

    // D goes to the redo stack and C becomes live, leaving A and B to undo; the second undo then
    // puts C behind D.
    ASSERT_TRUE (history.undo (data));
    EXPECT_EQ (nameOf (data), "C");
    ASSERT_TRUE (history.undo (data));
    EXPECT_EQ (nameOf (data), "B");

    EXPECT_EQ (namesOf (history.getUndoStack()), (std::vector<std::string> { "A" }));
    EXPECT_EQ (namesOf (history.getRedoStack()), (std::vector<std::string> { "D", "C" })) << "oldest first";
    // Each step sends its Launchpad event before the modal code.
    EXPECT_EQ (received, (std::vector<std::string> { "L16/0/0/0", "M29", "L16/0/0/0", "M29" }));

    ASSERT_TRUE (history.redo (data));
    EXPECT_EQ (nameOf (data), "C");
    ASSERT_TRUE (history.redo (data));
    EXPECT_EQ (nameOf (data), "D");

    EXPECT_EQ (namesOf (history.getUndoStack()), (std::vector<std::string> { "A", "B", "C" }));
    EXPECT_TRUE (history.getRedoStack().empty());
    // Two undos and two redos log two entries each, so indices 6 and 7 belong to the last redo.
    EXPECT_EQ (received.size(), 8u);
    EXPECT_EQ (received[6], "L16/0/0/0");
    EXPECT_EQ (received[7], "M29");
}

TEST_F (EditHistoryTest, APushAfterAnUndoDropsTheRedoSide)
{
    editTo ("B");
    editTo ("C");
    // Now B is live, with A to undo and C to redo. The next edit pushes B and discards C.
    ASSERT_TRUE (history.undo (data));
    ASSERT_TRUE (history.canRedo());

    editTo ("X");

    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (namesOf (history.getUndoStack()), (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ (nameOf (data), "X");
}

TEST_F (EditHistoryTest, UndoAndRedoOnAnEmptySideDoNothing)
{
    // Copying a var shares its object, so the last check would notice a rename made in place;
    // editTo replaces the object instead.
    const auto before = data;

    EXPECT_FALSE (history.undo (data));
    EXPECT_FALSE (history.redo (data));

    editTo ("B");
    received.clear();
    EXPECT_FALSE (history.redo (data));

    EXPECT_TRUE (received.empty());
    EXPECT_EQ (nameOf (data), "B");
    EXPECT_EQ (namesOf (history.getUndoStack()), (std::vector<std::string> { "A" }));
    EXPECT_EQ (nameOf (before), "A");
}

TEST_F (EditHistoryTest, SnapshotsAndRestoredDataAreSeparateCopies)
{
    // Kept as JSON text, which no later change to the object can alter.
    const auto original = toJson (data);

    // An in-place edit after the push, down in a box, must not reach the snapshot.
    history.push (data);
    // Indexing yields a var that refers to the same box object, so this changes the live data
    // itself. A snapshot that copied only the top level would change with it.
    data[projectIdentifiers::pages][0][0].getDynamicObject()->setProperty (projectIdentifiers::filePath, "edited.wav");
    EXPECT_EQ (toJson (history.getUndoStack().front()), original);

    const auto edited = toJson (data);
    ASSERT_TRUE (history.undo (data));
    EXPECT_EQ (toJson (data), original);

    // Editing the restored data touches no entry.
    data[projectIdentifiers::pages][0][0].getDynamicObject()->setProperty (projectIdentifiers::filePath, "again.wav");
    // Renames the top level as well, so the redo entry is checked against edits at both depths.
    data.getDynamicObject()->setProperty (projectIdentifiers::name, "renamed");
    ASSERT_EQ (history.getRedoStack().size(), 1u);
    EXPECT_EQ (toJson (history.getRedoStack().front()), edited);

    // Redo brings back a copy too: whoever still holds the entry cannot reach the live data.
    const auto heldEntry = history.getRedoStack().front();
    ASSERT_TRUE (history.redo (data));
    data[projectIdentifiers::pages][0][0].getDynamicObject()->setProperty (projectIdentifiers::filePath, "third.wav");
    // heldEntry shares its object with the entry it was copied from; had redo handed out that
    // object, "third.wav" would show up here.
    EXPECT_EQ (toJson (heldEntry), edited);
    ASSERT_EQ (history.getUndoStack().size(), 1u);
    EXPECT_EQ (nameOf (history.getUndoStack().front()), "renamed");
    EXPECT_EQ (history.getUndoStack().front()[projectIdentifiers::pages][0][0][projectIdentifiers::filePath].toString(),
               "again.wav");
}

TEST_F (EditHistoryTest, ClearEmptiesBothSidesSilently)
{
    editTo ("B");
    editTo ("C");
    // Leaves A to undo and C to redo, so clearing has something to remove on both sides.
    ASSERT_TRUE (history.undo (data));
    received.clear();

    history.clearHistory();

    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_TRUE (received.empty());
    EXPECT_EQ (nameOf (data), "B");
}

TEST_F (EditHistoryTest, ASmallerLimitTrimsTheOldestEntries)
{
    EditHistory small (modalEvents, launchpadEvents, 2);

    for (const auto* name : { "1", "2", "3" })
        small.push (projectNamed (name));

    EXPECT_EQ (namesOf (small.getUndoStack()), (std::vector<std::string> { "2", "3" }));

    // A negative limit counts as zero: the push is accepted but keeps no entry.
    EditHistory none (modalEvents, launchpadEvents, -4);
    none.push (data);
    EXPECT_EQ (none.getMaxSize(), 0);
    EXPECT_FALSE (none.canUndo());
}
} // namespace
