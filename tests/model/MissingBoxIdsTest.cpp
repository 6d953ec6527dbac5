/*
 * Runs the walk over a project's boxes with a loader that merely collects ids, against a real
 * context and its slot table. A box is reported if it is a sample (type 5) or a loop (type 6),
 * names a file and has no slot. The context must hold project data before boxes are written into
 * it, so each test loads the default document first.
 */
#include "model/Context.h"
#include "support/SampleSlots.h"
#include "model/ContextSlotTable.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/MissingBoxIds.h"

#include <gtest/gtest.h>

namespace missingBoxIdsTest
{
namespace
{
namespace ids = projectIdentifiers;

void makeBox (Context& context, int id, int type, const juce::String& path)
{
    // The var assigned at the end takes over ownership through reference counting and replaces
    // whatever box data was there.
    auto* box = new juce::DynamicObject();
    box->setProperty (ids::type, type);
    box->setProperty (ids::id, id);
    box->setProperty (ids::filePath, path);
    context.getBoxData (id) = juce::var (box);
}

} // namespace
} // namespace missingBoxIdsTest

TEST (MissingBoxIds, CollectsTheSampleAndLoopBoxesWithoutASlotInTheWalksOrder)
{
    Context context;
    context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
    const juce::String path ("/loops/any.wav");

    // Box 300 is created before box 2, yet the result must be 2, 300: the order comes from the
    // walk over the pages, not from creation.
    missingBoxIdsTest::makeBox (context, 300, 6, path); // a loop on page 5 without a slot
    missingBoxIdsTest::makeBox (context, 2, 5, path); // a sample without a slot
    missingBoxIdsTest::makeBox (context, 3, 5, path); // has its slot
    missingBoxIdsTest::makeBox (context, 4, 5, {}); // no file
    missingBoxIdsTest::makeBox (context, 5, 1, path); // a note box
    testSupport::addSlotFor (context, 3, -1, 0);
    testSupport::addSlotFor (context, 9, -1, 0);

    const ContextSlotTable table (context);
    MissingBoxIds missing;
    MissingSampleReloader::reloadMissingBoxSamples (context.projectData, context.settings, table, missing);

    EXPECT_EQ (missing.ids, (juce::Array<int> { 2, 300 }));
    EXPECT_EQ (context.slots.size(), 2u) << "the walk loads and releases nothing itself: the box-list job does";
}

TEST (MissingBoxIds, AProjectWhoseBoxesAllHaveSlotsGivesNoIds)
{
    Context context;
    context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
    missingBoxIdsTest::makeBox (context, 7, 6, "/loops/a.wav");
    testSupport::addSlotFor (context, 7, -1, 0);

    const ContextSlotTable table (context);
    MissingBoxIds missing;
    MissingSampleReloader::reloadMissingBoxSamples (context.projectData, context.settings, table, missing);

    EXPECT_TRUE (missing.ids.isEmpty());
}
