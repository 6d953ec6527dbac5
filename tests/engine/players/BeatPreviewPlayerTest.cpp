/*
 * Checks the beat preview, which plays a single pattern by itself from frame 0, without pads,
 * loops or a wait for a bar line. A test loads a pattern, starts the preview and runs blocks;
 * PreviewRig passes the MIDI of preview.process() to the kit and keeps the notes with their
 * frames. Auditioned notes take a second path, through a queue that the next block empties, and
 * they sound whether or not the pattern plays. The timing tests read the fields that start(),
 * prepare() and load() compute from tempo, device and quantization.
 */
#include "engine/players/BeatPreviewPlayer.h"

#include "support/EngineRig.h"
#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct PreviewNote
{
    int status, note, velocity;
    juce::int64 frame;
};

/** The preview and its kit at 48 kHz in blocks of 480 frames, with the notes it sent. */
struct PreviewRig : testSupport::BeatPreviewRig
{
    static constexpr int blockSize = 480;

    std::vector<PreviewNote> notes;
    juce::int64 blocksRun = 0;

    PreviewRig() : testSupport::BeatPreviewRig ({ 48000.0, blockSize }) {}

    // Processes the preview before the kit renders, so a note and its sound fall into the same
    // block. Three bytes are read from each message, which fits because the preview sends note-ons
    // and note-offs here. blocksRun goes up last, so frames count from 0.
    void run (int numBlocks)
    {
        juce::AudioBuffer<float> audio (2, blockSize);

        for (int b = 0; b < numBlocks; ++b)
        {
            midi.clear();
            preview.process (midi, blockSize);
            audio.clear();
            kit.render (audio, blockSize, 1.0f);

            for (const auto metadata : midi)
                notes.push_back ({ metadata.data[0], metadata.data[1], metadata.data[2], blocksRun * blockSize + metadata.samplePosition });

            ++blocksRun;
        }
    }

    std::vector<PreviewNote> withStatus (int status) const
    {
        std::vector<PreviewNote> found;

        for (const auto& n : notes)
            if (n.status == status)
                found.push_back (n);

        return found;
    }
};

// Hits on steps 0, 4, 8 and 12 of a one-bar pattern. The "e" of 0 keeps the velocity at exactly
// 100; without it the velocity would vary.
const char* const quarterNotes = R"({"y": "Four", "q": 16, "s": 16, "g": [{"n": 36, "d": [100, 0, 133, 100, 0, 133, 100, 0, 133, 100], "e": 0}]})";

TEST (BeatPreviewRecord, NewRecordIsStoppedWithIdentityTables)
{
    testSupport::BeatPreviewRig rig ({ 48000.0, 480, 2, 120.0, false });
    auto& preview = rig.preview;

    EXPECT_FALSE (preview.isPlaying);
    EXPECT_EQ (preview.position.load(), -1.0);
    EXPECT_EQ (preview.patternName, "unknown");
    EXPECT_EQ (preview.stepCount, 32);
    EXPECT_EQ (preview.quantization, 16);
    EXPECT_EQ (preview.beatGroup.load(), 1);

    // Identity tables leave a note as it is, so switching a flag on before a table has been filled
    // changes nothing.
    for (int n = 0; n < 128; ++n)
    {
        EXPECT_EQ (preview.translationTable[(size_t) n], n);
        EXPECT_EQ (preview.remapTable[(size_t) n], n);
    }

    preview.load (testSupport::parseJson (quarterNotes));
    EXPECT_EQ (preview.patternName, "Four");
    EXPECT_EQ (preview.stepCount, 16);
    EXPECT_EQ (preview.trackCount, 1);
}

TEST (BeatPreviewSound, LoopsItsPatternFromStepZeroUntilStopped)
{
    PreviewRig rig;
    rig.preview.beatGroup = 2;
    rig.preview.groupChannel = [] (int group) { return group + 3; };
    rig.preview.load (testSupport::parseJson (quarterNotes));
    rig.preview.start (120);
    EXPECT_TRUE (rig.preview.isPlaying);
    // 450 blocks are 216000 frames. Hits fall on multiples of 24000 from 0 to 192000, which makes
    // nine; the tenth would be the first frame after the run. Group 2 plays on channel 5, hence
    // status 0x94.
    rig.run (450);   // 4.5 s: two bars and a quarter at 120 bpm

    const auto ons = rig.withStatus (0x94);
    const auto offs = rig.withStatus (0x84);
    ASSERT_EQ (ons.size(), 9u);
    ASSERT_EQ (offs.size(), 9u);

    for (size_t i = 0; i < ons.size(); ++i)
    {
        EXPECT_NEAR ((double) ons[i].frame, 24000.0 * (double) i, 1.0) << i;
        EXPECT_NEAR ((double) offs[i].frame, 24000.0 * (double) i + 1500.0, 1.0) << i;
        EXPECT_EQ (ons[i].note, 36);
        EXPECT_EQ (ons[i].velocity, 100);
    }

    rig.preview.stop();
    EXPECT_FALSE (rig.preview.isPlaying);
    rig.run (300);
    EXPECT_EQ (rig.withStatus (0x94).size(), 9u);
}

TEST (BeatPreviewSound, StopSendsTheNoteOffOfASoundingNote)
{
    PreviewRig rig;
    rig.preview.load (testSupport::parseJson (quarterNotes));
    rig.preview.start (120);
    rig.run (1);
    // One block is 480 frames and the note-off is due at 1500, so the stop meets a sounding note.
    // Exactly one note-off is expected: none would leave the note hanging, and a second would mean
    // that it was ended both by the stop and by its own length.
    rig.preview.stop();
    rig.run (10);

    EXPECT_EQ (rig.withStatus (0x93).size(), 1u);
    EXPECT_EQ (rig.withStatus (0x83).size(), 1u);
}

TEST (BeatPreviewTranslation, TranslatesOnlyWithBothFlagsAfterTheRemap)
{
    struct Case
    {
        bool remap, translate, loaded;
        int expected;
    };

    // The remap comes first and its result is what gets translated: 36 becomes 37 and then 39,
    // whereas translation alone gives 38. Translation needs both its flag and a loaded table. Each
    // route ends on a different number, so a wrong order or a missed flag shows up at once.
    const Case cases[] = {
        { false, false, false, 36 }, { false, true, false, 36 }, { false, false, true, 36 },
        { false, true, true, 38 },   { true, false, false, 37 }, { true, true, true, 39 },
    };

    for (const auto& c : cases)
    {
        PreviewRig rig;
        rig.preview.remapTable[36] = 37;
        rig.preview.translationTable[36] = 38;
        rig.preview.translationTable[37] = 39;
        rig.preview.useRemap = c.remap;
        rig.preview.useTranslation = c.translate;
        rig.preview.translationLoaded = c.loaded;
        EXPECT_EQ (rig.preview.translateNote (36), c.expected);
        // The tables have 128 entries; a number beyond them comes back unchanged instead of being
        // looked up.
        EXPECT_EQ (rig.preview.translateNote (200), 200);

        rig.preview.load (testSupport::parseJson (quarterNotes));
        rig.preview.start (120);
        rig.run (2);
        const auto ons = rig.withStatus (0x93);
        ASSERT_EQ (ons.size(), 1u);
        EXPECT_EQ (ons[0].note, c.expected);
    }
}
//==============================================================================
TEST (BeatPreviewTiming, StartPrepareAndLoadRecomputeTheTimingFields)
{
    struct Case
    {
        double rate;
        int blockSize, startBpm;
        const char* pattern;
        int bpm;
        double beatsPerSample, beatsPerBlock, stepsPerBlock;
    };

    // Beats per sample are bpm / 60 / rate, a block multiplies that by its size, and steps per
    // block multiply it again by q / 4. For 90 bpm with 8ths: 1.5 / 48000, then x 512 = 768 /
    // 48000, then x 2 = 1536 / 48000. A start tempo of 0 or -1 falls back to 120, and a "q" that
    // is 0 or absent falls back to 16.
    const Case cases[] = {
        { 48000.0, 512, 120, R"({"g": []})", 120, 2.0 / 48000.0, 1024.0 / 48000.0, 4096.0 / 48000.0 },
        { 48000.0, 512, -1, R"({"q": 16, "g": []})", 120, 2.0 / 48000.0, 1024.0 / 48000.0, 4096.0 / 48000.0 },
        { 48000.0, 512, 0, R"({"q": 0, "g": []})", 120, 2.0 / 48000.0, 1024.0 / 48000.0, 4096.0 / 48000.0 },
        { 48000.0, 512, 90, R"({"q": 8, "g": []})", 90, 1.5 / 48000.0, 768.0 / 48000.0, 1536.0 / 48000.0 },
        { 44100.0, 64, 100, R"({"q": 32, "g": []})", 100, (100.0 / 60.0) / 44100.0, 64.0 * (100.0 / 60.0) / 44100.0,
          32.0 * 0.25 * 64.0 * (100.0 / 60.0) / 44100.0 },
    };

    for (const auto& c : cases)
    {
        testSupport::BeatPreviewRig rig ({ c.rate, c.blockSize });
        auto& preview = rig.preview;
        EXPECT_EQ (preview.bpm, 80) << "not started yet";

        preview.load (testSupport::parseJson (c.pattern));
        preview.start (c.startBpm);
        EXPECT_EQ (preview.bpm, c.bpm);
        EXPECT_EQ (preview.blockSize, c.blockSize);
        EXPECT_DOUBLE_EQ (preview.sampleRate, c.rate);
        EXPECT_DOUBLE_EQ (preview.beatsPerSample, c.beatsPerSample) << c.pattern;
        EXPECT_DOUBLE_EQ (preview.beatsPerBlock, c.beatsPerBlock) << c.pattern;
        EXPECT_DOUBLE_EQ (preview.stepsPerBlock, c.stepsPerBlock) << c.pattern;
    }
}

TEST (BeatPreviewTiming, ANewDeviceOrPatternChangesTheFieldsAtOnce)
{
    testSupport::BeatPreviewRig rig ({ 48000.0, 512 });
    auto& preview = rig.preview;
    preview.load (testSupport::parseJson (R"({"q": 8, "g": []})"));
    preview.start (120);
    EXPECT_DOUBLE_EQ (preview.stepsPerBlock, 2048.0 / 48000.0);

    // The preview keeps playing at 120 bpm, two beats per second, so the new rate gives 2 / 96000
    // per sample and 256 frames make 512 / 96000. No block has to run before the fields change.
    preview.prepare (96000.0, 256);
    EXPECT_DOUBLE_EQ (preview.beatsPerSample, 2.0 / 96000.0);
    EXPECT_DOUBLE_EQ (preview.beatsPerBlock, 512.0 / 96000.0);

    preview.prepare (0.0, 128); // ignored, as the audio side ignores it
    EXPECT_DOUBLE_EQ (preview.beatsPerBlock, 512.0 / 96000.0);

    // A pattern without "q" is a pattern of 16ths.
    preview.load (testSupport::parseJson (R"({"g": []})"));
    EXPECT_EQ (preview.quantization, 16);
    EXPECT_DOUBLE_EQ (preview.stepsPerBlock, 2048.0 / 96000.0);
}

//==============================================================================
TEST (BeatPreviewPosition, PublishesSixteenthsSinceTheStartEveryBlock)
{
    PreviewRig rig;
    rig.preview.load (testSupport::parseJson (quarterNotes));
    rig.run (3);
    EXPECT_EQ (rig.preview.position.load(), -1.0) << "never started";

    rig.preview.start (120);
    EXPECT_EQ (rig.preview.position.load(), 0.0);

    // 480 frames at 120 bpm and 48 kHz are 0.08 of a 16th.
    for (const auto blocks : { 1, 9, 90, 150 })
    {
        rig.run (blocks);
        // Three blocks ran before the start and do not count. After 250 more the position is 250 x
        // 0.08 = 20, past the 16 steps of the pattern, so it counts on from the start and does not
        // wrap with the loop.
        EXPECT_NEAR (rig.preview.position.load(), 0.08 * (double) (rig.blocksRun - 3), 1.0e-9) << rig.blocksRun;
    }

    EXPECT_NEAR (rig.preview.position.load(), 20.0, 1.0e-9);

    rig.preview.stop();
    // One block is allowed for the stop to take effect; from then on the position must not move.
    rig.run (1);
    const auto stoppedAt = rig.preview.position.load();
    rig.run (20);
    EXPECT_EQ (rig.preview.position.load(), stoppedAt) << "a stopped preview stands";

    rig.preview.start (60);
    EXPECT_EQ (rig.preview.position.load(), 0.0);
    rig.run (100);
    EXPECT_NEAR (rig.preview.position.load(), 4.0, 1.0e-9) << "one second at 60 bpm";
}

//==============================================================================
TEST (BeatPreviewAudition, SoundsInTheNextBlockAndEndsHalfAStepLaterAtThePreviewsTiming)
{
    struct Case
    {
        int startBpm; ///< 0: never started
        const char* pattern;
        bool playing;
        juce::int64 offFrame;
    };

    // Half a step in frames is rate x 60 / bpm x 4 / q / 2: at 120 bpm with 16ths that is 3000,
    // and at the initial 80 bpm it is 4500. At 600 bpm with 32nds it would be 300, inside the
    // block of the note-on, so the note-off moves to the first frame of the next block, 480.
    const Case cases[] = {
        { 0, nullptr, false, 4500 }, // 80 bpm, 16ths: 3/32 s
        { 120, R"({"q": 16, "g": []})", false, 3000 },
        { 120, R"({"q": 8, "g": []})", false, 6000 },
        { 120, R"({"q": 32, "g": []})", false, 1500 },
        { 600, R"({"q": 32, "g": []})", false, 480 }, // 300 frames: never in the same block
        { 120, R"({"q": 16, "s": 4, "g": [{"n": 42, "d": [100]}]})", true, 3000 },
    };

    for (const auto& c : cases)
    {
        PreviewRig rig;

        if (c.pattern != nullptr)
            rig.preview.load (testSupport::parseJson (c.pattern));

        if (c.startBpm > 0)
        {
            rig.preview.start (c.startBpm);
            rig.run (2);

            // Stopping leaves the tempo and quantization in place, so the audition uses them
            // although nothing plays. The extra block lets the stop finish before the notes are
            // cleared.
            if (! c.playing)
            {
                rig.preview.stop();
                rig.run (1);
            }
        }

        rig.notes.clear();
        const auto firstFrame = rig.blocksRun * PreviewRig::blockSize;
        const auto velocity = rig.preview.audition (38, 1);
        ASSERT_GE (velocity, 80);
        ASSERT_LE (velocity, 109);
        EXPECT_TRUE (rig.notes.empty()) << "nothing before the next block";

        rig.run (20);
        std::vector<PreviewNote> ons, offs;

        // Filters by note, because in the playing case the pattern's own note 42 is in the same
        // list.
        for (const auto& n : rig.notes)
            if (n.note == 38)
                (n.status == 0x93 ? ons : offs).push_back (n);

        ASSERT_EQ (ons.size(), 1u) << c.offFrame;
        ASSERT_EQ (offs.size(), 1u) << c.offFrame;
        EXPECT_EQ (ons[0].frame, firstFrame) << "the first frame of the next block";
        EXPECT_EQ (ons[0].velocity, velocity);
        EXPECT_EQ (offs[0].status, 0x83);
        EXPECT_EQ (offs[0].frame - ons[0].frame, c.offFrame);
        EXPECT_EQ (offs[0].velocity, velocity);
        EXPECT_EQ (rig.preview.isPlaying.load(), c.playing);

        if (c.playing)
        {
            // The pattern goes on untouched: its hits every 4 16ths (24000 frames) with their note-offs.
            const auto hatOn = [] (const PreviewNote& n) { return n.note == 42 && n.status == 0x93; };
            const auto hatOff = [] (const PreviewNote& n) { return n.note == 42 && n.status == 0x83; };
            // These blocks cover frames 960 to 10560. The hit at frame 0 is over and the next
            // comes at 24000, while the note-off of the first, due at 1500, falls inside. The 100
            // blocks after that reach beyond 24000.
            EXPECT_EQ (std::count_if (rig.notes.begin(), rig.notes.end(), hatOn), 0) << "no hit falls into these 20 blocks";
            EXPECT_EQ (std::count_if (rig.notes.begin(), rig.notes.end(), hatOff), 1) << "the first hit ends as it would";
            rig.run (100);
            EXPECT_GE (std::count_if (rig.notes.begin(), rig.notes.end(), hatOn), 1);
        }
    }
}

TEST (BeatPreviewAudition, TakesItsGroupsChannelClampedAndItsVelocitiesFromEightyTo109)
{
    struct Case
    {
        int group, status;
    };

    // A group outside 1 to 8 is moved to the nearest end before its channel is looked up: -5 plays
    // as group 1 on channel 4 (0x93) and 12 as group 8 on channel 11 (0x9a). One block holds just
    // the note-on, since the note-off is 4500 frames away.
    for (const auto& c : { Case { 1, 0x93 }, Case { 0, 0x93 }, Case { -5, 0x93 }, Case { 5, 0x97 }, Case { 8, 0x9a }, Case { 12, 0x9a } })
    {
        PreviewRig rig;
        rig.preview.groupChannel = [] (int group) { return group + 3; };
        juce::ignoreUnused (rig.preview.audition (40, c.group));
        rig.run (1);
        ASSERT_EQ (rig.notes.size(), 1u) << c.group;
        EXPECT_EQ (rig.notes[0].status, c.status) << c.group;
        EXPECT_EQ (rig.notes[0].note, 40);
    }

    PreviewRig rig;
    int lowest = 200, highest = 0;

    for (int i = 0; i < 300; ++i)
    {
        const auto velocity = rig.preview.audition (36, 1);
        lowest = juce::jmin (lowest, velocity);
        highest = juce::jmax (highest, velocity);

        // A block every 20 auditions empties the queue. Without it the queue would fill up, and
        // the result of a dropped audition, which is not positive, would spoil the lowest
        // velocity.
        if (i % 20 == 19)
            rig.run (1);
    }

    EXPECT_GE (lowest, 80);
    EXPECT_LE (highest, 109);
    EXPECT_LE (lowest, 84) << "the draws spread over the range";
    EXPECT_GE (highest, 105);
}

TEST (BeatPreviewAudition, AFullQueueDropsTheAuditionWithoutLeavingANoteHanging)
{
    PreviewRig rig;
    int accepted = 0;

    constexpr auto queued = BeatPreviewPlayer::maxQueuedCommands;

    // No block runs between these calls, so nothing leaves the queue and the last six are refused.
    // A refused audition must send neither note-on nor note-off, so both counts have to equal the
    // accepted number after 40 blocks, far past the 4500 frames that a note lasts.
    for (int i = 0; i < queued + 6; ++i)
        accepted += rig.preview.audition (36, 1) > 0 ? 1 : 0;

    EXPECT_EQ (accepted, queued);
    rig.run (40);
    EXPECT_EQ (rig.withStatus (0x93).size(), (size_t) queued);
    EXPECT_EQ (rig.withStatus (0x83).size(), (size_t) queued);

    EXPECT_GT (rig.preview.audition (36, 1), 0) << "room again after a block";
}

TEST (BeatPreviewSound, AnEditLoadedWhilePlayingIsHeardFromTheNextUnplayedStepWithoutRestart)
{
    PreviewRig rig;
    rig.preview.load (testSupport::parseJson (quarterNotes));
    rig.preview.start (120);
    rig.run (13); // frame 6240: the first half of step 1 (6000 to 9000)

    // Step 2 set, as the editor's click stores it.
    rig.preview.load (testSupport::parseJson (
        R"({"y": "Four", "q": 16, "s": 16, "g": [{"n": 36, "d": [100, 0, 129, 100, 0, 129, 100, 0, 133, 100, 0, 133, 100], "e": 0}]})"));
    rig.run (250);

    std::vector<juce::int64> frames;

    for (const auto& n : rig.withStatus (0x93))
        frames.push_back (n.frame);

    // Step 2 lies at 12000 and is still ahead when the edit arrives, so it sounds in the current
    // bar; the hits after it keep their old grid, which shows that the pattern did not restart.
    // 96000 and 108000 are steps 0 and 2 of the next bar. The run ends at frame 126240, after a
    // further hit at 120000, so more notes than listed are allowed.
    const std::vector<juce::int64> expected { 0, 12000, 24000, 48000, 72000, 96000, 108000 };
    ASSERT_GE (frames.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR ((double) frames[i], (double) expected[i], 1.0) << "note-on " << i;
}

TEST (BeatPreviewSound, ATrackWithoutHumVelVariesByOnePercentAsTheBeatPlayerPlaysIt)
{
    struct Case
    {
        const char* humVel;
        int lowest, highest;
        bool varies;
    };

    // Without "e" the velocity 100 may move by one percent, from 99 to 101, and has to differ at
    // least once among the hits. An explicit "e" of 0 is not the same as a missing one: it holds
    // every hit at 100.
    const Case cases[] = { { "", 99, 101, true }, { R"(, "e": 0)", 100, 100, false } };

    for (const auto& c : cases)
    {
        PreviewRig rig;
        rig.preview.load (testSupport::parseJson ((std::string (R"({"q": 16, "s": 2, "g": [{"n": 36, "d": [100, 0, 100])")
                                                   + c.humVel + "}]}")
                                                      .c_str()));
        rig.preview.start (120);
        rig.run (400); // 32 16ths: 32 hits

        const auto ons = rig.withStatus (0x93);
        ASSERT_GE (ons.size(), 32u);
        int lowest = 127, highest = 0;

        for (const auto& n : ons)
        {
            lowest = juce::jmin (lowest, n.velocity);
            highest = juce::jmax (highest, n.velocity);
        }

        EXPECT_GE (lowest, c.lowest) << c.humVel;
        EXPECT_LE (highest, c.highest) << c.humVel;
        EXPECT_EQ (lowest != highest, c.varies) << c.humVel;
    }
}

} // namespace
