/*
 * Runs a tempo box editor against a real processor and checks how a tempo travels from the box to
 * the field and back. Loading only shows the stored value, typing stores each change as it stands,
 * and leaving the field clamps to 40 to 280 and sends one refresh. JUCE posts the field's messages
 * instead of calling listeners at once, so FieldWatcher runs the message loop until they arrive,
 * and a test checks the box only after that. Rig owns the processor, the editor and the page; the
 * remaining tests cover the code button, the layout, the position panel and the painted labels.
 */
#include "ui/boxes/TempoBoxEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/Contrast.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tempoBoxEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

/** Counts the field's change and focus-loss messages, which JUCE posts, so
    a test can wait until the editor's own handlers have run before it.
*/
struct FieldWatcher : public juce::TextEditor::Listener
{
    // Registers with the field and unregisters on destruction, so a watcher has to be destroyed
    // before the editor that owns the field. The tests declare it after their rig for that reason.
    explicit FieldWatcher (juce::TextEditor& f) : field (f) { field.addListener (this); }
    ~FieldWatcher() override { field.removeListener (this); }

    void textEditorTextChanged (juce::TextEditor&) override { ++changes; }
    void textEditorFocusLost (juce::TextEditor&) override { ++focusLosses; }

    /** Replaces the text as a person typing typed would, through the
        field's input filter, and waits for the change message.
    */
    void type (const juce::String& typed)
    {
        const auto before = changes;
        const auto textBefore = field.getText();
        field.selectAll();
        field.insertTextAtCaret (typed);
        // Text that stays the same may bring no change message, and waiting for one would then
        // fail. A failed assertion here leaves only this helper, not the test that called it.
        if (field.getText() != textBefore)
        {
            ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return changes > before; }));
        }
    }

    void leave()
    {
        // Calls the focus handler directly, so the field needs no window or real keyboard focus.
        // The count is taken first because the message arrives only once the loop runs.
        const auto before = focusLosses;
        field.focusLost (juce::Component::focusChangedDirectly);
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return focusLosses > before; }));
    }

    juce::TextEditor& field;
    int changes = 0;
    int focusLosses = 0;
};

/** A processor, a page holding one tempo box and the editor on it. */
struct Rig
{
    explicit Rig (bool standalone = true)
    {
        // The flag has to be set before the editor is built, because the field's enabled state is
        // checked straight after construction. This is why the editor is a pointer created here
        // and not a plain member.
        processor.isStandalone = standalone;
        editor = std::make_unique<TempoBoxEditor> (processor);
        editor->setBounds (0, 10, 475, 600);
        refreshId = processor.getContext().launchpadEvents.subscribe ([this] (LaunchpadEvent& e) {
            if (e.type == LaunchpadEvent::refreshAfterHistory)
                ++refreshes;
        });
    }

    ~Rig() { processor.getContext().launchpadEvents.unsubscribe (refreshId); }

    juce::var makeBox (const juce::var& bpm)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty (ids::type, 7);
        if (! bpm.isVoid())
            object->setProperty (ids::bpm, bpm);
        // The var takes ownership of the new object. Copies of it share that object, so the box in
        // page and the one returned are the same, and a test sees the editor's writes through its
        // own copy. Each call replaces the page.
        juce::var box (object);
        page = juce::Array<juce::var> { box };
        return box;
    }

    TsAudioProcessor processor;
    std::unique_ptr<TempoBoxEditor> editor;
    juce::var page;
    int refreshId = -1;
    int refreshes = 0;
};

void click (juce::Component& button)
{
    testSupport::MouseDriver mouse (button);
    mouse.press ({ 5.0f, 5.0f });
    mouse.release ({ 5.0f, 5.0f });
}

using testSupport::contrast;
} // namespace
} // namespace tempoBoxEditorTest

TEST (TempoBoxEditor, LoadingShowsTheStoredTempoAndWritesNothing)
{
    struct Case
    {
        const char* name;
        juce::var stored; ///< void: no "bpm"
        juce::String shown;
    };

    // Loading does not clamp: 300 and 0 are shown as they are, although leaving the field would
    // change both. Only a missing tempo or one that does not fit an int falls back to 120. The
    // text 4294967392 is 2^32 + 96, so cut to 32 bits it would pass for a believable 96.
    const Case cases[] = {
        { "missing", juce::var(), "120" },
        { "stored", 96, "96" },
        { "above the range", 300, "300" },
        { "zero", 0, "0" },
        // Beyond an int: casting was undefined for numbers and wrapped texts.
        { "beyond an int", 1.0e300, "120" },
        { "below an int", -1.0e300, "120" },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), "120" },
        { "a text beyond an int", "4294967392", "120" },
    };

    // One editor serves all the cases, so each load also has to replace what the previous box left
    // in the field.
    tempoBoxEditorTest::Rig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto box = rig.makeBox (c.stored);
        // A snapshot of the whole box shows that nothing is written, not even the default 120 when
        // "bpm" is missing.
        const auto before = juce::JSON::toString (box);
        rig.editor->loadBox (box, 3, rig.page);

        EXPECT_TRUE (rig.editor->loaded);
        EXPECT_EQ (rig.editor->page, 3);
        EXPECT_EQ (rig.editor->bpmField.getText(), c.shown);
        EXPECT_EQ (rig.editor->tempo, c.shown.getIntValue());

        // Loading sends no change message; give one a chance to arrive.
        testSupport::runMessageLoopUntil ([] { return false; }, 50);
        EXPECT_EQ (juce::JSON::toString (box), before);
        EXPECT_EQ (rig.refreshes, 0);
    }
}

// A project's tempo box beyond an int, opened and edited: the field shows the
// default, and leaving it stores a tempo in range.
TEST (TempoBoxEditor, AStoredTempoBeyondAnIntIsEditedFromTheDefault)
{
    for (const auto& stored : { juce::var (1.0e300), juce::var ("99999999999") })
    {
        SCOPED_TRACE (stored.toString());
        tempoBoxEditorTest::Rig rig;
        auto box = rig.makeBox (stored);
        rig.editor->loadBox (box, 0, rig.page);
        ASSERT_EQ (rig.editor->bpmField.getText(), "120");

        tempoBoxEditorTest::FieldWatcher watcher (rig.editor->bpmField);
        // While typing, the 9 replaces the huge value unclamped. Leaving then raises it to the
        // lower limit, 40.
        watcher.type ("9");
        EXPECT_EQ ((int) box[tempoBoxEditorTest::ids::bpm], 9);
        watcher.leave();
        EXPECT_EQ (rig.editor->bpmField.getText(), "40");
        EXPECT_EQ ((int) box[tempoBoxEditorTest::ids::bpm], 40);
        EXPECT_EQ (rig.refreshes, 1);
    }
}

TEST (TempoBoxEditor, TypingStoresAsTypedAndLeavingClamps)
{
    struct Case
    {
        const char* name;
        juce::String typed;
        juce::String shownWhileTyping;
        int storedWhileTyping;
        int storedAfterLeaving;
    };

    // Typing keeps values outside 40 to 280, because a number on its way to 128 passes through 1
    // and 12. An empty field stores 0 until it is left, then 40. The field itself drops letters
    // and a fourth digit, so "1234" becomes 123 and "9x9" becomes 99 before anything is stored.
    const Case cases[] = {
        { "in range", "128", "128", 128, 128 },
        { "above the range", "300", "300", 300, 280 },
        { "below the range", "5", "5", 5, 40 },
        { "empty", "", "", 0, 40 },
        { "lowest", "40", "40", 40, 40 },
        { "highest", "280", "280", 280, 280 },
        { "just above", "281", "281", 281, 280 },
        { "a fourth digit", "1234", "123", 123, 123 },
        { "letters", "9x9", "99", 99, 99 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tempoBoxEditorTest::Rig rig;
        auto box = rig.makeBox (120);
        rig.editor->loadBox (box, 0, rig.page);
        tempoBoxEditorTest::FieldWatcher watcher (rig.editor->bpmField);

        watcher.type (c.typed);
        EXPECT_EQ (rig.editor->bpmField.getText(), c.shownWhileTyping);
        EXPECT_EQ ((int) box[tempoBoxEditorTest::ids::bpm], c.storedWhileTyping);
        EXPECT_EQ (rig.refreshes, 0);

        // Leaving sends exactly one refresh, also when the number was in range and needed no
        // clamping.
        watcher.leave();
        EXPECT_EQ (rig.editor->bpmField.getText(), juce::String (c.storedAfterLeaving));
        EXPECT_EQ ((int) box[tempoBoxEditorTest::ids::bpm], c.storedAfterLeaving);
        EXPECT_EQ (rig.refreshes, 1);
    }
}

TEST (TempoBoxEditor, DoesNothingWithoutALoadedBox)
{
    tempoBoxEditorTest::Rig rig;
    auto box = rig.makeBox (100);
    rig.editor->loadBox (box, 0, rig.page);
    rig.editor->closeBox();
    EXPECT_FALSE (rig.editor->loaded);
    EXPECT_FALSE (rig.editor->isVisible());

    // The watcher waits until both messages have been delivered, so an unchanged box means that
    // the editor ignored them and not that they were still pending.
    tempoBoxEditorTest::FieldWatcher watcher (rig.editor->bpmField);
    watcher.type ("7");
    watcher.leave();
    EXPECT_EQ ((int) box[tempoBoxEditorTest::ids::bpm], 100);
    EXPECT_EQ (rig.refreshes, 0);
}

TEST (TempoBoxEditor, FieldIsEnabledOnlyStandalone)
{
    for (const bool standalone : { true, false })
    {
        SCOPED_TRACE (standalone ? "standalone" : "plug-in");
        tempoBoxEditorTest::Rig rig (standalone);
        EXPECT_EQ (rig.editor->bpmField.isEnabled(), standalone);
    }
}

TEST (TempoBoxEditor, ImportButtonShowsTheBoxAsJson)
{
    tempoBoxEditorTest::Rig rig;
    auto& context = rig.processor.getContext();
    std::vector<juce::var> shown;
    const auto id = context.modalEvents.subscribe ([&shown] (ModalTypes type, const juce::var& payload) {
        if (type == ModalTypes::ShowCodeView)
            shown.push_back (payload);
    });

    // The same button is clicked first without a box and then with one, so the single entry
    // expected later can only come from the second click.
    testSupport::MouseDriver mouse (rig.editor->importBtn);
    mouse.press ({ 5.0f, 5.0f });
    mouse.release ({ 5.0f, 5.0f });
    EXPECT_TRUE (shown.empty()) << "no box, nothing to show";

    auto box = rig.makeBox (133);
    rig.editor->loadBox (box, 0, rig.page);
    mouse.press ({ 5.0f, 5.0f });
    EXPECT_TRUE (shown.empty()) << "it acts on the release";
    mouse.release ({ 5.0f, 5.0f });

    ASSERT_EQ (shown.size(), 1u);
    ASSERT_TRUE (shown[0].isString());
    const auto parsed = juce::JSON::parse (shown[0].toString());
    EXPECT_EQ ((int) parsed[tempoBoxEditorTest::ids::bpm], 133);
    EXPECT_EQ ((int) parsed[tempoBoxEditorTest::ids::type], 7);
    EXPECT_EQ ((int) box[tempoBoxEditorTest::ids::bpm], 133);
    context.modalEvents.unsubscribe (id);
}

TEST (TempoBoxEditor, LayoutMatchesThePanel)
{
    tempoBoxEditorTest::Rig rig;
    EXPECT_TRUE (rig.editor->isOpaque());
    // The field ends at x 105, which leaves room for the label area starting at 115 that the paint
    // test samples.
    EXPECT_EQ (rig.editor->bpmField.getBounds(), juce::Rectangle<int> (70, 10, 35, 25));
    EXPECT_EQ (rig.editor->importBtn.getX(), 430);
    EXPECT_EQ (rig.editor->importBtn.getY(), 10);
    EXPECT_EQ (rig.editor->importBtn.getWidth(), 25);
    EXPECT_EQ (rig.editor->importBtn.getTooltip(), "Import/export loop");
}

TEST (TempoBoxEditor, PositionPanelOkMovesThePanel)
{
    struct Case
    {
        const char* name;
        int x, y, w, h;
    };

    // OK takes only x and y from the panel. Width and height stay 175 and 65 whatever w and h
    // hold, as the 9999 case shows.
    const Case cases[] = {
        { "elsewhere", 100, 200, 0, 0 },
        { "the corner", 0, 0, 50, 60 },
        { "size ignored", 287, 300, 9999, 9999 },
    };

    // The cases share one panel, so each move starts from where the last one ended.
    tempoBoxEditorTest::Rig rig;
    auto& panel = rig.editor->positionPanel;
    EXPECT_EQ (panel.getParentComponent(), rig.editor.get());
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (287, 480, 175, 65));
    EXPECT_EQ (panel.backgroundColour, 0x22ffffffu);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        panel.x = c.x;
        panel.y = c.y;
        panel.w = c.w;
        panel.h = c.h;
        tempoBoxEditorTest::click (panel.okButton);
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (c.x, c.y, 175, 65));
        EXPECT_EQ (panel.x, c.x);
        EXPECT_EQ (panel.y, c.y);
    }
}

TEST (TempoBoxEditor, PaintsReadableLabelsInBothThemes)
{
    for (const auto* name : { "Light", "Dark" })
    {
        SCOPED_TRACE (name);
        // Set before the rig is built, so that the editor is created and painted under the theme
        // whose colours are compared.
        const testSupport::ScopedTheme theme (name);
        const auto& current = *zet::Themes::getInstance().theme;
        tempoBoxEditorTest::Rig rig;
        auto box = rig.makeBox (120);
        rig.editor->loadBox (box, 0, rig.page);

        const auto background = current.backgroundColor;
        // Blended over the background first, since a translucent colour has no contrast of its
        // own.
        const auto label = background.overlaidWith (TempoBoxEditor::labelColour());
        EXPECT_GE (tempoBoxEditorTest::contrast (label, background), 3.0);

        const auto image = testSupport::renderComponent (*rig.editor);
        // Lies just outside the last label area below, which covers x 180 to 299, and above the
        // position panel at y 480.
        EXPECT_EQ (image.getPixelAt (300, 300), background);

        // Every label's area holds ink: pixels well away from the background.
        for (const auto area : { juce::Rectangle<int> (10, 6, 60, 30), juce::Rectangle<int> (115, 6, 60, 30),
                                 juce::Rectangle<int> (180, 280, 120, 40) })
        {
            // Keeps the strongest contrast in the area, as one clear pixel is enough to show ink.
            // Smoothed thin strokes may not reach the full label colour, so the limit is 2.0 here
            // and 3.0 for the colour itself.
            double best = 1.0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    best = juce::jmax (best, tempoBoxEditorTest::contrast (image.getPixelAt (x, y), background));
            EXPECT_GT (best, 2.0) << area.toString();
        }

        ASSERT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (*rig.editor, 2),
                                                   "tempo-box-editor-" + juce::String (name).toLowerCase() + ".png"));
    }
}
