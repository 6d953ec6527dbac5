/*
 * Runs the sample loader's background jobs one at a time against a fixture's context, source files
 * and cache folder, then checks what each job left behind. A test prepares boxes or files, starts
 * a job and pumps the message loop until a callback, a status or the idle state shows how far the
 * job has come. Callbacks capture locals by reference, so a test waits for them before it reads
 * those locals. After a callback the tests still wait for idle, as the callback alone does not say
 * that the job has ended. Boxes, slots, status texts and skipped names are then compared with the
 * expected result.
 */
#include "SampleLoaderRig.h"

#include "support/UnreadableNames.h"

#include "model/LockedTemporary.h"

#include <filesystem>

namespace sampleLoaderJobsTest
{
using namespace sampleLoaderRig;

namespace
{
//==============================================================================
TEST_F (SampleLoaderTest, StartsAreRefusedWhileBusyAndCancelEndsTheDeviceWait)
{
    // An unprepared device keeps the job waiting, so the loader stays busy for as long as the
    // refused starts below need.
    loader->devicePrepared = false;
    loader->startLoadAllBoxes();
    EXPECT_TRUE (loader->isBusy());
    EXPECT_EQ (loader->getJobCode(), SampleLoader::loadAllBoxesJob);

    // One flag serves all the refused starts: whichever callback ran, the last check would fail.
    bool called = false;
    EXPECT_FALSE (loader->startLoadBox (boxOf (context, 1), false));
    EXPECT_FALSE (loader->startUpdateBpm ({ 1 }, 120, [&] { called = true; }));
    loader->openSampleWithProgress (1, { files.folder.getChildFile ("a.wav") }, [&] (SampleFile, juce::Array<int>) { called = true; });
    loader->startOpenSampleFolder (1, "C:\\Loops\\Drums", [&] (SampleFile, juce::Array<int>) { called = true; });
    EXPECT_EQ (loader->getJobCode(), SampleLoader::loadAllBoxesJob);
    // A refused folder start still shows its texts until the running job sets its own.
    EXPECT_EQ (loader->getStatusTitle(), "Opening sample directory");
    // The folder was given with backslashes and is shown with forward slashes.
    EXPECT_EQ (loader->getStatusText(), "C:/Loops/Drums");

    // cancel() returns once the worker has stopped; how long that takes is
    // bench/EngineStopTimesBench.cpp's figure.
    loader->cancel();

    // Checked without pumping the message loop first, so cancel() itself has to leave the loader
    // idle.
    EXPECT_FALSE (loader->isBusy());
    EXPECT_FALSE (loader->isThreadRunning());
    EXPECT_FALSE (context.loaderBusy.load());

    // The condition is never true, so the loop runs its full 50 ms and a callback queued by a
    // refused start would get its chance to arrive.
    testSupport::runMessageLoopUntil ([] { return false; }, 50);
    EXPECT_FALSE (called);
}

TEST_F (SampleLoaderTest, AStartRightAfterAListJobIsNeverLost)
{
    const auto file = audio ("one.wav", 0.05);
    makeBox (context, 5, BoxType::sample, file.getFullPathName());

    // Whether a start meets the end of the previous job depends on timing, so one round proves
    // little and thirty are run.
    for (int round = 0; round < 30; ++round)
    {
        // An empty list gives the worker nothing to load, which brings its end as close as
        // possible to the next start.
        loader->startLoadBoxList ({});
        // Waits for isBusy() alone. Waiting for the thread as well would close the very gap in
        // which the next start could get lost.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return ! loader->isBusy(); }, 10000));

        {
            // Without this removal the sample of the previous round would still fill slot 5 and
            // hide a lost start. The block lets go of the lock before the loader starts.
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
    // Box 1 already plays at a ratio of 1.2, but its obpm equals the new tempo of 120, so the job
    // has to drop the ratio rather than write 1.0.
    makeBox (context, 1, BoxType::loop, file.getFullPathName(), { { ids::bpm, 100 }, { ids::obpm, 120 }, { ids::tempoRatio, 1.2 } });
    makeBox (context, 2, BoxType::loop, file.getFullPathName(), { { ids::bpm, 100 } });
    makeBox (context, 88, BoxType::sample, file.getFullPathName());
    makeBox (context, 4, BoxType::note, {}, { { ids::bpm, 90 } });
    boxOf (context, 88).getDynamicObject()->removeProperty (ids::bpm);
    boxOf (context, 88).getDynamicObject()->removeProperty (ids::obpm);

    bool done = false;
    // 600, 0 and -3 stand for no box made here and must not upset the job. Box 4 is listed too,
    // but it is a note box and keeps its 90.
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
    // Half a second is 22050 frames; from 100 to 120 bpm that shrinks to 22050 * 100 / 120 =
    // 18375.
    EXPECT_EQ (sampleOf (2)->numSamples, (juce::uint32) (22050 * 100.0 / 120.0));
}

// The files go in order to the free boxes from 10 on: a to 10, b to 11, and c to 13 because 12 is
// taken. The 1.5 s file exceeds the limit of 1 s and uses up no box, only its name is kept,
// without the extension.
TEST_F (SampleLoaderTest, OpenedSamplesFillFreeBoxesAndSkipLongFiles)
{
    context.maxSampleSeconds = 1.0;
    const auto a = audio ("a.wav", 0.2);
    const auto tooLong = audio ("long one.wav", 1.5);
    const auto b = audio ("b.wav", 0.2);
    const auto c = audio ("c.wav", 0.2);
    makeBox (context, 12, BoxType::sample, a.getFullPathName());

    SampleFile first;
    juce::Array<int> written;
    bool called = false;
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
    // The missing file comes first and fails, so box 20 is still free for a.wav, which is also the
    // file the callback reports.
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

    // Reads one box more than the two audio files need: the empty name from box 32 shows that
    // readme.txt was not opened.
    for (int id = 30; id < 33; ++id)
        opened.add (juce::File (boxOf (context, id)[ids::filePath].toString()).getFileName());

    // The order in which a folder lists its files is not fixed, so the names are sorted, ignoring
    // case, which puts a.wav before UPPER.WAV.
    opened.sort (true);
    EXPECT_EQ (opened, juce::StringArray ({ "", "a.wav", "UPPER.WAV" }));
}

TEST_F (SampleLoaderTest, AFolderOpenCountsTheAudioFilesItLeavesOutForTheirNames)
{
    // Audio files whose names are not strict UTF-8, in the folder and in a
    // sub-folder, beside a readable one; a text file of such a name is no
    // audio and not counted. A sub-folder of such a name is counted as a
    // folder, with its audio file; one of text alone is not.
    const testSupport::ScopedByteNamedFolder odd ("FolderOddNames");
    const auto tone = audio ("Tone.wav", 0.2);
    std::error_code failed;
    // A hex escape in a literal runs on for as long as hex digits follow, so the character after
    // \xe9 or \x80 must not be one; here it is a space or a dot.
    for (const auto* folder : { "/Sub", "/Caf\xe9 Kit", "/Caf\xe9 Notes" })
        ASSERT_TRUE (std::filesystem::create_directory (odd.path() + folder, failed));

    for (const auto* name : { "/Tone.wav", "/\x80 Loop.wav", "/\x80 notes.txt", "/Sub/Caf\xe9.WAV", "/Caf\xe9 Kit/Kick.wav",
                              "/Caf\xe9 Kit/notes.txt", "/Caf\xe9 Notes/notes.txt" })
        ASSERT_TRUE (std::filesystem::copy_file (tone.getFullPathName().toStdString(), odd.path() + name, failed)) << name;

    for (const auto loops : { false, true })
    {
        SCOPED_TRACE (loops ? "loops" : "samples");
        bool called = false;

        if (loops)
            loader->startOpenLoopFolder (40, odd.path(), [&] (SampleFile) { called = true; });
        else
            loader->startOpenSampleFolder (40, odd.path(), [&] (SampleFile, juce::Array<int>) { called = true; });

        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called; }, 30000));
        ASSERT_TRUE (waitIdle());
        const auto unreadable = loader->getUnreadableNames();
        // The two files are the \x80 loop and the one in Sub. Kick.wav has a readable name and
        // counts only under filesInFolders, through its Kit folder.
        EXPECT_EQ (unreadable.files, 2);
        EXPECT_EQ (unreadable.folders, 1);
        EXPECT_EQ (unreadable.filesInFolders, 1);
        EXPECT_FALSE (unreadable.countCut);
        // In the loops pass box 40 still holds the tone of the samples pass, so an untouched box
        // 41 also shows that the starting box is used again.
        EXPECT_EQ (boxOf (context, 40)[ids::filePath].toString(), odd.folder().getChildFile ("Tone.wav").getFullPathName());
        EXPECT_EQ ((int) boxOf (context, 41)[ids::type], 0);

        // An open of files has none.
        called = false;
        loader->openSampleWithProgress (50, { tone }, [&] (SampleFile, juce::Array<int>) { called = true; });
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called; }, 30000));
        ASSERT_TRUE (waitIdle());
        EXPECT_FALSE (loader->getUnreadableNames().any());
    }
}

TEST_F (SampleLoaderTest, ClearingTheCacheDeletesOnlyCacheFiles)
{
    const auto cacheName = juce::String::repeatedString ("ab", 32) + ".wav";

    // Temporaries that killed writers left: an earlier run's by its age, a
    // dead process's by its id, an earlier process's of this one's id (this
    // process's writers lock theirs). One at work stays.
    const auto leftOver = "." + cacheName + ".0123456789abcdef0.tmp";
    // Linux gives out no process id this high, so no running process can own the file.
    const auto deadWriters = "." + cacheName + ".999999999-0123456789abcdef0.tmp";
    const auto ours = "." + cacheName + "." + juce::String ((int) ::getpid()) + "-0123456789abcdef0.tmp";
    // Holds its lock for as long as the object lives, so it has to outlast the clearing and the
    // checks.
    const LockedTemporary atWork (cache.folder.getChildFile (juce::String::repeatedString ("cd", 32) + ".wav"));
    // Each name misses the pattern of a deletable file in some way: no hash, upper-case digits, a
    // sub-folder, or a temporary's ending without a writer's mark.
    const juce::String kept[] = { "notes.txt", juce::String::repeatedString ("AB", 32) + ".wav", "sub/" + cacheName,
                                  "." + cacheName + ".backup.tmp", "sub/" + deadWriters };

    cache.folder.getChildFile (cacheName).replaceWithText ("x");
    cache.folder.getChildFile (deadWriters).replaceWithText ("x");
    cache.folder.getChildFile (ours).replaceWithText ("x");
    cache.folder.getChildFile (leftOver).replaceWithText ("x");
    // The time is set after the text is written, since writing would make the file new again.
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
    EXPECT_FALSE (cache.folder.getChildFile (ours).exists());

    for (auto& name : kept)
        EXPECT_TRUE (cache.folder.getChildFile (name).existsAsFile()) << name;
    EXPECT_TRUE (atWork.getFile().existsAsFile());
}

TEST_F (SampleLoaderTest, CancelStopsALongStretch)
{
    // Thirty seconds of audio keep the stretch going past the status poll and the sleep below; a
    // stretch that ended sooner would fill slot 1 and fail the test.
    const auto file = audio ("long.wav", 30.0, sine (330.0));
    makeBox (context, 1, BoxType::loop, file.getFullPathName(), { { ids::tempoRatio, 0.8 } });

    ASSERT_TRUE (loader->startLoadBox (boxOf (context, 1), false));
    // Waits for the conversion's own status, so that cancel() lands in the stretch and not in the
    // reading before it.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return loader->getStatusTitle() == "Converting sample"; }, 20000));
    std::this_thread::sleep_for (std::chrono::milliseconds (100));

    loader->cancel();

    EXPECT_FALSE (loader->isThreadRunning());
    // A stretch cut short must leave neither a half-filled slot nor a cache file.
    EXPECT_EQ (slotOf (1), nullptr);
    EXPECT_TRUE (cacheFilesIn (cache.folder).empty());
}
} // namespace
} // namespace sampleLoaderJobsTest
