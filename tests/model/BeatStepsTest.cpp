/*
 * Tests the conversions between the stored forms of a beat track and its flat array of 64 entries,
 * where entry 2 * step holds the velocity and the entry after it the micro shift. In a run-coded
 * list a value up to 127 is one entry, and a value v from 128 on stands for v - 127 zeros. In hex
 * text bit n is step n, and a ten-digit text has two note digits in front. The helpers build the
 * expected arrays, and a random round trip ties encoder and decoder together.
 */
#include "model/BeatSteps.h"
#include "model/Identifiers.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace ids = projectIdentifiers;
using Entries = BeatSteps::Entries;

using testSupport::parseJson;

// Entries given as (index, value) pairs; every other entry is 0.
Entries entriesWith (std::initializer_list<std::pair<int, int>> values)
{
    Entries entries;
    entries.fill (0);

    for (const auto& [index, value] : values)
        entries[(size_t) index] = value;

    return entries;
}

// Velocity 100 on the listed steps, nothing else.
Entries hitsOn (std::initializer_list<int> steps)
{
    Entries entries;
    entries.fill (0);

    // Step 8 lands on entry 16. The odd entries stay 0, so the hits have no micro shift.
    for (const auto step : steps)
        entries[(size_t) (2 * step)] = 100;

    return entries;
}

Entries silent()
{
    return entriesWith ({});
}

using testSupport::toJson;

// The every-step pattern: 100, then 31 times (128, 100).
const char* const everyStepRunCoded =
    "[100,128,100,128,100,128,100,128,100,128,100,128,100,128,100,128,100,128,100,128,100,128,100,128,"
    "100,128,100,128,100,128,100,128,100,128,100,128,100,128,100,128,100,128,100,128,100,128,100,128,"
    "100,128,100,128,100,128,100,128,100,128,100,128,100,128,100]";

Entries everyStep()
{
    return hitsOn ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31 });
}

//==============================================================================
TEST (BeatStepsRunCoded, DecodesToTheEntriesTheRulesGive)
{
    struct Case
    {
        const char* json;
        Entries expected;
    };

    // 143 stands for 16 zeros, so the 100 after it lands on entry 16. A run that reaches or passes
    // the end, such as 191 or 1e30, leaves no room for what follows, and 190 leaves room for just
    // one value. The text "130" counts as a number and skips three entries. A null or a nested
    // array takes up one entry of 0, which puts the 7 on entry 2.
    const Case cases[] {
        { "[143, 100]", entriesWith ({ { 16, 100 } }) },
        { "[110, 10, 129, 100]", entriesWith ({ { 0, 110 }, { 1, 10 }, { 4, 100 } }) },
        { "[]", silent() },
        { "[191]", silent() },
        { "[191, 9]", silent() },
        { "[190, 5, 7, 9]", entriesWith ({ { 63, 5 } }) },
        { "[-5, 129, -1]", entriesWith ({ { 0, -5 }, { 3, -1 } }) },
        { "[128, 127, 127]", entriesWith ({ { 1, 127 }, { 2, 127 } }) },
        { "[100000, 5]", silent() },
        { "[1e30, 5]", silent() },
        { "[\"130\", 7]", entriesWith ({ { 3, 7 } }) },
        { "[null, [1], 7]", entriesWith ({ { 2, 7 } }) },
        { everyStepRunCoded, everyStep() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BeatSteps::decodeRunCoded (parseJson (c.json)), c.expected) << c.json;
}

TEST (BeatStepsRunCoded, StopsAfterSixtyFourEntries)
{
    juce::Array<juce::var> list;

    // The 16 surplus elements differ from the first 64, so a decoder that wrapped round or kept
    // overwriting the last entry would show a 99.
    for (int i = 0; i < 80; ++i)
        list.add (i < 64 ? 1 : 99);

    Entries expected;
    expected.fill (1);
    EXPECT_EQ (BeatSteps::decodeRunCoded (juce::var (list)), expected);
}

TEST (BeatStepsRunCoded, AnythingButAnArrayIsSilent)
{
    EXPECT_EQ (BeatSteps::decodeRunCoded (juce::var()), silent());
    // A bare number is not taken for a list of one element.
    EXPECT_EQ (BeatSteps::decodeRunCoded (100), silent());
    // The run decoder does not look inside an object; reading "d" is left to decodeTrack.
    EXPECT_EQ (BeatSteps::decodeRunCoded (parseJson ("{\"d\": [100]}")), silent());
}

//==============================================================================
TEST (BeatStepsHex, EightDigitTextsDecodeBitByBit)
{
    struct Case
    {
        const char* text;
        Entries expected;
    };

    // The rightmost digit holds steps 0 to 3. In "10101801" the last four digits, 1801, set bits
    // 0, 11 and 12, and the two other ones set bits 20 and 28. Upper and lower case digits are
    // equal.
    const Case cases[] {
        { "00000001", hitsOn ({ 0 }) },
        { "80000000", hitsOn ({ 31 }) },
        { "10101010", hitsOn ({ 4, 12, 20, 28 }) },
        { "10101801", hitsOn ({ 0, 11, 12, 20, 28 }) },
        { "FFFFFFFF", everyStep() },
        { "ffffffff", everyStep() },
        { "00000000", silent() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BeatSteps::decodeHexSteps (c.text), c.expected) << c.text;
}

TEST (BeatStepsHex, MalformedTextIsSilent)
{
    // The text must have exactly eight characters, all of them hex digits. Blanks, signs and "0x"
    // are refused even where a lenient number parser would still read a 1.
    for (const auto* text : { "", "1", "0000001", "000000001", "0000000G", " 0000001", "0000001 ", "-0000001",
                              "0x000001", "FFFF FFF" })
        EXPECT_EQ (BeatSteps::decodeHexSteps (text), silent()) << '"' << text << '"';
}

TEST (BeatStepsHex, TenDigitTrackTextGivesNoteAndSteps)
{
    struct Case
    {
        const char* text;
        int note;
        Entries expected;
    };

    // The note is hex as well: 24 gives 36 and 7F gives 127. A note above 127 is replaced by 36
    // and the steps are kept, but a wrong length or a character that is no hex digit loses the
    // steps too.
    const Case cases[] {
        { "2410101801", 36, hitsOn ({ 0, 11, 12, 20, 28 }) },
        { "2600000001", 38, hitsOn ({ 0 }) },
        { "7FFFFFFFFF", 127, everyStep() },
        { "0000000000", 0, silent() },
        { "8000000001", 36, hitsOn ({ 0 }) }, // note above 127
        { "241010180", 36, silent() },        // nine digits
        { "24101018011", 36, silent() },      // eleven digits
        { "ZZ10101801", 36, silent() },
        { "241010180X", 36, silent() },
        { "", 36, silent() },
    };

    for (const auto& c : cases)
    {
        const auto track = BeatSteps::decodeHexTrack (c.text);
        EXPECT_EQ (track.note, c.note) << c.text;
        EXPECT_EQ (track.entries, c.expected) << c.text;
    }
}

//==============================================================================
TEST (BeatStepsStepData, AcceptsEveryStoredForm)
{
    // The type of the value picks the decoder: an array is run-coded and a text is hex. Other
    // types give silence.
    EXPECT_EQ (BeatSteps::decodeStepData (parseJson ("[143, 100]")), hitsOn ({ 8 }));
    EXPECT_EQ (BeatSteps::decodeStepData ("00000101"), hitsOn ({ 0, 8 }));
    EXPECT_EQ (BeatSteps::decodeStepData ("nonsense"), silent());
    EXPECT_EQ (BeatSteps::decodeStepData (juce::var()), silent());
    EXPECT_EQ (BeatSteps::decodeStepData (7), silent());

    // An object may hold either form of step data under "d", and a plain text is read as a
    // ten-digit track.
    EXPECT_EQ (BeatSteps::decodeTrack (parseJson ("{\"n\": 38, \"d\": [143, 100]}")), hitsOn ({ 8 }));
    EXPECT_EQ (BeatSteps::decodeTrack (parseJson ("{\"n\": 38, \"d\": \"00000002\"}")), hitsOn ({ 1 }));
    EXPECT_EQ (BeatSteps::decodeTrack (parseJson ("{\"n\": 38}")), silent());
    EXPECT_EQ (BeatSteps::decodeTrack ("2410101801"), hitsOn ({ 0, 11, 12, 20, 28 }));
    EXPECT_EQ (BeatSteps::decodeTrack (juce::var()), silent());
}

//==============================================================================
TEST (BeatStepsRunCoding, WritesRunsOfZerosAndDropsTrailingZeros)
{
    struct Case
    {
        Entries entries;
        const char* expected;
    };

    // A hit on step 31 has 62 zeros before it, and 127 + 62 gives 189. Between the hits on steps 4
    // and 12 lie entries 9 to 23, which are 15 zeros and give 142. A value of 200 would read back
    // as a run, so it is limited to 127.
    const Case cases[] {
        { silent(), "[]" },
        { hitsOn ({ 0 }), "[100]" },
        { hitsOn ({ 8 }), "[143, 100]" },
        { hitsOn ({ 31 }), "[189, 100]" },
        { hitsOn ({ 4, 12, 20, 28 }), "[135, 100, 142, 100, 142, 100, 142, 100]" },
        { entriesWith ({ { 0, 110 }, { 1, 10 }, { 4, 100 } }), "[110, 10, 129, 100]" },
        { entriesWith ({ { 1, -3 }, { 63, 7 } }), "[128, -3, 188, 7]" },
        { entriesWith ({ { 0, 127 }, { 2, 200 } }), "[127, 128, 127]" }, // 200 cannot be stored
        { everyStep(), everyStepRunCoded },
    };

    for (const auto& c : cases)
        EXPECT_EQ (toJson (BeatSteps::runCode (c.entries)), toJson (parseJson (c.expected))) << c.expected;
}

TEST (BeatStepsRunCoding, AllThirtyTwoHexHitsGiveSixtyThreeElements)
{
    const auto list = BeatSteps::runCodeHexSteps ("FFFFFFFF");

    ASSERT_TRUE (list.isArray());
    // 32 velocities with 31 single zeros between them make 63; the zero after the last hit is
    // dropped.
    EXPECT_EQ (list.size(), 63);
    EXPECT_EQ (toJson (list), toJson (parseJson (everyStepRunCoded)));
    EXPECT_EQ (toJson (BeatSteps::runCodeHexSteps ("00000001")), "[100]");
    // "bad" consists of hex digits but has the wrong length, so it codes as silence.
    EXPECT_EQ (toJson (BeatSteps::runCodeHexSteps ("bad")), "[]");
}

TEST (BeatStepsRunCoding, DecodingReturnsEveryRunCodedList)
{
    // The fixed seed repeats the same lists on each run with the same library, so a failing list
    // can be found again.
    std::mt19937 generator (20240611u);
    // Values from 128 on would be limited by the encoder and could not come back unchanged.
    std::uniform_int_distribution<int> value (-127, 127);
    std::uniform_int_distribution<int> zeroChance (0, 2);

    for (int list = 0; list < 400; ++list)
    {
        // Zeros are made more frequent than uniform so that runs of every length occur.
        Entries entries;

        for (auto& entry : entries)
            entry = zeroChance (generator) == 0 ? value (generator) : 0;

        const auto coded = BeatSteps::runCode (entries);

        ASSERT_TRUE (coded.isArray());
        // Each element stands for at least one entry, so coding cannot make a list longer than the
        // array.
        EXPECT_LE (coded.size(), BeatSteps::numEntries);
        EXPECT_EQ (BeatSteps::decodeRunCoded (coded), entries) << "list " << list << ": " << toJson (coded);
    }
}

//==============================================================================
TEST (BeatStepsAccess, ReadsStepsInsideTheTrackOnly)
{
    // Entries 62 and 63 belong to step 31, the last one. Step 32 would start at index 64, just
    // past the end, so the readers must check the step before they index.
    const auto entries = entriesWith ({ { 0, 110 }, { 1, 10 }, { 62, 90 }, { 63, -20 } });

    EXPECT_EQ (BeatSteps::getVelocity (entries, 0), 110);
    EXPECT_EQ (BeatSteps::getMicroShift (entries, 0), 10);
    EXPECT_EQ (BeatSteps::getVelocity (entries, 31), 90);
    EXPECT_EQ (BeatSteps::getMicroShift (entries, 31), -20);
    EXPECT_EQ (BeatSteps::getVelocity (entries, 32), 0);
    EXPECT_EQ (BeatSteps::getVelocity (entries, -1), 0);
    EXPECT_EQ (BeatSteps::getMicroShift (entries, 32), 0);

    EXPECT_FALSE (BeatSteps::isSilent (entries));
    EXPECT_TRUE (BeatSteps::isSilent (silent()));
    EXPECT_TRUE (BeatSteps::isSilent (entriesWith ({ { 1, 50 }, { 2, -4 } }))); // shifts and negatives play nothing
}
} // namespace
