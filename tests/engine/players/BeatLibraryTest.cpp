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
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes.isEmpty() ? std::string() : std::string ((const char*) bytes.getData(), bytes.getSize());
}

/** A fresh application-data folder per test, and a program start in it. */
class BeatLibraryFixture : public ::testing::Test
{
protected:
    testSupport::ScopedTempFolder configHome { "korvani-beat-library" };
    testSupport::ScopedEnvironmentVariable xdgConfigHome { "XDG_CONFIG_HOME", configHome.folder.getFullPathName().toStdString() };

    /** Where the saved beats must live: the application's own folder. */
    juce::File userBeatsFile() const { return configHome.folder.getChildFile ("Korvani/userbeats.json"); }

    struct Start
    {
        Start() : library (context) {}

        Context context;
        BeatLibrary library;
    };

    static std::unique_ptr<Start> start() { return std::make_unique<Start>(); }

    static const juce::Array<juce::var>& beatsOf (const Start& s)
    {
        return *s.context.settings.getProperty (ids::defaultBeats).getArray();
    }

    static const juce::Array<juce::var>& collectionsOf (const Start& s)
    {
        return *s.context.settings.getProperty (ids::collections).getArray();
    }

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
        juce::StringArray names;

        for (const auto& file : userBeatsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());

        names.sort (false);
        return names;
    }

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

const std::vector<juce::String> builtInCollectionNames { "Default", "Undefined", "Undefined 1", "Undefined 2", "User" };

//==============================================================================
TEST_F (BeatLibraryFixture, ConstructionSetsUpTheBuiltInLibrary)
{
    auto s = start();
    auto& library = s->library;
    const auto& settings = s->context.settings;

    EXPECT_EQ (library.getCollectionNames(), builtInCollectionNames);
    EXPECT_EQ (library.findLastCollection(), 0);

    const auto& beats = beatsOf (*s);
    ASSERT_EQ (beats.size(), 102);
    EXPECT_EQ (beats.getFirst().getProperty (ids::y, {}).toString(), "!test");
    EXPECT_EQ (beats.getLast().getProperty (ids::y, {}).toString(), "Template");

    EXPECT_EQ (settings.getProperty (ids::lastCollectionId).toString(), "1");
    EXPECT_TRUE (settings.getProperty (ids::lastCollectionId).isString());
    EXPECT_EQ ((int) settings.getProperty (ids::lastBeatPresetId), -1);
    EXPECT_EQ ((int) settings.getProperty (ids::lastBeatVariantId), -1);

    // Collections in name order; the built-in beats name "3", "4" and "5",
    // first in "Pop 121", "Pop 134" and "Pop 155".
    std::vector<std::string> collections;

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
    EXPECT_EQ (&library.settings, &s->context.settings);

    const std::vector<juce::Identifier> beatKeys { "y", "a", "b", "c", "td", "m", "e", "u", "w", "s", "q", "v", "t", "sn", "sd" };
    const std::vector<juce::Identifier> trackKeys { "v", "e", "u", "w", "f", "mu", "so", "l" };
    EXPECT_EQ (library.beatKeys, beatKeys);
    EXPECT_EQ (library.trackKeys, trackKeys);
}

TEST_F (BeatLibraryFixture, BeatsSortByCharacterCodes)
{
    auto s = start();

    const auto firstIndexOf = [&] (const juce::String& y)
    {
        const auto& beats = beatsOf (*s);

        for (int i = 0; i < beats.size(); ++i)
            if (beats[i].getProperty (ids::y, {}).toString() == y)
                return i;

        return -1;
    };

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
        ASSERT_GE (firstIndexOf (order.earlier), 0);
        EXPECT_LT (firstIndexOf (order.earlier), firstIndexOf (order.later));
    }
}

//==============================================================================
TEST_F (BeatLibraryFixture, SavedBeatGetsTheNextIdAndItsCollection)
{
    auto s = start();

    appendBeat (*s, R"({"y": "My Beat", "b": "Verse 01", "c": "9"})");
    s->library.writeCollections();

    const auto mine = beatsNamed (*s, "My Beat");
    ASSERT_EQ (mine.size(), 1u);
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

        EXPECT_EQ (collectionsOf (*s).size(), 5 + (int) c.newCollections.size());

        for (const auto& [id, name] : c.newCollections)
        {
            const auto collection = collectionWithId (*s, id);
            ASSERT_TRUE (collection.has_value()) << id;
            EXPECT_EQ (collection->getProperty (ids::name, {}).toString(), name);
            EXPECT_FALSE ((bool) collection->getProperty (ids::readOnly, true));
            EXPECT_FALSE ((bool) collection->getProperty (ids::system, true));
        }
    }
}

TEST_F (BeatLibraryFixture, CollectionLookups)
{
    auto s = start();
    auto& library = s->library;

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
    EXPECT_EQ (library.getCollectionNames().back(), "Undefined");
    EXPECT_EQ (library.findCollectionIndex ("x"), 5);
}

//==============================================================================
TEST_F (BeatLibraryFixture, SavedBeatsSurviveARestart)
{
    {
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
    EXPECT_EQ (toJson (mine[0]), R"({"y": "My Beat", "b": "Verse 01", "c": "9", "g": [{"n": 36, "d": [100]}], "id": 102})");

    const auto collection = collectionWithId (*second, "9");
    ASSERT_TRUE (collection.has_value());
    EXPECT_EQ (toJson (*collection), R"({"id": "9", "name": "Undefined", "readOnly": false, "system": false})");
    EXPECT_EQ (second->library.getCollectionNames(),
               (std::vector<juce::String> { "Default", "Undefined", "Undefined", "Undefined 1", "Undefined 2", "User" }));

    // The next save continues the numbering.
    appendBeat (*second, R"({"y": "Another", "c": "9"})");
    second->library.writeCollections();
    EXPECT_EQ ((int) beatsNamed (*second, "Another").at (0).getProperty (ids::id, {}), 103);
    EXPECT_EQ (collectionsOf (*second).size(), 6);
}

TEST_F (BeatLibraryFixture, StoredEntriesOfTheWrongTypeAreSkipped)
{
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

    EXPECT_EQ (collectionsOf (*s).size(), 6);
    ASSERT_TRUE (collectionWithId (*s, "ok").has_value());
    EXPECT_EQ (toJson (*collectionWithId (*s, "ok")), R"({"id": "ok", "name": "Mine", "readOnly": true, "system": false})");
    EXPECT_EQ (collectionWithId (*s, "1")->getProperty (ids::name, {}).toString(), "Default");

    // Kept ids stay; the others are numbered on from the largest, in file order.
    const std::map<juce::String, int> expectedIds {
        { "Good", 200 }, { "Low id", 201 }, { "Dup id", 202 }, { "Huge id", 203 }, { "Text id", 204 }, { "No id", 205 }
    };

    for (const auto& [y, id] : expectedIds)
    {
        const auto found = beatsNamed (*s, y);
        ASSERT_EQ (found.size(), 1u) << y;
        EXPECT_EQ ((int) found[0].getProperty (ids::id, {}), id) << y;
    }

    for (const auto* skipped : { "Bad grid", "Bad track", "Bad c", "Array track", "An array" })
        EXPECT_TRUE (beatsNamed (*s, skipped).empty()) << skipped;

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
    EXPECT_EQ ((int) found[0].getProperty (ids::id, {}), BeatLibrary::numBuiltInBeats);
    EXPECT_EQ ((double) found[0].getProperty (ids::t, {}), std::numeric_limits<double>::max());

    // A zero run as long as the track: nothing sounds.
    const auto steps = BeatSteps::decodeTrack (found[0].getProperty (ids::g, {})[0]);
    EXPECT_TRUE (BeatSteps::isSilent (steps));
    EXPECT_EQ (BeatSteps::getVelocity (steps, 0), 0);
}

TEST_F (BeatLibraryFixture, ReadingStopsAtTheCaps)
{
    auto* root = new juce::DynamicObject();
    juce::var file (root);
    juce::Array<juce::var> collections, beats;

    for (int i = 0; i < BeatLibrary::maxStoredCollections + 5; ++i)
        collections.add (parseJson (("{\"id\": \"c" + std::to_string (i) + "\", \"name\": \"N\"}").c_str()));

    for (int i = 0; i < BeatLibrary::maxStoredBeats + 5; ++i)
        beats.add (parseJson (("{\"y\": \"B" + std::to_string (i) + "\", \"c\": \"c0\"}").c_str()));

    root->setProperty (ids::collections, collections);
    root->setProperty (ids::defaultBeats, beats);
    writeUserBeats (juce::JSON::toString (file, true).toStdString());

    auto s = start();
    EXPECT_EQ (collectionsOf (*s).size(), 5 + 1000);
    EXPECT_EQ (beatsOf (*s).size(), 102 + 10000);
    EXPECT_FALSE (collectionWithId (*s, "c1000").has_value());
    EXPECT_TRUE (beatsNamed (*s, "B10000").empty());
    EXPECT_EQ (beatsNamed (*s, "B9999").size(), 1u);
}

TEST_F (BeatLibraryFixture, DamagedFileIsKeptAsideAndReportedOnce)
{
    std::string deep (200, '[');
    deep += std::string (200, ']');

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
        userBeatsFile().getParentDirectory().deleteRecursively();
        writeUserBeats (c.bytes);

        auto s = start();
        EXPECT_EQ (beatsOf (*s).size(), 102);
        EXPECT_EQ (s->library.getCollectionNames(), builtInCollectionNames);
        EXPECT_FALSE (userBeatsFile().exists());

        juce::File kept;

        for (const auto& name : filesNextToUserBeats())
            if (name.endsWith (".damaged"))
            {
                EXPECT_EQ (kept, juce::File()) << "only one file is moved aside";
                kept = userBeatsFile().getSiblingFile (name);
            }

        ASSERT_NE (kept, juce::File());
        EXPECT_TRUE (kept.getFileName().startsWith ("userbeats.json."));
        EXPECT_EQ (bytesOf (kept), c.bytes);

        const auto warning = s->library.takeLoadWarning();
        ASSERT_TRUE (warning.has_value());
        EXPECT_EQ (warning->first, "Saved beats");
        EXPECT_EQ (warning->second, "Your saved beats could not be read. The file was kept as " + kept.getFileName() + ".");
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
        userBeatsFile().getParentDirectory().deleteRecursively();

        auto s = start();
        appendBeat (*s, R"({"y": "First", "c": "9"})");
        s->library.writeCollections();
        ASSERT_TRUE (s->library.getLastSaveResult().wasOk());
        const auto before = bytesOf (userBeatsFile());
        const auto filesBefore = filesNextToUserBeats();

        s->library.writeTemporaryFile = failure.writer;
        appendBeat (*s, R"({"y": "Second"})");
        s->library.writeCollections();

        EXPECT_TRUE (s->library.getLastSaveResult().failed());
        EXPECT_EQ (bytesOf (userBeatsFile()), before);
        EXPECT_EQ (filesNextToUserBeats(), filesBefore) << "no temporary file is left behind";

        // The library itself still holds the beat, and the next good write stores it.
        EXPECT_EQ (beatsNamed (*s, "Second").size(), 1u);
        s->library.writeTemporaryFile = nullptr;
        s->library.writeCollections();
        EXPECT_TRUE (s->library.getLastSaveResult().wasOk());
        EXPECT_EQ (juce::JSON::parse (userBeatsFile()).getProperty (ids::defaultBeats, {}).size(), 2);
    }
}

//==============================================================================
struct ExpectedBuiltIn
{
    const char* y;
    const char* b;
    const char* c;
};

// The built-in order, written out from the library's list of beats.
const ExpectedBuiltIn expectedBuiltIns[] = {
    { "!test", nullptr, "1" }, { "Hi-Hat", "Verse 01", "1" }, { "Super X", "Variant 1", "2" }, { "Pop", "Verse 02", "1" },
    { "Pop 2", "Verse 03", "1" }, { "Pop 1", "Verse 01", "1" }, { "Pop 1", "Verse 02", "1" }, { "Pop 103", nullptr, "2" },
    { "Pop 121", nullptr, "3" }, { "Pop 222", nullptr, "3" }, { "Pop 126", nullptr, "3" }, { "Pop 132", nullptr, "3" },
    { "Pop 132", "Verse 2", "3" }, { "Pop 134", "Outro", "4" }, { "Pop 135", nullptr, "4" }, { "Pop 1413", nullptr, "1" },
    { "Pop 1463", "Intro", "1" }, { "Pop 149", nullptr, "4" }, { "Pop 155", nullptr, "5" }, { "Pop 159", nullptr, "5" },
    { "Pop 178", nullptr, "1" }, { "Pop 179", nullptr, "1" }, { "Pop 180", nullptr, "1" }, { "Pop 1868", nullptr, "1" },
    { "Pop 188", nullptr, "1" }, { "Pop 19", nullptr, "1" }, { "Pop 194", nullptr, "1" }, { "Pop 2", "Verse 01", "1" },
    { "Pop 2", "Bridge", "1" }, { "Pop 211", nullptr, "1" }, { "Pop 22", "Verse 1", "1" }, { "Pop 22", "Verse 2", "1" },
    { "Pop 22", "Verse 3", "1" }, { "Pop 228", "Verse 1", "1" }, { "Pop 228", "Verse 2", "1" }, { "Pop 233", nullptr, "1" },
    { "Pop 236", nullptr, "1" }, { "Pop 241", nullptr, "1" }, { "Pop 2550", nullptr, "1" }, { "Pop 262", nullptr, "1" },
    { "Pop 270", "Intro", "1" }, { "Pop 273", nullptr, "1" }, { "Pop 283", "Verse 1", "1" }, { "Pop 283", "Verse 2", "1" },
    { "Pop 283", "Verse 3", "1" }, { "Pop 29", nullptr, "1" }, { "Pop 294", "Verse 1", "1" }, { "Pop 294", "Verse 2", "1" },
    { "Pop 294", "Verse 3", "1" }, { "Pop 3", nullptr, "1" }, { "Pop 307", nullptr, "1" }, { "Pop 311", nullptr, "1" },
    { "Pop 317", nullptr, "1" }, { "Pop 330", nullptr, "1" }, { "Pop 340", nullptr, "1" }, { "Pop 350", nullptr, "1" },
    { "Pop 358", nullptr, "1" }, { "Pop 371", nullptr, "1" }, { "Pop 3745", "Verse 01", "1" }, { "Pop 3745", "Verse 02", "1" },
    { "Pop 379", nullptr, "1" }, { "Pop 385", "Intro", "1" }, { "Pop 4", nullptr, "1" }, { "Pop 40", nullptr, "2" },
    { "Pop 408", nullptr, "1" }, { "Pop 417", nullptr, "1" }, { "Pop 417", "Verse 2", "1" }, { "Pop 420", nullptr, "1" },
    { "Pop 446", nullptr, "1" }, { "Pop 45", nullptr, "2" }, { "Pop 4511", nullptr, "1" }, { "Pop 453", "Verse 1", "1" },
    { "Pop 453", "Verse 2", "1" }, { "Pop 453", "Verse 3", "1" }, { "Pop 455", "Verse 1", "1" }, { "Pop 455", "Verse 2", "1" },
    { "Pop 455", "Verse 3", "1" }, { "Pop 455", "Verse 4", "1" }, { "Pop 456", "Intro", "1" }, { "Pop 46", nullptr, "2" },
    { "Pop 467", nullptr, "1" }, { "Pop 468", nullptr, "1" }, { "Pop 472", nullptr, "1" }, { "Pop 475", nullptr, "1" },
    { "Pop 476", nullptr, "1" }, { "Pop 479", "Intro", "1" }, { "Pop 4902", nullptr, "1" }, { "Pop 5", nullptr, "1" },
    { "Pop 5225", nullptr, "1" }, { "Pop 6078", "Verse 01", "1" }, { "Pop 6078", "Verse 2", "1" }, { "Pop 6078", "Verse 03", "1" },
    { "Pop 6155", nullptr, "1" }, { "Pop 6290", nullptr, "1" }, { "Pop 64", nullptr, "2" }, { "Pop 6981", nullptr, "1" },
    { "Pop 7", "Intro", "1" }, { "Pop 81", nullptr, "2" }, { "Pop 82", "Outro", "2" }, { "Pop 90", nullptr, "2" },
    { "Pop 91", nullptr, "2" }, { "Template", "Intro", "1" },
};

juce::String beatLabel (const juce::var& beat)
{
    auto label = beat.getProperty (ids::y, {}).toString();

    if (beat.hasProperty (ids::b))
        label << " / " << beat.getProperty (ids::b, {}).toString();

    return label;
}

const juce::var* findBuiltIn (const juce::var& beats, const juce::String& label)
{
    for (const auto& beat : *beats.getArray())
        if (beatLabel (beat) == label)
            return &beat;

    return nullptr;
}

std::vector<int> hitSteps (const BeatSteps::Entries& entries)
{
    std::vector<int> steps;

    for (int step = 0; step < BeatSteps::numSteps; ++step)
        if (BeatSteps::getVelocity (entries, step) > 0)
            steps.push_back (step);

    return steps;
}

std::vector<int> stepRange (int first, int last)
{
    std::vector<int> steps;

    for (int step = first; step <= last; ++step)
        steps.push_back (step);

    return steps;
}

TEST (BuiltInBeats, NamesVariantsAndCollectionsInBuiltInOrder)
{
    const auto beats = BuiltInBeats::create();
    ASSERT_EQ (beats.size(), (int) std::size (expectedBuiltIns));
    ASSERT_EQ (beats.size(), 102);

    for (int i = 0; i < beats.size(); ++i)
    {
        const auto& beat = beats[i];
        const auto& expected = expectedBuiltIns[i];
        SCOPED_TRACE (i);

        EXPECT_EQ (beat.getProperty (ids::y, {}).toString(), expected.y);
        EXPECT_EQ (beat.hasProperty (ids::b), expected.b != nullptr);

        if (expected.b != nullptr)
        {
            EXPECT_EQ (beat.getProperty (ids::b, {}).toString(), expected.b);
        }

        EXPECT_EQ (beat.getProperty (ids::c, "1").toString(), expected.c);
        EXPECT_FALSE (beat.hasProperty (ids::id));
        EXPECT_FALSE (beat.hasProperty (ids::m));
    }
}

TEST (BuiltInBeats, CategoriesAndTempos)
{
    const auto beats = BuiltInBeats::create();

    const std::map<juce::String, juce::String> exceptions {
        { "!test", "Test" }, { "Pop 2 / Verse 03", "Pop 2" }, { "Pop 455 / Verse 1", "Rave" }, { "Pop 455 / Verse 2", "Rave" },
        { "Pop 455 / Verse 3", "Rave" }, { "Pop 455 / Verse 4", "Rave" }, { "Pop 6078 / Verse 2", "Disco" },
    };
    const std::set<juce::String> withoutTempo { "Hi-Hat / Verse 01", "Pop 1 / Verse 01", "Pop 1 / Verse 02" };
    const std::set<juce::String> atTextTempo { "Pop 22", "Pop 228", "Pop 283", "Pop 294" };

    int numbers = 0, texts = 0, missing = 0;

    for (const auto& beat : *beats.getArray())
    {
        const auto label = beatLabel (beat);
        SCOPED_TRACE (label);

        if (label == "Super X / Variant 1")
            EXPECT_FALSE (beat.hasProperty (ids::a));
        else if (const auto exception = exceptions.find (label); exception != exceptions.end())
            EXPECT_EQ (beat.getProperty (ids::a, {}).toString(), exception->second);
        else
            EXPECT_EQ (beat.getProperty (ids::a, {}).toString(), "Pop");

        const auto tempo = beat.getProperty (ids::t, {});

        if (withoutTempo.count (label) > 0)
        {
            EXPECT_FALSE (beat.hasProperty (ids::t));
            ++missing;
        }
        else if (atTextTempo.count (beat.getProperty (ids::y, {}).toString()) > 0)
        {
            EXPECT_TRUE (tempo.isString());
            EXPECT_EQ (tempo.toString(), "110");
            ++texts;
        }
        else
        {
            EXPECT_TRUE (tempo.isInt() || tempo.isDouble());
            EXPECT_EQ ((double) tempo, 120.0);
            ++numbers;
        }
    }

    EXPECT_EQ (numbers, 88);
    EXPECT_EQ (texts, 11);
    EXPECT_EQ (missing, 3);
}

TEST (BuiltInBeats, GivenStepData)
{
    const auto beats = BuiltInBeats::create();

    const auto* test = findBuiltIn (beats, "!test");
    ASSERT_NE (test, nullptr);
    EXPECT_EQ ((int) test->getProperty (ids::z, {}), 2);

    const auto grid = test->getProperty (ids::g, {});
    ASSERT_EQ (grid.size(), 7);

    const struct
    {
        int note;
        std::vector<int> hits;
    } testTracks[] = {
        { 36, { 0, 2 } }, { 38, { 0, 8, 16, 24 } }, { 42, { 0, 4, 12, 20, 24, 28 } }, { 46, { 0, 2 } }, { 51, { 1, 3 } },
    };

    for (int i = 0; i < (int) std::size (testTracks); ++i)
    {
        EXPECT_EQ ((int) grid[i].getProperty (ids::n, {}), testTracks[i].note);
        EXPECT_EQ (hitSteps (BeatSteps::decodeTrack (grid[i])), testTracks[i].hits) << testTracks[i].note;
    }

    const auto kick = BeatSteps::decodeTrack (grid[0]);
    EXPECT_EQ (BeatSteps::getVelocity (kick, 0), 110);
    EXPECT_EQ (BeatSteps::getMicroShift (kick, 0), 10);
    EXPECT_EQ (BeatSteps::getVelocity (kick, 2), 100);
    EXPECT_EQ (BeatSteps::getVelocity (BeatSteps::decodeTrack (grid[1]), 0), 120);

    auto crashSteps = stepRange (0, 7);
    const auto secondHalf = stepRange (16, 23);
    crashSteps.insert (crashSteps.end(), secondHalf.begin(), secondHalf.end());
    EXPECT_EQ ((int) grid[5].getProperty (ids::n, {}), 49);
    EXPECT_EQ (hitSteps (BeatSteps::decodeTrack (grid[5])), crashSteps);
    EXPECT_EQ ((int) grid[6].getProperty (ids::n, {}), 50);
    EXPECT_EQ (hitSteps (BeatSteps::decodeTrack (grid[6])), stepRange (0, 31));

    const struct
    {
        const char* label;
        const char* gridJson;
    } exactGrids[] = {
        { "Hi-Hat / Verse 01",
          R"([{"n": 42, "d": "09110113", "v": 123}, {"n": 36, "d": "00000001", "v": 123}, {"n": 35, "d": "FFFFFFFF", "v": 123}])" },
        { "Super X / Variant 1", R"([{"n": 35, "d": [110, 10, 129, 100]}, {"n": 36, "d": []}, {"n": 37, "d": []}, {"n": 38, "d": [100]}])" },
        { "Pop 103", R"(["2401010101", "2601000100", "2A14101410", "3E00010001", "4014000000"])" },
        { "Template / Intro", R"(["2300001111", "260000C444"])" },
        { "Pop 1 / Verse 01",
          R"([{"n": 36, "d": "05494449", "e": 0, "u": 0, "w": 0}, {"n": 38, "d": "10101010", "e": 0, "u": 0, "w": 0}, )"
          R"({"n": 42, "d": "3C4F4E4F", "e": 0, "u": 0, "w": 20, "sv": 70}])" },
    };

    for (const auto& exact : exactGrids)
    {
        const auto* beat = findBuiltIn (beats, exact.label);
        ASSERT_NE (beat, nullptr) << exact.label;
        EXPECT_EQ (toJson (beat->getProperty (ids::g, {})), toJson (parseJson (exact.gridJson))) << exact.label;
    }

    const auto* templateBeat = findBuiltIn (beats, "Template / Intro");
    EXPECT_EQ ((int) templateBeat->getProperty (ids::q, {}), 8);
    EXPECT_EQ ((int) templateBeat->getProperty (ids::s, {}), 16);

    const auto* pop1 = findBuiltIn (beats, "Pop 1 / Verse 01");
    EXPECT_EQ ((int) pop1->getProperty (ids::q, {}), 8);
    EXPECT_EQ ((int) pop1->getProperty (ids::s, {}), 8);
}

TEST (BuiltInBeats, EveryBeatUsesItsStatedForm)
{
    const auto beats = BuiltInBeats::create();
    const std::set<juce::String> runCoded { "!test", "Super X / Variant 1", "Pop 3" };
    const std::set<juce::String> versionTwo { "!test", "Pop 3" };

    for (const auto& beat : *beats.getArray())
    {
        const auto label = beatLabel (beat);
        SCOPED_TRACE (label);

        EXPECT_EQ (beat.hasProperty (ids::z), versionTwo.count (label) > 0);

        const auto* tracks = beat.getProperty (ids::g, {}).getArray();
        ASSERT_NE (tracks, nullptr);
        ASSERT_FALSE (tracks->isEmpty());

        const bool allTexts = std::all_of (tracks->begin(), tracks->end(), [] (const juce::var& t) { return t.isString(); });
        const bool allObjects = std::all_of (tracks->begin(), tracks->end(), [] (const juce::var& t) { return t.getDynamicObject() != nullptr; });
        EXPECT_TRUE (allTexts || allObjects);

        bool anyHit = false;

        for (const auto& track : *tracks)
        {
            if (track.isString())
            {
                EXPECT_EQ (track.toString().length(), BeatSteps::hexTrackLength) << track.toString();
                EXPECT_TRUE (track.toString().containsOnly ("0123456789ABCDEF")) << track.toString();

                const auto decoded = BeatSteps::decodeHexTrack (track.toString());
                EXPECT_GE (decoded.note, 35) << track.toString();   // within the kit's notes
                EXPECT_LE (decoded.note, 81) << track.toString();
                EXPECT_FALSE (BeatSteps::isSilent (decoded.entries)) << track.toString();
                anyHit = true;
                continue;
            }

            const auto data = track.getProperty (ids::d, {});
            EXPECT_EQ (data.isArray(), runCoded.count (label) > 0);

            if (! data.isArray())
            {
                std::uint32_t parsed = 0;
                EXPECT_TRUE (BeatSteps::parseHex (data.toString(), BeatSteps::hexStepsLength, parsed)) << data.toString();
            }

            anyHit = anyHit || ! BeatSteps::isSilent (BeatSteps::decodeTrack (track));
        }

        EXPECT_TRUE (anyHit);

        if (allTexts)
        {
            EXPECT_GE (tracks->size(), 2);
            EXPECT_LE (tracks->size(), 8);
        }
    }
}

TEST (BuiltInBeats, EveryCallBuildsFreshObjects)
{
    auto first = BuiltInBeats::create();
    const auto second = BuiltInBeats::create();

    first[0].getDynamicObject()->setProperty (ids::id, 7);
    EXPECT_FALSE (second[0].hasProperty (ids::id));
    EXPECT_NE (first[0].getDynamicObject(), second[0].getDynamicObject());
}
} // namespace
