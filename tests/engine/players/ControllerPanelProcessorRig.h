/*
 * Sets up the players and a controller once for several test files, and gives them helpers that
 * turn a project, an event or a MIDI buffer into a list of comparable messages. ControllerFixture
 * owns the rig and records emitted pad events; ControllerWithProject adds settings and a document.
 * A test edits the document with setBox(), makes it count with applyProject(), sends input and
 * reads the result of runBlock().
 */
#pragma once

#include "engine/players/ControllerPanelProcessor.h"
#include "MidiTestHelpers.h"
#include "model/Identifiers.h"
#include "model/NoteEventBus.h"
#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/MessageLoop.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

/* What the controller panel's tests share: the processor's players with the
   panel on, with and without a project of eight pages. */
namespace controllerPanelProcessorRig
{
namespace ids = projectIdentifiers;
using playersTest::eventsOf;
using playersTest::MidiEvent;

/** A loop-group record with the fields the LED code reads. */
inline LoopPlayerProcessor::GroupSlot groupSlot (int state, int boxId, double startBeat, int page, int index)
{
    LoopPlayerProcessor::GroupSlot slot;
    slot.state = state;
    slot.boxId = boxId;
    slot.startBeat = startBeat;
    slot.page = page;
    slot.index = index;
    return slot;
}

/** The processor's players, not prepared, with the Launchpad panel on (the
    processor's default); records the pad events the controller emits.
*/
struct ControllerFixture : ::testing::Test
{
    // Declared first because the references below bind to its members; they stay valid for as long
    // as the fixture lives.
    testSupport::ControllerRig rig { { 48000.0, 480, 2, 120.0, false } };
    Context& context = rig.context;
    SamplePlayerProcessor& samples = rig.samples;
    BeatPlayerProcessor& beats = rig.beats;
    LoopPlayerProcessor& loops = rig.loops;
    MidiMapping& keyMaps = rig.keyMaps;
    ControllerPanelProcessor& controller = rig.controller;
    std::vector<LaunchpadEvent> received;
    int subscription = -1;

    ControllerFixture()
    {
        subscription = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) { received.push_back (e); });
    }

    ~ControllerFixture() override
    {
        // The callback captures this, so it must be gone before the fixture's members are
        // destroyed.
        context.launchpadEvents.unsubscribe (subscription);
    }

    void selectDevice (int type)
    {
        // The setting has to be written before the event, because the controller takes the new
        // type while the event is emitted.
        context.settings.setProperty (ids::launchpadType, type, nullptr);
        context.modalEvents.emit (ModalTypes::SettingsSaved);
    }

    std::vector<MidiEvent> drainLeds()
    {
        juce::MidiBuffer midi;
        // Empties the LED queue without running a block, so the block counter does not move and no
        // refresh is triggered.
        controller.launchpadOut.drainInto (midi);
        return eventsOf (midi);
    }
};

/** 8 pages of 64 empty box objects. */
inline juce::var makeProject()
{
    juce::Array<juce::var> pages;

    for (int page = 0; page < 8; ++page)
    {
        juce::Array<juce::var> boxes;

        for (int pad = 0; pad < 64; ++pad)
            boxes.add (juce::var (new juce::DynamicObject()));

        pages.add (boxes);
    }

    auto* root = new juce::DynamicObject();
    root->setProperty (ids::pages, pages);
    return juce::var (root);
}

inline void setBox (juce::var& project, int page, int pad, std::initializer_list<std::pair<juce::Identifier, juce::var>> keys)
{
    auto* box = new juce::DynamicObject();

    for (const auto& key : keys)
        box->setProperty (key.first, key.second);

    // Replaces the whole box, so keys set earlier on this pad do not linger. The page must exist,
    // since getArray() on a missing page gives null.
    project[ids::pages][page].getArray()->set (pad, juce::var (box));
}

/** A controller on a fresh context with a project, the defaults the
    processor sets, and a Launchpad ("launchpadType" 3). */
struct ControllerWithProject : ControllerFixture
{
    juce::var project = makeProject();

    void SetUp() override
    {
        // Group channels run from 4 for group 1 to 11 for group 8; tests rely on these when they
        // spell out status bytes.
        auto& settings = context.settings;
        settings.setProperty (ids::launchpadType, 3, nullptr);
        settings.setProperty (ids::pageNo, 0, nullptr);
        settings.setProperty (ids::ctrlColor, 41, nullptr);
        settings.setProperty (ids::boxEdited, false, nullptr);
        settings.setProperty (ids::notePreview, false, nullptr);

        for (int group = 1; group <= 8; ++group)
            settings.setProperty (ids::groupChannels[(size_t) (group - 1)], group + 3, nullptr);

        applyProject();
    }

    void applyProject()
    {
        // The document must be replaced first, or the boxes would be compiled from the previous
        // one.
        context.replaceProjectData (project);
        controller.compileBoxes();
    }

    std::vector<MidiEvent> runBlock (juce::MidiBuffer input = {})
    {
        // The block overwrites its input with its output. The buffer is taken by value, so the
        // caller's copy keeps the input.
        controller.processMidiBlock (input);
        return eventsOf (input);
    }

    void reinitialise()
    {
        LaunchpadEvent event;
        event.type = LaunchpadEvent::reinitialise;
        context.launchpadEvents.emit (event);
    }

    void emitFromGrid (int type, int index, int velocity)
    {
        LaunchpadEvent event;
        event.type = type;
        event.index = index;
        event.velocity = (juce::uint8) velocity;
        context.launchpadEvents.emit (event);
    }
};

inline MidiEvent at0 (std::vector<int> bytes)
{
    // Messages from the controller leave at sample offset 0, which is why most expectations need
    // the bytes alone.
    return { std::move (bytes), 0 };
}
} // namespace controllerPanelProcessorRig
