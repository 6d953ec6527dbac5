/*
 * Runs processBlock by hand, one block at a time, and checks what becomes of MIDI, queued LED
 * messages, launchpad events, audio and the host's position. A test picks the mode through the
 * settings, puts input into the fixture's midi buffer or the processor's queues, calls runBlock
 * and reads the result from that same midi buffer, since processBlock replaces its input with its
 * output. Launchpad events arrive through a subscription held from SetUp to TearDown. Values that
 * the audio side passes on to the settings are checked only after runPolledWork or a run of the
 * message loop.
 */
#include "TsAudioProcessorRig.h"

#include <limits>

namespace tsAudioProcessorCallbackTest
{
using namespace tsAudioProcessorRig;

namespace
{
// Copies the messages out in buffer order. Each copy carries its sample position as its time
// stamp, which describe() prints after the "@".
std::vector<juce::MidiMessage> messagesOf (const juce::MidiBuffer& midi)
{
    std::vector<juce::MidiMessage> result;
    for (const auto metadata : midi)
        result.push_back (metadata.getMessage());
    return result;
}

std::string describe (const std::vector<juce::MidiMessage>& messages)
{
    std::string text;
    for (const auto& m : messages)
        text += m.getDescription().toStdString() + " @" + std::to_string ((int) m.getTimeStamp()) + "; ";
    return text;
}

// Looks the key up in the live input map, so the tests don't depend on a fixed keyboard layout.
// Ids 0 to 63 are the pads; other ids, such as the part key 301 used further down, are skipped.
// Gives -1 if no key is mapped to a pad.
int firstPadKey (const TsAudioProcessor& p)
{
    for (int note = 0; note < 128; ++note)
    {
        const auto id = p.controllerPanel.inputMap.keyboardButtonId (note);
        if (id >= 0 && id < 64)
            return note;
    }
    return -1;
}

// Hands out a copy of position at every call, so a test changes the public field between blocks to
// move the host. The Optional is always filled; a host without a position is tested by setting a
// null play head instead.
struct FakePlayHead : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    PositionInfo position;
};

//==============================================================================

/** A processor driven block by block, with the controller set up as a MIDI keyboard. */
struct CallbackFixture : public ::testing::Test
{
    void SetUp() override
    {
        processor.setPlayConfigDetails (0, 2, 44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        processor.settings->setProperty (ids::launchpadType, 4, nullptr);
        processor.settings->setProperty (ids::channelNo, 10, nullptr);
        processor.settings->setProperty (ids::groupNo, 0, nullptr);
        // Reserved up front because both containers grow inside runBlock: processBlock writes to
        // midi and the subscriber below pushes into events. A reallocation there would be counted
        // in SteadyStateBlocksAllocateNothing.
        midi.ensureSize (4096);
        events.reserve (1024);

        // The callback captures the fixture, so it has to be unsubscribed in TearDown, while
        // events still exists.
        subscription = processor.context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) { events.push_back (e); });
    }

    void TearDown() override
    {
        processor.context.launchpadEvents.unsubscribe (subscription);
    }

    // Leaves midi alone: unless a test clears it, the output of one block is the input of the
    // next.
    void runBlock (int numSamples = 512)
    {
        // The last argument avoids reallocation when the block shrinks, as from the initial 512
        // samples to a smaller size. The allocation test depends on this, because setSize runs
        // while its counter is active.
        buffer.setSize (2, numSamples, false, false, true);
        // A non-zero level, so that a silent result proves that processBlock overwrote the samples
        // and didn't just leave an empty buffer as it was.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, numSamples);
        processor.processBlock (buffer, midi);
    }

    TsAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;
    std::vector<LaunchpadEvent> events;
    int subscription = -1;
};

// Feeds the same input key, bus note and LED message to four modes and compares the complete
// output. The controller panel consumes the key and turns it into an event, the instrument panel
// puts out only the bus note, and the other two cases pass the key through unchanged.
TEST_F (CallbackFixture, RoutesMidiByPanelTypeAndRenderingFlag)
{
    const auto padKey = firstPadKey (processor);
    ASSERT_GE (padKey, 0);

    const auto led = juce::MidiMessage::noteOn (2, 11, (juce::uint8) 5);
    const auto queuedNote = juce::MidiMessage::noteOn (4, 36, (juce::uint8) 90);
    const auto input = juce::MidiMessage::noteOn (1, padKey, (juce::uint8) 100);

    struct Case
    {
        const char* name;
        int panelType;
        bool rendering;
        std::vector<juce::MidiMessage> expectedOutput;
        int expectedEvents;
        int ledsLeftQueued;
        bool silent;
    };

    // The bus note leaves on the fixture's channelNo, 10, here, but on channel 4 from the
    // controller panel.
    const auto instrumentNote = juce::MidiMessage::noteOn (10, 60, (juce::uint8) 100);

    // The controller panel sends a note event of no group on channel 4.
    const auto controllerNote = juce::MidiMessage::noteOn (4, 60, (juce::uint8) 100);

    const Case cases[] {
        { "controller panel", 1, false, { led, queuedNote, controllerNote }, 1, 0, true },
        { "instrument panel", 2, false, { instrumentNote }, 0, 1, true },
        { "other panel", 4, false, { input }, 0, 1, true },
        { "rendering", 1, true, { input }, 0, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        events.clear();
        midi.clear();
        // Three of the four cases leave their LED message queued. Without this the third case
        // would count two messages where it expects one.
        while (processor.controllerPanel.launchpadOut.getNumQueued() > 0)
        {
            juce::MidiBuffer sink;
            processor.controllerPanel.launchpadOut.drainInto (sink);
        }

        processor.settings->setProperty (ids::panelType, c.panelType, nullptr);
        processor.context.outputSuspended = c.rendering;

        processor.controllerPanel.launchpadOut.enqueue (led);
        // Also true for the rendering case, which shares panel type 1. Its expected output holds
        // only the input key, so the queued note must not come out while output is suspended.
        if (c.panelType == 1)
            processor.controllerPanel.addNoteMessage (queuedNote);
        NoteEventBus::emit (0, true, 60, 100, 0);
        // Sample 7 rather than 0, so that the check of sampleOffset below shows the position
        // inside the block survives the way into the event.
        midi.addEvent (input, 7);

        runBlock();

        const auto output = messagesOf (midi);
        ASSERT_EQ (output.size(), c.expectedOutput.size()) << describe (output);
        for (size_t i = 0; i < output.size(); ++i)
        {
            // Only the raw MIDI bytes are compared, in order; sample positions of the output are
            // not part of the expectation.
            EXPECT_EQ (output[i].getRawDataSize(), c.expectedOutput[i].getRawDataSize());
            EXPECT_EQ (std::memcmp (output[i].getRawData(), c.expectedOutput[i].getRawData(),
                                    (size_t) output[i].getRawDataSize()),
                       0)
                << describe (output);
        }

        EXPECT_EQ ((int) events.size(), c.expectedEvents);
        if (c.expectedEvents == 1)
        {
            EXPECT_EQ (events[0].type, LaunchpadEvent::padPressed);
            EXPECT_EQ (events[0].velocity, 100);
            EXPECT_EQ (events[0].sampleOffset, 7);
        }

        EXPECT_EQ (processor.controllerPanel.launchpadOut.getNumQueued(), c.ledsLeftQueued);
        EXPECT_EQ (buffer.getMagnitude (0, buffer.getNumSamples()), 0.0f);
    }

    processor.context.outputSuspended = false;
}

// With the input blocked, the pad key gives neither an event nor any output, while the part key
// still changes the keyboard part. The LED message is the only one in the output, so blocking
// affects input and not what goes to the device.
TEST_F (CallbackFixture, BlockedControllerInputEmitsNothingButStillSwitchesParts)
{
    processor.settings->setProperty (ids::panelType, 1, nullptr);
    processor.settings->setProperty (ids::blockControllerInput, true, nullptr);

    // Id 301 belongs to the key that selects part 1. The search stops at the first match and
    // leaves -1 if the map has none.
    int partKey = -1;
    for (int note = 0; note < 128 && partKey < 0; ++note)
        if (processor.controllerPanel.inputMap.keyboardButtonId (note) == 301)
            partKey = note;
    ASSERT_GE (partKey, 0);

    midi.addEvent (juce::MidiMessage::noteOn (1, firstPadKey (processor), (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, partKey, (juce::uint8) 100), 1);
    processor.controllerPanel.launchpadOut.enqueue (juce::MidiMessage::noteOn (1, 11, (juce::uint8) 3));
    runBlock();

    EXPECT_TRUE (events.empty());
    EXPECT_EQ (processor.controllerPanel.inputMap.getKeyboardPart(), 1);
    ASSERT_EQ (messagesOf (midi).size(), 1u);
    EXPECT_EQ (messagesOf (midi)[0].getNoteNumber(), 11);

    // The setting follows on the message thread.
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([this] { return (int) processor.settings->getProperty (ids::kbdPartNo) == 1; }, 30000));
}

// The interval is a number of blocks and the cases fit a refresh about every 50 ms: 5 blocks of
// 480 at 48000 Hz last 50 ms, 4 blocks of 512 at 44100 Hz about 46 ms. One block of 8192 already
// lasts about 186 ms, so the interval stays at its lowest value, 1.
TEST_F (CallbackFixture, LongBlocksRefreshTheLedsEveryBlock)
{
    struct Case
    {
        double rate;
        int block;
        int interval;
    };

    for (const auto& c : { Case { 44100.0, 8192, 1 }, Case { 48000.0, 480, 5 }, Case { 44100.0, 512, 4 } })
    {
        processor.prepareToPlay (c.rate, c.block);
        EXPECT_EQ (processor.getLedRefreshInterval(), c.interval) << c.rate << " / " << c.block;
    }

    processor.prepareToPlay (44100.0, 8192);
    processor.settings->setProperty (ids::panelType, 1, nullptr);
    const auto before = processor.controllerPanel.getBlockCounter();
    runBlock (8192);
    runBlock (8192);
    EXPECT_EQ (processor.controllerPanel.getBlockCounter(), before + 2);
}

// Prepares for 8192 samples but runs 512, since a host may send blocks smaller than announced. The
// first two blocks after each panel switch may still allocate; from the third on the count has to
// be zero.
TEST_F (CallbackFixture, SteadyStateBlocksAllocateNothing)
{
    processor.prepareToPlay (44100.0, 8192);

    for (const int panel : { 1, 2 })
    {
        processor.settings->setProperty (ids::panelType, panel, nullptr);

        for (int block = 0; block < 6; ++block)
        {
            midi.clear();
            processor.controllerPanel.launchpadOut.enqueue (juce::MidiMessage::noteOn (1, 11, (juce::uint8) 3));
            midi.addEvent (juce::MidiMessage::noteOn (1, firstPadKey (processor), (juce::uint8) 100), 0);

            // Created after the input has been queued, so that the test's own enqueue and addEvent
            // calls are left out of the count.
            AllocationCounter counter;
            runBlock (512);
            if (block >= 2)
            {
                EXPECT_EQ (counter.count(), 0u) << "panel " << panel << ", block " << block;
            }
        }
    }
}

// Follows the host position through two stages: processBlock updates hostTransport and calls the
// listeners at once, while the settings change only in runPolledWork.
TEST_F (CallbackFixture, HostPlayHeadCallsPositionListenersOnlyOnAChange)
{
    ASSERT_FALSE (processor.isStandalone);

    FakePlayHead playHead;
    playHead.position.setBpm (128.0);
    playHead.position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 4 });
    playHead.position.setPpqPosition (1.0);
    playHead.position.setIsPlaying (true);
    processor.setPlayHead (&playHead);

    int calls = 0;
    const auto id = PositionEventBus::subscribe ([&calls] (PositionEventBus::PositionInfo&) { ++calls; });

    runBlock();
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (processor.hostTransport.positionInfo.bpm, 128.0);
    EXPECT_EQ (processor.hostTransport.positionInfo.timeSigNumerator, 3);
    EXPECT_TRUE (processor.hostTransport.positionInfo.isPlaying);

    // Same position as before, so no second call. Moving the ppq position from 1.0 to 2.0 below is
    // enough to trigger one.
    runBlock();
    EXPECT_EQ (calls, 1);

    playHead.position.setPpqPosition (2.0);
    runBlock();
    EXPECT_EQ (calls, 2);

    // The tempo reaches "bpm" at the next tick.
    processor.runPolledWork();
    EXPECT_EQ (processor.settings->getProperty (ids::bpm), juce::var (128.0));
    EXPECT_EQ (processor.settings->getProperty (ids::timeSigNumerator), juce::var (3));

    // A host tempo of 250 while playing does not keep the output silent.
    playHead.position.setBpm (250.0);
    runBlock();
    processor.runPolledWork();
    processor.runPolledWork();
    EXPECT_FALSE (processor.tempoConversionPending.load());

    // An LED message that leaves the queue shows that blocks are doing their normal work again
    // after the tempo change.
    processor.settings->setProperty (ids::panelType, 1, nullptr);
    processor.controllerPanel.launchpadOut.enqueue (juce::MidiMessage::noteOn (1, 11, (juce::uint8) 3));
    runBlock();
    EXPECT_EQ (processor.controllerPanel.launchpadOut.getNumQueued(), 0);

    // The play head is a local object and the processor outlives it, so the pointer must be
    // cleared before the test ends. The next block then falls back to 120 bpm and a stopped
    // transport.
    processor.setPlayHead (nullptr);
    runBlock();
    EXPECT_EQ (processor.hostTransport.positionInfo.bpm, 120.0);
    EXPECT_FALSE (processor.hostTransport.positionInfo.isPlaying);

    // The listener refers to the local counter calls and must not stay on the bus after this
    // scope.
    PositionEventBus::unsubscribe (id);
}

TEST_F (CallbackFixture, AHostTempoTheProjectCannotHoldChangesNothing)
{
    FakePlayHead playHead;
    playHead.position.setBpm (128.0);
    playHead.position.setPpqPosition (1.0);
    playHead.position.setIsPlaying (true);
    processor.setPlayHead (&playHead);

    // Brings the project to 128, which differs from the default of 100, so the checks below
    // compare against a tempo that really came from the host.
    runBlock();
    processor.runPolledWork();
    ASSERT_EQ (processor.settings->getProperty (ids::bpm), juce::var (128.0));

    // Not finite, too large for a 32-bit int (2147483648 is one above its maximum), below 1, or
    // negative. None may reach the bpm setting or leave a conversion pending.
    const double tempos[] = { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e300,
                              2147483648.0, 0.5, -128.0 };
    auto ppq = 1.0;

    for (const auto tempo : tempos)
    {
        SCOPED_TRACE (tempo);
        playHead.position.setBpm (tempo);
        // Listeners are called only on a change, so the position moves a little in each round:
        // 1.01, 1.02 and so on.
        playHead.position.setPpqPosition (ppq += 0.01);
        runBlock();
        processor.runPolledWork();

        EXPECT_EQ (processor.settings->getProperty (ids::bpm), juce::var (128.0));
        EXPECT_FALSE (processor.tempoConversionPending.load());
    }

    // A new host start with such a tempo keeps the project's own.
    playHead.position.setIsPlaying (false);
    runBlock();
    playHead.position.setIsPlaying (true);
    playHead.position.setBpm (1e300);
    runBlock();
    processor.runPolledWork();
    EXPECT_EQ (processor.settings->getProperty (ids::bpm), juce::var (128.0));

    processor.setPlayHead (nullptr);
    runBlock();
}

TEST_F (CallbackFixture, ReinitialiseRedrawsTheLaunchpadInTheNextBlock)
{
    // Page 0 emptied, a Launchpad selected, defaults for the rest.
    auto project = processor.context.projectData.clone();
    // Points into the cloned data. The pads are replaced there first and the finished copy is then
    // handed over in one call, so the live project is never seen half emptied.
    auto* page = project[ids::pages][0].getArray();
    ASSERT_NE (page, nullptr);

    for (int pad = 0; pad < page->size(); ++pad)
        page->set (pad, juce::var (new juce::DynamicObject()));

    processor.context.replaceProjectData (project);
    processor.settings->setProperty (ids::launchpadType, 3, nullptr);
    processor.settings->setProperty (ids::panelType, 1, nullptr);
    processor.settings->setProperty (ids::pageNo, 0, nullptr);
    processor.settings->setProperty (ids::ctrlColor, 41, nullptr);

    // The event alone sends nothing to the test; the redraw is collected from the midi buffer of
    // the following block.
    LaunchpadEvent event;
    event.type = LaunchpadEvent::reinitialise;
    processor.context.launchpadEvents.emit (event);

    midi.clear();
    runBlock();

    const auto output = messagesOf (midi);
    ASSERT_EQ (output.size(), 211u);
    EXPECT_TRUE (output[0].isSysEx());
    // Raw byte 0 is the status and the next ones are data: 0x90 is a note-on for channel 1, and
    // 0x27 its velocity, 39.
    EXPECT_EQ (output[3].getRawData()[1], 0x51);
    EXPECT_EQ (output[203].getRawData()[0], 0x90);
    EXPECT_EQ (output[203].getRawData()[2], 0x27);

    // Quitting while the audio runs gets the leave message out.
    std::atomic<bool> running { true };
    // Plays the part of the audio device, because releaseController succeeds only while blocks are
    // running. It has its own audio and MIDI buffers and shares just the processor and the running
    // flag with this thread.
    std::thread audio ([&] {
        juce::AudioBuffer<float> audioBuffer (2, 512);
        juce::MidiBuffer blockMidi;
        blockMidi.ensureSize (1024);

        while (running)
        {
            blockMidi.clear();
            processor.processBlock (audioBuffer, blockMidi);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // EXPECT and not ASSERT: a failed ASSERT would return before join, and destroying a thread
    // that is still joinable ends the whole program.
    EXPECT_TRUE (processor.releaseController());
    running = false;
    audio.join();

    // Without a running device the wait gives up after 200 ms.
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (processor.releaseController());
    // Allows 10 ms below the nominal wait for the coarse millisecond counter.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 190u);
}
} // namespace
} // namespace tsAudioProcessorCallbackTest
