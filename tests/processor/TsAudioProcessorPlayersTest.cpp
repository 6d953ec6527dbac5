/*
 * Drives a whole processor one block at a time and checks what its players put into the audio and
 * MIDI buffers. A test replaces the project, has the controller panel compile its boxes, queues
 * pad presses as note-ons and calls processBlock, which takes the MIDI as input and leaves its own
 * output in the same buffer. Both fixtures therefore clear that buffer after every block. The
 * first half works with a flat sample at 44.1 kHz, where the level alone tells whether a voice
 * sounds; the beat tests count frames at 48 kHz to check when notes go out.
 */
#include "processor/TsAudioProcessor.h"
#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "support/SampleSlots.h"
#include "support/AllocationCounter.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace ids = projectIdentifiers;

namespace
{
constexpr int launchpadPad0 = 81; // programmer-mode note of the top-left pad
const char* const sampleBox = R"({"type": 5, "id": 1, "filePath": "/audio/hit.wav"})";

/** A project whose page 0 starts with the given boxes (JSON texts), pad 0 first. */
juce::var page0Project (std::initializer_list<const char*> boxesOfPage0)
{
    std::vector<std::pair<int, const char*>> boxes;

    // The id is the box's place in the list plus one, taken before the push: the first box gets 1,
    // the second 2. The JSON texts in these tests carry the same ids.
    for (const auto* box : boxesOfPage0)
        boxes.push_back ({ (int) boxes.size() + 1, box });

    return testSupport::makePagesProject (boxes);
}

/** A processor on a stereo device with a Launchpad, one page of boxes and
    one-second buffers of 0.5 for the slots it is given.
*/
struct ProcessorWithPlayers : ::testing::Test
{
    TsAudioProcessor processor;
    Context& context = processor.getContext();
    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;

    // The device is prepared before a test adds slots, so the rate is known by then. Reserving
    // MIDI space here keeps the presses from growing the buffer later.
    void SetUp() override
    {
        processor.setPlayConfigDetails (0, 2, 44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        processor.settings->setProperty (ids::launchpadType, 3, nullptr);
        processor.settings->setProperty (ids::panelType, 1, nullptr);
        midi.ensureSize (1024);
    }

    // The order matters: the panel is compiled from the project data, so compiling before the
    // replacement would leave it with the boxes of the old project.
    void setBoxes (std::initializer_list<const char*> boxesOfPage0)
    {
        context.replaceProjectData (page0Project (boxesOfPage0));
        processor.controllerPanel.compileBoxes();
    }

    // The constant value makes the expected level independent of the playing position: any block
    // well inside the sample reads 0.5. The default length lasts 44100 / 512, about 86 blocks,
    // more than these tests run.
    void addSlot (int boxId, double rate = 44100.0, int length = 44100)
    {
        testSupport::addSampleSlot (context, boxId, length, rate, [] (int) { return 0.5f; });
    }

    // Returns the peak of the left channel only. Clearing the MIDI afterwards delivers a queued
    // press exactly once and keeps the processor's output from coming back as input.
    float runBlock()
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
        return buffer.getMagnitude (0, 0, buffer.getNumSamples());
    }
};
} // namespace

TEST_F (ProcessorWithPlayers, PadPressSoundsFromTheNextBlockOnEveryPanelButTheLoopPlayerOnlyOnTheController)
{
    setBoxes ({ sampleBox });
    addSlot (1);

    EXPECT_EQ (runBlock(), 0.0f);

    midi.addEvent (juce::MidiMessage::noteOn (1, launchpadPad0, (juce::uint8) 127), 0);
    EXPECT_EQ (runBlock(), 0.0f) << "the press is decoded after this block's mix";
    EXPECT_NEAR (runBlock(), 0.5f, 1e-6f);

    // The instrument panel still hears the sample player, but the clock stands.
    processor.loopPlayer.applyTempo (-1);
    // No loop box exists here. The player is started only so that its position can serve as a
    // clock, and the comparisons below would prove nothing if it stood still for another reason.
    ASSERT_TRUE (processor.loopPlayer.running);
    runBlock();
    const auto position = processor.loopPlayer.position;

    processor.settings->setProperty (ids::panelType, 2, nullptr);
    EXPECT_NEAR (runBlock(), 0.5f, 1e-6f);
    EXPECT_EQ (processor.loopPlayer.position, position);

    processor.settings->setProperty (ids::panelType, 1, nullptr);
    runBlock();
    EXPECT_GT (processor.loopPlayer.position, position);
}

TEST_F (ProcessorWithPlayers, RenderingFlagSilencesAndEveryCallbackCountsItselfOut)
{
    setBoxes ({ sampleBox });
    addSlot (1);
    // Started directly on the player, the voice sounds in the very next block; a pad press would
    // need one block more.
    processor.samplePlayer.play (1, 127, 0, 0, 0, false);
    EXPECT_GT (runBlock(), 0.0f);

    context.outputSuspended = true;
    buffer.clear();

    // The buffer is filled with a non-zero level so that the silence expected below has to be
    // written by processBlock. A call that merely returned early would leave 0.25 behind.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, buffer.getNumSamples());

    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 0, buffer.getNumSamples()), 0.0f);
    // The count must return to zero on the suspended path too, since code that waits for the
    // callbacks to leave would otherwise wait forever.
    EXPECT_EQ (context.audioCallbacksInside.load(), 0);

    context.outputSuspended = false;
    EXPECT_GT (runBlock(), 0.0f) << "the voice waited, it was not lost";
}

TEST_F (ProcessorWithPlayers, LoadingWatchRaisesLoadFinishedOnceTheLoaderIsIdle)
{
    // Both flags are set by hand and no load was requested, so the loader is idle from the start.
    // The loop runs one block more than a check period, so a check falls inside it wherever the
    // block counter stands.
    processor.samplePlayer.loadPending = true;
    processor.samplePlayer.loadFinished = false;

    // 44.1 kHz, 512 frames: a check every 8 blocks.
    for (int block = 0; block < processor.samplePlayer.checkPeriod + 1; ++block)
        runBlock();

    EXPECT_FALSE (processor.samplePlayer.loadPending.load());
    EXPECT_TRUE (processor.samplePlayer.loadFinished.load());
}

TEST_F (ProcessorWithPlayers, NewDeviceRateConvertsLoadedBuffersOnlyAfterTheyPlayed)
{
    struct Case
    {
        const char* what;
        bool renderedBefore;
        int expectedLength;
        double expectedRate;
    };

    // Both cases start from one second at 44.1 kHz. Rendered, it becomes 44100 x 48000 / 44100 =
    // 48000 frames; never rendered, it keeps its length and its rate.
    const Case cases[] { { "never rendered", false, 44100, 44100.0 }, { "rendered", true, 48000, 48000.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case needs a processor of its own, because a single rendered block would change the
        // outcome of the case that must not have rendered.
        TsAudioProcessor fresh;
        auto& freshContext = fresh.getContext();
        fresh.setPlayConfigDetails (0, 2, 44100.0, 512);
        fresh.prepareToPlay (44100.0, 512);

        {
            // Samples and slots are changed and read under slotLock. The inner scope gives it back
            // before the processor runs.
            const juce::ScopedLock lock (freshContext.slotLock);
            LoadedSample sample;
            sample.buffer.setSize (1, 44100);
            sample.buffer.clear();
            sample.numSamples = 44100;
            sample.sampleRate = 44100.0;
            sample.filePath = "/audio/a.wav";
            freshContext.loadedSamples.push_back (std::move (sample));

            SampleSlot slot;
            slot.boxId = 3;
            // Index 0 is the sample pushed just above; the slot's end has to move with that
            // buffer's length when the rate changes.
            slot.bufferIndex = 0;
            slot.endPosition = 44100;
            freshContext.slots.push_back (slot);
        }

        if (c.renderedBefore)
        {
            juce::AudioBuffer<float> block (2, 512);
            juce::MidiBuffer none;
            // No press is sent: processing one block is enough for the loaded buffers to be
            // converted at the next prepareToPlay.
            fresh.processBlock (block, none);
        }

        fresh.prepareToPlay (48000.0, 512);

        const juce::ScopedLock lock (freshContext.slotLock);
        EXPECT_EQ ((int) freshContext.loadedSamples[0].numSamples, c.expectedLength);
        EXPECT_EQ (freshContext.loadedSamples[0].buffer.getNumSamples(), c.expectedLength);
        EXPECT_EQ (freshContext.loadedSamples[0].sampleRate, c.expectedRate);
        EXPECT_EQ (freshContext.slots[0].endPosition, c.expectedLength);
        // Expected in both cases: the fade follows the new device rate even where the buffer was
        // left alone. 480 frames are 10 ms at 48 kHz.
        EXPECT_EQ (fresh.samplePlayer.fadeLength.load(), 480);
    }
}

TEST_F (ProcessorWithPlayers, ReleasingTheDeviceStopsEveryVoiceAtOnce)
{
    setBoxes ({ sampleBox });
    addSlot (1);
    processor.samplePlayer.play (1, 127, 0, 0, 0, false);
    EXPECT_GT (runBlock(), 0.0f);

    processor.releaseResources();

    {
        const juce::ScopedLock lock (context.slotLock);
        // Neither flag may remain set: a voice left fading would still sound in the block below,
        // which runs without another prepareToPlay.
        EXPECT_FALSE (context.slots[0].playing);
        EXPECT_FALSE (context.slots[0].fading);
    }

    EXPECT_EQ (runBlock(), 0.0f);
}

//==============================================================================
namespace
{
/** A processor at 48 kHz with 480-frame blocks on a 4-channel device, whose
    page 0 holds the given boxes, driven block by block; the MIDI output and
    the frame each event went out at are collected.
*/
struct BeatProcessorRig
{
    // 480 frames are 10 ms at 48 kHz, so 100 blocks make a second and, at 120 bpm, 50 blocks make
    // a beat.
    static constexpr int blockSize = 480;

    TsAudioProcessor processor;
    Context& context = processor.getContext();
    juce::AudioBuffer<float> buffer { 4, blockSize };
    juce::MidiBuffer midi;
    std::vector<std::pair<juce::int64, std::vector<int>>> sent;
    std::vector<float> kitChannel;
    // Frame of the current block's start, counted from the rig's first block. It advances only
    // after the block's events are stored, so an event's own offset can be added to it.
    juce::int64 frame = 0;

    explicit BeatProcessorRig (std::initializer_list<const char*> boxesOfPage0)
    {
        processor.setPlayConfigDetails (0, 4, 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        processor.kitSynth.finishLoading(); // the kit is listened to from the first block
        processor.settings->setProperty (ids::launchpadType, 3, nullptr);
        processor.settings->setProperty (ids::panelType, 1, nullptr);
        processor.settings->setProperty (ids::bpm, 120, nullptr);
        midi.ensureSize (8192);

        context.replaceProjectData (page0Project (boxesOfPage0));
        processor.controllerPanel.compileBoxes();
    }

    // Turns a pad index into its programmer-mode note, where rows count down in tens: pad 0 gives
    // 81, pad 7 gives 88 and pad 8 gives 71. The press waits in the buffer for the next run().
    void press (int pad)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, (8 - pad / 8) * 10 + pad % 8 + 1, (juce::uint8) 100), 0);
    }

    void run (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);

            for (const auto metadata : midi)
            {
                const auto* data = metadata.data;

                // Only note-ons and note-offs are kept, on any channel. Both have three bytes, so
                // reading data[1] and data[2] stays within the message.
                if ((data[0] & 0xf0) == 0x90 || (data[0] & 0xf0) == 0x80)
                    sent.push_back ({ frame + metadata.samplePosition, { data[0], data[1], data[2] } });
            }

            // Channel 0 carries the kit alone here.
            for (int i = 0; i < blockSize; ++i)
                kitChannel.push_back (buffer.getSample (0, i));

            midi.clear();
            frame += blockSize;
        }
    }

    // Compares the whole status byte, channel included: 0x93 is a note-on on channel 4, where
    // group 1 plays, and 0x9a one on channel 11 for group 8.
    std::vector<juce::int64> framesOf (int status) const
    {
        std::vector<juce::int64> frames;

        for (const auto& [at, bytes] : sent)
            if (bytes[0] == status)
                frames.push_back (at);

        return frames;
    }

    /** The largest magnitude of the kit's channel over [start, start + length). */
    float kitPeak (juce::int64 start, int length) const
    {
        float peak = 0.0f;

        // The range is cut to what was recorded, so a range wholly outside it gives 0, the same as
        // silence.
        for (auto i = juce::jmax ((juce::int64) 0, start); i < start + length && i < (juce::int64) kitChannel.size(); ++i)
            peak = juce::jmax (peak, std::abs (kitChannel[(size_t) i]));

        return peak;
    }
};

const char* const kickEveryBeat =
    R"({"type": 2, "id": 1, "group": 1, "loop": true,
        "data": {"q": 16, "s": 16, "g": [{"n": 36, "d": [100, 0, 133, 100, 0, 133, 100, 0, 133, 100], "e": 0, "u": 0}]}})";
} // namespace

TEST (ProcessorBeats, BeatBoxPlaysTheKitAndSendsItsGroupsNotesEveryBeat)
{
    BeatProcessorRig rig ({ kickEveryBeat });
    rig.press (0);
    rig.run (400); // two bars at 120 bpm

    const auto ons = rig.framesOf (0x93);
    const auto offs = rig.framesOf (0x83);
    // 400 blocks are 192000 frames, or eight beats; asking for seven leaves room for the start
    // after the press. It must be an assertion, as ons[0] is read below.
    ASSERT_GE (ons.size(), 7u);
    ASSERT_GE (offs.size(), 7u);

    // At 120 bpm a beat lasts 48000 x 60 / 120 = 24000 frames. One frame of tolerance allows for
    // rounding.
    for (size_t i = 1; i < ons.size(); ++i)
        EXPECT_NEAR ((double) (ons[i] - ons[i - 1]), 24000.0, 1.0) << "note-on " << i;

    // The note-offs are paired with the note-ons by index. Each comes 1500 frames, or 31.25 ms,
    // after its own.
    for (size_t i = 0; i < offs.size() && i < ons.size(); ++i)
        EXPECT_NEAR ((double) (offs[i] - ons[i]), 1500.0, 1.0);

    for (const auto& [at, bytes] : rig.sent)
    {
        if (bytes[0] == 0x93)
        {
            EXPECT_EQ (bytes, (std::vector<int> { 0x93, 36, 100 }));
        }
    }

    // The kit on the first pair is silent until the first note-on and rises
    // above -60 dBFS within a millisecond (48 frames) of each.
    EXPECT_EQ (rig.kitPeak (0, (int) ons[0]), 0.0f);

    for (size_t i = 0; i < ons.size(); ++i)
        EXPECT_GT (rig.kitPeak (ons[i], 48), 0.001f) << "note-on " << i;

    // A stop all sends the pending note-offs and the beats stay silent.
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    // Two blocks let the stop take effect before the note-ons are counted. The 200 after them span
    // four beats, any of which would raise the count.
    rig.run (2);
    const auto onsAtStop = rig.framesOf (0x93).size();
    rig.run (200);
    EXPECT_EQ (rig.framesOf (0x93).size(), onsAtStop);
    EXPECT_EQ (rig.framesOf (0x83).size(), rig.framesOf (0x93).size());
}

TEST (ProcessorBeats, TheKitDecodesOnceTheMessageLoopRunsNotDuringTheStart)
{
    // Construction and prepareToPlay leave the kit alone; the message loop,
    // which runs once the window has shown, starts its decoding.
    TsAudioProcessor processor;
    // Built by hand because BeatProcessorRig calls finishLoading() in its constructor, which would
    // hide the delay tested here.
    processor.setPlayConfigDetails (0, 4, 48000.0, 480);
    processor.prepareToPlay (48000.0, 480);
    std::this_thread::sleep_for (std::chrono::milliseconds (300)); // far longer than the decoding takes
    EXPECT_FALSE (processor.kitSynth.isDecoded());
    EXPECT_FALSE (processor.kitSynth.isLoaded());

    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&processor] { return processor.kitSynth.isDecoded(); }, 20000));

    // The first block after it hands the kit to the synthesiser.
    juce::AudioBuffer<float> buffer (4, 480);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (processor.kitSynth.isLoaded());
}

TEST (ProcessorBeats, SteadyBlocksWithEightGroupsOfBeatsAllocateNothing)
{
    std::vector<juce::String> boxes;

    for (int group = 1; group <= 8; ++group)
    {
        juce::String tracks;

        // Track notes lie five apart and shift by one with the group: group 1 starts at 36 and
        // group 8 ends at 35 + 35 + 8 = 78.
        for (int t = 0; t < 8; ++t)
            tracks << (t > 0 ? "," : "") << R"({"n": )" << (35 + 5 * t + group) << R"(, "d": [100, 3, 90, 0, 80, -3, 70], "u": 20})";

        boxes.push_back (R"({"type": 2, "id": )" + juce::String (group) + R"(, "group": )" + juce::String (group)
                         + R"(, "data": {"q": 16, "s": 4, "g": [)" + tracks + "]}}");
    }

    // The rig gets bare pointers into these strings, so the vector must stay alive and unchanged
    // while the constructor parses them.
    BeatProcessorRig rig ({ boxes[0].toRawUTF8(), boxes[1].toRawUTF8(), boxes[2].toRawUTF8(), boxes[3].toRawUTF8(),
                            boxes[4].toRawUTF8(), boxes[5].toRawUTF8(), boxes[6].toRawUTF8(), boxes[7].toRawUTF8() });

    for (int pad = 0; pad < 8; ++pad)
        rig.press (pad);

    rig.run (300);
    // Shows that even the last group is playing; without it, a count of zero could come from beats
    // that never started.
    ASSERT_GT (rig.framesOf (0x9a).size(), 10u) << "group 8 plays on channel 11";

    AllocationCounter counter;

    // The processor is called directly instead of through run(), whose growing vectors would add
    // allocations of their own to the count.
    for (int b = 0; b < 200; ++b)
    {
        rig.buffer.clear();
        rig.processor.processBlock (rig.buffer, rig.midi);
        rig.midi.clear();
    }

    EXPECT_EQ (counter.count(), 0u);
}

TEST (ProcessorBeats, UnreadableSavedBeatsAreReportedOnceTheEditorCanShowIt)
{
    juce::File saved;

    {
        // This processor serves only to name the file. It is destroyed before the broken text is
        // written, so nothing it does on closing can overwrite that text.
        TsAudioProcessor first;
        saved = first.beatLibrary.getUserBeatsFile();
    }

    ASSERT_TRUE (saved.getParentDirectory().createDirectory());
    ASSERT_TRUE (saved.replaceWithText ("{ not json"));

    TsAudioProcessor second;
    std::vector<juce::String> alerts;
    second.alertCallback = [&alerts] (juce::String title, juce::String message) { alerts.push_back (title + "|" + message); };

    // The second call must add nothing: the warning is given once, which the count of one alert
    // checks.
    second.showStartupWarnings();
    second.showStartupWarnings();

    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_TRUE (alerts[0].startsWith ("Saved beats|Your saved beats could not be read. The file was kept as "));
    EXPECT_FALSE (saved.existsAsFile()) << "moved aside";
    EXPECT_EQ (saved.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.damaged").size(), 1);
}
