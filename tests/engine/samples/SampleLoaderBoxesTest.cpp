/*
 * Exercises the sample loader from box settings to slots, loaded buffers and error text, using the
 * fixture and helpers of the included rig. Tests write small WAV files to a temporary folder,
 * describe boxes in the context, run the loader and then inspect the slot of each box, the error
 * mark on the box and the collected error lines. Direct calls to loadBoxSample and assignFile are
 * checked as soon as they return, while loading all boxes has to be waited for.
 */
#include "SampleLoaderRig.h"

namespace sampleLoaderBoxesTest
{
using namespace sampleLoaderRig;

namespace
{
//==============================================================================
TEST_F (SampleLoaderTest, BoxGainReachesTheSlotAndItsArrangementCopies)
{
    // 515, 1027 and 4099 are 3 plus 512, 1024 and 4096, so they count as copies of box 3. 600 is
    // 512 + 88 and belongs to another box.
    for (auto id : { 3, 515, 1027, 4099, 600 })
    {
        SampleSlot slot;
        slot.boxId = id;
        context.slots.push_back (slot);
    }

    struct Case
    {
        int id, volume, pan, output;
        float left, right;
        std::vector<int> changed, untouched;
    };
    // Volume is a percentage and pan lowers only the opposite side: volume 80 with pan 50 gives
    // 0.8 * (1 - 0.5) = 0.4 on the left and 0.8 on the right. Pan -100 silences the right, and pan
    // 0 leaves both sides at full volume.
    const Case cases[] = {
        { 3, 80, 50, 0, 0.4f, 0.8f, { 3, 515, 1027, 4099 }, { 600 } },
        { 3, 80, -100, 2, 0.8f, 0.0f, { 3, 515, 1027, 4099 }, { 600 } },
        { 600, 100, 0, 99, 1.0f, 1.0f, { 600 }, { 3, 515 } },
    };

    for (const auto& c : cases)
    {
        for (auto& slot : context.slots)
        {
            // No case expects a gain of -1, and the flag is cleared too, so a value left from the
            // previous case cannot pass for a new one.
            slot.gainLeft = slot.gainRight = -1.0f;
            slot.gainsChanged = false;
        }

        loader->setBoxGain (c.id, c.volume, c.pan, c.output);

        for (auto id : c.changed)
        {
            const auto* slot = slotOf (id);
            EXPECT_FLOAT_EQ (slot->gainLeft, c.left) << id;
            EXPECT_FLOAT_EQ (slot->gainRight, c.right) << id;
            // Outputs are held to 0 to 15, so the 99 of the last case arrives as 15.
            EXPECT_EQ (slot->output, juce::jlimit (0, 15, c.output)) << id;
            EXPECT_TRUE (slot->gainsChanged) << id;
        }

        for (auto id : c.untouched)
            EXPECT_FALSE (slotOf (id)->gainsChanged) << id;
    }
}

TEST_F (SampleLoaderTest, BoxesWithOneFileAndConversionShareOneBuffer)
{
    const auto file = audio ("shared.wav", 0.5);
    makeBox (context, 1, BoxType::sample, file.getFullPathName());
    makeBox (context, 2, BoxType::sample, file.getFullPathName());
    // The tempo ratio makes this a different conversion of the same file, so box 3 needs a buffer
    // of its own.
    makeBox (context, 3, BoxType::sample, file.getFullPathName(), { { ids::tempoRatio, 0.5 } });

    for (auto id : { 1, 2, 3 })
        loader->loadBoxSample (boxOf (context, id));

    ASSERT_NE (slotOf (1), nullptr);
    ASSERT_NE (slotOf (3), nullptr);
    EXPECT_EQ (slotOf (1)->bufferIndex, slotOf (2)->bufferIndex);
    EXPECT_NE (slotOf (1)->bufferIndex, slotOf (3)->bufferIndex);
    // Half a second at 44100 Hz is 22050 frames, and the ratio of 0.5 halves that to 11025 for box
    // 3.
    EXPECT_EQ (slotOf (1)->endPosition, 22050);
    EXPECT_EQ (slotOf (3)->endPosition, 11025);
    // Three boxes end up with two loaded samples, since boxes 1 and 2 share one.
    EXPECT_EQ (context.loadedSamples.size(), 2u);
    EXPECT_EQ (sampleOf (1)->filePath, file.getFullPathName());
    // Only a converted sample names a cache file; box 1 plays its source as it is.
    EXPECT_TRUE (sampleOf (1)->cacheFile.isEmpty());
    EXPECT_EQ (sampleOf (3)->cacheFile, cache.folder.getChildFile (SampleCache::getCacheFilePath (cache.folder, file, boxOf (context, 3)).getFileName()).getFullPathName());
    EXPECT_TRUE (loader->getLoadErrors().isEmpty());
}

TEST_F (SampleLoaderTest, RelativePathsResolveOnlyWhenTheProjectSaysSo)
{
    audio ("kick.wav", 0.2);
    // The project folder alone is not enough: the same stored path loads or fails below depending
    // on relativePaths.
    context.settings.setProperty (ids::docFolder, files.folder.getFullPathName(), nullptr);
    makeBox (context, 7, BoxType::sample, "kick.wav");

    context.settings.setProperty (ids::relativePaths, true, nullptr);
    loader->loadBoxSample (boxOf (context, 7));
    EXPECT_NE (slotOf (7), nullptr);
    EXPECT_FALSE (boxOf (context, 7).hasProperty (ids::error));

    // A path that is not absolute fails before the old slot is touched.
    context.settings.setProperty (ids::relativePaths, false, nullptr);
    loader->loadBoxSample (boxOf (context, 7));
    EXPECT_NE (slotOf (7), nullptr);
    EXPECT_TRUE ((bool) boxOf (context, 7)[ids::error]);
    EXPECT_EQ (loader->getLoadErrors(), "Page: 1, box: 7, file: kick.wav\n");

    // Box 69 is page 2, box 5; the line shows the path with "/".
    makeBox (context, 69, BoxType::loop, files.folder.getFullPathName() + "\\missing.wav");
    // Drops the line left by box 7, so that the next read holds the error of box 69 alone. A page
    // has 64 boxes, which makes 69 the fifth box of page 2.
    loader->takeLoadErrors();
    loader->loadBoxSample (boxOf (context, 69));
    EXPECT_EQ (loader->takeLoadErrors(), "Page: 2, box: 5, file: " + files.folder.getFullPathName() + "/missing.wav\n");
    // Taking the errors empties the list, whereas getLoadErrors leaves it in place.
    EXPECT_TRUE (loader->getLoadErrors().isEmpty());
}

TEST_F (SampleLoaderTest, RelativePathsResolveAgainstTheProjectFolder)
{
    const auto set = files.folder.getChildFile ("Set1");
    ASSERT_TRUE (set.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (files.folder.getChildFile ("sub").createDirectory());
    const auto inside = set.getChildFile ("sub").getChildFile ("kick.wav");
    const auto outside = files.folder.getChildFile ("outside.wav");
    writeWav (inside, 4410, sine (440.0));
    writeWav (outside, 4410, sine (440.0));
    // A decoy with the same relative path beside the project folder: resolving against the wrong
    // folder would still find a file, and only the filePath check below would tell.
    writeWav (files.folder.getChildFile ("sub").getChildFile ("kick.wav"), 4410, sine (440.0));

    context.settings.setProperty (ids::docFolder, set.getFullPathName(), nullptr);
    context.settings.setProperty (ids::relativePaths, true, nullptr);

    const struct
    {
        int id;
        juce::String stored;
        juce::File loaded;
    } cases[] = {
        { 7, "\\sub\\kick.wav", inside }, // written on Windows without a drive: inside the folder
        { 8, "sub/./kick.wav", inside },
        { 9, "../outside.wav", outside }, // beside the project folder
        { 10, "sub\\..\\..\\outside.wav", outside },
        { 11, files.folder.getFullPathName().replaceCharacter ('/', '\\') + "\\sub\\kick.wav", juce::File() }, // no drive: inside the folder
    };

    for (const auto& c : cases)
    {
        makeBox (context, c.id, BoxType::sample, c.stored);
        loader->loadBoxSample (boxOf (context, c.id));

        // An empty juce::File in the table stands for a load that is expected to fail.
        const auto loads = c.loaded != juce::File();
        EXPECT_EQ (slotOf (c.id) != nullptr, loads) << c.stored;
        EXPECT_EQ (boxOf (context, c.id).hasProperty (ids::error), ! loads) << c.stored;

        // The null check keeps a failed expectation above from turning into a crash, as EXPECT
        // does not end the test.
        if (loads && sampleOf (c.id) != nullptr)
        {
            EXPECT_EQ (sampleOf (c.id)->filePath, c.loaded.getFullPathName()) << c.stored;
        }
    }
}

TEST_F (SampleLoaderTest, AssignFileDescribesLengthTempoAndMetadata)
{
    // The project tempo differs from that of the files on purpose: 2 s are 4 beats at 120 bpm, one
    // full bar, but only 3.33 beats at 100. A length without mismatch therefore shows that the
    // file's own tempo is used.
    context.settings.setProperty (ids::bpm, 100, nullptr);
    context.settings.setProperty (ids::timeSigNumerator, 4, nullptr);

    // The loader's JSON travels in the WAV metadata under the ISFT key.
    auto withInfo = [] (const juce::String& json) {
        juce::StringPairArray metadata;
        metadata.set ("ISFT", json);
        return metadata;
    };

    const auto twoSeconds = files.folder.getChildFile ("groove_120bpm_a.wav");
    const auto tenSeconds = files.folder.getChildFile ("groove_120bpm_b.wav");
    const auto named = files.folder.getChildFile ("groove_120bpm_c.wav");
    const auto ninety = files.folder.getChildFile ("groove_120bpm_d.wav");
    writeWav (twoSeconds, (int) (2.0 * loaderRate), sine (220.0));
    writeWav (tenSeconds, (int) (10.0 * loaderRate), sine (220.0));
    writeWav (named, (int) (2.0 * loaderRate), sine (220.0), 2, loaderRate, withInfo ("{\"name\": \"\", \"loop\": false}"));
    writeWav (ninety, (int) (2.0 * loaderRate), sine (220.0), 2, loaderRate, withInfo ("{\"obpm\": 90}"));

    struct Case
    {
        juce::File file;
        int bpm, obpm, length;
        bool mismatch, loop;
    };
    // At 120 bpm 10 s are 20 beats or 5 bars, expected as length 4 with a mismatch. The obpm of 90
    // in the metadata wins over the 120 in the file name, and 2 s are then 3 beats, short of one
    // bar.
    const Case cases[] = {
        { twoSeconds, 120, 120, 1, false, true },
        { tenSeconds, 120, 120, 4, true, true },
        { named, 120, 120, 1, false, false },
        { ninety, 90, 90, 1, true, true },
    };

    int box = 20;

    for (const auto& c : cases)
    {
        const auto result = loader->assignFile (c.file.getFullPathName(), ++box);
        SCOPED_TRACE (c.file.getFileName());
        ASSERT_FALSE (result.hasError) << result.errorMessage;
        EXPECT_TRUE (result.hasFile);
        EXPECT_EQ (result.id, box);
        EXPECT_EQ (result.bpm, c.bpm);
        EXPECT_EQ (result.obpm, c.obpm);
        EXPECT_EQ (result.length, c.length);
        EXPECT_EQ (result.lengthMismatch, c.mismatch);
        EXPECT_EQ (result.loop, c.loop);
        EXPECT_EQ (result.fileName, c.file.getFileNameWithoutExtension());
        EXPECT_EQ (result.extension, ".wav");
        EXPECT_EQ (result.fileSize, c.file.getSize());
        // The third file stores an empty name in its metadata, which must not end up as the name
        // of the sample.
        EXPECT_FALSE (result.name.isEmpty());
        // assignFile also loads the sample into the slot of the box, besides describing it.
        EXPECT_NE (slotOf (box), nullptr);
    }

    // Nothing in the box changes: the caller writes it.
    EXPECT_EQ (boxOf (context, 21)[ids::filePath].toString(), "");

    const auto missing = files.folder.getChildFile ("nothing.wav").getFullPathName();
    const auto failed = loader->assignFile (missing, 30);
    EXPECT_TRUE (failed.hasError);
    EXPECT_EQ (failed.errorMessage, "The file '" + missing + "' cannot be loaded.");
    EXPECT_EQ (slotOf (30), nullptr);
}

TEST_F (SampleLoaderTest, BadInputMarksOnlyItsOwnBox)
{
    const auto good = audio ("good.wav", 0.3);
    const auto empty = files.folder.getChildFile ("empty.wav");
    ASSERT_TRUE (empty.create());
    const auto zeroFrames = files.folder.getChildFile ("zero.wav");
    writeWav (zeroFrames, 0, sine (100.0));
    const auto truncated = files.folder.getChildFile ("truncated.wav");
    {
        juce::MemoryBlock bytes;
        good.loadFileAsData (bytes);
        // 30 bytes are fewer than the 44 of a plain PCM WAV header, so the format cannot be read.
        truncated.replaceWithData (bytes.getData(), 30);
    }
    const auto text = files.folder.getChildFile ("notes.wav");
    text.replaceWithText ("this is not audio at all, just some words in a file");
    const auto fifo = files.folder.getChildFile ("pipe.wav");
    // Opening a pipe that has no writer blocks, so a loader that tried to read it would hang
    // instead of becoming idle.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // A file that is there says why it was refused; the others do not exist for the loader.
    const std::pair<juce::String, juce::String> paths[] = {
        { files.folder.getChildFile ("missing.wav").getFullPathName(), {} },
        { empty.getFullPathName(), " (not a readable audio file)" },
        { zeroFrames.getFullPathName(), " (it holds no audio)" },
        { truncated.getFullPathName(), " (not a readable audio file)" },
        { text.getFullPathName(), " (not a readable audio file)" },
        { fifo.getFullPathName(), {} },
        { "relative/good.wav", {} },
    };

    juce::String expected;
    int id = 0;

    for (auto& [path, reason] : paths)
    {
        makeBox (context, ++id, BoxType::sample, path);
        // Boxes are numbered in table order and the text is compared whole at the end, so the
        // error lines must come in box order.
        expected << "Page: 1, box: " << id << ", file: " << path << reason << "\n";
    }

    makeBox (context, 9, BoxType::loop, good.getFullPathName());

    loader->startLoadAllBoxes();
    // Loading goes on after startLoadAllBoxes returns; slots, error marks and error text are read
    // only once the loader is idle.
    ASSERT_TRUE (waitIdle());

    for (int box = 1; box <= id; ++box)
    {
        EXPECT_TRUE ((bool) boxOf (context, box)[ids::error]) << box;
        EXPECT_EQ (slotOf (box), nullptr) << box;
    }

    EXPECT_FALSE (boxOf (context, 9).hasProperty (ids::error));
    EXPECT_NE (slotOf (9), nullptr);
    // An exact match also proves that the good box 9 added no line of its own.
    EXPECT_EQ (loader->getLoadErrors(), expected);
}
} // namespace
} // namespace sampleLoaderBoxesTest
