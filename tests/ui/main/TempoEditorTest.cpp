/*
 * Drives the tempo editor through its field, buttons, ticks and callbacks, and checks the stored
 * tempo, the shown text and the mode that result. The rig stops the editor's timer and replaces
 * its clock, so time passes only where a test sets the rig's time or calls a tick. A transport
 * state therefore takes two steps: publish it, then tick so that the editor reads it. Alerts,
 * questions, deferred steps and modal codes are recorded rather than carried out, which lets a
 * test answer or run them later, even after the editor is destroyed. Most tests loop over a table
 * and build a fresh rig per case, so no state carries over.
 */
#include "TempoEditorRig.h"

#include "processor/ProjectDocument.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace tempoEditorTest
{
namespace
{
using Rig = testSupport::TempoEditorRig;

const char* const loopAt100 = R"({"type": 6, "id": 1, "bpm": 100, "filePath": "a.wav"})";
const char* const loopAt90 = R"({"type": 6, "id": 2, "bpm": 90, "filePath": "b.wav"})";

/** Replaces the field's text as typing would (through the input filter). */
void type (TempoEditor& editor, const juce::String& text)
{
    // With everything selected, the insertion replaces the old text. The whole string arrives in
    // one go, not key by key.
    editor.bpmField.editor.selectAll();
    editor.bpmField.editor.insertTextAtCaret (text);
}

// The text editor posts its Return notification instead of calling it directly, so the queue has
// to be drained before a test reads the result. The ASSERT leaves only this helper when it fails;
// the calling test goes on.
void pressReturn (TempoEditor& editor)
{
    editor.bpmField.editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (testSupport::deliverPosted());
}

void loseFocus (TempoEditor& editor)
{
    // Calls the handler through the base class, where virtual dispatch still finds the editor's
    // own version. No real focus change is needed, but the notification is posted, so it has to be
    // delivered as for Return.
    auto& component = static_cast<juce::Component&> (editor.bpmField.editor);
    component.focusLost (juce::Component::focusChangedDirectly);
    ASSERT_TRUE (testSupport::deliverPosted());
}
} // namespace
} // namespace tempoEditorTest

// The rig notes the timer's state before stopping it, so the test can still check that the
// constructor started it at 200 ms. The tempo 97 differs from the rig's default of 120, which
// shows that the text comes from the setting.
TEST (TempoEditor, StartsWithTheTimerAndShowsTheSettingAtTheFirstTick)
{
    tempoEditorTest::Rig rig (97);
    auto& editor = *rig.editor;

    EXPECT_TRUE (rig.timerWasRunning);
    EXPECT_EQ (rig.timerInterval, 200);
    EXPECT_TRUE (editor.initialised);
    EXPECT_TRUE (editor.isOpaque());
    EXPECT_TRUE (editor.getWantsKeyboardFocus());
    EXPECT_EQ (editor.shownBpm, 97);
    EXPECT_EQ (editor.bpmField.getText(), "97");
    EXPECT_EQ (editor.mode, 1);
    EXPECT_FALSE (editor.applyBtn.isVisible());
    EXPECT_EQ (editor.incBtn.getTooltip(), "Increase BPM");
    EXPECT_EQ (editor.decBtn.getTooltip(), "Decrease BPM");
    EXPECT_EQ (editor.tapBtn.getTooltip(), "Tap to set tempo");
    EXPECT_EQ (editor.applyBtn.getTooltip(), "Apply tempo to all loops");
    EXPECT_EQ (editor.applyBtn.text, "Apply");
    EXPECT_EQ (editor.incBtn.icon, 309);
    EXPECT_EQ (editor.decBtn.icon, 310);
    EXPECT_EQ (editor.tapBtn.icon, 308);
}

// The tempo is 60000 divided by the spacing in milliseconds, held within 40 to 200, and needs at
// least four taps in a series. 500 ms gives 120; 250 ms would be 240 and ends at 200; 1800 ms
// would be about 33 and ends at 40.
TEST (TempoEditorTaps, SeriesOfTapsSetTheTempo)
{
    struct Case
    {
        const char* name;
        std::vector<double> times;
        bool playing;
        int expected;
    };

    // In the pause case the gap from 500 to 3000 is 2500 ms, which leaves a series of three, so 90
    // stays. In the case of twelve taps, the last eight run from 3500 to 7000 at 500 ms each,
    // giving 120; averaging all eleven gaps would give about 94.
    const std::vector<Case> cases {
        { "four 500 ms apart", { 0, 500, 1000, 1500 }, false, 120 },
        { "three never count", { 0, 500, 1000 }, false, 90 },
        { "four 250 ms apart", { 0, 250, 500, 750 }, false, 200 },
        { "four 1800 ms apart", { 0, 1800, 3600, 5400 }, false, 40 },
        { "a pause starts a new series", { 0, 500, 3000, 3500, 4000 }, false, 90 },
        { "a pause of exactly 2000 ms keeps it", { 0, 2000, 4000, 6000 }, false, 40 },
        { "only the last eight count", { 0, 1000, 2000, 3000, 3500, 4000, 4500, 5000, 5500, 6000, 6500, 7000 }, false, 120 },
        { "during playback", { 0, 600, 1200, 1800 }, true, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tempoEditorTest::Rig rig (90);

        if (c.playing)
        {
            // The published tempo equals the setting, so the case differs from the others by the
            // running transport and not by a tempo change.
            rig.publish (true, false, 90);
            rig.ticks (1);
        }

        for (auto t : c.times)
        {
            // The clock has to be moved before the press, since the press is the moment that gets
            // timed.
            rig.now = 50000.0 + t;
            // A tap counts at the press; the release adds nothing.
            testSupport::MouseDriver mouse (rig.editor->tapBtn);
            mouse.press ({ 8.0f, 8.0f });
            mouse.release ({ 8.0f, 8.0f });
        }

        EXPECT_EQ (rig.bpm(), c.expected);
        EXPECT_EQ (rig.editor->bpmField.getText(), juce::String (c.expected));
    }
}

// Both ends of 40 to 200 are accepted. Anything else restores 120, the tempo the rig started with,
// in the setting and in the field alike, whether the entry ends by Return or by losing focus.
TEST (TempoEditorField, TypedValuesOutsideTheRangeFallBack)
{
    struct Case
    {
        const char* typed;
        bool byReturn;
        int expected;
        const char* shown;
    };

    // "2005" is cut to its first three digits on entry and so becomes a valid 200; taken whole it
    // would have fallen back to 120. "x12" falls back in any case, because even its digits alone,
    // 12, lie below 40.
    const std::vector<Case> cases {
        { "40", true, 40, "40" },
        { "200", true, 200, "200" },
        { "39", true, 120, "120" },
        { "201", true, 120, "120" },
        { "", true, 120, "120" },
        { "0", true, 120, "120" },
        { "2005", true, 200, "200" },
        { "87", false, 87, "87" },
        { "39", false, 120, "120" },
        { "", false, 120, "120" },
        { "x12", true, 120, "120" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + (c.byReturn ? " + Return" : " + focus lost"));
        tempoEditorTest::Rig rig (120);
        tempoEditorTest::type (*rig.editor, c.typed);

        if (c.byReturn)
            tempoEditorTest::pressReturn (*rig.editor);
        else
            tempoEditorTest::loseFocus (*rig.editor);

        EXPECT_EQ (rig.bpm(), c.expected);
        EXPECT_EQ (rig.editor->bpmField.getText(), c.shown);
        EXPECT_EQ (rig.editor->shownBpm, c.expected);
    }
}

// 150 is in range and would be stored on losing focus, as 87 is in the table above. Clearing the
// flag is the one thing that prevents it here.
TEST (TempoEditorField, ALostFocusDuringTeardownWritesNothing)
{
    tempoEditorTest::Rig rig (120);
    tempoEditorTest::type (*rig.editor, "150");
    rig.editor->initialised = false;
    tempoEditorTest::loseFocus (*rig.editor);
    EXPECT_EQ (rig.bpm(), 120);
}

// A step at a limit leaves the value as it is. While the transport runs the buttons change
// nothing, unlike the tap button, which sets the tempo during playback too.
TEST (TempoEditorButtons, StepsStopAtTheLimitsAndWhileTheTransportRuns)
{
    struct Case
    {
        int start;
        bool increase;
        bool playing;
        int expected;
    };

    const std::vector<Case> cases {
        { 120, true, false, 121 },
        { 120, false, false, 119 },
        { 199, true, false, 200 },
        { 200, true, false, 200 },
        { 41, false, false, 40 },
        { 40, false, false, 40 },
        { 120, true, true, 120 },
        { 120, false, true, 120 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + (c.increase ? " +" : " -") + (c.playing ? " playing" : ""));
        tempoEditorTest::Rig rig (c.start);

        if (c.playing)
        {
            // The tick is needed as well as the publish; the starting tempo is published so that
            // no tempo change gets mixed in.
            rig.publish (true, false, c.start);
            rig.ticks (1);
        }

        auto& button = c.increase ? rig.editor->incBtn : rig.editor->decBtn;
        testSupport::MouseDriver mouse (button);
        mouse.press ({ 4.0f, 4.0f });
        EXPECT_EQ (rig.bpm(), c.expected); // at the press
        mouse.release ({ 4.0f, 4.0f });
        EXPECT_EQ (rig.bpm(), c.expected);
        EXPECT_EQ (rig.editor->bpmField.getText(), juce::String (c.expected));
    }
}

// The button's timer callback is called by hand and compares against the rig's clock, so the
// repeat times can be checked to the millisecond.
TEST (TempoEditorButtons, AHeldButtonRepeatsAfterHalfASecondTenTimesASecond)
{
    tempoEditorTest::Rig rig (120);
    auto& button = rig.editor->incBtn;
    testSupport::MouseDriver mouse (button);

    rig.now = 1000.0;
    mouse.enter ({ 4.0f, 4.0f });
    mouse.press ({ 4.0f, 4.0f });
    EXPECT_EQ (rig.bpm(), 121);

    // Pressed at 1000, so the first repeat is due at 1500 and 1499 is still too early. After that
    // a step needs another 100 ms: 1550 adds nothing, while 1600 and 1700 add one each.
    const std::vector<std::pair<double, int>> steps { { 1250.0, 121 }, { 1499.0, 121 }, { 1500.0, 122 }, { 1550.0, 122 }, { 1600.0, 123 }, { 1700.0, 124 } };

    for (const auto& [time, expected] : steps)
    {
        SCOPED_TRACE (time);
        rig.now = time;
        button.timerCallback();
        EXPECT_EQ (rig.bpm(), expected);
    }

    mouse.release ({ 4.0f, 4.0f });
    // 1300 ms after the last repeat another step would be long due, so an unchanged 124 shows that
    // the release ended the repeating.
    rig.now = 3000.0;
    button.timerCallback();
    EXPECT_EQ (rig.bpm(), 124);
}

// A loop counts if its box has type 6, a file, a tempo other than 0 and no error mark, and if that
// tempo differs from the one asked about. The button is visible exactly when the count is above 0.
TEST (TempoEditorApply, ShownOnlyWhenAConvertibleLoopDiffers)
{
    struct Case
    {
        const char* name;
        const char* box;
        int bpm;
        int count;
    };

    // Each rejected box differs from the accepted one in a single condition. The last case keeps a
    // valid loop and puts the project tempo just above 200, which makes the count 0.
    const std::vector<Case> cases {
        { "loop at another tempo", tempoEditorTest::loopAt100, 120, 1 },
        { "loop at the project tempo", tempoEditorTest::loopAt100, 100, 0 },
        { "loop marked in error", R"({"type": 6, "bpm": 100, "filePath": "a.wav", "error": true})", 120, 0 },
        { "loop without tempo", R"({"type": 6, "bpm": 0, "filePath": "a.wav"})", 120, 0 },
        { "loop without file", R"({"type": 6, "bpm": 100, "filePath": ""})", 120, 0 },
        { "sample box", R"({"type": 5, "bpm": 100, "filePath": "a.wav"})", 120, 0 },
        { "project tempo out of range", tempoEditorTest::loopAt100, 201, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tempoEditorTest::Rig rig (c.bpm, { { 130, c.box } });
        EXPECT_EQ (rig.editor->countMismatchedLoops (c.bpm), c.count);
        EXPECT_EQ (rig.editor->applyBtn.isVisible(), c.count > 0);
    }

    tempoEditorTest::Rig rig (120, { { 1, tempoEditorTest::loopAt100 }, { 512, tempoEditorTest::loopAt90 } });
    // The count goes by the argument, not by the setting, which stays at 120. For 90 only the loop
    // at 100 differs; 39 is out of range and gives 0, while 40 is the lowest tempo allowed and
    // gives 2.
    EXPECT_EQ (rig.editor->countMismatchedLoops (120), 2);
    EXPECT_EQ (rig.editor->countMismatchedLoops (90), 1);
    EXPECT_EQ (rig.editor->countMismatchedLoops (39), 0);
    EXPECT_EQ (rig.editor->countMismatchedLoops (40), 2);

    // A running transport hides it; stopping shows it again.
    rig.publish (true, false, 120);
    rig.ticks (1);
    EXPECT_FALSE (rig.editor->applyBtn.isVisible());
    rig.publish (false, false, 120);
    rig.ticks (1);
    EXPECT_TRUE (rig.editor->applyBtn.isVisible());
}

// The project data is swapped directly, which notifies nobody, so a change of the button can come
// only from the emitted code. Emitted on this thread, a code has taken effect by the time emit
// returns.
TEST (TempoEditorApply, FollowsTheModalBusCodes)
{
    tempoEditorTest::Rig rig (120);
    auto& context = rig.processor.getContext();
    context.projectData = testSupport::makePagesProject ({ { 3, tempoEditorTest::loopAt100 } });

    context.modalEvents.emit (ModalTypes::SelectionChanged);
    EXPECT_FALSE (rig.editor->applyBtn.isVisible());
    context.modalEvents.emit (ModalTypes::BoxContentsChanged);
    EXPECT_TRUE (rig.editor->applyBtn.isVisible());

    context.projectData = testSupport::makePagesProject (std::vector<std::pair<int, const char*>> {});
    // This code refreshes the button as well, here in the other direction: the loop is gone, so
    // the button hides.
    context.modalEvents.emit (ModalTypes::HideSpinner);
    EXPECT_FALSE (rig.editor->applyBtn.isVisible());

    // From here on the same code that showed the button before has no effect, although a loop to
    // convert is present again.
    rig.editor->unsubscribeEvents();
    context.projectData = testSupport::makePagesProject ({ { 3, tempoEditorTest::loopAt100 } });
    context.modalEvents.emit (ModalTypes::BoxContentsChanged);
    EXPECT_FALSE (rig.editor->applyBtn.isVisible());
}

TEST (TempoEditorApply, ACodeFromAnotherThreadReachesTheButtonOnTheMessageThread)
{
    tempoEditorTest::Rig rig (120);
    auto& context = rig.processor.getContext();
    context.projectData = testSupport::makePagesProject ({ { 3, tempoEditorTest::loopAt100 } });

    std::thread other ([&context] { context.modalEvents.emit (ModalTypes::BoxContentsChanged); });
    // Once joined, the emission is complete. The button is still hidden after it, so the update
    // was posted to the message thread and not made on the emitting one.
    other.join();
    EXPECT_FALSE (rig.editor->applyBtn.isVisible());
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.editor->applyBtn.isVisible(); }));

    // Posted while the editor lives, delivered once it is gone: nothing happens.
    std::thread late ([&context] { context.modalEvents.emit (ModalTypes::HideSpinner); });
    late.join();
    // The order matters: the message is already in the queue when the editor goes, and delivering
    // it must not touch the destroyed object.
    rig.editor.reset();
    EXPECT_TRUE (testSupport::deliverPosted());
}

// The count in the question covers the whole project and decides between "loop" and "loops". A
// question is asked without any alert.
TEST (TempoEditorApply, AsksWithTheNumberOfLoops)
{
    struct Case
    {
        std::vector<std::pair<int, const char*>> boxes;
        const char* message;
    };

    const std::vector<Case> cases {
        { { { 1, tempoEditorTest::loopAt100 } }, "Are you sure you want to change the tempo of 1 loop in the project?" },
        { { { 1, tempoEditorTest::loopAt100 }, { 70, tempoEditorTest::loopAt90 } },
          "Are you sure you want to change the tempo of 2 loops in the project?" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        tempoEditorTest::Rig rig (120, c.boxes);
        ASSERT_TRUE (rig.editor->applyBtn.isVisible());
        testSupport::TempoEditorRig::click (rig.editor->applyBtn);

        ASSERT_EQ (rig.confirms.size(), 1u);
        EXPECT_EQ (rig.confirms[0].title, "Apply Tempo");
        EXPECT_EQ (rig.confirms[0].message, c.message);
        EXPECT_EQ (rig.confirms[0].confirmText, "Apply");
        EXPECT_TRUE (rig.alerts.empty());
    }
}

TEST (TempoEditorApply, AConfirmationClosesTheEditorsAndConvertsLater)
{
    tempoEditorTest::Rig rig (120, { { 1, tempoEditorTest::loopAt100 } });
    auto& settings = rig.processor.getContext().settings;
    // With both flags set, the confirmation sends the two codes 25 and 23 before the conversion is
    // put off.
    settings.setProperty (projectIdentifiers::pageEdited, true, nullptr);
    settings.setProperty (projectIdentifiers::boxEdited, true, nullptr);

    testSupport::TempoEditorRig::click (rig.editor->applyBtn);
    ASSERT_EQ (rig.confirms.size(), 1u);
    // Declining sends nothing, defers nothing and leaves the button in place. The rig keeps the
    // callback, so the same question can be answered again below with yes.
    rig.confirms[0].done (false);
    EXPECT_TRUE (rig.modals.empty());
    EXPECT_TRUE (rig.deferred.empty());
    EXPECT_TRUE (rig.editor->applyBtn.isVisible());

    rig.confirms[0].done (true);
    EXPECT_EQ (rig.modals, (std::vector<std::pair<int, int>> { { 25, 0 }, { 23, 0 } }));
    ASSERT_EQ (rig.deferred.size(), 1u);
    EXPECT_EQ (rig.deferred[0].delayMs, 25);
    EXPECT_FALSE (rig.editor->applyBtn.isVisible());

    // Emptied so that the next comparison sees only what the deferred step sends: code 28 with the
    // message 11.
    rig.modals.clear();
    rig.deferred[0].step();
    EXPECT_EQ (rig.modals, (std::vector<std::pair<int, int>> { { 28, 11 } }));
    // Nothing has converted the loop here, so it is offered again.
    EXPECT_TRUE (rig.editor->applyBtn.isVisible());
}

// Each refusal shows one alert and stops there: no question, no modal code, no change of the
// setting. The field is judged by its current text, even though neither Return nor a lost focus
// has committed it.
TEST (TempoEditorApply, RefusesWhilePlayingOrWithAnInvalidField)
{
    struct Case
    {
        const char* name;
        bool playing;
        const char* typed;
        const char* title;
        const char* message;
    };

    // A null entry leaves the field alone, while an empty string clears it, which counts as
    // invalid.
    const std::vector<Case> cases {
        { "playing", true, nullptr, "Warning", "Cannot apply changes while the project is playing." },
        { "below", false, "39", "Invalid BPM", "Please enter BPM between 40 and 200." },
        { "above", false, "201", "Invalid BPM", "Please enter BPM between 40 and 200." },
        { "empty", false, "", "Invalid BPM", "Please enter BPM between 40 and 200." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tempoEditorTest::Rig rig (120, { { 1, tempoEditorTest::loopAt100 } });

        if (c.playing)
        {
            rig.publish (true, false, 120);
            rig.ticks (1);
        }

        if (c.typed != nullptr)
            tempoEditorTest::type (*rig.editor, c.typed);

        // Called directly because the button is hidden while the transport runs, so a click could
        // not stand for the playing case.
        rig.editor->applyClicked();

        ASSERT_EQ (rig.alerts.size(), 1u);
        EXPECT_EQ (rig.alerts[0].title, c.title);
        EXPECT_EQ (rig.alerts[0].message, c.message);
        EXPECT_TRUE (rig.confirms.empty());
        EXPECT_TRUE (rig.modals.empty());
        EXPECT_EQ (rig.bpm(), 120);
    }
}

// The editor is destroyed at two points: between the question and its answer, and between the
// answer and the deferred step. The callbacks outlive it in the rig's lists and have to do nothing
// when called.
TEST (TempoEditorApply, LateAnswersAndStepsReachNoDestroyedEditor)
{
    {
        tempoEditorTest::Rig rig (120, { { 1, tempoEditorTest::loopAt100 } });
        rig.editor->applyClicked();
        ASSERT_EQ (rig.confirms.size(), 1u);
        rig.editor.reset();
        rig.confirms[0].done (true);
        EXPECT_TRUE (rig.deferred.empty());
        EXPECT_TRUE (rig.modals.empty());
    }
    {
        tempoEditorTest::Rig rig (120, { { 1, tempoEditorTest::loopAt100 } });
        rig.editor->applyClicked();
        rig.confirms[0].done (true);
        ASSERT_EQ (rig.deferred.size(), 1u);
        rig.editor.reset();
        // Drops whatever the confirmation sent, so the final check speaks for the late step alone.
        rig.modals.clear();
        rig.deferred[0].step();
        EXPECT_TRUE (rig.modals.empty());
    }
}

TEST (TempoEditorApply, TheDefaultDeferralRunsFromTheMessageLoop)
{
    tempoEditorTest::Rig rig (120, { { 1, tempoEditorTest::loopAt100 } });
    // Without the rig's recorder the editor's own deferral is used. Nothing has been sent right
    // after the call; the code arrives once the message loop runs.
    rig.processor.deferCall = nullptr;
    rig.editor->applyBpmChange();
    EXPECT_TRUE (rig.modals.empty());
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return ! rig.modals.empty(); }));
    EXPECT_EQ (rig.modals, (std::vector<std::pair<int, int>> { { 28, 11 } }));
}

// Mode 3 holds for ticks 1 to 25 and ends at the 26th, which is 5.2 seconds at the timer's 200 ms.
// Meanwhile the field shows the player's 100, while the stored setting stays at 120.
TEST (TempoEditorTimer, ATempoChangeDuringPlaybackLastsTwentySixTicks)
{
    tempoEditorTest::Rig rig (120);
    auto& editor = *rig.editor;
    rig.publish (true, false, 100);

    for (int tick = 1; tick <= 26; ++tick)
    {
        SCOPED_TRACE (tick);
        rig.ticks (1);

        if (tick < 26)
        {
            EXPECT_EQ (editor.mode, 3);
            // Bit 1 of the tick number gives the pattern: tick 1 is on, 2 and 3 are off, 4 and 5
            // are on. The first on phase is therefore one tick long.
            EXPECT_EQ (editor.blinkOn, (tick & 2) == 0); // two ticks on, two off
        }
        else
        {
            EXPECT_EQ (editor.mode, 1);
            EXPECT_FALSE (editor.blinkOn);
        }

        EXPECT_EQ (editor.bpmField.getText(), "100");
        EXPECT_EQ (editor.shownBpm, 100);
    }

    EXPECT_EQ (rig.bpm(), 120); // the setting is not touched
}

// A pending tempo leads to mode 2 while playing, or when stopped with a loop to convert; otherwise
// the mode stays 1. Only playback hides the field and the buttons.
TEST (TempoEditorTimer, PendingTempoModes)
{
    struct Case
    {
        const char* name;
        bool playing;
        std::vector<std::pair<int, const char*>> boxes;
        int mode;
        bool controls;
    };

    const std::vector<Case> cases {
        { "playing", true, {}, 2, false },
        { "stopped with a loop to convert", false, { { 1, tempoEditorTest::loopAt100 } }, 2, true },
        { "stopped without", false, {}, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tempoEditorTest::Rig rig (120, c.boxes);
        auto& editor = *rig.editor;
        rig.publish (c.playing, true, 120);
        rig.ticks (1);

        EXPECT_EQ (editor.mode, c.mode);
        EXPECT_EQ (editor.lastPending, true);
        for (auto* control : { static_cast<juce::Component*> (&editor.bpmField), static_cast<juce::Component*> (&editor.incBtn),
                               static_cast<juce::Component*> (&editor.decBtn), static_cast<juce::Component*> (&editor.tapBtn) })
            EXPECT_EQ (control->isVisible(), c.controls);

        if (c.playing)
        {
            // The mismatch flashes two ticks on, two off.
            std::vector<bool> blinks;
            // The first entry is the tick already made above, so the list covers ticks 1 to 5: on,
            // off, off, on, on.
            blinks.push_back (editor.blinkOn);
            for (int tick = 0; tick < 4; ++tick)
            {
                rig.ticks (1);
                blinks.push_back (editor.blinkOn);
            }
            EXPECT_EQ (blinks, (std::vector<bool> { true, false, false, true, true }));

            // Stopping with the tempo still pending keeps the mode; once resolved it returns to 1.
            rig.publish (false, true, 120);
            rig.ticks (1);
            // The playing case has no boxes, so stopping brings the same result as the third case:
            // mode 1 with the controls visible, although the tempo is still pending.
            EXPECT_EQ (editor.mode, 1); // no loop to convert
            EXPECT_TRUE (editor.bpmField.isVisible());
            rig.publish (false, false, 120);
            rig.ticks (1);
            EXPECT_EQ (editor.mode, 1);
            EXPECT_FALSE (editor.blinkOn);
        }
    }
}

// Three ticks are far fewer than the 26 a flash lasts, so it is the stop that ends it. The field
// then goes back to the setting, 120, although the player still reports 110.
TEST (TempoEditorTimer, StoppingEndsATempoChangeFlash)
{
    tempoEditorTest::Rig rig (120);
    rig.publish (true, false, 110);
    rig.ticks (3);
    ASSERT_EQ (rig.editor->mode, 3);

    rig.publish (false, false, 110);
    rig.ticks (1);
    EXPECT_EQ (rig.editor->mode, 1);
    EXPECT_FALSE (rig.editor->blinkOn);
    EXPECT_EQ (rig.editor->bpmField.getText(), "120");
}

// The setting comes from outside: a value that is no whole tempo within an int
// (casting it was undefined, or wrapped for a text) shows the tempo the
// players fall back to, and the buttons step on from what is shown.
TEST (TempoEditorStored, TemposBeyondAnIntShowTheDefaultAndStepFromIt)
{
    struct Case
    {
        const char* name;
        juce::var stored;
        const char* shown;
        int afterIncrease;
    };

    // A fraction is cut, so 120.7 shows 120 and steps to 121. 3.0e9 exceeds the largest int,
    // 2147483647. 4294967416 is 2^32 + 120, so a value wrapped to 32 bits would show 120; the
    // expected 100 tells the two apart.
    const Case cases[] = {
        { "a whole tempo", 97, "97", 98 },
        { "a text", "150", "150", 151 },
        { "a fraction", 120.7, "120", 121 },
        { "beyond an int", 1.0e300, "100", 101 },
        { "below an int", -1.0e300, "100", 101 },
        { "just beyond an int", 3.0e9, "100", 101 },
        { "a text beyond an int", "4294967416", "100", 101 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tempoEditorTest::Rig rig (120);
        rig.processor.getContext().settings.setProperty (projectIdentifiers::bpm, c.stored, nullptr);
        // The rig was built with 120, so the tick is what brings the replaced value into the
        // field.
        rig.ticks (1);
        EXPECT_EQ (rig.editor->bpmField.getText(), juce::String (c.shown));

        // The step starts from the shown tempo and stores the result, so a value beyond an int is
        // replaced by 101.
        tempoEditorTest::Rig::click (rig.editor->incBtn);
        EXPECT_EQ (rig.editor->bpmField.getText(), juce::String (c.afterIncrease));
        EXPECT_EQ (rig.bpm(), c.afterIncrease);
    }
}

// An opened project's tempo beyond an int is the default; any other shows as
// stored, and the buttons step into the field's range.
TEST (TempoEditorStored, AnOpenedProjectShowsItsTempoOrTheDefault)
{
    struct Case
    {
        const char* stored;
        const char* shown;
    };

    // 1e400 is too large even for a double, and 0 shows the default as well. 250 and 39 lie
    // outside 40 to 200 but are shown unchanged, because the limits apply when a tempo is set, not
    // when it is read.
    const Case cases[] = { { "1e300", "100" }, { "3e9", "100" }, { "1e400", "100" }, { "-1e300", "100" }, { "0", "100" }, { "120", "120" }, { "250", "250" }, { "39", "39" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        tempoEditorTest::Rig rig (120);
        juce::ValueTree settings ("settings");
        // The tempo goes in as text and passes through the serialised document, so the test covers
        // the way a stored project is read and not just a property set in memory.
        settings.setProperty (projectIdentifiers::bpm, c.stored, nullptr);
        const auto document = ProjectDocument::serialise (testSupport::makePagesProject (std::vector<std::pair<int, const char*>> {}), settings,
                                                          { projectIdentifiers::bpm });

        ASSERT_TRUE (rig.processor.applyProject (document, {}, "Tempo.krv"));
        rig.ticks (1);
        EXPECT_EQ (rig.editor->bpmField.getText(), juce::String (c.shown));

        tempoEditorTest::Rig::click (rig.editor->decBtn);
        // One less than the shown value, then limited: 250 gives 249 and ends at 200, while 39
        // gives 38 and ends at 40, so here the decrease button raises the tempo.
        EXPECT_EQ (rig.bpm(), juce::jlimit (40, 200, juce::String (c.shown).getIntValue() - 1));
    }
}
