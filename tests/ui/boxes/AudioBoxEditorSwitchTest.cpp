// The sample and loop editors are one editor each, shown box after box: a
// box shown after another must show exactly its own keys with nothing
// pending (Apply and Cancel disabled, the knobs as the box says), whatever
// was done to the box before it, and nothing meant for that box may land in it.

#include "ui/boxes/BoxEditor.h"
#include "ui/boxes/LoopBoxEditor.h"
#include "ui/boxes/SampleBoxEditor.h"

#include "engine/players/SamplePlayerProcessor.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxProcessing.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioBoxEditorRig.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/FakeChooserFactory.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace audioBoxEditorSwitchTest
{
namespace
{
namespace ids = projectIdentifiers;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int timeoutMs = 60000;

/** A mono 440 Hz tone of frames frames at level 0.5, as 16-bit WAV. */
juce::File writeTone (const juce::File& file, int frames)
{
    juce::AudioBuffer<float> buffer (1, frames);

    for (int i = 0; i < frames; ++i)
        buffer.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / rate));

    EXPECT_TRUE (file.getParentDirectory().createDirectory() && testSupport::writeWav16 (file, buffer, rate));
    return file;
}

/** A box of type type at box id id playing file, with more keys as JSON members (",\"k\": v"). */
juce::var audioBox (int type, int id, const juce::String& name, const juce::File& file, const juce::String& keys = {})
{
    auto box = juce::JSON::parse (R"({"type": )" + juce::String (type) + R"(, "id": )" + juce::String (id) + R"(, "name": ")"
                                  + name + R"(", "vol": 100, "pan": 0)" + keys + "}");
    box.getDynamicObject()->setProperty (ids::filePath, file.getFullPathName());
    return box;
}

juce::String json (const juce::var& v)
{
    return juce::JSON::toString (v, true);
}

/** A press and a release in the middle of a control, as a person's click. */
void click (juce::Component& control)
{
    testSupport::MouseDriver mouse (control);
    const auto centre = control.getLocalBounds().toFloat().getCentre();
    mouse.enter (centre);
    mouse.move (centre);
    mouse.click (centre);
    mouse.exit (centre);
}

/** What the editor shows of the processing is the box's own, and nothing waits for Apply. */
void expectShowsItsOwnProcessing (const AudioBoxEditor& editor, const juce::var& box)
{
    const auto own = BoxProcessing::read (box, BoxProcessing::defaultHpf);
    EXPECT_TRUE (editor.pending == own);
    EXPECT_TRUE (editor.applied == own);
    EXPECT_FALSE (editor.dirty);
    EXPECT_TRUE (editor.processing.applyFiltersBtn.isDisabled());
    EXPECT_TRUE (editor.processing.cancelFiltersBtn.isDisabled());
    EXPECT_EQ (editor.processing.hiPassKnob.isKnobEnabled(), own.hpfOn);
    EXPECT_EQ (editor.processing.loPassKnob.isKnobEnabled(), own.lpfOn);
    EXPECT_EQ (editor.processing.tempoChangeKnob.isKnobEnabled(), own.tempoOn);
    EXPECT_EQ (editor.processing.transposeKnob.isKnobEnabled(), own.transposeOn);
    EXPECT_EQ (editor.processing.hiPassKnob.value, own.hpf);
}

/** The sample editor's rig (choosers answered by hand) on the given boxes of page 0. */
struct SampleRig : testSupport::AudioBoxEditorRig<SampleBoxEditor>
{
    explicit SampleRig (const std::vector<std::pair<int, juce::var>>& boxes) : AudioBoxEditorRig (blockSize)
    {
        loadProject (boxes, 0);
        attach (false);
    }
};

/** The loop editor's rig at a project tempo of 120 in 4/4. */
struct LoopRig : testSupport::AudioBoxEditorRig<LoopBoxEditor>
{
    explicit LoopRig (const std::vector<std::pair<int, juce::var>>& boxes) : AudioBoxEditorRig (blockSize)
    {
        context().settings.setProperty (ids::bpm, 120, nullptr);
        context().settings.setProperty (ids::timeSigNumerator, 4, nullptr);
        loadProject (boxes, 0);
        attach (false);
    }
};

/** Pad 3's empty box becomes a sample box through the empty editor's Sample tile. */
void addSampleOnPad3 (BoxEditor& panel)
{
    panel.selectBox (2);
    ASSERT_EQ (panel.currentType, BoxEditor::emptyType);
    click (panel.getEmptyEditor().sampleBtn);
}

/** Pad 2's loop box, once loaded, becomes a sample box through the loop editor's button. */
void turnLoopOnPad2IntoASample (BoxEditor& panel)
{
    panel.selectBox (1);
    ASSERT_EQ (panel.currentType, BoxEditor::loopType);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&panel] { return ! panel.getLoopEditor().reloading; }, timeoutMs));
    click (panel.getLoopEditor().convertToSampleBtn);
}

/** The box-editor host on the rig's processor, open ("boxEdited"), at its size. */
struct Host
{
    explicit Host (TsAudioProcessor& processor) : panel (processor)
    {
        processor.getContext().settings.setProperty (ids::boxEdited, true, nullptr);
        panel.setBounds (0, 0, 460, 677);
    }

    /** The loader idle and the sample editor's own job seen to its end. */
    bool settle()
    {
        auto& loader = panel.processor.getSampleLoader();
        return testSupport::runMessageLoopUntil (
            [&] {
            return ! loader.isBusy() && ! loader.isThreadRunning() && ! panel.getSampleEditor().reloading
                && ! panel.getLoopEditor().reloading;
            },
            timeoutMs);
    }

    BoxEditor panel;
};
} // namespace
} // namespace audioBoxEditorSwitchTest

//==============================================================================
// Hi Pass switched on by its lamp and applied on one box, then another sample
// box made as a person makes one (the empty editor's Sample tile, which copies
// the template's filter; a loop turned into a sample, which has none): a press
// on its Hi Pass knob that comes without a hover first (a touch) is taken for
// a drag, never for the lamp the pointer aimed at on the box before.
TEST (AudioBoxEditorSwitch, ANewBoxIgnoresTheLampAimedAtOnTheBoxBefore)
{
    namespace t = audioBoxEditorSwitchTest;
    const testSupport::ScopedTempFolder files ("SwitchLamp");
    const auto tone = t::writeTone (files.folder.getChildFile ("Tone.wav"), 24000);

    struct Way
    {
        const char* name;
        int boxId;
        void (*make) (BoxEditor& panel);
    };

    const Way ways[] {
        { "the Sample tile on an empty box", 3, t::addSampleOnPad3 },
        { "a loop turned into a sample", 2, t::turnLoopOnPad2IntoASample },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        t::SampleRig rig ({ { 1, t::audioBox (5, 1, "Tone", tone) },
                            { 2, t::audioBox (6, 2, "Loop", tone, R"(, "bpm": 120, "obpm": 120, "length": 1)") } });
        t::Host host (rig.processor);
        auto& editor = host.panel.getSampleEditor();
        host.panel.selectBox (0);
        ASSERT_TRUE (host.settle());
        ASSERT_FALSE (editor.processing.hiPassKnob.isKnobEnabled());

        // The lamp clicked as a person does, then the pointer leaves for Apply.
        auto& knob = editor.processing.hiPassKnob;
        knob.updateStyle (true);
        const auto lamp = knob.getGeometry().lamp.getCentre();
        testSupport::MouseDriver pointer (knob);
        pointer.enter (lamp);
        pointer.move (lamp);
        pointer.click (lamp);
        pointer.exit (lamp);
        ASSERT_TRUE (editor.pending.hpfOn);
        ASSERT_TRUE (editor.dirty);

        t::click (editor.processing.applyFiltersBtn);
        ASSERT_TRUE (host.settle());
        ASSERT_EQ ((int) rig.box (1)[t::ids::hpf], 640);

        way.make (host.panel);
        ASSERT_EQ (host.panel.currentType, BoxEditor::sampleType);
        ASSERT_EQ (editor.boxId, way.boxId);
        ASSERT_TRUE (host.settle());
        const auto& box = rig.box (way.boxId);
        SCOPED_TRACE (t::json (box));
        t::expectShowsItsOwnProcessing (editor, box);

        // A tap on the knob's body.
        testSupport::MouseDriver tap (knob);
        tap.click (knob.getGeometry().centre);
        t::expectShowsItsOwnProcessing (editor, box);

        // Leaving the box applies nothing it does not have.
        const auto before = t::json (box);
        host.panel.closeCurrentEditor();
        EXPECT_EQ (t::json (box), before);
    }
}

// While the loader is busy a person opens box 1 and then box 2, neither loaded
// yet: both loads wait for the loader, each retrying on its own timer, so
// either may start first. Box 1's end is not box 2's: box 2 shows its own
// length and spectrum once its own load is done.
TEST (AudioBoxEditorSwitch, TheLoadOfTheBoxBeforeEndingAfterTheSwitchIsNotTakenForTheShownBox)
{
    namespace t = audioBoxEditorSwitchTest;
    const testSupport::ScopedTempFolder files ("SwitchReload");
    const auto first = t::writeTone (files.folder.getChildFile ("First.wav"), 24000);
    const auto second = t::writeTone (files.folder.getChildFile ("Second.wav"), 36000);
    const auto other = t::writeTone (files.folder.getChildFile ("Other.wav"), 12000);

    t::SampleRig rig ({ { 1, t::audioBox (5, 1, "First", first) },
                        { 2, t::audioBox (5, 2, "Second", second) },
                        { 9, t::audioBox (5, 9, "Other", other) } });
    t::Host host (rig.processor);
    auto& editor = host.panel.getSampleEditor();

    // Busy until the message loop takes the job's end.
    ASSERT_TRUE (rig.loader().startLoadBox (rig.box (9), true));
    host.panel.selectBox (0);
    host.panel.selectBox (1);
    ASSERT_EQ (editor.boxId, 2);

    ASSERT_TRUE (testSupport::runMessageLoopUntil (
        [&] {
        return ! rig.loader().isBusy() && ! rig.loader().isThreadRunning() && ! editor.reloading
            && rig.context().hasSlot (1) && rig.context().hasSlot (2);
        },
        t::timeoutMs));
    ASSERT_TRUE (testSupport::deliverPosted());

    EXPECT_DOUBLE_EQ (editor.sampleLength, 36000.0);
    EXPECT_TRUE (editor.processing.filtersChart.hasSpectrum);
    EXPECT_FALSE (rig.box (2).hasProperty (t::ids::error)) << t::json (rig.box (2));
    t::expectShowsItsOwnProcessing (editor, rig.box (2));
}

// An open started on box 1 whose result comes while box 2 is shown (a pad
// pressed on the device meanwhile): the file goes into box 1 as the loader
// wrote it, box 2 keeps its keys, its own load and what the editor shows.
TEST (AudioBoxEditorSwitch, AnOpenFinishingAfterTheSwitchLeavesTheShownBoxAlone)
{
    namespace t = audioBoxEditorSwitchTest;
    const testSupport::ScopedTempFolder files ("SwitchOpen");
    const auto first = t::writeTone (files.folder.getChildFile ("First.wav"), 24000);
    const auto second = t::writeTone (files.folder.getChildFile ("Second.wav"), 36000);
    const auto chosen = t::writeTone (files.folder.getChildFile ("Snare.wav"), 12000);

    const auto check = [&] (auto& rig) {
        rig.open (1);
        ASSERT_TRUE (rig.settle());

        t::click (rig.editor->openFileBtn);
        ASSERT_EQ (rig.chooser->requests.size(), 1u);
        rig.chooser->choose ({ chosen });

        // The host closes box 1 and shows box 2 before the loader has reported back.
        rig.editor->closeBox();
        rig.open (2);
        ASSERT_TRUE (testSupport::runMessageLoopUntil (
            [&] {
            return ! rig.loader().isBusy() && ! rig.loader().isThreadRunning() && ! rig.editor->reloading
                && ! rig.editor->openPending && rig.context().hasSlot (2);
            },
            t::timeoutMs));
        ASSERT_TRUE (testSupport::deliverPosted());

        EXPECT_EQ (rig.box (1)[t::ids::filePath].toString(), chosen.getFullPathName());

        const auto& shown = rig.box (2);
        EXPECT_EQ (shown[t::ids::name].toString(), juce::String ("Second"));
        EXPECT_EQ (shown[t::ids::filePath].toString(), second.getFullPathName());
        EXPECT_EQ ((int) shown[t::ids::color], 5);
        EXPECT_EQ ((int) shown[t::ids::icon], 7);
        EXPECT_DOUBLE_EQ ((double) shown[t::ids::transpose], 2.0);
        EXPECT_FALSE (shown.hasProperty (t::ids::error));

        EXPECT_EQ (rig.editor->nameField.getText(), juce::String ("Second"));
        EXPECT_EQ (rig.editor->pathField.getText(), second.getFullPathName());
        EXPECT_EQ (rig.editor->colour, 5);
        EXPECT_NEAR (rig.editor->sampleLength, 36000.0, 2.0);
        t::expectShowsItsOwnProcessing (*rig.editor, shown);
        EXPECT_TRUE (rig.spinnerHidden());
    };

    {
        SCOPED_TRACE ("sample editor");
        t::SampleRig rig ({ { 1, t::audioBox (5, 1, "First", first) },
                            { 2, t::audioBox (5, 2, "Second", second, R"(, "color": 5, "icon": 7, "transpose": 2.0)") } });
        check (rig);
    }

    {
        SCOPED_TRACE ("loop editor");
        const juce::String loop = R"(, "bpm": 120, "obpm": 120, "length": 1)";
        t::LoopRig rig ({ { 1, t::audioBox (6, 1, "First", first, loop) },
                          { 2, t::audioBox (6, 2, "Second", second, loop + R"(, "color": 5, "icon": 7, "transpose": 2.0)") } });
        check (rig);
    }
}

// A field left after another box was shown (the pad pressed on the device,
// so the focus stayed in the field) writes nothing into the box shown now.
TEST (AudioBoxEditorSwitch, AFieldLeftAfterTheSwitchWritesNothingIntoTheShownBox)
{
    namespace t = audioBoxEditorSwitchTest;
    const testSupport::ScopedTempFolder files ("SwitchField");
    const auto first = t::writeTone (files.folder.getChildFile ("First.wav"), 48000);
    const auto second = t::writeTone (files.folder.getChildFile ("Second.wav"), 96000);

    const auto type = [] (zet::TextField& field, const juce::String& text) {
        field.editor.selectAll();
        field.editor.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));

        for (int i = 0; i < text.length(); ++i)
            field.editor.keyPressed (juce::KeyPress ((int) text[i], juce::ModifierKeys(), text[i]));

        EXPECT_TRUE (testSupport::deliverPosted());
    };

    const auto leave = [] (zet::TextField& field) {
        static_cast<juce::Component&> (field.editor).focusLost (juce::Component::focusChangedDirectly);
        EXPECT_TRUE (testSupport::deliverPosted());
    };

    {
        SCOPED_TRACE ("the loop editor's tempo");
        // Box 2 plays its 100 bpm loop at 120: the tempo change is on.
        t::LoopRig rig ({ { 1, t::audioBox (6, 1, "First", first, R"(, "bpm": 120, "obpm": 120, "length": 1)") },
                          { 2, t::audioBox (6, 2, "Second", second, R"(, "bpm": 120, "obpm": 100, "length": 4, "tempoRatio": 0.8333333333333334)") } });
        rig.open (1);
        ASSERT_TRUE (rig.settle());
        type (rig.editor->bpmTextEditor, "96");
        ASSERT_DOUBLE_EQ ((double) rig.box (1)[t::ids::obpm], 96.0);

        rig.editor->closeBox();
        rig.open (2);
        ASSERT_TRUE (rig.settle());
        const auto before = t::json (rig.box (2));
        t::expectShowsItsOwnProcessing (*rig.editor, rig.box (2));

        leave (rig.editor->bpmTextEditor);
        EXPECT_EQ (t::json (rig.box (2)), before);
        t::expectShowsItsOwnProcessing (*rig.editor, rig.box (2));
    }

    {
        SCOPED_TRACE ("the sample editor's choke list");
        // Box 2's list names a box beyond the last: typed, it would be dropped.
        t::SampleRig rig ({ { 1, t::audioBox (5, 1, "First", first) },
                            { 2, t::audioBox (5, 2, "Second", second, R"(, "choke": [3, 700])") } });
        rig.open (1);
        ASSERT_TRUE (rig.settle());
        type (rig.editor->offBoxesEditor, "4");

        rig.editor->closeBox();
        ASSERT_EQ (t::json (rig.box (1)[t::ids::choke]), "[4]");
        rig.open (2);
        ASSERT_TRUE (rig.settle());
        const auto before = t::json (rig.box (2));

        leave (rig.editor->offBoxesEditor);
        EXPECT_EQ (t::json (rig.box (2)), before);
    }
}
