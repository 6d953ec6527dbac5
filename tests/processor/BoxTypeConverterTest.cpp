/*
 * Converts boxes between sample (type 5) and loop (type 6) and checks the outcome on the project
 * data. Each test puts a box into the project, calls convertBoxType, then compares the returned
 * status and the box's keys, or its whole text where nothing may change. Turning a sample into a
 * loop loads and analyses the audio, so those tests write files to disk; turning a loop back only
 * drops keys and works with a path that does not exist. Tests that may load also check that the
 * preview slot is gone afterwards, and some that the buffer hold or the memory reservation has
 * ended.
 */
#include "processor/BoxTypeConverter.h"

#include "SampleToolsRig.h"

#include "support/HeldReservation.h"
#include "support/ScopedAvailableMemory.h"

#include <cmath>
#include <limits>
#include <memory>

namespace ids = projectIdentifiers;

namespace boxTypeConverterTest
{
namespace
{
/** Turns the boxes of a processor with the default project (120 bpm, page 0 shown). */
class BoxTypeConverterFixture : public sampleToolsRig::SampleToolsRig
{
protected:
    void SetUp() override
    {
        // Must come first: the converter is built on the processor and box tools, which are
        // dereferenced on the next line.
        SampleToolsRig::SetUp();
        converter = std::make_unique<BoxTypeConverter> (*processor, *boxTools);
    }

    // The converter was built on the rig's processor and box tools, so it is dropped here, ahead
    // of them.
    void releaseParts() override { converter.reset(); }

    std::unique_ptr<BoxTypeConverter> converter;
};
} // namespace
} // namespace boxTypeConverterTest

using boxTypeConverterTest::BoxTypeConverterFixture;

//==============================================================================
TEST_F (BoxTypeConverterFixture, SampleToLoopTakesTheAnalysisAndWorksOutTheTempo)
{
    // One bar at 90 bpm, with the tempo in the name too; every row expects obpm 90 and length 1
    // from it.
    const auto loopFile = files.folder.getChildFile ("Groove_90bpm.wav");
    ASSERT_TRUE (testSupport::writeLoopAt90 (loopFile, 1));

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Row
    {
        const char* what;
        juce::var tempoRatio; ///< void: the box has none
        int expected;
        // Works out as 90 / ratio, rounded to a whole number and kept within 40 to 200.
        int bpm;
        // The ratio stored afterwards. It follows the final bpm, so that bpm times ratio gives 90
        // again.
        double ratio;
    };

    // Example: ratio 0.4 asks for 90 / 0.4 = 225 bpm, which is limited to 200, so the ratio
    // becomes 90 / 200 = 0.45 and the status convertedAdjusted. Ratio 0.75 gives exactly 120 and
    // stays, hence plain converted. A ratio that is zero, negative, infinite or not a number is
    // replaced by 1 without counting as an adjustment.
    const Row rows[] = {
        { "no ratio", juce::var(), BoxTypeConverter::converted, 90, 1.0 },
        { "ratio 1", 1.0, BoxTypeConverter::converted, 90, 1.0 },
        { "ratio 0.75 gives 120 exactly", 0.75, BoxTypeConverter::converted, 120, 0.75 },
        { "ratio 0.4: 225 limited to 200", 0.4, BoxTypeConverter::convertedAdjusted, 200, 0.45 },
        { "ratio 3: 30 limited to 40", 3.0, BoxTypeConverter::convertedAdjusted, 40, 2.25 },
        { "ratio 0.7: 128.57 rounded", 0.7, BoxTypeConverter::convertedAdjusted, 129, 90.0 / 129.0 },
        { "ratio 0 counts as 1", 0.0, BoxTypeConverter::converted, 90, 1.0 },
        { "negative ratio counts as 1", -0.5, BoxTypeConverter::converted, 90, 1.0 },
        { "ratio not a number counts as 1", nan, BoxTypeConverter::converted, 90, 1.0 },
        { "infinite ratio counts as 1", inf, BoxTypeConverter::converted, 90, 1.0 },
        { "ratio as text", "0.75", BoxTypeConverter::converted, 120, 0.75 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        juce::NamedValueSet extra;

        // A void row leaves the key out altogether, which is a different case from a key with an
        // unusable value.
        if (! row.tempoRatio.isVoid())
            extra.set (ids::tempoRatio, row.tempoRatio);

        putBox (9, 5, loopFile.getFullPathName(), extra);

        EXPECT_EQ (converter->convertBoxType (9, 6), row.expected);

        const auto& converted = box (9);
        EXPECT_EQ (readInt (converted, ids::type), 6);
        EXPECT_EQ (readInt (converted, ids::obpm), 90);
        EXPECT_EQ (readInt (converted, ids::bpm), row.bpm);
        EXPECT_DOUBLE_EQ (readRatio (converted), row.ratio);
        // Stored as a double whatever came in: the last row supplies text, the first no ratio at
        // all.
        EXPECT_TRUE (converted[ids::tempoRatio].isDouble());
        EXPECT_EQ (readInt (converted, ids::length), 1);
        EXPECT_TRUE (VarReader::readBool (converted, ids::loop, false));
        // Only the range is fixed here; which of the groups 1 to 8 is picked is left open.
        EXPECT_GE (readInt (converted, ids::group), 1);
        EXPECT_LE (readInt (converted, ids::group), 8);

        // Its own keys stay.
        EXPECT_EQ (converted[ids::filePath].toString(), loopFile.getFullPathName());
        // The name, colour and volume come from putBox, not from the rows; the name ends in the
        // box id.
        EXPECT_EQ (converted[ids::name].toString(), "Groove 9");
        EXPECT_EQ (readInt (converted, ids::color), 5);
        EXPECT_EQ (readInt (converted, ids::vol), 80);
        EXPECT_EQ (readInt (converted, ids::id), 9);

        // The scratch slot is gone again, and so is the hold on buffers.
        EXPECT_FALSE (hasPreviewSlot());
        EXPECT_EQ (context().loaderBusy.load(), 0);
    }
}

TEST_F (BoxTypeConverterFixture, ARelativePathIsResolvedAgainstTheDocumentsFolder)
{
    // Two bars, so that the length of 2 checked below can only come from analysing this file.
    ASSERT_TRUE (testSupport::writeLoopAt90 (files.folder.getChildFile ("Loops").getChildFile ("Groove_90bpm.wav"), 2));

    struct Row
    {
        bool relativePaths;
        int expected;
    };

    // Both rows store the same path. With relativePaths on it is joined to docFolder and the file
    // is found; with it off the path leads nowhere and the box must stay untouched.
    for (const auto& row : { Row { true, BoxTypeConverter::converted }, Row { false, BoxTypeConverter::notConverted } })
    {
        SCOPED_TRACE (row.relativePaths ? "relative paths on" : "relative paths off");
        context().settings.setProperty (ids::relativePaths, row.relativePaths, nullptr);
        context().settings.setProperty (ids::docFolder, files.folder.getFullPathName(), nullptr);
        putBox (3, 5, "Loops/Groove_90bpm.wav");
        // The whole box as text, so that a change to any key would show, not just to the ones
        // named in a check.
        const auto before = boxText (3);

        EXPECT_EQ (converter->convertBoxType (3, 6), row.expected);

        if (row.expected == BoxTypeConverter::converted)
        {
            EXPECT_EQ (readInt (box (3), ids::length), 2);
            EXPECT_EQ (readInt (box (3), ids::obpm), 90);
            EXPECT_EQ (box (3)[ids::filePath].toString(), "Loops/Groove_90bpm.wav"); // stored as it was
        }
        else
        {
            EXPECT_EQ (boxText (3), before);
        }

        EXPECT_FALSE (hasPreviewSlot());
    }
}

TEST_F (BoxTypeConverterFixture, AFileThatCannotBeAnalysedLeavesTheSampleAsItWas)
{
    const auto noise = files.folder.getChildFile ("Noise_90bpm.wav");
    juce::MemoryBlock bytes (1000);
    // The fixed seed gives the same bytes on every run, so the file is unreadable as audio every
    // time or never.
    juce::Random (7).fillBitsRandomly (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (noise.replaceWithData (bytes.getData(), bytes.getSize()));

    // Only a name: the file is never written, so a load of it must fail.
    const auto gone = files.folder.getChildFile ("Gone_90bpm.wav");

    struct Row
    {
        const char* what;
        juce::String path;
        juce::String refusal; ///< the load's own error; empty where no load was tried
    };

    // The message quotes the path as the box stores it, which is why the relative row shows no
    // folder. Only a file that exists but cannot be read gets a reason after the colon; a missing
    // file and a folder get the bare sentence. An empty path ends before any load, so there is no
    // message.
    const Row rows[] = {
        { "missing file", gone.getFullPathName(), "The file '" + gone.getFullPathName() + "' cannot be loaded." },
        { "empty path", {}, {} },
        { "not audio", noise.getFullPathName(), "The file '" + noise.getFullPathName() + "' cannot be loaded: not a readable audio file" },
        { "relative path without relative paths", "Loops/Gone.wav", "The file 'Loops/Gone.wav' cannot be loaded." },
        { "a folder", files.folder.getFullPathName(), "The file '" + files.folder.getFullPathName() + "' cannot be loaded." },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // On success 0.4 would be rewritten to fit a limited tempo; after a failure it must still
        // be there unchanged.
        putBox (20, 5, row.path, { { ids::tempoRatio, 0.4 } });
        const auto before = boxText (20);
        // Fresh for each row, as a message left from the row before would spoil the check that an
        // empty path gives none.
        juce::String refusal;

        EXPECT_EQ (converter->convertBoxType (20, 6, refusal), BoxTypeConverter::notConverted);
        EXPECT_EQ (refusal, row.refusal);
        EXPECT_EQ (boxText (20), before);
        EXPECT_EQ (readInt (box (20), ids::type), 5);
        EXPECT_FALSE (hasPreviewSlot());
        EXPECT_EQ (context().loaderBusy.load(), 0);
    }
}

TEST_F (BoxTypeConverterFixture, ConvertingToLoopNeverWaitsForTheMemoryOfAnotherLoad)
{
    // Two bars of mono at 44.1 kHz: 919 KiB of floats, within the 1 MiB a
    // sample may take with 2 MiB available. Another load holds part of it
    // and never lets go while the conversion runs on the message thread.
    const auto loopFile = files.folder.getChildFile ("Groove_90bpm.wav");
    ASSERT_TRUE (testSupport::writeLoopAt90 (loopFile, 2));
    // Pretends 2 MiB are available until the test ends, so the limits in the rows do not depend on
    // the machine.
    const testSupport::ScopedAvailableMemory available ((juce::int64) 2 << 20);

    struct Row
    {
        const char* what;
        juce::int64 heldByOther;
        int expected;
        juce::String refusal;
    };

    // Two bars at 90 bpm last 5.33 s: 235200 frames of 4 bytes, or 918.75 KiB. With 64 KiB held
    // elsewhere a sample may take 992 KiB, so it fits; with 1 MiB held the limit is 512 KiB and
    // the load is refused.
    const Row rows[] = {
        // (2048 - 64) / 2 KiB beside it.
        { "room beside the other load", (juce::int64) 64 << 10, BoxTypeConverter::converted, {} },
        // (2 - 1) / 2 MiB beside it: refused at once, saying so, the box as it was.
        { "no room beside the other load", (juce::int64) 1 << 20, BoxTypeConverter::notConverted,
          "The file '" + loopFile.getFullPathName()
              + "' cannot be loaded: it would take 918.8 KB of memory, more than the 512.0 KB a sample may take now (half "
                "the memory available, at most 4.0 GB), while other loads under way hold 1.0 MB" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        putBox (9, 5, loopFile.getFullPathName());
        const auto before = boxText (9);
        // Held from before the conversion until the end of this row, so the next row starts with
        // its own amount only.
        const testSupport::HeldReservation other (row.heldByOther);
        // Without the hold in place the conversion would have no rival, and the row would prove
        // nothing.
        ASSERT_TRUE (other.isHeld());
        juce::String refusal;

        EXPECT_EQ (converter->convertBoxType (9, 6, refusal), row.expected);
        EXPECT_EQ (refusal, row.refusal);
        EXPECT_FALSE (other.gaveUp()) << "the conversion waited for the other load";

        if (row.expected == BoxTypeConverter::converted)
        {
            EXPECT_EQ (readInt (box (9), ids::type), 6);
            EXPECT_EQ (readInt (box (9), ids::length), 2);
            EXPECT_EQ (readInt (box (9), ids::obpm), 90);
        }
        else
        {
            EXPECT_EQ (boxText (9), before);
        }

        EXPECT_FALSE (hasPreviewSlot());
        // The other load still holds its bytes here, so an equal total means the conversion has
        // given back whatever it reserved, after success and refusal alike.
        EXPECT_EQ (SampleMemoryBudget::reservedBytes(), row.heldByOther);
    }
}

TEST_F (BoxTypeConverterFixture, OtherRequestsFollowTheKindsRules)
{
    // A consistent loop: 90 / 120 = 0.75. Rows of other types carry these keys too, so a wrongly
    // accepted request would have something to remove.
    const auto loopKeys = juce::NamedValueSet { { ids::length, 2 }, { ids::loop, true }, { ids::group, 3 }, { ids::obpm, 90 }, { ids::bpm, 120 }, { ids::tempoRatio, 0.75 } };

    struct Row
    {
        const char* what;
        int boxId; ///< the id asked for; the box is always 7
        int type; ///< the box's "type"; -1: no "type" key
        int newType;
        int expected;
        bool changes;
    };

    // Only loop to sample changes anything here. Asking for the type a box already has counts as
    // converted but writes nothing, even though the file does not exist. Any other source or
    // target type is refused, as are ids outside the boxes and the preview slot.
    const Row rows[] = {
        { "loop to sample", 7, 6, 5, BoxTypeConverter::converted, true },
        { "loop to loop", 7, 6, 6, BoxTypeConverter::converted, false },
        { "sample to sample", 7, 5, 5, BoxTypeConverter::converted, false },
        { "no type to loop", 7, -1, 6, BoxTypeConverter::notConverted, false },
        { "no type to sample", 7, -1, 5, BoxTypeConverter::notConverted, false },
        { "beat to sample", 7, 2, 5, BoxTypeConverter::notConverted, false },
        { "note to loop", 7, 3, 6, BoxTypeConverter::notConverted, false },
        { "empty to sample", 7, 0, 5, BoxTypeConverter::notConverted, false },
        { "type out of range", 7, 9, 5, BoxTypeConverter::notConverted, false },
        { "sample to type 4", 7, 5, 4, BoxTypeConverter::notConverted, false },
        { "loop to type 7", 7, 6, 7, BoxTypeConverter::notConverted, false },
        { "loop to type 0", 7, 6, 0, BoxTypeConverter::notConverted, false },
        { "box 0", 0, 6, 5, BoxTypeConverter::notConverted, false },
        { "box -1", -1, 6, 5, BoxTypeConverter::notConverted, false },
        { "box 513", 513, 6, 5, BoxTypeConverter::notConverted, false },
        { "preview slot", Context::previewSlotId, 6, 5, BoxTypeConverter::notConverted, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // For the row without a type the box is first made as a loop, then loses its "type" key
        // below.
        putBox (7, row.type < 0 ? 6 : row.type, "/nowhere/Groove.wav", loopKeys);

        if (row.type < 0)
            box (7).getDynamicObject()->removeProperty (ids::type);

        // The whole project rather than box 7 alone: rows with another id must not create or alter
        // a box elsewhere either.
        const auto before = juce::JSON::toString (context().projectData, true);

        EXPECT_EQ (converter->convertBoxType (row.boxId, row.newType), row.expected);

        if (! row.changes)
        {
            EXPECT_EQ (juce::JSON::toString (context().projectData, true), before);
            continue;
        }

        // To sample: the loop keys go; the ratio, file, name and the rest stay.
        const auto& converted = box (7);
        EXPECT_EQ (readInt (converted, ids::type), 5);

        // These keys belong to loops only, so they must be absent, not merely reset to a default.
        for (const auto* key : { &ids::length, &ids::loop, &ids::group, &ids::obpm, &ids::bpm })
            EXPECT_FALSE (converted.hasProperty (*key)) << key->toString();

        EXPECT_DOUBLE_EQ (readRatio (converted), 0.75);
        EXPECT_EQ (converted[ids::filePath].toString(), "/nowhere/Groove.wav");
        EXPECT_EQ (converted[ids::name].toString(), "Groove 7");
        EXPECT_EQ (readInt (converted, ids::vol), 80);
    }
}
