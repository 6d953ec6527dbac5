#include "ui/boxes/BoxEditor.h"

#include "model/Context.h"
#include "processor/TsAudioProcessor.h"

#include <gtest/gtest.h>

namespace boxEditorTest
{
namespace
{
/** The id the Launchpad bus hands out next (ids count up and are never reused). */
int nextLaunchpadId (Context& context)
{
    const auto id = context.launchpadEvents.subscribe ([] (LaunchpadEvent&) {});
    context.launchpadEvents.unsubscribe (id);
    return id + 1;
}
} // namespace
} // namespace boxEditorTest

TEST (BoxEditorPanel, StartsWithoutAListener)
{
    TsAudioProcessor processor;
    BoxEditor editor (processor);
    EXPECT_EQ (editor.launchpadListenerId, -1);
    EXPECT_FALSE (editor.isVisible());
}

TEST (BoxEditorPanel, ActivationSubscribesOnceAndDeactivationUnsubscribes)
{
    TsAudioProcessor processor;
    auto& context = processor.getContext();
    BoxEditor editor (processor);

    // Each row: the steps since construction and the listener id they leave,
    // as an offset from the bus's next id before the first step (-1 = none).
    struct Case
    {
        const char* steps;
        int idOffset;
        int subscriptions; ///< ids the steps took from the bus
    };

    const Case cases[] = {
        { "a", 0, 1 },
        { "aa", 0, 1 },
        { "ad", -1, 1 },
        { "add", -1, 1 },
        { "ada", 1, 2 },
        { "d", -1, 0 },
        { "da", 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.steps);
        editor.deactivate();
        const auto first = boxEditorTest::nextLaunchpadId (context);

        for (const auto* step = c.steps; *step != 0; ++step)
        {
            if (*step == 'a')
                editor.activate();
            else
                editor.deactivate();
        }

        EXPECT_EQ (editor.launchpadListenerId, c.idOffset == -1 ? -1 : first + c.idOffset);
        EXPECT_EQ (boxEditorTest::nextLaunchpadId (context), first + c.subscriptions + 1);
    }
}
