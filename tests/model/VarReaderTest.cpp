/*
 * Checks how loosely typed values, from parsed JSON or a ValueTree, become integers, flags,
 * numbers and texts. The bare conversions come first, then reads by key, which add a fallback and
 * often a range. A missing key differs from one holding void: the first gives the caller's
 * fallback, the second is converted like other values, to 0, false or empty text. The last test
 * repeats such reads under an allocation counter, so its inputs must be complete before counting
 * starts.
 */
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
namespace ids = projectIdentifiers;

// JUCE returns a void var for text it cannot parse, so a mistyped literal shows up as a void value
// in a test and not as a parse error.
juce::var parse (const char* json)
{
    return juce::JSON::parse (juce::String (json));
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr int minInt = std::numeric_limits<int>::min();
constexpr int maxInt = std::numeric_limits<int>::max();

//==============================================================================
struct ConversionCase
{
    const char* label;
    juce::var value;
    // Empty when a double has no 64-bit integer, as with 1.0e20 or NaN. Text behaves differently:
    // sixty nines stop at the largest juce::int64.
    std::optional<juce::int64> integer;
    bool flag;
    // Empty when the result is not finite, so "1e400" has no number although its integer is 1. A
    // text too small for a double, such as "-1e-400", still has one: zero.
    std::optional<double> number;
};

TEST (VarReaderConversions, ConvertLikeAVarWithoutItsUndefinedCasts)
{
    // Integer and number are read from a text by different rules. For "1e3" the integer stops at
    // the "e" and is 1, while the number is 1000; ".5" gives 0 and 0.5. A text is true when its
    // integer is not 0 or when, without outer blanks and in any case, the whole of it is "true" or
    // "yes", so "truer" and "yes please" are false.
    const ConversionCase cases[] {
        { "int", 12, 12, true, 12.0 },
        { "int 0", 0, 0, false, 0.0 },
        { "negative int", -7, -7, true, -7.0 },
        { "int64", (juce::int64) 1 << 40, (juce::int64) 1 << 40, true, 1099511627776.0 },
        { "double truncates", 1.9, 1, true, 1.9 },
        { "negative double truncates", -1.9, -1, true, -1.9 },
        { "double 0", 0.0, 0, false, 0.0 },
        { "double beyond 64 bits", 1.0e20, std::nullopt, true, 1.0e20 },
        { "NaN", nan, std::nullopt, true, std::nullopt },
        { "infinity", inf, std::nullopt, true, std::nullopt },
        { "minus infinity", -inf, std::nullopt, true, std::nullopt },
        { "true", true, 1, true, 1.0 },
        { "false", false, 0, false, 0.0 },

        { "text number", "12", 12, true, 12.0 },
        { "text with blanks", " \t12 ", 12, true, 12.0 },
        { "text fraction", "-3.7", -3, true, -3.7 },
        { "text with trailing letters", "12abc", 12, true, 12.0 },
        { "text exponent", "1e3", 1, true, 1000.0 },
        { "text plus sign", "+5", 5, true, 5.0 },
        { "text beyond int", "4294967297", (juce::int64) 4294967297, true, 4294967297.0 },
        { "text word", "abc", 0, false, 0.0 },
        { "empty text", "", 0, false, 0.0 },
        { "text 0", "0", 0, false, 0.0 },
        { "text true", "true", 0, true, 0.0 },
        { "text yes with blanks and case", " YES ", 0, true, 0.0 },
        { "text True", "True", 0, true, 0.0 },
        { "text truer", "truer", 0, false, 0.0 },
        { "text yes and more", "yes please", 0, false, 0.0 },
        { "text false", "false", 0, false, 0.0 },
        { "text nan", "nan", 0, false, std::nullopt },
        { "text infinity", "-Inf", 0, false, std::nullopt },
        { "text fraction without a whole part", ".5", 0, false, 0.5 },
        { "text beyond a double", "1e400", 1, true, std::nullopt },
        { "text below a double", "-1e-400", -1, true, -0.0 },
        { "text exponent of twenty digits", "1e99999999999999999999", 1, true, std::nullopt },
        { "text negative exponent of twenty digits", "-1e-99999999999999999999", -1, true, -0.0 },
        { "text of sixty digits", juce::String::repeatedString ("9", 60), std::numeric_limits<juce::int64>::max(), true, 1.0e60 },

        { "void", juce::var(), 0, false, 0.0 },
        { "undefined", juce::var::undefined(), 0, false, 0.0 },
        { "object", parse (R"({"a": 1})"), 0, true, 0.0 },
        { "array", parse ("[5]"), 0, true, 0.0 },
        { "empty array", parse ("[]"), 0, true, 0.0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (VarReader::toInteger (c.value), c.integer) << c.label;
        EXPECT_EQ (VarReader::toFlag (c.value), c.flag) << c.label;
        // Compares with ==, for which -0.0 equals 0.0, so the sign of a zero in the table is not
        // tested. There is no tolerance: sixty nines must give exactly 1.0e60.
        EXPECT_EQ (VarReader::toNumber (c.value), c.number) << c.label;
    }
}

TEST (VarReaderConversions, IntAndDoubleOutParametersFailOutsideTheirType)
{
    struct Case
    {
        juce::var value;
        bool converts;
        int expected;
    };

    // Success means that the integer fits an int, not that a text held a number: "abc" converts,
    // to 0. The casts to juce::int64 come before the + 1 and - 1, which would overflow in int.
    const Case cases[] {
        { maxInt, true, maxInt },
        { (juce::int64) maxInt + 1, false, 0 },
        { (juce::int64) minInt, true, minInt },
        { (juce::int64) minInt - 1, false, 0 },
        { "2147483648", false, 0 },
        { "abc", true, 0 },
        { 1.0e20, false, 0 },
        { nan, false, 0 },
    };

    for (const auto& c : cases)
    {
        // No row expects -999, so a failed call that still wrote 0 or a wrapped number to its out
        // parameter would be noticed.
        int result = -999;
        EXPECT_EQ (VarReader::toInt (c.value, result), c.converts) << c.value.toString();
        EXPECT_EQ (result, c.converts ? c.expected : -999) << c.value.toString();
    }

    double number = -1.0;
    EXPECT_TRUE (VarReader::toDouble (juce::var ("2.5"), number));
    EXPECT_EQ (number, 2.5);
    // The failed call must leave the 2.5 of the call before in place.
    EXPECT_FALSE (VarReader::toDouble (juce::var (inf), number));
    EXPECT_EQ (number, 2.5);
}

//==============================================================================
// Keys of one object: "n" void, "q" text, "v" out of range, "w" an object,
// "t" a method, "s" missing.
juce::var makeObject()
{
    auto* object = new juce::DynamicObject();
    // Takes a counted reference to the new object at once, so the object lives as long as a var
    // refers to it and the raw pointer stays valid below.
    juce::var result (object);
    object->setProperty (ids::n, juce::var());
    object->setProperty (ids::q, " 40 ");
    object->setProperty (ids::v, (juce::int64) 1 << 32);
    object->setProperty (ids::w, parse (R"({"a": 1})"));
    // A DynamicObject keeps methods among its properties, so the readers have to tell this entry
    // from data and treat it as missing.
    object->setMethod (ids::t, [] (const juce::var::NativeFunctionArgs&) { return juce::var (1); });
    return result;
}

TEST (VarReaderObjects, MissingKeysAndMethodsAreAbsentAVoidValueIsNot)
{
    const auto object = makeObject();

    EXPECT_NE (VarReader::find (object, ids::n), nullptr);
    EXPECT_TRUE (VarReader::hasProperty (object, ids::n));
    EXPECT_EQ (VarReader::find (object, ids::t), nullptr);
    EXPECT_FALSE (VarReader::hasProperty (object, ids::t));
    EXPECT_EQ (VarReader::find (object, ids::s), nullptr);
    // Only the value passed in is searched: a key inside an array's element is not found through
    // the array.
    EXPECT_EQ (VarReader::find (parse (R"([{"n": 1}])"), ids::n), nullptr);
    EXPECT_EQ (VarReader::find (juce::var ("n"), ids::n), nullptr);

    // The void under "n" converts to 0, which 0 to 10 allows. In the next check the range starts
    // at 1, so 0 is refused and the fallback 7 comes back.
    EXPECT_EQ (VarReader::readInt (object, ids::n, 7, 0, 10), 0);
    EXPECT_EQ (VarReader::readInt (object, ids::n, 7, 1, 10), 7);
    EXPECT_EQ (VarReader::readInt (object, ids::s, 7, 0, 10), 7);
    EXPECT_EQ (VarReader::readInt (object, ids::t, 7, 0, 10), 7);
    EXPECT_FALSE (VarReader::readBool (object, ids::n, true));
    EXPECT_TRUE (VarReader::readBool (object, ids::s, true));
    EXPECT_TRUE (VarReader::readBool (object, ids::t, true));
    EXPECT_EQ (VarReader::readText (object, ids::n, "x"), "");
    EXPECT_EQ (VarReader::readText (object, ids::s, "x"), "x");
    EXPECT_EQ (VarReader::readNumber (object, ids::n), 0.0);
    EXPECT_EQ (VarReader::readNumber (object, ids::s), std::nullopt);

    // A stored void and a method both give void here, so getProperty cannot tell them apart; find
    // and hasProperty can.
    EXPECT_TRUE (VarReader::getProperty (object, ids::n).isVoid());
    EXPECT_TRUE (VarReader::getProperty (object, ids::t).isVoid());
    EXPECT_TRUE (VarReader::getProperty (object, ids::w).isObject());
}

TEST (VarReaderObjects, RangesGiveTheAbsentValueOrTheLimit)
{
    const auto object = makeObject();

    // The text " 40 " converts to 40 and passes 1 to 64. Against 1 to 32 the two readers part:
    // readInt gives the fallback 16, readLimitedInt the nearer limit, 32.
    EXPECT_EQ (VarReader::readInt (object, ids::q, 16, 1, 64), 40);
    EXPECT_EQ (VarReader::readInt (object, ids::q, 16, 1, 32), 16);
    EXPECT_EQ (VarReader::readInt (object, ids::v, 3, minInt, maxInt), 3); // 2^32 must not wrap to 0
    EXPECT_EQ (VarReader::readLimitedInt (object, ids::q, 16, 1, 32), 32);
    // The limits must be applied to the 64-bit value: 2^32 lies above 200 and gives 200, where a
    // cast to int first would give 0, which -5 to 200 would let through.
    EXPECT_EQ (VarReader::readLimitedInt (object, ids::v, 3, -5, 200), 200);
    EXPECT_EQ (VarReader::readLimitedInt (object, ids::s, 3, -5, 200), 3);
    EXPECT_EQ (VarReader::readInt (object, ids::w, 5, 0, 10), 0); // an object's integer conversion is 0

    // Without a key the value itself is converted, under the same range rule. 1.0e300 has no
    // 64-bit integer, so even the full int range gives the fallback.
    EXPECT_EQ (VarReader::readInt (juce::var (" 9"), 5, 0, 10), 9);
    EXPECT_EQ (VarReader::readInt (juce::var (1.0e300), 5, minInt, maxInt), 5);
}

TEST (VarReaderObjects, IntOrAbsentReadsLikeTheVarCastAndIsDefinedForEveryValue)
{
    // ordinary: the value the plain `object[key]` int cast gives, which callers
    // relied on; the others would make that cast undefined or wrap.
    const struct
    {
        const char* label;
        juce::var value;
        int expected;
        bool ordinary;
    } cases[] = {
        { "int", 7, 7, true },
        { "negative int", -3, -3, true },
        { "int64 at the top of int", (juce::int64) maxInt, maxInt, true },
        { "int64 at the bottom of int", (juce::int64) minInt, minInt, true },
        { "double truncates", 2.9, 2, true },
        { "negative double truncates", -2.9, -2, true },
        { "true", true, 1, true },
        { "false", false, 0, true },
        { "numeric text", "12", 12, true },
        { "text with a number first", " -4abc", -4, true },
        { "text without digits", "abc", 0, true },
        { "void", juce::var(), 0, true },
        { "object", parse (R"({"a": 1})"), 0, true },
        { "array", parse ("[1, 2]"), 0, true },
        { "int64 above int", (juce::int64) 1 << 32, -99, false },
        { "int64 below int", -((juce::int64) 1 << 32), -99, false },
        { "double above int", 3.0e9, -99, false },
        { "huge double", 1.0e300, -99, false },
        { "huge negative double", -1.0e300, -99, false },
        { "NaN", nan, -99, false },
        { "infinity", inf, -99, false },
        { "text above int", "99999999999", -99, false },
        { "text below int", "-99999999999", -99, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto* dynamicObject = new juce::DynamicObject();
        const juce::var object (dynamicObject);
        dynamicObject->setProperty (ids::n, c.value);

        EXPECT_EQ (VarReader::readInt (object, ids::n, -99), c.expected);

        // The plain cast runs just for the ordinary rows, because casting a double such as NaN or
        // 1.0e300 to int is undefined behaviour in C++ and would spoil the test itself.
        if (c.ordinary)
        {
            EXPECT_EQ (VarReader::readInt (object, ids::n, -99), (int) object[ids::n]);
        }
    }

    const auto object = makeObject();
    EXPECT_EQ (VarReader::readInt (object, ids::s, -99), -99); // missing
    EXPECT_EQ (VarReader::readInt (object, ids::t, -99), -99); // a method
    EXPECT_EQ (VarReader::readInt (juce::var (5), ids::n, -99), -99); // not an object
    EXPECT_EQ (VarReader::readInt (parse ("[5]"), ids::n, -99), -99); // an array
}

TEST (VarReaderObjects, TextsAreAbsentOnlyForObjectsAndArrays)
{
    // Scalars and void have a text form, so the fallback stays unused: true reads as "1" and void
    // as empty text. An object or array gives "x", even when it is empty.
    const struct
    {
        juce::var value;
        const char* expected;
    } cases[] {
        { "abc", "abc" },
        { "", "" },
        { 3, "3" },
        { 2.5, "2.5" },
        { true, "1" },
        { juce::var(), "" },
        { parse (R"(["a"])"), "x" },
        { parse ("{}"), "x" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VarReader::readText (c.value, "x"), c.expected) << c.value.toString();

    EXPECT_EQ (VarReader::readText (makeObject(), ids::w, "x"), "x");
}

//==============================================================================
TEST (VarReaderTrees, PropertiesReadLikeObjectKeys)
{
    // ids::group is not set, so reads of it show the fallbacks, while ids::name holds a void and
    // must count as present. The stored texts go through the same conversions as object keys: "5"
    // passes 0 to 7 but not 0 to 4.
    juce::ValueTree settings (ids::settings);
    settings.setProperty (ids::pageNo, "5", nullptr);
    settings.setProperty (ids::bpm, "87.5", nullptr);
    settings.setProperty (ids::loop, " yes", nullptr);
    settings.setProperty (ids::name, juce::var(), nullptr);
    settings.setProperty (ids::vol, 250, nullptr);

    EXPECT_EQ (VarReader::find (settings, ids::group), nullptr);
    EXPECT_NE (VarReader::find (settings, ids::name), nullptr);

    EXPECT_EQ (VarReader::readInt (settings, ids::pageNo, 0, 0, 7), 5);
    EXPECT_EQ (VarReader::readInt (settings, ids::pageNo, 0, 0, 4), 0);
    EXPECT_EQ (VarReader::readInt (settings, ids::name, 9, 0, 7), 0);
    EXPECT_EQ (VarReader::readInt (settings, ids::group, 9, 0, 7), 9);
    EXPECT_EQ (VarReader::readLimitedInt (settings, ids::vol, 100, 0, 200), 200);
    EXPECT_EQ (VarReader::readNumber (settings, ids::bpm), 87.5);
    EXPECT_EQ (VarReader::readNumber (settings, ids::group), std::nullopt);
    EXPECT_TRUE (VarReader::readBool (settings, ids::loop, false));
    EXPECT_FALSE (VarReader::readBool (settings, ids::name, true));
    EXPECT_TRUE (VarReader::readBool (settings, ids::group, true));
    EXPECT_EQ (VarReader::readText (settings, ids::pageNo, "x"), "5");
    EXPECT_EQ (VarReader::readText (settings, ids::name, "x"), "");
    EXPECT_EQ (VarReader::readText (settings, ids::group, "x"), "x");
}

//==============================================================================
TEST (VarReaderAllocation, NumberAndFlagReadsNeverAllocate)
{
    // Restored documents hold numbers and flags as text; those must not allocate either.
    const auto box = parse (R"({"group": 3, "bpm": " 120 ", "vol": "250", "loop": " Yes ", "off": "0",
                                "tempoRatio": "0.5", "transpose": 1.5, "id": null, "stretch": "1e99999999999999999999"})");

    juce::ValueTree settings (ids::settings);
    settings.setProperty (ids::pageNo, "6", nullptr);
    settings.setProperty (ids::loop, "true", nullptr);

    // Created after the inputs, so that parsing and setProperty stay out of the count. Up to the
    // check of count() only the readers may run: another allocating line in between would fail the
    // test with no change in VarReader.
    AllocationCounter counter;

    const auto group = VarReader::readInt (box, ids::group, 0, 1, 8);
    const auto bpm = VarReader::readInt (box, ids::bpm, 0, 1, maxInt);
    const auto vol = VarReader::readLimitedInt (box, ids::vol, 0, 0, 200);
    const auto loop = VarReader::readBool (box, ids::loop, false);
    const auto off = VarReader::readBool (box, ids::off, true);
    const auto ratio = VarReader::readNumber (box, ids::tempoRatio);
    const auto transpose = VarReader::readNumber (box, ids::transpose);
    // The exponent is too large for a double, so there is no number; finding that out must not
    // allocate either, however many digits it has.
    const auto stretch = VarReader::readNumber (box, ids::stretch);
    // JSON null is a void value, so this key is present and reads as 0, within 0 to 512. The next
    // read, of a key that box lacks, gives 7.
    const auto id = VarReader::readInt (box, ids::id, 7, 0, 512);
    const auto missing = VarReader::readInt (box, ids::color, 7, 0, 52);
    const auto pageNo = VarReader::readInt (settings, ids::pageNo, 0, 0, 7);
    const auto settingsLoop = VarReader::readBool (settings, ids::loop, false);

    EXPECT_EQ (counter.count(), 0u);

    EXPECT_EQ (group, 3);
    EXPECT_EQ (bpm, 120);
    EXPECT_EQ (vol, 200);
    EXPECT_TRUE (loop);
    EXPECT_FALSE (off);
    EXPECT_EQ (ratio, 0.5);
    EXPECT_EQ (transpose, 1.5);
    EXPECT_FALSE (stretch.has_value());
    EXPECT_EQ (id, 0);
    EXPECT_EQ (missing, 7);
    EXPECT_EQ (pageNo, 6);
    EXPECT_TRUE (settingsLoop);
}
} // namespace
