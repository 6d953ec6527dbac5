/*
 * Checks how BeatEncoder takes a beat held as a juce::var tree, unpacks the "d" list of its tracks
 * into 64-entry step arrays, and writes the beat back in a compact form. A "d" element up to 127
 * fills one entry, while a larger value stands for value - 127 silent entries, so 129 is two
 * silences. The cases go through setBeat first, since the decoded trackSteps, the getters and
 * encodeBeat all work on the beat it was given. Fixed tables pin defaults, ranges and key order,
 * then a seeded generator feeds random beats to the same calls and compares them with an
 * independent expansion and a tree comparison. The encoder shares the caller's beat, whereas its
 * compact form is a separate tree.
 */
#include "ui/boxes/BeatEncoder.h"

#include "model/Identifiers.h"
#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace beatEncoderTest
{
namespace
{
namespace ids = projectIdentifiers;

using testSupport::parseJson;
using testSupport::toJson;

// Builds a full step array from its first few values, with silence after them. The index is not
// checked, so the list must not be longer than the array.
BeatSteps::Entries entriesOf (std::initializer_list<int> leading)
{
    BeatSteps::Entries entries;
    // The array has to be zeroed first, because the loop below sets just the leading entries and
    // the comparisons look at all 64.
    entries.fill (0);
    size_t i = 0;

    for (const auto value : leading)
        entries[i++] = value;

    return entries;
}

/** The beat's compact form as one-line JSON. */
std::string encoded (const char* beatJson)
{
    BeatEncoder encoder;
    // setBeat has to come before encodeBeat, which writes the beat that was last set.
    encoder.setBeat (parseJson (beatJson));
    return toJson (encoder.encodeBeat());
}

//==============================================================================
TEST (BeatEncoderCompact, WritesOnlyWhatDiffersFromTheDefaultsKeepingTheEditorsTrackKeys)
{
    // Pairs an input beat with the compact text it must become.
    struct Case
    {
        const char* beat;
        const char* compact;
    };

    // The same key can have a different default at each level: a "w" of 0 is dropped from the
    // beat, but in a track 0 is kept and -1 is dropped. A track's "n" of 36 and "v" of 100 are
    // defaults too, so {"n": 36, "d": []} shrinks to {"d": []}, while "g" and "d" are written even
    // when empty.
    const Case cases[] = {
        // Beat defaults, "x" and "z" go; the track keeps "w" 20, "so", "st", "sv", "na".
        { R"({"y": "Groove", "a": "Pop", "t": 100, "s": 16, "q": 8, "w": 0, "r": false, "x": "id1", "z": 3,
              "g": [{"n": 38, "v": 100, "e": -1, "u": 0, "w": 20, "f": 0, "mu": false, "so": true, "l": -1,
                     "na": "Snare", "st": 2, "sv": 90, "d": [100]}]})",
          R"({"y": "Groove", "s": 16, "q": 8, "g": [{"n": 38, "w": 20, "so": true, "st": 2, "sv": 90, "na": "Snare", "d": [100]}]})" },
        { R"({"g": [{"n": 36, "d": []}]})", R"({"g": [{"d": []}]})" },
        { R"({"r": true, "g": []})", R"({"r": true, "g": []})" },
        { R"({"r": false, "td": false, "g": []})", R"({"g": []})" },
        { R"({"td": true, "g": []})", R"({"td": true, "g": []})" },
        // Keys come in the model's order whatever order the beat has.
        { R"({"q": 8, "s": 16, "y": "Other", "g": []})", R"({"y": "Other", "s": 16, "q": 8, "g": []})" },
        { R"({"sv": 90, "st": 2, "w": 10, "v": 80, "t": 90, "sd": 8, "sn": 3, "m": "2", "c": "4", "b": "Fill", "a": "Rock", "g": []})",
          R"({"a": "Rock", "b": "Fill", "c": "4", "m": "2", "sn": 3, "sd": 8, "t": 90, "v": 80, "w": 10, "st": 2, "sv": 90, "g": []})" },
        // "w" -1, "e" -1 and "u" 0 go; an explicit "w" or "e" of 0 stays.
        { R"({"g": [{"n": 40, "w": -1, "e": -1, "u": 0, "d": []}]})", R"({"g": [{"n": 40, "d": []}]})" },
        { R"({"g": [{"w": 0, "e": 0, "d": []}]})", R"({"g": [{"e": 0, "w": 0, "d": []}]})" },
        { R"({"g": [{"v": 90, "e": 10, "u": 5, "w": 30, "f": -20, "mu": true, "l": 12, "d": [100, 4]}]})",
          R"({"g": [{"v": 90, "e": 10, "u": 5, "w": 30, "f": -20, "mu": true, "l": 12, "d": [100, 4]}]})" },
        // A track that is not an object is written silent; one without "d" gets [].
        { R"({"g": [5, null, {"n": 38}]})", R"({"g": [{"d": []}, {"d": []}, {"n": 38, "d": []}]})" },
        { R"({})", R"({"g": []})" },
    };

    // The expected text is parsed and written again, so its spacing does not matter but its key
    // order still does.
    for (const auto& c : cases)
        EXPECT_EQ (encoded (c.beat), toJson (parseJson (c.compact))) << c.beat;
}

// Copies of a juce::var share the array or object they hold, so a compact form built from plain
// copies would let a later edit reach the beat. Changing both a nested "d" array and a track
// object covers the two kinds of sharing.
TEST (BeatEncoderCompact, SharesNothingWithTheBeat)
{
    BeatEncoder encoder;
    const auto beat = parseJson (R"({"y": "Mine", "g": [{"n": 38, "d": [100, 0, 130, 90]}]})");
    encoder.setBeat (beat);

    const auto compact = encoder.encodeBeat();
    compact[ids::g][0][ids::d].getArray()->set (0, 1);
    compact[ids::g][0].getDynamicObject()->setProperty (ids::n, 40);

    // The expected beat is parsed afresh from text, so it cannot have been changed along with the
    // one under test.
    EXPECT_EQ (toJson (beat), toJson (parseJson (R"({"y": "Mine", "g": [{"n": 38, "d": [100, 0, 130, 90]}]})")));
}

//==============================================================================
TEST (BeatEncoderDecoding, ExpandsRunsAndCutsEveryTrackAtSixtyFourEntries)
{
    // Builds "[1, 2, ... 70]", six hits more than a track holds. As every value differs, a shifted
    // or wrongly cut list would show.
    std::string seventyHits = "[";

    for (int i = 0; i < 70; ++i)
        seventyHits += (i > 0 ? ", " : "") + std::to_string (i + 1);

    seventyHits += "]";

    // Needs no fill, as the loop below sets all 64 entries.
    BeatSteps::Entries firstSixtyFour;

    for (int i = 0; i < 64; ++i)
        firstSixtyFour[(size_t) i] = i + 1;

    struct Case
    {
        std::string d;
        BeatSteps::Entries expected;
    };

    // 127 is still a hit and 128 is the shortest run, one silence. 191 is 64 silences and fills
    // the track alone; 189 is 62, which puts the next hit at index 62 and leaves room for one
    // more, so in the fifth-from-last style of list [189, 100, 7, 9, 11] the 9 and 11 are cut.
    // Negative values are kept as entries.
    const Case cases[] = {
        { "[110, 10, 129, 100]", entriesOf ({ 110, 10, 0, 0, 100 }) },
        { "[]", entriesOf ({}) },
        { "[191]", entriesOf ({}) },
        { "[130, 100]", entriesOf ({ 0, 0, 0, 100 }) },
        { "[-5, 127, 128, 1]", entriesOf ({ -5, 127, 0, 1 }) },
        { "[189, 100]", [] { auto e = entriesOf ({}); e[62] = 100; return e; }() },
        { "[189, 100, 7, 9, 11]", [] { auto e = entriesOf ({}); e[62] = 100; e[63] = 7; return e; }() },
        { "[1000000, 5]", entriesOf ({}) },
        { seventyHits, firstSixtyFour },
    };

    for (const auto& c : cases)
    {
        BeatEncoder encoder;
        encoder.setBeat (parseJson (("{\"g\": [{\"n\": 36, \"d\": " + c.d + "}]}").c_str()));
        // Asserted rather than expected, because the next line indexes the first track.
        ASSERT_EQ (encoder.trackSteps.size(), 1u) << c.d;
        EXPECT_EQ (encoder.trackSteps[0], c.expected) << c.d;
    }
}

TEST (BeatEncoderDecoding, TracksThatAreNoObjectsOrHaveNoArrayAreSilentAndEveryElementGetsAList)
{
    BeatEncoder encoder;
    // Seven unusable tracks come before one good one, so the good one also proves that silent
    // tracks keep their place and the indices of trackSteps match those of "g".
    encoder.setBeat (parseJson (R"({"g": [7, "260000000f", null, [100], {"n": 38}, {"d": "0000000f"}, {"d": 100},
                                          {"d": [90, 3]}]})"));

    ASSERT_EQ (encoder.trackSteps.size(), 8u);

    for (size_t t = 0; t < 7; ++t)
        EXPECT_EQ (encoder.trackSteps[t], entriesOf ({})) << "track " << t;

    EXPECT_EQ (encoder.trackSteps[7], entriesOf ({ 90, 3 }));

    for (const auto* beat : { R"({})", R"({"g": 5})", R"({"g": {"n": 36}})", R"([1, 2])", R"("text")" })
    {
        // A beat with one track is set first, so that an empty result proves setBeat cleared the
        // earlier tracks rather than never having had any.
        encoder.setBeat (parseJson (R"({"g": [{"d": [100]}]})"));
        ASSERT_EQ (encoder.trackSteps.size(), 1u);
        encoder.setBeat (parseJson (beat));
        EXPECT_TRUE (encoder.trackSteps.empty()) << beat;
        EXPECT_EQ (encoder.getNumTracks(), 0) << beat;
    }
}

// Covers both ways an edit reaches the caller: a property set on encoder.beat shows at once, while
// edited trackSteps are written into the beat's "d" by storeTrackSteps.
TEST (BeatEncoderDecoding, SharesTheBeatSoEditsLandInTheCallersObject)
{
    const auto beat = parseJson (R"({"s": 16, "g": [{"n": 38, "d": [100]}, {"n": 42, "d": []}]})");
    BeatEncoder encoder;
    encoder.setBeat (beat);

    encoder.beat.getDynamicObject()->setProperty (ids::s, 8);
    EXPECT_EQ ((int) beat[ids::s], 8);

    // Entries 0 to 3 are silent, giving 127 + 4 = 131. Entries 6 to 61 are 56 silences, giving
    // 183. The silence at entry 63 comes after the last hit and is not written.
    encoder.trackSteps[1][4] = 90;
    encoder.trackSteps[1][5] = -10;
    encoder.trackSteps[1][62] = 127;
    ASSERT_TRUE (encoder.storeTrackSteps (1));
    EXPECT_EQ (toJson (beat[ids::g][1][ids::d]), toJson (parseJson ("[131, 90, -10, 183, 127]")));
    EXPECT_EQ (toJson (beat[ids::g][0][ids::d]), toJson (parseJson ("[100]"))) << "the other track untouched";

    // The stored list decodes back to what was edited.
    encoder.setBeat (beat);
    EXPECT_EQ (encoder.trackSteps[1][4], 90);
    EXPECT_EQ (encoder.trackSteps[1][5], -10);
    EXPECT_EQ (encoder.trackSteps[1][62], 127);

    // The beat has two tracks, so 2 is the first index past the end.
    EXPECT_FALSE (encoder.storeTrackSteps (2));
    EXPECT_FALSE (encoder.storeTrackSteps (-1));

    // A track that is a number still gets an entry in trackSteps and can be edited there, but it
    // has no object to hold a "d", so storing must report false.
    encoder.setBeat (parseJson (R"({"g": [5]})"));
    encoder.trackSteps[0][0] = 100;
    EXPECT_FALSE (encoder.storeTrackSteps (0)) << "a track that is no object is not written";
}

//==============================================================================
TEST (BeatEncoderSteps, RunCodesSixtyFourEntries)
{
    struct Case
    {
        BeatSteps::Entries entries;
        const char* expected;
    };

    // Silence after the last hit is left out, so an all-silent track becomes []. 200 is limited to
    // 127, since written as it stands it would read back as a run of 73 silences. Negative entries
    // pass unchanged.
    const Case cases[] = {
        { entriesOf ({}), "[]" },
        { entriesOf ({ 100 }), "[100]" },
        { [] { auto e = entriesOf ({}); e[62] = 100; return e; }(), "[189, 100]" },
        { entriesOf ({ 110, 10, 0, 0, 100 }), "[110, 10, 129, 100]" },
        { entriesOf ({ 0, 0, 0, 100, 0, 0 }), "[130, 100]" },
        { entriesOf ({ 200, -3 }), "[127, -3]" },
        { [] { BeatSteps::Entries e; e.fill (1); return e; }(),
          "[1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, "
          "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (toJson (BeatEncoder::encodeSteps (c.entries)), toJson (parseJson (c.expected))) << c.expected;
}

//==============================================================================
TEST (BeatEncoderValues, ReadsOutsideValuesAsTheBeatPlayerDoes)
{
    // Holds a beat and the step count and quantization it must be read as.
    struct BeatCase
    {
        const char* beat;
        int steps, quantization;
    };

    // A step count of 0 or 33 falls back to 32, while 1 is accepted. A quantization of 0 or -8
    // falls back to 16, but 12 is taken as it is. Text that is no number also gives the default.
    const BeatCase beats[] = {
        { R"({"g": []})", 32, 16 },
        { R"({"s": 16, "q": 8, "g": []})", 16, 8 },
        { R"({"s": 0, "q": 0, "g": []})", 32, 16 },
        { R"({"s": 33, "q": -8, "g": []})", 32, 16 },
        { R"({"s": 1, "q": 32, "g": []})", 1, 32 },
        { R"({"s": "abc", "q": 12, "g": []})", 32, 12 },
    };

    for (const auto& c : beats)
    {
        BeatEncoder encoder;
        encoder.setBeat (parseJson (c.beat));
        EXPECT_EQ (encoder.getSteps(), c.steps) << c.beat;
        EXPECT_EQ (encoder.getQuantization(), c.quantization) << c.beat;
    }

    // Holds one element of "g", which need not be an object, and the note and colour it must be
    // read as.
    struct TrackCase
    {
        const char* track;
        int note, colour;
    };

    // A note outside 0 to 127 becomes 36. A colour "l" from 0 to 52 is used as given; when it is
    // missing or outside that range the colour follows the note, 7 for note 38 and 5 for note 36.
    // For "n" 128 the colour is therefore the one of the replacement note.
    const TrackCase tracks[] = {
        { R"({"n": 38, "d": []})", 38, 7 },
        { R"({"n": 38, "l": 12, "d": []})", 38, 12 },
        { R"({"n": 38, "l": 53, "d": []})", 38, 7 },
        { R"({"n": 38, "l": -2, "d": []})", 38, 7 },
        { R"({"n": 38, "l": 0, "d": []})", 38, 0 },
        { R"({"n": 47, "l": 52, "d": []})", 47, 52 },
        { R"({"n": -1, "d": []})", 36, 5 },
        { R"({"n": 128, "d": []})", 36, 5 },
        { R"({"d": []})", 36, 5 },
        { R"({"n": 127})", 127, 16 },
        { R"(5)", 36, 5 },
        { R"("2a00000001")", 36, 5 },
    };

    for (const auto& c : tracks)
    {
        BeatEncoder encoder;
        encoder.setBeat (parseJson ((std::string (R"({"g": [)") + c.track + "]}").c_str()));
        EXPECT_EQ (encoder.getTrackNote (0), c.note) << c.track;
        EXPECT_EQ (encoder.getTrackColour (0), c.colour) << c.track;
    }
}

TEST (BeatEncoderValues, TracksPastTheThirtySecondStayInTheBeatButUnused)
{
    // Gives the number of tracks in the beat and how many of them count as used.
    struct Case
    {
        int tracks, used;
    };

    // 32 and 33 sit on either side of the limit; the used count stops at 32 while the track count,
    // the decoded steps and the compact form go on to 40.
    for (const auto& c : { Case { 0, 0 }, Case { 1, 1 }, Case { 32, 32 }, Case { 33, 32 }, Case { 40, 32 } })
    {
        juce::Array<juce::var> grid;

        for (int t = 0; t < c.tracks; ++t)
        {
            auto* track = new juce::DynamicObject();
            // With up to 40 tracks the notes run from 36 to 75 without repeating and stay within
            // the valid range.
            track->setProperty (ids::n, 36 + t % 40);
            track->setProperty (ids::d, juce::Array<juce::var> { 100 });
            // The juce::var takes a counted reference to the new track object, which then lives as
            // long as the grid or a beat refers to it.
            grid.add (juce::var (track));
        }

        auto* beat = new juce::DynamicObject();
        beat->setProperty (ids::g, grid);

        BeatEncoder encoder;
        encoder.setBeat (juce::var (beat));
        EXPECT_EQ (encoder.getNumTracks(), c.tracks);
        EXPECT_EQ (encoder.getNumUsedTracks(), c.used);
        EXPECT_EQ ((int) encoder.trackSteps.size(), c.tracks);
        EXPECT_EQ (encoder.encodeBeat()[ids::g].size(), c.tracks) << "the compact form keeps them all";
    }
}

//==============================================================================
/** Random beats of every shape the data may take: "g" missing, of the wrong
    kind or an array of objects, texts, numbers and nulls; "d" arrays of any
    length with hits, runs (some past 64 entries), negatives and huge values.
*/
class RandomBeats
{
public:
    // The same seed gives the same sequence of beats, so a failing run can be repeated.
    explicit RandomBeats (juce::int64 seed) : random (seed) {}

    juce::var next()
    {
        auto* beat = new juce::DynamicObject();
        // Wrapped in a juce::var straight away, so the object is owned on each of the return paths
        // below.
        juce::var result (beat);

        // nextInt (n) gives 0 to n - 1, so this key appears in about one beat in four. The keys
        // are set in an order other than the model's, "s" before "y", which makes encodeBeat
        // reorder them.
        if (random.nextInt (4) == 0) beat->setProperty (ids::s, anyNumber());
        if (random.nextInt (4) == 0) beat->setProperty (ids::q, anyNumber());
        if (random.nextInt (6) == 0) beat->setProperty (ids::y, juce::String (random.nextInt (3)));
        if (random.nextInt (6) == 0) beat->setProperty (ids::w, anyNumber());
        if (random.nextInt (8) == 0) beat->setProperty (ids::r, random.nextBool());
        if (random.nextInt (8) == 0) beat->setProperty (ids::x, "id");

        // About one beat in twenty has no "g" at all and another one in twenty has a number there;
        // the rest get an array.
        const auto shape = random.nextInt (20);

        if (shape == 0)
            return result;

        if (shape == 1)
        {
            beat->setProperty (ids::g, anyNumber());
            return result;
        }

        juce::Array<juce::var> grid;
        // One time in ten the grid may hold up to 39 tracks, past the 32 used ones. Otherwise it
        // has at most six, possibly none.
        const auto numTracks = random.nextInt (10) == 0 ? random.nextInt (40) : random.nextInt (7);

        for (int t = 0; t < numTracks; ++t)
            grid.add (track());

        beat->setProperty (ids::g, grid);
        return result;
    }

    /** The "d" arrays made so far. */
    int stepLists = 0;

    /** The expansion of a "d" of ints, written apart from the model's own. */
    static BeatSteps::Entries expand (const juce::var& d)
    {
        BeatSteps::Entries entries;
        entries.fill (0);
        juce::int64 filled = 0;

        for (const auto& element : *d.getArray())
        {
            const auto value = (juce::int64) element;
            // The count moves forward before the entry is stored, so a hit belongs at filled - 1.
            // For [130, 100] it goes to 3, then 4, and the 100 lands at index 3.
            filled += value <= 127 ? 1 : value - 127;

            if (value <= 127 && filled <= 64)
                entries[(size_t) (filled - 1)] = (int) value;

            // Once 64 entries are filled the remaining elements are ignored, whether a run or a
            // hit filled them.
            if (filled >= 64)
                break;
        }

        return entries;
    }

private:
    juce::var anyNumber()
    {
        // The values lie on both sides of the limits the readers apply, such as 32 and 33 for
        // steps or 127 and 128 for notes, and include the -1 and 0 that act as defaults.
        const int values[] = { -100, -1, 0, 1, 4, 8, 12, 16, 20, 32, 33, 127, 128, 1000 };
        return values[random.nextInt ((int) std::size (values))];
    }

    int stepElement()
    {
        switch (random.nextInt (8))
        {
            // 128 to 207, which is 1 to 80 silences, so one element alone can overrun the track.
            case 0: return 128 + random.nextInt (80); // a run, some past the end
            case 1: return -random.nextInt (200); // early shifts
            // Mostly a run of three silences, and one time in ten a value far larger than a track
            // can hold.
            case 2: return random.nextInt (10) == 0 ? 2000000000 : 130;
            case 3: return 0;
            default: return random.nextInt (128);
        }
    }

    // Makes one element of "g": in three cases out of twelve a number, a text or a void value,
    // otherwise an object whose keys are each left out at random.
    juce::var track()
    {
        switch (random.nextInt (12))
        {
            case 0: return anyNumber();
            // Cuts the text to 0 to 10 characters, so empty and partial texts occur as well.
            case 1: return juce::String ("2400000f0f").substring (0, random.nextInt (11));
            case 2: return {};
            default: break;
        }

        auto* track = new juce::DynamicObject();
        juce::var result (track);

        if (random.nextBool()) track->setProperty (ids::n, anyNumber());
        if (random.nextInt (3) == 0) track->setProperty (ids::w, anyNumber());
        if (random.nextInt (3) == 0) track->setProperty (ids::e, anyNumber());
        if (random.nextInt (4) == 0) track->setProperty (ids::l, anyNumber());
        if (random.nextInt (4) == 0) track->setProperty (ids::so, random.nextBool());
        if (random.nextInt (6) == 0) track->setProperty (ids::na, "T");

        if (random.nextInt (15) == 0)
            return result; // no "d"

        if (random.nextInt (15) == 0)
        {
            // A text in place of the step array, which setBeat must treat as silence.
            track->setProperty (ids::d, "0000000f");
            return result;
        }

        juce::Array<juce::var> d;
        // One list in eight may have up to 89 elements, enough to pass 64 entries even without
        // runs; the others have at most 23.
        const auto length = random.nextInt (8) == 0 ? random.nextInt (90) : random.nextInt (24);
        d.ensureStorageAllocated (length);

        for (int i = 0; i < length; ++i)
            d.add (stepElement());

        track->setProperty (ids::d, d);
        // Counted here only, after the early returns, so tracks without a real step array do not
        // bring the fuzz loop closer to its goal.
        ++stepLists;
        return result;
    }

    juce::Random random;
};

/** Same kinds, values, keys in the same order: what equal JSON texts mean,
    without writing the texts.
*/
bool sameTree (const juce::var& a, const juce::var& b)
{
    if (auto* objectA = a.getDynamicObject())
    {
        auto* objectB = b.getDynamicObject();

        if (objectB == nullptr)
            return false;

        const auto& propsA = objectA->getProperties();
        const auto& propsB = objectB->getProperties();

        // Equal sizes are checked first, so the index used below is valid in both sets.
        if (propsA.size() != propsB.size())
            return false;

        // Properties are compared by position, not looked up by name, so the same keys in another
        // order count as different.
        for (int i = 0; i < propsA.size(); ++i)
            if (propsA.getName (i) != propsB.getName (i) || ! sameTree (propsA.getValueAt (i), propsB.getValueAt (i)))
                return false;

        return true;
    }

    if (const auto* arrayA = a.getArray())
    {
        const auto* arrayB = b.getArray();

        if (arrayB == nullptr || arrayA->size() != arrayB->size())
            return false;

        for (int i = 0; i < arrayA->size(); ++i)
            if (! sameTree (arrayA->getReference (i), arrayB->getReference (i)))
                return false;

        return true;
    }

    // Comparing with == alone is too loose, as juce::var finds the number 16 equal to the text
    // "16". The type check also rejects a plain value set against an array or object.
    return a.hasSameTypeAs (b) && a == b;
}

// The fuzz test relies on sameTree to notice differences, so this makes sure it can return false
// for key order, kind, length, value and an extra key.
TEST (BeatEncoderFuzz, TheTreeComparisonSeesOrderKindAndValue)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };

    const Case cases[] = {
        { R"({"s": 16, "g": [{"d": [100, 129]}]})", R"({"s": 16, "g": [{"d": [100, 129]}]})", true },
        { R"({"s": 16, "q": 8})", R"({"q": 8, "s": 16})", false },
        { R"({"s": 16})", R"({"s": "16"})", false },
        { R"({"g": [{"d": [100]}]})", R"({"g": [{"d": [100, 0]}]})", false },
        { R"({"g": [{"d": [100]}]})", R"({"g": [{"d": [101]}]})", false },
        { R"({"r": true})", R"({"r": true, "td": true})", false },
        { R"({"g": []})", R"({"g": {}})", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sameTree (parseJson (c.a), parseJson (c.b)), c.same) << c.a << " / " << c.b;
}

TEST (BeatEncoderFuzz, RandomBeatsDecodeToSixtyFourEntriesPerTrackAndReEncodeStably)
{
    // The goal is a number of step arrays, not of beats. The loop may pass it slightly, as one
    // beat can add several.
    constexpr int stepLists = 100000;
    RandomBeats beats (20261216);
    // Both encoders are reused for all beats, so anything left over from an earlier beat would
    // show up as a mismatch.
    BeatEncoder encoder;
    BeatEncoder reread;
    int tracksChecked = 0;

    while (beats.stepLists < stepLists)
    {
        const auto beat = beats.next();
        encoder.setBeat (beat);

        // Null when "g" is missing or a number, and the encoder must then report no tracks.
        const auto* grid = beat[ids::g].getArray();
        const auto numTracks = grid != nullptr ? grid->size() : 0;
        ASSERT_EQ ((int) encoder.trackSteps.size(), numTracks) << toJson (beat);

        for (int t = 0; t < numTracks; ++t)
        {
            ASSERT_EQ (encoder.trackSteps[(size_t) t].size(), 64u);
            const auto& track = grid->getReference (t);
            const auto& d = track[ids::d];
            // expand reads the array without a null check, so it is called just for objects whose
            // "d" is an array. Anything else is expected to be silent.
            const auto expected = track.isObject() && d.isArray() ? RandomBeats::expand (d) : entriesOf ({});
            ASSERT_EQ (encoder.trackSteps[(size_t) t], expected) << toJson (beat) << " track " << t;
            ++tracksChecked;
        }

        // The compact form read back writes itself again, and decodes as the
        // beat did; a track text or step text, silent to the editor and the
        // players, is spelled out with the hits the library reads in it.
        const auto compact = encoder.encodeBeat();
        // The second encoder reads what the first one wrote; if defaults were dropped or runs
        // coded differently on the second pass, the two trees would differ.
        reread.setBeat (compact);
        const auto again = reread.encodeBeat();
        ASSERT_TRUE (sameTree (again, compact)) << toJson (beat) << "\n"
                                                << toJson (compact) << "\n"
                                                << toJson (again);
        ASSERT_EQ ((int) reread.trackSteps.size(), numTracks);

        for (int t = 0; t < numTracks; ++t)
        {
            const auto& track = grid->getReference (t);

            // setBeat decodes these texts as silence, so the first encoder's steps are no
            // reference for them; BeatSteps::decodeTrack on the original track gives the hits that
            // the compact form must contain.
            if (track.isString() || track[ids::d].isString())
            {
                ASSERT_EQ (reread.trackSteps[(size_t) t], BeatSteps::decodeTrack (track)) << toJson (beat) << " track " << t;
            }
            else
            {
                ASSERT_EQ (reread.trackSteps[(size_t) t], encoder.trackSteps[(size_t) t]) << toJson (beat) << " track " << t;
            }
        }
    }

    // Each step array made belongs to a track that was checked, so the total reaches the goal from
    // those alone. Being strictly greater shows that other shapes came up too.
    EXPECT_GT (tracksChecked, stepLists) << "every step list, and tracks of other shapes, were checked";
}
} // namespace
} // namespace beatEncoderTest
