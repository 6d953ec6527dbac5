/*
 * Checks how the library answers queries about the beats and collections held in the context's
 * settings: lookup by id, filtering by collection, expansion into full patterns, the default
 * variant of a beat and free names for new variants. A fixture replaces the lists in the settings
 * after the library is built, and the library's answers follow what the settings hold at the time
 * of the call. Two kinds of result must be told apart: lookups and filters hand out the library's
 * own records, so a change to one shows in the library, while an expanded beat is a separate
 * object that can be edited freely.
 */
#include "engine/players/BeatLibrary.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "support/JsonHelpers.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace beatLibraryQueriesTest
{
namespace
{
namespace ids = projectIdentifiers;

/** The ids of records, in order. */
std::vector<int> idsOf (const std::vector<juce::var>& records)
{
    std::vector<int> result;

    // The order is kept, so a comparison with a plain list also checks the order of the library's
    // answer. A record without an id would read as 0 here.
    for (const auto& record : records)
        result.push_back ((int) record[ids::id]);

    return result;
}
} // namespace
} // namespace beatLibraryQueriesTest

namespace queriesTest = beatLibraryQueriesTest;

/** A library in a folder of its own whose lists the test replaces. */
class BeatLibraryQueries : public ::testing::Test
{
protected:
    testSupport::ScopedTempFolder configHome { "korvani-beat-queries" };
    // Points the library at the empty folder before the context and the library below are built,
    // so these declarations must stay in this order.
    testSupport::ScopedEnvironmentVariable xdgConfigHome { "XDG_CONFIG_HOME",
                                                           configHome.folder.getFullPathName().toStdString() };
    Context context;
    BeatLibrary library { context };

    void setBeats (const char* json)
    {
        // Replaces the whole list, including whatever the library put there when it was built, so
        // a test sees just its own records.
        context.settings.setProperty (queriesTest::ids::defaultBeats, testSupport::parseJson (json), nullptr);
    }

    void setCollections (const char* json)
    {
        context.settings.setProperty (queriesTest::ids::collections, testSupport::parseJson (json), nullptr);
    }
};

TEST_F (BeatLibraryQueries, ExpandsTracksIntoRunCodedSteps)
{
    struct Case
    {
        const char* record;
        const char* expected;
    };

    // The digits of a text pattern are hexadecimal and read from the right, lowest bit first: in
    // "05151111" the fifth digit from the right is 5, which sets steps 16 and 18. In the expected
    // lists a step is two places long, a hit takes one place and a run of n empty places is
    // written as 127 + n. Step 4 thus has 8 empty places before it (135), and from step 4 to step
    // 12 there are 15 (142). Nothing is written after the last hit. A track without "n" gets note
    // 36.
    const Case cases[] {
        // Steps 4, 12, 20 and 28 of an 8-digit pattern.
        { R"({"y":"A","g":[{"n":38,"d":"10101010"}]})", R"({"y": "A", "g": [{"n": 38, "d": [135, 100, 142, 100, 142, 100, 142, 100]}]})" },
        { R"({"g":[{"d":"00000001"}]})", R"({"g": [{"n": 36, "d": [100]}]})" },
        // A compact text track: note 0x2A, pattern "05151111".
        { R"({"g":["2A05151111"]})", R"({"g": [{"n": 42, "d": [100, 134, 100, 134, 100, 134, 100, 134, 100, 130, 100, 130, 100, 134, 100, 130, 100]}]})" },
        // A list "d" is kept as it is; the copied track keys come first.
        { R"({"g":[{"d":[110,10,129,100],"n":40,"v":90,"mu":true,"zz":1}]})", R"({"g": [{"v": 90, "mu": true, "n": 40, "d": [110, 10, 129, 100]}]})" },
        // Keys outside the beat key list stay behind.
        { R"({"id":7,"o":true,"z":2,"y":"B","b":"Verse","c":"2","m":"1","t":"96","g":[]})", R"({"y": "B", "b": "Verse", "c": "2", "m": "1", "t": "96", "g": []})" },
        // No "g" array: an empty one.
        { R"({"y":"C"})", R"({"y": "C", "g": []})" },
        { R"({"y":"C","g":"10101010"})", R"({"y": "C", "g": []})" },
        { "12", R"({"g": []})" },
    };

    // Both sides are compared as JSON text, so the order of the keys counts too. Parsing the
    // expected text and writing it out again evens out its spacing.
    for (const auto& c : cases)
        EXPECT_EQ (testSupport::toJson (library.expandBeat (testSupport::parseJson (c.record))), testSupport::toJson (testSupport::parseJson (c.expected))) << c.record;
}

TEST_F (BeatLibraryQueries, ExpandedBeatsAreNewObjects)
{
    setBeats (R"([{"id":3,"y":"A","g":[{"n":36,"d":[100]}]}])");

    auto expanded = library.getBeatById (3);
    ASSERT_TRUE (expanded.isObject());
    expanded.getDynamicObject()->setProperty (queriesTest::ids::y, "Changed");
    // The track inside the beat must be new as well. If the copy shared its tracks with the
    // library, this would turn the library's 36 into 50.
    expanded[queriesTest::ids::g][0].getDynamicObject()->setProperty (queriesTest::ids::n, 50);

    EXPECT_EQ (library.getBeatName (3), "A");
    EXPECT_EQ ((int) library.findBeat (3)[queriesTest::ids::g][0][queriesTest::ids::n], 36);
}

TEST_F (BeatLibraryQueries, FindsRecordsByIdAndSharesThem)
{
    // Id 4 occurs twice and the first record wins. A record without an id is found as -1. A record
    // without a name gives "Not Selected", which differs from the "Not Found" of an id that no
    // record has.
    setBeats (R"([{"id":4,"y":"Rock"},{"id":5},{"id":4,"y":"Second"},{"y":"NoId"}])");

    EXPECT_EQ (library.getBeatName (4), "Rock");
    EXPECT_EQ (library.getBeatName (5), "Not Selected");
    EXPECT_EQ (library.getBeatName (6), "Not Found");
    EXPECT_EQ (library.getBeatName (-1), "NoId");
    EXPECT_TRUE (library.findBeat (6).isVoid());
    EXPECT_TRUE (library.getBeatById (6).isVoid());
    EXPECT_EQ (library.getBeatById (4)[queriesTest::ids::y].toString(), "Rock");

    // The record found is the library's own.
    library.findBeat (4).getDynamicObject()->setProperty (queriesTest::ids::a, "Edited");
    EXPECT_EQ (library.getBeats()[0][queriesTest::ids::a].toString(), "Edited");
}

TEST_F (BeatLibraryQueries, NonArrayLibraryGivesEmptyAnswers)
{
    for (const auto* json : { "null", "{}", "\"text\"", "12" })
    {
        setBeats (json);
        SCOPED_TRACE (json);

        // A value that is not an array is not passed on: the list reads as void, just as when the
        // property is absent.
        EXPECT_TRUE (library.getBeats().isVoid());
        EXPECT_TRUE (library.findBeat (0).isVoid());
        EXPECT_TRUE (library.getBeatById (0).isVoid());
        EXPECT_EQ (library.getBeatName (0), "Not Found");
        EXPECT_TRUE (library.getBeatsOfCollection (-1).empty());
        EXPECT_TRUE (library.getBeatsOfCollection (0).empty());
        EXPECT_TRUE (library.getBeatsOfCollectionId ("-1").empty());
        EXPECT_EQ (library.findDefaultVariant (0), -1);
        // With no list to search, the record's own "Verse" is not used and the fixed name comes
        // back.
        EXPECT_EQ (library.makeVariantName (testSupport::parseJson (R"({"b":"Verse"})"), "A", "1"), "New Beat");
    }

    context.settings.removeProperty (queriesTest::ids::defaultBeats, nullptr);
    EXPECT_TRUE (library.getBeats().isVoid());
    EXPECT_EQ (library.getBeatName (0), "Not Found");
}

TEST_F (BeatLibraryQueries, FiltersByCollection)
{
    setCollections (R"([{"id":"2","name":"User"},{"id":"1","name":"Default"},{"name":"NoId"},{"id":7,"name":"Seven"}])");
    setBeats (R"([{"id":0,"c":"1"},{"id":1,"c":"2"},{"id":2},{"id":3,"c":"7"},{"id":4,"c":"-1"},{"id":5,"c":"2"}])");

    struct Case
    {
        int index;
        const char* id;
        std::vector<int> beats;
    };

    // Index -1 stands for all beats, but the other indexes without a usable id (2, 4 and -5) match
    // by the text "-1" and find just beat 4, although getCollectionId returns "-1" for all of
    // them. Beat 2 has no "c" and counts as collection "1". The numeric id 7 is compared as text,
    // so it matches "7".
    const Case cases[] {
        { -1, "-1", { 0, 1, 2, 3, 4, 5 } },
        { 0, "2", { 1, 5 } },
        { 1, "1", { 0, 2 } },
        { 2, "-1", { 4 } }, // a collection without an id reads as "-1"
        { 3, "7", { 3 } },
        { 4, "-1", { 4 } }, // past the list
        { -5, "-1", { 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (library.getCollectionId (c.index), c.id);
        EXPECT_EQ (queriesTest::idsOf (library.getBeatsOfCollection (c.index)), c.beats);
    }

    // Given as text, "-1" means all beats, unlike an index that merely leads to "-1".
    EXPECT_EQ (queriesTest::idsOf (library.getBeatsOfCollectionId ("-1")), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ (queriesTest::idsOf (library.getBeatsOfCollectionId ("1")), (std::vector<int> { 0, 2 }));
    EXPECT_EQ (queriesTest::idsOf (library.getBeatsOfCollectionId ("7")), (std::vector<int> { 3 }));
    EXPECT_TRUE (library.getBeatsOfCollectionId ("9").empty());

    // The id is stored, not the index, and looked up again later. Index 9 is past the list and
    // stores "-1", which is read back as -1 and not as index 2, the collection without an id.
    library.setLastCollection (3);
    EXPECT_EQ (context.settings[queriesTest::ids::lastCollectionId].toString(), "7");
    EXPECT_EQ (library.findLastCollection(), 3);
    library.setLastCollection (9);
    EXPECT_EQ (context.settings[queriesTest::ids::lastCollectionId].toString(), "-1");
    EXPECT_EQ (library.findLastCollection(), -1);
}

TEST_F (BeatLibraryQueries, FilterRecordsAreTheLibrarysOwn)
{
    setBeats (R"([{"id":0,"c":"2","y":"A"}])");

    library.getBeatsOfCollectionId ("2").front().getDynamicObject()->setProperty (queriesTest::ids::y, "B");
    EXPECT_EQ (library.getBeatName (0), "B");
}

TEST_F (BeatLibraryQueries, DefaultVariantPrefersMarkOfItsOwnBeat)
{
    // The id only serves to find the beat's name; the answer is the first marked record of that
    // name, or the first record of that name if none is marked. For id 1 that is "Rock": record 1
    // has no mark, and record 2 has "o" as 1, which counts as true, so it comes before record 3.
    setBeats (R"([{"id":9,"y":"Funk","o":true},
                  {"id":1,"y":"Rock"},{"id":2,"y":"Rock","o":1},{"id":3,"y":"Rock","o":true},
                  {"id":4,"y":"Pop","o":false},{"id":5,"y":"Pop"},
                  {"id":6,"y":"Jazz","o":"yes"},{"id":7,"y":"Jazz"},
                  {"id":8}])");

    struct Case
    {
        int id, expected;
    };

    const Case cases[] {
        { 1, 2 },
        { 2, 2 },
        { 3, 2 }, // the first marked variant of "Rock"
        { 4, 4 },
        { 5, 4 }, // no truthy mark: the first "Pop"
        { 7, 6 }, // a text mark counts
        { 9, 9 }, // "Funk"'s mark answers for "Funk" only
        { 8, 8 }, // a record without "y"
        { 10, -1 }, // no such record
    };

    for (const auto& c : cases)
        EXPECT_EQ (library.findDefaultVariant (c.id), c.expected) << "id " << c.id;
}

TEST_F (BeatLibraryQueries, DefaultVariantOfUnknownIdIgnoresBeatNamedNotFound)
{
    setBeats (R"([{"id":1,"y":"Not Found"}])");
    // An unknown id has the name "Not Found", and a record here really is called that. Searching
    // by that name without first checking that the id exists would give 1.
    EXPECT_EQ (library.findDefaultVariant (2), -1);
    EXPECT_EQ (library.findDefaultVariant (1), 1);
}

TEST_F (BeatLibraryQueries, MakesFreeVariantNames)
{
    struct Case
    {
        const char* base; // the record's "b"; nullptr: absent
        const char* beats; // the library (records without "c" are in "1")
        const char* expected;
        // Cases that leave this out ask for collection "1", where records without "c" belong.
        const char* collection = "1";
    };

    // The name is split into a text and the number at its end, and the number goes up by one for
    // each collision. The passes over the list repeat because a raised number can hit a record
    // already gone by: with "Verse 02" listed before "Verse 01", the first pass gets to 02 and the
    // second to 03. The count of digits is kept by leading zeros, so 007 becomes 008, and grows
    // when needed, so 9 becomes 10. A number of zero is written as no digits, so "Verse 0" is
    // compared as "Verse ".
    const Case cases[] {
        { "Verse 01", R"([{"y":"N","b":"Verse 01"},{"y":"N","b":"Verse 02"}])", "Verse 03" },
        // Found over two passes when the library lists them the other way round.
        { "Verse 01", R"([{"y":"N","b":"Verse 02"},{"y":"N","b":"Verse 01"}])", "Verse 03" },
        { "Verse 09", R"([{"y":"N","b":"Verse 09"}])", "Verse 10" },
        { "Verse 9", R"([{"y":"N","b":"Verse 9"}])", "Verse 10" },
        { "Take 007", R"([{"y":"N","b":"Take 007"}])", "Take 008" },
        { "Take007", R"([{"y":"N","b":"Take007"}])", "Take008" },
        // Without digits a space comes before the number.
        { "Verse", R"([{"y":"N","b":"Verse"}])", "Verse 1" },
        { "Verse", R"([{"y":"N","b":"Verse"},{"y":"N","b":"Verse 1"}])", "Verse 2" },
        { "Verse", R"([{"y":"N","b":"Verse 1"},{"y":"N","b":"Verse"},{"y":"N","b":"Verse 2"}])", "Verse 3" },
        { nullptr, R"([{"y":"N"}])", "Verse 1" }, // absent "b" reads "Verse" on both sides
        { "Verse ", R"([{"y":"N","b":"Verse "}])", "Verse 1" },
        { "Verse 0", R"([{"y":"N","b":"Verse "}])", "Verse 1" },
        { "Verse 0", R"([{"y":"N","b":"Verse 1"}])", "Verse " },
        // Free names stay.
        { "Verse", R"([{"y":"N","b":"Chorus"}])", "Verse" },
        { "Verse 4", R"([{"y":"N","b":"Verse 1"}])", "Verse 4" },
        // Other beats and other collections do not count.
        { "Verse", R"([{"y":"Other","b":"Verse"}])", "Verse" },
        { "Verse", R"([{"y":"N","b":"Verse","c":"1"}])", "Verse", "2" },
        { "Verse", R"([{"y":"N","b":"Verse","c":"2"}])", "Verse 1", "2" },
        // The empty library.
        { "Verse", "[]", "New Beat" },
    };

    for (const auto& c : cases)
    {
        setBeats (c.beats);
        // The joined string is a temporary that lives to the end of this statement, so its pointer
        // is good for the parse call but must not be kept.
        const auto record = testSupport::parseJson (c.base == nullptr ? "{}" : (std::string (R"({"b":")") + c.base + "\"}").c_str());

        EXPECT_EQ (library.makeVariantName (record, "N", c.collection), c.expected)
            << (c.base == nullptr ? "(absent)" : c.base) << " in " << c.beats << " of " << c.collection;
    }
}

TEST_F (BeatLibraryQueries, VariantNamesCountNamelessRecordsAsNewBeatOfCollectionOne)
{
    // The record has neither "y" nor "c", so it takes part as "New Beat" in collection "1": there
    // "Verse" is taken, while in "2" it is free. The record passed in is empty, and its missing
    // "b" reads as "Verse".
    setBeats (R"([{"b":"Verse"}])");
    EXPECT_EQ (library.makeVariantName (testSupport::parseJson ("{}"), "New Beat", "1"), "Verse 1");
    EXPECT_EQ (library.makeVariantName (testSupport::parseJson ("{}"), "New Beat", "2"), "Verse");
}

TEST_F (BeatLibraryQueries, VariantNamesStopAfterAThousandCollisions)
{
    const auto fill = [this] (int last) {
        juce::Array<juce::var> beats;

        // Makes last + 1 beats: "V", then "V 1" up to the last number. In this rising order each
        // record collides with the name just raised by the one before it, so the count of
        // collisions is easy to tell.
        for (int number = 0; number <= last; ++number)
        {
            auto* beat = new juce::DynamicObject();
            beat->setProperty (queriesTest::ids::y, "N");
            beat->setProperty (queriesTest::ids::c, "2");
            beat->setProperty (queriesTest::ids::b, number == 0 ? juce::String ("V") : "V " + juce::String (number));
            beats.add (juce::var (beat));
        }

        context.settings.setProperty (queriesTest::ids::defaultBeats, beats, nullptr);
    };

    const auto base = testSupport::parseJson (R"({"b":"V"})");

    // The 1000 names "V" to "V 999" cause exactly 1000 collisions, the most that still end in a
    // free name.
    fill (999);
    EXPECT_EQ (library.makeVariantName (base, "N", "2"), "V 1000");

    // The thousand-and-first collision keeps the name that collided.
    fill (1005);
    EXPECT_EQ (library.makeVariantName (base, "N", "2"), "V 1000");
}

TEST_F (BeatLibraryQueries, VariantNumbersTooLongForIntegersStayBounded)
{
    setBeats (R"([{"y":"N","b":"V99999999999999999999999"}])");
    const auto name = library.makeVariantName (testSupport::parseJson (R"({"b":"V99999999999999999999999"})"), "N", "1");

    // The number is longer than the 19 digits of the largest signed 64-bit integer, so no exact
    // result is pinned down. The call has to return, keep the text before the digits and give a
    // name other than the one taken.
    EXPECT_TRUE (name.startsWith ("V"));
    EXPECT_NE (name, "V99999999999999999999999");
}
