/*
 * Checks the built-in drum type legend and folders, and the functions that read fields out of key
 * map documents held as JSON. The legend is tested first as a constant table and then as the JSON
 * array built from it, whose entries go back through the readers. The remaining tests parse small
 * documents and walk down from a map to its note entries, or to its translations and their pairs.
 * Missing or out-of-range values must come back as fixed fallbacks, which callers can test for.
 */
#include "model/Identifiers.h"
#include "model/KeyMapKeys.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
namespace ids = projectIdentifiers;

using testSupport::toJson;

juce::var parse (const char* json) { return testSupport::parseJson (json); }

//==============================================================================
TEST (KeyMapKeysDrumTypes, LegendHoldsTheThirtyEightBuiltInTypes)
{
    const auto& legend = KeyMapKeys::builtInDrumTypes;
    // A fatal check, because the rows below index the legend up to position 37.
    ASSERT_EQ (legend.size(), (size_t) 38);

    struct Row
    {
        // Position and id are different things: ids run one ahead of the position up to 33, then
        // jump to 100, so position 33 holds id 100 and position 37 holds id 104.
        size_t position;
        int id;
        const char* type;
        int colour;
    };

    const Row rows[] {
        { 0, 1, "kick", 1 },      { 10, 11, "tambourine", 11 }, { 15, 16, "rattle", 16 }, { 16, 17, "perc", 1 },
        { 28, 29, "sfx", 13 },    { 29, 30, "sweep", 13 },      { 32, 33, "scratch", 16 }, { 33, 100, "special 1", 1 },
        { 37, 104, "special 5", 5 },
    };

    for (const auto& row : rows)
    {
        EXPECT_EQ (legend[row.position].id, row.id) << row.position;
        EXPECT_STREQ (legend[row.position].type, row.type) << row.position;
        EXPECT_EQ (legend[row.position].colour, row.colour) << row.position;
    }

    // A set drops duplicates, so a set as large as the legend proves that no id and no type name
    // occurs twice. Colours may repeat: "kick" and "perc" both use 1.
    std::set<int> ids;
    std::set<std::string> types;

    for (const auto& drumType : legend)
    {
        ids.insert (drumType.id);
        types.insert (drumType.type);
        EXPECT_GE (drumType.colour, 1) << drumType.type;
        EXPECT_LE (drumType.colour, 16) << drumType.type;
    }

    EXPECT_EQ (ids.size(), legend.size());
    EXPECT_EQ (types.size(), legend.size());
}

TEST (KeyMapKeysDrumTypes, MapTypesArrayFollowsTheLegend)
{
    const auto mapTypes = KeyMapKeys::createBuiltInMapTypes();

    ASSERT_TRUE (mapTypes.isArray());
    ASSERT_EQ (mapTypes.size(), 38);
    // The document spells the key "color" although the C++ field is called colour; the first and
    // last entries pin that spelling and the order of the legend.
    EXPECT_EQ (toJson (mapTypes[0]), R"({"id": 1, "type": "kick", "color": 1})");
    EXPECT_EQ (toJson (mapTypes[37]), R"({"id": 104, "type": "special 5", "color": 5})");

    EXPECT_EQ (KeyMapKeys::getDrumTypeId (mapTypes[29]), 30);
    EXPECT_EQ (KeyMapKeys::getDrumTypeName (mapTypes[29]), "sweep");
    EXPECT_EQ (KeyMapKeys::getDrumTypeColour (mapTypes[29]), 13);

    // A negative id, a missing name and a colour above 16 read as 0, empty and 0. Since valid
    // colours start at 1, 0 can't be mistaken for one.
    const auto bad = parse (R"({"id": -2, "color": 17})");
    EXPECT_EQ (KeyMapKeys::getDrumTypeId (bad), 0);
    EXPECT_TRUE (KeyMapKeys::getDrumTypeName (bad).isEmpty());
    EXPECT_EQ (KeyMapKeys::getDrumTypeColour (bad), 0);
}

//==============================================================================
TEST (KeyMapKeysFolders, BuiltInFoldersAreGenericAndBattery)
{
    const auto folders = KeyMapKeys::createBuiltInFolders();

    EXPECT_EQ (toJson (folders), R"([{"name": "Generic", "id": 1}, {"name": "Battery 4", "id": 2}])");
    EXPECT_EQ (KeyMapKeys::getFolderName (folders[1]), "Battery 4");
    EXPECT_EQ (KeyMapKeys::getFolderId (folders[1]), 2);
    // Folder ids start at 1 here, which leaves 0 free to mean that no id was given.
    EXPECT_EQ (KeyMapKeys::getFolderId (parse ("{}")), 0);
}

//==============================================================================
TEST (KeyMapKeysMaps, KeyMapAndNoteEntryReaders)
{
    // The three entries cover a complete note, one with both numbers out of range, and one whose
    // note number is stored as text.
    const auto keyMap = parse (R"({"name": "General Midi", "description": "GM", "folderId": 1, "id": 1, "ver": 1,
                                   "data": [{"no": 36, "name": "Bass Drum 1", "abbr": "BD1", "type": 1},
                                            {"no": 128, "type": -3},
                                            {"no": "38"}]})");

    EXPECT_EQ (KeyMapKeys::getKeyMapName (keyMap), "General Midi");
    EXPECT_EQ (KeyMapKeys::getKeyMapDescription (keyMap), "GM");
    EXPECT_EQ (KeyMapKeys::getKeyMapFolderId (keyMap), 1);
    // The id is a number in the document but is read as text, unlike the folder id, which stays an
    // integer.
    EXPECT_EQ (KeyMapKeys::getKeyMapId (keyMap), "1");
    EXPECT_EQ (KeyMapKeys::getKeyMapVersion (keyMap), 1);
    EXPECT_TRUE (KeyMapKeys::getTranslations (keyMap).isVoid());

    const auto entries = KeyMapKeys::getNoteEntries (keyMap);
    ASSERT_EQ (entries.size(), 3);

    EXPECT_EQ (KeyMapKeys::getEntryNote (entries[0]), 36);
    EXPECT_EQ (KeyMapKeys::getEntryName (entries[0]), "Bass Drum 1");
    EXPECT_EQ (KeyMapKeys::getEntryAbbreviation (entries[0]), "BD1");
    EXPECT_EQ (KeyMapKeys::getEntryDrumType (entries[0]), 1);

    // Notes end at 127, so 128 becomes -1. The fallback can't be 0, as 0 is itself a MIDI note; a
    // drum type does fall back to 0, which no legend entry uses.
    EXPECT_EQ (KeyMapKeys::getEntryNote (entries[1]), -1);
    EXPECT_EQ (KeyMapKeys::getEntryDrumType (entries[1]), 0);
    EXPECT_EQ (KeyMapKeys::getEntryNote (entries[2]), 38);
    EXPECT_EQ (KeyMapKeys::getEntryNote (parse ("{}")), -1);

    const auto empty = parse ("{}");
    EXPECT_TRUE (KeyMapKeys::getKeyMapId (empty).isEmpty());
    EXPECT_EQ (KeyMapKeys::getKeyMapFolderId (empty), 0);
    // A map without "ver" counts as version 1, while a missing folder id gives 0.
    EXPECT_EQ (KeyMapKeys::getKeyMapVersion (empty), 1);
    EXPECT_TRUE (KeyMapKeys::getNoteEntries (empty).isVoid());
}

TEST (KeyMapKeysMaps, TranslationEntriesMarkPairsOutsideTheNoteRange)
{
    // The second translation lacks a source id and has an object where the list of pairs belongs.
    const auto keyMap = parse (R"({"midiMappings": [{"sourceId": "1", "description": "From GM",
                                   "mappings": [{"source": 35, "dest": 36, "name": "Kick"},
                                                {"source": 128, "dest": 36},
                                                {"source": 40, "dest": -1}]},
                                  {"mappings": {}}]})");

    const auto translations = KeyMapKeys::getTranslations (keyMap);
    ASSERT_EQ (translations.size(), 2);

    EXPECT_EQ (KeyMapKeys::getTranslationSourceId (translations[0]), "1");
    EXPECT_EQ (KeyMapKeys::getTranslationDescription (translations[0]), "From GM");

    const auto pairs = KeyMapKeys::getTranslationPairs (translations[0]);
    // Pairs with a bad note stay in the list, so indices still match the document; it is up to the
    // caller to skip a pair when either side reads as -1.
    ASSERT_EQ (pairs.size(), 3);
    EXPECT_EQ (KeyMapKeys::getPairSource (pairs[0]), 35);
    EXPECT_EQ (KeyMapKeys::getPairDest (pairs[0]), 36);
    EXPECT_EQ (KeyMapKeys::getPairName (pairs[0]), "Kick");
    EXPECT_EQ (KeyMapKeys::getPairSource (pairs[1]), -1);
    EXPECT_EQ (KeyMapKeys::getPairDest (pairs[2]), -1);

    // A missing "sourceId" reads as "1"; "mappings" that is no array is void.
    EXPECT_EQ (KeyMapKeys::getTranslationSourceId (translations[1]), "1");
    EXPECT_TRUE (KeyMapKeys::getTranslationPairs (translations[1]).isVoid());
}
} // namespace
