/*
 * Tests the calculations on a single box, a JSON object in a juce::var: tempo conversion, choke
 * lists, filter choice, gains, editor knobs and the change between sample (type 5) and loop (type
 * 6). The conversions and changeKind write into the box they are given and return whether they
 * changed it; the other functions return their result. A const var does not prevent this, because
 * it refers to a shared object. The tempo ratio is the file tempo divided by the playing tempo
 * throughout, and an absent ratio counts as 1.
 */
#include "model/BoxAlgorithms.h"
#include "model/Identifiers.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = projectIdentifiers;

// Each call parses a new object, so a test can change one box and compare it with a second one
// made from the same text.
juce::var box (const char* json)
{
    return juce::JSON::parse (json);
}

//==============================================================================
struct TempoCase
{
    const char* json;
    double target;
    // The expected return value: whether the call altered the box.
    bool changed;
    std::optional<double> ratio; // nothing: "tempoRatio" must be absent
    int bpm;
};

TEST (BoxTempoConversion, SetsRatioAndBpmFromTheFileTempo)
{
    // The ratio is "obpm" divided by the target, so 90 against 120 gives 0.75. When both are equal
    // the ratio would be 1, and the key is removed. A target of 127.5 is kept exactly in the
    // ratio, while "bpm" is rounded to 128. Numbers stored as text are converted.
    const TempoCase cases[] = {
        { R"({"type": 6, "obpm": 100, "bpm": 100})", 120.0, true, 100.0 / 120.0, 120 },
        { R"({"type": 6, "obpm": 100, "bpm": 120, "tempoRatio": 0.8})", 100.0, true, std::nullopt, 100 },
        { R"({"type": 5, "bpm": 90})", 120.0, true, 0.75, 120 },          // no "obpm": the box's "bpm"
        { R"({"type": 5})", 120.0, true, std::nullopt, 120 },              // neither: 120
        { R"({"type": 5, "obpm": 0, "bpm": 60})", 120.0, true, 0.5, 120 }, // "obpm" 0 counts as absent
        { R"({"type": "6", "obpm": "100", "bpm": "100"})", 125.0, true, 0.8, 125 },
        { R"({"type": 6, "obpm": 100, "bpm": 100})", 127.5, true, 100.0 / 127.5, 128 },
    };

    for (const auto& c : cases)
    {
        const auto b = box (c.json);
        EXPECT_EQ (BoxAlgorithms::convertTempo (b, c.target), c.changed) << c.json;

        if (c.ratio.has_value())
        {
            // The stored type matters as well as the value: the ratio must be a double and "bpm"
            // an int, even where the box came with texts.
            EXPECT_TRUE (b[ids::tempoRatio].isDouble()) << c.json;
            EXPECT_DOUBLE_EQ (static_cast<double> (b[ids::tempoRatio]), *c.ratio) << c.json;
        }
        else
        {
            EXPECT_FALSE (b.hasProperty (ids::tempoRatio)) << c.json;
        }

        EXPECT_TRUE (b[ids::bpm].isInt()) << c.json;
        EXPECT_EQ (static_cast<int> (b[ids::bpm]), c.bpm) << c.json;
    }
}

TEST (BoxTempoConversion, ThereAndBackAgain)
{
    const auto loop = box (R"({"type": 6, "obpm": 100, "bpm": 100})");

    ASSERT_TRUE (BoxAlgorithms::convertTempo (loop, 120.0));
    EXPECT_NEAR (static_cast<double> (loop[ids::tempoRatio]), 0.8333333, 1e-6);
    EXPECT_EQ (static_cast<int> (loop[ids::bpm]), 120);

    // Ratio and "bpm" already fit this target, so a repeated call reports no change.
    EXPECT_FALSE (BoxAlgorithms::convertTempo (loop, 120.0)); // nothing left to change

    ASSERT_TRUE (BoxAlgorithms::convertTempo (loop, 100.0));
    EXPECT_FALSE (loop.hasProperty (ids::tempoRatio));
    EXPECT_EQ (static_cast<int> (loop[ids::bpm]), 100);
    // "obpm" must survive both conversions, as the ratio is calculated from it; without it the way
    // back to 100 would be lost.
    EXPECT_EQ (static_cast<int> (loop[ids::obpm]), 100);
}

TEST (BoxTempoConversion, LeavesOtherKindsAndBadTargetsAlone)
{
    // Neither other types nor a box without a type may be touched, even though they hold a "bpm".
    const char* const unchanged[] = { R"({"type": 1, "bpm": 100})", R"({"type": 7, "bpm": 100})", R"({"bpm": 100})" };

    for (const auto* json : unchanged)
    {
        const auto b = box (json);
        EXPECT_FALSE (BoxAlgorithms::convertTempo (b, 120.0)) << json;
        EXPECT_EQ (juce::JSON::toString (b, true), juce::JSON::toString (box (json), true)) << json;
    }

    // A target must be finite and above 0. It is the divisor of the ratio, so a bad one has to be
    // refused before anything is written.
    for (const double target : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        const auto b = box (R"({"type": 6, "obpm": 100, "bpm": 100})");
        EXPECT_FALSE (BoxAlgorithms::convertTempo (b, target)) << target;
        EXPECT_FALSE (BoxAlgorithms::autoConvertTempo (b, target)) << target;
        EXPECT_EQ (juce::JSON::toString (b, true), R"({"type": 6, "obpm": 100, "bpm": 100})");
    }

    EXPECT_FALSE (BoxAlgorithms::convertTempo (juce::var(), 120.0));
}

TEST (BoxTempoConversion, EditorConversionNeedsAFileTempoThatDiffers)
{
    // Unlike convertTempo, the automatic conversion does not fall back to "bpm" when "obpm" is
    // absent.
    const auto noFileTempo = box (R"({"type": 6, "bpm": 90})");
    EXPECT_FALSE (BoxAlgorithms::autoConvertTempo (noFileTempo, 120.0));
    EXPECT_EQ (static_cast<int> (noFileTempo[ids::bpm]), 90);

    // The file tempo already equals the target, so "bpm" stays 90. convertTempo would set it here.
    const auto sameTempo = box (R"({"type": 6, "obpm": 120, "bpm": 90})");
    EXPECT_FALSE (BoxAlgorithms::autoConvertTempo (sameTempo, 120.0));
    EXPECT_EQ (static_cast<int> (sameTempo[ids::bpm]), 90);

    const auto loop = box (R"({"type": 6, "obpm": 90, "bpm": 90})");
    EXPECT_TRUE (BoxAlgorithms::autoConvertTempo (loop, 120.0));
    EXPECT_DOUBLE_EQ (static_cast<double> (loop[ids::tempoRatio]), 0.75);
    EXPECT_EQ (static_cast<int> (loop[ids::bpm]), 120);
}

//==============================================================================
TEST (BoxChokeText, KeepsPlainBoxIdsInTextOrder)
{
    // A token counts if it consists of digits alone and lies between 1 and 512, so " 3", "4x",
    // "-5", 0, 513 and 700 are dropped. Order and duplicates are kept. The number with twenty
    // digits does not fit an int and must be dropped, not wrapped into some other id.
    const struct
    {
        const char* text;
        juce::Array<int> ids;
    } cases[] = {
        { "3,700,,12", { 3, 12 } },
        { "", {} },
        { ",,,", {} },
        { "1,512,513,0", { 1, 512 } },
        { "12,3,12", { 12, 3, 12 } },
        { "007", { 7 } },
        { "\"3,4\",5", { 5 } },               // quotes protect the comma; the token is not a number
        { "99999999999999999999,2", { 2 } },
        { " 3,4x,-5,6", { 6 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BoxAlgorithms::parseChokeText (c.text), c.ids) << c.text;
}

TEST (BoxChokeText, StoresAnArrayAndShowsItBack)
{
    const auto stored = BoxAlgorithms::chokeFromText ("3,700,,12");
    ASSERT_TRUE (stored.isArray());
    // The lines below index the list, so the test stops here if the size is wrong.
    ASSERT_EQ (stored.size(), 2);
    EXPECT_TRUE (stored[0].isInt());
    EXPECT_EQ (static_cast<int> (stored[1]), 12);

    // An empty text still gives an array, one without elements, and not a void value.
    const auto empty = BoxAlgorithms::chokeFromText ("");
    EXPECT_TRUE (empty.isArray());
    EXPECT_EQ (empty.size(), 0);

    EXPECT_EQ (BoxAlgorithms::chokeToText (box (R"({"choke": [3, 12]})")), "3,12");
    // Showing the list filters it again: 9999 is out of range and left out, while the text "12"
    // counts as a number.
    EXPECT_EQ (BoxAlgorithms::chokeToText (box (R"({"choke": [3, 9999, "12"]})")), "3,12");
    EXPECT_EQ (BoxAlgorithms::chokeToText (box (R"({})")), "");
}

//==============================================================================
TEST (BoxFilter, ChoosesFromThePresentCutOffs)
{
    using Kind = BoxAlgorithms::FilterKind;

    // With both cut-offs present their order decides. A low pass at 5000 above a high pass at 200
    // lets the band between them through; the other way round that band is blocked. Equal cut-offs
    // give no filter, and both frequencies are then reported as 0.
    const struct
    {
        const char* json;
        BoxAlgorithms::FilterChoice expected;
    } cases[] = {
        { R"({})", { Kind::none, 0, 0 } },
        { R"({"lpf": 5000})", { Kind::lowPass, 5000, 0 } },
        { R"({"hpf": 200})", { Kind::highPass, 0, 200 } },
        { R"({"lpf": 5000, "hpf": 200})", { Kind::bandPass, 5000, 200 } },
        { R"({"lpf": 200, "hpf": 5000})", { Kind::bandReject, 200, 5000 } },
        { R"({"lpf": 640, "hpf": 640})", { Kind::none, 0, 0 } },
        { R"({"lpf": 0, "hpf": 640})", { Kind::highPass, 0, 640 } }, // a cut-off of 0 is no filter
    };

    for (const auto& c : cases)
    {
        const auto choice = BoxAlgorithms::getFilter (box (c.json));
        // The fields are written out by hand so that a failure shows which part of the choice
        // differs.
        EXPECT_TRUE (choice == c.expected) << c.json << ": kind " << (int) choice.kind << ", lpf " << choice.lowPassHz
                                           << ", hpf " << choice.highPassHz;
    }
}

//==============================================================================
TEST (BoxGains, PanOnlyLowersTheOppositeSide)
{
    // Both sides start at vol / 100, and the side opposite the pan is multiplied by 1 - |pan| /
    // 100. For volume 50 and pan -50 the left side is 0.5 and the right 0.5 * 0.5 = 0.25. A
    // missing pan is the centre, but a missing volume is 0 and so silent.
    const struct
    {
        const char* json;
        float left;
        float right;
    } cases[] = {
        { R"({"vol": 100, "pan": 50})", 0.5f, 1.0f },
        { R"({"vol": 100, "pan": -100})", 1.0f, 0.0f },
        { R"({"vol": 100, "pan": 100})", 0.0f, 1.0f },
        { R"({"vol": 50, "pan": -50})", 0.5f, 0.25f },
        { R"({"vol": 200, "pan": 0})", 2.0f, 2.0f },
        { R"({"vol": 300, "pan": 250})", 0.0f, 2.0f },   // limited to 200 and 100
        { R"({"vol": "80"})", 0.8f, 0.8f },
        { R"({})", 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto gains = BoxAlgorithms::getGains (box (c.json));
        EXPECT_FLOAT_EQ (gains.left, c.left) << c.json;
        EXPECT_FLOAT_EQ (gains.right, c.right) << c.json;
    }

    // The box is parsed before the counter exists, because parsing allocates. The two calls that
    // follow must manage without any allocation.
    const auto b = box (R"({"vol": 100, "pan": 50})");
    AllocationCounter counter;
    const auto gains = BoxAlgorithms::getGains (b);
    const auto filter = BoxAlgorithms::getFilter (b);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_FLOAT_EQ (gains.left, 0.5f);
    EXPECT_EQ (filter.kind, BoxAlgorithms::FilterKind::none);
}

//==============================================================================
TEST (BoxEditorKnobs, TransposeRoundTripsThroughPitchAndFine)
{
    // Transpose is pitch + fine / 100, but a fine value of 50 either way becomes 0.499. That keeps
    // the sum nearest to its own pitch: 3 and -50 give 2.501, which rounds to 3 and leaves -49.9,
    // shown as -50. An exact 2.5 would lie halfway between two pitches and could come back as
    // another pair of knob values.
    const struct
    {
        int pitch;
        int fine;
        double transpose;
        int shownPitch;
        int shownFine;
    } cases[] = {
        { 0, 50, 0.499, 0, 50 },
        { 0, -50, -0.499, 0, -50 },
        { 3, -50, 2.501, 3, -50 },
        { -12, 25, -11.75, -12, 25 },
        { 12, 50, 12.499, 12, 50 },
        { 5, 0, 5.0, 5, 0 },
        { 13, 60, 12.499, 12, 50 },  // limited to the knobs
    };

    for (const auto& c : cases)
    {
        const auto transpose = BoxAlgorithms::knobsToTranspose (c.pitch, c.fine);
        EXPECT_DOUBLE_EQ (transpose, c.transpose) << c.pitch << " / " << c.fine;

        const auto knobs = BoxAlgorithms::transposeToKnobs (transpose);
        EXPECT_EQ (knobs.pitch, c.shownPitch) << c.pitch << " / " << c.fine;
        EXPECT_EQ (knobs.fine, c.shownFine) << c.pitch << " / " << c.fine;
    }

    // The nearest whole pitch is 0, so the rest is negative and is shown as -30.
    EXPECT_EQ (BoxAlgorithms::transposeToKnobs (-0.3).fine, -30);
    EXPECT_EQ (BoxAlgorithms::transposeToKnobs (20.0).pitch, 12);
    // NaN cannot be rounded to a knob position, so it reads as 0.
    EXPECT_EQ (BoxAlgorithms::transposeToKnobs (std::numeric_limits<double>::quiet_NaN()).pitch, 0);
}

TEST (BoxEditorKnobs, TempoRatioAsPercentageAndAsLoopTempo)
{
    // The percentage is 100 / ratio, so half the ratio is double the speed. An absent ratio and a
    // ratio of 0 both read as 100, which also avoids the division by 0.
    EXPECT_DOUBLE_EQ (BoxAlgorithms::tempoRatioToPercent (std::nullopt), 100.0);
    EXPECT_DOUBLE_EQ (BoxAlgorithms::tempoRatioToPercent (0.5), 200.0);
    EXPECT_DOUBLE_EQ (BoxAlgorithms::tempoRatioToPercent (2.0), 50.0);
    EXPECT_DOUBLE_EQ (BoxAlgorithms::tempoRatioToPercent (0.0), 100.0);
    EXPECT_DOUBLE_EQ (BoxAlgorithms::percentToTempoRatio (200.0), 0.5);
    EXPECT_DOUBLE_EQ (BoxAlgorithms::percentToTempoRatio (80.0), 1.25);
    // 0 percent has no ratio, so the neutral 1.0 is returned.
    EXPECT_DOUBLE_EQ (BoxAlgorithms::percentToTempoRatio (0.0), 1.0);

    // The loop tempo is the file tempo divided by the ratio, rounded to a whole number.
    EXPECT_EQ (BoxAlgorithms::tempoRatioToLoopTempo (100, 100.0 / 120.0), 120);
    EXPECT_EQ (BoxAlgorithms::tempoRatioToLoopTempo (100, 0.7), 143); // 142.86 rounds up
    EXPECT_EQ (BoxAlgorithms::tempoRatioToLoopTempo (100, std::nullopt), 100);
    EXPECT_DOUBLE_EQ (BoxAlgorithms::loopTempoToTempoRatio (100, 125), 0.8);
    // A tempo of 0 on either side gives the neutral ratio 1.0.
    EXPECT_DOUBLE_EQ (BoxAlgorithms::loopTempoToTempoRatio (100, 0), 1.0);
    EXPECT_DOUBLE_EQ (BoxAlgorithms::loopTempoToTempoRatio (0, 120), 1.0);
}

//==============================================================================
struct ToLoopCase
{
    const char* json;
    // The tempo handed over in the analysis; it ends up in "obpm".
    int fileTempo;
    // The ratio expected after the change, which may differ from the one in the box.
    double ratio;
    int bpm;
};

TEST (BoxKindChange, SampleToLoopLimitsThePlayingTempo)
{
    // The playing tempo is the file tempo divided by the old ratio, rounded and limited to 40 to
    // 200. The ratio is then calculated anew from that result, so that it agrees with "bpm". A
    // ratio of 0.25 asks for 400, is limited to 200 and becomes 0.5. For file tempo 81 and ratio
    // 2.0 the result 40.5 rounds to 41, so 81 / 41 is stored and not 2.0.
    const ToLoopCase cases[] = {
        { R"({"type": 5})", 100, 1.0, 100 },
        { R"({"type": 5, "tempoRatio": 1.0})", 100, 1.0, 100 },
        { R"({"type": 5, "tempoRatio": 0.8})", 100, 0.8, 125 },
        { R"({"type": 5, "tempoRatio": 0.25})", 100, 0.5, 200 },   // 400 limited to 200
        { R"({"type": 5, "tempoRatio": 4.0})", 100, 2.5, 40 },     // 25 limited to 40
        { R"({"type": 5})", 300, 1.5, 200 },
        { R"({"type": 5})", 30, 0.75, 40 },
        { R"({"type": 5, "tempoRatio": 2.0})", 81, 81.0 / 41.0, 41 }, // 40.5 rounds to 41
    };

    for (const auto& c : cases)
    {
        const auto b = box (c.json);
        // The four values of the analysis go into "length", "loop", "group" and "obpm", in this
        // order.
        ASSERT_TRUE (BoxAlgorithms::changeKind (b, BoxType::loop, BoxAlgorithms::LoopAnalysis { 4, false, 3, c.fileTempo }))
            << c.json;

        EXPECT_EQ (static_cast<int> (b[ids::type]), 6) << c.json;
        EXPECT_EQ (static_cast<int> (b[ids::length]), 4) << c.json;
        EXPECT_FALSE (static_cast<bool> (b[ids::loop])) << c.json;
        EXPECT_EQ (static_cast<int> (b[ids::group]), 3) << c.json;
        // A ratio of 1.0 is written here as a double, whereas convertTempo removes the key in that
        // case.
        EXPECT_TRUE (b[ids::tempoRatio].isDouble()) << c.json;
        EXPECT_DOUBLE_EQ (static_cast<double> (b[ids::tempoRatio]), c.ratio) << c.json;
        EXPECT_EQ (static_cast<int> (b[ids::obpm]), c.fileTempo) << c.json;
        EXPECT_EQ (static_cast<int> (b[ids::bpm]), c.bpm) << c.json;
    }
}

TEST (BoxKindChange, LoopToSampleDropsTheLoopKeys)
{
    const auto b = box (R"({"type": 6, "name": "Groove", "length": 4, "loop": true, "group": 2, "obpm": 100,
                           "bpm": 120, "tempoRatio": 0.8333, "id": 5})");

    ASSERT_TRUE (BoxAlgorithms::changeKind (b, BoxType::sample, std::nullopt));
    // "obpm" and "bpm" go along with "length", "loop" and "group", but the ratio stays, so the
    // sample keeps its speed. Comparing the text also checks that the remaining keys keep their
    // order.
    EXPECT_EQ (juce::JSON::toString (b, true), R"({"type": 5, "name": "Groove", "tempoRatio": 0.8333, "id": 5})");
}

TEST (BoxKindChange, OnlySampleAndLoopBoxesChangeAndOnlyToTheOtherKind)
{
    // Refused are a change to the kind the box already has, boxes of other types or without a
    // type, and a target other than sample or loop.
    const struct
    {
        const char* json;
        BoxType newKind;
    } cases[] = {
        { R"({"type": 5, "name": "a"})", BoxType::sample },
        { R"({"type": 6, "bpm": 100})", BoxType::loop },
        { R"({"type": 7, "bpm": 100})", BoxType::loop },
        { R"({"type": 2, "group": 1})", BoxType::sample },
        { R"({"type": 5, "name": "a"})", BoxType::note },
        { R"({})", BoxType::loop },
    };

    for (const auto& c : cases)
    {
        const auto b = box (c.json);
        EXPECT_FALSE (BoxAlgorithms::changeKind (b, c.newKind, BoxAlgorithms::LoopAnalysis {})) << c.json;
        // A refused change must leave the whole box as it was, not just its type.
        EXPECT_EQ (juce::JSON::toString (b, true), juce::JSON::toString (box (c.json), true)) << c.json;
    }
}

TEST (BoxKindChange, FailedOrInvalidAnalysisOnlyChangesTheType)
{
    // An analysis is used as a whole or not at all. In the first invalid one the length and tempo
    // are usable, yet the group 9 makes all of it count as failed.
    const std::optional<BoxAlgorithms::LoopAnalysis> analyses[] = {
        std::nullopt,
        BoxAlgorithms::LoopAnalysis { 4, true, 9, 100 },  // group out of range
        BoxAlgorithms::LoopAnalysis { 0, true, 1, 100 },  // no length
        BoxAlgorithms::LoopAnalysis { 4, true, 1, 0 },    // no tempo
    };

    for (const auto& analysis : analyses)
    {
        const auto b = box (R"({"type": 5, "name": "a", "tempoRatio": 0.5})");
        // The change still succeeds without a usable analysis. The box becomes a loop with its old
        // ratio and gets no "length", "group", "obpm" or "bpm".
        ASSERT_TRUE (BoxAlgorithms::changeKind (b, BoxType::loop, analysis));
        EXPECT_EQ (juce::JSON::toString (b, true), R"({"type": 6, "name": "a", "tempoRatio": 0.5})");
    }
}
} // namespace
