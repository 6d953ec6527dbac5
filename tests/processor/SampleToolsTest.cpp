#include "processor/TsAudioProcessor.h"
#include "engine/samples/BoxTools.h"
#include "processor/SampleTools.h"
#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "model/VarReader.h"

#include "support/AudioHelpers.h"
#include "support/FakeChooserFactory.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace ids = projectIdentifiers;

namespace
{
using testSupport::runMessageLoopUntil;
using testSupport::ScopedTempFolder;

constexpr double toolsRate = 44100.0;

/** A mono sine of frames frames, with optional metadata (e.g. "ISFT"). */
void writeWav (const juce::File& file, int frames, const juce::StringPairArray& metadata = {})
{
    file.getParentDirectory().createDirectory();
    juce::AudioBuffer<float> buffer (1, frames);

    for (int i = 0; i < frames; ++i)
        buffer.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / toolsRate));

    ASSERT_TRUE (testSupport::writeWav16 (file, buffer, toolsRate, metadata));
}

using testSupport::FakeChooserFactory;

/** A processor with the default project at 120 bpm and sample tools answered by hand. */
class SampleToolsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<TsAudioProcessor>();
        ASSERT_TRUE (runMessageLoopUntil ([this] { return context().mediaDbLoaded.load(); }, 10000));
        context().replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context().settings.setProperty (ids::bpm, 120, nullptr);

        auto factory = std::make_unique<FakeChooserFactory>();
        chooser = factory.get();
        tools = std::make_unique<SampleTools> (*processor, std::move (factory));
        boxTools = std::make_unique<BoxTools> (context());

        subscription = context().modalEvents.subscribe ([this] (ModalTypes type, juce::var payload)
        {
            if (type == ModalTypes::ShowSpinner)
                spinnerTitles.add (VarReader::readText (payload, ids::title, {}));
        });
    }

    void TearDown() override
    {
        context().modalEvents.unsubscribe (subscription);
        tools.reset();
        waitIdle();
        processor.reset();
    }

    Context& context() { return processor->getContext(); }
    SampleLoader& loader() { return processor->getSampleLoader(); }

    bool waitIdle (int timeoutMs = 60000)
    {
        return runMessageLoopUntil ([this] { return ! loader().isBusy() && ! loader().isThreadRunning(); }, timeoutMs);
    }

    juce::String lastLoopFolder() { return context().settings.getProperty (ids::lastLoopFolder).toString(); }

    juce::var box (int id) { return context().getBoxData (id); }

    /** What a drop onto the grid leaves: the file loaded into box id as a sample box. */
    void dropSample (int id, const juce::File& file)
    {
        const auto result = tools->loadIntoBox (file, id);
        ASSERT_FALSE (result.hasError) << result.errorMessage;
        boxTools->writeSampleToBox (id, result, static_cast<int> (BoxType::sample), false);
    }

    ScopedTempFolder files { "SampleTools" };
    std::unique_ptr<TsAudioProcessor> processor;
    std::unique_ptr<SampleTools> tools;
    std::unique_ptr<BoxTools> boxTools;
    FakeChooserFactory* chooser = nullptr;
    juce::StringArray spinnerTitles;
    int subscription = -1;
};

/** Records every conversion pass; the first one can be held until released. */
struct PassRecorder
{
    std::function<void (juce::Array<int>)> hook (SampleTools& tools, bool holdFirst)
    {
        return [this, &tools, holdFirst] (juce::Array<int> ids)
        {
            bool first;

            {
                const std::lock_guard<std::mutex> guard (lock);
                passes.push_back (ids);
                first = passes.size() == 1;
            }

            flagDuringPass = flagSource != nullptr ? flagSource->load() : -1;

            while (holdFirst && first && ! released.load())
                juce::Thread::sleep (1);

            if (throwInPass)
                throw std::runtime_error ("broken pass");

            juce::ignoreUnused (tools);
        };
    }

    std::vector<juce::Array<int>> getPasses()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return passes;
    }

    std::mutex lock;
    std::vector<juce::Array<int>> passes;
    std::atomic<bool> released { false };
    std::atomic<int> flagDuringPass { -1 };
    std::atomic<int>* flagSource = nullptr;
    bool throwInPass = false;
};
} // namespace

//==============================================================================
TEST_F (SampleToolsFixture, CancellingAnyChooserAnswersOnceWithADefaultRecord)
{
    const auto before = lastLoopFolder();
    const auto audioPatterns = "*.wav;*.aif;*.aiff;*.mp3;*.ogg;*.caf";
    const auto folderTitle = "Please select the folder you want to load...";
    const auto aFile = files.folder.getChildFile ("not-a-folder.wav");
    writeWav (aFile, 1000);

    struct Row
    {
        const char* spinner;
        const char* title;
        juce::String patterns;
        int flags;
        std::function<void (SampleTools&, int&, bool&)> open;
    };

    const auto single = [] (int& calls, bool& hadFile) { return [&] (SampleFile file) { ++calls; hadFile = file.hasFile; }; };

    const Row rows[] = {
        { "Opening samples", "Select sample audio file ...", audioPatterns, 21,
          [&] (SampleTools& t, int& calls, bool& hadFile) { t.openSampleFile (1, single (calls, hadFile)); } },
        { "Opening sample folder", folderTitle, {}, 9,
          [] (SampleTools& t, int& calls, bool& hadFile)
          {
              t.openSampleDirectory (1, [&] (SampleFile file, juce::Array<int> boxes)
              {
                  ++calls;
                  hadFile = file.hasFile || ! boxes.isEmpty();
              });
          } },
        { "Opening loops", "Select loop audio file ...", audioPatterns, 21,
          [&] (SampleTools& t, int& calls, bool& hadFile) { t.openLoopFile (1, single (calls, hadFile)); } },
        { "Opening loop folder", folderTitle, {}, 9,
          [&] (SampleTools& t, int& calls, bool& hadFile) { t.openLoopDirectory (1, single (calls, hadFile)); } },
    };

    for (const auto& row : rows)
    {
        // Nothing chosen; for the folder choosers also a file instead of a folder.
        const std::vector<juce::Array<juce::File>> answers = row.flags == 9 ? std::vector<juce::Array<juce::File>> { {}, { aFile } }
                                                                            : std::vector<juce::Array<juce::File>> { {} };

        for (const auto& answer : answers)
        {
            SCOPED_TRACE (row.spinner);
            spinnerTitles.clear();
            int calls = 0;
            bool hadFile = true;

            row.open (*tools, calls, hadFile);

            ASSERT_FALSE (chooser->requests.empty());
            const auto& request = chooser->requests.back();
            EXPECT_EQ (spinnerTitles, juce::StringArray { row.spinner });
            EXPECT_EQ (request.title, row.title);
            EXPECT_EQ (request.patterns, row.patterns);
            EXPECT_EQ (request.flags, row.flags);
            EXPECT_EQ (calls, 0);

            chooser->choose (answer);
            runMessageLoopUntil ([] { return false; }, 30);

            EXPECT_EQ (calls, 1);
            EXPECT_FALSE (hadFile);
            EXPECT_FALSE (loader().isBusy());
            EXPECT_EQ (loader().getJobCode(), SampleLoader::idleJob);
            EXPECT_EQ (lastLoopFolder(), before);
        }
    }
}

TEST_F (SampleToolsFixture, ChosenSampleFilesBecomeJobFiveInTheirOrder)
{
    const auto kits = files.folder.getChildFile ("x").getChildFile ("Kits");
    const auto kick = kits.getChildFile ("kick.wav");
    const auto snare = kits.getChildFile ("snare.wav");
    writeWav (kick, 4410);
    writeWav (snare, 4410);

    const auto first = 9;
    const auto second = boxTools->nextBoxNumber (first);
    ASSERT_GT (second, first);

    int calls = 0;
    SampleFile loaded;
    tools->openSampleFile (first, [&] (SampleFile file) { ++calls; loaded = file; });
    chooser->choose ({ kick, snare });

    EXPECT_EQ (lastLoopFolder(), kits.getFullPathName());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return calls > 0; }, 30000));
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (loaded.filePath, kick.getFullPathName());

    EXPECT_EQ (BoxKeys::getType (box (first)), BoxType::sample);
    EXPECT_EQ (BoxKeys::getFilePath (box (first)), kick.getFullPathName());
    EXPECT_EQ (BoxKeys::getType (box (second)), BoxType::sample);
    EXPECT_EQ (BoxKeys::getFilePath (box (second)), snare.getFullPathName());
}

TEST_F (SampleToolsFixture, AChosenLoopFolderBecomesJobEightAndItsParentIsRemembered)
{
    const auto loops = files.folder.getChildFile ("x").getChildFile ("Loops");
    const auto drums = loops.getChildFile ("Drums");
    const auto groove = drums.getChildFile ("groove.wav");
    writeWav (groove, 44100);

    int calls = 0;
    SampleFile loaded;
    tools->openLoopDirectory (17, [&] (SampleFile file) { ++calls; loaded = file; });
    EXPECT_EQ (chooser->requests.back().flags, 9);
    chooser->choose ({ drums });

    EXPECT_EQ (lastLoopFolder(), loops.getFullPathName());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return calls > 0; }, 30000));
    EXPECT_EQ (loaded.filePath, groove.getFullPathName());
    EXPECT_EQ (BoxKeys::getType (box (17)), BoxType::loop);
    EXPECT_EQ (BoxKeys::getFilePath (box (17)), groove.getFullPathName());
}

TEST_F (SampleToolsFixture, ASampleChoiceMovesWhereTheLoopChooserOpensAndBack)
{
    const auto samples = files.folder.getChildFile ("Samples");
    const auto loops = files.folder.getChildFile ("Loops");
    writeWav (samples.getChildFile ("k.wav"), 4410);
    writeWav (loops.getChildFile ("l.wav"), 44100);

    tools->openSampleFile (1, nullptr);
    chooser->choose ({ samples.getChildFile ("k.wav") });
    ASSERT_TRUE (waitIdle());

    tools->openLoopFile (2, nullptr);
    EXPECT_EQ (chooser->requests.back().startFolder, samples.getFullPathName());
    chooser->choose ({ loops.getChildFile ("l.wav") });
    ASSERT_TRUE (waitIdle());

    tools->openSampleDirectory (3, nullptr);
    EXPECT_EQ (chooser->requests.back().startFolder, loops.getFullPathName());
}

TEST_F (SampleToolsFixture, StartFolderFromLastLoopFolder)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    ASSERT_TRUE (documents.createDirectory());
    const auto existing = files.folder.getChildFile ("Kits");
    ASSERT_TRUE (existing.createDirectory());
    const auto aFile = files.folder.getChildFile ("kick.wav");
    writeWav (aFile, 1000);

    const auto backslashed = existing.getFullPathName().replaceCharacter ('/', '\\');

    struct Row { const char* name; juce::String stored; juce::String start; juce::String storedAfter; };
    const Row rows[] = {
        { "an existing folder", existing.getFullPathName(), existing.getFullPathName(), existing.getFullPathName() },
        { "the same with backslashes", backslashed, existing.getFullPathName(), backslashed },
        { "a folder that is gone", files.folder.getChildFile ("Gone").getFullPathName(), {},
          files.folder.getChildFile ("Gone").getFullPathName() },
        { "a file", aFile.getFullPathName(), {}, aFile.getFullPathName() },
        { "a Windows path", "C:\\Kits", documents.getFullPathName(), documents.getFullPathName() },
        { "nothing", {}, documents.getFullPathName(), documents.getFullPathName() },
    };

    for (const auto& row : rows)
    {
        context().settings.setProperty (ids::lastLoopFolder, row.stored, nullptr);
        EXPECT_EQ (tools->getBrowseFolder(), row.start) << row.name;
        EXPECT_EQ (lastLoopFolder(), row.storedAfter) << row.name;
    }

    context().settings.setProperty (ids::lastLoopFolder, "C:\\Kits", nullptr);
    tools->openLoopFile (1, nullptr);
    EXPECT_EQ (chooser->requests.back().startFolder, documents.getFullPathName());
}

TEST_F (SampleToolsFixture, AChoiceWhileTheLoaderIsBusyRunsAfterTheRunningJob)
{
    const auto kick = files.folder.getChildFile ("kick.wav");
    writeWav (kick, 4410);

    // Job 2 waits for the audio device, which is not there yet.
    loader().devicePrepared = false;
    loader().startLoadAllBoxes();
    ASSERT_TRUE (loader().isBusy());
    const auto title = loader().getStatusTitle();
    const auto text = loader().getStatusText();

    int calls = 0;
    SampleFile loaded;
    tools->openSampleFile (5, [&] (SampleFile file) { ++calls; loaded = file; });
    chooser->choose ({ kick });

    runMessageLoopUntil ([] { return false; }, 350); // a few retries
    EXPECT_EQ (loader().getJobCode(), SampleLoader::loadAllBoxesJob);
    EXPECT_EQ (loader().getStatusTitle(), title);
    EXPECT_EQ (loader().getStatusText(), text);
    EXPECT_EQ (calls, 0);

    loader().devicePrepared = true;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return calls > 0; }, 30000));
    EXPECT_EQ (loaded.filePath, kick.getFullPathName());
    EXPECT_EQ (BoxKeys::getFilePath (box (5)), kick.getFullPathName());
}

TEST_F (SampleToolsFixture, ALoaderCompletionAfterTheToolsAreGoneCallsNobody)
{
    const auto kick = files.folder.getChildFile ("kick.wav");
    writeWav (kick, 4410);

    int calls = 0;
    tools->openSampleFile (5, [&] (SampleFile) { ++calls; });
    chooser->choose ({ kick });
    tools.reset();

    ASSERT_TRUE (waitIdle());
    runMessageLoopUntil ([] { return false; }, 50);
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (BoxKeys::getFilePath (box (5)), kick.getFullPathName()); // the job itself ran
}

//==============================================================================
TEST_F (SampleToolsFixture, ASecondConversionRequestOnlyCallsBack)
{
    const auto kick = files.folder.getChildFile ("hit.wav");
    writeWav (kick, 44100, [] { juce::StringPairArray m; m.set ("ISFT", "{\"type\":\"loop\"}"); return m; }());
    dropSample (3, kick);

    PassRecorder recorder;
    recorder.flagSource = &context().loaderBusy;
    tools->conversionPass = recorder.hook (*tools, true);

    int firstDone = 0, secondDone = 0;
    tools->autoConvertToLoopsAsync ({ 1, 2 }, [&] { ++firstDone; });
    tools->autoConvertToLoopsAsync ({ 3 }, [&] { ++secondDone; });

    ASSERT_TRUE (runMessageLoopUntil ([&] { return secondDone > 0; }, 30000));
    EXPECT_EQ (firstDone, 0);
    EXPECT_TRUE (tools->isBusy());
    EXPECT_EQ (context().loaderBusy.load(), 1);
    EXPECT_EQ (BoxKeys::getType (box (3)), BoxType::sample);

    // The pass has begun (and seen the flag) before the loader job starts.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return recorder.flagDuringPass.load() != -1; }, 30000));

    // A loader job that ends meanwhile leaves the conversion's flag up.
    ASSERT_TRUE (loader().startLoadBox (box (3), false));
    ASSERT_TRUE (waitIdle());
    EXPECT_EQ (context().loaderBusy.load(), 1);

    recorder.released = true;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return firstDone > 0; }, 30000));
    EXPECT_EQ (secondDone, 1);
    EXPECT_EQ (recorder.flagDuringPass.load(), 1);
    ASSERT_EQ (recorder.getPasses().size(), 1u);
    EXPECT_EQ (recorder.getPasses()[0], (juce::Array<int> { 1, 2 }));
    EXPECT_EQ (BoxKeys::getType (box (3)), BoxType::sample);
    EXPECT_FALSE (tools->isBusy());
    EXPECT_EQ (context().loaderBusy.load(), 0);
}

TEST_F (SampleToolsFixture, FlagsClearBeforeOnDoneWhichMayStartTheNextConversion)
{
    PassRecorder recorder;
    tools->conversionPass = recorder.hook (*tools, false);

    bool busyInDone = true;
    int flagInDone = -1;
    bool secondAccepted = false;
    int secondDone = 0;

    tools->autoConvertToLoopsAsync ({ 1 }, [&]
    {
        busyInDone = tools->isBusy();
        flagInDone = context().loaderBusy.load();
        tools->autoConvertToLoopsAsync ({ 7 }, [&] { ++secondDone; });
        secondAccepted = tools->isBusy();
    });

    ASSERT_TRUE (runMessageLoopUntil ([&] { return secondDone > 0; }, 30000));
    EXPECT_FALSE (busyInDone);
    EXPECT_EQ (flagInDone, 0);
    EXPECT_TRUE (secondAccepted);
    ASSERT_EQ (recorder.getPasses().size(), 2u);
    EXPECT_EQ (recorder.getPasses()[1], (juce::Array<int> { 7 }));
    EXPECT_FALSE (tools->isBusy());
    EXPECT_EQ (context().loaderBusy.load(), 0);
}

TEST_F (SampleToolsFixture, AnExceptionInThePassStillReachesOnDone)
{
    PassRecorder recorder;
    recorder.throwInPass = true;
    tools->conversionPass = recorder.hook (*tools, false);

    int done = 0;
    tools->autoConvertToLoopsAsync ({ 1 }, [&] { ++done; });

    ASSERT_TRUE (runMessageLoopUntil ([&] { return done > 0; }, 30000));
    EXPECT_FALSE (tools->isBusy());
    EXPECT_EQ (context().loaderBusy.load(), 0);
}

TEST_F (SampleToolsFixture, DestroyedWithAQueuedFinishStep)
{
    PassRecorder recorder;
    tools->conversionPass = recorder.hook (*tools, false);

    int done = 0;
    tools->autoConvertToLoopsAsync ({ 1 }, [&] { ++done; });
    EXPECT_EQ (context().loaderBusy.load(), 1);

    // The destructor joins the worker, which has posted its finish step by then.
    tools.reset();
    EXPECT_EQ (context().loaderBusy.load(), 0);

    runMessageLoopUntil ([] { return false; }, 100);
    EXPECT_EQ (done, 0);
    EXPECT_EQ (recorder.getPasses().size(), 1u);
    EXPECT_EQ (context().loaderBusy.load(), 0);
}

//==============================================================================
TEST_F (SampleToolsFixture, ClassifySampleFilesDecidesInItsOrder)
{
    context().settings.setProperty (ids::autoConvertTempo, false, nullptr);

    const auto meta = [] (const char* type)
    {
        juce::StringPairArray values;
        values.set ("ISFT", juce::String ("{\"type\":\"") + type + "\"}");
        return values;
    };

    // 4 bars at 120 bpm are 8 s = 352800 frames.
    enum class Record { none, loop, oneShot };

    struct Row
    {
        const char* name;
        const char* path;
        int frames;
        juce::StringPairArray metadata;
        Record record;
        BoxType type;
    };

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
            context().mediaDb.entries[file.getFullPathName()] = entry;
        }

        ids.add (id++);
    }

    ids.add (200); // an empty box is passed over

    tools->classifySampleFiles (ids);

    for (int i = 0; i < (int) std::size (rows); ++i)
        EXPECT_EQ (BoxKeys::getType (box (i + 1)), rows[i].type) << rows[i].name;

    EXPECT_EQ (tools->getLoopBoxIds(), (juce::Array<int> { 9 })); // only the classifier's own answer
}

TEST_F (SampleToolsFixture, TheTempoStepBringsNewLoopsToTheProjectTempo)
{
    const auto file = files.folder.getChildFile ("Loops").getChildFile ("groove_120bpm.wav");
    writeWav (file, 352800);

    for (const auto autoConvert : { true, false })
    {
        SCOPED_TRACE (autoConvert ? "autoConvertTempo on" : "autoConvertTempo off");
        const auto id = autoConvert ? 1 : 2;
        context().settings.setProperty (ids::bpm, 100, nullptr);
        context().settings.setProperty (ids::autoConvertTempo, autoConvert, nullptr);
        dropSample (id, file);
        ASSERT_FALSE (VarReader::hasProperty (box (id), ids::tempoRatio));

        tools->classifySampleFiles ({ id });

        EXPECT_EQ (BoxKeys::getType (box (id)), BoxType::loop);
        EXPECT_EQ (BoxKeys::getObpm (box (id)), 120);

        if (autoConvert)
        {
            EXPECT_DOUBLE_EQ ((double) VarReader::getProperty (box (id), ids::tempoRatio), 1.2);
            EXPECT_EQ (BoxKeys::getBpm (box (id)), 100);

            // Reloaded at the new tempo: 8 s at 120 bpm last 9.6 s at 100.
            const juce::ScopedLock lock (context().slotLock);
            const auto index = context().getSlot (id).bufferIndex;
            ASSERT_GE (index, 0);
            EXPECT_NEAR (context().loadedSamples[(size_t) index].duration, 9.6, 0.05);
        }
        else
        {
            EXPECT_FALSE (VarReader::hasProperty (box (id), ids::tempoRatio));
            EXPECT_EQ (BoxKeys::getBpm (box (id)), 120);
        }
    }
}

/** The real pass on its worker while the message thread reads the project:
    the boxes change on the message thread only, and onDone sees them changed.
*/
TEST_F (SampleToolsFixture, TheConversionWorkerChangesBoxesOnlyOnTheMessageThread)
{
    context().settings.setProperty (ids::bpm, 100, nullptr);
    context().settings.setProperty (ids::autoConvertTempo, true, nullptr);

    const auto file = files.folder.getChildFile ("Loops").getChildFile ("groove_120bpm.wav");
    writeWav (file, 352800);
    dropSample (1, file);
    dropSample (2, file);

    const auto converted = [this] {
        for (const auto id : { 1, 2 })
            if (BoxKeys::getType (box (id)) != BoxType::loop || BoxKeys::getBpm (box (id)) != 100
                || ! VarReader::hasProperty (box (id), ids::tempoRatio))
                return false;

        return true;
    };

    const auto readBoxes = [this] {
        juce::int64 length = 0;

        for (int id = 1; id <= 64; ++id)
            if (auto* object = box (id).getDynamicObject())
                for (const auto& property : object->getProperties())
                    length += property.value.toString().length();

        return length;
    };

    bool done = false, convertedInDone = false;
    tools->autoConvertToLoopsAsync ({ 1, 2 }, [&] { done = true; convertedInDone = converted(); });

    ASSERT_TRUE (runMessageLoopUntil ([&] { readBoxes(); return done; }, 60000));
    EXPECT_TRUE (convertedInDone);
    EXPECT_EQ (BoxKeys::getObpm (box (1)), 120);
    EXPECT_DOUBLE_EQ ((double) VarReader::getProperty (box (2), ids::tempoRatio), 1.2);
    EXPECT_FALSE (VarReader::hasProperty (box (1), ids::error));
}

TEST_F (SampleToolsFixture, EnvelopeOfABoxSlot)
{
    SampleEnvelope envelope;
    envelope.valid = true;

    tools->computeEnvelope (1, envelope); // no slot
    EXPECT_FALSE (envelope.valid);

    const auto file = files.folder.getChildFile ("tone.wav");
    writeWav (file, 44100);
    dropSample (1, file);
    tools->computeEnvelope (1, envelope);
    EXPECT_TRUE (envelope.valid);

    // A steady tone: every bin close to the loudest (bins hold partial periods).
    for (int bin = 1; bin < SampleEnvelope::numBins - 1; ++bin)
        EXPECT_GT (envelope.rms[(size_t) bin], 0.85f) << bin;

    {
        // A buffer index that names no loaded sample.
        const juce::ScopedLock lock (context().slotLock);
        context().getSlot (1).bufferIndex = (int) context().loadedSamples.size() + 3;
    }

    tools->computeEnvelope (1, envelope);
    EXPECT_FALSE (envelope.valid);

    tools->computeEnvelope (Context::previewSlotId, envelope); // the default slot
    EXPECT_FALSE (envelope.valid);
}
