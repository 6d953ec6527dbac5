#include "processor/ProjectArchive.h"
#include "processor/TsAudioProcessor.h"

#include "model/Identifiers.h"

#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/RandomProject.h"
#include "support/SanitizerBuild.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
using testSupport::RandomProject;
using testSupport::ScopedTempFolder;

constexpr double deviceRate = 44100.0;
constexpr int deviceBlock = 512;
#if KORVANI_TEST_ADDRESS_SANITIZER || KORVANI_TEST_THREAD_SANITIZER
// Under the sanitizers a project's load and conversions take several times
// longer: fewer seeds keep the run short; the normal tree runs all of them.
constexpr int numSeeds = 20;
#else
constexpr int numSeeds = 200;
#endif

/** Only catches a hang: loading a project takes well under a second. */
constexpr int loadTimeoutMs = 60000;

/** The forms the program does not carry through a save and an open yet
    (see RandomProject::Forms); switched on once it does.
*/
RandomProject::Forms formsToMake()
{
    RandomProject::Forms forms;
    forms.legacyBeats = true;
    forms.siblingFolderPaths = true;
    return forms;
}

/** The seeds to run: all of them, or the one in KORVANI_ROUNDTRIP_SEED to
    reproduce a failure. */
std::vector<juce::int64> seedsToRun()
{
    if (const auto* one = std::getenv ("KORVANI_ROUNDTRIP_SEED"))
        return { juce::String (one).getLargeIntValue() };

    std::vector<juce::int64> seeds;

    for (int n = 1; n <= numSeeds; ++n)
        seeds.push_back (n);

    return seeds;
}

/** One running program, headless: a device prepared but no audio callback,
    dialogs answered by nobody. */
struct Program
{
    Program()
    {
        processor->deferCall = [] (int, std::function<void()>) {};
        processor->getCommandLineParameters = [] { return juce::StringArray(); };
        processor->setPlayConfigDetails (0, 2, deviceRate, deviceBlock);
        processor->prepareToPlay (deviceRate, deviceBlock);
    }

    TsAudioProcessor& operator*() { return *processor; }
    TsAudioProcessor* operator->() { return processor.get(); }

    /** Waits for the sample loader to finish and its results to reach the
        project, then takes the load errors it collected. */
    juce::String waitForSamples()
    {
        auto& loader = processor->getSampleLoader();
        const auto idle = testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy() && ! loader.isThreadRunning(); },
                                                            loadTimeoutMs);
        EXPECT_TRUE (idle) << "the sample loader did not finish";
        EXPECT_TRUE (testSupport::deliverPosted (loadTimeoutMs));
        return loader.takeLoadErrors();
    }

    std::unique_ptr<TsAudioProcessor> processor { std::make_unique<TsAudioProcessor>() };
};

/** Where two documents first differ, with what each has there, for the failure message. */
juce::String firstDifference (const juce::String& a, const juce::String& b)
{
    auto index = 0;

    while (index < a.length() && index < b.length() && a[index] == b[index])
        ++index;

    const auto from = juce::jmax (0, index - 200);
    return "character " + juce::String (index) + "\nfirst:  ..." + a.substring (from, index + 200)
         + "\nsecond: ..." + b.substring (from, index + 200);
}

/** How two renders differ, for the failure message. */
juce::String renderDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() != b.getNumChannels())
        return juce::String (a.getNumSamples()) + " and " + juce::String (b.getNumSamples()) + " samples";

    auto first = -1;
    auto largest = 0.0f;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (const auto difference = std::abs (a.getSample (c, i) - b.getSample (c, i)); difference > 0.0f)
            {
                first = first < 0 ? i : juce::jmin (first, i);
                largest = juce::jmax (largest, difference);
            }

    return "from sample " + juce::String (first) + " of " + juce::String (a.getNumSamples()) + ", by up to "
         + juce::String (largest);
}

/** Random projects, each made in one program, rendered and saved; opened from
    the archive in another program, rendered and saved again. */
struct ProjectRoundTrip : public ::testing::Test
{
    static void SetUpTestSuite()
    {
        TsAudioProcessor::commandLineArchiveTaken = true;
    }

    /** What the user has in the program: the project made by editing, its
        samples loaded. */
    juce::String makeLive (const RandomProject& project)
    {
        auto& p = *live;
        p.context.unloadAllSamples();
        p.context.replaceProjectData (project.data);

        for (const auto& [key, value] : project.settings)
            p.settings->setProperty (key, value, nullptr);

        p.updateNewProjectName();
        p.updateTrackFlags();
        p.initModules();
        return live.waitForSamples();
    }

    /** File > Open of the archive, in the other program. */
    juce::String open (const juce::File& archive)
    {
        auto& p = *reopened;
        auto text = ProjectArchive::readProjectEntry (archive);

        if (! text.has_value())
        {
            ADD_FAILURE() << "the archive could not be read";
            return {};
        }

        EXPECT_TRUE (ProjectArchive::verifyProjectSignature (p.context.signatureKey, *text));
        stripProjectTrailer (*text);

        p.context.unloadAllSamples();

        if (! p.applyProject (*text, archive.getParentDirectory().getFullPathName(), archive.getFileName()))
        {
            ADD_FAILURE() << "the saved document was refused";
            return {};
        }

        p.updateNewProjectName();
        p.updateTrackFlags();
        return reopened.waitForSamples();
    }

    void runSeeds (const std::vector<juce::int64>& seeds)
    {
        ASSERT_TRUE (files.ok());
        auto audible = 0;

        for (const auto seed : seeds)
        {
            SCOPED_TRACE ("seed " + juce::String (seed).toStdString() + " (KORVANI_ROUNDTRIP_SEED=" + juce::String (seed).toStdString()
                          + " runs it alone)");
            const RandomProject project (seed, files, formsToMake());

            const auto liveErrors = makeLive (project);
            EXPECT_EQ (liveErrors, "") << "every file of the project exists";
            const auto before = live->loopPlayer.renderArrangement();

            juce::String first;
            live->serialiseProject (first);
            ASSERT_TRUE (first.isNotEmpty());

            const auto folder = juce::File (live->settings->getProperty (projectIdentifiers::docFolder).toString());
            const auto archive = folder.getChildFile (live->settings->getProperty (projectIdentifiers::fileName).toString());
            ASSERT_TRUE (ProjectArchive::writeProjectState (archive, first, live->context.signatureKey).wasOk());

            const auto openErrors = open (archive);
            EXPECT_EQ (openErrors, "") << "every file of the saved project is found again";
            const auto after = reopened->loopPlayer.renderArrangement();

            juce::String second;
            reopened->serialiseProject (second);
            EXPECT_TRUE (first == second) << "the saved documents differ at " << firstDifference (first, second);

            EXPECT_TRUE (testSupport::sameAudio (before, after)) << "the renders differ: " << renderDifference (before, after);

            if (before.getNumSamples() > 0 && before.getMagnitude (0, before.getNumSamples()) > 0.0f)
                ++audible;

            EXPECT_TRUE (archive.deleteFile());

            if (HasFailure())
                return;
        }

        // Many projects hold something that plays: the renders compared sound.
        if (seeds.size() > 1)
        {
            EXPECT_GT (audible, (int) seeds.size() / 4);
        }
    }

    ScopedTempFolder root { "ProjectRoundTrip" };
    RandomProject::Files files { root.folder };
    Program live, reopened;
};
} // namespace

TEST_F (ProjectRoundTrip, SavedOpenedAndSavedAgainGivesTheSameDocumentAndRender)
{
    runSeeds (seedsToRun());
}
