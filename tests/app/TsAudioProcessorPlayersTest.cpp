/*
 * Drives a real TsAudioProcessor block by block and judges it by the peak of its output and by the
 * state of its players and slots. The fixture prepares the processor at 44.1 kHz with 512-frame
 * blocks. A test then publishes boxes, attaches audio to them and starts a voice by a pad press or
 * a direct play call. Rendering happens only when a test calls processBlock, mostly through
 * runBlock, so the number of calls is the test's clock.
 */
#include "app/TsAudioProcessor.h"
#include "support/SampleSlots.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ids = projectIdentifiers;

namespace
{
constexpr int launchpadPad0 = 81; // programmer-mode note of the top-left pad

/** A processor on a stereo device with a Launchpad, one page of boxes and
    one-second buffers of 0.5 for the slots it is given.
*/
struct ProcessorWithPlayers : ::testing::Test
{
    TsAudioProcessor processor;
    // Must stay declared after processor, because members are initialised in declaration order and
    // this reference is taken from it.
    Context& context = processor.getContext();
    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;

    void SetUp() override
    {
        processor.setPlayConfigDetails (0, 2, 44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        processor.settings->setProperty (ids::launchpadType, 3, nullptr);
        processor.settings->setProperty (ids::panelType, 1, nullptr);
        midi.ensureSize (1024);
    }

    // Fills pads of page 0 from the list in order and gives each remaining pad an empty object:
    // with one box, pad 0 gets it and pads 1 to 63 stay blank. The project data is replaced before
    // compileBoxes runs, so the panel is compiled with the new boxes in place.
    void setBoxes (std::initializer_list<juce::var> boxesOfPage0)
    {
        juce::Array<juce::var> pages;

        for (int page = 0; page < 8; ++page)
        {
            juce::Array<juce::var> boxes;

            for (int pad = 0; pad < 64; ++pad)
                boxes.add (page == 0 && pad < (int) boxesOfPage0.size() ? boxesOfPage0.begin()[pad]
                                                                         : juce::var (new juce::DynamicObject()));

            pages.add (boxes);
        }

        // Reference-counted: the var built from it below takes ownership, so nothing deletes it
        // here.
        auto* root = new juce::DynamicObject();
        root->setProperty (ids::pages, pages);
        context.replaceProjectData (juce::var (root));
        processor.controllerPanel.compileBoxes();
    }

    // The id links a box to its audio: the tests use 1 here, in addSlot and in samplePlayer.play.
    static juce::var sampleBox (int id)
    {
        auto* box = new juce::DynamicObject();
        box->setProperty (ids::type, 5);
        box->setProperty (ids::id, id);
        box->setProperty (ids::filePath, "/audio/hit.wav");
        return juce::var (box);
    }

    // The constant 0.5 lets a block's peak be compared directly with the sample value. The default
    // 44100 frames last about 86 blocks of 512, so a voice outlives the few blocks a test renders.
    void addSlot (int boxId, double rate = 44100.0, int length = 44100)
    {
        testSupport::addSampleSlot (context, boxId, length, rate, [] (int) { return 0.5f; });
    }

    // Clearing the buffer first keeps the previous block out of the peak, and clearing the MIDI
    // afterwards delivers an event to one block only. Only channel 0 is measured.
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
    setBoxes ({ sampleBox (1) });
    addSlot (1);

    EXPECT_EQ (runBlock(), 0.0f);

    midi.addEvent (juce::MidiMessage::noteOn (1, launchpadPad0, (juce::uint8) 127), 0);
    EXPECT_EQ (runBlock(), 0.0f) << "the press is decoded after this block's mix";
    EXPECT_NEAR (runBlock(), 0.5f, 1e-6f);

    // The instrument panel still hears the sample player, but the clock stands.
    processor.loopPlayer.applyTempo (-1);
    // The position checks below mean nothing unless the loop player is running, so the test stops
    // here if it is not.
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
    setBoxes ({ sampleBox (1) });
    addSlot (1);
    processor.samplePlayer.play (1, 127, 0, 0, 0, false);
    EXPECT_GT (runBlock(), 0.0f);

    context.outputSuspended = true;
    buffer.clear();

    // Non-zero content shows that a suspended callback actively silences the buffer instead of
    // leaving it untouched. runBlock would clear it first and hide the difference.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, buffer.getNumSamples());

    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 0, buffer.getNumSamples()), 0.0f);
    EXPECT_EQ (context.audioCallbacksInside.load(), 0);

    context.outputSuspended = false;
    EXPECT_GT (runBlock(), 0.0f) << "the voice waited, it was not lost";
}

TEST_F (ProcessorWithPlayers, LoadingWatchRaisesLoadFinishedOnceTheLoaderIsIdle)
{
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

    // One second at 44100 Hz becomes 44100 * 48000 / 44100 = 48000 frames when converted.
    const Case cases[] { { "never rendered", false, 44100, 44100.0 }, { "rendered", true, 48000, 48000.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case needs its own processor, since having rendered once is the very state under
        // test.
        TsAudioProcessor fresh;
        auto& freshContext = fresh.getContext();
        fresh.setPlayConfigDetails (0, 2, 44100.0, 512);
        fresh.prepareToPlay (44100.0, 512);

        {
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
            slot.bufferIndex = 0;
            // Counted in frames of the buffer, so it has to grow to 48000 together with the
            // converted sample.
            slot.endPosition = 44100;
            freshContext.slots.push_back (slot);
        }

        if (c.renderedBefore)
        {
            juce::AudioBuffer<float> block (2, 512);
            juce::MidiBuffer none;
            fresh.processBlock (block, none);
        }

        fresh.prepareToPlay (48000.0, 512);

        const juce::ScopedLock lock (freshContext.slotLock);
        EXPECT_EQ ((int) freshContext.loadedSamples[0].numSamples, c.expectedLength);
        EXPECT_EQ (freshContext.loadedSamples[0].buffer.getNumSamples(), c.expectedLength);
        EXPECT_EQ (freshContext.loadedSamples[0].sampleRate, c.expectedRate);
        EXPECT_EQ (freshContext.slots[0].endPosition, c.expectedLength);
        // 480 frames are 10 ms at 48 kHz, expected in both cases: the new rate reaches the player
        // even when the buffers are left alone.
        EXPECT_EQ (fresh.samplePlayer.fadeLength.load(), 480);
    }
}

TEST_F (ProcessorWithPlayers, ReleasingTheDeviceStopsEveryVoiceAtOnce)
{
    setBoxes ({ sampleBox (1) });
    addSlot (1);
    processor.samplePlayer.play (1, 127, 0, 0, 0, false);
    EXPECT_GT (runBlock(), 0.0f);

    processor.releaseResources();

    {
        const juce::ScopedLock lock (context.slotLock);
        // Both flags are read before another block runs, so the voice cannot have ended through a
        // rendered fade-out.
        EXPECT_FALSE (context.slots[0].playing);
        EXPECT_FALSE (context.slots[0].fading);
    }

    EXPECT_EQ (runBlock(), 0.0f);
}
