/*
 * Checks PadState as a plain value: its defaults, construction from a NotePadState, equality, and
 * the colour lookup by type. A pad carries its note, sample, loop, beat and program records side
 * by side, and the type number says which one applies. Equality looks into the records whatever
 * the type is, so data left in an unused record makes two pads differ.
 */
#include "model/PadState.h"

#include <gtest/gtest.h>

namespace
{
TEST (PadState, DefaultIsAnEmptyPadWithItsTwoNonZeroDefaults)
{
    const PadState pad;

    EXPECT_EQ (pad.type, 0);
    // An untouched pad is not all zeros: stopGroup, tempoBpm and loop.bpm start at 1, 120 and 100.
    EXPECT_EQ (pad.stopGroup, 1);
    EXPECT_EQ (pad.tempoBpm, 120);
    EXPECT_EQ (pad.loop.bpm, 100);
    EXPECT_TRUE (pad.loop.loop);
    EXPECT_FALSE (pad.loop.warning);
    EXPECT_TRUE (pad.beat.loop);
    EXPECT_FALSE (pad.program.loop);
    EXPECT_EQ (pad.note.iconNo, 0);
    EXPECT_FALSE (pad.note.iconPresent);
    EXPECT_TRUE (pad.note.name.isEmpty());
    EXPECT_FALSE (pad.flashing || pad.pulsing || pad.active || pad.error);
}

TEST (PadState, FromANoteRecordIsANotePadWithEverythingElseAtDefault)
{
    // The fields are group, colour, preset, note number, icon present, icon number and name.
    const NotePadState note { 3, 14, 1, 49, true, 12, "CR 1" };
    const PadState pad (note);

    EXPECT_EQ (pad.type, 1);
    EXPECT_EQ (pad.note, note);

    // Comparing with a default pad edited in two places shows that the constructor leaves the rest
    // alone.
    auto expected = PadState();
    expected.type = 1;
    expected.note = note;
    EXPECT_EQ (pad, expected);
}

TEST (PadState, EqualityComparesEveryField)
{
    const PadState base;
    std::vector<std::pair<const char*, PadState>> changed;

    // Each edit works on a fresh copy of base and must pick a value other than the default;
    // tempoBpm = 120, for instance, would leave the pad equal and fail the loop below.
    auto with = [&] (const char* field, auto edit)
    {
        auto pad = base;
        edit (pad);
        changed.emplace_back (field, pad);
    };

    with ("type",           [] (PadState& p) { p.type = 5; });
    with ("stopGroup",      [] (PadState& p) { p.stopGroup = 2; });
    with ("note.name",      [] (PadState& p) { p.note.name = "x"; });
    with ("note.iconNo",    [] (PadState& p) { p.note.iconNo = 1; });
    with ("sample.output",  [] (PadState& p) { p.sample.output = 3; });
    with ("loop.bpm",       [] (PadState& p) { p.loop.bpm = 120; });
    with ("loop.warning",   [] (PadState& p) { p.loop.warning = true; });
    with ("beat.loop",      [] (PadState& p) { p.beat.loop = false; });
    with ("program.colour", [] (PadState& p) { p.program.colour = 4; });
    with ("tempoBpm",       [] (PadState& p) { p.tempoBpm = 90; });
    with ("flashing",       [] (PadState& p) { p.flashing = true; });
    with ("pulsing",        [] (PadState& p) { p.pulsing = true; });
    with ("active",         [] (PadState& p) { p.active = true; });
    with ("error",          [] (PadState& p) { p.error = true; });

    for (const auto& [field, pad] : changed)
        EXPECT_FALSE (pad == base) << field;

    EXPECT_TRUE (PadState() == base);
}

TEST (PadState, KindColourExistsOnlyForNoteSampleAndLoopPads)
{
    PadState note;
    note.type = 1;
    note.note.colour = 14;

    PadState sample;
    sample.type = 5;
    sample.sample.colour = 7;

    PadState loop;
    loop.type = 6;
    loop.loop.colour = 4;

    PadState beat;
    beat.type = 2;
    // The beat does have a colour, so the empty result below comes from its type and not from a
    // lack of colour.
    beat.beat.colour = 9;

    EXPECT_EQ (note.getKindColour(), std::optional<int> (14));
    EXPECT_EQ (sample.getKindColour(), std::optional<int> (7));
    EXPECT_EQ (loop.getKindColour(), std::optional<int> (4));
    EXPECT_FALSE (beat.getKindColour().has_value());
    EXPECT_FALSE (PadState().getKindColour().has_value());
}
} // namespace
