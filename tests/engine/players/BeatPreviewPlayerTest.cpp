#include "engine/players/BeatPreviewPlayer.h"

#include "support/EngineRig.h"
#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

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

const char* const quarterNotes = R"({"y": "Four", "q": 16, "s": 16, "g": [{"n": 36, "d": [100, 0, 133, 100, 0, 133, 100, 0, 133, 100], "e": 0}]})";

TEST (BeatPreviewRecord, NewRecordIsStoppedWithIdentityTables)
{
    testSupport::BeatPreviewRig rig ({ 48000.0, 480, 2, 120.0, false });
    auto& preview = rig.preview;

    EXPECT_FALSE (preview.isPlaying);
    EXPECT_EQ (preview.position, -1.0);
    EXPECT_EQ (preview.patternName, "unknown");
    EXPECT_EQ (preview.stepCount, 32);
    EXPECT_EQ (preview.quantization, 16);
    EXPECT_EQ (preview.beatGroup.load(), 1);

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
        EXPECT_EQ (rig.preview.translateNote (200), 200);

        rig.preview.load (testSupport::parseJson (quarterNotes));
        rig.preview.start (120);
        rig.run (2);
        const auto ons = rig.withStatus (0x93);
        ASSERT_EQ (ons.size(), 1u);
        EXPECT_EQ (ons[0].note, c.expected);
    }
}
} // namespace
