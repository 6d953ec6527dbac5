/*
 * Opens the sample and loop choosers through a fake factory, answers them by hand and follows each
 * choice into the loader and the boxes it fills. Opening records a request, choose() supplies the
 * answer, and the tests then run the message loop until the callback has come or the loader is
 * idle. The lastLoopFolder setting links the choosers: a successful choice updates it, whether for
 * samples or loops, and the next chooser opens there. Besides the plain choices, the tests cover
 * cancelling, unreadable names, a busy loader and choosers destroyed while a load is under way.
 */
#include "processor/SampleFileChoosers.h"

#include "model/BoxKeys.h"
#include "model/ModalTypes.h"
#include "processor/LoaderHandOver.h"

#include "SampleToolsRig.h"
#include "support/FakeChooserFactory.h"
#include "support/UnreadableNames.h"

#include <filesystem>
#include <vector>

namespace ids = projectIdentifiers;
using testSupport::runMessageLoopUntil;

namespace sampleFileChoosersTest
{
namespace
{
using testSupport::FakeChooserFactory;

/** The choosers of a processor at 120 bpm, answered by hand. */
class SampleFileChoosersFixture : public sampleToolsRig::SampleToolsRig
{
protected:
    void SetUp() override
    {
        // Comes first: the processor, loader and context used below belong to the rig.
        SampleToolsRig::SetUp();

        auto factory = std::make_unique<FakeChooserFactory>();
        // Taken before the factory is moved into the choosers, which own it from then on. The
        // pointer must not be used once the choosers are reset.
        chooser = factory.get();
        // Made before the choosers, which are given a reference to it, and released after them in
        // releaseParts.
        handOver = std::make_unique<LoaderHandOver> (loader());
        choosers = std::make_unique<SampleFileChoosers> (*processor, *handOver, std::move (factory));

        // Notes the title of each spinner shown, so a test can tell which one an open call asked
        // for. The handler holds this, so it has to be unsubscribed before the fixture goes away.
        subscription = context().modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            if (type == ModalTypes::ShowSpinner)
                spinnerTitles.add (VarReader::readText (payload, ids::title, {}));
        });
    }

    void releaseParts() override
    {
        context().modalEvents.unsubscribe (subscription);
        // One test has already reset the choosers by this point; resetting an empty pointer does
        // nothing.
        choosers.reset();
        handOver.reset();
    }

    juce::String lastLoopFolder() { return context().settings.getProperty (ids::lastLoopFolder).toString(); }

    std::unique_ptr<LoaderHandOver> handOver;
    std::unique_ptr<SampleFileChoosers> choosers;
    FakeChooserFactory* chooser = nullptr;
    juce::StringArray spinnerTitles;
    int subscription = -1;
};
} // namespace
} // namespace sampleFileChoosersTest

using sampleFileChoosersTest::SampleFileChoosersFixture;

//==============================================================================
TEST_F (SampleFileChoosersFixture, CancellingAnyChooserAnswersOnceWithADefaultRecord)
{
    const auto before = lastLoopFolder();
    const auto audioPatterns = "*.wav;*.aif;*.aiff;*.mp3;*.ogg;*.caf";
    const auto folderTitle = "Please select the folder you want to load...";
    const auto aFile = files.folder.getChildFile ("not-a-folder.wav");
    // Written for real, so that a folder chooser given this answer meets an existing file and not
    // merely a missing path.
    writeWav (aFile, 1000);

    struct Row
    {
        const char* spinner;
        const char* title;
        juce::String patterns;
        // 21 in the file rows and 9 in the folder rows; the loop below uses the 9 to tell which
        // rows also get a file as their answer.
        int flags;
        std::function<void (SampleFileChoosers&, int&, bool&)> open;
    };

    // The callback it returns refers to the caller's own counter and flag, not to copies, so both
    // must stay alive until it has run.
    const auto single = [] (int& calls, bool& hadFile) { return [&] (SampleFile file) { ++calls; hadFile = file.hasFile; }; };

    const Row rows[] = {
        { "Opening samples", "Select sample audio file ...", audioPatterns, 21,
          [&] (SampleFileChoosers& t, int& calls, bool& hadFile) { t.openSampleFile (1, single (calls, hadFile)); } },
        { "Opening sample folder", folderTitle, {}, 9, [] (SampleFileChoosers& t, int& calls, bool& hadFile) {
             // This chooser also reports the boxes it filled, so a cancelled one must give an
             // empty list as well as a record without a file.
             t.openSampleDirectory (1, [&] (SampleFile file, juce::Array<int> boxes) {
                 ++calls;
                 hadFile = file.hasFile || ! boxes.isEmpty();
             });
         } },
        { "Opening loops", "Select loop audio file ...", audioPatterns, 21, [&] (SampleFileChoosers& t, int& calls, bool& hadFile) { t.openLoopFile (1, single (calls, hadFile)); } },
        { "Opening loop folder", folderTitle, {}, 9, [&] (SampleFileChoosers& t, int& calls, bool& hadFile) { t.openLoopDirectory (1, single (calls, hadFile)); } },
    };

    for (const auto& row : rows)
    {
        // Nothing chosen; for the folder choosers also a file instead of a folder.
        const std::vector<juce::Array<juce::File>> answers = row.flags == 9 ? std::vector<juce::Array<juce::File>> { {}, { aFile } }
                                                                            : std::vector<juce::Array<juce::File>> { {} };

        for (const auto& answer : answers)
        {
            SCOPED_TRACE (row.spinner);
            // Titles pile up over the rows, while the check below wants exactly the one from this
            // open.
            spinnerTitles.clear();
            int calls = 0;
            // Starts as true, so the check for false passes only if the callback really delivered
            // a record without a file.
            bool hadFile = true;

            row.open (*choosers, calls, hadFile);

            ASSERT_FALSE (chooser->requests.empty());
            const auto& request = chooser->requests.back();
            EXPECT_EQ (spinnerTitles, juce::StringArray { row.spinner });
            EXPECT_EQ (request.title, row.title);
            EXPECT_EQ (request.patterns, row.patterns);
            EXPECT_EQ (request.flags, row.flags);
            // Opening alone must not answer: the callback waits for the user's choice.
            EXPECT_EQ (calls, 0);

            chooser->choose (answer);
            // The condition is never met, so the loop runs for the full 30 ms. Stopping at the
            // first callback would miss a second one.
            runMessageLoopUntil ([] { return false; }, 30);

            EXPECT_EQ (calls, 1);
            EXPECT_FALSE (hadFile);
            // Cancelling must not start a job, nor move the folder that the next chooser opens in.
            EXPECT_FALSE (loader().isBusy());
            EXPECT_EQ (loader().getJobCode(), SampleLoader::idleJob);
            EXPECT_EQ (lastLoopFolder(), before);
        }
    }
}

// A chooser hands over names that are not strict UTF-8 as they are (each
// entry of a choice of several, a surrogate) or mended into other names:
// none of them reaches the loader or the folder the choosers open in.
TEST_F (SampleFileChoosersFixture, ChosenNamesThatAreNotStrictUtf8AreLeftOut)
{
    const auto kick = files.folder.getChildFile ("Kits").getChildFile ("kick.wav");
    writeWav (kick, 44100);
    const auto kits = kick.getParentDirectory().getFullPathName();
    const testSupport::ScopedByteNamedFolder odd ("sampleChoosers-odd");
    const juce::String before ("/before");
    // Goes up by two for each row, which looks at boxes first and first + 1, so nothing loaded by
    // an earlier row can be mistaken for this one's result.
    int first = 1;

    for (const auto& form : testSupport::unreadableForms())
    {
        // A file of such a name, and a folder of such a name with a file in it.
        const auto folderBytes = odd.path() + "/" + form.bytes;
        ASSERT_TRUE (std::filesystem::create_directory (folderBytes));
        const auto source = kick.getFullPathName().toStdString();
        ASSERT_TRUE (std::filesystem::copy_file (source, folderBytes + ".wav"));
        ASSERT_TRUE (std::filesystem::copy_file (source, folderBytes + "/snare.wav"));
        const auto oddFile = odd.child (form.bytes + ".wav");
        const auto inOddFolder = odd.child (form.bytes + "/snare.wav");
        const auto oddFolder = odd.child (form.bytes);
        // Makes sure JUCE can see all three entries under their odd names. Otherwise the rows
        // below would pass just because the files were not found.
        ASSERT_TRUE (oddFile.existsAsFile() && inOddFolder.existsAsFile() && oddFolder.isDirectory());

        enum class Open
        {
            sampleFiles,
            loopFiles,
            sampleFolder,
            loopFolder
        };

        const struct
        {
            const char* label;
            Open open;
            // oddFile has the unreadable name itself, while inOddFolder is a plain "snare.wav"
            // below a folder with such a name; both have to be left out.
            juce::Array<juce::File> answer;
            bool kickLoaded;
        } rows[] = {
            { "sample files beside a readable one", Open::sampleFiles, { oddFile, kick }, true },
            { "sample files alone", Open::sampleFiles, { oddFile, inOddFolder }, false },
            { "loop files beside a readable one", Open::loopFiles, { inOddFolder, kick }, true },
            { "loop files alone", Open::loopFiles, { oddFile }, false },
            { "a sample folder", Open::sampleFolder, { oddFolder }, false },
            { "a loop folder", Open::loopFolder, { oddFolder }, false },
        };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (form.label) + ", " + row.label);
            // Set back for each row, because a row that loads the kick changes it to the Kits
            // folder.
            context().settings.setProperty (ids::lastLoopFolder, before, nullptr);
            int calls = 0;
            SampleFile loaded;
            const auto done = [&] (SampleFile file) { ++calls; loaded = file; };

            if (row.open == Open::sampleFiles)
                choosers->openSampleFile (first, done);
            else if (row.open == Open::loopFiles)
                choosers->openLoopFile (first, done);
            else if (row.open == Open::sampleFolder)
                choosers->openSampleDirectory (first, [&] (SampleFile file, juce::Array<int>) { done (file); });
            else
                choosers->openLoopDirectory (first, done);

            chooser->choose (row.answer);

            // The callback has to come even when every chosen name was left out, so the wait is
            // the same for all rows.
            ASSERT_TRUE (runMessageLoopUntil ([&] { return calls > 0; }, 30000));
            // The next row opens a chooser at once, so the loader must be done with this one
            // first.
            ASSERT_TRUE (waitIdle());
            EXPECT_EQ (calls, 1);
            EXPECT_EQ (loaded.hasFile, row.kickLoaded);
            // The kick is second in its answers but lands in the first box: a name that is left
            // out does not use up a box.
            EXPECT_EQ (BoxKeys::getFilePath (box (first)), row.kickLoaded ? kick.getFullPathName() : juce::String());
            EXPECT_EQ (BoxKeys::getFilePath (box (first + 1)), juce::String());
            EXPECT_EQ (lastLoopFolder(), row.kickLoaded ? kits : before);
            first += 2;
        }
    }
}

TEST_F (SampleFileChoosersFixture, ChosenSampleFilesBecomeJobFiveInTheirOrder)
{
    const auto kits = files.folder.getChildFile ("x").getChildFile ("Kits");
    const auto kick = kits.getChildFile ("kick.wav");
    const auto snare = kits.getChildFile ("snare.wav");
    writeWav (kick, 4410);
    writeWav (snare, 4410);

    const auto first = 9;
    // The box after the first is asked for rather than taken as first + 1, and the check below
    // makes sure that there is a later one.
    const auto second = boxTools->nextBoxNumber (first);
    ASSERT_GT (second, first);

    int calls = 0;
    SampleFile loaded;
    choosers->openSampleFile (first, [&] (SampleFile file) { ++calls; loaded = file; });
    chooser->choose ({ kick, snare });

    // The folder is already remembered when choose() returns, before the message loop has run and
    // the callback has come.
    EXPECT_EQ (lastLoopFolder(), kits.getFullPathName());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return calls > 0; }, 30000));
    EXPECT_EQ (calls, 1);
    // Two files were chosen, but there is one callback and it carries the record of the first.
    EXPECT_EQ (loaded.filePath, kick.getFullPathName());

    EXPECT_EQ (BoxKeys::getType (box (first)), BoxType::sample);
    EXPECT_EQ (BoxKeys::getFilePath (box (first)), kick.getFullPathName());
    EXPECT_EQ (BoxKeys::getType (box (second)), BoxType::sample);
    EXPECT_EQ (BoxKeys::getFilePath (box (second)), snare.getFullPathName());
}

TEST_F (SampleFileChoosersFixture, AChosenLoopFolderBecomesJobEightAndItsParentIsRemembered)
{
    const auto loops = files.folder.getChildFile ("x").getChildFile ("Loops");
    const auto drums = loops.getChildFile ("Drums");
    const auto groove = drums.getChildFile ("groove.wav");
    writeWav (groove, 44100);

    int calls = 0;
    SampleFile loaded;
    choosers->openLoopDirectory (17, [&] (SampleFile file) { ++calls; loaded = file; });
    EXPECT_EQ (chooser->requests.back().flags, 9);
    chooser->choose ({ drums });

    // For a chosen folder the setting gets its parent, so choosing x/Loops/Drums stores x/Loops.
    // For chosen files it is the folder that holds them.
    EXPECT_EQ (lastLoopFolder(), loops.getFullPathName());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return calls > 0; }, 30000));
    EXPECT_EQ (loaded.filePath, groove.getFullPathName());
    EXPECT_EQ (BoxKeys::getType (box (17)), BoxType::loop);
    EXPECT_EQ (BoxKeys::getFilePath (box (17)), groove.getFullPathName());
}

TEST_F (SampleFileChoosersFixture, ASampleChoiceMovesWhereTheLoopChooserOpensAndBack)
{
    const auto samples = files.folder.getChildFile ("Samples");
    const auto loops = files.folder.getChildFile ("Loops");
    writeWav (samples.getChildFile ("k.wav"), 4410);
    writeWav (loops.getChildFile ("l.wav"), 44100);

    // No callback is passed, so there is no call to count and the test waits for the loader to
    // become idle instead.
    choosers->openSampleFile (1, nullptr);
    chooser->choose ({ samples.getChildFile ("k.wav") });
    ASSERT_TRUE (waitIdle());

    choosers->openLoopFile (2, nullptr);
    EXPECT_EQ (chooser->requests.back().startFolder, samples.getFullPathName());
    chooser->choose ({ loops.getChildFile ("l.wav") });
    ASSERT_TRUE (waitIdle());

    // Never answered: the request alone shows where the chooser would open.
    choosers->openSampleDirectory (3, nullptr);
    EXPECT_EQ (chooser->requests.back().startFolder, loops.getFullPathName());
}

TEST_F (SampleFileChoosersFixture, StartFolderFromLastLoopFolder)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Two of the rows fall back to the documents folder, which a bare test machine may not have
    // yet.
    ASSERT_TRUE (documents.createDirectory());
    const auto existing = files.folder.getChildFile ("Kits");
    ASSERT_TRUE (existing.createDirectory());
    const auto aFile = files.folder.getChildFile ("kick.wav");
    writeWav (aFile, 1000);

    const auto backslashed = existing.getFullPathName().replaceCharacter ('/', '\\');

    struct Row
    {
        const char* name;
        juce::String stored;
        juce::String start;
        juce::String storedAfter;
    };
    // Three outcomes: an existing folder is used, with backslashes turned round for the chooser
    // only; a missing folder or a file gives no start folder and leaves the setting alone; a
    // Windows path or an empty setting gives the documents folder and stores it.
    const Row rows[] = {
        { "an existing folder", existing.getFullPathName(), existing.getFullPathName(), existing.getFullPathName() },
        { "the same with backslashes", backslashed, existing.getFullPathName(), backslashed },
        { "a folder that is gone", files.folder.getChildFile ("Gone").getFullPathName(), {}, files.folder.getChildFile ("Gone").getFullPathName() },
        { "a file", aFile.getFullPathName(), {}, aFile.getFullPathName() },
        { "a Windows path", "C:\\Kits", documents.getFullPathName(), documents.getFullPathName() },
        { "nothing", {}, documents.getFullPathName(), documents.getFullPathName() },
    };

    for (const auto& row : rows)
    {
        context().settings.setProperty (ids::lastLoopFolder, row.stored, nullptr);
        EXPECT_EQ (choosers->getBrowseFolder(), row.start) << row.name;
        EXPECT_EQ (lastLoopFolder(), row.storedAfter) << row.name;
    }

    // The same fallback once more through a real open call, to show that the chooser's request
    // uses what getBrowseFolder answers.
    context().settings.setProperty (ids::lastLoopFolder, "C:\\Kits", nullptr);
    choosers->openLoopFile (1, nullptr);
    EXPECT_EQ (chooser->requests.back().startFolder, documents.getFullPathName());
}

TEST_F (SampleFileChoosersFixture, AChoiceWhileTheLoaderIsBusyRunsAfterTheRunningJob)
{
    const auto kick = files.folder.getChildFile ("kick.wav");
    writeWav (kick, 4410);

    // Job 2 waits for the audio device, which is not there yet.
    loader().devicePrepared = false;
    loader().startLoadAllBoxes();
    ASSERT_TRUE (loader().isBusy());
    // Kept to show that the waiting choice does not overwrite the status of the job that is
    // running.
    const auto title = loader().getStatusTitle();
    const auto text = loader().getStatusText();

    int calls = 0;
    SampleFile loaded;
    choosers->openSampleFile (5, [&] (SampleFile file) { ++calls; loaded = file; });
    chooser->choose ({ kick });

    runMessageLoopUntil ([] { return false; }, 350); // a few retries
    EXPECT_EQ (loader().getJobCode(), SampleLoader::loadAllBoxesJob);
    EXPECT_EQ (loader().getStatusTitle(), title);
    EXPECT_EQ (loader().getStatusText(), text);
    EXPECT_EQ (calls, 0);

    // Lets the running job go on; once it is done, the waiting choice gets its turn and its
    // callback comes.
    loader().devicePrepared = true;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return calls > 0; }, 30000));
    EXPECT_EQ (loaded.filePath, kick.getFullPathName());
    EXPECT_EQ (BoxKeys::getFilePath (box (5)), kick.getFullPathName());
}

TEST_F (SampleFileChoosersFixture, ALoaderCompletionAfterTheChoosersAreGoneCallsNobody)
{
    const auto kick = files.folder.getChildFile ("kick.wav");
    writeWav (kick, 4410);

    int calls = 0;
    choosers->openSampleFile (5, [&] (SampleFile) { ++calls; });
    chooser->choose ({ kick });
    // The message loop has not run since the choice, so the callback is still to come when the
    // choosers go. The hand-over and the loader stay alive, and the job can finish.
    choosers.reset();

    ASSERT_TRUE (waitIdle());
    // Gives a late callback another 50 ms to show itself after the loader has become idle.
    runMessageLoopUntil ([] { return false; }, 50);
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (BoxKeys::getFilePath (box (5)), kick.getFullPathName()); // the job itself ran
}
