#include "ControllerPanelProcessorRig.h"

namespace controllerPanelPadActionsTest
{
using namespace controllerPanelProcessorRig;

namespace
{
//==============================================================================
/** Pads that act through the sample and loop players: one block is the
    processor's order (sample player, controller, loop player).
*/
struct ControllerPanelPadActions : ControllerWithProject
{
    juce::AudioBuffer<float> audio { 2, 512 };

    void SetUp() override
    {
        ControllerWithProject::SetUp();
        context.bpm = 120.0;
        samples.prepare (44100.0, 512, 2);
        loops.prepare (44100.0, 512);
    }

    /** A one-second mono buffer of 0.5 in a slot for each box id. */
    void addSlots (std::initializer_list<int> boxIds)
    {
        for (const auto id : boxIds)
            testSupport::addSampleSlot (context, id, 44100, 44100.0, [] (int) { return 0.5f; });
    }

    void block()
    {
        audio.clear();
        samples.render (audio);
        runBlock();
        juce::MidiBuffer midi;
        loops.process (audio, midi, nullptr);
    }

    bool sounds (int boxId)
    {
        const auto* slot = samples.findOwnSlot (boxId);
        return slot != nullptr && slot->playing;
    }

    bool fades (int boxId)
    {
        const auto* slot = samples.findOwnSlot (boxId);
        return slot != nullptr && ! slot->playing && slot->fading;
    }
};

TEST_F (ControllerPanelPadActions, SampleBoxChokesThenPlaysAndStopsOnReleaseOnlyWithOff)
{
    setBox (project, 0, 0, { { ids::type, 5 }, { ids::id, 1 }, { ids::filePath, "/audio/1.wav" }, { ids::choke, juce::Array<juce::var> { 12, 13 } } });
    setBox (project, 0, 1, { { ids::type, 5 }, { ids::id, 2 }, { ids::filePath, "/audio/2.wav" }, { ids::off, true } });
    applyProject();
    addSlots ({ 1, 2, 12, 13 });
    block();

    samples.play (12, 100, 0, 0, 0, false);
    samples.play (13, 100, 0, 0, 0, false);
    block();
    ASSERT_TRUE (sounds (12) && sounds (13));

    emitFromGrid (LaunchpadEvent::padPressed, 0, 64);
    emitFromGrid (LaunchpadEvent::padPressed, 1, 100);
    block();
    EXPECT_TRUE (fades (12));
    EXPECT_TRUE (fades (13));
    EXPECT_TRUE (sounds (1));
    EXPECT_TRUE (sounds (2));
    ASSERT_NE (samples.findOwnSlot (1), nullptr);
    EXPECT_FLOAT_EQ (samples.findOwnSlot (1)->velocityGain, 64.0f / 127.0f);

    emitFromGrid (LaunchpadEvent::padReleased, 0, 0);
    emitFromGrid (LaunchpadEvent::padReleased, 1, 0);
    block();
    EXPECT_TRUE (sounds (1)); // no "off": plays on
    EXPECT_TRUE (fades (2)); // "off": stops with a fade
}

TEST_F (ControllerPanelPadActions, SampleBoxInErrorOrWithoutFileDoesNothing)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<juce::Identifier, juce::var>> keys;
    };

    const Case cases[] {
        { "error", { { ids::type, 5 }, { ids::id, 1 }, { ids::filePath, "/audio/1.wav" }, { ids::error, true } } },
        { "no file", { { ids::type, 5 }, { ids::id, 1 } } },
        { "empty file", { { ids::type, 5 }, { ids::id, 1 }, { ids::filePath, "" } } },
        { "program box", { { ids::type, 4 }, { ids::id, 1 } } },
    };

    addSlots ({ 1 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setBox (project, 0, 0, c.keys);
        applyProject();
        emitFromGrid (LaunchpadEvent::padPressed, 0, 100);
        block();
        EXPECT_FALSE (sounds (1));
    }
}

TEST_F (ControllerPanelPadActions, LoopBoxQueuesInItsGroupAndStartsTheTransport)
{
    setBox (project, 0, 3, { { ids::type, 6 }, { ids::id, 4 }, { ids::group, 3 }, { ids::bpm, 100 }, { ids::filePath, "/audio/4.wav" } });
    applyProject();
    addSlots ({ 4 });

    emitFromGrid (LaunchpadEvent::padPressed, 3, 100);
    block();

    // Launched while stopped: the transport starts at the loop's tempo and
    // the loop starts on the first bar line, inside that very block.
    EXPECT_TRUE (loops.running);
    EXPECT_EQ (loops.bpm, 100);
    EXPECT_EQ (loops.active[2].state, LoopPlayerProcessor::stateStart);
    EXPECT_EQ (loops.active[2].boxId, 4);
    EXPECT_EQ (loops.active[2].index, 3);

    // Pressed again while it plays: queued for the next bar line.
    emitFromGrid (LaunchpadEvent::padPressed, 3, 100);
    block();
    EXPECT_EQ (loops.pending[2].state, LoopPlayerProcessor::stateStart);
    EXPECT_EQ (loops.pending[2].boxId, 4);
}

TEST_F (ControllerPanelPadActions, TempoBoxStartsAtItsTempoUnlessItHasNone)
{
    struct Case
    {
        const char* what;
        juce::var bpm;
        bool starts;
    };

    const Case cases[] { { "tempo 90", 90, true }, { "no tempo", juce::var(), false }, { "tempo 0", 0, false }, { "negative", -20, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        loops.resetTransport();
        setBox (project, 0, 5, { { ids::type, 7 }, { ids::bpm, c.bpm } });
        applyProject();

        emitFromGrid (LaunchpadEvent::padPressed, 5, 100);
        block();

        EXPECT_EQ (loops.running, c.starts);

        if (c.starts)
        {
            EXPECT_EQ (loops.bpm, 90);
        }
    }
}

TEST_F (ControllerPanelPadActions, StopBoxAndTopButtonQueueTheGroupsStop)
{
    setBox (project, 0, 0, { { ids::type, 6 }, { ids::id, 1 }, { ids::group, 2 }, { ids::bpm, 120 }, { ids::filePath, "/audio/1.wav" } });
    setBox (project, 0, 1, { { ids::type, 3 }, { ids::group, 2 } });
    setBox (project, 0, 2, { { ids::type, 3 } }); // no group: stops nothing
    applyProject();
    addSlots ({ 1 });

    // The transport runs, so a press is queued for the next bar line.
    loops.applyTempo (-1);
    block();
    block();

    // Queued but not started: the top button cancels the start.
    emitFromGrid (LaunchpadEvent::padPressed, 0, 100);
    block();
    ASSERT_EQ (loops.pending[1].state, LoopPlayerProcessor::stateStart);
    emitFromGrid (LaunchpadEvent::topButtonPressed, 1, 127);
    block();
    EXPECT_EQ (loops.pending[1].state, LoopPlayerProcessor::stateIdle);

    // The stop box queues a stop whatever the group does; one without a group touches no group.
    emitFromGrid (LaunchpadEvent::padPressed, 2, 100);
    block();

    for (const auto& record : loops.pending)
        EXPECT_EQ (record.state, LoopPlayerProcessor::stateIdle);

    emitFromGrid (LaunchpadEvent::padPressed, 1, 100);
    block();
    EXPECT_EQ (loops.pending[1].state, LoopPlayerProcessor::stateStop);

    // With a box editor open the pads do nothing, the top buttons still act.
    context.settings.setProperty (ids::boxEdited, true, nullptr);
    emitFromGrid (LaunchpadEvent::padPressed, 0, 100);
    block();
    EXPECT_EQ (loops.pending[1].state, LoopPlayerProcessor::stateStop);
}

//==============================================================================
/** Beat and stop boxes through the beat player (without kit). */
struct ControllerPanelBeatPads : ControllerPanelPadActions
{
    std::vector<std::vector<int>> beatEvents;
    int beatSubscription = -1;

    void SetUp() override
    {
        ControllerPanelPadActions::SetUp();
        beats.setBoxRecords (&controller.boxRecords);
        beatSubscription = PlayerEventBus::subscribe ([this] (PlayerEvent& e) {
            if (e.type >= 6 && e.type <= 8)
                beatEvents.push_back ({ e.type, e.value, e.boxId, e.extra, e.page });
        });
    }

    void TearDown() override
    {
        PlayerEventBus::unsubscribe (beatSubscription);
        beats.setBoxRecords (nullptr);
    }

    void setBeatBox (int pad, int group, const char* extra)
    {
        setBox (project, 0, pad, { { ids::type, 2 }, { ids::group, group }, { ids::data, juce::JSON::parse (extra) } });
    }
};

TEST_F (ControllerPanelBeatPads, BeatBoxesQueueReplaceAndStopTheirGroupsBeat)
{
    setBeatBox (0, 1, R"({"g": []})");
    setBeatBox (1, 1, R"({"g": []})");
    setBox (project, 0, 2, { { ids::type, 3 }, { ids::group, 1 } });
    setBeatBox (3, 12, R"({"g": []})");
    applyProject();

    emitFromGrid (LaunchpadEvent::padPressed, 0, 100);
    runBlock();
    EXPECT_TRUE (beats.isRunning);
    EXPECT_TRUE (beats.beatSlots[0].isLoaded);
    EXPECT_EQ (beats.beatSlots[0].startPos, 0.0);
    EXPECT_EQ (beatEvents, (std::vector<std::vector<int>> { { 6, 1, 0, 0, 0 } }));

    // Slot 0 plays: the next press loads slot 1 and ends slot 0 at the same bar.
    beats.beatSlots[0].isActive = true;
    beats.position = 20.0;
    beatEvents.clear();
    emitFromGrid (LaunchpadEvent::padPressed, 1, 100);
    runBlock();
    EXPECT_EQ (beats.beatSlots[1].startPos, 32.0);
    EXPECT_EQ (beats.beatSlots[0].stopPos, 32.0);

    // Replaced before its bar: 7 names the previous pad first.
    emitFromGrid (LaunchpadEvent::padPressed, 0, 100);
    runBlock();
    EXPECT_EQ (beatEvents, (std::vector<std::vector<int>> { { 6, 1, 1, 1, 0 }, { 7, 1, 1, 1, 0 }, { 6, 1, 0, 1, 0 } }));

    // The stop box stops the active slot at the next bar; a group outside 1-8 plays in group 8.
    beatEvents.clear();
    beats.beatSlots[0].stopPos = -1.0;
    emitFromGrid (LaunchpadEvent::padPressed, 2, 100);
    emitFromGrid (LaunchpadEvent::padPressed, 3, 100);
    runBlock();
    EXPECT_EQ (beats.beatSlots[0].launchState, BeatPlayerProcessor::launchStopping);
    EXPECT_EQ (beats.beatSlots[0].stopPos, 32.0);
    EXPECT_EQ (beatEvents, (std::vector<std::vector<int>> { { 8, 1, 2, 0, 0 }, { 6, 8, 3, 14, 0 } }));
}

TEST_F (ControllerPanelBeatPads, NonLoopingBeatsStopAfterTheirStepsAndTopButtonsStopBeats)
{
    struct Case
    {
        const char* data;
        double length;
    };

    const Case cases[] = {
        { R"({"s": 32, "q": 8, "g": []})", 64.0 },
        { R"({"s": 32, "q": 32, "g": []})", 16.0 },
        { R"({"s": 16, "q": 0, "g": []})", 16.0 },
        { R"({"s": 40, "q": 16, "g": []})", 32.0 },
    };

    beats.start();

    for (const auto& c : cases)
    {
        setBox (project, 0, 4, { { ids::type, 2 }, { ids::group, 3 }, { ids::loop, false }, { ids::data, juce::JSON::parse (c.data) } });
        applyProject();
        beats.position = 5.0;
        emitFromGrid (LaunchpadEvent::padPressed, 4, 100);
        runBlock();
        EXPECT_EQ (beats.beatSlots[4].stopPos, 16.0 + c.length) << c.data;
    }

    // A stop box of a group with nothing playing sends nothing but still stops the loop group.
    setBox (project, 0, 5, { { ids::type, 3 }, { ids::group, 4 } });
    applyProject();
    beatEvents.clear();
    emitFromGrid (LaunchpadEvent::padPressed, 5, 100);
    runBlock();
    EXPECT_TRUE (beatEvents.empty());
    EXPECT_EQ (loops.pending[3].state, LoopPlayerProcessor::stateStop);

    // Top button 2 stops group 3's playing beat.
    beats.beatSlots[4].isActive = true;
    emitFromGrid (LaunchpadEvent::topButtonPressed, 2, 127);
    runBlock();
    EXPECT_EQ (beats.beatSlots[4].launchState, BeatPlayerProcessor::launchStopping);
    EXPECT_EQ (beatEvents, (std::vector<std::vector<int>> { { 8, 3, 4, 4, 0 } }));
}
} // namespace
} // namespace controllerPanelPadActionsTest
