#include "engine/players/LoopPlayerProcessor.h"

#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace ids = projectIdentifiers;

namespace
{
TEST (ArrangementRender, EmptySixteenBarsAreSilentAndTimelineActiveIsRestored)
{
    for (const auto before : { false, true })
    {
        SCOPED_TRACE (before ? "timelineActive true before" : "timelineActive false before");
        Context context;
        SamplePlayerProcessor samples { context };
        LoopPlayerProcessor loops { context, samples };

        context.bpm = 120.0;
        context.settings.setProperty (ids::bpm, 120, nullptr);
        context.timeSigNumerator = 4;
        context.timelineEndActive = true;
        context.timelineEnd = 16;
        context.timelineActive = before;
        context.settings.setProperty (ids::timelineActive, before, nullptr);
        samples.prepare (48000.0, 480, 2);
        loops.prepare (48000.0, 480);

        const auto result = loops.renderArrangement();

        EXPECT_EQ (result.getNumChannels(), 2);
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
    Context context;
    SamplePlayerProcessor samples { context };
    LoopPlayerProcessor loops { context, samples };
    context.timelineStartActive = true;
    context.timelineStart = 8;
    context.timelineEndActive = true;
    context.timelineEnd = 8;
    samples.prepare (48000.0, 480, 2);
    loops.prepare (48000.0, 480);

    const auto result = loops.renderArrangement();

    EXPECT_EQ (result.getNumChannels(), 2);
    EXPECT_EQ (result.getNumSamples(), 0);
    EXPECT_FALSE (context.outputSuspended.load());
}
} // namespace
