#include "engine/samples/SampleLoader.h"
#include "model/BoxType.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"

#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// A box editor writes boxes on the message thread while a loader job runs.
// The job must read copies taken there, never the boxes themselves: under
// ThreadSanitizer (make test-tsan) a read of a box on the job's thread is a
// reported race, and in every tree the editor's keys must survive the job.

namespace loaderJobBoxes
{
namespace
{
namespace ids = projectIdentifiers;

constexpr double rate = 44100.0;
constexpr int numBoxes = 6;
constexpr int hangLimitMs = 60000;

juce::File writeTone (const juce::File& folder, const juce::String& name, double frequency)
{
    const auto file = folder.getChildFile (name);
    juce::AudioBuffer<float> buffer (2, (int) (0.25 * rate));

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));

    EXPECT_TRUE (testSupport::writeWav16 (file, buffer, rate));
    return file;
}

struct Job
{
    const char* what;
    std::function<bool (SampleLoader&, Context&)> start;
    int expectedBpm; ///< what the job leaves in "bpm"
    bool everyBox; ///< loads all six boxes, not box 3 alone
};

/** Writes what an editor would: a new name, and a colour key that comes and
    goes, so that the box's list of keys grows and shrinks.
*/
void editBoxes (Context& context, int round)
{
    for (int id = 1; id <= numBoxes; ++id)
    {
        auto* box = context.getBoxData (id).getDynamicObject();
        box->setProperty (ids::name, "Edit " + juce::String (round));

        if (round % 2 == 0)
            box->setProperty (ids::color, round % 16);
        else
            box->removeProperty (ids::color);
    }
}
} // namespace
} // namespace loaderJobBoxes

TEST (SampleLoaderJobBoxes, BoxesEditedWhileEachJobRunsKeepTheEditsAndLoad)
{
    namespace jobBoxes = loaderJobBoxes;
    namespace ids = projectIdentifiers;

    const testSupport::ScopedTempFolder files ("LoaderJobBoxesFiles");
    const auto first = jobBoxes::writeTone (files.folder, "first.wav", 440.0);
    const auto second = jobBoxes::writeTone (files.folder, "second.wav", 660.0);

    const jobBoxes::Job jobs[] {
        { "every box", [] (SampleLoader& loader, Context&) { loader.startLoadAllBoxes(); return true; }, 100, true },
        { "one box", [] (SampleLoader& loader, Context& context) { return loader.startLoadBox (context.getBoxData (3), false); }, 100, false },
        { "box list", [] (SampleLoader& loader, Context&) { loader.startLoadBoxList ({ 1, 2, 3, 4, 5, 6 }); return true; }, 100, true },
        { "tempo", [] (SampleLoader& loader, Context&) { return loader.startUpdateBpm ({ 1, 2, 3, 4, 5, 6 }, 120, [] {}); }, 120, true },
    };

    for (const auto& job : jobs)
    {
        SCOPED_TRACE (job.what);
        const testSupport::ScopedTempFolder cache ("LoaderJobBoxesCache");
        Context context;
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context.appSettings.cacheFolder = cache.folder.getFullPathName();

        for (int id = 1; id <= jobBoxes::numBoxes; ++id)
        {
            auto* box = context.getBoxData (id).getDynamicObject();
            ASSERT_NE (box, nullptr);
            box->setProperty (ids::type, static_cast<int> (BoxType::loop));
            box->setProperty (ids::id, id);
            box->setProperty (ids::filePath, (id % 2 == 0 ? second : first).getFullPathName());
            box->setProperty (ids::vol, 100);
            box->setProperty (ids::bpm, 100);
        }

        SampleLoader loader (context);
        loader.sampleRate = jobBoxes::rate;
        loader.devicePrepared = true;

        ASSERT_TRUE (job.start (loader, context));

        // From the moment the job starts until it has ended and its changes are in.
        auto round = 0;
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] {
            jobBoxes::editBoxes (context, ++round);
            return ! loader.isBusy() && ! loader.isThreadRunning();
        },
                                                       jobBoxes::hangLimitMs));

        const auto lastName = "Edit " + juce::String (round);

        for (int id = 1; id <= jobBoxes::numBoxes; ++id)
        {
            SCOPED_TRACE (id);
            const auto& box = context.getBoxData (id);
            EXPECT_EQ (box[ids::name].toString(), lastName) << "the editor's last write stays";
            EXPECT_EQ (box.hasProperty (ids::color), round % 2 == 0);
            EXPECT_FALSE (box.hasProperty (ids::error));
            EXPECT_EQ ((int) box[ids::bpm], job.expectedBpm);
        }

        EXPECT_TRUE (context.hasSlot (3)) << "the job loaded the box it was given";

        for (int id = 1; id <= jobBoxes::numBoxes && job.everyBox; ++id)
        {
            EXPECT_TRUE (context.hasSlot (id)) << id;
        }
    }
}
