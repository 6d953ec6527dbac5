/*
 * Checks how the project's tempo is read from the settings, which tempos can be converted to, and
 * which boxes of a document then need converting. The three build on each other: tempos count in
 * whole beats, a box qualifies when its own differs from the target, and a document yields the
 * numbers of its qualifying boxes. Values of the wrong kind or out of range must lead to 0, false
 * or an empty list.
 */
#include "engine/samples/TempoConversionChoice.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace
{
juce::var parse (const juce::String& json)
{
    // Text that is not valid JSON gives a void var instead of an error, so a typo in a test row is
    // not reported here.
    return juce::JSON::parse (json);
}

TEST (TempoConversionChoice, TheProjectTempoIsTheSettingsBpmInWholeBeats)
{
    const juce::Identifier bpm ("bpm");
    // Values an int cannot hold must give 0, since converting such a double to int is undefined
    // behaviour. A negative tempo passes through unchanged; turning it down is left to the range
    // check.
    const struct
    {
        const char* label;
        juce::var value;
        int expected;
    } cases[] = {
        { "int", 120, 120 },
        { "a host's fraction", 120.5, 120 },
        { "text", "140", 140 },
        { "void", juce::var(), 0 },
        { "negative", -90, -90 },
        { "int64 beyond an int", (juce::int64) 1 << 40, 0 },
        { "huge double", 1.0e300, 0 },
        { "huge negative double", -1.0e300, 0 },
        { "NaN", std::numeric_limits<double>::quiet_NaN(), 0 },
        { "infinity", std::numeric_limits<double>::infinity(), 0 },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree settings ("settings");
        settings.setProperty (bpm, c.value, nullptr);
        EXPECT_EQ (TempoConversionChoice::projectTempo (settings), c.expected) << c.label;
    }

    EXPECT_EQ (TempoConversionChoice::projectTempo (juce::ValueTree ("settings")), 0); // missing
}

TEST (TempoConversionChoice, TargetsFrom40To200Convert)
{
    // Both limits are inclusive, so each is paired with its neighbour outside: 40 with 39, 200
    // with 201.
    const struct
    {
        int tempo;
        bool expected;
    } cases[] = {
        { 40, true },
        { 120, true },
        { 200, true },
        { 39, false },
        { 201, false },
        { 0, false },
        { -120, false },
        { INT_MIN, false },
        { INT_MAX, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TempoConversionChoice::isConvertibleTempo (c.tempo), c.expected) << c.tempo;
}

TEST (TempoConversionChoice, OnlyLoopBoxesWithAFileAndAnotherTempoNeedIt)
{
    // The target is 120 throughout. Fractions are dropped before comparing, so 120.4 counts as 120
    // and needs nothing, while 100.7 counts as 100 and does.
    const struct
    {
        const char* box;
        bool expected;
    } cases[] = {
        { R"({"type": 6, "bpm": 100, "filePath": "/x/a.wav"})", true },
        { R"({"type": "6", "bpm": "100", "filePath": "/x/a.wav"})", true }, // restored from text
        { R"({"type": 6, "bpm": 100.7, "filePath": "/x/a.wav"})", true },
        { R"({"type": 6, "bpm": 120, "filePath": "/x/a.wav"})", false }, // already at the target
        { R"({"type": 6, "bpm": 120.4, "filePath": "/x/a.wav"})", false }, // whole beats per minute
        { R"({"type": 6, "bpm": 0, "filePath": "/x/a.wav"})", false }, // no tempo of its own
        { R"({"type": 6, "filePath": "/x/a.wav"})", false },
        { R"({"type": 6, "bpm": -100, "filePath": "/x/a.wav"})", false },
        { R"({"type": 6, "bpm": 1e300, "filePath": "/x/a.wav"})", false },
        { R"({"type": 6, "bpm": 100, "filePath": ""})", false },
        { R"({"type": 6, "bpm": 100})", false },
        { R"({"type": 5, "bpm": 100, "filePath": "/x/a.wav"})", false }, // a sample box
        { R"({"bpm": 100, "filePath": "/x/a.wav"})", false },
        { R"([6, 100, "/x/a.wav"])", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TempoConversionChoice::needsConversion (parse (c.box), 120), c.expected) << c.box;
}

TEST (TempoConversionChoice, BoxesOfEveryPageInOrderForAConvertibleTempoOnly)
{
    const juce::String loop (R"({"type": 6, "bpm": 90, "filePath": "/x/a.wav"})");
    const juce::String atTarget (R"({"type": 6, "bpm": 120, "filePath": "/x/b.wav"})");
    const juce::String empty (R"({"type": 0})");
    // The first page holds loop, atTarget, empty, loop; the second holds empty, empty, loop.
    const auto document = parse (R"({"pages": [[)" + loop + "," + atTarget + "," + empty + "," + loop + R"(], [)" + empty
                                 + "," + empty + "," + loop + "]]}");

    // Boxes are numbered from 1 and each page takes 64 numbers however few boxes it lists, so the
    // third box of the second page is 64 + 3 = 67.
    EXPECT_EQ (TempoConversionChoice::boxesToConvert (document, 120), juce::Array<int> ({ 1, 4, 67 }));
    // With 90 as the target the roles swap: the loops are already there and only the box at 120 is
    // left.
    EXPECT_EQ (TempoConversionChoice::boxesToConvert (document, 90), juce::Array<int> ({ 2 }));
    // Every loop differs from 201 and from 0, so these lists are empty only because the target
    // itself is out of range.
    EXPECT_TRUE (TempoConversionChoice::boxesToConvert (document, 201).isEmpty());
    EXPECT_TRUE (TempoConversionChoice::boxesToConvert (document, 0).isEmpty());
    EXPECT_TRUE (TempoConversionChoice::boxesToConvert (parse (R"({"pages": 5})"), 120).isEmpty());
    EXPECT_TRUE (TempoConversionChoice::boxesToConvert (juce::var(), 120).isEmpty());
}
} // namespace
