/*
 * Renders the arrangement offline through a test rig and checks the returned stereo buffer, along
 * with the context state the render must put back: the timeline flag, the running flag and the
 * output suspension.
 */
#include "engine/players/LoopPlayerProcessor.h"

#include "model/Identifiers.h"
#include "support/EngineRig.h"

#include <gtest/gtest.h>

namespace ids = projectIdentifiers;

namespace
{
TEST (ArrangementRender, EmptySixteenBarsAreSilentAndTimelineActiveIsRestored)
{
    for (const auto before : { false, true })
    {
        SCOPED_TRACE (before ? "timelineActive true before" : "timelineActive false before");
        testSupport::LoopPlayerRig rig ({ 48000.0, 480 });
        auto& context = rig.context;
        auto& loops = rig.loops;
        context.timelineEndActive = true;
        context.timelineEnd = 16;
        context.timelineActive = before;
        // The flag lives both in the context and in its settings, so both start at the same value
        // and both are checked after the render.
        context.settings.setProperty (ids::timelineActive, before, nullptr);

        const auto result = loops.renderArrangement();

        EXPECT_EQ (result.getNumChannels(), 2);
        // 16 bars give 1536000 samples, that is 96000 a bar or 2 seconds at 48000 Hz.
        EXPECT_EQ (result.getNumSamples(), 1536000);
        EXPECT_EQ (result.getMagnitude (0, result.getNumSamples()), 0.0f);
        EXPECT_EQ (context.timelineActive.load(), before);
        EXPECT_EQ (context.settings[ids::timelineActive], juce::var (before));
        EXPECT_FALSE (loops.running);
        EXPECT_FALSE (context.outputSuspended.load());
    }
}

TEST (ArrangementRender, EndBarAtOrBeforeTheStartBarGivesAnEmptyResult)
{
    testSupport::LoopPlayerRig rig ({ 48000.0, 480 });
    rig.context.timelineStartActive = true;
    rig.context.timelineStart = 8;
    rig.context.timelineEndActive = true;
    rig.context.timelineEnd = 8;

    const auto result = rig.loops.renderArrangement();

    // The range 8 to 8 holds no bar, yet the buffer still has its two channels.
    EXPECT_EQ (result.getNumChannels(), 2);
    EXPECT_EQ (result.getNumSamples(), 0);
    EXPECT_FALSE (rig.context.outputSuspended.load());
}
} // namespace
