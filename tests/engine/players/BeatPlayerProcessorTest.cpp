/*
 * Checks the beat player's bar arithmetic, slot states, events and note output. BeatRig chains
 * pads, loops, beats and kit in callback(), so a pad press takes effect when a block runs and the
 * results pile up in notes, output and kitOutput, all counted in frames from the first block.
 * BeatPlayerEvents instead calls the player directly, through startBeat, stepPass and the event
 * bus, and reads the slots and the recorded events. Both need a box published in the project
 * before its pad is launched. The expected frames follow from 120 bpm at 48 kHz: a sixteenth is
 * 6000 frames, a quarter 24000 and a 4/4 bar 96000.
 */
#include "engine/players/BeatPlayerProcessor.h"
#include "engine/players/ControllerPanelProcessor.h"

#include "MidiTestHelpers.h"
#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/JsonHelpers.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace ids = projectIdentifiers;

namespace
{
/** A note found in the rig's MIDI output, with its frame counted from the first block. */
struct TimedNote
{
    // Holds the whole message, status byte included, so tests can compare channel, note and
    // velocity in one go.
    std::vector<int> bytes;
    juce::int64 frame = 0;
};

juce::var emptyProject()
{
    return testSupport::makePagesProject();
}

// Group 1, one bar of 16 sixteenths, hits on steps 0, 4, 8 and 12.
const char* const fourOnTheFloor =
    R"({"type": 2, "id": 1, "group": 1, "loop": true,
        "data": {"q": 16, "s": 16, "g": [{"n": 36, "d": [100, 0, 133, 100, 0, 133, 100, 0, 133, 100], "e": 0, "u": 0}]}})";

/** The processor's players in its block order, at 120 bpm in 4/4, group n
    on MIDI channel n + 3, driven by the test thread as the audio thread. The
    mix has four channels; the kit renders into its own buffer.
*/
struct BeatRig : testSupport::ControllerRig
{
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 480;

    juce::var project = emptyProject();
    juce::AudioBuffer<float> kitAudio { 2, blockSize };
    std::vector<TimedNote> notes;
    std::vector<float> output;      // channel 2 of the mix (the loop's pair)
    std::vector<float> kitOutput;   // channel 0 of the kit
    juce::int64 blocksRun = 0;
    std::function<void()> afterPads;   // runs once the block's pad actions are done

    BeatRig() : testSupport::ControllerRig ({ rate, blockSize, 4 })
    {
        // Group 1 lands on channel 4, which gives status 0x93 for its note-ons and 0x83 for its
        // note-offs; group 4 lands on channel 7, hence 0x96 in the allocation test.
        for (int group = 1; group <= 8; ++group)
            context.settings.setProperty (ids::groupChannels[(size_t) (group - 1)], group + 3, nullptr);
    }

    // Places a box on page 0 by editing the page array in place; a juce::var shares its array by
    // reference, so the change reaches project itself. The context gets the data before
    // compileBoxes() runs, and calls add up, since boxes set earlier stay in project.
    void setBox (int pad, const char* json)
    {
        project[ids::pages][0].getArray()->set (pad, testSupport::parseJson (json));
        context.replaceProjectData (project);
        controller.compileBoxes();
    }

    // Does no more than emit the event. The controller acts on it in the next callback(), so a
    // test has to run a block before it can see a slot change.
    void press (int pad)
    {
        LaunchpadEvent event;
        event.type = LaunchpadEvent::padPressed;
        event.index = pad;
        event.velocity = 100;
        context.launchpadEvents.emit (event);
    }

    /** One audio callback in the processor's order. */
    void callback()
    {
        block.clear();
        kitAudio.clear();
        samples.render (block);
        juce::MidiBuffer input;
        controller.processMidiBlock (input);

        // The hook sits between the pad actions and the players, the one point where a freshly
        // queued slot can be seen before beats.process() of the same block may move it on.
        if (afterPads)
            afterPads();

        // The beat player takes the loop player as its clock, so the loops have to be advanced
        // first. The kit renders last, so that a note the beat player starts in this block is
        // heard in this block and not one later.
        loops.process (block, input, nullptr);
        midi.clear();
        beats.process (midi, loops);
        kit.render (kitAudio, blockSize, 1.0f);

        // The sample position counts within the block, so the frames of the earlier blocks are
        // added: position 10 in the third block is 2 x 480 + 10 = 970. This is why blocksRun goes
        // up after the notes are collected.
        for (const auto metadata : midi)
            notes.push_back ({ std::vector<int> (metadata.data, metadata.data + metadata.numBytes),
                               blocksRun * blockSize + metadata.samplePosition });

        output.insert (output.end(), block.getReadPointer (2), block.getReadPointer (2) + blockSize);
        kitOutput.insert (kitOutput.end(), kitAudio.getReadPointer (0), kitAudio.getReadPointer (0) + blockSize);
        ++blocksRun;
    }

    void run (int numBlocks)
    {
        for (int i = 0; i < numBlocks; ++i)
            callback();
    }

    // Keeps the order in which the messages were sent. Tests pair the note-on and note-off of
    // equal index, which works here because a note lasts 1500 frames while the hits lie 24000
    // apart.
    std::vector<TimedNote> notesWithStatus (int status) const
    {
        std::vector<TimedNote> found;

        for (const auto& note : notes)
            if (note.bytes.size() == 3 && note.bytes[0] == status)
                found.push_back (note);

        return found;
    }
};

// Gives the index of the first sample whose magnitude exceeds the level, or -1 if none does, so
// callers check for a negative result before they use it as a frame.
juce::int64 firstAbove (const std::vector<float>& audio, float level)
{
    for (size_t i = 0; i < audio.size(); ++i)
        if (std::abs (audio[i]) > level)
            return (juce::int64) i;

    return -1;
}

//==============================================================================
TEST (BeatPlayerBars, CurrentBarStartRoundsUpToTheNextBarLine)
{
    struct Case
    {
        int numerator;
        double position, expected;
    };

    // Positions count in sixteenths and a bar has four times the numerator: in 3/4 a bar is 12, so
    // 13 rounds up to 24. A position right on a bar line stays there (16 gives 16), and -1, the
    // position before the first block, gives 0. A numerator of zero or less counts as 4, so 17
    // with -2 gives 32.
    const Case cases[] = {
        { 4, -1.0, 0.0 }, { 4, 0.0, 0.0 }, { 4, 5.3, 16.0 }, { 4, 16.0, 16.0 }, { 4, 16.5, 32.0 },
        { 3, 13.0, 24.0 }, { 0, 5.3, 16.0 }, { -2, 17.0, 32.0 },
    };

    DefaultKitSynth kit;

    for (const auto& c : cases)
    {
        Context context;
        SamplePlayerProcessor samples (context);
        BeatPlayerProcessor beats (context, kit, samples);
        context.timeSigNumerator = c.numerator;
        beats.position = c.position;
        EXPECT_DOUBLE_EQ (beats.currentBarStart(), c.expected) << c.numerator << " / " << c.position;
    }
}

//==============================================================================
/** A beat player on its own, not prepared: no loop player answers its
    events. The clock is a loop player whose transport never starts.
*/
struct BeatPlayerEvents : ::testing::Test
{
    testSupport::BeatPlayerRig rig { { 48000.0, 480, 2, 120.0, false } };
    BeatPlayerProcessor& beats = rig.beats;
    LoopPlayerProcessor& clock = rig.loops;
    testSupport::PlayerEventRecorder& events = rig.events;
    juce::var project = emptyProject();

    void setBox (int pad, const char* json)
    {
        project[ids::pages][0].getArray()->set (pad, testSupport::parseJson (json));
        rig.records.publish (project);
    }

    /** One block as the processor runs it: the mix (which makes this thread
        the players' owner), then the beat player. */
    void process()
    {
        juce::AudioBuffer<float> audio (2, 64);
        audio.clear();
        rig.samples.render (audio);
        juce::MidiBuffer midi;
        beats.process (midi, clock);
    }

    // Queues a beat without a pad press. The launch state is set by hand because startBeat() is
    // called directly here; the beat starts at the next bar line, and -1.0 as the last argument
    // means that no stop is scheduled.
    void launch (int slot, int page, int pad)
    {
        beats.beatSlots[(size_t) slot].launchState = BeatPlayerProcessor::launchQueued;
        beats.startBeat (slot, page, pad, beats.currentBarStart(), -1.0);
    }
};

TEST_F (BeatPlayerEvents, StartStopAndGroupStopsEmitTheirEventsInOrder)
{
    setBox (5, fourOnTheFloor);

    // The steps share one player and each begins in the state the one before it left, so their
    // order is part of the test: "start while running" expects no events just because "start" came
    // first. The recorder is cleared before each action, so expected lists what that action alone
    // caused.
    struct Step
    {
        const char* what;
        std::function<void()> action;
        std::vector<std::vector<int>> expected;   // type, value, boxId, extra, page
    };

    const Step steps[] = {
        { "stop while stopped", [&] { beats.stop(); }, {} },
        { "stop group while stopped", [&] { beats.stopGroup (1); }, {} },
        { "start", [&] { beats.start(); }, { { 1, 1, 0, 0, 0 }, { 2, 1, 0, 0, 0 } } },
        { "start while running", [&] { beats.start(); }, {} },
        { "group never launched", [&] { beats.stopGroup (2); }, {} },
        { "group outside 1-8", [&] { beats.stopGroup (9); beats.stopGroup (0); }, {} },
        // Nothing active in the pair: the second slot is the one that stops.
        // The player listens before this test does, so what it emits in
        // answer arrives here before the event that caused it.
        { "queued beat stopped by event 11", [&] { launch (1, 0, 5); PlayerEventBus::emit (11, 1, 0, 0, 0); },
          { { 8, 1, 5, 1, 0 }, { 11, 1, 0, 0, 0 } } },
        { "transport stop", [&] { PlayerEventBus::emit (3, 1, 0, 0, 0); },
          { { 3, 1, 0, 0, 0 }, { 4, 1, 0, 0, 0 }, { 3, 1, 0, 0, 0 } } },
        { "event 3 while stopped", [&] { PlayerEventBus::emit (3, 1, 0, 0, 0); }, { { 3, 1, 0, 0, 0 } } },
        { "event 1 starts", [&] { PlayerEventBus::emit (1, 1, 0, 0, 0); },
          { { 1, 1, 0, 0, 0 }, { 2, 1, 0, 0, 0 }, { 1, 1, 0, 0, 0 } } },
    };

    for (const auto& step : steps)
    {
        events.clear();
        step.action();

        std::vector<std::vector<int>> seen;

        for (const auto& e : events.all())
            seen.push_back ({ e.type, e.value, e.boxId, e.extra, e.page });

        EXPECT_EQ (seen, step.expected) << step.what;
    }

    // The last step started the transport again, yet no block has been processed in this test, so
    // the position still has its value of -1.
    EXPECT_TRUE (beats.isRunning);
    EXPECT_EQ (beats.position, -1.0);
}

TEST_F (BeatPlayerEvents, EventsFromAnotherThreadWaitForTheNextBlock)
{
    setBox (5, fourOnTheFloor);
    process();   // the test thread now owns the voices

    // Joining the thread at once makes sure the event has been sent before the state is checked.
    // An unchanged state then means that the event is waiting for process(), and not that it has
    // yet to be emitted.
    std::thread ([] { PlayerEventBus::emit (1, 1, 0, 0, 0); }).join();
    EXPECT_FALSE (beats.isRunning);
    process();
    EXPECT_TRUE (beats.isRunning);

    // This launch runs on the owning thread and takes effect directly, so the slot is already
    // queued when the stop event for group 1 arrives from the other thread.
    launch (1, 0, 5);
    std::thread ([] { PlayerEventBus::emit (11, 1, 0, 0, 0); }).join();
    EXPECT_EQ (beats.beatSlots[1].launchState, BeatPlayerProcessor::launchQueued);
    process();
    EXPECT_EQ (beats.beatSlots[1].launchState, BeatPlayerProcessor::launchStopping);

    std::thread ([] { PlayerEventBus::emit (3, 1, 0, 0, 0); }).join();
    EXPECT_TRUE (beats.isRunning);
    process();
    EXPECT_FALSE (beats.isRunning);
}

//==============================================================================
TEST_F (BeatPlayerEvents, LoadingAndPassesFollowThePatternAndQuantization)
{
    struct Case
    {
        const char* data;
        int quantization;
        bool loaded;
        int trackCount;
        std::vector<double> passes;
        std::vector<int> eventsAfterEachPass;
    };

    // The pattern has three hits in a row, and each brings a note-on and a note-off, so 16ths
    // count 2, 4, 6. With 8ths a step lasts two sixteenths: the second pair is there at 1.0,
    // halfway through the first step, and 2.0 adds nothing. Quantization 12 loads the track but
    // yields no events. A "g" that is not an array still loads, with no tracks, whereas data
    // without "g" or data that is plain text does not load.
    const Case cases[] = {
        { R"({"g": [{"d": [100, 0, 100, 0, 100], "e": 0}]})", 16, true, 1, { 0.0, 1.0, 2.0 }, { 2, 4, 6 } },
        { R"({"g": [{"d": [100, 0, 100, 0, 100], "e": 0}]})", 8, true, 1, { 0.0, 0.4, 1.0, 2.0 }, { 2, 2, 4, 4 } },
        { R"({"g": [{"d": [100, 0, 100, 0, 100], "e": 0}]})", 12, true, 1, { 0.0, 1.0 }, { 0, 0 } },
        { R"({"g": {}})", 16, true, 0, { 0.0 }, { 0 } },
        { R"({"s": 16})", 16, false, 0, { 0.0 }, { 0 } },
        { R"("text")", 16, false, 0, { 0.0 }, { 0 } },
    };

    for (const auto& c : cases)
    {
        const auto json = juce::String (R"({"type": 2, "group": 1, "data": )") + c.data + "}";
        setBox (7, json.toRawUTF8());
        auto& slot = beats.beatSlots[0];
        // The data has no "q", so the value set here before startBeat() is the one the passes use.
        // The event count is reset as well, because slot 0 is shared by all cases and no block
        // runs that would play its events.
        slot.quantization = c.quantization;
        slot.numStepEvents = 0;
        beats.startBeat (0, 0, 7, 0.0, -1.0);
        EXPECT_EQ (slot.isLoaded, c.loaded) << c.data;
        EXPECT_EQ (slot.trackCount, c.trackCount) << c.data;

        for (size_t i = 0; i < c.passes.size(); ++i)
        {
            beats.stepPass (c.passes[i]);
            EXPECT_EQ (slot.isActive, c.loaded) << c.data;
            EXPECT_EQ (slot.numStepEvents, c.eventsAfterEachPass[i]) << c.data << " pass " << c.passes[i];
        }
    }

    // A slot is active from its start until its stop.
    setBox (7, R"({"type": 2, "group": 1, "data": {"g": []}})");
    beats.startBeat (0, 0, 7, 16.0, 32.0);

    // The start position belongs to the active span and the stop position does not: with 16 to 32
    // the slot is on at 16.0 and already off at 32.0.
    for (const auto& [p, active] : std::vector<std::pair<double, bool>> { { 15.9, false }, { 16.0, true }, { 31.9, true }, { 32.0, false } })
    {
        beats.stepPass (p);
        EXPECT_EQ (beats.beatSlots[0].isActive, active) << p;
    }
}

TEST_F (BeatPlayerEvents, BuildStepEventsOfASlotMatchesTheStepRules)
{
    setBox (3, R"({"type": 2, "group": 2, "data": {"g": [{"n": 36, "d": [100], "e": 0}]}})");
    beats.startBeat (2, 0, 3, 0.0, -1.0);
    // The note-on takes the time passed in, -0.75, and the note-off follows a quarter of a
    // sixteenth later, at -0.5. That is the same length the clock tests see as 1500 of 6000
    // frames. Slot 2 belongs to group 2, as slots 0 and 1 belong to group 1.
    beats.buildStepEvents (2, 0, 0, 1.0, -0.75);

    const auto& slot = beats.beatSlots[2];
    ASSERT_EQ (slot.numStepEvents, 2);
    EXPECT_FLOAT_EQ (slot.stepEvents[0].eventTime, -0.75f);
    EXPECT_TRUE (slot.stepEvents[0].isNoteOn);
    EXPECT_EQ (slot.stepEvents[0].velocity, 100);
    EXPECT_EQ (slot.stepEvents[0].beatGroup, 2);
    EXPECT_FLOAT_EQ (slot.stepEvents[1].eventTime, -0.5f);
    EXPECT_FALSE (slot.stepEvents[1].isNoteOn);
}

//==============================================================================
TEST (BeatPlayerClock, BeatsSoundWithTheLoopsOnTheGridAndOnTheGroupChannel)
{
    BeatRig rig;
    rig.setBox (0, fourOnTheFloor);
    rig.setBox (1, R"({"type": 6, "id": 2, "group": 2, "bpm": 120, "loop": true, "length": 1, "filePath": "a.wav", "out": 1})");
    rig.setBox (2, R"({"type": 3, "group": 1})");
    // The sample is one bar long and silent except for its first frame, so the first loud frame in
    // the output marks the loop's start exactly. Its output 1 is the second channel pair, which is
    // why the rig records channel 2 of the mix.
    testSupport::addSampleSlot (rig.context, 2, 96000, BeatRig::rate, [] (int i) { return i == 0 ? 1.0f : 0.0f; });
    rig.context.slots.back().output = 1;

    rig.press (0);
    rig.press (1);
    auto codeAfterPress = 0;
    // Captures the code in the middle of the block, after the press was handled and before the
    // players run. The hook is removed right after this block, so later blocks do not overwrite
    // the value.
    rig.afterPads = [&] { codeAfterPress = rig.controller.getBeatSlotCode (0); };
    rig.callback();
    rig.afterPads = nullptr;
    EXPECT_EQ (codeAfterPress, ControllerPanelProcessor::slotQueued);

    rig.run (500);   // 4800 ms: two bars and a half

    const auto click = firstAbove (rig.output, 0.5f);
    const auto ons = rig.notesWithStatus (0x93);
    const auto offs = rig.notesWithStatus (0x83);
    ASSERT_GE (click, 0);
    ASSERT_GE (ons.size(), 9u);
    ASSERT_EQ (offs.size(), ons.size());
    // The click and the first note-on come from two players that were pressed in the same block,
    // so a gap of more than one frame would mean that they do not share a bar line.
    EXPECT_NEAR ((double) ons[0].frame, (double) click, 1.0);

    for (size_t i = 0; i < ons.size(); ++i)
    {
        EXPECT_EQ (ons[i].bytes, (std::vector<int> { 0x93, 0x24, 0x64 })) << i;
        EXPECT_EQ (offs[i].bytes, (std::vector<int> { 0x83, 0x24, 0x64 })) << i;
        EXPECT_NEAR ((double) ons[i].frame, (double) (ons[0].frame + 24000 * (juce::int64) i), 1.0) << i;
        EXPECT_NEAR ((double) offs[i].frame, (double) (ons[i].frame + 1500), 1.0) << i;

        // The kit sounds within a millisecond of every note-on.
        const auto from = (size_t) ons[i].frame;
        auto peak = 0.0f;

        // 48 frames are one millisecond. The note frames index kitOutput directly because every
        // callback() appends exactly one block to it; the second condition guards the end of the
        // recording.
        for (size_t f = from; f < from + 48 && f < rig.kitOutput.size(); ++f)
            peak = std::max (peak, std::abs (rig.kitOutput[f]));

        EXPECT_GT (peak, 0.001f) << "note " << i;
    }

    EXPECT_EQ (rig.controller.getBeatSlotCode (0), ControllerPanelProcessor::slotPlaying);
    EXPECT_TRUE (rig.context.pageModel.isPulsing (0));
    EXPECT_EQ (rig.context.pageModel.getGroupState (1), ControllerPanelProcessor::groupPlaying);

    // The stop box ends the beat at the next bar line (frame 720 + 3 x 96000).
    const auto stopAt = 720 + 3 * 96000;
    rig.press (2);
    rig.run (400);

    // The stop is pressed after 501 blocks, at frame 240480, inside the bar that ends at 288720.
    // The beat therefore plays on to its last hit one quarter before that line, at 264720, and
    // nothing may sound from the line on. Equal counts show that the last note was also ended.
    const auto allOns = rig.notesWithStatus (0x93);
    const auto allOffs = rig.notesWithStatus (0x83);
    EXPECT_EQ (allOns.size(), allOffs.size());
    ASSERT_FALSE (allOns.empty());
    EXPECT_LT (allOns.back().frame, stopAt);
    EXPECT_NEAR ((double) allOns.back().frame, (double) (stopAt - 24000), 1.0);
    EXPECT_EQ (rig.controller.getBeatSlotCode (0), ControllerPanelProcessor::slotIdle);
}

TEST (BeatPlayerClock, TransportStopSendsEveryPendingNoteOff)
{
    BeatRig rig;
    rig.setBox (0, fourOnTheFloor);
    rig.press (0);
    rig.run (1);

    // Stop right after the first note-on went out: its note-off is pending.
    while (rig.notesWithStatus (0x93).empty())
        rig.callback();

    // A note-off is due 1500 frames after its note-on, and the two blocks that follow end at most
    // 1440 frames after it. The note-off found below therefore comes from the stop and not from
    // the note running out.
    PlayerEventBus::emit (3, 1, 0, 0, 0);
    rig.run (2);

    EXPECT_FALSE (rig.beats.isRunning);
    EXPECT_EQ (rig.notesWithStatus (0x93).size(), 1u);
    EXPECT_EQ (rig.notesWithStatus (0x83).size(), 1u);
    // 100 blocks span two quarters, so a beat that was still running would add at least one more
    // hit.
    rig.run (100);
    EXPECT_EQ (rig.notesWithStatus (0x93).size(), 1u);
}

TEST (BeatPlayerClock, TheKeyMapTranslatesTheMidiNoteWhileTheKitPlaysThePatternNote)
{
    BeatRig rig;

    // Group 1 plays through the key map whose translation from General MIDI turns 42 into 40.
    rig.keyMaps.setDefaults();
    // The copied var still refers to the settings' own array, so changing element 0, the entry of
    // group 1, changes the settings. compileBoxes() has to run afterwards for the boxes to take up
    // the new key map.
    auto assigned = rig.context.settings[projectIdentifiers::groupKeyMaps];
    ASSERT_TRUE (assigned.isArray());
    assigned.getArray()->set (0, "2a08be1fea6c0697d4f0b9aa8dbf6e7d06a40780");
    rig.controller.compileBoxes();

    rig.setBox (0, R"({"type": 2, "group": 1, "data": {"q": 16, "s": 16, "g": [{"n": 42, "d": [100], "e": 0}]}})");
    rig.press (0);
    // Three blocks are 1440 frames, fewer than the 1500 until the note-off, so the kit voice still
    // holds its note when it is looked up below.
    rig.run (3);

    const auto ons = rig.notesWithStatus (0x93);
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_EQ (ons[0].bytes, (std::vector<int> { 0x93, 40, 100 }));

    auto kitPlays42 = false;

    for (int v = 0; v < rig.kit.synth.getNumVoices(); ++v)
        kitPlays42 = kitPlays42 || rig.kit.synth.getVoice (v)->getCurrentlyPlayingNote() == 42;

    EXPECT_TRUE (kitPlays42);
}

TEST (BeatPlayerClock, ANoteOffGoesOutAsItsNoteOnWhenTheKeyMapChangesBetweenThem)
{
    BeatRig rig;
    rig.keyMaps.setDefaults();
    auto assigned = rig.context.settings[projectIdentifiers::groupKeyMaps];
    ASSERT_TRUE (assigned.isArray());
    // Kept before it is overwritten, so that the key map can be switched back while the note
    // sounds.
    const auto untranslated = assigned[0];
    assigned.getArray()->set (0, "2a08be1fea6c0697d4f0b9aa8dbf6e7d06a40780");
    rig.controller.compileBoxes();

    rig.setBox (0, R"({"type": 2, "group": 1, "data": {"q": 16, "s": 16, "g": [{"n": 42, "d": [100], "e": 0}]}})");
    rig.press (0);

    // The block limit ends the loop if no note comes, and the assertion after it then fails
    // instead of the test hanging. Leaving in the very block of the note-on means that the
    // note-off is still to come.
    while (rig.notesWithStatus (0x93).empty() && rig.blocksRun < 100)
        rig.callback();

    ASSERT_EQ (rig.notesWithStatus (0x93).size(), 1u);
    ASSERT_TRUE (rig.notesWithStatus (0x83).empty());

    // The box is republished without the translation while its note sounds.
    assigned.getArray()->set (0, untranslated);
    rig.controller.compileBoxes();

    while (rig.notesWithStatus (0x83).empty() && rig.blocksRun < 200)
        rig.callback();

    const auto offs = rig.notesWithStatus (0x83);
    ASSERT_FALSE (offs.empty());
    EXPECT_EQ (rig.notesWithStatus (0x93)[0].bytes[1], 40);
    // The note-off has to repeat the 40 that was sent, although the pattern's 42 is no longer
    // translated by then; a note-off for 42 would leave note 40 sounding in the receiver.
    EXPECT_EQ (offs[0].bytes[1], 40);
}

//==============================================================================
TEST (BeatPlayerRealTime, EightGroupsOfEightTrackBeatsAllocateNothing)
{
    BeatRig rig;
    juce::String tracks;

    for (int t = 0; t < 8; ++t)
        tracks << (t > 0 ? "," : "") << R"({"n": )" << (36 + t) << R"(, "d": [100, 3, 90, 0, 80, -3, 70], "u": 20})";

    for (int group = 1; group <= 8; ++group)
    {
        const auto json = juce::String (R"({"type": 2, "group": )") + juce::String (group) + R"(, "data": {"q": 16, "s": 4, "g": [)" + tracks + "]}}";
        rig.setBox (group - 1, json.toRawUTF8());
    }

    for (int pad = 0; pad < 8; ++pad)
        rig.press (pad);

    // Lets all eight beats start and loop before anything is counted. The check on 0x96, the
    // channel of group 4, makes sure that the measured blocks really play notes and do not pass
    // because the players are silent.
    rig.run (300);
    ASSERT_GT (rig.notesWithStatus (0x96).size(), 10u);

    juce::MidiBuffer input;
    AllocationCounter counter;

    // Runs the two players alone rather than callback(), whose growing note and audio vectors
    // would allocate by themselves. Clearing a juce::MidiBuffer keeps its storage, so the buffer
    // filled during the warm-up is reused.
    for (int i = 0; i < 200; ++i)
    {
        rig.loops.process (rig.block, input, nullptr);
        rig.midi.clear();
        rig.beats.process (rig.midi, rig.loops);
    }

    EXPECT_EQ (counter.count(), 0u);
}

/** The LED refresh run off the audio thread (as a redraw on the message
    thread does) while the audio thread plays a beat and a loop: it reads the
    slots and group records as the last block left them.
*/
TEST (BeatPlayerClock, TheLedRefreshOnAnotherThreadReadsTheBlocksRecords)
{
    BeatRig rig;
    rig.setBox (0, fourOnTheFloor);
    rig.setBox (1, R"({"type": 6, "id": 2, "group": 2, "bpm": 120, "loop": true, "length": 1, "filePath": "a.wav"})");
    testSupport::addSampleSlot (rig.context, 2, 96000, BeatRig::rate, [] (int) { return 0.0f; });
    rig.callback();

    // owned is set once the audio thread has claimed the voices, and this thread waits for it
    // before pressing pads. Otherwise the presses could be handled while the test thread still
    // counts as the owner, and the test would not cross threads.
    std::atomic<bool> owned { false }, stop { false };
    std::thread audio ([&] {
        rig.samples.claimOwnership();
        owned = true;

        while (! stop.load())
            rig.callback();
    });

    while (! owned.load())
        std::this_thread::yield();

    // Grid presses on this thread: the next block carries them out.
    rig.press (0);
    rig.press (1);

    auto beatPlays = false, loopPlays = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);

    // Both players must be seen playing in the same round. While the audio thread runs, this
    // thread reads the published records and leaves beatSlots, notes and the audio vectors alone;
    // the deadline keeps a failure from looping forever.
    while (! (beatPlays && loopPlays) && std::chrono::steady_clock::now() < deadline)
    {
        rig.controller.refreshAnimatedPads();
        rig.controller.updateGroupStates();

        const auto beat = rig.beats.getShownSlot (0);
        beatPlays = rig.controller.getBeatSlotCode (0) == ControllerPanelProcessor::slotPlaying && beat.padIndex == 0 && beat.boxPage == 0;
        loopPlays = rig.loops.getShownGroup (1, false).state == LoopPlayerProcessor::stateStart;
    }

    stop = true;
    // After the join no other thread writes to the rig, so the loop below may read beatSlots
    // directly.
    audio.join();

    EXPECT_TRUE (beatPlays);
    EXPECT_TRUE (loopPlays);

    // With the audio thread gone, what it published matches the slots themselves.
    rig.controller.refreshAnimatedPads();
    EXPECT_TRUE (rig.context.pageModel.isPulsing (0));
    EXPECT_TRUE (rig.context.pageModel.isPulsing (1));

    for (int i = 0; i < BeatPlayerProcessor::numSlots; ++i)
    {
        const auto shown = rig.beats.getShownSlot (i);
        const auto& slot = rig.beats.beatSlots[(size_t) i];
        // A slot is shown as playing while it is active with no stop scheduled, so an active beat
        // that already has a stop position must show another code.
        EXPECT_EQ (shown.code == BeatPlayerProcessor::launchPlaying, slot.isActive && slot.stopPos == -1.0) << i;
        EXPECT_EQ (shown.padIndex, slot.padIndex) << i;
        EXPECT_EQ (shown.boxPage, slot.boxPage) << i;
    }
}
} // namespace
