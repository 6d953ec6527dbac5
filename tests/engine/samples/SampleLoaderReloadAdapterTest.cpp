/*
 * Drives the loader through the adapter that the missing-sample reloader uses, first directly and
 * then by way of the reloader and a slot table. A load has to follow the conversion stored in the
 * box, not the one passed in, and must report failure as -1 without leaving a slot. Every test
 * builds its own rig with a half-second tone, and judges conversions by the frame count of the
 * loaded sample.
 */
#include "engine/samples/SampleLoader.h"
#include "engine/samples/SampleLoaderReloadAdapter.h"
#include "model/ContextSlotTable.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/MissingSampleReloader.h"

#include "support/AudioHelpers.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

namespace sampleLoaderReloadAdapterTest
{
namespace
{
namespace ids = projectIdentifiers;

constexpr double rate = 44100.0;
constexpr double seconds = 0.5;

// A loader and its adapter on a private context. Members are built in the order declared: the
// folder before the file inside it, and the context before the loader and adapter that refer to
// it.
struct Rig
{
    Rig()
    {
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context.appSettings.cacheFolder = cache.folder.getFullPathName();
        const auto mono = testSupport::monoSine (440.0, seconds, rate);
        // A constructor can't use the ASSERT macros, which return from the function, so a failed
        // write is only recorded here.
        EXPECT_TRUE (testSupport::writeWav16 (file, mono, rate));
    }

    // Replaces the whole box with a new object, so none of the default project's keys remain. The
    // var shares ownership of the object, and nothing has to be deleted.
    void makeBox (int id, int type, const juce::String& path, double stretch)
    {
        auto* box = new juce::DynamicObject();
        box->setProperty (ids::type, type);
        box->setProperty (ids::id, id);
        box->setProperty (ids::filePath, path);

        // A stretch of 1.0 leaves the key out, which gives a box without any conversion.
        if (stretch != 1.0)
            box->setProperty (ids::stretch, stretch);

        context.getBoxData (id) = juce::var (box);
    }

    /** Frames of the audio in box id's slot, or -1 without one. */
    int framesOf (int id)
    {
        // Held across both lookups, so the slot and the sample it points to belong to the same
        // state.
        const juce::ScopedLock lock (context.slotLock);

        if (! context.hasSlot (id))
            return -1;

        const auto index = context.getSlot (id).bufferIndex;
        // An index outside the loaded samples counts as no audio, just like a missing slot.
        return juce::isPositiveAndBelow (index, (int) context.loadedSamples.size())
                 ? (int) context.loadedSamples[(size_t) index].numSamples
                 : -1;
    }

    testSupport::ScopedTempFolder files { "ReloadAdapterFiles" };
    testSupport::ScopedTempFolder cache { "ReloadAdapterCache" };
    const juce::File file = files.folder.getChildFile ("tone.wav");
    Context context;
    SampleLoader loader { context };
    SampleLoaderReloadAdapter adapter { context, loader };
};
} // namespace
} // namespace sampleLoaderReloadAdapterTest

// The box's stretch must decide the length: 0.5 seconds without one, 0.25 seconds with a stretch
// of 2, although the conversion argument is void both times.
TEST (SampleLoaderReloadAdapter, LoadsWithTheBoxsOwnConversion)
{
    struct Case
    {
        const char* name;
        double stretch;
        double expectedSeconds;
    };

    // The plain speed change: "stretch" 2 plays the file twice as fast.
    const Case cases[] = { { "no conversion", 1.0, sampleLoaderReloadAdapterTest::seconds },
                           { "stretched", 2.0, sampleLoaderReloadAdapterTest::seconds / 2.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sampleLoaderReloadAdapterTest::Rig rig;
        rig.makeBox (1, 6, rig.file.getFullPathName(), c.stretch);

        // The reloader's void conversion must not stand for the box.
        const auto index = rig.adapter.loadFileToSlot (rig.file.getFullPathName(), 1, juce::var(), false);

        ASSERT_GE (index, 0);
        // Needed for as long as the reference into loadedSamples is in use.
        const juce::ScopedLock lock (rig.context.slotLock);
        EXPECT_EQ (rig.context.getSlot (1).bufferIndex, index);
        const auto& sample = rig.context.loadedSamples[(size_t) index];
        // Dividing by the loader's own rate gives seconds, whatever rate the file was resampled
        // to.
        EXPECT_NEAR ((double) sample.numSamples / rig.loader.sampleRate.load(), c.expectedSeconds, 0.02);
    }
}

// The box names the same missing path, so neither the argument nor the box offers anything to
// load.
TEST (SampleLoaderReloadAdapter, AFileThatDoesNotLoadGivesMinusOneAndNoSlot)
{
    sampleLoaderReloadAdapterTest::Rig rig;
    const auto missing = rig.files.folder.getChildFile ("missing.wav").getFullPathName();
    rig.makeBox (2, 5, missing, 1.0);

    EXPECT_EQ (rig.adapter.loadFileToSlot (missing, 2, juce::var(), false), -1);
    EXPECT_EQ (rig.framesOf (2), -1);
}

// Four boxes cover the cases: 1 and 2 name a file but have no slot, 3 has both, and 4 has a slot
// but was never given the file.
TEST (SampleLoaderReloadAdapter, WithTheSlotTableTheReloaderFillsOnlyMissingSlotsAndReleasesTheRest)
{
    sampleLoaderReloadAdapterTest::Rig rig;
    auto& context = rig.context;
    const auto path = rig.file.getFullPathName();
    rig.makeBox (1, 5, path, 1.0);
    rig.makeBox (2, 6, path, 2.0);
    rig.makeBox (3, 5, path, 1.0);

    // Box 3 has its slot already; box 4 is empty but still holds one.
    ASSERT_GE (rig.adapter.loadFileToSlot (path, 3, juce::var(), false), 0);
    ASSERT_GE (rig.adapter.loadFileToSlot (path, 4, juce::var(), false), 0);
    // Counted after boxes 3 and 4 were loaded, so both of their slots are included.
    const auto slotsBefore = context.slots.size();

    const ContextSlotTable table (context);
    MissingSampleReloader::reloadMissingBoxSamples (context.projectData, context.settings, table, rig.adapter);

    EXPECT_GT (rig.framesOf (1), 0);
    // A stretch of 2 halves the frames, so the ratio to the unconverted box 1 is 0.5.
    EXPECT_NEAR ((double) rig.framesOf (2) / (double) rig.framesOf (1), 0.5, 0.02) << "box 2 comes back converted";
    EXPECT_GT (rig.framesOf (3), 0);
    EXPECT_EQ (rig.framesOf (4), -1) << "the slot no box names is released";
    // Boxes 1 and 2 gain a slot and box 4 loses its own, a net gain of one.
    EXPECT_EQ (context.slots.size(), slotsBefore + 2 - 1);
}
