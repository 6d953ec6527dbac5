/*
 * Checks the collections a beat library starts with, and how the readers treat stored, missing and
 * out-of-range values. A collection is a JSON object in a juce::var, the settings are a
 * juce::ValueTree, and the readers are static calls that take either one and return a plain value.
 * Expected lists are parsed and written again before the comparison, so the spacing of the
 * literals does not matter. Every test builds its own objects and can run alone.
 */
#include "model/BeatLibraryKeys.h"
#include "model/Identifiers.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = projectIdentifiers;

using testSupport::toJson;

using testSupport::parseJson;

//==============================================================================
TEST (BeatLibraryKeysCollections, BuiltInCollectionsAreDefaultAndUser)
{
    const auto expected = R"([{"id": "1", "name": "Default", "readOnly": true, "system": true},
                              {"id": "2", "name": "User", "readOnly": false, "system": true}])";

    EXPECT_EQ (toJson (BeatLibraryKeys::createBuiltInCollections()), toJson (parseJson (expected)));

    // Each call gives a list of its own.
    auto first = BeatLibraryKeys::createBuiltInCollections();
    // getDynamicObject points at the object inside the list, not at a copy. If the function handed
    // out one shared list, the comparison below would find "Changed" in it.
    first[0].getDynamicObject()->setProperty (ids::name, "Changed");
    EXPECT_EQ (toJson (BeatLibraryKeys::createBuiltInCollections()), toJson (parseJson (expected)));
}

TEST (BeatLibraryKeysCollections, ReadersFallBackToEmptyAndFalse)
{
    // Wrong types are converted, not refused: the number 3 reads as the text "3", "yes" counts as
    // true and 0 as false.
    const auto collection = parseJson (R"({"id": 3, "name": "Undefined", "readOnly": "yes", "system": 0})");

    EXPECT_EQ (BeatLibraryKeys::getCollectionId (collection), "3");
    EXPECT_EQ (BeatLibraryKeys::getCollectionName (collection), "Undefined");
    EXPECT_TRUE (BeatLibraryKeys::isCollectionReadOnly (collection));
    EXPECT_FALSE (BeatLibraryKeys::isCollectionSystem (collection));

    const auto empty = parseJson ("{}");
    EXPECT_TRUE (BeatLibraryKeys::getCollectionId (empty).isEmpty());
    EXPECT_TRUE (BeatLibraryKeys::getCollectionName (empty).isEmpty());
    EXPECT_FALSE (BeatLibraryKeys::isCollectionReadOnly (empty));
    EXPECT_FALSE (BeatLibraryKeys::isCollectionSystem (empty));
}

//==============================================================================
TEST (BeatLibraryKeysSettings, AbsentKeysReadAsTheStartValues)
{
    const juce::ValueTree settings (ids::settings);

    EXPECT_EQ (BeatLibraryKeys::getLastCollectionId (settings), "1");
    EXPECT_EQ (BeatLibraryKeys::getLastBeatPresetId (settings), -1);
    EXPECT_EQ (BeatLibraryKeys::getLastBeatVariantId (settings), -1);
    EXPECT_EQ (BeatLibraryKeys::getBeatGroup (settings), 1);

    // With no stored list at all, the groups 1 to 8 use key map "1".
    for (int group = 1; group <= 8; ++group)
        EXPECT_EQ (BeatLibraryKeys::getGroupKeyMapId (settings, group), "1") << group;
}

TEST (BeatLibraryKeysSettings, StoredValuesAreValidated)
{
    juce::ValueTree settings (ids::settings);
    settings.setProperty (ids::lastCollectionId, "-1", nullptr);
    settings.setProperty (ids::lastBeatPresetId, "17", nullptr);
    // A negative id other than -1 also reads as -1, while the text "17" above is accepted as the
    // number 17.
    settings.setProperty (ids::lastBeatVariantId, -4, nullptr);
    // 9 lies just above the last group. It reads as the start value 1 and is not limited to 8.
    settings.setProperty (ids::beatGroup, 9, nullptr);

    // Collection ids are texts, so "-1" comes back as stored and does not fall back to "1".
    EXPECT_EQ (BeatLibraryKeys::getLastCollectionId (settings), "-1");
    EXPECT_EQ (BeatLibraryKeys::getLastBeatPresetId (settings), 17);
    EXPECT_EQ (BeatLibraryKeys::getLastBeatVariantId (settings), -1);
    EXPECT_EQ (BeatLibraryKeys::getBeatGroup (settings), 1);

    settings.setProperty (ids::beatGroup, "8", nullptr);
    EXPECT_EQ (BeatLibraryKeys::getBeatGroup (settings), 8);
}

TEST (BeatLibraryKeysSettings, GroupKeyMapsAreReadByGroupNumber)
{
    EXPECT_EQ (toJson (BeatLibraryKeys::createDefaultGroupKeyMaps()),
               R"(["1", "1", "1", "1", "1", "1", "1", "1"])");

    juce::ValueTree settings (ids::settings);
    // Groups count from 1 and the list from 0, so group 3 reads element 2, "abc". The number 7 is
    // usable as the text "7", but the nested array is not.
    settings.setProperty (ids::groupKeyMaps, parseJson (R"(["0", "1", "abc", 7, ["x"]])"), nullptr);

    EXPECT_EQ (BeatLibraryKeys::getGroupKeyMapId (settings, 1), "0");
    EXPECT_EQ (BeatLibraryKeys::getGroupKeyMapId (settings, 3), "abc");
    EXPECT_EQ (BeatLibraryKeys::getGroupKeyMapId (settings, 4), "7");
    EXPECT_EQ (BeatLibraryKeys::getGroupKeyMapId (settings, 5), "1"); // not a text
    EXPECT_EQ (BeatLibraryKeys::getGroupKeyMapId (settings, 6), "1"); // beyond the stored list
    EXPECT_EQ (BeatLibraryKeys::getGroupKeyMapId (settings, 0), "1");
    EXPECT_EQ (BeatLibraryKeys::getGroupKeyMapId (settings, 9), "1");
}
} // namespace
