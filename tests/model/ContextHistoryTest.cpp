/*
 * Checks how a Context swaps its project document: through undo and redo, under a concurrent
 * reader, and in who still holds the old tree afterwards. The tests install a document with
 * replaceProjectData and then look straight at projectData, so they count on the swap being
 * finished when the call returns. The threaded test shares timelineLock with the context, and the
 * last one reads the reference count of the JUCE object itself.
 */
#include "ContextRig.h"

namespace contextHistoryTest
{
using namespace contextRig;

namespace
{
//==============================================================================
TEST (ContextHistory, UndoAndRedoAnnounceWithTheNewDataInPlace)
{
    Context context;
    auto project = DefaultProjectData::parseDefaultLaunchpadData();
    project.getDynamicObject()->setProperty (ids::name, "before");
    context.replaceProjectData (project);

    std::vector<juce::String> namesSeen;
    // The callback looks at the live document, so an event sent before the swap would record the
    // old name and fail the last comparison.
    const auto id = context.launchpadEvents.subscribe ([&] (LaunchpadEvent& event) {
        if (event.type == LaunchpadEvent::refreshAfterHistory)
            namesSeen.push_back (context.projectData[ids::name].toString());
    });

    context.pushHistorySnapshot();
    // This edit must follow the snapshot, which has to hold "before" for undo to bring it back.
    context.projectData.getDynamicObject()->setProperty (ids::name, "after");

    ASSERT_TRUE (context.undoHistory());
    EXPECT_EQ (context.projectData[ids::name].toString(), "before");

    ASSERT_TRUE (context.redoHistory());
    EXPECT_EQ (context.projectData[ids::name].toString(), "after");

    EXPECT_FALSE (context.redoHistory());
    EXPECT_EQ (namesSeen, (std::vector<juce::String> { "before", "after" }));

    context.launchpadEvents.unsubscribe (id);
}

TEST (ContextHistory, ReplacementNeverMeetsAReaderHalfWay)
{
    Context context;
    std::atomic<bool> stop { false };
    std::atomic<int> badReads { 0 };

    // Reads the way a rebuild does: under timelineLock, through the live data.
    std::thread reader ([&] {
        while (! stop.load())
        {
            const juce::ScopedLock sl (context.timelineLock);

            if (! context.projectData[ids::pages].isArray() || ! context.getBoxData (512).isObject())
                ++badReads;
        }
    });

    for (int i = 0; i < 200; ++i)
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());

    stop = true;
    reader.join();
    EXPECT_EQ (badReads.load(), 0);
}

TEST (ContextHistory, ReplacingReleasesTheOldTree)
{
    Context context;
    auto first = DefaultProjectData::parseDefaultLaunchpadData();
    // This extra reference keeps the object alive once the context lets go, so its count can still
    // be read.
    juce::ReferenceCountedObjectPtr<juce::DynamicObject> firstObject (first.getDynamicObject());

    context.replaceProjectData (first);
    first = juce::var();
    EXPECT_EQ (firstObject->getReferenceCount(), 2); // ours and the context's

    context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
    EXPECT_EQ (firstObject->getReferenceCount(), 1);
}
} // namespace
} // namespace contextHistoryTest
