/*
 * Pins the texts of the constants in projectIdentifiers against a list written out by hand. That
 * list and ids::all are compared index by index, so a new constant has to be entered in both at
 * the same position. The other tests rest on how juce::Identifier works: equal texts share one
 * pooled string, so a key built at run time or parsed from JSON finds its property through the
 * constant. The numbered arrays are also checked against ids::all, so that a family extended in
 * one of the two fails here.
 */
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <set>

namespace ids = projectIdentifiers;

namespace
{
// The stored texts, written out independently of the header: a typo on either
// side fails the comparison.
const char* const expectedTexts[] = {
    "name", "out", "no", "group", "active", "color", "type", "pages", "choke", "data", "saveData", "preset",
    "iconPresent", "iconNo", "icon", "beat", "loop", "length", "enableVel", "off", "filePath", "version",
    "error", "warning", "obpm", "vol", "pan", "hpf", "lpf", "stretch", "tempoRatio", "transpose", "id",
    "flashing", "pulsing", "timeline", "instrument", "key", "pageNo", "launchpadType", "latencyCom",
    "strictMode", "relativePaths", "sampleOverallVol", "timeSigNumerator", "timeSigDenominator", "fade",
    "bpm", "docFolder", "fileName", "timelineLoop", "timelineActive", "timelineStartActive", "timelineStart",
    "timelineEndActive", "timelineEnd", "minTimelineLen", "projectNotes", "muteGroup1", "muteGroup2",
    "muteGroup3", "muteGroup4", "muteGroup5", "muteGroup6", "muteGroup7", "muteGroup8", "soloGroup1",
    "soloGroup2", "soloGroup3", "soloGroup4", "soloGroup5", "soloGroup6", "soloGroup7", "soloGroup8",
    "muteSample1", "muteSample2", "muteSample3", "muteSample4", "soloSample1", "soloSample2", "soloSample3",
    "soloSample4", "boxEdited", "pageEdited", "ctrlColor", "instanceId", "panelType", "channelNo", "groupNo",
    "settings", "kbdPartNo", "lastNote", "autoConvertTempo", "lastSample", "renderBitrate", "renderFormat",
    "lastBeat", "lastLoop", "windowScale", "blockControllerInput", "offsetSteps", "lastLoopFolder",
    "lastSampleFolder", "click1", "click2", "click3", "group1ch", "group2ch", "group3ch", "group4ch",
    "group5ch", "group6ch", "group7ch", "group8ch", "newProjectName", "projectExtension",
    "timelineTempStartActive", "timelineTempStart", "mediaExplorerActive", "timelineEdited", "theme", "a",
    "b", "c", "d", "e", "f", "g", "m", "n", "o", "q", "r", "t", "u", "w", "y", "x", "z", "td", "sn", "sd",
    "mu", "so", "st", "sv", "na", "abbr", "grid", "humVel", "swing", "swingStep", "swingVel", "steps",
    "quantization", "beatGroup", "mapTypes", "keyMaps", "keyMapFolders", "source", "dest", "defaultBeats",
    "collections", "lastCollectionId", "lastBeatPresetId", "lastBeatVariantId", "category", "variant",
    "default", "readOnly", "midiMapping", "midiMappings", "tempo", "sourceId", "mappings", "muted", "solo",
    "groupKeyMaps", "i", "l", "s", "v", "vel", "shift", "offsetTime", "offsetCol", "title", "msg", "message",
    "tmp", "description", "humTime", "system", "folderId", "ver",
    "lastStopGroup", "notePreview", "group1name", "group2name", "group3name", "group4name", "group5name",
    "group6name", "group7name", "group8name", "standalone"
};
} // namespace

// Comparison goes by position, so two swapped entries fail at both of their indexes although the
// same texts are present on either side.
TEST (Identifiers, EachTextBuiltAtRunTimeEqualsItsConstant)
{
    // ASSERT rather than EXPECT: the loop runs to ids::all.size() and would read past the end of
    // expectedTexts if that list were the shorter one.
    ASSERT_EQ (std::size (expectedTexts), ids::all.size());

    for (size_t i = 0; i < ids::all.size(); ++i)
    {
        // Building an Identifier from text looks the text up in JUCE's string pool, which is what
        // makes the address comparison below meaningful.
        const juce::Identifier builtNow (expectedTexts[i]);
        EXPECT_EQ (builtNow, ids::all[i]) << expectedTexts[i];
        // Same pooled string, not just equal text.
        EXPECT_EQ (builtNow.getCharPointer().getAddress(), ids::all[i].getCharPointer().getAddress());
    }
}

TEST (Identifiers, EveryTextIsDefinedOnce)
{
    // Holds strings rather than Identifiers, so that the order and the duplicate check depend on
    // the characters alone.
    std::set<juce::String> seen;

    for (const auto& id : ids::all)
        EXPECT_TRUE (seen.insert (id.toString()).second) << id.toString();

    // The number is fixed on purpose: adding or dropping a constant has to be confirmed here as
    // well as in expectedTexts.
    EXPECT_EQ (seen.size(), 206u);
}

TEST (Identifiers, CaseAndTrailingSpaceMakeAnotherKey)
{
    EXPECT_NE (juce::Identifier ("Type"), ids::type);
    EXPECT_NE (juce::Identifier ("type "), ids::type);
    EXPECT_NE (juce::Identifier ("pageno"), ids::pageNo);

    // Both keys differ from "type" by one character, the first by case and the second by a
    // trailing space, so a lookup that folded case or trimmed would return 5 or 6.
    const auto box = juce::JSON::parse (R"({"Type": 5, "type ": 6})");
    EXPECT_FALSE (box.hasProperty (ids::type));
    // Indexing a var by a property it does not have yields a void var, so a missing key reads as
    // void and not as a number.
    EXPECT_TRUE (box[ids::type].isVoid());
}

TEST (Identifiers, KeysParsedFromAProjectAreFoundThroughTheConstants)
{
    // Each short key stands beside a longer one that begins with it (v and vel, s and st, l and
    // length, n and na), all with different values, so a prefix match would show up as the wrong
    // number.
    const auto settingsLike = juce::JSON::parse (R"({"pageNo": 3, "v": 1, "vel": 2, "s": 3, "st": 4, "l": 5, "length": 6, "n": 7, "na": "Kick"})");

    EXPECT_EQ ((int) settingsLike[ids::pageNo], 3);

    // Short keys and their longer neighbours are distinct.
    EXPECT_EQ ((int) settingsLike[ids::v], 1);
    EXPECT_EQ ((int) settingsLike[ids::vel], 2);
    EXPECT_EQ ((int) settingsLike[ids::s], 3);
    EXPECT_EQ ((int) settingsLike[ids::st], 4);
    EXPECT_EQ ((int) settingsLike[ids::l], 5);
    EXPECT_EQ ((int) settingsLike[ids::length], 6);
    EXPECT_EQ ((int) settingsLike[ids::n], 7);
    EXPECT_EQ (settingsLike[ids::na].toString(), "Kick");
}

TEST (Identifiers, NumberedFamiliesStopAtTheirLastMember)
{
    // Points into the constant arrays without owning them; expected is written by hand, apart from
    // the size the array reports.
    struct Family { const juce::Identifier* members; size_t size; const char* prefix; const char* suffix; size_t expected; };
    const Family families[] = {
        { ids::muteGroups.data(), ids::muteGroups.size(), "muteGroup", "", 8 },
        { ids::soloGroups.data(), ids::soloGroups.size(), "soloGroup", "", 8 },
        { ids::muteSamples.data(), ids::muteSamples.size(), "muteSample", "", 4 },
        { ids::soloSamples.data(), ids::soloSamples.size(), "soloSample", "", 4 },
        { ids::clicks.data(), ids::clicks.size(), "click", "", 3 },
        { ids::groupChannels.data(), ids::groupChannels.size(), "group", "ch", 8 },
        { ids::groupNames.data(), ids::groupNames.size(), "group", "name", 8 },
    };

    for (const auto& family : families)
    {
        ASSERT_EQ (family.size, family.expected) << family.prefix;

        // Names count from 1 while indexes count from 0: groupChannels[0] has to be "group1ch" and
        // groupChannels[7] "group8ch".
        for (size_t i = 0; i < family.size; ++i)
            EXPECT_EQ (family.members[i].toString(), juce::String (family.prefix) + juce::String ((int) i + 1) + family.suffix);

        // The name one past the end, such as "muteGroup9", "click4" or "group9name".
        const auto nextText = juce::String (family.prefix) + juce::String ((int) family.size + 1) + family.suffix;
        // Finding that name in ids::all would mean the family grew there while its array stayed
        // short, so code looping over the array would miss the new member.
        EXPECT_EQ (std::count_if (ids::all.begin(), ids::all.end(), [&] (const juce::Identifier& id) { return id.toString() == nextText; }), 0)
            << nextText;
    }
}

TEST (Identifiers, SettingsAndSaveDataNameTreeTypes)
{
    const juce::ValueTree settings (ids::settings);
    const juce::ValueTree saved (ids::saveData);

    EXPECT_EQ (settings.getType().toString(), "settings");
    EXPECT_EQ (saved.getType().toString(), "saveData");
    // Tree types compare as Identifiers, so one built here from text matches the type set through
    // the constant.
    EXPECT_TRUE (settings.hasType (juce::Identifier ("settings")));
}
