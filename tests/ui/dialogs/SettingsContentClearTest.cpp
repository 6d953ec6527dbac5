/*
 * Drives the settings dialog's two clear buttons from the click, through the question, to the
 * files on disk. The rig collects the questions instead of showing them, and a test answers by
 * calling them, so the state before and after an answer can be checked apart. After a yes, work
 * that cannot start yet waits on the content's timer: clearing the cache waits for the sample
 * loader, clearing the media database for its start-up load. Media database files are written
 * before the rig is built, because the processor loads them when it starts.
 */
#include "SettingsContentRig.h"

//==============================================================================
TEST (SettingsContentClearCache, DeletesOnlyCacheNamedFilesOnceTheLoaderIsIdle)
{
    // The answer matters independently of the loader: a no must leave everything alone, while a
    // yes must end in the same result whether the loader was idle, busy, or the dialog closed in
    // between.
    const struct
    {
        const char* name;
        bool loaderBusy;
        bool answer;
        bool closeAtOnce; // the dialog closed while the wait runs
    } rows[] = {
        { "idle loader", false, true, false },
        { "busy loader", true, true, false },
        { "closed while waiting", true, true, true },
        { "answered no", false, false, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Declared before the rig, so the folder is removed after the processor that uses it has
        // gone.
        const testSupport::ScopedTempFolder folder ("cache");
        const auto notes = folder.folder.getChildFile ("notes.txt");
        const auto cacheA = folder.folder.getChildFile (settingsContentTest::cacheNameA);
        const auto cacheB = folder.folder.getChildFile (settingsContentTest::cacheNameB);
        ASSERT_TRUE (settingsContentTest::writeBytes (notes, 100));
        ASSERT_TRUE (settingsContentTest::writeBytes (cacheA, 2000));
        ASSERT_TRUE (settingsContentTest::writeBytes (cacheB, 3000));

        settingsContentTest::Rig rig;
        const settingsContentTest::ScopedCacheFolder cache (rig.app(), folder.folder.getFullPathName());
        auto& loader = rig.processor->getSampleLoader();
        auto& c = *rig.content;

        // Whether cache files were still there at each hide of the spinner.
        std::vector<bool> hiddenWithFilesLeft;
        rig.onModal = [&] (ModalTypes type) {
            if (type == ModalTypes::HideSpinner)
                hiddenWithFilesLeft.push_back (cacheA.exists() || cacheB.exists());
        };

        rig.open();
        // The size covers the whole folder, notes.txt included: 5100 / 1024 is 4.98, shown as 5.0.
        // Once the cache files are gone, its 100 bytes remain.
        EXPECT_EQ (c.cacheSizeText, "5.0 KB"); // 5100 bytes

        if (row.loaderBusy)
        {
            // Job 2 waits for the audio device, which a headless processor never prepares.
            loader.startLoadAllBoxes();
            // Without a job in progress the waiting checks below would prove nothing.
            ASSERT_TRUE (loader.isBusy());
        }

        rig.click (c.clearCacheBtn);
        // The click has merely asked so far. Spinner, timer and deletion depend on the answer.
        ASSERT_EQ (rig.questions.size(), 1u);
        EXPECT_EQ (rig.questions[0].title, "Clear Cache");
        EXPECT_EQ (rig.questions[0].message, "Are you sure you want to clear the cache?");
        EXPECT_EQ (rig.questions[0].confirmText, "OK");
        EXPECT_TRUE (rig.modals.empty()) << "nothing before the answer";

        rig.questions[0].answer (row.answer);

        if (! row.answer)
        {
            EXPECT_TRUE (rig.modals.empty());
            EXPECT_FALSE (c.isClearingCache());
            EXPECT_FALSE (c.isTimerRunning());
            EXPECT_FALSE (c.clearCacheBtn.isDisabled());
            EXPECT_TRUE (cacheA.exists() && cacheB.exists() && notes.exists());
            continue;
        }

        ASSERT_EQ (rig.count (ModalTypes::ShowSpinner), 1);
        EXPECT_EQ (rig.modals[0].second["title"].toString(), "Clearing cache...");
        EXPECT_EQ (rig.modals[0].second["message"].toString(), "");
        // The button stays disabled until the clearing ends, so a second run cannot be started
        // meanwhile. The timer runs for an idle loader too.
        EXPECT_TRUE (c.clearCacheBtn.isDisabled());
        EXPECT_TRUE (c.isTimerRunning());
        EXPECT_EQ (c.getTimerInterval(), 100);

        // Closing does not destroy the content, which the rig still owns, so the clearing must
        // carry on and meet the same expectations below.
        if (row.closeAtOnce)
            rig.click (c.closeBtn);

        if (row.loaderBusy)
        {
            // Polls while the other job runs start nothing and hide nothing.
            c.timerCallback();
            c.timerCallback();
            EXPECT_TRUE (cacheA.exists() && cacheB.exists());
            EXPECT_EQ (rig.count (ModalTypes::HideSpinner), 0);
            EXPECT_TRUE (c.clearCacheBtn.isDisabled());
            // Lets the waiting load job finish, after which a later poll finds the loader free and
            // can start the deletion.
            loader.devicePrepared = true;
        }

        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&c] { return ! c.isClearingCache(); }, 10000));

        EXPECT_FALSE (cacheA.exists());
        EXPECT_FALSE (cacheB.exists());
        EXPECT_TRUE (notes.existsAsFile()) << "only cache-named files go";
        // Needed before the count below: an empty list would contain no bad entry either and pass
        // unnoticed.
        ASSERT_FALSE (hiddenWithFilesLeft.empty());
        EXPECT_EQ (std::count (hiddenWithFilesLeft.begin(), hiddenWithFilesLeft.end(), true), 0)
            << "the spinner hides only after the job ended";
        EXPECT_EQ (rig.count (ModalTypes::HideSpinner), 1);
        EXPECT_FALSE (c.clearCacheBtn.isDisabled());
        EXPECT_FALSE (c.isTimerRunning());
        EXPECT_EQ (c.cacheSizeText, "100 bytes");
        EXPECT_FALSE (loader.isBusy());
    }
}

// A question can stay open longer than the dialog that asked it. The rig keeps the answer
// callbacks, so they still run after the content is destroyed and must notice this instead of
// touching it.
TEST (SettingsContentClearCache, AnswerAfterTheContentWentDoesNothing)
{
    const testSupport::ScopedTempFolder folder ("cache");
    const auto cacheA = folder.folder.getChildFile (settingsContentTest::cacheNameA);
    ASSERT_TRUE (settingsContentTest::writeBytes (cacheA, 10));

    settingsContentTest::Rig rig;
    const settingsContentTest::ScopedCacheFolder cache (rig.app(), folder.folder.getFullPathName());
    rig.open();
    rig.click (rig.content->clearCacheBtn);
    // Both questions are raised before either is answered, so one run covers both callbacks.
    rig.click (rig.content->clearMediaDbBtn);
    ASSERT_EQ (rig.questions.size(), 2u);
    EXPECT_EQ (rig.questions[1].title, "Clear Media Database");

    rig.content.reset();

    for (auto& question : rig.questions)
        question.answer (true);

    EXPECT_TRUE (rig.modals.empty());
    EXPECT_TRUE (cacheA.exists());
    // No deletion job may have been handed to the loader either, since the processor is still
    // alive to run it.
    EXPECT_FALSE (rig.processor->getSampleLoader().isBusy());
}

//==============================================================================
TEST (SettingsContentClearMediaDb, DeletesTheFileAndNothingIsWrittenBack)
{
    for (const bool answer : { true, false })
    {
        SCOPED_TRACE (answer ? "yes" : "no");
        settingsContentTest::writeMediaDb();
        const auto file = settingsContentTest::mediaDbFile();

        {
            settingsContentTest::Rig rig;
            // The start-up load has to finish first, or the entry stored below could mix with the
            // loading and the count of 1 would not be stable.
            ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.processor->getContext().mediaDbLoaded.load(); }));
            ASSERT_EQ (settingsContentTest::mediaDbEntries (*rig.processor), 1u);

            // A change waiting to be saved at exit.
            rig.processor->getContext().mediaDb.store ("/music/two.wav", {});
            // A database with unsaved changes is the hard case, because the exit would write the
            // file again after its deletion.
            ASSERT_TRUE (rig.processor->getContext().mediaDb.isDirty());

            rig.open();
            EXPECT_NE (rig.content->mediaDbSizeText, "0 bytes");
            rig.click (rig.content->clearMediaDbBtn);
            ASSERT_EQ (rig.questions.size(), 1u);
            EXPECT_EQ (rig.questions[0].title, "Clear Media Database");
            EXPECT_EQ (rig.questions[0].message,
                       "This will delete the entire media database. All media folders will need to be scanned again.");
            EXPECT_EQ (rig.questions[0].confirmText, "OK");
            rig.questions[0].answer (answer);

            EXPECT_EQ (file.exists(), ! answer);
            // The loaded entry and the stored one make 1 + 1 = 2 after a no. A yes empties both.
            EXPECT_EQ (settingsContentTest::mediaDbEntries (*rig.processor), answer ? 0u : 2u);
            // Clearing also has to drop the unsaved mark, as that is what would trigger the save
            // at exit.
            EXPECT_EQ (rig.processor->getContext().mediaDb.isDirty(), ! answer);
            EXPECT_EQ (rig.content->mediaDbSizeText == "0 bytes", answer);
            // With the load already finished the answer acts at once, so nothing is left pending.
            EXPECT_FALSE (rig.content->isMediaDbClearPending());
        }

        // The Context is gone: it saved only what was left to save.
        EXPECT_EQ (file.exists(), ! answer);

        if (! answer)
        {
            SampleInfoCache reread;
            reread.load (file);
            // Read from disk by a separate cache: after a no, the entry stored in memory must have
            // been saved at exit.
            EXPECT_EQ (reread.entries.size(), 2u);
        }

        file.deleteRecursively();
    }
}

TEST (SettingsContentClearMediaDb, ASaveUnderWayDoesNotBringTheFileBack)
{
    settingsContentTest::writeMediaDb();
    const auto file = settingsContentTest::mediaDbFile();

    {
        settingsContentTest::Rig rig;
        auto& mediaDb = rig.processor->getContext().mediaDb;
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.processor->getContext().mediaDbLoaded.load(); }));

        // Enough records that the save is still writing when the answer comes.
        for (int i = 0; i < 20000; ++i)
            mediaDb.store ("/music/loop " + juce::String (i) + ".wav", {});

        rig.open();
        rig.click (rig.content->clearMediaDbBtn);
        ASSERT_EQ (rig.questions.size(), 1u);

        // Started right before the answer, so the clearing meets a save that is still running.
        mediaDb.saveInBackground();
        rig.questions[0].answer (true);
        // The check has to come after the save has ended, since a late write could otherwise
        // recreate the file unnoticed.
        mediaDb.waitForBackgroundSave();

        EXPECT_FALSE (file.exists());
        EXPECT_EQ (settingsContentTest::mediaDbEntries (*rig.processor), 0u);
    }

    // Checked again after the processor has gone, because its exit is the other moment at which
    // the file could be written.
    EXPECT_FALSE (file.exists());
    file.deleteRecursively();
}

TEST (SettingsContentClearMediaDb, DuringASlowStartUpLoadActsAfterIt)
{
    settingsContentTest::writeMediaDb();
    const auto file = settingsContentTest::mediaDbFile();
    juce::WaitableEvent release;
    // Installed before the rig, whose processor begins loading at construction. The load then
    // blocks until the signal, or for 20 seconds at most.
    const settingsContentTest::ScopedLoadHook hook ([&release] { release.wait (20000); });

    {
        settingsContentTest::Rig rig;

        // A failed assertion below still lets the load end before the processor waits for it.
        struct Releaser
        {
            juce::WaitableEvent& event;
            ~Releaser() { event.signal(); }
        } const releaser { release };

        auto& context = rig.processor->getContext();
        // Confirms that the hook really holds the load back.
        ASSERT_FALSE (context.mediaDbLoaded.load());

        rig.open();
        rig.click (rig.content->clearMediaDbBtn);
        ASSERT_EQ (rig.questions.size(), 1u);
        rig.questions[0].answer (true);

        // Not yet: the load would refill the database.
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_TRUE (rig.content->isMediaDbClearPending());
        EXPECT_TRUE (rig.content->isTimerRunning());
        // A poll during the load must leave both the file and the pending request as they are.
        rig.content->timerCallback();
        EXPECT_TRUE (file.existsAsFile());

        release.signal();
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return ! rig.content->isMediaDbClearPending(); }, 10000));

        EXPECT_TRUE (context.mediaDbLoaded.load());
        EXPECT_FALSE (file.exists());
        EXPECT_EQ (settingsContentTest::mediaDbEntries (*rig.processor), 0u) << "cleared after the load read the file";
        EXPECT_FALSE (context.mediaDb.isDirty());
        EXPECT_EQ (rig.content->mediaDbSizeText, "0 bytes");
        EXPECT_FALSE (rig.content->isTimerRunning());
    }

    EXPECT_FALSE (file.exists()) << "nothing written back at exit";
}
