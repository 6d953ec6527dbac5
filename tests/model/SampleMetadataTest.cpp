#include "model/SampleMetadata.h"

#include <gtest/gtest.h>

namespace
{
TEST (SampleMetadata, WritesTheMembersOfEachKindInOrderWithDefaults)
{
    const struct
    {
        const char* box;
        const char* json;
    } cases[] = {
        { R"({"type": 5, "name": "Kick", "icon": 3, "instrument": 1, "vol": 100, "filePath": "/k.wav"})",
          R"({"name": "Kick", "icon": 3, "color": 1, "instrument": 1, "key": 0, "type": "sample"})" },
        { R"({"type": 5, "color": 0, "key": 21})",
          R"({"name": "", "icon": 0, "color": 0, "instrument": 0, "key": 21, "type": "sample"})" },
        { R"({"type": 6})",
          R"({"name": "", "icon": 0, "color": 1, "group": 1, "length": 1, "obpm": 120, "loop": true, "instrument": 0, "key": 0, "type": "loop"})" },
        { R"({"type": 6, "name": "Groove", "color": 7, "group": 3, "length": 8, "obpm": 96, "bpm": 120, "loop": false, "instrument": 6, "key": 41})",
          R"({"name": "Groove", "icon": 0, "color": 7, "group": 3, "length": 8, "obpm": 96, "loop": false, "instrument": 6, "key": 41, "type": "loop"})" },
        // Out-of-range box values fall back to the metadata defaults.
        { R"({"type": 6, "color": 99, "group": 12, "obpm": 0, "instrument": 13, "key": 19})",
          R"({"name": "", "icon": 0, "color": 1, "group": 1, "length": 1, "obpm": 120, "loop": true, "instrument": 0, "key": 0, "type": "loop"})" },
        { R"({"type": 1, "name": "CR 1"})", "" },
        { R"({})", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SampleMetadata::toJson (juce::JSON::parse (c.box)), juce::String (c.json)) << c.box;
}

TEST (SampleMetadata, ReadsValidMembersOnly)
{
    const auto valid = SampleMetadata::parse (
        R"({"name": "Bass", "icon": 12, "color": 52, "group": 8, "length": 4, "obpm": 128, "loop": false,
            "instrument": 51, "key": 77, "type": "loop"})");

    EXPECT_EQ (valid.name, juce::String ("Bass"));
    EXPECT_EQ (valid.icon, 12);
    EXPECT_EQ (valid.color, 52);
    EXPECT_EQ (valid.group, 8);
    EXPECT_EQ (valid.length, 4);
    EXPECT_EQ (valid.obpm, 128);
    EXPECT_EQ (valid.loop, false);
    EXPECT_EQ (valid.instrument, 51);
    EXPECT_EQ (valid.key, 77);
    EXPECT_EQ (valid.type, BoxType::loop);

    const auto invalid = SampleMetadata::parse (
        R"({"name": "", "icon": 326, "color": 53, "group": 9, "length": 0, "obpm": -5, "instrument": 99, "key": 18, "type": "Loop"})");

    EXPECT_FALSE (invalid.name.has_value());
    EXPECT_FALSE (invalid.icon.has_value());
    EXPECT_FALSE (invalid.color.has_value());
    EXPECT_FALSE (invalid.group.has_value());
    EXPECT_FALSE (invalid.length.has_value());
    EXPECT_FALSE (invalid.obpm.has_value());
    EXPECT_FALSE (invalid.loop.has_value());
    EXPECT_FALSE (invalid.instrument.has_value());
    EXPECT_FALSE (invalid.key.has_value());
    EXPECT_FALSE (invalid.type.has_value());

    EXPECT_EQ (SampleMetadata::parse (R"({"type": "sample", "obpm": "100"})").type, BoxType::sample);
    EXPECT_EQ (SampleMetadata::parse (R"({"type": "sample", "obpm": "100"})").obpm, 100);

    for (const auto* text : { "", "not json", "[1, 2]", "42" })
    {
        const auto nothing = SampleMetadata::parse (text);
        EXPECT_FALSE (nothing.name || nothing.icon || nothing.color || nothing.group || nothing.length || nothing.obpm
                      || nothing.loop || nothing.instrument || nothing.key || nothing.type) << text;
    }
}

TEST (SampleMetadata, AppliesOverTheAnalysedValues)
{
    SampleMetadata::FileValues analysed;
    analysed.name = "file name";
    analysed.fileTempo = 100;
    analysed.playTempo = 100;
    analysed.length = 2;

    SampleMetadata::parse (R"({"name": "", "color": 9, "obpm": 126, "loop": false})").applyTo (analysed);

    EXPECT_EQ (analysed.name, "file name"); // an empty name never replaces the file's
    EXPECT_EQ (analysed.color, 9);
    EXPECT_EQ (analysed.fileTempo, 126);
    EXPECT_EQ (analysed.playTempo, 126);
    EXPECT_FALSE (analysed.loop);
    EXPECT_EQ (analysed.length, 2);
    EXPECT_EQ (analysed.icon, 0);
}

TEST (SampleMetadata, WrittenMetadataReadsBackAsTheBoxValues)
{
    const auto loopBox = juce::JSON::parse (R"({"type": 6, "name": "Pad", "icon": 30, "color": 4, "group": 5,
                                               "length": 16, "obpm": 90, "loop": true, "instrument": 131, "key": 26})");
    const auto json = SampleMetadata::toJson (loopBox);
    EXPECT_FALSE (json.containsChar ('\n'));

    SampleMetadata::FileValues values;
    SampleMetadata::parse (json).applyTo (values);

    EXPECT_EQ (values.name, "Pad");
    EXPECT_EQ (values.icon, 30);
    EXPECT_EQ (values.color, 4);
    EXPECT_EQ (values.group, 5);
    EXPECT_EQ (values.length, 16);
    EXPECT_EQ (values.fileTempo, 90);
    EXPECT_EQ (values.playTempo, 90);
    EXPECT_TRUE (values.loop);
    EXPECT_EQ (values.instrument, 131);
    EXPECT_EQ (values.key, 26);
}
TEST (SampleMetadata, NumbersBeyondTheirTypesAreNeitherWrappedNorKept)
{
    // 2^64 + 3 and 2^64 + 4: digits that wrap around a 64-bit integer would
    // read as the valid icon 3 and length 4.
    const auto wrapped = SampleMetadata::parse (
        R"({"name": "Kick", "icon": 18446744073709551619, "length": 18446744073709551620, "color": 2})");

    EXPECT_EQ (wrapped.name, juce::String ("Kick"));
    EXPECT_EQ (wrapped.color, 2);
    EXPECT_FALSE (wrapped.icon.has_value());
    EXPECT_FALSE (wrapped.length.has_value());

    // A number no double holds reads as the largest one, which no field takes.
    for (const auto* text : { R"({"name": "Kick", "obpm": 1e400, "key": 21})", R"({"name": "Kick", "obpm": -1e400, "key": 21})",
                              R"({"name": "Kick", "obpm": 1e99999999999999999999, "key": 21})" })
    {
        const auto read = SampleMetadata::parse (text);
        EXPECT_EQ (read.name, juce::String ("Kick")) << text;
        EXPECT_EQ (read.key, 21) << text;
        EXPECT_FALSE (read.obpm.has_value()) << text;
    }
}
} // namespace
