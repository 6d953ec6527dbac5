/*
 * Pins the numeric event kinds and default field values of the Launchpad event record, then the
 * way the bus hands an event to its listeners. Listeners run in the order they subscribed and
 * before emit() returns. They all receive the same mutable copy, so an earlier listener can alter
 * what a later one gets, but not the record the emitter holds.
 */
#include "model/LaunchpadEventBus.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace
{
TEST (LaunchpadEvent, KindsAndDefaults)
{
    // The kinds are not one unbroken run: after 9 come 16 and 101, so each value is spelled out.
    const struct
    {
        int constant;
        int kind;
    } table[] {
        { LaunchpadEvent::ignored, 1 },           { LaunchpadEvent::padPressed, 2 },
        { LaunchpadEvent::padReleased, 3 },       { LaunchpadEvent::topButtonPressed, 4 },
        { LaunchpadEvent::topButtonReleased, 5 }, { LaunchpadEvent::sideButtonPressed, 6 },
        { LaunchpadEvent::sideButtonReleased, 7 }, { LaunchpadEvent::keyboardPart, 8 },
        { LaunchpadEvent::reinitialise, 9 },      { LaunchpadEvent::refreshAfterHistory, 16 },
        { LaunchpadEvent::editorToggled, 101 },
    };

    for (const auto& row : table)
        EXPECT_EQ (row.constant, row.kind);

    static_assert (std::is_same_v<decltype (LaunchpadEvent::velocity), juce::uint8>);

    const LaunchpadEvent event;
    EXPECT_EQ (event.type, 0);
    EXPECT_EQ (event.index, 0);
    EXPECT_EQ (event.velocity, 0);
    EXPECT_EQ (event.sampleOffset, 0);
}

//==============================================================================
TEST (LaunchpadEventBus, ListenersShareOneCopyOfTheEvent)
{
    LaunchpadEventBus bus;
    std::vector<LaunchpadEvent> seen;

    // The event is stored before its velocity is cleared, so seen[0] keeps 127 and only the second
    // listener records 0.
    bus.subscribe ([&] (LaunchpadEvent& e) { seen.push_back (e); e.velocity = 0; });
    bus.subscribe ([&] (LaunchpadEvent& e) { seen.push_back (e); });

    LaunchpadEvent press;
    press.type = LaunchpadEvent::padPressed;
    press.index = 63;
    press.velocity = 127;
    press.sampleOffset = 511;
    bus.emit (press);

    ASSERT_EQ (seen.size(), 2u);
    EXPECT_EQ (seen[0].type, 2);
    EXPECT_EQ (seen[0].index, 63);
    EXPECT_EQ (seen[0].velocity, 127);
    EXPECT_EQ (seen[0].sampleOffset, 511);
    EXPECT_EQ (seen[1].velocity, 0); // the second listener sees the first one's change
    EXPECT_EQ (press.velocity, 127); // the emitter's record is not touched
}
} // namespace
