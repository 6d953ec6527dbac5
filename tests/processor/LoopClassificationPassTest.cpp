/*
 * Runs the pass that decides for dropped files whether their box becomes a loop or stays a sample,
 * and that can then bring new loops to the project tempo. Each test writes steady tones of a
 * chosen length, drops them into boxes and hands the box ids to classifySampleFiles, then reads
 * the result from the boxes. The evidence is weighed in a fixed order: file metadata, database
 * record, tempo in the name, loop word in the name, and last the audio itself. A flag owned by the
 * fixture lets a test stop the pass.
 */
#include "processor/LoopClassificationPass.h"

#include "model/BoxKeys.h"

#include "SampleToolsRig.h"

#include <atomic>

namespace ids = projectIdentifiers;

namespace loopClassificationPassTest
{
namespace
{
/** The pass over the processor's boxes, on the message thread, with a stop asked for by hand. */
class LoopClassificationPassFixture : public sampleToolsRig::SampleToolsRig
{
protected:
    void SetUp() override
    {
        SampleToolsRig::SetUp();
        // The pass gets a function rather than a value, so a test can flip the flag after the pass
        // has been built.
        pass = std::make_unique<LoopClassificationPass> (context(), loader(), *boxTools, *slotAudio,
                                                         [this] { return stop.load(); });
    }

    void releaseParts() override { pass.reset(); }

    // Declared before the pass, so it is destroyed after it: the pass's function reads this flag.
    std::atomic<bool> stop { false };
    std::unique_ptr<LoopClassificationPass> pass;
};
} // namespace
} // namespace loopClassificationPassTest

using loopClassificationPassTest::LoopClassificationPassFixture;

//==============================================================================
TEST_F (LoopClassificationPassFixture, ClassifySampleFilesDecidesInItsOrder)
{
    // Keeps the tempo step out of the way; only the choice of type matters in this test.
    context().settings.setProperty (ids::autoConvertTempo, false, nullptr);

    // Builds the metadata as JSON text under the ISFT key, for example {"type":"loop"}.
    const auto meta = [] (const char* type) {
        juce::StringPairArray values;
        values.set ("ISFT", juce::String ("{\"type\":\"") + type + "\"}");
        return values;
    };

    // 4 bars at 120 bpm are 8 s = 352800 frames.
    enum class Record
    {
        none,
        loop,
        oneShot
    };

    struct Row
    {
        const char* name;
        const char* path;
        int frames;
        juce::StringPairArray metadata;
        Record record;
        BoxType type;
    };

    // Each row sets a stronger hint against a weaker one. Around the name tempo, 352870 frames are
    // 70 too many (0.020 %) and still fit four bars, while 352942 are 142 too many (0.040 %) and
    // do not. For a loop name without a tempo, 66150 frames (1.5 s) are enough and 44100 (1.0 s)
    // are not.
    const Row rows[] = {
        { "metadata sample beats a fitting name tempo", "Loops/drums_loop_120bpm.wav", 352800, meta ("sample"), Record::none, BoxType::sample },
        { "metadata loop beats a short length", "Hits/hit.wav", 44100, meta ("loop"), Record::none, BoxType::loop },
        { "a database record saying loop", "Hits/hit2.wav", 44100, {}, Record::loop, BoxType::loop },
        { "a database record saying one-shot beats the name tempo", "Loops/beat_120bpm.wav", 352800, {}, Record::oneShot, BoxType::sample },
        { "name tempo, 4 bars within 0.03 %", "One-Shots/groove_120bpm.wav", 352870, {}, Record::none, BoxType::loop },
        { "name tempo 0.04 % off: the classifier decides", "One-Shots/groove2_120bpm.wav", 352942, {}, Record::none, BoxType::sample },
        { "a loop name without tempo, 1.5 s (before the folder rule)", "One-Shots/pad_loop.wav", 66150, {}, Record::none, BoxType::loop },
        { "a loop name without tempo, 1.0 s", "Pads/pad2_loop.wav", 44100, {}, Record::none, BoxType::sample },
        { "nothing but the envelope: 2 bars of a steady tone", "Pads/tone.wav", 176400, {}, Record::none, BoxType::loop },
    };

    juce::Array<int> ids;
    int id = 1;

    for (const auto& row : rows)
    {
        const auto file = files.folder.getChildFile (row.path);
        writeWav (file, row.frames, row.metadata);
        dropSample (id, file);

        if (row.record != Record::none)
        {
            SampleInfoCache::Entry entry;
            entry.data.parsed = true;
            entry.data.isLoop = row.record == Record::loop;
            const juce::ScopedLock lock (context().mediaDb.lock);
            // Keyed by the full path, and added before the pass runs so that it can find the
            // record.
            context().mediaDb.entries[file.getFullPathName()] = entry;
        }

        ids.add (id++);
    }

    ids.add (200); // an empty box is passed over

    pass->classifySampleFiles (ids);

    // Ids were given out from 1 in row order, so row i sits in box i + 1.
    for (int i = 0; i < (int) std::size (rows); ++i)
        EXPECT_EQ (BoxKeys::getType (box (i + 1)), rows[i].type) << rows[i].name;

    // Boxes 2, 3, 5 and 7 become loops as well, but through metadata, a record or their name, so
    // they are not listed.
    EXPECT_EQ (pass->getLoopBoxIds(), (juce::Array<int> { 9 })); // only the classifier's own answer
}

TEST_F (LoopClassificationPassFixture, TheTempoStepBringsNewLoopsToTheProjectTempo)
{
    const auto file = files.folder.getChildFile ("Loops").getChildFile ("groove_120bpm.wav");
    writeWav (file, 352800);

    for (const auto autoConvert : { true, false })
    {
        SCOPED_TRACE (autoConvert ? "autoConvertTempo on" : "autoConvertTempo off");
        // A box of its own for each setting, so the ratio written in the first round cannot show
        // up in the second.
        const auto id = autoConvert ? 1 : 2;
        context().settings.setProperty (ids::bpm, 100, nullptr);
        context().settings.setProperty (ids::autoConvertTempo, autoConvert, nullptr);
        dropSample (id, file);
        // The drop itself sets no ratio, so one found after the pass was written by the pass.
        ASSERT_FALSE (VarReader::hasProperty (box (id), ids::tempoRatio));

        pass->classifySampleFiles ({ id });

        EXPECT_EQ (BoxKeys::getType (box (id)), BoxType::loop);
        EXPECT_EQ (BoxKeys::getObpm (box (id)), 120);

        if (autoConvert)
        {
            // File tempo over project tempo: 120 / 100.
            EXPECT_DOUBLE_EQ ((double) VarReader::getProperty (box (id), ids::tempoRatio), 1.2);
            EXPECT_EQ (BoxKeys::getBpm (box (id)), 100);

            // Reloaded at the new tempo: 8 s at 120 bpm last 9.6 s at 100.
            const juce::ScopedLock lock (context().slotLock);
            const auto index = context().getSlot (id).bufferIndex;
            // Stops the test at a negative index, which the cast below would turn into a huge one.
            ASSERT_GE (index, 0);
            EXPECT_NEAR (context().loadedSamples[(size_t) index].duration, 9.6, 0.05);
        }
        else
        {
            EXPECT_FALSE (VarReader::hasProperty (box (id), ids::tempoRatio));
            // Without conversion the loop keeps its own 120 bpm although the project runs at 100.
            EXPECT_EQ (BoxKeys::getBpm (box (id)), 120);
        }
    }
}

TEST_F (LoopClassificationPassFixture, AStopBeforeTheFirstBoxLeavesEveryBoxAsItWas)
{
    // 4 bars at 120 bpm: its name tempo makes it a loop when the pass runs.
    const auto file = files.folder.getChildFile ("Loops").getChildFile ("groove_120bpm.wav");
    writeWav (file, 352800);
    dropSample (1, file);
    dropSample (2, file);
    const auto before = boxText (1);

    // Set before the call, so the pass must notice it before it touches the first box.
    stop = true;
    pass->classifySampleFiles ({ 1, 2 });
    EXPECT_EQ (boxText (1), before);
    EXPECT_EQ (BoxKeys::getType (box (2)), BoxType::sample);

    // The same call on the same boxes now makes loops, which shows that the stop, not the file,
    // held them back, and that a stopped pass can be run again.
    stop = false;
    pass->classifySampleFiles ({ 1, 2 });
    EXPECT_EQ (BoxKeys::getType (box (1)), BoxType::loop);
    EXPECT_EQ (BoxKeys::getType (box (2)), BoxType::loop);
}
