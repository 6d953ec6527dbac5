/*
 * Tests the page editor panel against a real processor: which buttons a selection enables, what
 * they and the keys send, how the panel is laid out and painted, and how undo, conversion and
 * metadata saving run to their end. Many tests build a Rig, which puts a project in the processor
 * and records what arrives on the context's buses. The usual order is to activate the editor, then
 * set clipboard and history, then call updateButtons(), because activation empties the clipboard's
 * box list and the history. Work that ends asynchronously is awaited by pumping the message loop.
 */
#include "ui/boxes/PageEditor.h"

#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/Contrast.h"
#include "support/GridSelection.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/ScopedTempFolder.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace pageEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

const std::vector<const char*> themeNames { "Light", "Dark" };
constexpr int editorWidth = 464;
constexpr int editorHeight = 584;

/** A processor whose clipboard and edit history both hold entries. */
struct Session
{
    // Three snapshots and one undo leave entries on both sides of the history. This body runs
    // after the members are built, so the editor's buttons do not reflect the state until
    // updateButtons() or activate() is called.
    Session()
    {
        auto& context = processor.getContext();
        context.clipboardBoxes = { juce::var (1), juce::var (2) };
        context.clipboardSlots.resize (2);
        context.clipboardWidth = 1;
        context.pushHistorySnapshot();
        context.pushHistorySnapshot();
        context.pushHistorySnapshot();
        EXPECT_TRUE (context.undoHistory());
        EXPECT_TRUE (context.history.canUndo());
        EXPECT_TRUE (context.history.canRedo());
    }

    TsAudioProcessor processor;
    PageEditor editor { processor };
};

/** A processor with a project, an editor of the side panel's size, and what
    the editor sends: grid commands, other modal codes and Launchpad events.
*/
struct Rig
{
    explicit Rig (const std::vector<std::pair<int, const char*>>& boxes = {})
    {
        context.replaceProjectData (testSupport::makePagesProject (boxes));
        editor.setBounds (0, 0, editorWidth, editorHeight);

        // Sorts the codes as they arrive. A grid command is stored by the "msg" number of its
        // payload, SelectionChanged is dropped so that the exact lists compared in the tests are
        // not disturbed by it, and the remaining codes are stored as numbers. ShowSpinner is
        // stored as a code and its title is kept as well.
        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, const juce::var& payload) {
            if (type == ModalTypes::GridCommand)
                gridCommands.push_back ((int) payload["msg"]);
            else if (type != ModalTypes::SelectionChanged)
                modalCodes.push_back ((int) type);

            if (type == ModalTypes::ShowSpinner)
                spinnerTitles.add (payload["title"].toString());
        });
        launchpadId = context.launchpadEvents.subscribe ([this] (const LaunchpadEvent& event) {
            launchpadKinds.push_back (event.type);
        });
    }

    // Runs before the members go. The recording vectors are declared after the editor and so are
    // destroyed before it; with the listeners still subscribed, a code sent by the editor's
    // destructor would be written into a dead vector.
    ~Rig()
    {
        context.modalEvents.unsubscribe (modalId);
        context.launchpadEvents.unsubscribe (launchpadId);
    }

    /** Every button's state as the names of the enabled ones. */
    juce::String enabledButtons() const
    {
        juce::StringArray names;

        for (const auto* button : buttons())
            if (! button->isDisabled())
                names.add (button->text);

        return names.joinIntoString (", ");
    }

    // This order is also the order of the names in enabledButtons(), so the expected strings in
    // the tests depend on it.
    std::vector<const zet::Button*> buttons() const
    {
        return { &editor.editBtn, &editor.copyBtn, &editor.pasteBtn, &editor.cutBtn,
                 &editor.delBtn, &editor.sampleBtn, &editor.loopBtn, &editor.tempoBtn,
                 &editor.deselectBtn, &editor.undoBtn, &editor.redoBtn, &editor.saveMetaBtn };
    }

    // Presses and releases inside the button, even at a side of 26. It does not look at the
    // disabled state, so tests can click a disabled button and expect that nothing is sent.
    void click (zet::Button& button)
    {
        testSupport::MouseDriver mouse (button);
        mouse.press ({ 5.0f, 5.0f });
        mouse.release ({ 5.0f, 5.0f });
    }

    int count (const std::vector<int>& codes, int code) const { return (int) std::count (codes.begin(), codes.end(), code); }

    // The order of these members matters: context is bound to the processor and the editor is
    // built on it, so the processor comes first and is destroyed last.
    TsAudioProcessor processor;
    Context& context = processor.getContext();
    PageEditor editor { processor };
    std::vector<int> gridCommands;
    std::vector<int> modalCodes;
    std::vector<int> launchpadKinds;
    juce::StringArray spinnerTitles;
    int modalId = -1;
    int launchpadId = -1;
};

/** A short stereo WAV in folder; its path. */
juce::String writeAudio (const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name);
    // Half a second at 44100 Hz, about 22050 samples. The undo test relies on this length when it
    // expects 0.25 s after a stretch of 2.
    auto mono = testSupport::monoSine (440.0, 0.5, 44100.0);
    juce::AudioBuffer<float> stereo (2, mono.getNumSamples());
    stereo.copyFrom (0, 0, mono, 0, 0, mono.getNumSamples());
    stereo.copyFrom (1, 0, mono, 0, 0, mono.getNumSamples());
    EXPECT_TRUE (testSupport::writeWav16 (file, stereo, 44100.0));
    return file.getFullPathName();
}

// Type 5 makes a sample box and 6 a loop. The text is produced by the JSON writer and not pasted
// together, so backslashes and quotes in a path are escaped. The "error" property is added only
// when set; otherwise it is absent, not false.
juce::String boxJson (int type, int id, const juce::String& path, bool error = false)
{
    auto* box = new juce::DynamicObject();
    box->setProperty (ids::type, type);
    box->setProperty (ids::id, id);
    box->setProperty (ids::name, "Box " + juce::String (id));
    box->setProperty (ids::filePath, path);

    if (error)
        box->setProperty (ids::error, true);

    return juce::JSON::toString (juce::var (box), true);
}

/** The INFO "ISFT" entry of a WAV file (our metadata document), or empty. */
juce::String storedDocument (const juce::String& path)
{
    std::unique_ptr<juce::InputStream> in (juce::File (path).createInputStream());
    // The stream passes to the reader. With true as the second argument createReaderFor() deletes
    // the stream when it cannot be opened as a WAV, so neither outcome leaks. A missing file and
    // an unreadable one both end up as an empty string, the same as a WAV without the entry.
    std::unique_ptr<juce::AudioFormatReader> reader (in == nullptr ? nullptr : juce::WavAudioFormat().createReaderFor (in.release(), true));
    return reader == nullptr ? juce::String() : reader->metadataValues.getValue ("ISFT", {});
}

/** The pixel of area that contrasts most with reference: the drawn text. */
double strongestContrast (const juce::Image& image, juce::Rectangle<int> area, juce::Colour reference)
{
    double best = 1.0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, testSupport::contrast (image.getPixelAt (x, y), reference));

    return best;
}

/** Puts the button style's default height and margin in place while it lives (S = 26). */
class DefaultButtonRecord
{
public:
    // The first member refers to the theme's live record and the second copies it before the
    // change; members are initialised in the order they are declared, so the reference must stay
    // first. The destructor puts the whole record back, not just the two changed fields. A
    // ScopedTheme has to be made before this object, because the record belongs to the theme that
    // is current at this moment.
    DefaultButtonRecord() : style (zet::Themes::getInstance().theme->getButtonStyle (11, 0)), saved (style)
    {
        const zet::Theme::ButtonStyle defaults;
        style.height = defaults.height;
        style.marginY = defaults.marginY;
    }

    ~DefaultButtonRecord() { style = saved; }

    DefaultButtonRecord (const DefaultButtonRecord&) = delete;
    DefaultButtonRecord& operator= (const DefaultButtonRecord&) = delete;

private:
    zet::Theme::ButtonStyle& style;
    const zet::Theme::ButtonStyle saved;
};
} // namespace
} // namespace pageEditorTest

//==============================================================================
TEST (PageEditorPanel, ActivationStartsAFreshSession)
{
    pageEditorTest::Session session;
    auto& context = session.processor.getContext();
    std::vector<int> modalCodes;
    // Records without a filter, unlike the Rig, so that a code of any kind sent during activation
    // makes the test fail.
    const auto id = context.modalEvents.subscribe ([&modalCodes] (ModalTypes type, const juce::var&) {
        modalCodes.push_back ((int) type);
    });

    EXPECT_FALSE (session.editor.active);
    session.editor.activate();

    EXPECT_TRUE (session.editor.active);
    EXPECT_TRUE (context.clipboardBoxes.empty());
    EXPECT_FALSE (context.history.canUndo());
    EXPECT_FALSE (context.history.canRedo());
    EXPECT_TRUE (modalCodes.empty()) << "emptying the history announces nothing";

    // Only the clipboard's box list goes; the rest of the clipboard stays.
    EXPECT_EQ (context.clipboardSlots.size(), 2u);
    EXPECT_EQ (context.clipboardWidth, 1);

    context.modalEvents.unsubscribe (id);
}

TEST (PageEditorPanel, ActivationCachesThePageNumber)
{
    // Pages run from 0 to 7. Text is converted, so "5" gives 5, while 8 and -1 lie outside the
    // range and fall back to page 0, as does a missing key.
    struct Case
    {
        const char* name;
        juce::var stored; ///< void: the key is absent
        int cached;
    };

    const Case cases[] = {
        { "absent", juce::var(), 0 },
        { "first page", 0, 0 },
        { "page 3", 3, 3 },
        { "last page", 7, 7 },
        { "as text", "5", 5 },
        { "past the last", 8, 0 },
        { "negative", -1, 0 },
    };

    TsAudioProcessor processor;
    auto& settings = processor.getContext().settings;
    PageEditor editor (processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 99 is no expected result, so an activation that leaves the number alone cannot pass by
        // chance.
        editor.pageNo = 99;

        if (c.stored.isVoid())
            settings.removeProperty (pageEditorTest::ids::pageNo, nullptr);
        else
            settings.setProperty (pageEditorTest::ids::pageNo, c.stored, nullptr);

        editor.activate();
        EXPECT_EQ (editor.pageNo, c.cached);
    }
}

TEST (PageEditorPanel, DeactivationEndsTheSessionAndKeepsTheClipboard)
{
    pageEditorTest::Session session;
    auto& context = session.processor.getContext();
    session.editor.activate();
    context.clipboardBoxes = { juce::var (7) };

    session.editor.deactivate();
    EXPECT_FALSE (session.editor.active);
    EXPECT_EQ (context.clipboardBoxes.size(), 1u);
}

TEST (PageEditorPanel, ActivationDisablesUndoAndRedoUntilTheNextEdit)
{
    pageEditorTest::Session session;
    auto& context = session.processor.getContext();
    session.editor.updateButtons();
    ASSERT_FALSE (session.editor.undoBtn.isDisabled());
    ASSERT_FALSE (session.editor.redoBtn.isDisabled());

    // The call brings the buttons up to date itself; no updateButtons() is needed before the two
    // checks.
    session.editor.activate();
    EXPECT_TRUE (session.editor.undoBtn.isDisabled());
    EXPECT_TRUE (session.editor.redoBtn.isDisabled());

    context.pushHistorySnapshot();
    session.editor.updateButtons();
    EXPECT_FALSE (session.editor.undoBtn.isDisabled());
    EXPECT_TRUE (session.editor.redoBtn.isDisabled());
}

//==============================================================================
TEST (PageEditorButtons, TwelveButtonsWithTextIconAndOneTooltip)
{
    pageEditorTest::Rig rig;
    auto& e = rig.editor;

    // The last field is the state the constructor leaves, since the rig neither activates the
    // editor nor updates the buttons. Copy, Paste and the others marked false therefore start
    // enabled although nothing is selected. The reference member makes c.button the editor's own
    // button, which lets the tooltip check compare addresses.
    struct Case
    {
        zet::Button& button;
        const char* text;
        int icon;
        bool disabledAtFirst;
    };

    const std::vector<Case> cases {
        { e.editBtn, "Edit", 4, true },
        { e.copyBtn, "Copy", 300, false },
        { e.pasteBtn, "Paste", 301, false },
        { e.cutBtn, "Cut", 302, false },
        { e.delBtn, "Delete", 37, false },
        { e.sampleBtn, "Sample", 228, true },
        { e.loopBtn, "Loop", 18, true },
        { e.tempoBtn, "Tempo", 308, true },
        { e.deselectBtn, "Deselect", 9, false },
        { e.undoBtn, "Undo", 303, false },
        { e.redoBtn, "Redo", 304, false },
        { e.saveMetaBtn, "Save Meta", 314, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.button.text, c.text);
        EXPECT_EQ (c.button.icon, c.icon);
        EXPECT_TRUE (c.button.showIcon);
        EXPECT_EQ (c.button.variant, 11);
        EXPECT_TRUE (c.button.isVisible());
        EXPECT_EQ (c.button.getParentComponent(), &e);
        EXPECT_EQ (c.button.isDisabled(), c.disabledAtFirst);
        EXPECT_EQ (c.button.getTooltip(), &c.button == &e.saveMetaBtn ? "Save metadata to all selected audio files" : "");
    }

    for (auto* panel : { &e.editPanel, &e.convertPanel, &e.actionsPanel, &e.filePanel })
    {
        EXPECT_EQ (panel->variant, 7);
        EXPECT_TRUE (panel->isVisible());
    }

    EXPECT_NE (e.modalListenerId, -1);
}

TEST (PageEditorButtons, AvailabilityFollowsSelectionClipboardAndHistory)
{
    // The id of a box is page * 64 + row * 8 + column + 1. Box 9 is thus column 0, row 1 and
    // inside the bounds 0, 0, 1, 1; box 3 is column 2 and outside them; box 65 is the first box of
    // page 1. Undo and Redo do not appear in the expected names because activation empties the
    // history.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, juce::String>> boxes; // id, JSON
        int left, top, right, bottom; // -1: no selection
        bool selectionFlag;
        bool clipboard;
        int page;
        const char* enabled;
    };

    using pageEditorTest::boxJson;
    // Only the paths matter here, and no file is created. The extension makes the difference
    // between the two: Save Meta is enabled for the WAV sample and not for the MP3.
    const juce::String wav = "/music/kick.wav";
    const juce::String mp3 = "/music/kick.mp3";

    const std::vector<Case> cases {
        { "no selection", { { 1, boxJson (5, 1, wav) } }, -1, -1, -1, -1, false, true, 0, "" },
        { "flag without bounds", { { 1, boxJson (5, 1, wav) } }, -1, -1, -1, -1, true, true, 0, "Paste, Deselect" },
        { "empty boxes with a clipboard", {}, 0, 0, 1, 1, true, true, 0, "Paste, Deselect" },
        { "empty boxes, an error box of type 0", { { 2, "{\"type\": 0, \"error\": true}" } }, 0, 0, 1, 1, true, true, 0, "Paste, Delete, Deselect" },
        { "an error loop alone", { { 1, boxJson (6, 1, wav, true) } }, 0, 0, 0, 0, true, false, 0, "Delete, Deselect" },
        { "a note box", { { 1, "{\"type\": 1, \"no\": 36}" } }, 0, 0, 0, 0, true, false, 0, "Copy, Cut, Delete, Deselect" },
        { "a WAV sample", { { 1, boxJson (5, 1, wav) } }, 0, 0, 0, 0, true, false, 0, "Edit, Copy, Cut, Delete, Loop, Deselect, Save Meta" },
        { "a WAV loop", { { 9, boxJson (6, 9, wav) } }, 0, 0, 1, 1, true, false, 0, "Edit, Copy, Cut, Delete, Sample, Tempo, Deselect, Save Meta" },
        { "an MP3 sample", { { 1, boxJson (5, 1, mp3) } }, 0, 0, 0, 0, true, false, 0, "Edit, Copy, Cut, Delete, Loop, Deselect" },
        { "a sample outside the rectangle", { { 3, boxJson (5, 3, wav) } }, 0, 0, 1, 1, true, false, 0, "Deselect" },
        { "a sample on another page", { { 65, boxJson (5, 65, wav) } }, 0, 0, 0, 0, true, false, 0, "Deselect" },
        { "the same on its page", { { 65, boxJson (5, 65, wav) } }, 0, 0, 0, 0, true, false, 1, "Edit, Copy, Cut, Delete, Loop, Deselect, Save Meta" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::pair<int, const char*>> boxes;

        // The pointers stay valid because the strings belong to cases, which outlives the rig.
        for (const auto& [id, json] : c.boxes)
            boxes.emplace_back (id, json.toRawUTF8());

        pageEditorTest::Rig rig (boxes);
        auto& context = rig.context;
        // Set before activate(), which reads the page number and caches it.
        context.settings.setProperty (pageEditorTest::ids::pageNo, c.page, nullptr);
        rig.editor.activate();

        // Written field by field and not through selectBoxes(), so that the flag and the bounds
        // can disagree: with the flag set and bounds of -1 no box is found, yet Paste and Deselect
        // are enabled.
        context.selectionActive = c.selectionFlag;
        context.selectionLeft = c.left;
        context.selectionTop = c.top;
        context.selectionRight = c.right;
        context.selectionBottom = c.bottom;

        if (c.clipboard)
            context.clipboardBoxes = { juce::var (new juce::DynamicObject()) };

        rig.editor.updateButtons();
        EXPECT_EQ (rig.enabledButtons(), c.enabled);

        // The history alone decides Undo and Redo.
        context.pushHistorySnapshot();
        // The new snapshot can be undone and nothing has been undone yet, so Undo goes on and Redo
        // stays off with or without a selection.
        rig.editor.updateButtons();
        EXPECT_FALSE (rig.editor.undoBtn.isDisabled());
        EXPECT_TRUE (rig.editor.redoBtn.isDisabled());
    }
}

TEST (PageEditorButtons, SelectionChangesRefreshTheButtonsOneMillisecondLater)
{
    // The third row is the counter-check: the selection is in place there as well, but a different
    // code must not lead to a refresh.
    struct Case
    {
        const char* name;
        ModalTypes code;
        bool fromAnotherThread;
        bool refreshed;
    };

    const Case cases[] = {
        { "selection changed", ModalTypes::SelectionChanged, false, true },
        { "from another thread", ModalTypes::SelectionChanged, true, true },
        { "another code", ModalTypes::BoxContentsChanged, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pageEditorTest::Rig rig ({ { 1, "{\"type\": 1}" } });
        rig.editor.activate();
        ASSERT_TRUE (rig.editor.copyBtn.isDisabled());
        testSupport::selectBoxes (rig.context, 0, 0, 0, 0);

        // The thread is joined at once, so the code has been sent in full before the next check.
        // The buttons are still unchanged then, because the refresh waits for this thread's
        // message loop.
        if (c.fromAnotherThread)
            std::thread ([&rig, &c] { rig.context.modalEvents.emit (c.code, {}); }).join();
        else
            rig.context.modalEvents.emit (c.code, {});

        EXPECT_TRUE (rig.editor.copyBtn.isDisabled()) << "not at once";
        // 30000 ms is only a ceiling, as the wait ends with the first true result. The negative
        // case has to sit out its 100 ms in full, far longer than the delay of one millisecond.
        const auto refreshed = testSupport::runMessageLoopUntil ([&rig] { return ! rig.editor.copyBtn.isDisabled(); }, c.refreshed ? 30000 : 100);
        EXPECT_EQ (refreshed, c.refreshed);
    }
}

TEST (PageEditorButtons, ARefreshNeverReachesADestroyedEditor)
{
    // A refresh can be pending in two ways: as a message posted from another thread, or as a timer
    // already started on this one. In both the editor is destroyed before the message loop runs.
    for (const bool fromAnotherThread : { false, true })
    {
        SCOPED_TRACE (fromAnotherThread ? "posted" : "timer started");
        TsAudioProcessor processor;
        auto& context = processor.getContext();
        auto editor = std::make_unique<PageEditor> (processor);
        const auto listeners = context.modalEvents.subscribe ([] (ModalTypes, const juce::var&) {});

        if (fromAnotherThread)
            std::thread ([&context] { context.modalEvents.emit (ModalTypes::SelectionChanged, {}); }).join();
        else
            context.modalEvents.emit (ModalTypes::SelectionChanged, {});

        editor.reset();
        EXPECT_TRUE (testSupport::deliverPosted());
        // The condition is never true, so this simply runs the loop for 20 ms, long enough for a
        // one-millisecond timer to fire if it had survived the editor.
        testSupport::runMessageLoopUntil ([] { return false; }, 20);

        // The editor left the bus: only the test's own listener is still called.
        int calls = 0;
        context.modalEvents.unsubscribe (listeners);
        context.modalEvents.subscribe ([&calls] (ModalTypes, const juce::var&) { ++calls; });
        context.modalEvents.emit (ModalTypes::SelectionChanged, {});
        EXPECT_EQ (calls, 1);
    }
}

//==============================================================================
TEST (PageEditorActions, GridButtonsSendTheirCommands)
{
    struct Case
    {
        const char* name;
        zet::Button PageEditor::*button;
        int command;
    };

    const Case cases[] = {
        { "Copy", &PageEditor::copyBtn, 2 },
        { "Cut", &PageEditor::cutBtn, 3 },
        { "Paste", &PageEditor::pasteBtn, 4 },
        { "Delete", &PageEditor::delBtn, 5 },
        { "Deselect", &PageEditor::deselectBtn, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (const bool enabled : { true, false })
        {
            // A new rig for each state starts with an empty command list. Box 1 is selected and
            // the clipboard filled in the enabled run; the other run has neither, which turns off
            // the five buttons of the table.
            pageEditorTest::Rig rig ({ { 1, "{\"type\": 1}" } });
            rig.editor.activate();

            if (enabled)
            {
                testSupport::selectBoxes (rig.context, 0, 0, 0, 0);
                rig.context.clipboardBoxes = { juce::var (new juce::DynamicObject()) };
            }

            rig.editor.updateButtons();
            rig.click (rig.editor.*(c.button));
            EXPECT_EQ (rig.gridCommands, enabled ? std::vector<int> { c.command } : std::vector<int> {}) << enabled;
        }
    }
}

TEST (PageEditorActions, HoveringPasteMarksOnlyWhileEnabled)
{
    for (const bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "enabled" : "disabled");
        pageEditorTest::Rig rig;
        rig.editor.activate();
        // The selection is there in both runs, so the clipboard alone decides whether Paste is
        // enabled. Entering sends 6 and leaving sends 7; a disabled button sends neither.
        testSupport::selectBoxes (rig.context, 0, 0, 1, 1);

        if (enabled)
            rig.context.clipboardBoxes = { juce::var (new juce::DynamicObject()) };

        rig.editor.updateButtons();
        ASSERT_EQ (rig.editor.pasteBtn.isDisabled(), ! enabled);

        testSupport::MouseDriver mouse (rig.editor.pasteBtn);
        mouse.enter ({ 5.0f, 5.0f });
        mouse.exit ({ 50.0f, 50.0f });
        EXPECT_EQ (rig.gridCommands, (enabled ? std::vector<int> { 6, 7 } : std::vector<int> {}));
    }
}

TEST (PageEditorActions, EditAndTempoOpenTheirDialogsWhenSet)
{
    // A running loop is stopped whether or not a dialog is set, as the last row shows with no
    // calls and a stop. With nothing running no stop is sent.
    struct Case
    {
        const char* name;
        bool editSet, tempoSet, loopRunning;
        int editCalls, tempoCalls;
        bool stopped;
    };

    const Case cases[] = {
        { "both set", true, true, false, 1, 1, false },
        { "none set", false, false, false, 0, 0, false },
        { "loop player running", true, true, true, 1, 1, true },
        { "running, no dialog", false, false, true, 0, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (6, 1, "/music/loop.wav").toRawUTF8() } });
        auto& processor = rig.processor;
        int editCalls = 0, tempoCalls = 0, stops = 0;

        // Left unset, the callback must not be called: the click then does nothing beyond stopping
        // a running loop.
        if (c.editSet)
            processor.showEditBoxDialog = [&editCalls] { ++editCalls; };
        if (c.tempoSet)
            processor.showChangeTempoDialog = [&tempoCalls] { ++tempoCalls; };

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        if (c.loopRunning)
        {
            // No inputs, two outputs and blocks of 256 samples, matching the buffer above. One
            // block is processed before the published transport is read, and the assertion makes
            // sure that the row really starts from a running player.
            processor.setPlayConfigDetails (0, 2, 44100.0, 256);
            processor.prepareToPlay (44100.0, 256);
            processor.loopPlayer.applyTempo (-1);
            processor.processBlock (buffer, midi);
            ASSERT_TRUE (processor.loopPlayer.getPublishedTransport().running);
        }

        // The bus is static and outlives this test, while the counter is a local. The listener is
        // therefore added after the player has started and taken off before the row ends.
        const auto listener = PlayerEventBus::subscribe ([&stops] (PlayerEvent& event) {
            if (event.type == PlayerEvent::stopAll && event.value == 1)
                ++stops;
        });

        testSupport::selectBoxes (rig.context, 0, 0, 0, 0);
        rig.editor.activate();
        ASSERT_FALSE (rig.editor.editBtn.isDisabled());
        ASSERT_FALSE (rig.editor.tempoBtn.isDisabled());
        rig.click (rig.editor.editBtn);
        rig.click (rig.editor.tempoBtn);
        PlayerEventBus::unsubscribe (listener);

        EXPECT_EQ (editCalls, c.editCalls);
        EXPECT_EQ (tempoCalls, c.tempoCalls);
        // The players announce their own stop on the same bus as well.
        EXPECT_EQ (stops > 0, c.stopped) << stops;
        EXPECT_TRUE (rig.gridCommands.empty());

        if (c.loopRunning)
            processor.releaseResources();
    }
}

//==============================================================================
TEST (PageEditorKeys, MappedKeysPressTheirButtonsAndAreAlwaysConsumed)
{
    const int ctrl = juce::ModifierKeys::ctrlModifier;
    const int shift = juce::ModifierKeys::shiftModifier;

    // Whether a key is handled does not depend on the button's state: a mapped key is consumed
    // even while its button is disabled, but then sends no command. Undo and redo send command 1
    // as well, the same as Deselect.
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool handled;
        std::vector<int> commands; // with everything enabled
        int historyMove; // -1 undo, 1 redo, 0 none
    };

    const std::vector<Case> cases {
        { "Delete", juce::KeyPress (juce::KeyPress::deleteKey), true, { 5 }, 0 },
        { "Backspace", juce::KeyPress (juce::KeyPress::backspaceKey), true, { 5 }, 0 },
        { "Shift+Delete", juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys (shift), 0), true, { 5 }, 0 },
        { "Ctrl+Delete", juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys (ctrl), 0), false, {}, 0 },
        { "Ctrl+C", juce::KeyPress ('C', juce::ModifierKeys (ctrl), 0), true, { 2 }, 0 },
        { "Ctrl+c", juce::KeyPress ('c', juce::ModifierKeys (ctrl), 0), true, { 2 }, 0 },
        { "Ctrl+V", juce::KeyPress ('v', juce::ModifierKeys (ctrl), 0), true, { 4 }, 0 },
        { "Ctrl+X", juce::KeyPress ('X', juce::ModifierKeys (ctrl), 0), true, { 3 }, 0 },
        { "Ctrl+Z", juce::KeyPress ('z', juce::ModifierKeys (ctrl), 0), true, { 1 }, -1 },
        { "Ctrl+Y", juce::KeyPress ('Y', juce::ModifierKeys (ctrl), 0), true, { 1 }, 1 },
        { "Ctrl+Shift+Z", juce::KeyPress ('Z', juce::ModifierKeys (ctrl | shift), 0), true, { 1 }, 1 },
        { "C alone", juce::KeyPress ('c'), false, {}, 0 },
        { "Ctrl+A", juce::KeyPress ('a', juce::ModifierKeys (ctrl), 0), false, {}, 0 },
        { "Escape", juce::KeyPress (juce::KeyPress::escapeKey), false, {}, 0 },
    };

    for (const auto& c : cases)
    {
        for (const bool enabled : { true, false })
        {
            SCOPED_TRACE (juce::String (c.name) + (enabled ? " enabled" : " disabled"));
            pageEditorTest::Rig rig ({ { 1, "{\"type\": 1}" } });
            auto& context = rig.context;
            rig.editor.activate();

            if (enabled)
            {
                testSupport::selectBoxes (context, 0, 0, 0, 0);
                context.clipboardBoxes = { juce::var (new juce::DynamicObject()) };
                context.pushHistorySnapshot();
                context.pushHistorySnapshot();
                ASSERT_TRUE (context.undoHistory());
            }

            rig.editor.updateButtons();
            const auto undoBefore = context.history.canUndo(), redoBefore = context.history.canRedo();

            EXPECT_EQ (rig.editor.keyPressed (c.key), c.handled);
            EXPECT_EQ (rig.gridCommands, enabled ? c.commands : std::vector<int> {});

            // Reads as (! enabled || c.historyMove == 0) ? 0 : c.historyMove. A disabled button
            // moves nothing, and neither does a key that has no part in the history.
            const auto moved = ! enabled || c.historyMove == 0 ? 0 : c.historyMove;
            // One undo of two snapshots leaves one on each side; undo empties
            // the undo side, redo the redo side.
            EXPECT_EQ (context.history.canUndo(), moved == -1 ? false : undoBefore);
            EXPECT_EQ (context.history.canRedo(), moved == 1 ? false : redoBefore);
        }
    }
}

//==============================================================================
TEST (PageEditorLayout, SectionsAndButtonsFollowTheButtonSide)
{
    using Bounds = juce::Rectangle<int>;

    for (const auto* themeName : pageEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        pageEditorTest::Rig rig;
        auto& e = rig.editor;

        {
            // Lives only in this block. The bounds worked out by resized() stay as they are when
            // the record goes back, so the comparison below still sees the layout for 26.
            const pageEditorTest::DefaultButtonRecord defaults;
            ASSERT_EQ (e.buttonSide(), 26);
            e.resized();
        }

        // With a side S of 26 a section is S + 43 = 69 high and the next one starts 15 below it:
        // 12 + 69 + 15 = 96. Buttons begin 15 inside their panel and are 10 apart, or 17 where a
        // group ends: Copy is at 30 + 26 + 17 = 73 and Paste at 73 + 26 + 10 = 109.
        const std::vector<std::pair<juce::Component*, Bounds>> expected {
            { &e.editPanel, { 15, 12, 214, 69 } },
            { &e.editBtn, { 30, 40, 26, 26 } },
            { &e.copyBtn, { 73, 40, 26, 26 } },
            { &e.pasteBtn, { 109, 40, 26, 26 } },
            { &e.cutBtn, { 145, 40, 26, 26 } },
            { &e.delBtn, { 188, 40, 26, 26 } },
            { &e.convertPanel, { 15, 96, 128, 69 } },
            { &e.sampleBtn, { 30, 124, 26, 26 } },
            { &e.loopBtn, { 66, 124, 26, 26 } },
            { &e.tempoBtn, { 102, 124, 26, 26 } },
            { &e.actionsPanel, { 15, 180, 128, 69 } },
            { &e.deselectBtn, { 30, 208, 26, 26 } },
            { &e.undoBtn, { 66, 208, 26, 26 } },
            { &e.redoBtn, { 102, 208, 26, 26 } },
            { &e.filePanel, { 15, 264, 56, 69 } },
            { &e.saveMetaBtn, { 30, 292, 26, 26 } },
        };

        for (const auto& [component, bounds] : expected)
            EXPECT_EQ (component->getBounds(), bounds) << component->getName() << " " << bounds.toString();

        // The themes' own record: S 68 in both.
        e.resized();
        EXPECT_EQ (e.buttonSide(), 68);
        // The same sums with S 68: the panel is 5 * 68 + 84 = 424 wide and ends at 439, still
        // inside the editor's width of 464.
        EXPECT_EQ (e.editPanel.getBounds(), Bounds (15, 12, 5 * 68 + 84, 68 + 43));
        EXPECT_EQ (e.filePanel.getBounds(), Bounds (15, 3 * 68 + 186, 68 + 30, 68 + 43));
        // Cut lies two steps of 68 + 10 after Copy, and Delete follows after another button and a
        // gap of 17, at 356.
        EXPECT_EQ (e.delBtn.getBounds(), Bounds (15 + 15 + 68 + 17 + 2 * 78 + 68 + 17, 40, 68, 68));
    }
}

TEST (PageEditorPainting, ThemeColoursAndReadableLabels)
{
    for (const auto* themeName : pageEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto& theme = *zet::Themes::getInstance().theme;
        // Made after the theme switch, so it changes the record of the theme under test, and kept
        // for the whole round so that the positions below hold for a side of 26.
        const pageEditorTest::DefaultButtonRecord defaults;
        pageEditorTest::Rig rig;
        auto& e = rig.editor;
        e.resized();
        const auto image = testSupport::renderComponent (e);

        EXPECT_EQ (image.getPixelAt (0, 0), theme.backgroundColor) << "outside the rounded corner";
        // At a side of 26 the widest panel ends at x 229, so this point shows the bare card.
        EXPECT_EQ (image.getPixelAt (300, 200), theme.cardColor);
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (0, 300), theme.cardBorderColor, 30));

        // Each section title over its panel, the tip over the card.
        const std::pair<const zet::Panel*, juce::String> titles[] {
            { &e.editPanel, "Edit" },
            { &e.convertPanel, "Convert" },
            { &e.actionsPanel, "Actions" },
            { &e.filePanel, "File" }
        };

        for (const auto& [panel, title] : titles)
        {
            SCOPED_TRACE (title);
            // Buttons start 28 below the panel's top and the strip ends at 25, so it holds the
            // title but no button. The panel colour is taken 26 down and 4 in, below the strip and
            // to the left of the first button, which starts 15 in.
            const juce::Rectangle<int> strip (panel->getX() + 3, panel->getY() + 5, panel->getWidth() - 6, 20);
            const auto panelColour = image.getPixelAt (panel->getX() + 4, panel->getY() + 26);
            EXPECT_GE (pageEditorTest::strongestContrast (image, strip, panelColour), 3.0);
        }

        const juce::Rectangle<int> tip (15, e.getHeight() - 45, e.getWidth() - 30, 50);
        EXPECT_GE (pageEditorTest::strongestContrast (image, tip, theme.cardColor), 3.0);
        // The lowest panel ends at 264 + 69 = 333, and these ten rows start at 584 - 60 = 524, so
        // only the card should be there. The limit of 1.1 leaves room for tiny differences in
        // colour.
        EXPECT_LT (pageEditorTest::strongestContrast (image, { 15, e.getHeight() - 60, e.getWidth() - 30, 10 }, theme.cardColor), 1.1)
            << "nothing above the tip";
    }
}

//==============================================================================
TEST (PageEditorHistory, UndoOfADeleteBringsTheBoxBackWithItsSampleLoaded)
{
    for (const bool loaderBusy : { false, true })
    {
        SCOPED_TRACE (loaderBusy ? "the loader runs another job first" : "the loader is idle");
        const testSupport::ScopedTempFolder folder ("PageEditorUndo");
        const auto kick = pageEditorTest::writeAudio (folder.folder, "kick.wav");
        const auto snare = pageEditorTest::writeAudio (folder.folder, "snare.wav");
        pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (5, 1, kick).toRawUTF8() },
                                   { 2, pageEditorTest::boxJson (5, 2, snare).toRawUTF8() } });
        auto& context = rig.context;
        auto& loader = rig.processor.getSampleLoader();

        // A converted box must come back converted: "stretch" 2 halves its length.
        context.getBoxData (1).getDynamicObject()->setProperty (pageEditorTest::ids::stretch, 2.0);

        // Loads box 1 through the loader directly, which must leave no trace in the rig's modal
        // codes; the exact list checked after the undo depends on that.
        loader.startLoadBoxList ({ 1 });
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy(); }, 20000));
        ASSERT_TRUE (context.hasSlot (1));

        // Has to come before the snapshot, because activation empties the history.
        rig.editor.activate();

        // The grid's delete: a snapshot, then the box emptied and its slot released.
        context.pushHistorySnapshot();
        // The object is changed in place. The undo can bring the box back only because the
        // snapshot does not share this object.
        auto* box = context.getBoxData (1).getDynamicObject();
        box->clear();
        box->setProperty (pageEditorTest::ids::type, 0);
        context.releaseUnusedSlots();
        // Makes sure the sample really is gone, so that the slot found at the end can only come
        // from the reload.
        ASSERT_FALSE (context.hasSlot (1));
        rig.editor.updateButtons();
        ASSERT_FALSE (rig.editor.undoBtn.isDisabled());

        if (loaderBusy)
        {
            // A second job is under way when Undo is clicked, so the reload has to take its turn;
            // the results below are the same for both rounds.
            loader.startLoadBoxList ({ 2 });
            ASSERT_TRUE (loader.isBusy());
        }

        rig.launchpadKinds.clear();
        rig.click (rig.editor.undoBtn);

        EXPECT_EQ ((int) context.getBoxData (1)[pageEditorTest::ids::type], 5) << "the box is back at once";
        EXPECT_EQ (rig.gridCommands, std::vector<int> { 1 });
        EXPECT_EQ (rig.spinnerTitles, juce::StringArray { "Loading samples" });
        EXPECT_TRUE (loader.isBusy()) << "the load runs on the loader";

        // 33 is the last code of the reload and comes after 21, which hides the spinner, so
        // waiting for it covers the whole sequence.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.count (rig.modalCodes, 33) == 1; }, 20000));
        EXPECT_FALSE (loader.isBusy());
        EXPECT_EQ (rig.modalCodes, (std::vector<int> { 20, 21, 33 }));
        EXPECT_EQ (rig.launchpadKinds.back(), LaunchpadEvent::refreshAfterHistory);
        EXPECT_EQ (rig.count (rig.launchpadKinds, LaunchpadEvent::refreshAfterHistory), 2) << "the undo's and the reload's";

        // The slot, its index and the sample are read under one hold of the lock, so that they
        // belong together.
        const juce::ScopedLock lock (context.slotLock);
        ASSERT_TRUE (context.hasSlot (1));
        const auto index = context.getSlot (1).bufferIndex;
        ASSERT_TRUE (juce::isPositiveAndBelow (index, (int) context.loadedSamples.size()));
        const auto& sample = context.loadedSamples[(size_t) index];
        // The file lasts 0.5 s and "stretch" is 2, so 0.5 / 2 = 0.25 s is expected. Without the
        // restored "stretch" the sample would last 0.5 s and miss the tolerance of 0.01.
        EXPECT_NEAR ((double) sample.numSamples / loader.sampleRate.load(), 0.25, 0.01);
    }
}

TEST (PageEditorHistory, AConversionBatchIsOneUndoStep)
{
    struct Case
    {
        const char* name;
        int fromType, toType;
        zet::Button PageEditor::*button;
    };

    const Case cases[] = { { "Loop", 5, 6, &PageEditor::loopBtn }, { "Sample", 6, 5, &PageEditor::sampleBtn } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const testSupport::ScopedTempFolder folder ("PageEditorBatch");
        const auto first = pageEditorTest::writeAudio (folder.folder, "first.wav");
        const auto second = pageEditorTest::writeAudio (folder.folder, "second.wav");
        pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (c.fromType, 1, first).toRawUTF8() },
                                   { 9, pageEditorTest::boxJson (c.fromType, 9, second).toRawUTF8() } });
        auto& context = rig.context;
        // Activation empties the history, so the batch's own snapshot is the only step and
        // canUndo() is false once it has been undone.
        rig.editor.activate();
        testSupport::selectBoxes (context, 0, 0, 0, 1);
        rig.editor.updateButtons();
        ASSERT_FALSE ((rig.editor.*(c.button)).isDisabled());

        rig.click (rig.editor.*(c.button));

        // "Loop" turns box by box and ends with the editor's wait for the loader.
        if (c.toType == 6)
        {
            ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.count (rig.modalCodes, 33) == 2; }, 30000));
            EXPECT_EQ (rig.modalCodes.back(), 33);
            EXPECT_EQ (rig.modalCodes[rig.modalCodes.size() - 2], 21) << "the editor hides the spinner, then announces";
            EXPECT_EQ (rig.launchpadKinds.back(), LaunchpadEvent::refreshAfterHistory);
        }

        // The "Sample" round gets here straight from the click, without pumping messages, so that
        // conversion must be complete when the click returns.
        EXPECT_EQ ((int) context.getBoxData (1)[pageEditorTest::ids::type], c.toType);
        EXPECT_EQ ((int) context.getBoxData (9)[pageEditorTest::ids::type], c.toType);

        ASSERT_TRUE (context.undoHistory());
        EXPECT_EQ ((int) context.getBoxData (1)[pageEditorTest::ids::type], c.fromType);
        EXPECT_EQ ((int) context.getBoxData (9)[pageEditorTest::ids::type], c.fromType);
        EXPECT_FALSE (context.history.canUndo()) << "one step for the whole batch";
    }
}

//==============================================================================
TEST (PageEditorSaveMeta, AsksWithTheCountAndTagsOnAWorker)
{
    // The bounds are columns and rows counted from 0, both ends included. Row 0 holds boxes 1 to 8
    // and row 1 boxes 9 to 16, so 0, 0, 0, 1 covers boxes 1 and 9, giving "2 selected files"; 0,
    // 0, 1, 1 adds boxes 2 and 10, of which only the WAV in box 2 counts. 2, 0, 2, 1 covers boxes
    // 3 and 11, both with "error" set.
    struct Case
    {
        const char* name;
        int left, top, right, bottom;
        bool answer;
        const char* question; // empty: not asked
        std::vector<int> tagged; // indices into the files below
        const char* alert; // empty: none
    };

    // Boxes: 1 a sample (a.wav), 9 a loop (b.wav), 2 a ".wav" without audio,
    // 10 an MP3 sample, 3 a sample with "error" set.
    const std::vector<Case> cases {
        { "one file", 0, 0, 0, 0, true, "Save metadata to 1 selected file?", { 0 }, "" },
        { "two files", 0, 0, 0, 1, true, "Save metadata to 2 selected files?", { 0, 1 }, "" },
        { "three, one without audio", 0, 0, 1, 1, true, "Save metadata to 3 selected files?", { 0, 1 }, "1 file failed to save metadata.\n\nCannot read audio file: " },
        { "answered no", 0, 0, 1, 1, false, "Save metadata to 3 selected files?", {}, "" },
        { "only an MP3 and an error box", 2, 0, 2, 1, true, "", {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const testSupport::ScopedTempFolder folder ("PageEditorSaveMeta");
        const juce::String paths[] { pageEditorTest::writeAudio (folder.folder, "a.wav"),
                                     pageEditorTest::writeAudio (folder.folder, "b.wav"),
                                     folder.folder.getChildFile ("c.wav").getFullPathName() };
        ASSERT_TRUE (juce::File (paths[2]).replaceWithText ("no audio here"));
        const auto mp3 = folder.folder.getChildFile ("d.mp3").getFullPathName();
        const auto errorFile = pageEditorTest::writeAudio (folder.folder, "e.wav");

        pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (5, 1, paths[0]).toRawUTF8() },
                                   { 9, pageEditorTest::boxJson (6, 9, paths[1]).toRawUTF8() },
                                   { 2, pageEditorTest::boxJson (5, 2, paths[2]).toRawUTF8() },
                                   { 10, pageEditorTest::boxJson (5, 10, mp3).toRawUTF8() },
                                   { 3, pageEditorTest::boxJson (5, 3, errorFile, true).toRawUTF8() },
                                   { 11, pageEditorTest::boxJson (5, 11, errorFile, true).toRawUTF8() } });
        auto& context = rig.context;
        // Kept as text, because a copy of the var would share the objects and change along with
        // them.
        const auto projectBefore = juce::JSON::toString (context.projectData, true);
        // The bytes before the run, for comparing the files that must not be written: c.wav, whose
        // save fails, and the WAVs of a refused or narrower selection.
        juce::MemoryBlock before[3];

        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE (juce::File (paths[i]).loadFileAsData (before[i]));

        juce::StringArray asked, alerts;
        // Answers before it returns, so saveMetadata() has already started or dropped the run when
        // it comes back.
        rig.processor.confirmCallback = [&asked, &c] (juce::String title, juce::String message, juce::String button,
                                                      std::function<void (bool)> answer) {
            asked.addArray ({ title, message, button });
            answer (c.answer);
        };
        rig.processor.alertCallback = [&alerts] (juce::String title, juce::String message) { alerts.addArray ({ title, message }); };

        rig.editor.activate();
        testSupport::selectBoxes (context, c.left, c.top, c.right, c.bottom);
        rig.editor.updateButtons();
        EXPECT_EQ (rig.editor.saveMetaBtn.isDisabled(), juce::String (c.question).isEmpty());

        rig.editor.saveMetadata();

        if (juce::String (c.question).isEmpty())
            EXPECT_TRUE (asked.isEmpty());
        else
            EXPECT_EQ (asked, (juce::StringArray { "Save Metadata", c.question, "Save" }));

        // A failed file counts as work too. A refused question and a selection without usable
        // files leave both fields empty, and then neither spinner nor codes may appear.
        const auto runs = ! c.tagged.empty() || juce::String (c.alert).isNotEmpty();
        EXPECT_EQ (rig.editor.isSavingMetadata(), runs) << "the end comes through the message loop";
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return ! rig.editor.isSavingMetadata(); }, 20000));

        EXPECT_EQ (rig.spinnerTitles, runs ? juce::StringArray { "Saving metadata..." } : juce::StringArray());
        EXPECT_EQ (rig.modalCodes, (runs ? std::vector<int> { 20, 21 } : std::vector<int> {}));

        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE (paths[i]);
            const auto tagged = std::find (c.tagged.begin(), c.tagged.end(), i) != c.tagged.end();
            const auto document = pageEditorTest::storedDocument (paths[i]);
            EXPECT_EQ (document.isNotEmpty(), tagged);

            // The document names the kind of the box, not of the file: b.wav at index 1 belongs to
            // a loop box, a.wav to a sample box.
            if (tagged)
                EXPECT_TRUE (document.contains (i == 1 ? "\"loop\"" : "\"sample\"")) << document;
            else
            {
                juce::MemoryBlock after;
                EXPECT_TRUE (juce::File (paths[i]).loadFileAsData (after));
                EXPECT_EQ (after, before[i]);
            }
        }

        EXPECT_TRUE (pageEditorTest::storedDocument (errorFile).isEmpty()) << "a box with an error is left alone";

        if (juce::String (c.alert).isEmpty())
            EXPECT_TRUE (alerts.isEmpty());
        else
            EXPECT_EQ (alerts, (juce::StringArray { "Save Metadata", c.alert + paths[2] }));

        EXPECT_EQ (juce::JSON::toString (context.projectData, true), projectBefore) << "no box changes";
    }
}

TEST (PageEditorSaveMeta, ARunNeverReachesADestroyedEditor)
{
    const testSupport::ScopedTempFolder folder ("PageEditorSaveMetaGone");
    std::vector<std::pair<int, juce::String>> boxes;

    for (int id = 1; id <= 16; ++id)
        boxes.emplace_back (id, pageEditorTest::boxJson (5, id, pageEditorTest::writeAudio (folder.folder, juce::String (id) + ".wav")));

    TsAudioProcessor processor;
    auto& context = processor.getContext();
    context.replaceProjectData (testSupport::makePagesProject());

    for (const auto& [boxId, json] : boxes)
        context.getBoxData (boxId) = juce::JSON::parse (json);

    int alerts = 0;
    std::vector<int> modalCodes;
    processor.confirmCallback = [] (juce::String, juce::String, juce::String, std::function<void (bool)> answer) { answer (true); };
    processor.alertCallback = [&alerts] (juce::String, juce::String) { ++alerts; };
    const auto id = context.modalEvents.subscribe ([&modalCodes] (ModalTypes type, const juce::var&) {
        if (type != ModalTypes::SelectionChanged)
            modalCodes.push_back ((int) type);
    });

    auto editor = std::make_unique<PageEditor> (processor);
    testSupport::selectBoxes (context, 0, 0, 7, 1);
    editor->saveMetadata();
    ASSERT_TRUE (editor->isSavingMetadata());
    editor.reset();

    // Delivers what the run may have posted by now. The count of alerts must stay 0, and 21, which
    // hides the spinner, must have come once from the editor's own end and not a second time from
    // the run.
    EXPECT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (alerts, 0);
    EXPECT_EQ (modalCodes, (std::vector<int> { 20, 21 })) << "the spinner goes with the editor";
    context.modalEvents.unsubscribe (id);
}

//==============================================================================
TEST (PageEditorScreenshots, WithASelection)
{
    const juce::String kick = "/music/Kick.wav", loop = "/music/Loop.wav";

    for (const auto* themeName : pageEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (5, 1, kick).toRawUTF8() },
                                   { 9, pageEditorTest::boxJson (6, 9, loop).toRawUTF8() } });
        rig.editor.activate();
        // Bounds 0, 0, 1, 1 take in the sample and the loop together, so Sample, Loop and Tempo
        // are on at the same time. Paste and Redo stay off, as the clipboard is empty and nothing
        // has been undone.
        testSupport::selectBoxes (rig.context, 0, 0, 1, 1);
        rig.context.pushHistorySnapshot();
        rig.editor.updateButtons();
        rig.editor.resized();
        ASSERT_EQ (rig.enabledButtons(), "Edit, Copy, Cut, Delete, Sample, Loop, Tempo, Deselect, Undo, Save Meta");

        const auto image = testSupport::renderComponent (rig.editor);
        // Checks only that the picture is written, not what it shows; the names are
        // page-editor-light.png and page-editor-dark.png.
        ASSERT_TRUE (testSupport::writeScreenshot (image, "page-editor-" + juce::String (themeName).toLowerCase() + ".png"));
    }
}
