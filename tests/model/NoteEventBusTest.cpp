/*
 * Checks that NoteEventBus hands its five note arguments to the callbacks unchanged and stops once
 * a callback is unsubscribed. The bus is used through static functions, so a subscription outlasts
 * the test's scope unless it is removed.
 */
#include "model/NoteEventBus.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct NoteCall
{
    int sampleOffset;
    bool noteOn;
    int note;
    int velocity;
    int group;

    bool operator== (const NoteCall& o) const
    {
        return sampleOffset == o.sampleOffset && noteOn == o.noteOn && note == o.note && velocity == o.velocity && group == o.group;
    }
};

TEST (NoteEventBus, ListenersGetTheArgumentsInOrderUntilUnsubscribed)
{
    std::vector<NoteCall> first, second;

    const int a = NoteEventBus::subscribe ([&] (int offset, bool on, int note, int velocity, int group)
                                           { first.push_back ({ offset, on, note, velocity, group }); });
    const int b = NoteEventBus::subscribe ([&] (int offset, bool on, int note, int velocity, int group)
                                           { second.push_back ({ offset, on, note, velocity, group }); });
    // The step between ids is checked, not their values, because earlier subscribers in the same
    // process may have used lower ones.
    EXPECT_EQ (b, a + 1);

    // A preview note: on at offset 0, off at offset 1 with velocity 0. The bus
    // passes values through unchanged; receivers limit them.
    NoteEventBus::emit (0, true, 60, 95, 3);
    NoteEventBus::emit (1, false, 60, 0, 3);
    NoteEventBus::emit (0, true, 200, 200, 0);

    const std::vector<NoteCall> expected {
        { 0, true, 60, 95, 3 },
        { 1, false, 60, 0, 3 },
        { 0, true, 200, 200, 0 },
    };
    EXPECT_EQ (first, expected);
    EXPECT_EQ (second, expected);

    NoteEventBus::unsubscribe (a);
    // Removing the same id twice must change nothing, in particular not drop the other listener.
    NoteEventBus::unsubscribe (a);
    NoteEventBus::emit (5, true, 1, 2, 4);
    EXPECT_EQ (first.size(), 3u);
    ASSERT_EQ (second.size(), 4u);
    EXPECT_EQ (second.back(), (NoteCall { 5, true, 1, 2, 4 }));

    // The callback holds references to local vectors, so it has to be removed before the test
    // returns.
    NoteEventBus::unsubscribe (b);
    NoteEventBus::emit (6, true, 1, 2, 4);
    EXPECT_EQ (second.size(), 4u);
}
} // namespace
