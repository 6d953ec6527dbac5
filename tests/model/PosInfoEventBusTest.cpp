/*
 * Checks that a position bus passes emitted positions to a subscribed listener until it
 * unsubscribes, and that ids are handed out consecutively.
 */
#include "model/PosInfoEventBus.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST (PosInfoEventBus, ListenersReceiveThePositionUntilUnsubscribed)
{
    EXPECT_EQ (PosInfo().position, 0.0);

    std::vector<double> steps;
    const int id = PosInfoEventBus::subscribe ([&] (PosInfo& info) { steps.push_back (info.position * 2.0); });
    const int other = PosInfoEventBus::subscribe ([] (PosInfo&) {});
    EXPECT_EQ (other, id + 1);

    PosInfoEventBus::emit ({ 1.5 });
    PosInfoEventBus::emit ({ 7.0 });
    EXPECT_EQ (steps, (std::vector<double> { 3.0, 14.0 }));

    PosInfoEventBus::unsubscribe (id);
    // The id is already gone here, so this repeat has to be a no-op.
    PosInfoEventBus::unsubscribe (id);
    PosInfoEventBus::emit ({ 2.0 });
    EXPECT_EQ (steps.size(), 2u);

    PosInfoEventBus::unsubscribe (other);
}
} // namespace
