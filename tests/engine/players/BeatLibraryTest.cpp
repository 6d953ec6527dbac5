/*
 * Tests how the beat library loads, numbers, sorts and saves beats, using real files in a
 * temporary folder. A test builds a context and a library together, appends beats to the array in
 * the context's settings, calls writeCollections and then checks the settings and the saved JSON
 * file. The settings array is the shared state: the helpers change it directly, and the library
 * picks the changes up when it saves or looks something up. A restart is played by building a
 * second context and library over the same folder. The later tests put wrong, oversized or damaged
 * files in place before the start, or make the write fail.
 */
#include "engine/players/BeatLibrary.h"
#include "engine/players/BuiltInBeats.h"

#include "model/BeatSteps.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "support/JsonHelpers.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace ids = projectIdentifiers;

using testSupport::parseJson;
using testSupport::toJson;

/** The file's bytes, as a std::string so that empty files compare safely
    (JUCE's comparison of two empty memory blocks passes null to memcmp).
*/
std::string bytesOf (const juce::File& file)
{
    // The result of the load is not checked, so a missing file reads the same as an empty one.
    // Tests that care about the difference check for existence separately.
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // The size is passed along so that a zero byte does not end the string early.
    return bytes.isEmpty() ? std::string() : std::string ((const char*) bytes.getData(), bytes.getSize());
}

/** A fresh application-data folder per test, and a program start in it. */
class BeatLibraryFixture : public ::testing::Test
{
protected:
    // Must be declared before xdgConfigHome, whose initializer reads this folder's path.
    // Destruction runs the other way round, so the variable goes first and the folder after it.
    testSupport::ScopedTempFolder configHome { "korvani-beat-library" };
    testSupport::ScopedEnvironmentVariable xdgConfigHome { "XDG_CONFIG_HOME", configHome.folder.getFullPathName().toStdString() };

    /** Where the saved beats must live: the application's own folder. */
    juce::File userBeatsFile() const { return configHome.folder.getChildFile ("Korvani/userbeats.json"); }

    // One program start. The context must be declared before the library, because the library is
    // built from it and its settings member refers to the context's own settings.
    struct Start
    {
        Start() : library (context) {}

        Context context;
        BeatLibrary library;
    };

    // Takes no path: the library finds the temporary folder through XDG_CONFIG_HOME alone. A test
    // that wants a saved file to be loaded has to write it before this call.
    static std::unique_ptr<Start> start() { return std::make_unique<Start>(); }

    // Returns the live array, not a copy, so a reference taken earlier shows later changes made in
    // place. The property must hold an array, since the pointer is dereferenced unchecked.
    static const juce::Array<juce::var>& beatsOf (const Start& s)
    {
        return *s.context.settings.getProperty (ids::defaultBeats).getArray();
    }

    static const juce::Array<juce::var>& collectionsOf (const Start& s)
    {
        return *s.context.settings.getProperty (ids::collections).getArray();
    }

    // Adds to the end of the array in place. The beat gets no id or sorted position here; both
    // come with the next writeCollections.
    static void appendBeat (Start& s, const char* json)
    {
        s.context.settings.getProperty (ids::defaultBeats).getArray()->add (parseJson (json));
    }

    /** Beats named y, in array order. */
    static std::vector<juce::var> beatsNamed (const Start& s, const juce::String& y)
    {
        std::vector<juce::var> found;

        for (const auto& beat : beatsOf (s))
            if (beat.getProperty (ids::y, {}).toString() == y)
                found.push_back (beat);

        return found;
    }

    // Returns the first match, or nothing. A collection without an id reads as empty text, so
    // asking for "" would find that one too.
    static std::optional<juce::var> collectionWithId (const Start& s, const juce::String& id)
    {
        for (const auto& collection : collectionsOf (s))
            if (collection.getProperty (ids::id, {}).toString() == id)
                return collection;

        return {};
    }

    /** Every file in the folder of the saved beats, by name. */
    juce::StringArray filesNextToUserBeats() const
    {
        // Sorted by name below, so that two listings of an unchanged folder compare equal whatever
        // order the file system gives.
        juce::StringArray names;

        for (const auto& file : userBeatsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());

        names.sort (false);
        return names;
    }

    // A failed ASSERT returns from this helper only. The calling test is marked as failed but
    // carries on.
    void writeUserBeats (const void* data, size_t size) const
    {
        ASSERT_TRUE (userBeatsFile().getParentDirectory().createDirectory().wasOk());

        // replaceWithData deletes the file for no bytes.
        if (size == 0)
            ASSERT_TRUE (userBeatsFile().deleteFile() && userBeatsFile().create().wasOk());
        else
            ASSERT_TRUE (userBeatsFile().replaceWithData (data, size));
    }

    void writeUserBeats (const std::string& text) const { writeUserBeats (text.data(), text.size()); }
};

// The order is by name, which differs from the id order: "User" has id "2" but comes last.
const std::vector<juce::String> builtInCollectionNames { "Default", "Undefined", "Undefined 1", "Undefined 2", "User" };

//==============================================================================
TEST_F (BeatLibraryFixture, ConstructionSetsUpTheBuiltInLibrary)
{
    auto s = start();
    auto& library = s->library;
    const auto& settings = s->context.settings;

    EXPECT_EQ (library.getCollectionNames(), builtInCollectionNames);
    // This is an index, not an id: the last collection is "1", and "Default" stands first in the
    // array.
    EXPECT_EQ (library.findLastCollection(), 0);

    const auto& beats = beatsOf (*s);
    ASSERT_EQ (beats.size(), 102);
    EXPECT_EQ (beats.getFirst().getProperty (ids::y, {}).toString(), "!test");
    EXPECT_EQ (beats.getLast().getProperty (ids::y, {}).toString(), "Template");

    EXPECT_EQ (settings.getProperty (ids::lastCollectionId).toString(), "1");
    // The text comparison above would also pass for the number 1, so the type is checked on its
    // own.
    EXPECT_TRUE (settings.getProperty (ids::lastCollectionId).isString());
    EXPECT_EQ ((int) settings.getProperty (ids::lastBeatPresetId), -1);
    EXPECT_EQ ((int) settings.getProperty (ids::lastBeatVariantId), -1);

    // Collections in name order; the built-in beats name "3", "4" and "5",
    // first in "Pop 121", "Pop 134" and "Pop 155".
    std::vector<std::string> collections;

    // Comparing JSON text checks the types as well: an id stored as a number or a flag stored as
    // text would look different.
    for (const auto& collection : collectionsOf (*s))
        collections.push_back (toJson (collection));

    EXPECT_EQ (collections, (std::vector<std::string> {
                                R"({"id": "1", "name": "Default", "readOnly": true, "system": true})",
                                R"({"id": "3", "name": "Undefined", "readOnly": false, "system": false})",
                                R"({"id": "4", "name": "Undefined 1", "readOnly": false, "system": false})",
                                R"({"id": "5", "name": "Undefined 2", "readOnly": false, "system": false})",
                                R"({"id": "2", "name": "User", "readOnly": false, "system": true})" }));

    // Ids 0 to 101, each once, given in built-in order before the sort.
    std::set<int> idsSeen;

    // The fallback -100 lies outside the range, so a beat without an id would show up as the
    // smallest value. 102 different whole numbers with 0 as the smallest and 101 as the largest
    // leave no gap and no duplicate.
    for (const auto& beat : beats)
        idsSeen.insert ((int) beat.getProperty (ids::id, -100));

    EXPECT_EQ (idsSeen.size(), 102u);
    EXPECT_EQ (*idsSeen.begin(), 0);
    EXPECT_EQ (*idsSeen.rbegin(), 101);
    EXPECT_EQ ((int) beats.getFirst().getProperty (ids::id, {}), 0);
    EXPECT_EQ ((int) beats.getLast().getProperty (ids::id, {}), 101);
    EXPECT_EQ ((int) beatsNamed (*s, "Pop 121").at (0).getProperty (ids::id, {}), 8);

    // Nothing saved, nothing written, nothing to tell.
    EXPECT_EQ (library.getUserBeatsFile(), userBeatsFile());
    // Starting up must not create the file; it first appears with a save.
    EXPECT_FALSE (userBeatsFile().exists());
    EXPECT_FALSE (library.takeLoadWarning().has_value());
    EXPECT_TRUE (library.getLastSaveResult().wasOk());
}

TEST_F (BeatLibraryFixture, MembersHoldTemplatesAndCopiedKeys)
{
    auto s = start();
    auto& library = s->library;

    EXPECT_EQ (toJson (library.beatTemplate), "{}");
    EXPECT_EQ (toJson (library.listTemplate), "[]");
    EXPECT_TRUE (library.beatTemplate.isObject());
    EXPECT_TRUE (library.listTemplate.isArray());
    // The addresses are compared because equal contents would not be enough: a library with its
    // own copy would miss what is changed in the context.
    EXPECT_EQ (&library.settings, &s->context.settings);

    const std::vector<juce::Identifier> beatKeys { "y", "a", "b", "c", "td", "m", "e", "u", "w", "s", "q", "v", "t", "sn", "sd" };
    const std::vector<juce::Identifier> trackKeys { "v", "e", "u", "w", "f", "mu", "so", "l" };
    // Comparing vectors fixes the order of the keys as well as their names.
    EXPECT_EQ (library.beatKeys, beatKeys);
    EXPECT_EQ (library.trackKeys, trackKeys);
}

TEST_F (BeatLibraryFixture, BeatsSortByCharacterCodes)
{
    auto s = start();

    // Gives the position of the first beat with this name, or -1 when there is none.
    const auto firstIndexOf = [&] (const juce::String& y)
    {
        const auto& beats = beatsOf (*s);

        for (int i = 0; i < beats.size(); ++i)
            if (beats[i].getProperty (ids::y, {}).toString() == y)
                return i;

        return -1;
    };

    // Digits compare one character at a time, not as numbers: "Pop 1413" comes before "Pop 149"
    // because '1' is less than '9' at the seventh character. Where one name begins another, as
    // with "Pop 19" and "Pop 194", the shorter comes first.
    const struct
    {
        const char* earlier;
        const char* later;
    } orders[] = {
        { "!test", "Hi-Hat" },     // '!' before letters
        { "Pop 1413", "Pop 149" },
        { "Pop 19", "Pop 194" },
        { "Pop 194", "Pop 2" },
        { "Pop 91", "Super X" },
        { "Super X", "Template" },
    };

    for (const auto& order : orders)
    {
        SCOPED_TRACE (juce::String (order.earlier) + " < " + order.later);
        // Without this check a missing earlier name would give -1, which is below any real index,
        // and the comparison would pass. A missing later name fails the comparison by itself.
        ASSERT_GE (firstIndexOf (order.earlier), 0);
        EXPECT_LT (firstIndexOf (order.earlier), firstIndexOf (order.later));
    }
}

//==============================================================================
TEST_F (BeatLibraryFixture, SavedBeatGetsTheNextIdAndItsCollection)
{
    auto s = start();

    appendBeat (*s, R"({"y": "My Beat", "b": "Verse 01", "c": "9"})");
    // This one call gives the beat its id, adds the collection it names, sorts the beats again and
    // writes the file.
    s->library.writeCollections();

    const auto mine = beatsNamed (*s, "My Beat");
    ASSERT_EQ (mine.size(), 1u);
    // One more than the largest built-in id, 101.
    EXPECT_EQ ((int) mine[0].getProperty (ids::id, {}), 102);

    const auto added = collectionWithId (*s, "9");
    ASSERT_TRUE (added.has_value());
    EXPECT_EQ (toJson (*added), R"({"id": "9", "name": "Undefined", "readOnly": false, "system": false})");
    EXPECT_EQ (collectionsOf (*s).size(), 6);

    // Still sorted: "My Beat" sits between "Hi-Hat" and "Pop".
    const auto& beats = beatsOf (*s);
    EXPECT_EQ (beats[2].getProperty (ids::y, {}).toString(), "My Beat");
    EXPECT_TRUE (s->library.getLastSaveResult().wasOk());
    EXPECT_TRUE (userBeatsFile().existsAsFile());
}

TEST_F (BeatLibraryFixture, WriteCollectionsEdgeCases)
{
    // Names for new collections are counted afresh in each call: "7" becomes "Undefined" although
    // a built-in collection already has that name, and "8" becomes "Undefined 1". Names can
    // therefore repeat, and only the id tells collections apart. A missing "c" and a null "c" also
    // differ: the first falls back to collection "1", the second creates a collection with an
    // empty id.
    const struct
    {
        const char* name;
        std::vector<const char*> appended;
        std::map<juce::String, int> expectedIds;              // by "y"
        std::map<juce::String, juce::String> newCollections;  // id -> name
    } cases[] = {
        { "no c means collection 1", { R"({"y": "A"})" }, { { "A", 102 } }, {} },
        { "an existing collection", { R"({"y": "A", "c": "2"})" }, { { "A", 102 } }, {} },
        { "numbering within one call",
          { R"({"y": "A", "c": "7"})", R"({"y": "B", "c": "8"})", R"({"y": "C", "c": "7"})" },
          { { "A", 102 }, { "B", 103 }, { "C", 104 } },
          { { "7", "Undefined" }, { "8", "Undefined 1" } } },
        { "an id is kept, the next follows it",
          { R"({"y": "A", "id": 500})", R"({"y": "B"})" },
          { { "A", 500 }, { "B", 501 } }, {} },
        { "-1 counts as no id", { R"({"y": "A", "id": -1})" }, { { "A", 102 } }, {} },
        { "a void c reads as empty text", { R"({"y": "A", "c": null})" }, { { "A", 102 } }, { { "", "Undefined" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share one fixture and so one folder. Deleting also succeeds when there is no
        // file, as in the first round.
        ASSERT_TRUE (userBeatsFile().deleteFile());   // each case starts without saved beats
        auto s = start();

        for (const auto* json : c.appended)
            appendBeat (*s, json);

        s->library.writeCollections();

        for (const auto& [y, id] : c.expectedIds)
        {
            const auto found = beatsNamed (*s, y);
            ASSERT_EQ (found.size(), 1u) << y;
            EXPECT_EQ ((int) found[0].getProperty (ids::id, {}), id) << y;
        }

        // Five built-in collections plus the new ones. In the numbering case "A" and "C" both name
        // "7", so three beats add just two.
        EXPECT_EQ (collectionsOf (*s).size(), 5 + (int) c.newCollections.size());

        for (const auto& [id, name] : c.newCollections)
        {
            const auto collection = collectionWithId (*s, id);
            ASSERT_TRUE (collection.has_value()) << id;
            EXPECT_EQ (collection->getProperty (ids::name, {}).toString(), name);
            // The fallback is true here and in the next line, so a missing flag fails the test
            // instead of passing as false.
            EXPECT_FALSE ((bool) collection->getProperty (ids::readOnly, true));
            EXPECT_FALSE ((bool) collection->getProperty (ids::system, true));
        }
    }
}

TEST_F (BeatLibraryFixture, CollectionLookups)
{
    auto s = start();
    auto& library = s->library;

    // The results are positions in the name-sorted array: id "2" is at 4, since "User" sorts last.
    // An unknown or empty id gives -1.
    const struct
    {
        const char* id;
        int index;
    } lookups[] = { { "1", 0 }, { "3", 1 }, { "4", 2 }, { "5", 3 }, { "2", 4 }, { "-1", -1 }, { "", -1 }, { "9", -1 }, { "default", -1 } };

    for (const auto& lookup : lookups)
        EXPECT_EQ (library.findCollectionIndex (lookup.id), lookup.index) << lookup.id;

    const struct
    {
        std::optional<juce::var> lastCollectionId;
        int expected;
    } lasts[] = {
        { juce::var ("2"), 4 },
        { juce::var ("-1"), -1 },
        { juce::var ("77"), -1 },
        { juce::var (3), 1 },    // compared as text
        { std::nullopt, -1 },
    };

    // The rounds share one library, and each sets or removes the property before looking, so
    // nothing carries over from the round before.
    for (const auto& last : lasts)
    {
        if (last.lastCollectionId.has_value())
            s->context.settings.setProperty (ids::lastCollectionId, *last.lastCollectionId, nullptr);
        else
            s->context.settings.removeProperty (ids::lastCollectionId, nullptr);

        EXPECT_EQ (library.findLastCollection(), last.expected)
            << (last.lastCollectionId.has_value() ? last.lastCollectionId->toString() : juce::String ("missing"));
    }

    // A collection without "name" shows as "Undefined".
    s->context.settings.getProperty (ids::collections).getArray()->add (parseJson (R"({"id": "x"})"));
    // The collection was added straight to the array without a save, so it is unsorted and still
    // last. Both lookups work on the array as it stands.
    EXPECT_EQ (library.getCollectionNames().back(), "Undefined");
    EXPECT_EQ (library.findCollectionIndex ("x"), 5);
}

//==============================================================================
TEST_F (BeatLibraryFixture, SavedBeatsSurviveARestart)
{
    {
        // The inner block destroys the first context and library before the second start, so the
        // file is all that connects them.
        auto first = start();
        appendBeat (*first, R"({"y": "My Beat", "b": "Verse 01", "c": "9", "g": [{"n": 36, "d": [100]}]})");
        first->library.writeCollections();
        ASSERT_TRUE (first->library.getLastSaveResult().wasOk());
    }

    // The file holds only what the built-in library does not make.
    const auto stored = juce::JSON::parse (userBeatsFile());
    ASSERT_TRUE (stored.isObject());
    EXPECT_EQ (toJson (stored.getProperty (ids::collections, {})),
               R"([{"id": "9", "name": "Undefined", "readOnly": false, "system": false}])");
    ASSERT_EQ (stored.getProperty (ids::defaultBeats, {}).size(), 1);

    auto second = start();
    EXPECT_FALSE (second->library.takeLoadWarning().has_value());
    EXPECT_EQ (beatsOf (*second).size(), 103);

    const auto mine = beatsNamed (*second, "My Beat");
    ASSERT_EQ (mine.size(), 1u);
    // The id comes last because saving added it after the keys the beat already had. It is read
    // back from the file, not given anew.
    EXPECT_EQ (toJson (mine[0]), R"({"y": "My Beat", "b": "Verse 01", "c": "9", "g": [{"n": 36, "d": [100]}], "id": 102})");

    const auto collection = collectionWithId (*second, "9");
    ASSERT_TRUE (collection.has_value());
    EXPECT_EQ (toJson (*collection), R"({"id": "9", "name": "Undefined", "readOnly": false, "system": false})");
    // Two collections are now called "Undefined", the built-in "3" and the saved "9". Sorting by
    // name puts them side by side.
    EXPECT_EQ (second->library.getCollectionNames(),
               (std::vector<juce::String> { "Default", "Undefined", "Undefined", "Undefined 1", "Undefined 2", "User" }));

    // The next save continues the numbering.
    appendBeat (*second, R"({"y": "Another", "c": "9"})");
    second->library.writeCollections();
    // The loaded beat holds 102, so numbering goes on from there and not from the built-in 101.
    EXPECT_EQ ((int) beatsNamed (*second, "Another").at (0).getProperty (ids::id, {}), 103);
    EXPECT_EQ (collectionsOf (*second).size(), 6);
}

TEST_F (BeatLibraryFixture, StoredEntriesOfTheWrongTypeAreSkipped)
{
    // Here the file itself is sound and only single entries are wrong, so the rest still loads and
    // there is no warning. A wrong id costs a beat only its id, while a "y", "c" or "g" of the
    // wrong type drops the whole beat.
    writeUserBeats (R"({"ver": 1,
        "collections": [{"id": 5, "name": "Number id"}, {"id": "ok", "name": "Mine", "readOnly": true},
                        "text", {"id": "1", "name": "Hijack"}, {"id": "n", "name": 7}, {"name": "No id"},
                        {"id": "ok", "name": "Twice"}],
        "defaultBeats": [5, {"y": 7}, {"y": "Good", "c": "ok", "id": 200}, {"y": "Low id", "id": 3},
                         {"y": "Dup id", "id": 200}, {"y": "Huge id", "id": 2000000000}, {"y": "Text id", "id": "300"},
                         {"y": "Bad grid", "g": 5}, {"y": "Bad track", "g": [1]}, {"y": "Bad c", "c": 2},
                         {"y": "Array track", "g": [[36]]}, [{"y": "An array"}],
                         {"y": "No id", "g": ["2401010101"]}]})");

    auto s = start();
    EXPECT_FALSE (s->library.takeLoadWarning().has_value());

    // Only the first "ok" is added to the five built-in collections. The others have an id or name
    // that is missing or not text, an id already in use, or are no object at all.
    EXPECT_EQ (collectionsOf (*s).size(), 6);
    ASSERT_TRUE (collectionWithId (*s, "ok").has_value());
    // The stored entry had no "system" flag; loading fills it in as false.
    EXPECT_EQ (toJson (*collectionWithId (*s, "ok")), R"({"id": "ok", "name": "Mine", "readOnly": true, "system": false})");
    // A stored entry cannot replace a built-in collection with the same id.
    EXPECT_EQ (collectionWithId (*s, "1")->getProperty (ids::name, {}).toString(), "Default");

    // Kept ids stay; the others are numbered on from the largest, in file order.
    const std::map<juce::String, int> expectedIds {
        { "Good", 200 }, { "Low id", 201 }, { "Dup id", 202 }, { "Huge id", 203 }, { "Text id", 204 }, { "No id", 205 }
    };

    // 200 is the one id kept. 3 belongs to a built-in beat, the second 200 is taken, 2000000000 is
    // too large and "300" is text, so these beats and the one without an id get 201 to 205.
    for (const auto& [y, id] : expectedIds)
    {
        const auto found = beatsNamed (*s, y);
        ASSERT_EQ (found.size(), 1u) << y;
        EXPECT_EQ ((int) found[0].getProperty (ids::id, {}), id) << y;
    }

    for (const auto* skipped : { "Bad grid", "Bad track", "Bad c", "Array track", "An array" })
        EXPECT_TRUE (beatsNamed (*s, skipped).empty()) << skipped;

    // The count also covers the entries 5 and {"y": 7}, which have no name to look up: 102
    // built-in beats plus 6.
    EXPECT_EQ (beatsOf (*s).size(), 102 + (int) expectedIds.size());
}

TEST_F (BeatLibraryFixture, WholeNumbersBeyondSixtyFourBitsAreNotWrapped)
{
    // 2^64 + 200 and 2^64 + 100: wrapped, they would read as the free id 200
    // and a step of velocity 100.
    writeUserBeats (R"({"defaultBeats": [{"y": "Wrapped", "id": 18446744073709551816, "t": 1e99999999999999999999,
                                           "g": [{"n": 36, "d": [18446744073709551716, 40]}]}]})");

    auto s = start();
    EXPECT_FALSE (s->library.takeLoadWarning().has_value());

    const auto found = beatsNamed (*s, "Wrapped");
    ASSERT_EQ (found.size(), 1u);
    // The id is dropped but the beat stays, and it gets the first number after the built-in ones.
    EXPECT_EQ ((int) found[0].getProperty (ids::id, {}), BeatLibrary::numBuiltInBeats);
    // The exponent is far beyond what a double can hold; the value ends at the largest finite
    // number, not at infinity.
    EXPECT_EQ ((double) found[0].getProperty (ids::t, {}), std::numeric_limits<double>::max());

    // A zero run as long as the track: nothing sounds.
    const auto steps = BeatSteps::decodeTrack (found[0].getProperty (ids::g, {})[0]);
    EXPECT_TRUE (BeatSteps::isSilent (steps));
    // Step 0 is where a wrapped first entry would have put velocity 100.
    EXPECT_EQ (BeatSteps::getVelocity (steps, 0), 0);
}

TEST_F (BeatLibraryFixture, ReadingStopsAtTheCaps)
{
    // The var on the next line takes shared ownership, so root stays valid as long as file does
    // and must not be deleted.
    auto* root = new juce::DynamicObject();
    juce::var file (root);
    juce::Array<juce::var> collections, beats;

    // Five entries past the cap, so that both the last one kept, "c999", and the first one left
    // out, "c1000", are in the file.
    for (int i = 0; i < BeatLibrary::maxStoredCollections + 5; ++i)
        collections.add (parseJson (("{\"id\": \"c" + std::to_string (i) + "\", \"name\": \"N\"}").c_str()));

    // The beats all name the stored collection "c0", so they bring in no further collections that
    // would upset the count.
    for (int i = 0; i < BeatLibrary::maxStoredBeats + 5; ++i)
        beats.add (parseJson (("{\"y\": \"B" + std::to_string (i) + "\", \"c\": \"c0\"}").c_str()));

    root->setProperty (ids::collections, collections);
    root->setProperty (ids::defaultBeats, beats);
    writeUserBeats (juce::JSON::toString (file, true).toStdString());

    auto s = start();
    // The caps are written out as numbers here and below, so changing either constant fails this
    // test as well.
    EXPECT_EQ (collectionsOf (*s).size(), 5 + 1000);
    EXPECT_EQ (beatsOf (*s).size(), 102 + 10000);
    EXPECT_FALSE (collectionWithId (*s, "c1000").has_value());
    EXPECT_TRUE (beatsNamed (*s, "B10000").empty());
    EXPECT_EQ (beatsNamed (*s, "B9999").size(), 1u);
}

TEST_F (BeatLibraryFixture, DamagedFileIsKeptAsideAndReportedOnce)
{
    // Valid JSON brackets, 200 levels deep, so the nesting alone is the reason for refusal.
    std::string deep (200, '[');
    deep += std::string (200, ']');

    // In these cases the file is refused as a whole, unlike a file with single wrong entries. An
    // empty file counts as damaged, although a missing one is normal and gives no warning. The
    // bytes ff and fe never occur in UTF-8. The run of 100 digits is refused, while the 20-digit
    // id in the test further up costs just the id.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "not JSON", "{\"defaultBeats\": [" },
        { "empty", "" },
        { "an array", "[{\"y\": \"A\"}]" },
        { "a number", "42" },
        { "beats not an array", "{\"defaultBeats\": {\"y\": \"A\"}}" },
        { "collections not an array", "{\"collections\": \"1\"}" },
        { "nested too deep", "{\"defaultBeats\": " + deep + "}" },
        { "not UTF-8", std::string ("{\"defaultBeats\": [{\"y\": \"\xff\xfe\"}]}") },
        { "a digit run longer than any number", "{\"defaultBeats\": [{\"y\": \"A\", \"id\": " + std::string (100, '7') + "}]}" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears away the file kept in the round before, since the loop below expects exactly one.
        // writeUserBeats creates the folder again.
        userBeatsFile().getParentDirectory().deleteRecursively();
        writeUserBeats (c.bytes);

        auto s = start();
        EXPECT_EQ (beatsOf (*s).size(), 102);
        EXPECT_EQ (s->library.getCollectionNames(), builtInCollectionNames);
        EXPECT_FALSE (userBeatsFile().exists());

        // An empty File stands for "none found yet", so a second match fails the check inside the
        // loop.
        juce::File kept;

        for (const auto& name : filesNextToUserBeats())
            if (name.endsWith (".damaged"))
            {
                EXPECT_EQ (kept, juce::File()) << "only one file is moved aside";
                kept = userBeatsFile().getSiblingFile (name);
            }

        ASSERT_NE (kept, juce::File());
        EXPECT_TRUE (kept.getFileName().startsWith ("userbeats.json."));
        // The file must be kept byte for byte, so that nothing the user had in it is lost.
        EXPECT_EQ (bytesOf (kept), c.bytes);

        const auto warning = s->library.takeLoadWarning();
        ASSERT_TRUE (warning.has_value());
        EXPECT_EQ (warning->first, "Saved beats");
        EXPECT_EQ (warning->second, "Your saved beats could not be read. The file was kept as " + kept.getFileName() + ".");
        // Taking the warning clears it, so it is shown once per start.
        EXPECT_FALSE (s->library.takeLoadWarning().has_value());

        // Saving afterwards starts a new file and leaves the kept one alone.
        appendBeat (*s, R"({"y": "After"})");
        s->library.writeCollections();
        EXPECT_TRUE (userBeatsFile().existsAsFile());
        EXPECT_EQ (bytesOf (kept), c.bytes);
    }
}

TEST_F (BeatLibraryFixture, FailedWriteKeepsThePreviousFile)
{
    // Each writer stands in for the step that fills the temporary file, and returning false
    // reports failure. The second also leaves half of the text behind, which shows that a partial
    // file is neither put in place nor left in the folder.
    const struct
    {
        const char* name;
        std::function<bool (const juce::File&, const juce::String&)> writer;
    } failures[] = {
        { "nothing written", [] (const juce::File&, const juce::String&) { return false; } },
        { "half written",
          [] (const juce::File& temporary, const juce::String& text)
          {
              temporary.replaceWithText (text.substring (0, text.length() / 2));
              return false;
          } },
    };

    for (const auto& failure : failures)
    {
        SCOPED_TRACE (failure.name);
        // Without this the second round would load the beats saved in the first and the counts
        // would be off.
        userBeatsFile().getParentDirectory().deleteRecursively();

        auto s = start();
        appendBeat (*s, R"({"y": "First", "c": "9"})");
        s->library.writeCollections();
        ASSERT_TRUE (s->library.getLastSaveResult().wasOk());
        const auto before = bytesOf (userBeatsFile());
        const auto filesBefore = filesNextToUserBeats();

        // Replaced only after one good save, so that there is a previous file to protect.
        s->library.writeTemporaryFile = failure.writer;
        appendBeat (*s, R"({"y": "Second"})");
        s->library.writeCollections();

        EXPECT_TRUE (s->library.getLastSaveResult().failed());
        EXPECT_EQ (bytesOf (userBeatsFile()), before);
        EXPECT_EQ (filesNextToUserBeats(), filesBefore) << "no temporary file is left behind";

        // The library itself still holds the beat, and the next good write stores it.
        EXPECT_EQ (beatsNamed (*s, "Second").size(), 1u);
        // An empty function brings back the library's own way of writing.
        s->library.writeTemporaryFile = nullptr;
        s->library.writeCollections();
        EXPECT_TRUE (s->library.getLastSaveResult().wasOk());
        // Nothing was appended since the failure, yet both "First" and "Second" are stored: a save
        // writes out what the library holds, not just the latest addition.
        EXPECT_EQ (juce::JSON::parse (userBeatsFile()).getProperty (ids::defaultBeats, {}).size(), 2);
    }
}
} // namespace
