/*
 * Drives the timeline length editor through key presses, button presses and direct resizes, and
 * checks the bars, the undo depth, the questions asked and the clips that remain. A lengthening
 * typed or stepped applies at once; a typed shortening waits for Return or Apply, and one that
 * would cut bars in use also waits for the answer to a question. LengthRig joins the editor to a
 * real processor and lanes and keeps that answer callback, so a test decides when, and whether,
 * the user replies. Key presses take effect through posted messages, which have to be delivered
 * before a result is read.
 */
#include "ui/timeline/TimelineLengthEditor.h"

#include "TimelineLanesRig.h"

#include "support/ComponentDriver.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace timelineLengthEditorTest
{
namespace
{

/** The lanes' boxes plus loop 5 of "length" 4 and loop 6 of "length" 8 (group 1). */
std::vector<std::pair<int, const char*>> boxes()
{
    // Boxes 5 and 6 are longer than the default ones, so a clip can be stopped before its box has
    // played through: the used-length cases need that difference.
    auto all = timelineLanesRig::defaultBoxes();
    all.push_back ({ 5, R"({"id": 5, "type": 6, "group": 1, "length": 4, "name": "Four"})" });
    all.push_back ({ 6, R"({"id": 6, "type": 6, "group": 1, "length": 8, "name": "Eight"})" });
    return all;
}

/** One question the confirm callback was asked. */
struct Question
{
    // The callback passes the message before the confirm text; the order here differs, and the
    // aggregate in confirmCallback follows this one. All three are strings, so a mix-up would
    // still compile.
    juce::String title, confirmText, message;
};

/** The length editor at its place in the header (140 × 29) over a real
    processor and lanes, with its hooks as the panel installs them (onChange
    rebuilds through the lanes), active as the open arranger has it. The
    confirm callback records every question and keeps its answer callback.
*/
struct LengthRig
{
    explicit LengthRig (int numBars) : rig (numBars, boxes())
    {
        editor = std::make_unique<TimelineLengthEditor> (rig.model(), rig.processor);
        editor->setSize (140, 29);
        editor->setVisible (true);
        // Counts the applied changes as well, so a test can tell a resize that was carried out
        // from one that was only offered.
        editor->onChange = [this] {
            rig.lanes->updateWarnings (true);
            ++changes;
        };
        // Returns without answering, as a dialog that is still open would. The editor therefore
        // has to leave the timeline alone until answer is called.
        rig.processor.confirmCallback = [this] (juce::String title, juce::String message, juce::String confirmText,
                                                std::function<void (bool)> onResult) {
            questions.push_back ({ title, confirmText, message });
            answer = std::move (onResult);
        };
        // Comes last, when the size and both hooks are in place. Without it typing and stepping
        // leave the timeline as it is, which NothingWhileInactive relies on.
        editor->activate();
    }

    juce::TextEditor& field() { return editor->lengthField.editor; }

    /** Selects the field's text and types the digits one key at a time, each
        change delivered before the next key, as a person types.
    */
    void type (const juce::String& digits)
    {
        // Selects all, so the first digit replaces the old text instead of being added to it: over
        // "32", typing "20" gives "2" and then "20".
        field().keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));

        for (const auto c : digits)
        {
            // A refused character (not a digit, or a fourth one) changes nothing.
            field().keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
            // A TextEditor reports a text change by a posted message. A fatal assertion needs a
            // void function and leaves only this helper, not the test that called it.
            ASSERT_TRUE (testSupport::deliverPosted());
        }
    }

    void pressReturn()
    {
        // Return is reported by a posted message too, so the editor has not acted on it until the
        // delivery below.
        field().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (testSupport::deliverPosted());
    }

    /** A press (and with release a release) at the centre of a child of the editor. */
    void press (zet::Button& button, bool release = true)
    {
        // A hidden button could not be pressed by a user; this keeps a test from pressing Apply
        // when no shortening is pending.
        ASSERT_TRUE (button.isVisible());
        // The driver works on the button itself, so the point is in the button's own coordinates,
        // not the editor's.
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        auto driver = std::make_unique<testSupport::MouseDriver> (button);
        driver->enter (centre);
        driver->press (centre);

        if (release)
        {
            driver->release (centre);
            driver->exit (centre);
        }

        // Kept beyond the call so that a press without a release stays down and the test can
        // release it later through held.
        held = std::move (driver);
    }

    // The model's count and the size of the stored array are read separately, so a resize that
    // reached only one of them shows up.
    int bars() { return rig.model().getNumBars(); }
    int storedBars() { return rig.model().getTimeline().size(); }
    int undoDepth() { return rig.undoDepth(); }
    juce::String fieldText() { return editor->lengthField.getText(); }
    bool applyShown() { return editor->applyBtn.isVisible(); }

    std::string barJson (int bar) { return testSupport::toJson (rig.model().getTimeline()[bar]); }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // mouse driver goes before the editor whose button it refers to, and the editor before the
    // model and processor it was built on.
    timelineLanesRig::Rig rig;
    std::unique_ptr<TimelineLengthEditor> editor;
    std::unique_ptr<testSupport::MouseDriver> held;
    std::vector<Question> questions;
    std::function<void (bool)> answer;
    int changes = 0;
};

std::string json (const char* text)
{
    // Parses and prints the expected text the same way barJson() prints a bar, so spacing in the
    // literal makes no difference.
    return testSupport::toJson (testSupport::parseJson (text));
}
} // namespace
} // namespace timelineLengthEditorTest

//==============================================================================
TEST (TimelineLengthEditorUsedLength, CountsTheBarsThatHoldClips)
{
    struct Case
    {
        const char* name;
        int numBars;
        std::function<void (timelineLanesRig::Rig&)> write;
        int used;
    };

    // A loop uses bars up to its start plus the longer of its box's length and its stretch to the
    // stop mark, but not past the end. Box 6 at bar 2 gives 2 + 8 = 10 although it stops after 2
    // bars, box 1 stretched from bar 3 gives 3 + 6 = 9, and 30 + 4 is held at 32. A sample uses
    // its own bar: 5 + 1 = 6.
    const Case cases[] = {
        { "empty", 16, [] (timelineLanesRig::Rig&) {}, 0 },
        { "loop of length 4 at bar 20", 32, [] (timelineLanesRig::Rig& r) { r.loop (20, 0, 5, 4); }, 24 },
        { "one-bar box stretched to 6 bars", 32, [] (timelineLanesRig::Rig& r) { r.loop (3, 0, 1, 6); }, 9 },
        { "box of length 8 stopped after 2 bars", 32, [] (timelineLanesRig::Rig& r) { r.loop (2, 0, 6, 2); }, 10 },
        { "loop running to the end", 32, [] (timelineLanesRig::Rig& r) { r.loop (30, 1, 2, 4); }, 32 },
        { "sample at bar 5", 16, [] (timelineLanesRig::Rig& r) { r.sample (5, 9, 10); }, 6 },
        { "the last of several", 32, [] (timelineLanesRig::Rig& r) {
             // Written first but ending last, at 12 + 1 = 13; the others end at 4 and 8, so
             // neither the order of writing nor the lane decides.
             r.sample (12, 8, 10);
             r.loop (2, 3, 3, 2);
             r.sample (7, 11, 11);
         },
          13 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh rig for each case, so no clip of an earlier one counts.
        timelineLengthEditorTest::LengthRig r (c.numBars);
        c.write (r.rig);
        // The static form reads the context and the member reads the editor's own state; both have
        // to give the same number.
        EXPECT_EQ (TimelineLengthEditor::usedLength (r.rig.context()), c.used);
        EXPECT_EQ (r.editor->getUsedLength(), c.used);
        EXPECT_EQ (r.editor->getLength(), c.numBars);
    }
}

//==============================================================================
TEST (TimelineLengthEditorTyping, CuttingUsedBarsAsksAndDecliningChangesNothing)
{
    timelineLengthEditorTest::LengthRig r (32);
    r.rig.loop (20, 0, 5, 4);
    ASSERT_EQ (r.editor->getUsedLength(), 24);
    const auto before = r.rig.timelineJson();
    const auto depth = r.undoDepth();

    // The clip fills bars 20 to 23, so 20 bars would cut all of it. Typing only marks the
    // shortening as pending.
    r.type ("20");
    EXPECT_TRUE (r.applyShown()) << "a shortening waits for Return or Apply";
    EXPECT_TRUE (r.questions.empty());
    EXPECT_EQ (r.bars(), 32);

    r.pressReturn();
    ASSERT_EQ (r.questions.size(), 1u);
    EXPECT_EQ (r.questions[0].title, "Apply Timeline Length");
    EXPECT_EQ (r.questions[0].confirmText, "Apply");
    // The message counts bars from 1: the first bar cut has index 20 and is called 21, and the
    // last in use has index 23 and is called 24.
    EXPECT_EQ (r.questions[0].message, "Reducing timeline to 20 bars will remove data in bars 21...24. Continue?");
    EXPECT_EQ (r.bars(), 32) << "nothing before the answer";

    r.answer (false);
    EXPECT_EQ (r.rig.timelineJson(), before);
    EXPECT_EQ (r.undoDepth(), depth);
    EXPECT_EQ (r.bars(), 32);
    // Declining keeps the typed value and the Apply button, so the same shortening can be tried
    // again without typing it anew.
    EXPECT_TRUE (r.applyShown());
    EXPECT_EQ (r.fieldText(), "20");
    EXPECT_EQ (r.changes, 0);

    // The used length itself applies without a question.
    r.type ("24");
    EXPECT_TRUE (r.applyShown());
    r.pressReturn();
    EXPECT_EQ (r.questions.size(), 1u);
    EXPECT_EQ (r.bars(), 24);
    EXPECT_EQ (r.storedBars(), 24);
    EXPECT_EQ (r.undoDepth(), depth + 1);
    EXPECT_FALSE (r.applyShown());
    EXPECT_EQ (r.fieldText(), "24");
    EXPECT_EQ (r.changes, 1);
    // Box 5 stands in bar 20 and no -1 follows: the stop mark was in bar 24, the first bar cut, so
    // the clip now runs to the end.
    EXPECT_EQ (r.rig.loops (0), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,5,0,0,0");
}

TEST (TimelineLengthEditorTyping, ConfirmingOnApplyCutsTheBars)
{
    timelineLengthEditorTest::LengthRig r (32);
    r.rig.loop (20, 0, 5, 4);
    const auto depth = r.undoDepth();

    r.type ("21");
    // Apply takes the same way as Return, including the question, since 21 is still below the 24
    // bars in use.
    r.press (r.editor->applyBtn);
    ASSERT_EQ (r.questions.size(), 1u);
    EXPECT_EQ (r.questions[0].message, "Reducing timeline to 21 bars will remove data in bars 22...24. Continue?");

    r.answer (true);
    EXPECT_EQ (r.bars(), 21);
    EXPECT_EQ (r.storedBars(), 21);
    EXPECT_EQ (r.undoDepth(), depth + 1);
    EXPECT_FALSE (r.applyShown());
    // These are 21 cells, indices 0 to 20. The cut falls inside the clip, which is shortened and
    // not removed.
    EXPECT_EQ (r.rig.loops (0), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,5") << "the clip keeps its first bar";
}

TEST (TimelineLengthEditorTyping, ALateAnswerAfterTheEditorWentDoesNothing)
{
    timelineLengthEditorTest::LengthRig r (32);
    r.rig.loop (20, 0, 5, 4);
    r.type ("20");
    r.pressReturn();
    ASSERT_EQ (r.questions.size(), 1u);

    // The stored answer callback outlives the editor that made it, so it has to notice that the
    // editor is gone and neither touch it nor cut the bars.
    r.editor.reset();
    r.answer (true);
    EXPECT_EQ (r.bars(), 32);
    EXPECT_EQ (r.storedBars(), 32);
}

TEST (TimelineLengthEditorTyping, DigitsBelowSixteenWaitAndALengtheningAppliesAtOnce)
{
    timelineLengthEditorTest::LengthRig r (16);
    ASSERT_EQ (r.fieldText(), "16");
    const auto depth = r.undoDepth();

    // The keys are sent by hand here, because type() would show only the state after the last
    // digit and each step is to be checked.
    r.field().keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));

    struct Step
    {
        char key;
        const char* field;
        int bars;
    };

    // From 16 bars, "1" and "12" lie below the minimum and wait; "120" is valid and longer than
    // the current length, so it applies without Return.
    const Step steps[] = { { '1', "1", 16 }, { '2', "12", 16 }, { '0', "120", 120 } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.field);
        ASSERT_TRUE (r.field().keyPressed (juce::KeyPress ((int) step.key, juce::ModifierKeys(), (juce::juce_wchar) step.key)));
        ASSERT_TRUE (testSupport::deliverPosted());
        EXPECT_EQ (r.fieldText(), step.field);
        EXPECT_EQ (r.bars(), step.bars);
        // Apply is offered only for a shortening within the limits, so the half-typed values don't
        // bring it up either.
        EXPECT_FALSE (r.applyShown());
    }

    EXPECT_EQ (r.storedBars(), 120);
    EXPECT_EQ (r.undoDepth(), depth + 1) << "one snapshot for the whole typing";
    EXPECT_TRUE (r.questions.empty());
}

TEST (TimelineLengthEditorTyping, ReturnRestoresAValueOutsideTheLimitsAndSkipsTheCurrentOne)
{
    struct Case
    {
        const char* typed;
        const char* fieldAfterReturn;
        int snapshots;
    };

    // Values below 16 fall back to the current 32, and 32 itself changes nothing, so neither
    // leaves a snapshot. 16 is the smallest length allowed and, with no clips to lose, applies on
    // Return without a question.
    const Case cases[] = {
        { "5", "32", 0 },
        { "15", "32", 0 },
        { "32", "32", 0 },
        { "0", "32", 0 },
        { "16", "16", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        timelineLengthEditorTest::LengthRig r (32);
        const auto depth = r.undoDepth();
        r.type (c.typed);
        EXPECT_EQ (r.bars(), 32) << "typing alone never shortens";
        r.pressReturn();
        EXPECT_EQ (r.fieldText(), c.fieldAfterReturn);
        // The field and the timeline have to agree after Return, so the expected number of bars is
        // read from the expected text.
        EXPECT_EQ (r.bars(), juce::String (c.fieldAfterReturn).getIntValue());
        EXPECT_EQ (r.undoDepth(), depth + c.snapshots);
        EXPECT_FALSE (r.applyShown());
        EXPECT_TRUE (r.questions.empty());
    }
}

TEST (TimelineLengthEditorTyping, NothingWhileInactive)
{
    timelineLengthEditorTest::LengthRig r (16);
    r.editor->deactivate();
    const auto depth = r.undoDepth();

    // With an active editor 40 would lengthen the 16 bars at once, so an unchanged count shows
    // that the typing was ignored.
    r.type ("40");
    EXPECT_EQ (r.bars(), 16);
    r.press (r.editor->increaseBtn);
    // The step button is dead as well: it would otherwise have moved the field on to 41.
    EXPECT_EQ (r.fieldText(), "40");
    EXPECT_EQ (r.bars(), 16);
    EXPECT_EQ (r.undoDepth(), depth);
}

//==============================================================================
TEST (TimelineLengthEditorResize, LengtheningStopsTheLoopsThatRanToTheOldEnd)
{
    {
        timelineLengthEditorTest::LengthRig r (16);
        // The stop mark would belong in bar 14 + 4 = 18, which doesn't exist in 16 bars.
        r.rig.loop (14, 2, 3, 4); // no room for its stop mark: it runs to the end
        ASSERT_EQ (r.rig.model().getLaneUsage()[2], 1);

        r.type ("18");
        EXPECT_EQ (r.bars(), 18);
        // The new stop mark goes to bar 16, the old end, and not to bar 18 where the clip's four
        // bars would have ended: the clip keeps the length it had. Only lane 2 gets one, the other
        // cells are 0.
        EXPECT_EQ (r.barJson (16), timelineLengthEditorTest::json (R"({"l":[0,0,-1,0,0,0,0,0]})"));
        EXPECT_EQ (r.barJson (17), timelineLengthEditorTest::json ("{}"));
    }
    {
        timelineLengthEditorTest::LengthRig r (16);
        // This clip has its stop mark in bar 8, so nothing runs to the old end and the added bars
        // stay empty objects.
        r.rig.loop (4, 2, 3, 4);
        r.type ("19");
        ASSERT_EQ (r.storedBars(), 19);

        for (const auto bar : { 16, 17, 18 })
            EXPECT_EQ (r.barJson (bar), timelineLengthEditorTest::json ("{}")) << "bar " << bar;
    }
}

TEST (TimelineLengthEditorResize, MarkersOutsideTheNewLengthAreSwitchedOff)
{
    // The start bar has to lie below the new length, so 19 stays on at 20 bars and 20 goes off.
    // The end bar may equal the length, so 20 stays on and 21 goes off. The text "4294967321" is
    // 2^32 + 25: wrapped to an int it would be 25 and switch the marker off, but read as bar 0 it
    // stays on.
    struct Case
    {
        const char* name;
        const juce::Identifier& activeKey;
        const juce::Identifier& barKey;
        juce::var markerBar;
        bool activeAfter;
    };

    // A bar beyond an int (casting it was undefined, or wrapped for a text) is
    // bar 0, as the markers and the players read it.
    const Case cases[] = {
        { "start on the new length", projectIdentifiers::timelineStartActive, projectIdentifiers::timelineStart, 20, false },
        { "start beyond it", projectIdentifiers::timelineStartActive, projectIdentifiers::timelineStart, 25, false },
        { "start inside it", projectIdentifiers::timelineStartActive, projectIdentifiers::timelineStart, 19, true },
        { "end on the new length", projectIdentifiers::timelineEndActive, projectIdentifiers::timelineEnd, 20, true },
        { "end beyond it", projectIdentifiers::timelineEndActive, projectIdentifiers::timelineEnd, 21, false },
        { "start beyond an int", projectIdentifiers::timelineStartActive, projectIdentifiers::timelineStart, 1.0e300, true },
        { "start text beyond an int", projectIdentifiers::timelineStartActive, projectIdentifiers::timelineStart, "4294967321", true },
        { "end beyond an int", projectIdentifiers::timelineEndActive, projectIdentifiers::timelineEnd, 1.0e300, true },
        { "end text beyond an int", projectIdentifiers::timelineEndActive, projectIdentifiers::timelineEnd, "4294967321", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        timelineLengthEditorTest::LengthRig r (32);
        r.rig.settings().setProperty (c.activeKey, true, nullptr);
        r.rig.settings().setProperty (c.barKey, c.markerBar, nullptr);

        // Called directly, so the field, the limits of typing and the question play no part.
        r.editor->resizeTimeline (20);
        EXPECT_EQ (r.bars(), 20);
        EXPECT_EQ ((bool) r.rig.settings()[c.activeKey], c.activeAfter);
        // Compares the type too: a marker given as text or as a double must not come back as an
        // int. Only the active flag may change.
        EXPECT_TRUE (r.rig.settings()[c.barKey].equalsWithSameType (c.markerBar)) << "the bar itself stays";
    }
}

TEST (TimelineLengthEditorResize, TheSameLengthStillLeavesASnapshot)
{
    timelineLengthEditorTest::LengthRig r (20);
    r.rig.loop (3, 0, 1, 2);
    const auto before = r.rig.timelineJson();
    const auto depth = r.undoDepth();

    // resizeTimeline() itself doesn't compare lengths; it takes the snapshot and calls onChange
    // even for 20 to 20. Return on the current length leaves no snapshot because it never gets
    // this far.
    r.editor->resizeTimeline (20);
    EXPECT_EQ (r.undoDepth(), depth + 1);
    EXPECT_EQ (r.rig.timelineJson(), before);
    EXPECT_EQ (r.changes, 1);
}

TEST (TimelineLengthEditorResize, UndoBringsTheCutBarsBack)
{
    timelineLengthEditorTest::LengthRig r (32);
    r.rig.loop (20, 0, 5, 4);
    const auto before = r.rig.timelineJson();

    // Cuts the clip's bars with no question, as asking is left to the paths through the field and
    // the buttons.
    r.editor->resizeTimeline (20);
    ASSERT_EQ (r.storedBars(), 20);
    ASSERT_TRUE (r.rig.context().undoHistory());
    // The model is rebuilt from the restored data before its bar count is compared.
    r.rig.context().rebuildTimeline();

    EXPECT_EQ (r.rig.timelineJson(), before);
    EXPECT_EQ (r.bars(), 32);
}

//==============================================================================
TEST (TimelineLengthEditorSteps, StepsApplyDownToTheUsedLengthAndStopAtTheLimits)
{
    {
        SCOPED_TRACE ("16 bars");
        timelineLengthEditorTest::LengthRig r (16);
        const auto depth = r.undoDepth();
        // 16 is the minimum, so the step is dropped whole: no change in the field and no snapshot.
        r.press (r.editor->decreaseBtn);
        EXPECT_EQ (r.fieldText(), "16");
        EXPECT_EQ (r.bars(), 16);
        EXPECT_EQ (r.undoDepth(), depth) << "nothing below 16";

        r.press (r.editor->increaseBtn);
        EXPECT_EQ (r.fieldText(), "17");
        EXPECT_EQ (r.bars(), 17);
        EXPECT_EQ (r.undoDepth(), depth + 1);
    }
    {
        SCOPED_TRACE ("999 bars");
        timelineLengthEditorTest::LengthRig r (999);
        const auto depth = r.undoDepth();
        // The upper limit works the same way: 1000 is neither shown nor applied.
        r.press (r.editor->increaseBtn);
        EXPECT_EQ (r.fieldText(), "999");
        EXPECT_EQ (r.bars(), 999);
        EXPECT_EQ (r.undoDepth(), depth) << "nothing above 999";
    }
    {
        SCOPED_TRACE ("down to the used length");
        timelineLengthEditorTest::LengthRig r (25);
        r.rig.loop (20, 0, 5, 4);
        // From 25 to 24 only an unused bar goes, so a step down applies at once, unlike a typed
        // shortening.
        r.press (r.editor->decreaseBtn);
        EXPECT_EQ (r.bars(), 24) << "down to the last bar in use at once";
        EXPECT_FALSE (r.applyShown());

        // 23 would cut a bar in use, so from here the step only changes the field and waits for
        // Apply; the question comes with Apply, not with the step.
        r.press (r.editor->decreaseBtn);
        EXPECT_EQ (r.fieldText(), "23");
        EXPECT_EQ (r.bars(), 24);
        EXPECT_TRUE (r.applyShown());
        EXPECT_TRUE (r.questions.empty());

        r.press (r.editor->applyBtn);
        ASSERT_EQ (r.questions.size(), 1u);
        // Just one bar is lost, the one with index 23, so the range starts and ends at 24.
        EXPECT_EQ (r.questions[0].message, "Reducing timeline to 23 bars will remove data in bars 24...24. Continue?");
    }
}

TEST (TimelineLengthEditorSteps, AHeldButtonRepeatsAfterHalfASecondThenEveryTenth)
{
    timelineLengthEditorTest::LengthRig r (16);
    juce::uint32 now = 1000;
    // Replaced before the press, so the moment of pressing is read as 1000 and the test moves the
    // time by hand, without sleeping.
    r.editor->millisecondClock = [&now] { return now; };

    r.press (r.editor->increaseBtn, false);
    EXPECT_EQ (r.fieldText(), "17") << "the press itself steps";

    struct Tick
    {
        juce::uint32 at;
        const char* field;
    };

    // Pressed at 1000, the first repeat is due at 1500, so 1450 and 1499 change nothing. The next
    // are due at 1600 and 1700, which is why 1550 leaves "18" standing.
    const Tick ticks[] = { { 1450, "17" }, { 1499, "17" }, { 1500, "18" }, { 1550, "18" }, { 1600, "19" }, { 1700, "20" } };

    for (const auto& tick : ticks)
    {
        SCOPED_TRACE (tick.at);
        now = tick.at;
        // The timer is called directly: whether it steps depends on the replaced clock, not on how
        // often it is called.
        r.editor->increaseBtn.timerCallback();
        EXPECT_EQ (r.fieldText(), tick.field);
    }

    r.held->release (r.editor->increaseBtn.getLocalBounds().getCentre().toFloat());
    // Well past the next due time of 1800, so only the release can explain that the field stays at
    // 20.
    now = 2000;
    r.editor->increaseBtn.timerCallback();
    EXPECT_EQ (r.fieldText(), "20");
    EXPECT_EQ (r.bars(), 20);
}

//==============================================================================
TEST (TimelineLengthEditorLayout, ChildrenAtTheirPlacesAndTheirTexts)
{
    timelineLengthEditorTest::LengthRig r (16);
    auto& e = *r.editor;
    auto& theme = *zet::Themes::getInstance().theme;
    // The button's size is its style's height plus the margin above and below, taken from the
    // theme so that the expected bounds follow it.
    const auto step = (int) (theme.getButtonStyle (28, 0).height + 2.0f * theme.getButtonStyle (28, 0).marginY);

    EXPECT_EQ (e.lengthField.getBounds(), juce::Rectangle<int> (28, 1, 35, juce::roundToInt (theme.getTextFieldStyle (3, 0).height)));
    EXPECT_EQ (e.increaseBtn.getBounds(), juce::Rectangle<int> (64, 6, step, step));
    EXPECT_EQ (e.decreaseBtn.getBounds(), juce::Rectangle<int> (64, 16, step, step));
    EXPECT_EQ (e.applyBtn.getBounds().getPosition(), juce::Point<int> (88, 4));
    EXPECT_EQ (e.applyBtn.getWidth(), 40);
    EXPECT_EQ (e.lengthField.variant, 3);
    EXPECT_EQ (e.increaseBtn.variant, 28);
    EXPECT_EQ (e.applyBtn.variant, 19);
    EXPECT_EQ (e.increaseBtn.icon, 309);
    EXPECT_EQ (e.decreaseBtn.icon, 310);
    EXPECT_EQ (e.lengthField.editor.getTooltip(), "Set timeline length in bars (16-999)");
    EXPECT_EQ (e.increaseBtn.getTooltip(), "Increase bars");
    EXPECT_EQ (e.decreaseBtn.getTooltip(), "Decrease bars");
    EXPECT_EQ (e.applyBtn.text, "Apply");
    EXPECT_EQ (e.applyBtn.getTooltip(), "Apply timeline length");
    EXPECT_FALSE (e.applyBtn.isVisible());

    // Digits only, three at most.
    r.type ("4x5y67");
    // "x" and "y" are refused without ending the typing, and "7" is refused as the fourth digit.
    EXPECT_EQ (r.fieldText(), "456");
}

TEST (TimelineLengthEditorImages, TheLabelOrApplyInBothThemes)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        // Set before the theme is read and the editor is built, so both use the theme of this
        // round.
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto& theme = *zet::Themes::getInstance().theme;
        timelineLengthEditorTest::LengthRig r (32);
        r.rig.loop (20, 0, 5, 4);

        const auto label = testSupport::renderComponent (*r.editor);
        // Two pixels tell the shape: the corner shows the background, while a point near the lower
        // edge, at 27 of 29, has the bar's own colour.
        EXPECT_EQ (label.getPixelAt (0, 0), theme.backgroundColor) << "outside the rounded corner";
        EXPECT_EQ (label.getPixelAt (20, 27), theme.controlBarColor);
        ASSERT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (*r.editor, 3),
                                                   juce::String ("timeline-length-bars-") + themeName + ".png"));

        // A pending shortening puts Apply in place of the label, so the second picture must differ
        // from the first.
        r.type ("20");
        ASSERT_TRUE (r.applyShown());
        const auto apply = testSupport::renderComponent (*r.editor);
        EXPECT_FALSE (testSupport::sameImage (label, apply));
        ASSERT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (*r.editor, 3),
                                                   juce::String ("timeline-length-apply-") + themeName + ".png"));
    }
}
