/*
 * Drives the beat preview through the whole processor, one audio block at a time, and checks the
 * MIDI notes, the kit's sound and the announced positions against exact frame counts. A test loads
 * a JSON pattern, starts, stops or auditions, then runs blocks; time passes for the preview
 * through those blocks, so 100 of them are one second. Positions come from the polled work, which
 * the tests call by hand, and reach them through a static event bus. The last test counts
 * allocations inside the block callback while patterns are replaced.
 */
#include "processor/TsAudioProcessor.h"

#include "model/Identifiers.h"
#include "model/PosInfoEventBus.h"
#include "support/AllocationCounter.h"
#include "support/BlockRecorder.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace tsAudioProcessorBeatPreviewTest
{
namespace
{
namespace ids = projectIdentifiers;

/** A processor on a 4-channel device at 48 kHz in 480-frame blocks, on the
    controller panel with its kit loaded, whose beat preview the test drives
    block by block (testSupport::BlockRecorder).
*/
struct PreviewProcessor
{
    static constexpr int blockSize = 480;

    // The processor is declared first because the reference and the recorder below are bound to
    // it; it is also destroyed last.
    TsAudioProcessor processor;
    BeatPreviewPlayer& preview = processor.beatPreview;
    testSupport::BlockRecorder blocks { processor, blockSize };

    PreviewProcessor()
    {
        processor.setPlayConfigDetails (0, 4, 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        processor.kitSynth.finishLoading(); // heard from the first block
        processor.settings->setProperty (ids::panelType, 1, nullptr);
        processor.settings->setProperty (ids::bpm, 120, nullptr);
    }
};

constexpr float minus60dBFS = 0.001f;
// One millisecond at 48 kHz, the window in which a hit has to be heard.
constexpr int oneMillisecond = 48;

/** Records every PosInfo emitted while it lives. */
struct PosInfoRecorder
{
    // The callback holds this object's address, hence no copies and the unsubscribe in the
    // destructor. The vector is declared before the id, so it exists by the time the subscription
    // is made.
    PosInfoRecorder() : id (PosInfoEventBus::subscribe ([this] (PosInfo& info) { positions.push_back (info.position); })) {}
    ~PosInfoRecorder() { PosInfoEventBus::unsubscribe (id); }

    std::vector<double> positions;
    int id;
};

//==============================================================================
TEST (ProcessorBeatPreview, PlaysTheKitAndTheGroupsNotesOnEveryHitUntilStopped)
{
    PreviewProcessor rig;
    rig.preview.load (testSupport::parseJson (
        R"({"q": 16, "s": 16, "g": [{"n": 36, "e": 0, "d": [100, 0, 133, 100, 0, 133, 100, 0, 133, 100]}]})"));
    // The group picks the MIDI channel: group 1 comes out with note-on status 0x93 and note-off
    // 0x83, and group 2, used further down, with 0x94.
    rig.preview.beatGroup = 1;
    rig.preview.start ((int) rig.processor.settings->getProperty (ids::bpm));
    rig.blocks.run (210); // two passes and a little more

    const auto ons = rig.blocks.withStatus (0x93);
    // 210 blocks are 100800 frames. A quarter at 120 bpm lasts 24000, so hits fall at 0, 24000,
    // 48000, 72000 and 96000; the fifth is the pattern's first hit come round again.
    ASSERT_GE (ons.size(), 5u);

    for (size_t i = 0; i < 5; ++i)
    {
        const auto expected = (juce::int64) (24000 * i);
        EXPECT_NEAR ((double) ons[i].frame, (double) expected, 1.0) << "hit " << i;
        EXPECT_EQ (ons[i].bytes, (std::array<int, 3> { 0x93, 36, 100 })) << "hit " << i;

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_GT (rig.blocks.peak (ch, expected, oneMillisecond), minus60dBFS) << "hit " << i << " channel " << ch;
    }

    // Silent before Play: a preview that was only loaded sounds nothing.
    PreviewProcessor loadedOnly;
    loadedOnly.preview.load (testSupport::parseJson (R"({"g": [{"n": 36, "d": [100]}]})"));
    loadedOnly.blocks.run (50);
    EXPECT_TRUE (loadedOnly.blocks.notes.empty());
    EXPECT_EQ (loadedOnly.blocks.peak (0, 0, 50 * PreviewProcessor::blockSize), 0.0f);

    // Two blocks let the stop take effect before the notes are counted. The 200 blocks after that
    // span 96000 frames, room for four more hits if the pattern were still running. Equal counts
    // of note-ons and note-offs show that no note is left hanging.
    rig.preview.stop();
    rig.blocks.run (2);
    const auto onsAtStop = rig.blocks.withStatus (0x93).size();
    rig.blocks.run (200);
    EXPECT_EQ (rig.blocks.withStatus (0x93).size(), onsAtStop) << "no note-on after Stop";
    EXPECT_EQ (rig.blocks.withStatus (0x83).size(), onsAtStop) << "every note-off sent";
}

TEST (ProcessorBeatPreview, AnAuditionWhileStoppedSoundsWithinOneBlockAndEndsHalfAStepLater)
{
    struct Case
    {
        int previewBpm; ///< 0: never started
        juce::int64 halfStep;
    };

    // Half a 16th is 48000 * 60 / bpm / 8 frames: 3000 at 120 and 3600 at 100. A preview that was
    // never started gives 4500, which is 80 bpm, although the project is set to 120; a stopped one
    // keeps the tempo of its last start.
    for (const auto& c : { Case { 0, 4500 }, Case { 120, 3000 }, Case { 100, 3600 } })
    {
        PreviewProcessor rig;
        rig.preview.load (testSupport::parseJson (R"({"q": 16, "s": 16, "g": [{"n": 38, "d": []}]})"));

        if (c.previewBpm > 0)
        {
            rig.preview.start (c.previewBpm);
            rig.preview.stop();
        }

        // Moves the clock to frame 1440, so the note's frame is compared with a start other than
        // zero, and shows that the stopped preview sends nothing by itself.
        rig.blocks.run (3);
        ASSERT_TRUE (rig.blocks.notes.empty());
        ASSERT_FALSE (rig.preview.isPlaying.load());

        const auto start = rig.blocks.frame;
        // The velocity is picked by the call, so the test takes the returned value and expects the
        // same one in the MIDI bytes, within 80 to 109.
        const auto velocity = rig.preview.audition (38, 1);
        rig.blocks.run (1);

        const auto ons = rig.blocks.withStatus (0x93);
        ASSERT_EQ (ons.size(), 1u) << c.previewBpm;
        EXPECT_EQ (ons[0].frame, start);
        EXPECT_EQ (ons[0].bytes[1], 0x26);
        EXPECT_EQ (ons[0].bytes[2], velocity);
        EXPECT_GE (velocity, 80);
        EXPECT_LE (velocity, 109);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_GT (rig.blocks.peak (ch, start, PreviewProcessor::blockSize), minus60dBFS) << "channel " << ch;

        // 9600 more frames, well past the longest half step of 4500.
        rig.blocks.run (20);
        const auto offs = rig.blocks.withStatus (0x83);
        ASSERT_EQ (offs.size(), 1u);
        EXPECT_EQ (offs[0].bytes[1], 0x26);
        EXPECT_EQ (offs[0].frame - start, c.halfStep) << c.previewBpm;
        EXPECT_EQ (rig.blocks.withStatus (0x93).size(), 1u) << "the stopped pattern stays silent";
    }
}

TEST (ProcessorBeatPreview, AnAuditionWhileTheKitDecodesSoundsOnTheFirstFrameTheKitIsThere)
{
    // The kit decodes once the message loop runs: a note auditioned before
    // then is held, and its note-off with it, until the kit is there.
    TsAudioProcessor processor;
    // Set up by hand because PreviewProcessor finishes loading the kit in its constructor, and
    // this test needs it still missing.
    processor.setPlayConfigDetails (0, 4, 48000.0, PreviewProcessor::blockSize);
    processor.prepareToPlay (48000.0, PreviewProcessor::blockSize);
    processor.settings->setProperty (ids::panelType, 1, nullptr);
    processor.settings->setProperty (ids::bpm, 120, nullptr);
    testSupport::BlockRecorder blocks { processor, PreviewProcessor::blockSize };

    juce::ignoreUnused (processor.beatPreview.audition (38, 1));
    blocks.run (10); // the note-off comes half a step, 3000 frames, after the note-on
    // The MIDI notes go out on time without the kit; it is the kit's sound that is held back.
    ASSERT_EQ (blocks.withStatus (0x93).size(), 1u);
    ASSERT_EQ (blocks.withStatus (0x83).size(), 1u);
    ASSERT_FALSE (processor.kitSynth.isLoaded());

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (blocks.peak (ch, 0, (int) blocks.frame), 0.0f) << "channel " << ch;

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&processor] { return processor.kitSynth.isDecoded(); }, 20000));
    // Decoding has ended, but the kit is expected to count as loaded once blocks have run again.
    // The held note must then be heard within 48 frames of this point, though its note-off went
    // out long before.
    const auto installFrame = blocks.frame;
    blocks.run (10);
    EXPECT_TRUE (processor.kitSynth.isLoaded());

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_GT (blocks.peak (ch, installFrame, oneMillisecond), minus60dBFS) << "channel " << ch;
}

//==============================================================================
TEST (ProcessorBeatPreview, ThePollEmitsTheStepPositionInQuartersOnlyWhilePlaying)
{
    struct Case
    {
        const char* pattern;
        int blocks;
        double position; ///< pattern steps / 4
    };

    // At 120 bpm 100 blocks cover two quarters. With "q" 8 that is 4 steps, and 4 / 4 = 1.0; the
    // divisor stays 4 whatever "q" is. A single block is 480 / 6000 = 0.08 of a 16th step, hence
    // 0.02.
    const Case cases[] = {
        { R"({"q": 16, "s": 32, "g": []})", 100, 2.0 }, // 8 16ths: step 8
        { R"({"q": 8, "s": 16, "g": []})", 100, 1.0 }, // step 4
        { R"({"q": 32, "s": 32, "g": []})", 50, 2.0 }, // 4 16ths: step 8
        { R"({"q": 4, "s": 16, "g": []})", 100, 0.5 }, // step 2
        { R"({"q": 16, "s": 32, "g": []})", 1, 0.02 },
    };

    for (const auto& c : cases)
    {
        PreviewProcessor rig;
        PosInfoRecorder recorder;
        rig.preview.load (testSupport::parseJson (c.pattern));
        rig.blocks.run (2);
        rig.processor.runPolledWork();
        EXPECT_TRUE (recorder.positions.empty()) << "nothing before Play";

        rig.preview.start (120);
        rig.blocks.run (c.blocks);
        rig.processor.runPolledWork();
        ASSERT_EQ (recorder.positions.size(), 1u) << c.pattern;
        EXPECT_NEAR (recorder.positions[0], c.position, 1.0e-9) << c.pattern;

        rig.preview.stop();
        // The poll comes after a block that has seen the stop, and is repeated to show that no
        // late position follows.
        rig.blocks.run (1);
        rig.processor.runPolledWork();
        rig.processor.runPolledWork();
        EXPECT_EQ (recorder.positions.size(), 1u) << "nothing after Stop";
    }
}

TEST (ProcessorBeatPreview, AStartIsAnnouncedFromZeroNotFromTheLastRunsPlace)
{
    PreviewProcessor rig;
    PosInfoRecorder recorder;
    rig.preview.load (testSupport::parseJson (R"({"q": 16, "s": 32, "g": []})"));
    rig.preview.start (120);
    // Leaves the first run at step 8, position 2.0. It is never polled, so the one position
    // recorded below belongs to the second run.
    rig.blocks.run (100);
    rig.preview.stop();
    rig.blocks.run (1);

    rig.preview.start (120);
    rig.processor.runPolledWork(); // before any block
    ASSERT_EQ (recorder.positions.size(), 1u);
    EXPECT_EQ (recorder.positions[0], 0.0);
}

//==============================================================================
TEST (ProcessorBeatPreview, LoopingThirtyTwoTracksWithAuditionsAndEditsAllocatesNothingPerBlock)
{
    const auto pattern = [] (int variant) {
        auto* beat = new juce::DynamicObject();
        juce::var result (beat);
        beat->setProperty (ids::q, 16);
        beat->setProperty (ids::s, 16);
        juce::Array<juce::var> grid;

        for (int t = 0; t < 32; ++t)
        {
            auto* track = new juce::DynamicObject();
            track->setProperty (ids::n, 35 + t);
            track->setProperty (ids::u, 20);
            juce::Array<juce::var> d;

            for (int step = 0; step < 16; ++step)
            {
                // Each step adds two values, a velocity (0 for a silent step) and a number from -2
                // to 2. The variant shifts which third of the steps is silent: loads 25 blocks
                // apart differ, as 25 % 3 = 1.
                d.add ((step + t + variant) % 3 == 0 ? 0 : 60 + step);
                d.add ((step % 5) - 2);
            }

            track->setProperty (ids::d, d);
            grid.add (juce::var (track));
        }

        beat->setProperty (ids::g, grid);
        return result;
    };

    PreviewProcessor rig;
    rig.preview.load (pattern (0));
    rig.preview.start (140);
    juce::ignoreUnused (rig.preview.audition (38, 2));
    // Warms up before anything is counted and proves the load is real: a track is silent on every
    // third step, so each of the 32 notes, 35 to 66, is heard early in this second.
    rig.blocks.run (100);
    std::set<int> sounding;

    for (const auto& n : rig.blocks.withStatus (0x93))
        sounding.insert (n.bytes[1]);

    ASSERT_EQ (sounding.size(), 32u) << "every track sounds";
    ASSERT_EQ (rig.blocks.withStatus (0x94).size(), 1u) << "the audition on group 2";

    std::size_t allocations = 0;

    for (int b = 0; b < 400; ++b)
    {
        // The message thread's side, not counted: edits republished, auditions.
        if (b % 25 == 0)
            rig.preview.load (pattern (b));

        if (b % 7 == 0)
            juce::ignoreUnused (rig.preview.audition (36 + b % 10, 1 + b % 8));

        rig.blocks.buffer.clear();
        // The counter starts after the edits and the clearing and is read right after
        // processBlock, which is called directly so that the recorder's own bookkeeping stays out
        // of the count.
        const AllocationCounter counter;
        rig.processor.processBlock (rig.blocks.buffer, rig.blocks.midi);
        allocations += counter.count();
        rig.blocks.midi.clear();
    }

    EXPECT_EQ (allocations, 0u);
}
} // namespace
} // namespace tsAudioProcessorBeatPreviewTest
