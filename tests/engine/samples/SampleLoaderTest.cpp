/*
 * Tests how boxes of a project become playable slots: resolving the path, decoding and converting
 * the file, sharing buffers, caching conversions on disk and reporting failures. A typical test
 * fills boxes of a Context, loads them through a SampleLoader directly or as a background job, and
 * reads the outcome back from the slots, the loaded samples, the cache folder and the error text.
 * A slot refers to its audio by an index into context.loadedSamples, so two boxes share a buffer
 * when their indices are equal. Jobs work on their own thread but change boxes and call back on
 * the message thread, so a test has to run the message loop before it can expect either.
 */
#include "engine/samples/SampleCache.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxType.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"

#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace ids = projectIdentifiers;

namespace
{
using testSupport::ScopedTempFolder;
// Default rate of the written files and the rate of the fixture's loader, so an unconverted file
// keeps its frame count: 0.5 seconds stay 22050 frames.
constexpr double loaderRate = 44100.0;

using Generator = std::function<float (int channel, int frame)>;

// The channel is ignored, so all channels carry the same signal. The values are captured by copy
// because the generator is used after this call has returned.
Generator sine (double frequency, float amplitude = 0.5f)
{
    return [=] (int, int frame) { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * frame / loaderRate); };
}

/** Short decaying clicks every period frames, the first at frame 0. */
Generator clicks (int period)
{
    return [=] (int, int frame)
    {
        const auto phase = frame % period;
        // The sign flips with each frame while the level falls by a factor of e every 30 frames:
        // 0.9 at the start, about 0.33 after 30 frames and about 0.001 when it is cut off at 200.
        return phase < 200 ? 0.9f * std::exp ((float) -phase / 30.0f) * (phase % 2 == 0 ? 1.0f : -1.0f) : 0.0f;
    };
}

// Fills one channel completely before the next, so a generator has to compute its value from the
// channel and frame alone and cannot count its calls. Zero frames are allowed and give a WAV file
// without audio.
void writeWav (const juce::File& file, int frames, const Generator& generator, int channels = 2,
               double sampleRate = loaderRate, const juce::StringPairArray& metadata = {})
{
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, generator (c, i));

    ASSERT_TRUE (testSupport::writeWav16 (file, buffer, sampleRate, metadata));
}

// Returns the var held by the project. A copy of it still refers to the same box object, so
// changes made by the loader show through the copy too.
juce::var& boxOf (Context& context, int id)
{
    return context.getBoxData (id);
}

using Keys = std::vector<std::pair<juce::Identifier, juce::var>>;

// Edits the existing box in place: properties of the default project that are not named here stay
// as they are. The extra keys are written last and can replace the ones set above, and the ASSERT
// leaves only this helper, not the test.
void makeBox (Context& context, int id, BoxType type, const juce::String& path, const Keys& extra = {})
{
    auto* box = boxOf (context, id).getDynamicObject();
    ASSERT_NE (box, nullptr);
    box->setProperty (ids::type, static_cast<int> (type));
    box->setProperty (ids::id, id);
    box->setProperty (ids::filePath, path);
    box->setProperty (ids::vol, 100);

    for (auto& [key, value] : extra)
        box->setProperty (key, value);
}

// Looks at the folder itself and not at sub-folders. Hidden files are listed as well, so a
// temporary file whose name starts with a dot spoils the checks for an empty folder or a single
// cache file.
std::vector<juce::String> cacheFilesIn (const juce::File& folder)
{
    std::vector<juce::String> names;

    for (auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        names.push_back (file.getFileName());

    std::sort (names.begin(), names.end());
    return names;
}

// Gives each test a fresh default project, a loader and two temporary folders, one for sources and
// one for the cache. With devicePrepared set by hand, jobs start without an audio device; a test
// that needs a waiting job sets it back to false.
class SampleLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context.appSettings.cacheFolder = cache.folder.getFullPathName();
        loader = std::make_unique<SampleLoader> (context);
        loader->sampleRate = loaderRate;
        loader->devicePrepared = true;
    }

    void TearDown() override
    {
        // The loader goes first, so that none of its work can still be calling the injector when
        // that is cleared. The injector is shared by all tests and has to be cleared here in case
        // a test stops early at an ASSERT.
        loader.reset();
        SampleCache::writeFailureInjector = nullptr;
    }

    juce::File audio (const juce::String& name, double seconds, const Generator& generator = sine (440.0))
    {
        const auto file = files.folder.getChildFile (name);
        writeWav (file, (int) (seconds * loaderRate), generator);
        return file;
    }

    // Waits for the end of the job and of its thread while running the message loop, so box
    // changes and callbacks posted meanwhile are delivered. Tests about the moment the job ends
    // wait for isBusy alone instead.
    bool waitIdle (int timeoutMs = 60000)
    {
        return testSupport::runMessageLoopUntil ([this] { return ! loader->isBusy() && ! loader->isThreadRunning(); }, timeoutMs);
    }

    // Null means that the box has no slot. The pointer leads into context.slots and must not be
    // kept across a load or a removal, which may move the elements.
    const SampleSlot* slotOf (int id)
    {
        const auto index = context.indexOfSlot (id);
        return index < 0 ? nullptr : &context.slots[(size_t) index];
    }

    const LoadedSample* sampleOf (int id)
    {
        const auto* slot = slotOf (id);
        return slot == nullptr ? nullptr : &context.loadedSamples[(size_t) slot->bufferIndex];
    }

    ScopedTempFolder files { "SampleLoaderFiles" };
    ScopedTempFolder cache { "SampleLoaderCache" };
    Context context;
    std::unique_ptr<SampleLoader> loader;
};
} // namespace

//==============================================================================
TEST_F (SampleLoaderTest, BoxGainReachesTheSlotAndItsArrangementCopies)
{
    // 515, 1027 and 4099 are box 3 plus 512, 1024 and 4096, the copies that must follow it. 600 is
    // 88 plus 512, so it does not belong to box 3.
    for (auto id : { 3, 515, 1027, 4099, 600 })
    {
        SampleSlot slot;
        slot.boxId = id;
        context.slots.push_back (slot);
    }

    // Volume 80 with pan 50 halves the left side: 0.8 * 0.5 = 0.4 on the left and 0.8 on the
    // right. Pan -100 silences the right side. The third row gives output 99, which must be
    // limited to 15.
    struct Case { int id, volume, pan, output; float left, right; std::vector<int> changed, untouched; };
    const Case cases[] = {
        { 3, 80, 50, 0, 0.4f, 0.8f, { 3, 515, 1027, 4099 }, { 600 } },
        { 3, 80, -100, 2, 0.8f, 0.0f, { 3, 515, 1027, 4099 }, { 600 } },
        { 600, 100, 0, 99, 1.0f, 1.0f, { 600 }, { 3, 515 } },
    };

    for (const auto& c : cases)
    {
        // A gain of -1 is no valid result, so a slot that was passed over cannot look correct
        // because of the case before it.
        for (auto& slot : context.slots)
        {
            slot.gainLeft = slot.gainRight = -1.0f;
            slot.gainsChanged = false;
        }

        loader->setBoxGain (c.id, c.volume, c.pan, c.output);

        for (auto id : c.changed)
        {
            const auto* slot = slotOf (id);
            EXPECT_FLOAT_EQ (slot->gainLeft, c.left) << id;
            EXPECT_FLOAT_EQ (slot->gainRight, c.right) << id;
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
    makeBox (context, 3, BoxType::sample, file.getFullPathName(), { { ids::tempoRatio, 0.5 } });

    // Called directly, the load is complete when the call returns, so no message loop is needed
    // before the slots are read.
    for (auto id : { 1, 2, 3 })
        loader->loadBoxSample (boxOf (context, id));

    ASSERT_NE (slotOf (1), nullptr);
    ASSERT_NE (slotOf (3), nullptr);
    EXPECT_EQ (slotOf (1)->bufferIndex, slotOf (2)->bufferIndex);
    EXPECT_NE (slotOf (1)->bufferIndex, slotOf (3)->bufferIndex);
    // The tempoRatio of 0.5 halves the length from 22050 to 11025 frames. Box 3 therefore needs a
    // buffer of its own, while boxes 1 and 2 play the file as it is.
    EXPECT_EQ (slotOf (1)->endPosition, 22050);
    EXPECT_EQ (slotOf (3)->endPosition, 11025);
    EXPECT_EQ (context.loadedSamples.size(), 2u);
    EXPECT_EQ (sampleOf (1)->filePath, file.getFullPathName());
    EXPECT_TRUE (sampleOf (1)->cacheFile.isEmpty());
    // The name of the cache file depends on the source file and the box, so the expected one is
    // computed and not spelled out. The unconverted sample above has none.
    EXPECT_EQ (sampleOf (3)->cacheFile, cache.folder.getChildFile (SampleCache::getCacheFilePath (cache.folder, file, boxOf (context, 3)).getFileName()).getFullPathName());
    EXPECT_TRUE (loader->getLoadErrors().isEmpty());
}

TEST_F (SampleLoaderTest, RelativePathsResolveOnlyWhenTheProjectSaysSo)
{
    audio ("kick.wav", 0.2);
    context.settings.setProperty (ids::docFolder, files.folder.getFullPathName(), nullptr);
    makeBox (context, 7, BoxType::sample, "kick.wav");

    context.settings.setProperty (ids::relativePaths, true, nullptr);
    loader->loadBoxSample (boxOf (context, 7));
    EXPECT_NE (slotOf (7), nullptr);
    EXPECT_FALSE (boxOf (context, 7).hasProperty (ids::error));

    // A path that is not absolute fails before the old slot is touched.
    context.settings.setProperty (ids::relativePaths, false, nullptr);
    // With the setting off, the same stored text is no longer a full path. The box is marked, yet
    // it keeps the slot from the earlier load.
    loader->loadBoxSample (boxOf (context, 7));
    EXPECT_NE (slotOf (7), nullptr);
    EXPECT_TRUE ((bool) boxOf (context, 7)[ids::error]);
    EXPECT_EQ (loader->getLoadErrors(), "Page: 1, box: 7, file: kick.wav\n");

    // Box 69 is page 2, box 5; the line shows the path with "/".
    makeBox (context, 69, BoxType::loop, files.folder.getFullPathName() + "\\missing.wav");
    loader->takeLoadErrors();
    loader->loadBoxSample (boxOf (context, 69));
    EXPECT_EQ (loader->takeLoadErrors(), "Page: 2, box: 5, file: " + files.folder.getFullPathName() + "/missing.wav\n");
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
    // A second file with the same relative path, but beside the project folder. A loader that
    // started from the wrong folder would load this one without an error, which only the
    // comparison of the full paths below can show.
    writeWav (files.folder.getChildFile ("sub").getChildFile ("kick.wav"), 4410, sine (440.0));

    context.settings.setProperty (ids::docFolder, set.getFullPathName(), nullptr);
    context.settings.setProperty (ids::relativePaths, true, nullptr);

    // An empty File in the last column means that the box must be refused. In the last row the
    // full path of an existing file is written with "\", so it is looked up below Set1, where
    // nothing of that name exists.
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

        const auto loads = c.loaded != juce::File();
        EXPECT_EQ (slotOf (c.id) != nullptr, loads) << c.stored;
        EXPECT_EQ (boxOf (context, c.id).hasProperty (ids::error), ! loads) << c.stored;

        // The null check lets the loop go on to the other rows when an expected load has failed;
        // that failure is already recorded above.
        if (loads && sampleOf (c.id) != nullptr)
        {
            EXPECT_EQ (sampleOf (c.id)->filePath, c.loaded.getFullPathName()) << c.stored;
        }
    }
}

TEST_F (SampleLoaderTest, AssignFileDescribesLengthTempoAndMetadata)
{
    // The project tempo differs from every tempo expected below, so a result that took it over
    // would be noticed.
    context.settings.setProperty (ids::bpm, 100, nullptr);
    context.settings.setProperty (ids::timeSigNumerator, 4, nullptr);

    // Puts the JSON text into the ISFT entry of the WAV metadata, from which the loader is
    // expected to read loop and obpm.
    auto withInfo = [] (const juce::String& json)
    {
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

    // Two seconds at 120 bpm are 4 beats, exactly one bar. Ten seconds are 20 beats or 5 bars,
    // which gives length 4 and a mismatch. At 90 bpm two seconds are 3 beats, three quarters of a
    // bar: length 1 with a mismatch. The last row also shows that obpm in the metadata wins over
    // the 120 in the file name.
    struct Case { juce::File file; int bpm, obpm, length; bool mismatch, loop; };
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
        // This holds for the third file too, whose metadata carries an empty name.
        EXPECT_FALSE (result.name.isEmpty());
        EXPECT_NE (slotOf (box), nullptr);
    }

    // Nothing in the box changes: the caller writes it.
    EXPECT_EQ (boxOf (context, 21)[ids::filePath].toString(), "");

    const auto missing = files.folder.getChildFile ("nothing.wav").getFullPathName();
    // A failure comes back in the result itself, with a message that quotes the path, and box 30
    // gets no slot.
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
        // Thirty bytes are too few for the RIFF header and a complete fmt chunk, which take 36.
        truncated.replaceWithData (bytes.getData(), 30);
    }
    const auto text = files.folder.getChildFile ("notes.wav");
    text.replaceWithText ("this is not audio at all, just some words in a file");
    // Opening a pipe for reading blocks until somebody writes to it. The loader has to recognise
    // it as no regular file first, or the job would hang and waitIdle would time out.
    const auto fifo = files.folder.getChildFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const juce::String paths[] = {
        files.folder.getChildFile ("missing.wav").getFullPathName(),
        empty.getFullPathName(), zeroFrames.getFullPathName(), truncated.getFullPathName(),
        text.getFullPathName(), fifo.getFullPathName(), "relative/good.wav",
    };

    // The expected text is built in box order, and the exact comparison at the end also rules out
    // a line for the good box 9.
    juce::String expected;
    int id = 0;

    for (auto& path : paths)
    {
        makeBox (context, ++id, BoxType::sample, path);
        expected << "Page: 1, box: " << id << ", file: " << path << "\n";
    }

    makeBox (context, 9, BoxType::loop, good.getFullPathName());

    // The seven bad files and the good one go through one job, so a failure that stopped the job
    // would leave box 9 without a slot.
    loader->startLoadAllBoxes();
    ASSERT_TRUE (waitIdle());

    for (int box = 1; box <= id; ++box)
    {
        EXPECT_TRUE ((bool) boxOf (context, box)[ids::error]) << box;
        EXPECT_EQ (slotOf (box), nullptr) << box;
    }

    EXPECT_FALSE (boxOf (context, 9).hasProperty (ids::error));
    EXPECT_NE (slotOf (9), nullptr);
    EXPECT_EQ (loader->getLoadErrors(), expected);
}

//==============================================================================
TEST_F (SampleLoaderTest, StartsAreRefusedWhileBusyAndCancelEndsTheDeviceWait)
{
    // Without a prepared device the job stays in its waiting phase, so the loader is reliably busy
    // for all the calls below.
    loader->devicePrepared = false;
    loader->startLoadAllBoxes();
    EXPECT_TRUE (loader->isBusy());
    EXPECT_EQ (loader->getJobCode(), SampleLoader::loadAllBoxesJob);

    bool called = false;
    // These two report the refusal by returning false. The two openings after them return nothing,
    // so for them the unchanged job code and the callback that never comes are the evidence.
    EXPECT_FALSE (loader->startLoadBox (boxOf (context, 1), false));
    EXPECT_FALSE (loader->startUpdateBpm ({ 1 }, 120, [&] { called = true; }));
    loader->openSampleWithProgress (1, { files.folder.getChildFile ("a.wav") }, [&] (SampleFile, juce::Array<int>) { called = true; });
    loader->startOpenSampleFolder (1, "C:\\Loops\\Drums", [&] (SampleFile, juce::Array<int>) { called = true; });
    EXPECT_EQ (loader->getJobCode(), SampleLoader::loadAllBoxesJob);
    // A refused folder start still shows its texts until the running job sets its own.
    EXPECT_EQ (loader->getStatusTitle(), "Opening sample directory");
    EXPECT_EQ (loader->getStatusText(), "C:/Loops/Drums");

    // cancel() returns once the worker has stopped; how long that takes is
    // bench/EngineStopTimesBench.cpp's figure.
    loader->cancel();

    EXPECT_FALSE (loader->isBusy());
    EXPECT_FALSE (loader->isThreadRunning());
    EXPECT_FALSE (context.loaderBusy.load());

    // The condition is never met, so this simply runs the message loop for 50 ms. A callback
    // wrongly posted by a refused start would arrive in that time.
    testSupport::runMessageLoopUntil ([] { return false; }, 50);
    EXPECT_FALSE (called);
}

TEST_F (SampleLoaderTest, AStartRightAfterAListJobIsNeverLost)
{
    const auto file = audio ("one.wav", 0.05);
    makeBox (context, 5, BoxType::sample, file.getFullPathName());

    for (int round = 0; round < 30; ++round)
    {
        // An empty list ends almost at once, which brings the next start close to the end of the
        // previous job. Repeating it 30 times gives that narrow moment many chances to occur.
        loader->startLoadBoxList ({});
        // Deliberately does not wait for the thread to stop, since a start made just after isBusy
        // turns false is what is being tested.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return ! loader->isBusy(); }, 10000));

        {
            // The slot of the previous round is removed under the lock, so the slot found below
            // can only come from the start of this round.
            const juce::ScopedLock lock (context.slotLock);
            context.removeSlot (5);
        }

        ASSERT_TRUE (loader->startLoadBox (boxOf (context, 5), false)) << round;
        ASSERT_TRUE (waitIdle());
        EXPECT_NE (slotOf (5), nullptr) << round;
        EXPECT_EQ (loader->getJobCode(), SampleLoader::idleJob);
        EXPECT_TRUE (loader->getStatusTitle().isEmpty());
        EXPECT_TRUE (loader->getStatusText().isEmpty());
    }
}

TEST_F (SampleLoaderTest, TempoJobRewritesOnlySampleAndLoopBoxes)
{
    const auto file = audio ("tempo.wav", 0.5);
    // At 120 bpm this loop is back at its obpm, so the ratio becomes 1 and the property has to
    // disappear. Box 2 goes from 100 to 120 bpm and needs the ratio 100 / 120.
    makeBox (context, 1, BoxType::loop, file.getFullPathName(), { { ids::bpm, 100 }, { ids::obpm, 120 }, { ids::tempoRatio, 1.2 } });
    makeBox (context, 2, BoxType::loop, file.getFullPathName(), { { ids::bpm, 100 } });
    makeBox (context, 88, BoxType::sample, file.getFullPathName());
    makeBox (context, 4, BoxType::note, {}, { { ids::bpm, 90 } });
    boxOf (context, 88).getDynamicObject()->removeProperty (ids::bpm);
    boxOf (context, 88).getDynamicObject()->removeProperty (ids::obpm);

    bool done = false;
    // Box 88 is meant by 600, which is 88 plus 512. Box 4 is a note and keeps its 90 bpm, while 0
    // and -3 name no box and must be passed over without ending the job.
    ASSERT_TRUE (loader->startUpdateBpm ({ 1, 2, 600, 4, 0, -3 }, 120, [&] { done = true; }));
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return done; }, 30000));
    ASSERT_TRUE (waitIdle());

    EXPECT_FALSE (boxOf (context, 1).hasProperty (ids::tempoRatio));
    EXPECT_EQ ((int) boxOf (context, 1)[ids::bpm], 120);
    EXPECT_DOUBLE_EQ ((double) boxOf (context, 2)[ids::tempoRatio], 100.0 / 120.0);
    EXPECT_EQ ((int) boxOf (context, 2)[ids::bpm], 120);
    EXPECT_FALSE (boxOf (context, 88).hasProperty (ids::tempoRatio)); // no tempo counts as 120
    EXPECT_EQ ((int) boxOf (context, 88)[ids::bpm], 120);
    EXPECT_EQ ((int) boxOf (context, 4)[ids::bpm], 90);
    EXPECT_FALSE (boxOf (context, 4).hasProperty (ids::tempoRatio));
    ASSERT_NE (sampleOf (2), nullptr);
    // Changing the property is not enough, the audio has to be converted as well: 22050 * 100 /
    // 120 gives 18375 frames.
    EXPECT_EQ (sampleOf (2)->numSamples, (juce::uint32) (22050 * 100.0 / 120.0));
}

TEST_F (SampleLoaderTest, OpenedSamplesFillFreeBoxesAndSkipLongFiles)
{
    context.maxSampleSeconds = 1.0;
    const auto a = audio ("a.wav", 0.2);
    const auto tooLong = audio ("long one.wav", 1.5);
    const auto b = audio ("b.wav", 0.2);
    const auto c = audio ("c.wav", 0.2);
    // Occupies a box in the middle of the range that the job is about to fill.
    makeBox (context, 12, BoxType::sample, a.getFullPathName());

    SampleFile first;
    juce::Array<int> written;
    bool called = false;
    // Starting at box 10, a takes 10, the 1.5 second file exceeds the limit of 1 second and uses
    // up no box, b takes 11, and c moves past the occupied 12 to 13.
    loader->openSampleWithProgress (10, { a, tooLong, b, c },
                                    [&] (SampleFile file, juce::Array<int> boxes) { first = file; written = boxes; called = true; });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called; }, 30000));
    ASSERT_TRUE (waitIdle());

    EXPECT_EQ (written, juce::Array<int> ({ 10, 11, 13 }));
    EXPECT_EQ (first.filePath, a.getFullPathName());
    EXPECT_EQ (first.id, 10);
    EXPECT_EQ (loader->getSkippedNames(), juce::StringArray ({ "long one" }));
    EXPECT_EQ ((int) boxOf (context, 11)[ids::type], static_cast<int> (BoxType::sample));
    EXPECT_EQ (boxOf (context, 13)[ids::filePath].toString(), c.getFullPathName());
}

TEST_F (SampleLoaderTest, OpenedLoopsRetryTheSameBoxAfterAFailure)
{
    const auto a = audio ("a.wav", 0.2);
    const auto sub = files.folder.getChildFile ("sub");
    sub.createDirectory();
    writeWav (sub.getChildFile ("UPPER.WAV"), 4410, sine (300.0));
    sub.getChildFile ("readme.txt").replaceWithText ("x");

    SampleFile first;
    bool called = false;
    // The missing file fails on box 20 and must not use it up: a.wav goes into the same box and is
    // the file handed to the callback.
    loader->startOpenLoopFiles (20, { files.folder.getChildFile ("missing.wav"), a },
                                [&] (SampleFile file) { first = file; called = true; });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called; }, 30000));
    EXPECT_EQ (first.filePath, a.getFullPathName());
    EXPECT_EQ ((int) boxOf (context, 20)[ids::type], static_cast<int> (BoxType::loop));
    ASSERT_TRUE (waitIdle());

    // A folder opens the audio files of its sub-folders too, extensions in any case.
    called = false;
    loader->startOpenLoopFolder (30, files.folder.getFullPathName(), [&] (SampleFile file) { first = file; called = true; });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called; }, 30000));
    ASSERT_TRUE (waitIdle());

    juce::StringArray opened;

    // The folder holds two audio files and a text file, so boxes 30 and 31 are filled and 32 keeps
    // an empty path. The names are sorted first, as the order in which a folder is read is not
    // part of the test.
    for (int id = 30; id < 33; ++id)
        opened.add (juce::File (boxOf (context, id)[ids::filePath].toString()).getFileName());

    opened.sort (true);
    EXPECT_EQ (opened, juce::StringArray ({ "", "a.wav", "UPPER.WAV" }));
}

TEST_F (SampleLoaderTest, ClearingTheCacheDeletesOnlyCacheFiles)
{
    // Cache files are named by 64 lower-case hex digits and ".wav". The upper-case variant in the
    // kept list must therefore survive.
    const auto cacheName = juce::String::repeatedString ("ab", 32) + ".wav";

    // Temporaries that killed writers left: an earlier run's by its age, a
    // dead process's by its id. This process's own may be in use.
    const auto leftOver = "." + cacheName + ".0123456789abcdef0.tmp";
    // The process id in this name is above the highest one Linux can assign, so its writer is
    // certainly not running.
    const auto deadWriters = "." + cacheName + ".999999999-0123456789abcdef0.tmp";
    const auto ours = "." + cacheName + "." + juce::String ((int) ::getpid()) + "-0123456789abcdef0.tmp";
    // Anything that does not match exactly has to stay: foreign names, files in sub-folders, the
    // temporary file of this running process, and a ".tmp" file without a proper writer id.
    const juce::String kept[] = { "notes.txt", juce::String::repeatedString ("AB", 32) + ".wav", "sub/" + cacheName,
                                  ours, "." + cacheName + ".backup.tmp", "sub/" + deadWriters };

    cache.folder.getChildFile (cacheName).replaceWithText ("x");
    cache.folder.getChildFile (deadWriters).replaceWithText ("x");
    cache.folder.getChildFile (leftOver).replaceWithText ("x");
    // This name carries no process id, so only its age can tell that it was abandoned; the file
    // has to be made old by hand.
    ASSERT_TRUE (cache.folder.getChildFile (leftOver).setLastModificationTime (juce::Time::getCurrentTime()
                                                                               - juce::RelativeTime::hours (1)));

    for (auto& name : kept)
    {
        cache.folder.getChildFile (name).getParentDirectory().createDirectory();
        cache.folder.getChildFile (name).replaceWithText ("x");
    }

    loader->startClearCache();
    ASSERT_TRUE (waitIdle());

    EXPECT_FALSE (cache.folder.getChildFile (cacheName).exists());
    EXPECT_FALSE (cache.folder.getChildFile (deadWriters).exists());
    EXPECT_FALSE (cache.folder.getChildFile (leftOver).exists());

    for (auto& name : kept)
        EXPECT_TRUE (cache.folder.getChildFile (name).existsAsFile()) << name;
}

TEST_F (SampleLoaderTest, CancelStopsALongStretch)
{
    // Thirty seconds of audio keep the conversion running long enough for the cancel below to
    // arrive in the middle of it.
    const auto file = audio ("long.wav", 30.0, sine (330.0));
    makeBox (context, 1, BoxType::loop, file.getFullPathName(), { { ids::tempoRatio, 0.8 } });

    ASSERT_TRUE (loader->startLoadBox (boxOf (context, 1), false));
    // The title shows that decoding is over and the conversion has begun. The short sleep after it
    // moves the cancel well into the stretch.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return loader->getStatusTitle() == "Converting sample"; }, 20000));
    std::this_thread::sleep_for (std::chrono::milliseconds (100));

    loader->cancel();

    EXPECT_FALSE (loader->isThreadRunning());
    EXPECT_EQ (slotOf (1), nullptr);
    // Neither a finished cache file nor a temporary one may remain, because a later load could
    // take a partial file for a complete conversion.
    EXPECT_TRUE (cacheFilesIn (cache.folder).empty());
}

//==============================================================================
/** One project loaded by the pool and by one worker alone must come out the same. */
TEST (SampleLoaderPool, PooledLoadEqualsOneWorker)
{
    ScopedTempFolder files { "SampleLoaderPoolFiles" };

    const auto shared = files.folder.getChildFile ("shared.wav");
    const auto loop = files.folder.getChildFile ("loop.wav");
    const auto other = files.folder.getChildFile ("other.wav");
    writeWav (shared, 8000, sine (200.0));
    writeWav (loop, 20000, clicks (5000));
    // Mono at 48000 Hz, unlike the other files, so differing channel counts and rates are part of
    // the comparison too.
    writeWav (other, 6000, sine (500.0), 1, 48000.0);
    files.folder.getChildFile ("broken.wav").replaceWithText ("RIFF nonsense");

    const auto missing = files.folder.getChildFile ("missing.wav").getFullPathName();

    // What a load leaves behind, copied out because the context and the loader of a run are gone
    // when it returns. The vectors keep the order of slots and samples, so the pool has to produce
    // the same order and not just the same set.
    struct Result
    {
        std::vector<std::tuple<int, int, int>> slots;
        std::vector<std::tuple<juce::String, juce::String, juce::uint32, bool>> samples;
        std::vector<juce::AudioBuffer<float>> buffers;
        juce::String errors;
        std::vector<bool> errorFlags;
    };

    // Each run has its own cache folder. With a shared one the second run would read the
    // conversions of the first, so fromCache would differ and the pool would not have converted
    // anything.
    auto run = [&] (int workers)
    {
        ScopedTempFolder cache { "SampleLoaderPoolCache" };
        Context context;
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context.appSettings.cacheFolder = cache.folder.getFullPathName();

        // The boxes mix shared files, a missing and a broken one, and equal conversions with
        // different filters. Boxes 2 and 300 are identical, so several workers may want the same
        // conversion at once.
        struct Box { int id; juce::String path; Keys keys; };
        const Box boxes[] = {
            { 1, shared.getFullPathName(), {} },
            { 2, loop.getFullPathName(), { { ids::tempoRatio, 0.8 }, { ids::lpf, 800 } } },
            { 3, missing, {} },
            { 5, loop.getFullPathName(), { { ids::tempoRatio, 0.8 }, { ids::lpf, 200 } } },
            { 64, shared.getFullPathName(), {} },
            { 65, files.folder.getChildFile ("broken.wav").getFullPathName(), {} },
            { 100, other.getFullPathName(), { { ids::stretch, 2.0 } } },
            { 300, loop.getFullPathName(), { { ids::tempoRatio, 0.8 }, { ids::lpf, 800 } } },
            { 512, other.getFullPathName(), {} },
        };

        for (auto& box : boxes)
            makeBox (context, box.id, BoxType::loop, box.path, box.keys);

        SampleLoader loader (context);
        // The value -1 gives the run with one worker alone, 4 the run with the pool.
        loader.setLoadWorkers (workers);
        loader.devicePrepared = true;
        loader.startLoadAllBoxes();
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! loader.isBusy() && ! loader.isThreadRunning(); }, 60000));

        Result result;

        for (auto& slot : context.slots)
            result.slots.emplace_back (slot.boxId, slot.bufferIndex, slot.endPosition);

        for (auto& sample : context.loadedSamples)
        {
            result.samples.emplace_back (sample.filePath, sample.processKey, sample.numSamples, sample.fromCache);
            result.buffers.push_back (sample.buffer);
        }

        result.errors = loader.getLoadErrors();

        for (auto& box : boxes)
            result.errorFlags.push_back ((bool) context.getBoxData (box.id)[ids::error]);

        // Boxes 2, 5 and 300 stretch the same file by the same ratio and share one cache file,
        // although box 5 has another lpf. The filter is thus applied after the cached stage.
        EXPECT_EQ (cacheFilesIn (cache.folder).size(), 1u);
        return result;
    };

    const auto alone = run (-1);
    const auto pooled = run (4);

    EXPECT_EQ (pooled.slots, alone.slots);
    EXPECT_EQ (pooled.samples, alone.samples);
    EXPECT_EQ (pooled.errors, alone.errors);
    EXPECT_EQ (pooled.errorFlags, alone.errorFlags);
    ASSERT_EQ (pooled.buffers.size(), alone.buffers.size());

    for (size_t i = 0; i < alone.buffers.size(); ++i)
    {
        // The lengths are asserted before the bytes are compared, so that memcmp cannot read past
        // the end of a shorter buffer. The comparison is bit for bit, with no tolerance for
        // rounding.
        ASSERT_EQ (pooled.buffers[i].getNumSamples(), alone.buffers[i].getNumSamples());

        for (int c = 0; c < alone.buffers[i].getNumChannels(); ++c)
            EXPECT_EQ (std::memcmp (pooled.buffers[i].getReadPointer (c), alone.buffers[i].getReadPointer (c),
                                    sizeof (float) * (size_t) alone.buffers[i].getNumSamples()), 0) << i;
    }

    // Boxes 1 and 64 share one buffer; 2 and 300 another; box 5 converts the same stretch with its own filter.
    EXPECT_EQ (alone.samples.size(), 5u);
    EXPECT_EQ (alone.errors, "Page: 1, box: 3, file: " + missing + "\nPage: 2, box: 1, file: "
                                 + files.folder.getChildFile ("broken.wav").getFullPathName() + "\n");
}

//==============================================================================
TEST_F (SampleLoaderTest, ASecondLoadReadsTheCacheAndAThirdReadsNothing)
{
    const auto file = audio ("cached.wav", 1.0, clicks (11025));
    // Both boxes ask for the same conversion. Box 2 stays unloaded until the end, where it has to
    // find the buffer made for box 1.
    makeBox (context, 1, BoxType::loop, file.getFullPathName(), { { ids::tempoRatio, 0.5 } });
    makeBox (context, 2, BoxType::loop, file.getFullPathName(), { { ids::tempoRatio, 0.5 } });

    loader->loadBoxSample (boxOf (context, 1));
    ASSERT_NE (sampleOf (1), nullptr);
    EXPECT_FALSE (sampleOf (1)->fromCache);
    ASSERT_EQ (loader->getWrittenCacheFiles().size(), 1);
    EXPECT_TRUE (juce::File (loader->getWrittenCacheFiles()[0]).existsAsFile());

    // Read again from disk, as after a restart.
    {
        // With slots and samples gone from memory, the next load can get the converted audio only
        // from the cache file or by converting again; fromCache tells which of the two happened.
        const juce::ScopedLock lock (context.slotLock);
        context.loadedSamples.clear();
        context.slots.clear();
    }
    loader->loadBoxSample (boxOf (context, 1));
    ASSERT_NE (sampleOf (1), nullptr);
    EXPECT_TRUE (sampleOf (1)->fromCache);
    EXPECT_EQ (sampleOf (1)->numSamples, 22050u);
    // Still one entry, so reading the cache did not write the file a second time.
    EXPECT_EQ (loader->getWrittenCacheFiles().size(), 1);

    // In memory: the source may be unreadable now, as long as its time and so its key stay.
    const auto time = file.getLastModificationTime();
    file.replaceWithText ("no longer audio");
    file.setLastModificationTime (time);
    loader->loadBoxSample (boxOf (context, 2));
    ASSERT_NE (slotOf (2), nullptr);
    EXPECT_EQ (slotOf (2)->bufferIndex, slotOf (1)->bufferIndex);
}

TEST_F (SampleLoaderTest, AFailedCacheWriteLeavesNoFileAndTheLoadIntact)
{
    const auto file = audio ("nocache.wav", 0.5);
    makeBox (context, 1, BoxType::loop, file.getFullPathName(), { { ids::tempoRatio, 0.5 } });

    // Makes the writing of the cache file fail. The box must still get its converted audio, 11025
    // frames for half a second at ratio 0.5.
    SampleCache::writeFailureInjector = [] { return false; };
    loader->loadBoxSample (boxOf (context, 1));
    ASSERT_NE (sampleOf (1), nullptr);
    EXPECT_EQ (sampleOf (1)->numSamples, 11025u);
    EXPECT_TRUE (cacheFilesIn (cache.folder).empty());
    // Cleared again so that, in the second half, only the missing cache folder stands in the way
    // of a write.
    SampleCache::writeFailureInjector = nullptr;

    context.appSettings.cacheFolder = cache.folder.getChildFile ("not there").getFullPathName();
    loader->loadBoxSample (boxOf (context, 1));
    EXPECT_NE (sampleOf (1), nullptr);
    EXPECT_TRUE (cacheFilesIn (cache.folder).empty());
    EXPECT_TRUE (loader->getWrittenCacheFiles().isEmpty());
}

TEST_F (SampleLoaderTest, TwoThreadsConvertingOneFileLeaveOneCompleteCacheFile)
{
    const auto file = audio ("race.wav", 2.0, clicks (22050));
    makeBox (context, 1, BoxType::loop, file.getFullPathName(), { { ids::tempoRatio, 0.75 } });
    const auto box = boxOf (context, 1);

    // The start value is negative, so a thread that never stored an index fails the checks below
    // just like a failed load.
    std::atomic<int> indices[2] { { -2 }, { -2 } };
    std::thread threads[2];

    // Each thread passes its own copy of the path, while both use the same loader and the same
    // box, so they can meet at every stage up to the writing of the cache file.
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread ([&, i] { auto path = file.getFullPathName(); indices[i] = loader->loadAudioFile (path, box, false); });

    for (auto& thread : threads)
        thread.join();

    EXPECT_GE (indices[0].load(), 0);
    EXPECT_GE (indices[1].load(), 0);

    const auto names = cacheFilesIn (cache.folder);
    // Exactly one file: both threads arrive at the same name, and neither may leave its temporary
    // file behind.
    ASSERT_EQ (names.size(), 1u);
    EXPECT_TRUE (SampleCache::isCacheFileName (names[0]));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The file is opened with a separate JUCE reader and not through the loader, so its header and
    // length are judged independently: 88200 frames at ratio 0.75 are 66150.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (cache.folder.getChildFile (names[0])));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) (2.0 * loaderRate * 0.75));
}

TEST_F (SampleLoaderTest, CancelAndRestartWhileTheTextsArePolled)
{
    for (int i = 0; i < 12; ++i)
        makeBox (context, i + 1, BoxType::loop, audio ("s" + juce::String (i) + ".wav", 0.5).getFullPathName(), { { ids::stretch, 1.5 } });

    std::atomic<bool> polling { true };
    // Reads the texts from a third thread without pause while the jobs below replace them, so
    // unguarded access to these strings has many chances to crash or to be caught by a thread
    // checker.
    std::thread poller ([&]
    {
        while (polling)
        {
            const auto text = loader->getStatusTitle() + loader->getStatusText() + loader->getLoadErrors();
            juce::ignoreUnused (text);
        }
    });

    for (int round = 0; round < 25; ++round)
    {
        loader->startLoadAllBoxes();
        // Waits 0 to 4 ms, so the cancels hit different stages, from a thread that has barely
        // started to one that is already loading.
        std::this_thread::sleep_for (std::chrono::milliseconds (round % 5));
        loader->cancel();
        EXPECT_FALSE (loader->isBusy());
    }

    // One last load without a cancel shows that the loader still works after 25 interrupted ones.
    loader->startLoadAllBoxes();
    ASSERT_TRUE (waitIdle());
    // Has to come before the join, since the poller leaves its loop only when this is false.
    polling = false;
    poller.join();

    for (int i = 1; i <= 12; ++i)
        EXPECT_NE (slotOf (i), nullptr) << i;
}

//==============================================================================
/** aubio, which knows nothing of this program, must hear the new tempo in the cache file. */
TEST_F (SampleLoaderTest, AubioHearsTheConvertedTempo)
{
    if (juce::File ("/usr/bin/aubio").existsAsFile() == false)
        GTEST_FAIL() << "aubio-tools is not installed";

    // At 100 bpm a beat lasts 0.6 seconds, which is 26460 frames. Being constexpr, it can be used
    // in the lambda below without a capture.
    constexpr int beat = (int) (loaderRate * 60.0 / 100.0);
    // 20 ms bursts of 1 kHz on every beat, 32 beats.
    const auto file = audio ("click100.wav", 32 * 60.0 / 100.0, [] (int, int frame) {
        const auto phase = frame % beat;
        return phase < 882 ? 0.8f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * phase / loaderRate) : 0.0f;
    });
    // The ratio scales the length, so 100 / 120 shortens the file and raises the tempo from 100 to
    // 120 bpm.
    makeBox (context, 1, BoxType::loop, file.getFullPathName(), { { ids::tempoRatio, 100.0 / 120.0 } });
    loader->loadBoxSample (boxOf (context, 1));
    ASSERT_EQ (loader->getWrittenCacheFiles().size(), 1);

    auto tempoOf = [] (const juce::String& path)
    {
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (juce::StringArray { "aubio", "tempo", "-i", path }));
        // Reads until the program closes its output, which must come before the wait: a full pipe
        // could otherwise keep the program from ending. If no number is printed the result is 0,
        // which matches no expected tempo.
        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (30000);
        return output.upToFirstOccurrenceOf ("bpm", false, false).trim().getDoubleValue();
    };

    auto near = [] (double measured, double expected)
    {
        // Beat trackers often report half or double the real tempo, so these count as well, with
        // the tolerance scaled along. For 120 the accepted ranges are 118 to 122, 59 to 61 and 236
        // to 244.
        for (auto factor : { 1.0, 0.5, 2.0 })
            if (std::abs (measured - expected * factor) <= 2.0 * factor)
                return true;

        return false;
    };

    const auto converted = tempoOf (loader->getWrittenCacheFiles()[0]);
    const auto source = tempoOf (file.getFullPathName());
    EXPECT_TRUE (near (converted, 120.0)) << converted;
    // The counter-check: the unconverted file is at 100 bpm, and if it passed for 120 too, the
    // check above would prove nothing.
    EXPECT_FALSE (near (source, 120.0)) << source;
}

//==============================================================================
namespace
{
/** Reads every key of the first page's boxes, as compiling the boxes does on the message thread. */
void readFirstPage (Context& context)
{
    // Adding up the lengths forces every value to be turned into text. If a job changed a box from
    // its own thread meanwhile, these reads would collide with it.
    juce::int64 length = 0;

    for (int id = 1; id <= 64; ++id)
        if (auto* box = context.getBoxData (id).getDynamicObject())
            for (const auto& property : box->getProperties())
                length += property.value.toString().length();

    juce::ignoreUnused (length);
}
} // namespace

/** A job changes boxes while the message thread reads the project: the
    changes reach the project on the message thread only, the compiled boxes
    follow them there, and neither the end of the job nor its callback comes
    before them.
*/
TEST_F (SampleLoaderTest, JobsChangeBoxesOnTheMessageThreadBeforeTheyEnd)
{
    using Done = std::function<void()>;

    const auto a = audio ("a.wav", 0.2);
    const auto b = audio ("b.wav", 0.2);
    const auto missing = files.folder.getChildFile ("missing.wav");

    // Each row starts one kind of job and has a test for its changes being in the project. That
    // test must be false before the start, so every row works on boxes the earlier rows left
    // alone.
    const struct
    {
        const char* what;
        std::function<void (Done)> start;
        std::function<bool()> applied;
        bool callsBack;
    } jobs[] {
        { "tempo",
          [&] (Done done) {
        makeBox (context, 1, BoxType::loop, a.getFullPathName(), { { ids::bpm, 100 }, { ids::obpm, 120 }, { ids::tempoRatio, 1.2 } });
        makeBox (context, 2, BoxType::loop, b.getFullPathName(), { { ids::bpm, 100 } });
        ASSERT_TRUE (loader->startUpdateBpm ({ 1, 2 }, 120, done));
         },
          [&] {
        return ! boxOf (context, 1).hasProperty (ids::tempoRatio) && (int) boxOf (context, 1)[ids::bpm] == 120
            && boxOf (context, 2).hasProperty (ids::tempoRatio) && (int) boxOf (context, 2)[ids::bpm] == 120;
        },
        true },
        { "every box",
          [&] (Done) {
        makeBox (context, 3, BoxType::sample, missing.getFullPathName());
        // This box starts with an old error mark although its file is good, so the job has to
        // remove one mark and set another.
        makeBox (context, 4, BoxType::sample, a.getFullPathName(), { { ids::error, true } });
        loader->startLoadAllBoxes();
         },
          [&] { return (bool) boxOf (context, 3)[ids::error] && ! boxOf (context, 4).hasProperty (ids::error); },
          false },
        { "sample files",
          [&] (Done done) { loader->openSampleWithProgress (10, { a, b }, [done] (SampleFile, juce::Array<int>) { done(); }); },
          [&] {
        return (int) boxOf (context, 10)[ids::type] == static_cast<int> (BoxType::sample)
            && boxOf (context, 11)[ids::filePath].toString() == b.getFullPathName();
         },
          true },
        { "loop files",
          [&] (Done done) { loader->startOpenLoopFiles (20, { a, b }, [done] (SampleFile) { done(); }); },
          [&] {
        return (int) boxOf (context, 20)[ids::type] == static_cast<int> (BoxType::loop)
            && boxOf (context, 21)[ids::filePath].toString() == b.getFullPathName();
         },
          true },
        };

    for (const auto& job : jobs)
    {
        SCOPED_TRACE (job.what);
        ASSERT_FALSE (job.applied());

        int compiles = 0;
        bool compiledOnMessageThread = true, compiledAfterChanges = false;
        // Collects over all calls of one job: a single call on the wrong thread is remembered for
        // good, and at least one call must come after the changes are in the project.
        loader->onBoxesChanged = [&] {
            ++compiles;
            compiledOnMessageThread = compiledOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            compiledAfterChanges = compiledAfterChanges || job.applied();
        };

        bool called = false, appliedAtCallback = false, appliedWhenIdle = false;
        job.start ([&] { called = true; appliedAtCallback = job.applied(); });

        // The first time the loader shows idle, its changes are in.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] {
            // The project is read on every pass through the message loop, so the reads overlap
            // with the running job.
            readFirstPage (context);

            if (loader->isBusy())
                return false;

            // Taken in the very pass that first finds the loader idle. A later look could hide
            // changes that arrive only after the job has reported its end.
            appliedWhenIdle = job.applied();
            return true;
        },
                                                       60000));

        EXPECT_TRUE (appliedWhenIdle);
        EXPECT_GT (compiles, 0);
        EXPECT_TRUE (compiledOnMessageThread);
        EXPECT_TRUE (compiledAfterChanges);

        if (job.callsBack)
        {
            ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { readFirstPage (context); return called; }, 30000));
            EXPECT_TRUE (appliedAtCallback);
        }

        ASSERT_TRUE (waitIdle());
        // The callback refers to variables of this round, so it has to be removed before they go
        // out of scope.
        loader->onBoxesChanged = nullptr;
    }
}

/** A box operation run on another thread marks its box on the message thread. */
TEST_F (SampleLoaderTest, ABoxLoadedOnAnotherThreadIsMarkedOnTheMessageThread)
{
    makeBox (context, 5, BoxType::sample, files.folder.getChildFile ("missing.wav").getFullPathName());
    // This copy refers to the same box object as the project, so the mark set later is visible
    // through it.
    const auto box = boxOf (context, 5);

    std::atomic<bool> loaded { false };
    std::thread other ([&] { loader->loadBoxSample (box); loaded = true; });

    // Keeps this thread busy reading without running the message loop. The mark can therefore not
    // be delivered yet, which the check after the join relies on.
    while (! loaded)
        readFirstPage (context);

    other.join();
    EXPECT_FALSE (box.hasProperty (ids::error)) << "not before the message loop runs";

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return box.hasProperty (ids::error); }));
    EXPECT_TRUE ((bool) box[ids::error]);
}

//==============================================================================
TEST_F (SampleLoaderTest, AHeaderClaimingMoreThanTheFileHoldsIsRefusedBeforeDecoding)
{
    // 300 bytes of 16-bit stereo WAV whose data chunk claims 200 MB (about
    // 19 minutes): decoding the claim would take 400 MB of float buffer.
    constexpr juce::uint32 claimed = 200000000;
    // The header is written field by field, since a regular writer would enter the true length. It
    // describes PCM with two channels of 16 bits, that is 4 bytes per frame.
    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    wav.writeInt ((int) (36 + claimed));
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort (1);
    wav.writeShort (2);
    wav.writeInt ((int) loaderRate);
    wav.writeInt ((int) loaderRate * 4);
    wav.writeShort (4);
    wav.writeShort (16);
    wav.write ("data", 4);
    wav.writeInt ((int) claimed);
    // The header takes 44 bytes, so only 256 bytes of audio follow in place of the 200 million
    // announced.
    wav.writeRepeatedByte (0x11, 300 - wav.getDataSize());

    const auto lying = files.folder.getChildFile ("lying.wav");
    ASSERT_TRUE (lying.replaceWithData (wav.getData(), wav.getDataSize()));
    ASSERT_EQ (lying.getSize(), 300);

    // In a project: the box is marked as an error and gets no slot.
    makeBox (context, 1, BoxType::sample, lying.getFullPathName());
    loader->startLoadAllBoxes();
    ASSERT_TRUE (waitIdle());
    EXPECT_TRUE ((bool) boxOf (context, 1)[ids::error]);
    EXPECT_EQ (slotOf (1), nullptr);

    // Opened as a sample: not loaded, and not taken for a long file either.
    juce::Array<int> written { -1 };
    // The list starts with -1 in it, so finding it empty at the end shows that the callback really
    // delivered an empty list.
    bool called = false;
    loader->openSampleWithProgress (10, { lying }, [&] (SampleFile, juce::Array<int> boxes) { written = boxes; called = true; });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called; }, 30000));
    ASSERT_TRUE (waitIdle());
    EXPECT_TRUE (written.isEmpty());
    EXPECT_TRUE (loader->getSkippedNames().isEmpty());

    // No slot is not enough: the refused file must not have left an entry among the loaded samples
    // either.
    for (const auto& sample : context.loadedSamples)
        EXPECT_NE (sample.filePath, lying.getFullPathName());
}

TEST_F (SampleLoaderTest, AnOpenedFileTooLongIsSkippedFromItsHeaderAlone)
{
    // A FLAC file whose header gives 1.5 s but whose frames stop after a
    // third: decoding it would fail, so only a skip from the header alone
    // lists it as too long.
    context.maxSampleSeconds = 1.0;
    const auto a = audio ("a.wav", 0.2);
    const auto tooLong = files.folder.getChildFile ("long one.flac");
    {
        juce::AudioBuffer<float> tone (1, (int) (1.5 * loaderRate));

        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, sine (440.0) (0, i));

        juce::FlacAudioFormat flac;
        // The writer takes over the released stream. Leaving this block destroys the writer, which
        // completes the header and closes the file, so the bytes may be read only after it.
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (tooLong.createOutputStream().release(), loaderRate, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()));
    }
    juce::MemoryBlock bytes;
    ASSERT_TRUE (tooLong.loadFileAsData (bytes));
    ASSERT_TRUE (tooLong.replaceWithData (bytes.getData(), bytes.getSize() / 3));

    bool called = false;
    juce::Array<int> written;
    loader->openSampleWithProgress (10, { a, tooLong }, [&] (SampleFile, juce::Array<int> boxes) { written = boxes; called = true; });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called; }, 30000));
    ASSERT_TRUE (waitIdle());

    // Box 11 stays free because a skipped file uses up no box. A file that merely failed to decode
    // would leave the list of skipped names empty.
    EXPECT_EQ (written, juce::Array<int> ({ 10 }));
    EXPECT_EQ (loader->getSkippedNames(), juce::StringArray ({ "long one" }));
    EXPECT_EQ (slotOf (11), nullptr);
}
