#include "TsAudioProcessorRig.h"

namespace tsAudioProcessorTeardownTest
{
using namespace tsAudioProcessorRig;

namespace
{
//==============================================================================
/** A thumbnail job still running when the processor goes, as a thread that a
    starved machine has not scheduled for a while would be. */
struct SlowSlice : public juce::TimeSliceClient
{
    int useTimeSlice() override
    {
        entered.signal();
        // Longer than the 2 s JUCE's own stop allows before it kills the
        // thread, and in the wait where an idle thumbnail thread sits.
        never.wait (2500);
        return -1;
    }

    juce::WaitableEvent entered, never;
};

TEST (AppProcessorTeardown, WaitsForTheThumbnailThreadHoweverLongItsSliceTakes)
{
    // A thread killed by force takes the process down: the teardown runs in a
    // child, which must end normally.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            auto processor = std::make_unique<TsAudioProcessor>();
            SlowSlice slow;
            processor->thumbnailCache.getTimeSliceThread().addTimeSliceClient (&slow);

            if (! slow.entered.wait (60000))
                std::_Exit (2);

            processor.reset();
            std::_Exit (0);
        },
        ::testing::ExitedWithCode (0), "");
}
} // namespace
} // namespace tsAudioProcessorTeardownTest
