#pragma once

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

/* What the tests of the loop editor's buttons share: the editor on a
   processor of its own, tone files, clicks and running loops. */
namespace loopBoxEditorActionsTest
{
namespace ids = projectIdentifiers;

// 48 kHz in blocks of 2,400 frames: at 120 bpm a block is a tenth of a beat
// and a 4/4 bar (96,000 frames) forty blocks.
constexpr double rate = 48000.0;
constexpr int blockSize = 2400;
// A hang limit: opening a folder of loops converted to the project tempo
// takes up to seven seconds in the sanitizer tree on two busy cores.
constexpr int loaderTimeoutMs = 120000;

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
inline bool writeTone (const juce::File& file, double seconds)
{
    juce::AudioBuffer<float> buffer (1, (int) std::lround (seconds * rate));

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / rate));

    return file.getParentDirectory().createDirectory() && testSupport::writeWav16 (file, buffer, rate);
}

/** A loop box of box id id at bpm (also its "obpm"), length bars long, in group. */
inline juce::var loopBox (int id, const juce::String& path, int bpm, int bars, int group, bool loop = true)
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

inline juce::String json (const juce::var& v)
{
    return juce::JSON::toString (v, true);
}

/** A deep copy of object with key set to value. */
inline juce::var withKey (const juce::var& object, const juce::Identifier& key, const juce::var& value)
{
    auto copy = object.clone();
    copy.getDynamicObject()->setProperty (key, value);
    return copy;
}

/** A press and release at the centre of a button, as a person's click. */
inline void click (juce::Component& button)
{
    testSupport::MouseDriver mouse (button);
    const auto centre = button.getLocalBounds().toFloat().getCentre();
    mouse.enter (centre);
    mouse.click (centre);
}

/** Clicks a switchable knob's lamp, as a person does to turn it on or off. */
inline void clickLamp (zet::Knob& knob)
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
inline float blinkAlpha (int tick)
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

} // namespace loopBoxEditorActionsTest
