#include "ui/boxes/LoopBoxEditor.h"

#include "engine/players/LoopPlayerProcessor.h"
#include "engine/players/SamplePlayerProcessor.h"
#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioBoxEditorRig.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/FakeChooserFactory.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"
#include "support/ScopedTempFolder.h"
#include "ui/boxes/BoxEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace loopBoxEditorActionsTest
{
namespace
{
namespace ids = projectIdentifiers;

// 48 kHz in blocks of 2,400 frames: at 120 bpm a block is a tenth of a beat
// and a 4/4 bar (96,000 frames) forty blocks.
constexpr double rate = 48000.0;
constexpr int blockSize = 2400;
constexpr int loaderTimeoutMs = 60000;

// The host's panel is 460 x 677 and gives its editors (0, 10, W, H - 50).
constexpr int editorWidth = 460;
constexpr int editorHeight = 627;

// The waveform's click area of a 460-wide editor: x from 15, 430 wide; y from 69 to 204.
constexpr float waveLeft = 15.0f;
constexpr float waveWidth = 430.0f;

constexpr int idle = LoopPlayerProcessor::stateIdle;
constexpr int plays = LoopPlayerProcessor::stateStart;
constexpr int stops = LoopPlayerProcessor::stateStop;

/** A mono 440 Hz tone of seconds at 48 kHz and level 0.5, as 16-bit WAV. */
bool writeTone (const juce::File& file, double seconds)
{
    juce::AudioBuffer<float> buffer (1, (int) std::lround (seconds * rate));

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / rate));

    return file.getParentDirectory().createDirectory() && testSupport::writeWav16 (file, buffer, rate);
}

/** A loop box of box id id at bpm (also its "obpm"), length bars long, in group. */
juce::var loopBox (int id, const juce::String& path, int bpm, int bars, int group, bool loop = true)
{
    auto* box = new juce::DynamicObject();
    box->setProperty (ids::type, 6);
    box->setProperty (ids::id, id);
    box->setProperty (ids::name, "Loop " + juce::String (id));
    box->setProperty (ids::vol, 100);
    box->setProperty (ids::pan, 0);
    box->setProperty (ids::bpm, bpm);
    box->setProperty (ids::obpm, bpm);
    box->setProperty (ids::length, bars);
    box->setProperty (ids::group, group);
    box->setProperty (ids::loop, loop);

    if (path.isNotEmpty())
        box->setProperty (ids::filePath, path);

    return juce::var (box);
}

juce::String json (const juce::var& v)
{
    return juce::JSON::toString (v, true);
}

/** A deep copy of object with key set to value. */
juce::var withKey (const juce::var& object, const juce::Identifier& key, const juce::var& value)
{
    auto copy = object.clone();
    copy.getDynamicObject()->setProperty (key, value);
    return copy;
}

/** A press and release at the centre of a button, as a person's click. */
void click (juce::Component& button)
{
    testSupport::MouseDriver mouse (button);
    const auto centre = button.getLocalBounds().toFloat().getCentre();
    mouse.enter (centre);
    mouse.click (centre);
}

/** Clicks a switchable knob's lamp, as a person does to turn it on or off. */
void clickLamp (zet::Knob& knob)
{
    knob.updateStyle (true);
    const auto lamp = knob.getGeometry().lamp.getCentre();
    testSupport::MouseDriver mouse (knob);
    mouse.move (lamp);
    mouse.click (lamp);
}

/** The Play button's opacity at tick k of a wait for the bar line: it
    changes every second tick, from 1.0 to 0.2 and back.
*/
float blinkAlpha (int tick)
{
    return (tick / 2) % 2 == 1 ? 0.2f : 1.0f;
}

/** The shared rig in 2,400-frame blocks at 120 bpm in 4/4 with the loop
    editor on the given boxes, their pads compiled for the loop player; every
    other modal is heard too.
*/
struct Rig : testSupport::AudioBoxEditorRig<LoopBoxEditor>
{
    explicit Rig (const std::vector<std::pair<int, juce::var>>& boxes, int projectBpm = 120)
        : AudioBoxEditorRig (blockSize)
    {
        auto& ctx = context();
        ctx.settings.setProperty (ids::panelType, 1, nullptr);
        ctx.settings.setProperty (ids::bpm, projectBpm, nullptr);
        ctx.settings.setProperty (ids::timeSigNumerator, 4, nullptr);

        loadProject (boxes, 0);

        // The pads' records follow the page model, as after every box edit.
        ctx.pageModel.loadPage (ctx.projectData[ids::pages][0]);

        attach (true);
    }

    juce::var lastLoop() { return context().settings[ids::lastLoop]; }
    LoopPlayerProcessor& loops() { return processor.loopPlayer; }
    SamplePlayerProcessor& samples() { return processor.samplePlayer; }

    /** Opens box id and waits for the load it started; the ticks are then counted by hand. */
    bool openAndSettle (int id)
    {
        open (id);
        const auto settled = settle();
        editor->stopTimer();
        return settled;
    }

    /** settle() while the audio callback runs a block at every look. */
    bool settleWhileRendering()
    {
        return testSupport::runMessageLoopUntil (
            [this] {
            render (1);
            return ! loader().isBusy() && ! editor->reloading && ! editor->openPending;
            },
            loaderTimeoutMs);
    }

    /** Blocks of frames frames on this thread. With audioThread set nobody
        owns the voices between two blocks, so what the editor asks of the
        players waits for the next block, as beside a running audio callback.
    */
    void render (int blocks, int frames = blockSize)
    {
        juce::AudioBuffer<float> buffer (2, frames);
        juce::MidiBuffer midi;

        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            midi.clear();
            processor.processBlock (buffer, midi);

            if (audioThread)
                samples().releaseOwnership();
        }
    }

    /** Renders blocks until condition holds, at most maxBlocks. */
    bool renderUntil (const std::function<bool()>& condition, int maxBlocks)
    {
        for (int i = 0; i < maxBlocks && ! condition(); ++i)
            render (1);

        return condition();
    }

    /** A press on the on-screen grid's pad of page 0. */
    void pressPad (int pad) { context().launchpadEvents.emit ({ LaunchpadEvent::padPressed, pad, 127, 0 }); }

    /** Group 1-8's record as the last block published it. */
    LoopPlayerProcessor::ShownGroup shown (int group, bool pendingRecord)
    {
        return loops().getShownGroup (group - 1, pendingRecord);
    }

    /** The bar the loop player's clock stands in (4/4). */
    double bar() { return std::floor (loops().getPublishedTransport().position / 4.0); }

    /** A copy of the box's slot as the last block left it; an empty slot without. */
    SampleSlot slot (int id)
    {
        const juce::ScopedLock lock (context().slotLock);
        return context().hasSlot (id) ? context().getSlot (id) : SampleSlot {};
    }

    /** The file the box's slot plays; empty without. */
    juce::String slotFile (int id)
    {
        const juce::ScopedLock lock (context().slotLock);
        const auto* record = samples().findSampleRecordById (id);
        return record != nullptr ? record->filePath : juce::String();
    }

    bool audioThread = false;
};

/** Box 1 (pad 0, 2 s at 120 bpm, 1 bar, group 3) opened in the editor while
    box 2 (pad 1, a 120 bpm bar in group 1) plays, launched from the grid;
    the test thread renders as the audio thread does.
*/
struct RunningLoopsRig
{
    explicit RunningLoopsRig (const juce::File& tone)
        : rig ({ { 1, loopBox (1, tone.getFullPathName(), 120, 1, 3) },
                 { 2, loopBox (2, "/loops/other.wav", 120, 1, 1) } })
    {
        EXPECT_TRUE (rig.openAndSettle (1));
        testSupport::addSampleSlot (rig.context(), 2, 96000, rate, [] (int) { return 0.25f; });
        rig.audioThread = true;
        rig.render (1);

        rig.pressPad (1);
        EXPECT_TRUE (rig.renderUntil ([this] { return rig.shown (1, false).state == plays; }, 200));
        EXPECT_TRUE (rig.loops().getPublishedTransport().running);
        EXPECT_TRUE (rig.editor->isLoopPlayerRunning());

        // Into the bar, so that its line is a few blocks away.
        rig.render (5);
    }

    Rig rig;
};
} // namespace
} // namespace loopBoxEditorActionsTest

//==============================================================================
TEST (LoopBoxEditorPlay, PlayEndsTheSlotAfterTheBarsOfALongerFile)
{
    namespace t = loopBoxEditorActionsTest;

    struct Row
    {
        const char* name;
        double seconds;
        int bars;
        bool loop;
        int endLimit; ///< getPlayEndLimit(): 0 plays the whole audio
    };

    // At 96 bpm a 4/4 bar lasts 2.5 s: 120,000 frames.
    const Row rows[] = {
        { "5 s, 1 bar: half the file", 5.0, 1, false, 120000 },
        { "5 s, 1 bar, looping: half the file again and again", 5.0, 1, true, 120000 },
        { "5 s, 2 bars: the bars are the file", 5.0, 2, false, 0 },
        { "2 s, 1 bar: shorter than the bar", 2.0, 1, false, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const testSupport::ScopedTempFolder files ("LoopPlayEnd");
        const auto tone = files.folder.getChildFile ("Tone.wav");
        ASSERT_TRUE (t::writeTone (tone, row.seconds));
        const auto frames = (int) std::lround (row.seconds * t::rate);

        t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 96, row.bars, 1, row.loop) } });
        ASSERT_TRUE (rig.openAndSettle (1));
        auto& editor = *rig.editor;
        ASSERT_DOUBLE_EQ (editor.bufferLength, (double) frames);
        EXPECT_EQ (editor.getPlayEndLimit(), row.endLimit);

        t::click (editor.playBtn);
        EXPECT_TRUE (editor.playing);
        EXPECT_TRUE (editor.stopBtn.isVisible());
        EXPECT_FALSE (editor.playBtn.isVisible());
        EXPECT_FALSE (editor.playback.barStart.startPending);

        const auto end = row.endLimit > 0 ? row.endLimit : frames;
        const auto blocksToEnd = end / t::blockSize;
        ASSERT_EQ (end % t::blockSize, 0);

        rig.render (1);
        const auto started = rig.slot (1);
        EXPECT_TRUE (started.playing);
        EXPECT_EQ (started.position, t::blockSize);
        EXPECT_EQ (started.endPosition, end) << "the end as the player set it";
        EXPECT_EQ (started.repeat, row.loop);

        // One block before the end it still plays; past it, it has stopped or started again.
        rig.render (blocksToEnd - 2);
        EXPECT_TRUE (rig.slot (1).playing);
        EXPECT_EQ (rig.slot (1).position, end - t::blockSize);

        rig.render (2);
        const auto after = rig.slot (1);
        EXPECT_EQ (after.playing, row.loop);

        if (row.loop)
        {
            EXPECT_EQ (after.position, t::blockSize) << "again from the first frame at the end";
        }

        editor.timerCallback();
        EXPECT_EQ (editor.playing, row.loop);
        EXPECT_EQ (editor.playBtn.isVisible(), ! row.loop);
    }
}

TEST (LoopBoxEditorPlay, StopStaysUntilTheBlockThatTakesTheStartIsWrittenBack)
{
    namespace t = loopBoxEditorActionsTest;

    const testSupport::ScopedTempFolder files ("LoopPlayGrace");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 5.0));

    // Ticks between Play and the players' next blocks, with blocks or without (a device that renders nothing).
    for (const auto rendering : { true, false })
    {
        SCOPED_TRACE (rendering ? "the players render" : "nothing renders");
        t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 96, 2, 1, true) } });
        ASSERT_TRUE (rig.openAndSettle (1));
        auto& editor = *rig.editor;

        t::click (editor.playBtn);
        ASSERT_TRUE (editor.playing);

        for (int tick = 0; tick < AudioBoxEditor::startGrace; ++tick)
        {
            editor.timerCallback();
            EXPECT_TRUE (editor.stopBtn.isVisible()) << tick;
            EXPECT_FALSE (editor.playBtn.isVisible()) << tick;
        }

        if (rendering)
            rig.render (2);

        editor.timerCallback();
        EXPECT_EQ (editor.playing, rendering);
        EXPECT_EQ (editor.stopBtn.isVisible(), rendering) << "a start that never came gives Play back";
        EXPECT_EQ (editor.playBtn.isVisible(), ! rendering);
    }
}

TEST (LoopBoxEditorPlay, WhileLoopsRunPlayBlinksUntilTheNextBarThenStartsFromTheFirstFrameInItsGroup)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopPlaySync");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 2.0));

    t::RunningLoopsRig running (tone);
    auto& rig = running.rig;
    auto& editor = *rig.editor;
    const auto requestedIn = rig.bar();

    t::click (editor.playBtn);
    EXPECT_TRUE (editor.playback.barStart.startPending);
    EXPECT_DOUBLE_EQ (editor.playback.barStart.queuedBar, requestedIn);
    EXPECT_TRUE (editor.playBtn.isVisible());
    EXPECT_FALSE (editor.stopBtn.isVisible());
    EXPECT_FLOAT_EQ (editor.playBtn.getAlpha(), 1.0f);

    // Until the bar line the button blinks, changing every second tick, and nothing starts.
    int ticks = 0;
    bool dimmed = false;

    for (;;)
    {
        rig.render (1);

        if (rig.bar() != requestedIn)
            break;

        editor.timerCallback();
        ++ticks;
        SCOPED_TRACE (ticks);
        EXPECT_TRUE (editor.playback.barStart.startPending);
        EXPECT_FLOAT_EQ (editor.playBtn.getAlpha(), t::blinkAlpha (ticks));
        EXPECT_FALSE (rig.slot (1).playing);
        dimmed = dimmed || editor.playBtn.getAlpha() < 1.0f;
        ASSERT_LT (ticks, 60);
    }

    EXPECT_GT (ticks, 20);
    EXPECT_TRUE (dimmed);
    EXPECT_EQ (rig.shown (3, false).state, t::idle);

    // A few blocks into the new bar the tick sees it: the loop starts from its first frame, not at the bar's phase.
    rig.render (3);
    editor.timerCallback();
    EXPECT_FALSE (editor.playback.barStart.startPending);
    EXPECT_FLOAT_EQ (editor.playBtn.getAlpha(), 1.0f);
    EXPECT_TRUE (editor.playing);
    EXPECT_TRUE (editor.stopBtn.isVisible());
    EXPECT_FALSE (editor.playBtn.isVisible());
    EXPECT_EQ (rig.shown (3, false).state, t::idle) << "the start waits for the next block";

    rig.render (2);
    const auto started = rig.slot (1);
    EXPECT_TRUE (started.playing);
    EXPECT_GT (started.position, 0);
    EXPECT_LE (started.position, t::blockSize);

    const auto active = rig.shown (3, false);
    EXPECT_EQ (active.state, t::plays);
    EXPECT_EQ (active.page, 0);
    EXPECT_EQ (active.index, 0);
    EXPECT_EQ (rig.shown (3, true).state, t::idle);
    EXPECT_EQ (rig.shown (1, false).state, t::plays) << "the other loop plays on";

    // Nothing renders now: the group's own record says which box and that it loops.
    EXPECT_EQ (rig.loops().active[2].boxId, 1);
    EXPECT_TRUE (rig.loops().active[2].loop);

    editor.timerCallback();
    EXPECT_TRUE (editor.stopBtn.isVisible());

    // Stop while loops run: the group stops in the loop player, the slot fades at once.
    t::click (editor.stopBtn);
    rig.render (1, 128);
    EXPECT_EQ (rig.shown (3, true).state, t::stops);
    EXPECT_FALSE (rig.slot (1).playing);
    EXPECT_TRUE (rig.slot (1).fading);
    EXPECT_EQ (rig.shown (1, false).state, t::plays);

    editor.timerCallback();
    EXPECT_FALSE (editor.playing);
    EXPECT_TRUE (editor.playBtn.isVisible());
    EXPECT_FALSE (editor.stopBtn.isVisible());
}

TEST (LoopBoxEditorPlay, PlayOrStopWhileBlinkingCancelsAndLeavesTheSlotAlone)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopPlayCancel");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 2.0));

    for (const auto byStop : { false, true })
    {
        SCOPED_TRACE (byStop ? "Stop" : "Play again");
        t::RunningLoopsRig running (tone);
        auto& rig = running.rig;
        auto& editor = *rig.editor;
        const auto before = rig.slot (1);
        const auto requestedIn = rig.bar();

        t::click (editor.playBtn);
        rig.render (1);
        editor.timerCallback();
        rig.render (1);
        editor.timerCallback();
        ASSERT_TRUE (editor.playback.barStart.startPending);
        ASSERT_FLOAT_EQ (editor.playBtn.getAlpha(), 0.2f);

        if (byStop)
            editor.stopLoop();
        else
            t::click (editor.playBtn);

        EXPECT_FALSE (editor.playback.barStart.startPending);
        EXPECT_FLOAT_EQ (editor.playBtn.getAlpha(), 1.0f);
        EXPECT_TRUE (editor.playBtn.isVisible());
        EXPECT_FALSE (editor.stopBtn.isVisible());

        // Past the next bar line nothing starts.
        ASSERT_TRUE (rig.renderUntil ([&] { editor.timerCallback(); return rig.bar() > requestedIn; }, 60));
        rig.render (3);
        editor.timerCallback();

        const auto after = rig.slot (1);
        EXPECT_FALSE (after.playing);
        EXPECT_FALSE (after.fading);
        EXPECT_EQ (after.position, before.position);
        EXPECT_EQ (rig.shown (3, false).state, t::idle);
        EXPECT_EQ (rig.shown (3, true).state, t::idle);
        EXPECT_EQ (rig.shown (1, false).state, t::plays);
        EXPECT_FALSE (editor.playing);
        EXPECT_TRUE (editor.playBtn.isVisible());
        EXPECT_FLOAT_EQ (editor.playBtn.getAlpha(), 1.0f);
    }
}

TEST (LoopBoxEditorPlay, AClickOnTheWaveformPlaysFromThatPointOfTheLoop)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopClick");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 5.0));

    struct Row
    {
        const char* name;
        float x, y;
        double fraction; ///< < 0: no play
    };

    const Row rows[] = {
        { "a quarter", t::waveLeft + 0.25f * t::waveWidth, 100.0f, 0.25 },
        { "the middle, bottom row", t::waveLeft + 0.5f * t::waveWidth, 204.0f, 0.5 },
        { "the left edge, top row", t::waveLeft, 69.0f, 0.0 },
        { "the last column", t::waveLeft + t::waveWidth - 1.0f, 150.0f, 429.0 / 430.0 },
        { "left of the area", t::waveLeft - 1.0f, 100.0f, -1.0 },
        { "right of the area", t::waveLeft + t::waveWidth, 100.0f, -1.0 },
        { "above the area", 200.0f, 68.0f, -1.0 },
        { "below the area", 200.0f, 205.0f, -1.0 },
    };

    for (const auto loop : { true, false })
    {
        SCOPED_TRACE (loop ? "looping" : "once");

        // 1 bar at 96 bpm is 2.5 s: the loop is the first half of the file.
        t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 96, 1, 1, loop) } });
        ASSERT_TRUE (rig.openAndSettle (1));
        auto& editor = *rig.editor;
        ASSERT_DOUBLE_EQ (editor.loopLengthSamples, 120000.0);

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.name);
            rig.samples().stopSlot (1);
            rig.render (1);
            ASSERT_FALSE (rig.slot (1).playing);

            testSupport::MouseDriver mouse (editor);
            mouse.click ({ row.x, row.y });
            const auto slot = rig.slot (1);

            if (row.fraction < 0.0)
            {
                EXPECT_FALSE (slot.playing);
                continue;
            }

            EXPECT_TRUE (slot.playing);
            EXPECT_EQ (slot.position, juce::roundToInt (row.fraction * 120000.0));
            EXPECT_EQ (slot.endPosition, 240000) << "no end limit";
            EXPECT_EQ (slot.repeat, loop);
        }

        // Ignored while the loop player runs ...
        rig.samples().stopSlot (1);
        rig.loops().applyTempo (-1);
        rig.render (1);
        ASSERT_TRUE (editor.isLoopPlayerRunning());
        testSupport::MouseDriver mouse (editor);
        mouse.click ({ t::waveLeft + 0.5f * t::waveWidth, 100.0f });
        rig.render (1);
        EXPECT_FALSE (rig.slot (1).playing);

        // ... and while the loop has no length.
        rig.loops().stopAll();
        rig.render (1);
        ASSERT_FALSE (editor.isLoopPlayerRunning());
        editor.loopLengthSamples = 0.0;
        mouse.click ({ t::waveLeft + 0.5f * t::waveWidth, 100.0f });
        EXPECT_FALSE (rig.slot (1).playing);
    }
}

//==============================================================================
TEST (LoopBoxEditorOpen, AnOpenedLoopIsConvertedToTheProjectTempoWhenTheSettingsAskForIt)
{
    namespace t = loopBoxEditorActionsTest;

    struct Row
    {
        const char* name;
        bool folder;
        int projectBpm;
        juce::var autoConvert; ///< void: the setting is absent
        bool converts;
    };

    const Row rows[] = {
        { "files, conversion on", false, 128, true, true },
        { "a folder, the setting absent", true, 128, juce::var(), true },
        { "conversion off", false, 128, false, false },
        { "project bpm 0", false, 0, true, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // A path of its own: a converted copy of an earlier row's file would be found in the cache.
        static int folderNumber = 0;
        const testSupport::ScopedTempFolder files ("LoopOpenTempo" + juce::String (++folderNumber));
        const auto old = files.folder.getChildFile ("Old.wav");
        const auto loops = files.folder.getChildFile ("loops");
        const auto groove = loops.getChildFile ("Groove_120bpm.wav"); // 4 bars at 120 bpm
        ASSERT_TRUE (t::writeTone (old, 1.0));
        ASSERT_TRUE (t::writeTone (groove, 8.0));

        // Processing, volume and pan that the opened file must not keep.
        auto box = t::loopBox (1, old.getFullPathName(), 120, 1, 1);
        auto* object = box.getDynamicObject();
        object->setProperty (t::ids::hpf, 300);
        object->setProperty (t::ids::lpf, 5000);
        object->setProperty (t::ids::transpose, 2.0);
        object->setProperty (t::ids::vol, 50);
        object->setProperty (t::ids::pan, -30);

        t::Rig rig ({ { 1, box } }, row.projectBpm);

        if (row.autoConvert.isVoid())
            rig.context().settings.removeProperty (t::ids::autoConvertTempo, nullptr);
        else
            rig.context().settings.setProperty (t::ids::autoConvertTempo, row.autoConvert, nullptr);

        ASSERT_TRUE (rig.openAndSettle (1));
        rig.editor->startTimer (LoopBoxEditor::timerMs);
        auto& editor = *rig.editor;
        ASSERT_TRUE (rig.lastLoop().hasProperty (t::ids::hpf));
        ASSERT_EQ (editor.volKnob.value, 50);

        t::click (row.folder ? editor.openFolderBtn : editor.openFileBtn);
        ASSERT_EQ (rig.chooser->requests.size(), 1u);
        EXPECT_EQ (rig.chooser->requests[0].title,
                   row.folder ? "Please select the folder you want to load..." : "Select loop audio file ...");
        EXPECT_EQ (rig.count (row.folder ? "spinner Opening loop folder" : "spinner Opening loops"), 1);

        const auto cacheFilesBefore = rig.loader().getWrittenCacheFiles().size();
        int conversions = 0;
        bool converting = false;
        rig.chooser->choose (row.folder ? juce::Array<juce::File> { loops } : juce::Array<juce::File> { groove });

        // Every start of a one-box job is counted while the open and what follows run.
        ASSERT_TRUE (testSupport::runMessageLoopUntil (
            [&] {
            const auto now = rig.loader().isBusy() && rig.loader().getJobCode() == SampleLoader::loadBoxJob;
            conversions += (now && ! converting) ? 1 : 0;
            converting = now;
            return ! rig.loader().isBusy() && ! editor.reloading && ! editor.openPending;
            },
            t::loaderTimeoutMs));

        const auto& opened = rig.box (1);
        const auto templ = rig.lastLoop();
        EXPECT_EQ (opened[t::ids::filePath].toString(), groove.getFullPathName());
        EXPECT_EQ (templ[t::ids::filePath].toString(), groove.getFullPathName());
        EXPECT_DOUBLE_EQ ((double) opened[t::ids::obpm], 120.0);
        EXPECT_EQ ((int) opened[t::ids::length], 4);

        for (const auto* target : { &opened, &templ })
        {
            SCOPED_TRACE (target == &opened ? "box" : "lastLoop");

            for (const auto& key : { t::ids::hpf, t::ids::lpf, t::ids::transpose })
                EXPECT_FALSE (target->hasProperty (key)) << key.toString();

            EXPECT_EQ (target->hasProperty (t::ids::tempoRatio), row.converts);

            if (row.converts)
            {
                EXPECT_DOUBLE_EQ ((double) (*target)[t::ids::tempoRatio], 0.9375);
                EXPECT_TRUE ((*target)[t::ids::bpm].isInt());
                EXPECT_EQ ((int) (*target)[t::ids::bpm], 128);
            }
            else
            {
                EXPECT_EQ ((int) (*target)[t::ids::bpm], 120);
            }
        }

        EXPECT_EQ ((int) templ[t::ids::vol], 100);
        EXPECT_EQ ((int) templ[t::ids::pan], 0);
        EXPECT_EQ (editor.volKnob.value, 100);
        EXPECT_EQ (editor.panKnob.value, 0);
        EXPECT_FALSE (editor.processing.hiPassKnob.isKnobEnabled());
        EXPECT_FALSE (editor.processing.loPassKnob.isKnobEnabled());
        EXPECT_FALSE (editor.processing.transposeKnob.isKnobEnabled());

        // Nothing pending, no spinner left, and the conversion ran to its end.
        EXPECT_FALSE (editor.dirty);
        EXPECT_TRUE (editor.processing.applyFiltersBtn.isDisabled());
        EXPECT_TRUE (rig.spinnerHidden());
        EXPECT_EQ (rig.count ("spinner Applying Filters"), 0);
        EXPECT_EQ (editor.processing.tempoChangeKnob.isKnobEnabled(), row.converts);
        EXPECT_EQ (conversions, row.converts ? 1 : 0);

        if (row.converts)
        {
            EXPECT_EQ (editor.processing.tempoChangeKnob.value, 128);
            EXPECT_EQ (rig.loader().getWrittenCacheFiles().size(), cacheFilesBefore + 1) << "one conversion";
            EXPECT_NEAR (rig.samples().getBoxSampleDuration (1), 7.5, 0.001);
        }
        else
        {
            EXPECT_NEAR (rig.samples().getBoxSampleDuration (1), 8.0, 0.001);
        }

        EXPECT_NEAR (editor.bufferDuration, rig.samples().getBoxSampleDuration (1), 0.001);
        EXPECT_TRUE (rig.alerts.empty());

        // Nothing played before the open, so nothing plays after it.
        rig.render (1);
        EXPECT_FALSE (rig.slot (1).playing);
    }
}

TEST (LoopBoxEditorOpen, APreviewPlayingBeforeTheOpenPlaysTheNewFile)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopOpenPreview");
    const auto old = files.folder.getChildFile ("Old.wav");
    const auto next = files.folder.getChildFile ("Next_120bpm.wav");
    ASSERT_TRUE (t::writeTone (old, 1.0));
    ASSERT_TRUE (t::writeTone (next, 2.0));

    t::Rig rig ({ { 1, t::loopBox (1, old.getFullPathName(), 120, 1, 1) } });
    ASSERT_TRUE (rig.openAndSettle (1));
    rig.editor->startTimer (LoopBoxEditor::timerMs);
    auto& editor = *rig.editor;

    t::click (editor.playBtn);
    rig.render (2);
    ASSERT_TRUE (rig.slot (1).playing);
    ASSERT_EQ (rig.slotFile (1), old.getFullPathName());

    t::click (editor.openFileBtn);
    rig.render (1);
    EXPECT_FALSE (rig.slot (1).playing) << "the open silences every slot";
    EXPECT_TRUE (editor.playingAtOpen);
    rig.chooser->choose ({ next });
    ASSERT_TRUE (rig.settleWhileRendering());
    rig.render (1);

    EXPECT_TRUE (rig.slot (1).playing);
    EXPECT_EQ (rig.slotFile (1), next.getFullPathName());
    EXPECT_DOUBLE_EQ (editor.bufferLength, 96000.0);
    EXPECT_TRUE (editor.stopBtn.isVisible());
    EXPECT_FALSE (editor.playBtn.isVisible());
    EXPECT_TRUE (rig.spinnerHidden());
}

TEST (LoopBoxEditorOpen, LoopsOverThirtyTwoSecondsAreReportedAfterTheOpen)
{
    namespace t = loopBoxEditorActionsTest;

    struct Row
    {
        const char* name;
        std::vector<const char*> files;
        const char* message;
    };

    const Row rows[] = {
        { "two: a list", { "Pad", "Drone" }, "The following loops exceeded the 32-second limit and were skipped:\n\n- Pad\n- Drone\n" },
        { "three: a count", { "Pad", "Drone", "Field" }, "3 loops exceeded the 32-second limit and were skipped." },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const testSupport::ScopedTempFolder files ("LoopSkip");
        juce::Array<juce::File> chosen;

        for (const auto* name : row.files)
        {
            const auto file = files.folder.getChildFile (juce::String (name) + ".wav");
            ASSERT_TRUE (testSupport::writeSilence (file, 33.0));
            chosen.add (file);
        }

        t::Rig rig ({ { 1, t::loopBox (1, {}, 120, 1, 1) } });
        rig.open (1);
        ASSERT_TRUE (rig.settle());

        t::click (rig.editor->openFileBtn);
        rig.chooser->choose (chosen);
        ASSERT_TRUE (rig.settle());

        ASSERT_EQ (rig.alerts.size(), 1u);
        EXPECT_EQ (rig.alerts[0].first, "Loops Skipped");
        EXPECT_EQ (rig.alerts[0].second, row.message);
        EXPECT_FALSE (rig.box (1).hasProperty (t::ids::filePath));
        EXPECT_TRUE (rig.spinnerHidden());

        // Reported once.
        rig.editor->timerCallback();
        EXPECT_EQ (rig.alerts.size(), 1u);
    }
}

TEST (LoopBoxEditorOpen, AnUnreadableFileIsToldAsADropOntoTheGridTellsIt)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopUnreadable");
    const auto bad = files.folder.getChildFile ("bad.wav");
    ASSERT_TRUE (bad.replaceWithText ("RIFF? not really a wave file at all"));

    t::Rig rig ({ { 1, t::loopBox (1, {}, 120, 1, 1) } });
    rig.open (1);
    ASSERT_TRUE (rig.settle());

    t::click (rig.editor->openFileBtn);
    rig.chooser->choose ({ bad });
    ASSERT_TRUE (rig.settle());

    ASSERT_EQ (rig.textDialogs.size(), 1u);
    EXPECT_EQ (rig.textDialogs[0].first, "Error loading files");
    EXPECT_TRUE (rig.textDialogs[0].second.contains ("Page: 1, box: 1, file: " + bad.getFullPathName()))
        << rig.textDialogs[0].second;
    EXPECT_TRUE (rig.alerts.empty());
    EXPECT_FALSE (rig.box (1).hasProperty (t::ids::filePath));
    EXPECT_TRUE (rig.spinnerHidden());

    // Told once.
    rig.editor->timerCallback();
    EXPECT_EQ (rig.textDialogs.size(), 1u);
}

//==============================================================================
TEST (LoopBoxEditorGroup, AGroupChangeMovesAPlayingLoopAtTheNextBlock)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopGroupPlaying");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 2.0));

    t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 120, 1, 2) } });
    ASSERT_TRUE (rig.openAndSettle (1));
    auto& editor = *rig.editor;
    rig.audioThread = true;
    rig.render (1);

    // Launched from the grid: the loop plays in group 2.
    rig.pressPad (0);
    ASSERT_TRUE (rig.renderUntil ([&] { return rig.shown (2, false).state == t::plays && rig.slot (1).playing; }, 200));
    rig.render (3);

    editor.groupCombo.setSelectedId (5, true);
    EXPECT_EQ ((int) rig.box (1)[t::ids::group], 5);
    EXPECT_EQ ((int) rig.lastLoop()[t::ids::group], 5);
    EXPECT_EQ (editor.group, 5);
    EXPECT_EQ (rig.context().pageModel.getPadState (0).loop.group, 5) << "the pad shows the new group";
    EXPECT_EQ (rig.shown (2, false).state, t::plays) << "nothing before the next block";

    rig.render (1, 128);
    EXPECT_EQ (rig.shown (2, false).state, t::idle);
    EXPECT_EQ (rig.shown (2, true).state, t::idle);
    const auto moved = rig.shown (5, false);
    EXPECT_EQ (moved.state, t::plays);
    EXPECT_EQ (moved.page, 0);
    EXPECT_EQ (moved.index, 0);
    EXPECT_EQ (rig.shown (5, true).state, t::idle);
    EXPECT_TRUE (rig.slot (1).fading) << "the old start fades out";
    EXPECT_TRUE (rig.slot (1).playing);

    rig.render (2);
    EXPECT_TRUE (rig.slot (1).playing);
    EXPECT_EQ (rig.shown (5, false).state, t::plays);
    EXPECT_EQ (rig.shown (2, false).state, t::idle);
}

TEST (LoopBoxEditorGroup, WithTheLoopPlayerIdleOnlyTheGroupChanges)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopGroupIdle");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 2.0));

    t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 120, 1, 2) } });
    ASSERT_TRUE (rig.openAndSettle (1));
    rig.render (1);
    const auto boxBefore = rig.box (1).clone();
    const auto templateBefore = rig.lastLoop().clone();

    rig.editor->groupCombo.setSelectedId (5, true);
    EXPECT_EQ (t::json (rig.box (1)), t::json (t::withKey (boxBefore, t::ids::group, 5)));
    EXPECT_EQ (t::json (rig.lastLoop()), t::json (t::withKey (templateBefore, t::ids::group, 5)));
    EXPECT_EQ (rig.context().pageModel.getPadState (0).loop.group, 5);

    rig.render (1);
    EXPECT_FALSE (rig.slot (1).playing);
    EXPECT_FALSE (rig.loops().getPublishedTransport().running);

    for (int group = 1; group <= 8; ++group)
    {
        EXPECT_EQ (rig.shown (group, false).state, t::idle) << group;
        EXPECT_EQ (rig.shown (group, true).state, t::idle) << group;
    }
}

TEST (LoopBoxEditorGroup, UntickingLoopMakesTheNextPlayPlayOnce)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopLooping");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 0.5)); // 24,000 frames: ten blocks, shorter than its bar

    for (const auto untick : { true, false })
    {
        SCOPED_TRACE (untick ? "unticked" : "left ticked");
        t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 120, 1, 1) } });
        ASSERT_TRUE (rig.openAndSettle (1));
        auto& editor = *rig.editor;
        ASSERT_TRUE (editor.loopCheckbox.isSelected());
        const auto boxBefore = rig.box (1).clone();

        if (untick)
        {
            t::click (editor.loopCheckbox);
            EXPECT_FALSE (editor.loopCheckbox.isSelected());
            EXPECT_FALSE (editor.looping);
            EXPECT_TRUE (rig.box (1)[t::ids::loop].isBool());
            EXPECT_FALSE ((bool) rig.box (1)[t::ids::loop]);
            EXPECT_TRUE (rig.lastLoop()[t::ids::loop].isBool());
            EXPECT_FALSE ((bool) rig.lastLoop()[t::ids::loop]);
            EXPECT_EQ (t::json (rig.box (1)), t::json (t::withKey (boxBefore, t::ids::loop, false)));
            EXPECT_FALSE (rig.context().pageModel.getPadState (0).loop.loop);
        }

        t::click (editor.playBtn);
        rig.render (9);
        EXPECT_TRUE (rig.slot (1).playing);
        EXPECT_EQ (rig.slot (1).repeat, ! untick);

        rig.render (2);
        EXPECT_EQ (rig.slot (1).playing, ! untick) << "once, or again and again";
    }
}

//==============================================================================
TEST (LoopBoxEditorActions, ClearBoxAsksTheLoopQuestionAndClearsOnlyOnYes)
{
    namespace t = loopBoxEditorActionsTest;

    for (const auto yes : { true, false })
    {
        SCOPED_TRACE (yes ? "yes" : "no");
        t::Rig rig ({ { 1, t::loopBox (1, {}, 120, 1, 1) } });
        int cleared = 0;
        rig.editor->onClearBox = [&cleared] { ++cleared; };
        rig.open (1);
        ASSERT_TRUE (rig.settle());

        t::click (rig.editor->clearBoxBtn);
        ASSERT_EQ (rig.questions.size(), 1u);
        EXPECT_EQ (rig.questions[0].title, "Clear Loop Box");
        EXPECT_EQ (rig.questions[0].message, "Are you sure you want to clear this loop box?");
        EXPECT_EQ (rig.questions[0].button, "OK");
        EXPECT_EQ (cleared, 0);

        rig.questions[0].answer (yes);
        EXPECT_EQ (cleared, yes ? 1 : 0);
    }
}

TEST (LoopBoxEditorActions, ConvertToSampleDropsPendingChangesAndAsksTheHost)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopConvert");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 1.0));

    t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 120, 1, 1) } });
    int conversions = 0;
    rig.editor->onConvertToSample = [&] {
        EXPECT_FALSE (rig.editor->dirty) << "cleared first";
        ++conversions;
    };
    ASSERT_TRUE (rig.openAndSettle (1));
    auto& editor = *rig.editor;
    EXPECT_FALSE (editor.convertToSampleBtn.isDisabled());
    EXPECT_EQ (editor.convertToSampleBtn.getTooltip(), "Convert loop to single-shot sample");

    t::clickLamp (editor.processing.transposeKnob);
    editor.processing.transposeKnob.setValue (3, true);
    ASSERT_TRUE (editor.dirty);

    t::click (editor.convertToSampleBtn);
    EXPECT_EQ (conversions, 1);
    EXPECT_FALSE (editor.dirty);
    EXPECT_FALSE (rig.box (1).hasProperty (t::ids::transpose)) << "the pending change is not applied";
    EXPECT_EQ (rig.count ("spinner Applying Filters"), 0);
}

TEST (LoopBoxEditorActions, DebugButtonsOneAndThreeDoNothingAndDebugBoxShowsTheJson)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopDebug");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 1.0));

    t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 120, 1, 1) } });
    ASSERT_TRUE (rig.openAndSettle (1));
    auto& editor = *rig.editor;

    struct Row
    {
        zet::Button* button;
        const char* tooltip;
    };

    const Row rows[] = {
        { &editor.dbg1Btn, "Loop info test" },
        { &editor.dbg2Btn, "Sample debug" },
        { &editor.dbg3Btn, "Test all metas" },
        { &editor.dbg4Btn, "Debug box" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (row.button->getTooltip(), row.tooltip);

    const auto boxBefore = t::json (rig.box (1));
    const auto templateBefore = t::json (rig.lastLoop());
    const auto settingsBefore = rig.context().settings.toXmlString();
    rig.heard.clear();

    for (auto* button : { &editor.dbg1Btn, &editor.dbg3Btn })
    {
        t::click (*button);
        editor.timerCallback();
    }

    EXPECT_EQ (t::json (rig.box (1)), boxBefore);
    EXPECT_EQ (t::json (rig.lastLoop()), templateBefore);
    EXPECT_EQ (rig.context().settings.toXmlString(), settingsBefore);
    EXPECT_TRUE (rig.heard.empty());
    EXPECT_TRUE (rig.codeViews.empty());
    EXPECT_TRUE (rig.alerts.empty());
    EXPECT_TRUE (rig.questions.empty());

    t::click (editor.dbg4Btn);
    ASSERT_EQ (rig.codeViews.size(), 1u);
    EXPECT_EQ (t::json (testSupport::parseJson (rig.codeViews[0].toRawUTF8())), boxBefore);
}

//==============================================================================
TEST (LoopBoxEditorHost, TheHostOpensItForALoopBoxAndItsCloseCancelsAWaitingStart)
{
    namespace t = loopBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("LoopHost");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 2.0));

    t::Rig rig ({ { 1, t::loopBox (1, tone.getFullPathName(), 120, 1, 3) },
                  { 2, t::loopBox (2, "/loops/other.wav", 120, 1, 1) } });
    testSupport::addSampleSlot (rig.context(), 2, 96000, t::rate, [] (int) { return 0.25f; });
    rig.audioThread = true;
    rig.render (1);
    rig.pressPad (1);
    ASSERT_TRUE (rig.renderUntil ([&] { return rig.shown (1, false).state == t::plays; }, 200));
    rig.render (5);

    // The panel opens; a pad press now selects the box.
    rig.context().settings.setProperty (t::ids::boxEdited, true, nullptr);
    BoxEditor host (rig.processor);
    host.setBounds (0, 0, 460, 677);
    host.selectBox (0);

    auto& editor = host.loopEditor;
    EXPECT_EQ (host.currentType, 6);
    EXPECT_TRUE (editor.isVisible());
    EXPECT_FALSE (host.sampleEditor.isVisible());
    EXPECT_FALSE (host.emptyEditor.isVisible());
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 10, t::editorWidth, t::editorHeight));
    EXPECT_EQ (editor.boxId, 1);
    EXPECT_TRUE (editor.loaded);
    ASSERT_TRUE (testSupport::runMessageLoopUntil (
        [&] { return ! rig.loader().isBusy() && ! editor.reloading; }, t::loaderTimeoutMs));
    editor.stopTimer();
    ASSERT_DOUBLE_EQ (editor.bufferLength, 96000.0);

    const auto requestedIn = rig.bar();
    t::click (editor.playBtn);
    rig.render (1);
    editor.timerCallback();
    rig.render (1);
    editor.timerCallback();
    ASSERT_TRUE (editor.playback.barStart.startPending);

    host.closeCurrentEditor();
    EXPECT_FALSE (editor.isVisible());
    EXPECT_FALSE (editor.loaded);
    EXPECT_FALSE (editor.playback.barStart.startPending);
    EXPECT_FLOAT_EQ (editor.playBtn.getAlpha(), 1.0f);

    ASSERT_TRUE (rig.renderUntil ([&] { editor.timerCallback(); return rig.bar() > requestedIn; }, 60));
    rig.render (3);
    editor.timerCallback();
    EXPECT_FALSE (rig.slot (1).playing);
    EXPECT_EQ (rig.shown (3, false).state, t::idle);
    EXPECT_EQ (rig.shown (1, false).state, t::plays);
}
