/*
 * Drives CompiledBeat from pattern JSON to note events and checks each stage on the way. compile()
 * turns the JSON into tracks of 64 step entries and settles values outside their range,
 * buildStepEvents() turns one step into pairs of note-on and note-off, and stepsOfPass() says
 * which steps a pass plays and with what scale and offset. The tests are mostly tables of patterns
 * with their results, and the local build() helper joins the first two stages. Patterns that
 * expect exact velocities set "e" to 0, because a track without it gets random variation.
 */
#include "engine/players/CompiledBeat.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using StepEvent = CompiledBeat::StepEvent;

// Compiles the pattern and returns the events of one step. The defaults are the scale and offset
// that stepsOfPass() gives at quantization 16. A negative trackCount means all compiled tracks; a
// larger one than the pattern has can be passed on purpose. The note length 0.25 and beat group 3
// are fixed here, and the tests below rely on both.
std::vector<StepEvent> build (const char* json, int step, double scale = 1.0, double offset = -0.75, int trackCount = -1)
{
    const auto beat = CompiledBeat::compile (testSupport::parseJson (json));
    std::vector<StepEvent> events (64);
    const auto tracks = trackCount < 0 ? (int) beat.tracks.size() : trackCount;
    const auto count = beat.buildStepEvents (tracks, step, 0, scale, offset, 0.25f, 3, events.data(), 0, (int) events.size());
    // Cuts the list down to the events really written, so that its size can be checked.
    events.resize ((size_t) count);
    return events;
}

//==============================================================================
TEST (BeatDecoding, RunCodedStepListsFillExactly64Entries)
{
    // A value above 127 stands for a run of zeros, as many as it exceeds 127. In [100, 5, 130, 90]
    // the 130 gives three, so the entries are 100, 5, 0, 0, 0, 90; a 128 gives one. 127 and
    // negative values are entries themselves.
    struct Case
    {
        const char* track;
        std::vector<int> head;   // the first entries; the rest are 0
    };

    // The 64 entries that fit. The last case lists more values than that and ends in 9s, so a 9 in
    // the result would mean that the excess was not cut off.
    std::vector<int> seventyOnes (64, 1);

    const Case cases[] = {
        { R"({"d": [100, 5, 130, 90]})", { 100, 5, 0, 0, 0, 90 } },
        { R"({"d": [128, 7]})", { 0, 7 } },
        { R"({"d": [127, -4]})", { 127, -4 } },
        { R"({"d": "not a list"})", {} },
        { R"("0000000001")", {} },
        { R"({"d": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,
                    1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,9,9,9,9,9,9]})", seventyOnes },
    };

    for (const auto& c : cases)
    {
        const auto json = juce::String (R"({"g": [)") + c.track + "]}";
        const auto beat = CompiledBeat::compile (testSupport::parseJson (json.toRawUTF8()));
        // A track that cannot be read as a list still counts as a track, with all its entries 0.
        ASSERT_EQ (beat.tracks.size(), 1u) << c.track;

        for (size_t i = 0; i < 64; ++i)
            EXPECT_EQ (beat.tracks[0].steps[i], i < c.head.size() ? c.head[i] : 0) << c.track << " entry " << i;
    }
}

//==============================================================================
TEST (BeatStepEvents, VelocitySwingSoloAndShiftFollowTheStepRules)
{
    // Entries come in pairs of velocity and micro timing, so [100, 0, 100] hits on steps 0 and 1.
    // Notes, times and velocities run in parallel, one element per note expected.
    struct Case
    {
        const char* pattern;
        int step;
        std::vector<int> notes;      // note of each note-on
        std::vector<float> onTimes;
        std::vector<int> velocities;
    };

    // Times start from the offset -0.75, and shifts are in 1/200 of a step. Swing 50 gives 50/200
    // = 0.25, hence -1.0 or -0.5; micro timing 20 gives -0.75 + 0.1 = -0.65; "f" of -40 gives
    // -0.75 - 0.2 = -0.95. Velocities are scaled in percent and end at 127: "v" 200 on 127 stays
    // 127, and -50 leaves no note. A track without "n" plays note 36.
    const Case cases[] = {
        { R"({"g": [{"n": 36, "d": [100], "e": 0}]})", 0, { 36 }, { -0.75f }, { 100 } },
        // Swing 50 on every other step: a quarter step earlier, a quarter later.
        { R"({"w": 50, "st": 1, "g": [{"n": 36, "d": [100, 0, 100], "e": 0}]})", 0, { 36 }, { -1.0f }, { 100 } },
        { R"({"w": 50, "st": 1, "g": [{"n": 36, "d": [100, 0, 100], "e": 0}]})", 1, { 36 }, { -0.5f }, { 100 } },
        // Swing step 2: step 0 of four moves earlier, steps 1-3 later.
        { R"({"w": 50, "st": 2, "g": [{"d": [100, 0, 100, 0, 100, 0, 100], "e": 0}]})", 0, { 36 }, { -1.0f }, { 100 } },
        { R"({"w": 50, "st": 2, "g": [{"d": [100, 0, 100, 0, 100, 0, 100], "e": 0}]})", 3, { 36 }, { -0.5f }, { 100 } },
        // 150 reaches the shift limit.
        { R"({"w": 150, "g": [{"d": [100, 0, 100], "e": 0}]})", 0, { 36 }, { -1.5f }, { 100 } },
        { R"({"w": 150, "g": [{"d": [100, 0, 100], "e": 0}]})", 1, { 36 }, { 0.0f }, { 100 } },
        // Swing velocity applies off the swing position only.
        { R"({"sv": 50, "g": [{"d": [100, 0, 100], "e": 0}]})", 1, { 36 }, { -0.75f }, { 50 } },
        { R"({"sv": 50, "g": [{"d": [100, 0, 100], "e": 0}]})", 0, { 36 }, { -0.75f }, { 100 } },
        { R"({"v": 200, "g": [{"d": [127], "e": 0}]})", 0, { 36 }, { -0.75f }, { 127 } },
        { R"({"g": [{"d": [100], "e": 0, "v": 50}]})", 0, { 36 }, { -0.75f }, { 50 } },
        { R"({"g": [{"d": [100], "e": 0, "v": -50}]})", 0, {}, {}, {} },
        // Micro timing and "f" in 1/200 of a step.
        { R"({"g": [{"d": [100, 20], "e": 0}]})", 0, { 36 }, { -0.65f }, { 100 } },
        { R"({"g": [{"d": [100], "e": 0, "f": -40}]})", 0, { 36 }, { -0.95f }, { 100 } },
        // Solo silences the others; a muted solo stays silent.
        { R"({"g": [{"n": 38, "d": [100], "e": 0}, {"n": 42, "d": [90], "e": 0, "so": true}]})", 0, { 42 }, { -0.75f }, { 90 } },
        { R"({"g": [{"n": 38, "d": [100], "e": 0}, {"n": 42, "d": [90], "e": 0, "so": true, "mu": true}]})", 0, {}, {}, {} },
        { R"({"g": [{"n": 38, "d": [100], "e": 0, "mu": true}, {"n": 42, "d": [90], "e": 0}]})", 0, { 42 }, { -0.75f }, { 90 } },
        // Outside values: notes read as 36, swing steps below 1 as the pattern's / 1.
        { R"({"g": [{"n": 300, "d": [100], "e": 0}, {"n": -1, "d": [100], "e": 0}]})", 0, { 36, 36 }, { -0.75f, -0.75f }, { 100, 100 } },
        { R"({"w": 50, "st": 1, "g": [{"d": [100, 0, 100], "e": 0, "st": 0}]})", 1, { 36 }, { -0.5f }, { 100 } },
        { R"({"w": 50, "st": 0, "g": [{"d": [100, 0, 100], "e": 0}]})", 1, { 36 }, { -0.5f }, { 100 } },
        { R"({"w": 50, "st": -3, "g": [{"d": [100, 0, 100], "e": 0, "st": -7}]})", 0, { 36 }, { -1.0f }, { 100 } },
        // No hit, a step outside the pattern, a track that is not an object.
        { R"({"g": [{"d": [0, 0, 100], "e": 0}]})", 0, {}, {}, {} },
        { R"({"g": [{"d": [100], "e": 0}]})", 32, {}, {}, {} },
        { R"({"g": [5, {"d": [100], "e": 0}]})", 0, { 36 }, { -0.75f }, { 100 } },
    };

    for (const auto& c : cases)
    {
        const auto events = build (c.pattern, c.step);
        // Two events per note. The test stops on a mismatch, as the loop below reads the events by
        // index.
        ASSERT_EQ (events.size(), 2 * c.notes.size()) << c.pattern << " step " << c.step;

        for (size_t i = 0; i < c.notes.size(); ++i)
        {
            // The note-off comes directly after its note-on, so note i sits at 2 * i and 2 * i +
            // 1.
            const auto& on = events[2 * i];
            const auto& off = events[2 * i + 1];
            EXPECT_TRUE (on.isNoteOn);
            EXPECT_FALSE (off.isNoteOn);
            EXPECT_EQ (on.midiNote, c.notes[i]) << c.pattern;
            EXPECT_NEAR (on.eventTime, c.onTimes[i], 1.0e-5) << c.pattern << " step " << c.step;
            // The length of 0.25 passed by build() counts from the shifted start, so the note-off
            // moves with swing and micro timing.
            EXPECT_NEAR (off.eventTime, c.onTimes[i] + 0.25f, 1.0e-5) << c.pattern;
            EXPECT_EQ ((int) on.velocity, c.velocities[i]) << c.pattern;
            EXPECT_EQ (off.velocity, on.velocity);
            EXPECT_EQ (on.beatGroup, 3);
        }
    }
}

TEST (BeatStepEvents, AbsentHumanisationVariesTheVelocityByOnePercent)
{
    // A set keeps each velocity once, so its size is the number of different results.
    std::set<int> seen;

    for (int run = 0; run < 200; ++run)
    {
        const auto events = build (R"({"g": [{"n": 36, "d": [100]}]})", 0);
        ASSERT_EQ (events.size(), 2u);
        seen.insert (events[0].velocity);
    }

    // 200 draws from three values: all equal would mean no humanisation.
    EXPECT_GT (seen.size(), 1u);

    for (const auto velocity : seen)
        EXPECT_TRUE (velocity >= 99 && velocity <= 101) << velocity;
}

TEST (BeatStepEvents, TracksBeyondThePatternAndFullListsAreNeverTouched)
{
    // Loaded with five tracks, the pattern has two now.
    EXPECT_EQ (build (R"({"g": [{"d": [100], "e": 0}, {"d": [100], "e": 0}]})", 0, 1.0, -0.75, 5).size(), 4u);

    // Room for one note only: the second track is dropped.
    const auto beat = CompiledBeat::compile (testSupport::parseJson (R"({"g": [{"d": [100], "e": 0}, {"d": [100], "e": 0}]})"));
    // Each track needs two slots. After the first pair one slot is left, which must stay unused,
    // because a note-on without its note-off would leave the note hanging.
    std::vector<StepEvent> events (3);
    EXPECT_EQ (beat.buildStepEvents (2, 0, 0, 1.0, -0.75, 0.25f, 1, events.data(), 0, 3), 2);
}

//==============================================================================
TEST (BeatPatternValues, OutsideValuesReadAsTheirStatedResults)
{
    // Unusable values fall back to 32 steps, quantization 16 and swing step 1, while a fractional
    // swing step is rounded: 2.6 gives 3. A quantization of 12 is kept, although stepsOfPass()
    // plays nothing for it.
    struct Case
    {
        const char* pattern;
        int steps, quantization, swingStep;
        // Depends on "g" being there, not on its content: an empty list, and even an object in its
        // place, is loadable with no tracks.
        bool loadable;
        size_t tracks;
    };

    const Case cases[] = {
        { R"({"g": []})", 32, 16, 1, true, 0 },
        { R"({"s": 16, "q": 8, "st": 2.6, "g": [{}]})", 16, 8, 3, true, 1 },
        { R"({"s": 0, "q": 0, "st": 0, "g": []})", 32, 16, 1, true, 0 },
        { R"({"s": 33, "q": -8, "st": -2, "g": []})", 32, 16, 1, true, 0 },
        { R"({"s": -3, "q": 12, "g": {}})", 32, 12, 1, true, 0 },
        { R"({"s": 16})", 16, 16, 1, false, 0 },
        { R"([1, 2])", 32, 16, 1, false, 0 },
    };

    for (const auto& c : cases)
    {
        const auto beat = CompiledBeat::compile (testSupport::parseJson (c.pattern));
        EXPECT_EQ (beat.steps, c.steps) << c.pattern;
        EXPECT_EQ (beat.quantization, c.quantization) << c.pattern;
        EXPECT_EQ (beat.swingStep, c.swingStep) << c.pattern;
        EXPECT_EQ (beat.isLoadable(), c.loadable) << c.pattern;
        EXPECT_EQ (beat.tracks.size(), c.tracks) << c.pattern;
        // Without a key map applied, a note maps to itself.
        EXPECT_EQ (beat.midiNotes[42], 42);
    }

    EXPECT_EQ (CompiledBeat::compile (testSupport::parseJson (R"({"g": []})")).name, "New Beat");
    EXPECT_EQ (CompiledBeat::compile (testSupport::parseJson (R"({"g": []})")).keyMapId, "1");
}

TEST (BeatPasses, EachQuantizationBuildsItsStepsWithItsOffsets)
{
    // The scale is 16 divided by the quantization, and the first offset is -0.75 times the scale:
    // 0.5 and -0.375 at 32, 4.0 and -3.0 at 4. Steps wrap at the pattern length, so d 5.9 with
    // four steps gives 5, then 1.
    struct Case
    {
        int quantization, steps;
        double d;
        // Used by quantizations 8 and 4, whose steps span several passes. With step 2 already
        // played, the same d gives nothing, so the step does not sound twice. At 16 and 32 the
        // value stays as it was.
        int lastStepBefore;
        std::vector<CompiledBeat::PassStep> expected;
        int lastStepAfter;
    };

    const Case cases[] = {
        { 16, 32, 5.0, -1, { { 5, 1.0, -0.75 } }, -1 },
        { 16, 4, 5.9, -1, { { 1, 1.0, -0.75 } }, -1 },
        { 32, 32, 3.0, -1, { { 6, 0.5, -0.375 }, { 7, 0.5, 0.125 } }, -1 },
        { 32, 4, 3.0, -1, { { 2, 0.5, -0.375 }, { 3, 0.5, 0.125 } }, -1 },
        { 8, 32, 3.0, -1, { { 2, 2.0, -1.5 } }, 2 },
        { 8, 32, 3.0, 2, {}, 2 },
        { 4, 32, 8.0, -1, { { 2, 4.0, -3.0 } }, 2 },
        { 4, 2, 8.0, -1, { { 0, 4.0, -3.0 } }, 0 },
        { 12, 32, 3.0, -1, {}, -1 },
    };

    for (const auto& c : cases)
    {
        // Two places are enough, since quantization 32 yields the most, two steps per pass. Only
        // the first count entries are filled and read.
        std::array<CompiledBeat::PassStep, 2> out;
        // A copy, because stepsOfPass() writes the step it played back into its argument.
        auto lastStep = c.lastStepBefore;
        const auto count = CompiledBeat::stepsOfPass (c.quantization, c.steps, c.d, lastStep, out);
        ASSERT_EQ (count, (int) c.expected.size()) << "q " << c.quantization << " d " << c.d;
        EXPECT_EQ (lastStep, c.lastStepAfter);

        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ (out[(size_t) i].step, c.expected[(size_t) i].step) << "q " << c.quantization;
            EXPECT_DOUBLE_EQ (out[(size_t) i].scale, c.expected[(size_t) i].scale);
            EXPECT_DOUBLE_EQ (out[(size_t) i].offset, c.expected[(size_t) i].offset);
        }
    }
}
} // namespace
