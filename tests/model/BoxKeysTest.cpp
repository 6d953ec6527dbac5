/*
 * Pins what the readers return for a single key of a box: the stored value when usable, otherwise
 * that key's own absent value. Tables pair a reader with a small JSON text, first for whole
 * numbers and then for flags, while keys for which absence must differ from a value are read as
 * optionals. Later tests cover lists, texts and nested data, and vars that are no objects at all.
 * The last one reads a whole set of keys twice, from numbers and from the same values as text, and
 * requires that no memory is allocated while doing so.
 */
#include "model/BoxKeys.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace boxKeysTest
{
namespace
{
// Text that does not parse gives a void var, which the readers treat as a box without keys. A
// typing error in a row that expects an absent value would therefore go unnoticed.
juce::var box (const char* json)
{
    return juce::JSON::parse (json);
}

struct IntCase
{
    const char* key;
    // A plain function pointer, so a reader must keep this exact signature to stay in the table.
    int (*reader) (const juce::var&);
    const char* json;
    int expected;
};

TEST (BoxKeys, IntKeysReadTheirAbsentValueWhenMissingOrOutOfRange)
{
    // Values outside the range are handled in two ways. Most numbers fall back to the absent
    // value: color 53 reads 0, not 52, and group 9 reads 0, not 8. vol and pan are limited
    // instead, so vol 250 reads 200 and pan -150 reads -100. length has 1 as its absent value, so
    // 0, -3 and a missing key all give a usable length.
    const IntCase cases[] = {
        { "id", BoxKeys::getId, R"({"id": 1})", 1 },
        { "id", BoxKeys::getId, R"({"id": 512})", 512 },
        { "id", BoxKeys::getId, R"({"id": 513})", 0 },
        { "id", BoxKeys::getId, R"({"id": 0})", 0 },
        { "id", BoxKeys::getId, R"({})", 0 },

        { "color", BoxKeys::getColor, R"({"color": 52})", 52 },
        { "color", BoxKeys::getColor, R"({"color": 53})", 0 },
        { "color", BoxKeys::getColor, R"({"color": -1})", 0 },

        { "icon", BoxKeys::getIcon, R"({"icon": 325})", 325 },
        { "icon", BoxKeys::getIcon, R"({"icon": 326})", 0 },
        { "iconNo", BoxKeys::getIconNo, R"({"iconNo": 12})", 12 },
        { "iconNo", BoxKeys::getIconNo, R"({"iconNo": 400})", 0 },

        { "group", BoxKeys::getGroup, R"({"group": 1})", 1 },
        { "group", BoxKeys::getGroup, R"({"group": 8})", 8 },
        { "group", BoxKeys::getGroup, R"({"group": 0})", 0 },
        { "group", BoxKeys::getGroup, R"({"group": 9})", 0 },

        { "out", BoxKeys::getOut, R"({"out": 15})", 15 },
        { "out", BoxKeys::getOut, R"({"out": 16})", 0 },
        { "out", BoxKeys::getOut, R"({"out": -1})", 0 },

        { "vol", BoxKeys::getVol, R"({"vol": 150})", 150 },
        { "vol", BoxKeys::getVol, R"({"vol": 250})", 200 },
        { "vol", BoxKeys::getVol, R"({"vol": -5})", 0 },
        { "vol", BoxKeys::getVol, R"({})", 0 },

        { "pan", BoxKeys::getPan, R"({"pan": -100})", -100 },
        { "pan", BoxKeys::getPan, R"({"pan": -150})", -100 },
        { "pan", BoxKeys::getPan, R"({"pan": 150})", 100 },

        { "no", BoxKeys::getNo, R"({"no": 127})", 127 },
        { "no", BoxKeys::getNo, R"({"no": 128})", 0 },
        { "no", BoxKeys::getNo, R"({"no": -1})", 0 },

        { "bpm", BoxKeys::getBpm, R"({"bpm": 128})", 128 },
        { "bpm", BoxKeys::getBpm, R"({"bpm": 0})", 0 },
        { "bpm", BoxKeys::getBpm, R"({"bpm": -90})", 0 },

        { "obpm", BoxKeys::getObpm, R"({"obpm": 100})", 100 },
        { "obpm", BoxKeys::getObpm, R"({"obpm": 0})", 0 },
        { "obpm", BoxKeys::getObpm, R"({"obpm": -1})", 0 },

        { "length", BoxKeys::getLength, R"({"length": 4})", 4 },
        { "length", BoxKeys::getLength, R"({"length": 0})", 1 },
        { "length", BoxKeys::getLength, R"({"length": -3})", 1 },
        { "length", BoxKeys::getLength, R"({})", 1 },

        { "instrument", BoxKeys::getInstrument, R"({"instrument": 100})", 100 },
        { "instrument", BoxKeys::getInstrument, R"({"instrument": 99})", 0 },
        { "instrument", BoxKeys::getInstrument, R"({"instrument": 210})", 210 },

        { "key", BoxKeys::getKey, R"({"key": 37})", 37 },
        { "key", BoxKeys::getKey, R"({"key": 18})", 0 },
        { "key", BoxKeys::getKey, R"({"key": 78})", 0 },

        { "preset", BoxKeys::getPreset, R"({"preset": 1})", 1 },
        { "preset", BoxKeys::getPreset, R"({})", 0 },
    };

    // The key and the JSON text go into the message because the rows share a single check.
    for (const auto& c : cases)
        EXPECT_EQ (c.reader (box (c.json)), c.expected) << c.key << " in " << c.json;
}

struct FlagCase
{
    const char* key;
    bool (*reader) (const juce::var&);
    const char* json;
    bool expected;
};

TEST (BoxKeys, FlagsKeepTheirOwnAbsentValue)
{
    // loop and enableVel are on when missing; the other flags tested without their key are off.
    // Adding a flag to the wrong group would change how boxes without that key behave. The number
    // 1 counts as true.
    const FlagCase cases[] = {
        { "loop", BoxKeys::getLoop, R"({})", true },
        { "loop", BoxKeys::getLoop, R"({"loop": false})", false },
        { "enableVel", BoxKeys::getEnableVel, R"({})", true },
        { "enableVel", BoxKeys::getEnableVel, R"({"enableVel": false})", false },
        { "off", BoxKeys::getOff, R"({})", false },
        { "off", BoxKeys::getOff, R"({"off": 1})", true },
        { "iconPresent", BoxKeys::getIconPresent, R"({})", false },
        { "error", BoxKeys::getError, R"({"error": true})", true },
        { "warning", BoxKeys::getWarning, R"({})", false },
        { "flashing", BoxKeys::getFlashing, R"({"flashing": true})", true },
        { "pulsing", BoxKeys::getPulsing, R"({})", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.reader (box (c.json)), c.expected) << c.key << " in " << c.json;
}

TEST (BoxKeys, OptionalSoundKeysAreOffWhenMissingOrInvalid)
{
    // Comparing an optional with a plain value fails when the optional is empty, so this also
    // proves that a value is there.
    EXPECT_EQ (BoxKeys::getTempoRatio (box (R"({"tempoRatio": 0.5})")), 0.5);
    EXPECT_FALSE (BoxKeys::getTempoRatio (box (R"({"tempoRatio": 0})")).has_value());
    EXPECT_FALSE (BoxKeys::getTempoRatio (box (R"({"tempoRatio": -1.5})")).has_value());
    EXPECT_FALSE (BoxKeys::getTempoRatio (box (R"({})")).has_value());

    EXPECT_EQ (BoxKeys::getStretch (box (R"({"stretch": 2.0})")), 2.0);
    EXPECT_FALSE (BoxKeys::getStretch (box (R"({"stretch": 0})")).has_value());

    EXPECT_EQ (BoxKeys::getTranspose (box (R"({"transpose": 3.5})")), 3.5);
    // Zero is a real transposition and is returned as such, whereas 0 for tempoRatio, stretch or
    // hpf means the setting is absent.
    EXPECT_EQ (BoxKeys::getTranspose (box (R"({"transpose": 0})")), 0.0);
    // Too large a transposition is limited and not dropped: 13 becomes 12.499 and -20 becomes
    // -12.499.
    EXPECT_EQ (BoxKeys::getTranspose (box (R"({"transpose": 13})")), 12.499);
    EXPECT_EQ (BoxKeys::getTranspose (box (R"({"transpose": -20})")), -12.499);
    EXPECT_FALSE (BoxKeys::getTranspose (box (R"({})")).has_value());

    EXPECT_EQ (BoxKeys::getHpf (box (R"({"hpf": 640})")), 640);
    EXPECT_EQ (BoxKeys::getLpf (box (R"({"lpf": 5000})")), 5000);
    // Positive frequencies are brought into 20 to 20000, so 5 is raised to 20, while 0 switches
    // the filter off.
    EXPECT_EQ (BoxKeys::getLpf (box (R"({"lpf": 5})")), 20);
    EXPECT_EQ (BoxKeys::getLpf (box (R"({"lpf": 30000})")), 20000);
    EXPECT_FALSE (BoxKeys::getHpf (box (R"({"hpf": 0})")).has_value());
    EXPECT_FALSE (BoxKeys::getHpf (box (R"({})")).has_value());
}

TEST (BoxKeys, ChokeListKeepsOnlyBoxIds)
{
    EXPECT_EQ (BoxKeys::getChoke (box (R"({"choke": [3, 12]})")), juce::Array<int> ({ 3, 12 }));
    // Text holding a number counts, so "12" is kept, while 700, 0 and -1 lie outside 1 to 512.
    // 4294967299 is 2^32 + 3: cut down to 32 bits it would pass for box 3, so the range has to be
    // checked on the full value.
    EXPECT_EQ (BoxKeys::getChoke (box (R"({"choke": [3, "12", 700, 0, -1, 512, 4294967299, "x"]})")),
               juce::Array<int> ({ 3, 12, 512 }));
    // A text with commas is not split into numbers; a choke value that is no list gives an empty
    // result.
    EXPECT_TRUE (BoxKeys::getChoke (box (R"({"choke": "3,12"})")).isEmpty());
    EXPECT_TRUE (BoxKeys::getChoke (box (R"({"choke": []})")).isEmpty());
    EXPECT_TRUE (BoxKeys::getChoke (box (R"({})")).isEmpty());
}

TEST (BoxKeys, TextsAndData)
{
    EXPECT_EQ (BoxKeys::getName (box (R"({"name": "Kick"})")), "Kick");
    // An object in place of a text reads as empty and is not turned into some printed form.
    EXPECT_EQ (BoxKeys::getName (box (R"({"name": {"a": 1}})")), "");
    EXPECT_EQ (BoxKeys::getFilePath (box (R"({"filePath": "/a/b.wav"})")), "/a/b.wav");
    EXPECT_EQ (BoxKeys::getFilePath (box (R"({})")), "");

    EXPECT_TRUE (BoxKeys::getData (box (R"({"data": {"g": []}})")).isObject());
    // Data has to be an object, so a list is treated like a missing key.
    EXPECT_TRUE (BoxKeys::getData (box (R"({"data": [1]})")).isVoid());
    EXPECT_TRUE (BoxKeys::getData (box (R"({})")).isVoid());
}

TEST (BoxKeys, NonObjectsReadAsAbsent)
{
    EXPECT_EQ (BoxKeys::getVol (juce::var()), 0);
    // The 5 is not taken for the flag's value: a var that is no object has no keys, and a missing
    // loop reads as true.
    EXPECT_TRUE (BoxKeys::getLoop (juce::var (5)));
    EXPECT_EQ (BoxKeys::getLength (juce::var ("text")), 1);
    EXPECT_FALSE (BoxKeys::getTempoRatio (box ("[0.5]")).has_value());
}

TEST (BoxKeys, PadPressReadsDoNotAllocate)
{
    // Restored documents hold numbers and flags as text; those must not allocate either.
    const auto asNumbers = box (R"({"type": 5, "group": 2, "choke": [3, 12], "loop": true, "bpm": 120,
                                    "filePath": "/samples/kick.wav", "id": 7, "vol": 90, "pan": -10, "off": false})");
    // Holds the same values as the numeric box, so one set of expectations serves both. " yes "
    // with its spaces must read as true, and "false" must not count as true for being a non-empty
    // text.
    const auto asText = box (R"({"type": "5", "group": "2", "choke": ["3", "12"], "loop": " yes ", "bpm": "120",
                                 "filePath": "/samples/kick.wav", "id": "7", "vol": "90", "pan": "-10", "off": "false"})");

    for (const auto* b : { &asNumbers, &asText })
    {
        int chokeSum = 0;
        // Created after both documents are parsed, so that only the reads below fall under it.
        AllocationCounter counter;

        const auto type = BoxKeys::getType (*b);
        const auto group = BoxKeys::getGroup (*b);
        // Hands the ids over one at a time; collecting them in an array, as getChoke does, would
        // need memory. The sum of 3 and 12 is checked as 15 below.
        BoxKeys::forEachChokeId (*b, [&chokeSum] (int boxId) { chokeSum += boxId; });
        const auto loop = BoxKeys::getLoop (*b);
        const auto bpm = BoxKeys::getBpm (*b);
        // A juce::String shares its text by reference count, so returning a copy needs no new
        // buffer.
        const auto filePath = BoxKeys::getFilePath (*b);
        const auto id = BoxKeys::getId (*b);
        const auto vol = BoxKeys::getVol (*b);
        const auto pan = BoxKeys::getPan (*b);
        const auto off = BoxKeys::getOff (*b);
        const auto ratio = BoxKeys::getTempoRatio (*b);

        // Comes before the other checks so that nothing they allocate can be counted.
        EXPECT_EQ (counter.count(), 0u);

        EXPECT_EQ (type, BoxType::sample);
        EXPECT_EQ (group, 2);
        EXPECT_EQ (chokeSum, 15);
        EXPECT_TRUE (loop);
        EXPECT_EQ (bpm, 120);
        EXPECT_EQ (filePath, "/samples/kick.wav");
        EXPECT_EQ (id, 7);
        EXPECT_EQ (vol, 90);
        EXPECT_EQ (pan, -10);
        EXPECT_FALSE (off);
        EXPECT_FALSE (ratio.has_value());
    }
}
} // namespace
} // namespace boxKeysTest
