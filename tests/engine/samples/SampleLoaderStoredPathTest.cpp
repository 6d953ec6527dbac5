// What a project load keeps and refuses for the "filePath" of its boxes, and
// that every refusal of a box whose file exists says why.

#include "engine/samples/SampleLoader.h"
#include "model/BoxType.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/StoredPath.h"

#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ids = projectIdentifiers;

namespace
{
using testSupport::ScopedTempFolder;
// The files are written at this rate and the loader is set to it as well, so nothing here depends
// on resampling.
constexpr double storedPathRate = 44100.0;

// Writes a stereo 440 Hz tone, making the parent folders first; 0.1 seconds gives 4410 frames. The
// ASSERT lines leave only this helper: a failed write is recorded, but the calling test runs on.
void writeTone (const juce::File& file, double seconds)
{
    const auto frames = (int) (seconds * storedPathRate);
    juce::AudioBuffer<float> buffer (2, frames);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / storedPathRate));

    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (testSupport::writeWav16 (file, buffer, storedPathRate));
}

// Pairs a Context holding the default project with a loader whose cache is a temporary folder.
// Tests edit the boxes of that project through makeBox, then load them all with loadAll or one
// path with loadFileToSlot, and judge the result by the slot and the error mark.
class SampleLoaderStoredPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context.appSettings.cacheFolder = cache.folder.getFullPathName();
        loader = std::make_unique<SampleLoader> (context);
        loader->sampleRate = storedPathRate;
        // Set by hand because no audio device is opened here; a load-all job waits for as long as
        // this is false.
        loader->devicePrepared = true;
    }

    void TearDown() override { loader.reset(); }

    // Takes the path as a var, so that a test can store a number, a list or no value at all. The
    // returned reference is the live box object of the project, and properties set on it
    // afterwards replace the ones set here.
    juce::DynamicObject& makeBox (int id, const juce::var& path)
    {
        auto* box = context.getBoxData (id).getDynamicObject();
        box->setProperty (ids::type, static_cast<int> (BoxType::sample));
        box->setProperty (ids::id, id);
        box->setProperty (ids::filePath, path);
        box->setProperty (ids::vol, 100);
        return *box;
    }

    // Runs the message loop while it waits, for up to 60 seconds, until the job has ended and its
    // thread has stopped. Slots and error marks are settled only after that.
    void loadAll()
    {
        loader->startLoadAllBoxes();
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return ! loader->isBusy() && ! loader->isThreadRunning(); }, 60000));
    }

    bool hasSlot (int id) { return context.indexOfSlot (id) >= 0; }
    // Asks whether the mark is present, not whether it is true, so a box that loaded must not
    // carry the property at all.
    bool hasError (int id) { return context.getBoxData (id).hasProperty (ids::error); }

    // The folders are declared before the context and the loader, so they are destroyed after
    // them.
    ScopedTempFolder files { "LoaderStoredPath" };
    ScopedTempFolder cache { "LoaderStoredPathCache" };
    Context context;
    std::unique_ptr<SampleLoader> loader;
};
} // namespace

TEST_F (SampleLoaderStoredPath, RelativePathsReachSampleFoldersBesideTheProject)
{
    const auto songs = files.folder.getChildFile ("Songs");
    writeTone (songs.getChildFile ("one-shots").getChildFile ("kick.wav"), 0.1);
    writeTone (songs.getChildFile ("Set1").getChildFile ("loops").getChildFile ("a.wav"), 0.1);
    ASSERT_TRUE (songs.getChildFile ("Set1").createDirectory());

    context.settings.setProperty (ids::docFolder, songs.getChildFile ("Set1").getFullPathName(), nullptr);
    context.settings.setProperty (ids::relativePaths, true, nullptr);
    // The project folder is Songs/Set1, so one step up reaches Songs and its one-shots folder. Box
    // 3 enters loops, steps back to Set1 and then up to Songs, and must end at the same file.
    makeBox (1, "../one-shots/kick.wav");
    makeBox (2, "..\\one-shots\\kick.wav");
    makeBox (3, "loops/../../one-shots/kick.wav");
    makeBox (4, "loops/a.wav");
    loadAll();

    for (int id = 1; id <= 4; ++id)
    {
        EXPECT_TRUE (hasSlot (id)) << id;
        EXPECT_FALSE (hasError (id)) << id;
    }

    EXPECT_TRUE (loader->getLoadErrors().isEmpty()) << loader->getLoadErrors();
}

TEST_F (SampleLoaderStoredPath, AbsolutePathsAreNormalisedAndNeverClimbAboveTheRoot)
{
    const auto kick = files.folder.getChildFile ("kick.wav");
    writeTone (kick, 0.1);
    const auto path = kick.getFullPathName();

    // The folder x is never created, so this loads only if "x/.." is removed from the text of the
    // path before the file is looked up.
    makeBox (1, files.folder.getFullPathName() + "/x/../kick.wav");
    // The system would resolve "/.." to "/" and find the file, but the loader must refuse a path
    // that climbs above the root.
    makeBox (2, "/.." + path);
    // No such file exists, so only the absence of a slot is required here and the error mark is
    // left unchecked.
    makeBox (3, "/../~" + juce::String::repeatedString ("n", 400) + "/a.wav");
    loadAll();

    EXPECT_TRUE (hasSlot (1));
    EXPECT_FALSE (hasSlot (2));
    EXPECT_TRUE (hasError (2));
    EXPECT_FALSE (hasSlot (3));

    // The one file is loaded once, under its plain path.
    ASSERT_TRUE (hasSlot (1));
    EXPECT_EQ (context.loadedSamples[(size_t) context.getSlot (1).bufferIndex].filePath, path);

    // The same path written with "\" names the same file: it shares the buffer.
    EXPECT_TRUE (loader->loadFileToSlot (path.replaceCharacter ('/', '\\'), 5, juce::var(), false));
    // Stops the test before getSlot is asked for a box that has no slot.
    ASSERT_TRUE (hasSlot (5));
    EXPECT_EQ (context.getSlot (5).bufferIndex, context.getSlot (1).bufferIndex);
}

// A full path handed over to be loaded has its "\" turned into "/" before it
// is judged: "\tmp\kit\x.wav" loads "/tmp/kit/x.wav". Drive paths (none on
// this system), shares and relative paths still load nothing.
TEST_F (SampleLoaderStoredPath, BackslashesBecomeSlashesBeforeThePathIsJudged)
{
    const auto file = files.folder.getChildFile ("kit").getChildFile ("x.wav");
    writeTone (file, 0.1);
    const auto path = file.getFullPathName();
    const auto back = path.replaceCharacter ('/', '\\');
    // The cases below count on exactly this one leading "\"; a second one in front turns the path
    // into a share.
    ASSERT_TRUE (back.startsWithChar ('\\'));

    const struct
    {
        juce::String given;
        bool loads;
    } cases[] {
        { back, true },
        { files.folder.getFullPathName().replaceCharacter ('/', '\\') + "\\other\\..\\kit\\.\\x.wav", true },
        { files.folder.getFullPathName() + "\\kit/x.wav", true },
        { "\\.." + back, false }, // above the root
        { "\\" + back, false }, // "\\..." is a network share
        { "C:" + back, false }, // a drive names nothing here
        { "kit\\x.wav", false }, // relative: the loader needs a full path
    };

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        // Each case gets its own box, 10 to 16, so a slot left by one case cannot pass for the
        // result of another.
        const auto id = 10 + i;
        SCOPED_TRACE (c.given);
        EXPECT_EQ (loader->loadFileToSlot (c.given, id, juce::var(), false), c.loads);
        ASSERT_EQ (hasSlot (id), c.loads);

        if (c.loads)
        {
            // However the path was spelled, the sample is recorded under the one plain form with
            // "/".
            EXPECT_EQ (context.loadedSamples[(size_t) context.getSlot (id).bufferIndex].filePath, path);
        }
    }

    // A box that stores the "\" form loads it too, and is not marked.
    makeBox (1, back);
    loadAll();
    EXPECT_TRUE (hasSlot (1));
    EXPECT_FALSE (hasError (1));
    EXPECT_TRUE (loader->getLoadErrors().isEmpty()) << loader->getLoadErrors();
}

TEST_F (SampleLoaderStoredPath, APathOfTheWrongTypeIsRefusedSayingWhy)
{
    // The file is named 42 and lies in the project folder, so a loader that turned the number 42
    // into text would find it and load it. Only a check of the stored type refuses box 1.
    const auto kick = files.folder.getChildFile ("42");
    writeTone (kick, 0.1);
    context.settings.setProperty (ids::docFolder, files.folder.getFullPathName(), nullptr);
    context.settings.setProperty (ids::relativePaths, true, nullptr);

    juce::Array<juce::var> list { juce::var ("a.wav") };
    makeBox (1, 42);
    makeBox (2, true);
    makeBox (3, list);
    makeBox (4, juce::var());
    makeBox (5, 4.5);
    loadAll();

    for (int id : { 1, 2, 3, 5 })
    {
        EXPECT_FALSE (hasSlot (id)) << id;
        EXPECT_TRUE (hasError (id)) << id;
    }

    EXPECT_FALSE (hasError (4)) << "no value is no file";
    // The whole text is compared, which also requires the lines to come in box order and box 4,
    // which has no value, to add none.
    EXPECT_EQ (loader->getLoadErrors(),
               "Page: 1, box: 1, file: 42 (\"filePath\" is a number, not a text)\n"
               "Page: 1, box: 2, file: true (\"filePath\" is true or false, not a text)\n"
               "Page: 1, box: 3, file: No file selected (\"filePath\" is a list, not a text)\n"
               "Page: 1, box: 5, file: 4.5 (\"filePath\" is a number, not a text)\n");
}

TEST_F (SampleLoaderStoredPath, APathLongerThanTheSystemLimitIsRefusedSayingWhy)
{
    // This path is 4101 bytes long: the slash, 4096 letters and ".wav". The next one is about 50
    // million bytes, for which a message quoting it in full would be huge.
    const auto tooLong = "/" + juce::String::repeatedString ("a", 4096) + ".wav";
    const auto huge = "/" + juce::String::repeatedString ("b/", 24 * 1024 * 1024);
    makeBox (1, tooLong);
    makeBox (2, huge);
    loadAll();

    EXPECT_TRUE (hasError (1));
    EXPECT_TRUE (hasError (2));
    // The newline after the last entry is trimmed, as it would otherwise count as a further, empty
    // line.
    const auto lines = juce::StringArray::fromLines (loader->getLoadErrors().trimEnd());
    ASSERT_EQ (lines.size(), 2) << loader->getLoadErrors().substring (0, 1000);

    // The line shows the start of the path, not all of it.
    for (const auto& line : lines)
    {
        EXPECT_TRUE (line.endsWith (" (the path is longer than 4096 bytes)")) << line.substring (0, 300);
        EXPECT_LT (line.length(), 300) << line.substring (0, 300);
    }

    EXPECT_TRUE (lines[0].startsWith ("Page: 1, box: 1, file: /aaaa")) << lines[0];

    // Given straight to a slot, it is refused the same way.
    juce::String failure;
    EXPECT_FALSE (loader->loadFileToSlot (huge, 5, juce::var(), false, &failure));
    EXPECT_EQ (failure, "the path is longer than 4096 bytes");
}

TEST_F (SampleLoaderStoredPath, ABoxWhoseFileExistsLoadsOrIsRefusedSayingWhy)
{
    const auto kick = files.folder.getChildFile ("kick.wav");
    writeTone (kick, 0.1);

    // Wrong types and extreme values for one property per box. The test does not fix which of them
    // load; it requires that a box either has a slot and no mark, or has a mark and a line giving
    // the reason.
    const std::pair<const char*, juce::var> extras[] = {
        { "tempoRatio", "fast" },
        { "tempoRatio", -2.0 },
        { "tempoRatio", 0 },
        { "tempoRatio", 1.0e9 },
        { "tempoRatio", 1.0e300 },
        { "tempoRatio", 1.0e-9 },
        { "transpose", "up" },
        { "transpose", 1.0e9 },
        { "stretch", "x" },
        { "stretch", 1.0e9 },
        { "stretch", 1.0e-9 },
        { "lpf", "x" },
        { "lpf", -5 },
        { "lpf", 1.0e30 },
        { "hpf", 1.0e30 },
        { "hpf", "x" },
        { "out", "x" },
        { "out", 999 },
        { "vol", "loud" },
        { "vol", 1.0e12 },
        { "pan", "left" },
        { "pan", -1.0e12 },
        { "loop", "x" },
        { "length", -1 },
        { "bpm", "x" },
        { "obpm", -1 },
        { "key", "x" },
        { "instrument", 1.0e12 },
    };

    int id = 0;

    // The 28 rows become boxes 1 to 28. They must stay within the 64 boxes of page 1, since the
    // expected lines below begin with "Page: 1". A "vol" row replaces the 100 that makeBox has
    // set.
    for (const auto& [key, value] : extras)
        makeBox (++id, kick.getFullPathName()).setProperty (juce::Identifier (key), value);

    loadAll();

    const auto errors = juce::StringArray::fromLines (loader->getLoadErrors().trimEnd());
    // The second pass counts from the start again, so that each row meets the box it was written
    // to.
    id = 0;

    for (const auto& [key, value] : extras)
    {
        ++id;
        SCOPED_TRACE (juce::String (key) + " = " + value.toString());

        if (hasSlot (id))
        {
            EXPECT_FALSE (hasError (id));
            continue;
        }

        EXPECT_TRUE (hasError (id));
        const auto prefix = "Page: 1, box: " + juce::String (id) + ", file: " + kick.getFullPathName() + " (";
        juce::String line;

        // The comma after the number keeps box 1 from matching the line of box 10. If no line is
        // found, the text stays empty and the check below fails.
        for (const auto& each : errors)
            if (each.startsWith ("Page: 1, box: " + juce::String (id) + ", "))
                line = each;

        EXPECT_TRUE (line.startsWith (prefix) && line.endsWith (")")) << "refused without a reason: " << line;
    }
}
