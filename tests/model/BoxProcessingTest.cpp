/*
 * Covers a value type with four sound settings, hpf, lpf, tempoRatio and transpose, each paired
 * with a flag that says whether it is on. The tests follow the settings from the keys of a box
 * through read, on to the knob positions BoxAlgorithms derives from them, and back into a box
 * through writeTo. Reading turns unusable values into the default with the flag off; writing
 * removes the keys of settings that are off. Key order, stored number types and exact equality are
 * checked too, since a box written and read again must give equal settings.
 */
#include "model/BoxAlgorithms.h"
#include "model/BoxProcessing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace boxProcessingTest
{
namespace
{
// NaN compares false with every number, so a test such as "value <= 0" would let it through; the
// rows using it make sure it is refused.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// A box holding only key = value; a void value is stored as a present void key.
juce::var boxWith (const char* key, const juce::var& value)
{
    // The var shares ownership of the raw object, which lives as long as some var refers to it.
    auto* object = new juce::DynamicObject();
    object->setProperty (key, value);
    return juce::var (object);
}

juce::var emptyObject()
{
    // Makes a new object on each call, because copies of one var would all write into the same
    // object.
    return juce::var (new juce::DynamicObject());
}

// Used for failure messages only. Nine decimals keep apart values that differ by little, such as
// 1.0 and 1.0000001.
juce::String describe (const BoxProcessing& p)
{
    return "hpf " + juce::String (p.hpf) + (p.hpfOn ? " on" : " off")
         + ", lpf " + juce::String (p.lpf) + (p.lpfOn ? " on" : " off")
         + ", tempoRatio " + juce::String (p.tempoRatio, 9) + (p.tempoOn ? " on" : " off")
         + ", transpose " + juce::String (p.transpose, 9) + (p.transposeOn ? " on" : " off");
}

// Gives the keys in insertion order, which is what the order tests compare. The argument must be
// an object.
std::vector<juce::String> keysOf (const juce::var& object)
{
    std::vector<juce::String> keys;

    for (const auto& property : object.getDynamicObject()->getProperties())
        keys.push_back (property.name.toString());

    return keys;
}

// Values chosen to differ from those an empty box reads, 640 for hpf, 1.0 and 0, so that a setting
// which was not carried over shows up.
BoxProcessing allOn()
{
    BoxProcessing p;
    p.hpf = 300;
    p.hpfOn = true;
    p.lpf = 5000;
    p.lpfOn = true;
    p.tempoRatio = 1.25;
    p.tempoOn = true;
    p.transpose = 2.3f;
    p.transposeOn = true;
    return p;
}

//==============================================================================
// One key per case: the setting it names, and every other setting at its
// default, off.
struct ReadCase
{
    const char* label;
    const char* key;
    juce::var value;
    bool on;
    // One type for all four settings; the test converts it to the type of the field concerned.
    double expected; // the setting's value: Hz, ratio or semitones
};

class BoxProcessingRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P (BoxProcessingRead, TakesUsableKeysAndTreatsOutsideValuesAsAbsent)
{
    const auto& c = GetParam();
    // The second argument is the lpf value to report when the box has no usable lpf; hpf has its
    // own fixed default.
    const auto read = BoxProcessing::read (boxWith (c.key, c.value), 640);

    // Starts from the defaults with everything off, and just the setting named by the key is then
    // filled in. Comparing the whole value also catches a key that spills over into another
    // setting.
    BoxProcessing expected;
    expected.lpf = 640;
    const juce::String key (c.key);

    if (key == "hpf")
    {
        expected.hpf = (int) c.expected;
        expected.hpfOn = c.on;
    }
    else if (key == "lpf")
    {
        expected.lpf = (int) c.expected;
        expected.lpfOn = c.on;
    }
    else if (key == "tempoRatio")
    {
        expected.tempoRatio = c.expected;
        expected.tempoOn = c.on;
    }
    else if (key == "transpose")
    {
        // The field is a float, so the expected value has to be narrowed in the same way: 2.3 as a
        // double is not equal to 2.3f.
        expected.transpose = (float) c.expected;
        expected.transposeOn = c.on;
    }

    EXPECT_TRUE (read == expected) << c.label << ": read " << describe (read) << ", expected " << describe (expected);
}

std::vector<ReadCase> readCases()
{
    // Text counts when the whole of it is a number: " 1.25 " and "-3e0" do, "2x" and "x500" do
    // not. Fractions of a frequency are cut off, so 1000.7 gives 1000. Finite values beyond a
    // limit are pulled in and stay on, as with 5 to 20 Hz or 40 to 12.499 semitones, but an
    // infinite transposition is refused and not limited. A 0 turns off tempo and filters, yet is a
    // valid transposition.
    return {
        { "tempo 0.5", "tempoRatio", 0.5, true, 0.5 },
        { "tempo 0.8", "tempoRatio", 0.8, true, 0.8 },
        { "tempo 2 as int", "tempoRatio", 2, true, 2.0 },
        { "tempo as number text", "tempoRatio", " 1.25 ", true, 1.25 },
        { "tempo 0", "tempoRatio", 0.0, false, 1.0 },
        { "tempo -1", "tempoRatio", -1.0, false, 1.0 },
        { "tempo NaN", "tempoRatio", notANumber, false, 1.0 },
        { "tempo infinite", "tempoRatio", infinity, false, 1.0 },
        { "tempo text", "tempoRatio", "fast", false, 1.0 },
        { "tempo text starting with a number", "tempoRatio", "2x", false, 1.0 },
        { "tempo text nan", "tempoRatio", "nan", false, 1.0 },
        { "tempo flag", "tempoRatio", true, false, 1.0 },
        { "tempo void", "tempoRatio", juce::var(), false, 1.0 },
        { "transpose 2.3", "transpose", 2.3, true, 2.3 },
        { "transpose -2.501", "transpose", -2.501, true, -2.501 },
        { "transpose 0", "transpose", 0.0, true, 0.0 },
        { "transpose as text", "transpose", "-3e0", true, -3.0 },
        { "transpose limited", "transpose", 40.0, true, 12.499 },
        { "transpose NaN", "transpose", notANumber, false, 0.0 },
        { "transpose -infinite", "transpose", -infinity, false, 0.0 },
        { "transpose text", "transpose", "up", false, 0.0 },
        { "transpose empty text", "transpose", "", false, 0.0 },
        { "transpose void", "transpose", juce::var(), false, 0.0 },
        { "hpf 1000", "hpf", 1000, true, 1000 },
        { "hpf as double", "hpf", 1000.7, true, 1000 },
        { "hpf as text", "hpf", "250", true, 250 },
        { "hpf below the range", "hpf", 5, true, 20 },
        { "hpf above the range", "hpf", 30000, true, 20000 },
        { "hpf 0 is no filter", "hpf", 0, false, 640 },
        { "hpf negative", "hpf", -10, false, 640 },
        { "hpf NaN", "hpf", notANumber, false, 640 },
        { "hpf text", "hpf", "low", false, 640 },
        { "lpf 500", "lpf", 500, true, 500 },
        { "lpf 0 is no filter", "lpf", 0, false, 640 },
        { "lpf text", "lpf", "x500", false, 640 },
    };
}

// Each row becomes a test of its own, so a failing row does not hide the ones after it.
INSTANTIATE_TEST_SUITE_P (Keys, BoxProcessingRead, ::testing::ValuesIn (readCases()));

//==============================================================================
TEST (BoxProcessing, AnEmptyBoxReadsAllOffWithTheEditorsDefaults)
{
    struct Case
    {
        juce::var box;
        int lpfDefault;
    };

    // The two empty objects differ just in the default handed in, which shows that lpf follows the
    // caller while hpf stays at 640.
    const Case cases[] = {
        { emptyObject(), 640 },
        { emptyObject(), 20000 },
        { juce::var(), 640 },
        { juce::var (juce::Array<juce::var> { 1, 2 }), 20000 },
        { juce::var ("box"), 640 },
    };

    for (const auto& c : cases)
    {
        BoxProcessing expected;
        expected.lpf = c.lpfDefault;

        const auto read = BoxProcessing::read (c.box, c.lpfDefault);
        EXPECT_TRUE (read == expected) << describe (read);
        // Written as plain numbers because the expected value above takes its defaults from the
        // same type: a changed default there would pass the comparison unnoticed.
        EXPECT_EQ (read.hpf, 640);
        EXPECT_EQ (read.tempoRatio, 1.0);
        EXPECT_EQ (read.transpose, 0.0f);
        EXPECT_FALSE (read.hpfOn || read.lpfOn || read.tempoOn || read.transposeOn);
    }
}

// Kept out of the parameter table: GoogleTest holds its parameters past JUCE's leak check.
TEST (BoxProcessing, ObjectsAndArraysAreNoSetting)
{
    for (const auto* key : { "hpf", "lpf", "tempoRatio", "transpose" })
    {
        // The list holds a usable number, but it is not unwrapped, so the setting stays off.
        for (const auto& value : { juce::var (new juce::DynamicObject()), juce::var (juce::Array<juce::var> { 2 }) })
        {
            const auto read = BoxProcessing::read (boxWith (key, value), 640);
            EXPECT_FALSE (read.hpfOn || read.lpfOn || read.tempoOn || read.transposeOn) << key << ": " << describe (read);
        }
    }
}

// What the sample editor's knobs show for the settings read from a box.
TEST (BoxProcessing, SampleEditorKnobsForTheSettingsRead)
{
    struct Case
    {
        const char* key;
        juce::var value;
        bool on;
        int tempoKnob;
        int pitchKnob;
        int fineKnob;
    };

    // The tempo knob shows 100 divided by the ratio: 0.5 gives 200, 0.8 gives 125, and an unusable
    // ratio reads as 1.0 and gives 100. A transposition is split into the nearest whole semitone
    // and the rest in hundredths: 4.501 becomes 5 and -50, and -2.501 becomes -3 and 50.
    const Case cases[] = {
        { "tempoRatio", 0.5, true, 200, 0, 0 },
        { "tempoRatio", 0.8, true, 125, 0, 0 },
        { "tempoRatio", 0.0, false, 100, 0, 0 },
        { "tempoRatio", -1.0, false, 100, 0, 0 },
        { "tempoRatio", notANumber, false, 100, 0, 0 },
        { "tempoRatio", "text", false, 100, 0, 0 },
        { "transpose", 2.3, true, 100, 2, 30 },
        { "transpose", -2.501, true, 100, -3, 50 },
        { "transpose", 4.501, true, 100, 5, -50 },
    };

    for (const auto& c : cases)
    {
        const auto read = BoxProcessing::read (boxWith (c.key, c.value), 640);
        const auto on = juce::String (c.key) == "tempoRatio" ? read.tempoOn : read.transposeOn;
        // Rounds instead of cutting off, since a quotient that lands just under 125 would
        // otherwise show as 124.
        const auto tempo = (int) std::lround (BoxAlgorithms::tempoRatioToPercent (read.tempoRatio));
        const auto knobs = BoxAlgorithms::transposeToKnobs (read.transpose);

        EXPECT_EQ (on, c.on) << c.key << " " << c.value.toString();
        EXPECT_EQ (tempo, c.tempoKnob) << c.key << " " << c.value.toString();
        EXPECT_EQ (knobs.pitch, c.pitchKnob) << c.key << " " << c.value.toString();
        EXPECT_EQ (knobs.fine, c.fineKnob) << c.key << " " << c.value.toString();
    }
}

//==============================================================================
TEST (BoxProcessing, WritesTheKeysInTheOrderAsked)
{
    struct Case
    {
        BoxProcessing::KeyOrder order;
        std::vector<juce::String> keys;
    };

    // The two orders differ in which filter comes first; tempoRatio and transpose follow in both.
    const Case cases[] = {
        { BoxProcessing::KeyOrder::load, { "hpf", "lpf", "tempoRatio", "transpose" } },
        { BoxProcessing::KeyOrder::apply, { "lpf", "hpf", "tempoRatio", "transpose" } },
    };

    for (const auto& c : cases)
    {
        // Needs a fresh object per order, because keys that already exist would keep their old
        // places.
        const auto object = emptyObject();
        allOn().writeTo (object, c.order);
        EXPECT_EQ (keysOf (object), c.keys);
    }
}

TEST (BoxProcessing, KeysAlreadyPresentKeepTheirPlace)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", "Kick");
    object->setProperty ("transpose", 1.0);
    object->setProperty ("lpf", 100);
    const juce::var box (object);

    allOn().writeTo (box, BoxProcessing::KeyOrder::load);

    // transpose and lpf stay where they were and get new values; the two missing keys are added at
    // the end, in the order asked.
    EXPECT_EQ (keysOf (box), (std::vector<juce::String> { "name", "transpose", "lpf", "hpf", "tempoRatio" }));
    EXPECT_EQ ((int) box["lpf"], 5000);
    // The field is a float, and widening 2.3f directly would give about 2.29999995. The stored
    // number must be the short decimal 2.3 instead.
    EXPECT_EQ ((double) box["transpose"], 2.3);
}

TEST (BoxProcessing, WritesFiltersAsIntAndTempoAndTransposeAsDouble)
{
    struct Case
    {
        int hpf;
        int lpf;
        double tempoRatio;
        float transpose;
        double storedTranspose;
    };

    // The negative zero has to be stored as plain 0.0, and the whole transposition 2.0 must still
    // be stored as a double, not as an int.
    const Case cases[] = {
        { 640, 20000, 1.0, 2.0f, 2.0 },
        { 300, 5000, 100.0 / 83.0, 2.3f, 2.3 },
        { 20, 640, 0.5, -2.501f, -2.501 },
        { 1000, 500, 2.0, 4.501f, 4.501 },
        { 1000, 500, 2.0, -0.0f, 0.0 },
        { 1000, 500, 1.25, 12.499f, 12.499 },
    };

    for (const auto& c : cases)
    {
        // Beginning with everything switched on makes sure that all four keys are written.
        auto p = allOn();
        p.hpf = c.hpf;
        p.lpf = c.lpf;
        p.tempoRatio = c.tempoRatio;
        p.transpose = c.transpose;

        const auto box = emptyObject();
        p.writeTo (box, BoxProcessing::KeyOrder::apply);

        EXPECT_TRUE (box["hpf"].isInt());
        EXPECT_TRUE (box["lpf"].isInt());
        EXPECT_TRUE (box["tempoRatio"].isDouble());
        EXPECT_TRUE (box["transpose"].isDouble());
        EXPECT_EQ ((int) box["hpf"], c.hpf);
        EXPECT_EQ ((int) box["lpf"], c.lpf);
        EXPECT_EQ ((double) box["tempoRatio"], c.tempoRatio);
        EXPECT_EQ ((double) box["transpose"], c.storedTranspose) << c.transpose;
        // 0.0 and -0.0 compare equal, so the check above cannot see the sign and it is tested on
        // its own.
        if (c.storedTranspose == 0.0)
        {
            EXPECT_FALSE (std::signbit ((double) box["transpose"])) << "no negative zero is stored";
        }

        // What was written reads back as what was held.
        EXPECT_TRUE (BoxProcessing::read (box, 640) == p) << describe (BoxProcessing::read (box, 640));
    }
}

TEST (BoxProcessing, SettingsThatAreOffRemoveTheirKeysOnlyWherePresent)
{
    struct Case
    {
        const char* label;
        bool hpfOn, lpfOn, tempoOn, transposeOn;
        std::vector<juce::String> keys;
    };

    const Case cases[] = {
        { "all off", false, false, false, false, { "name" } },
        { "only hpf", true, false, false, false, { "name", "hpf" } },
        { "only tempo", false, false, true, false, { "name", "tempoRatio" } },
        { "all but transpose", true, true, true, false, { "name", "hpf", "lpf", "tempoRatio" } },
    };

    for (const auto& c : cases)
    {
        // The values stay in place when a flag is cleared, so writing has to go by the flag and
        // not by the value.
        auto p = allOn();
        p.hpfOn = c.hpfOn;
        p.lpfOn = c.lpfOn;
        p.tempoOn = c.tempoOn;
        p.transposeOn = c.transposeOn;

        // A box carrying all four, and one carrying none: neither gains an off key.
        auto* full = new juce::DynamicObject();
        full->setProperty ("name", "Kick");
        // These keys are added in the load order on purpose: what remains in the full box then has
        // the same order as the keys newly written to the bare one, and one expected list fits
        // both.
        for (const auto* key : { "hpf", "lpf", "tempoRatio", "transpose" })
            full->setProperty (key, 1);
        const juce::var fullBox (full);

        auto* bare = new juce::DynamicObject();
        bare->setProperty ("name", "Kick");
        const juce::var bareBox (bare);

        p.writeTo (fullBox, BoxProcessing::KeyOrder::load);
        p.writeTo (bareBox, BoxProcessing::KeyOrder::load);

        EXPECT_EQ (keysOf (fullBox), c.keys) << c.label;
        EXPECT_EQ (keysOf (bareBox), c.keys) << c.label;
        // A key that is no setting must come through untouched.
        EXPECT_EQ (fullBox["name"].toString(), "Kick");
    }
}

TEST (BoxProcessing, AVoidOrNonObjectTargetIsLeftAlone)
{
    juce::var array (juce::Array<juce::var> { 1 });
    juce::var text ("lastSample");
    juce::var none;

    // Goes over pointers so that writeTo gets the vars themselves and any change to them would
    // show.
    for (auto* target : { &array, &text, &none })
    {
        const auto before = juce::JSON::toString (*target, true);
        allOn().writeTo (*target, BoxProcessing::KeyOrder::apply);
        EXPECT_EQ (juce::JSON::toString (*target, true), before);
        // A void target must not be turned into an object to hold the keys.
        EXPECT_EQ (target->getDynamicObject(), nullptr);
    }
}

//==============================================================================
TEST (BoxProcessing, EqualOnlyWhenAllEightFieldsAre)
{
    using Edit = void (*) (BoxProcessing&);

    // Each edit moves one field off its default, so a field left out of the comparison makes its
    // row fail. The step from 1.0 to 1.0000001 shows that ratios are compared exactly, with no
    // tolerance.
    const Edit edits[] = {
        [] (BoxProcessing& p) { p.hpf = 641; },
        [] (BoxProcessing& p) { p.hpfOn = ! p.hpfOn; },
        [] (BoxProcessing& p) { p.lpf = 19999; },
        [] (BoxProcessing& p) { p.lpfOn = ! p.lpfOn; },
        [] (BoxProcessing& p) { p.tempoRatio = 1.0000001; },
        [] (BoxProcessing& p) { p.tempoOn = ! p.tempoOn; },
        [] (BoxProcessing& p) { p.transpose = 0.01f; },
        [] (BoxProcessing& p) { p.transposeOn = ! p.transposeOn; },
    };

    const BoxProcessing base;
    EXPECT_TRUE (base == BoxProcessing());
    // Both operators are checked throughout, so that one cannot drift away from the other.
    EXPECT_FALSE (base != BoxProcessing());

    for (const auto edit : edits)
    {
        // A new copy for each edit keeps the changes from adding up, which would hide a field that
        // is not compared.
        auto changed = base;
        edit (changed);
        EXPECT_FALSE (changed == base) << describe (changed);
        EXPECT_TRUE (changed != base) << describe (changed);
    }
}
} // namespace
} // namespace boxProcessingTest
