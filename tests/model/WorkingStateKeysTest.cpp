/*
 * Tests the list of working-state settings and the functions that read such settings from a
 * ValueTree for rendering, zoom, MIDI output, keyboard parts and click velocities. The list gives
 * each key a kind, an origin and an initial value; the readers must cope with keys that are
 * missing, hold text or are out of range. makeSettings builds the trees, and tables pair inputs
 * with expected results. The MIDI tests follow a note from its group or the panel to channel,
 * status byte and velocity.
 */
#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "model/WorkingStateKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace workingStateKeysTest
{
namespace
{
namespace ids = projectIdentifiers;
using Kind = WorkingStateKeys::Kind;
using Origin = WorkingStateKeys::Origin;
using Action = WorkingStateKeys::KeyboardAction::Type;

// Keys come as pointers, so the list does not copy the identifiers; they are read only during the
// call. Without arguments it gives an empty tree, the case in which readers use their defaults.
juce::ValueTree makeSettings (std::initializer_list<std::pair<const juce::Identifier*, juce::var>> values = {})
{
    juce::ValueTree settings (ids::settings);

    for (const auto& [key, value] : values)
        settings.setProperty (*key, value, nullptr);

    return settings;
}

//==============================================================================
TEST (WorkingStateKeysList, CarriesKindsAndInitialValues)
{
    struct Expected
    {
        const juce::Identifier& key;
        Kind kind;
        Origin origin;
        // An absent origin does not rule out a value here: renderFormat and renderBitrate carry 1
        // and 256, which their readers also give for an empty tree, while pageEdited has void.
        juce::var value;
    };

    // A sample of the list. Rows are found by key, so the order of the list does not matter. Apart
    // from lastLoopFolder, keys left out here are checked only for overlap and duplicates, in the
    // next test.
    const Expected table[] {
        { ids::panelType, Kind::integer, Origin::fixed, 1 },
        { ids::boxEdited, Kind::boolean, Origin::fixed, false },
        { ids::pageEdited, Kind::boolean, Origin::absent, {} },
        { ids::mediaExplorerActive, Kind::boolean, Origin::absent, {} },
        { ids::channelNo, Kind::integer, Origin::fixed, 10 },
        { ids::groupNo, Kind::integer, Origin::fixed, 1 },
        { ids::instanceId, Kind::integer, Origin::instance, {} },
        { ids::kbdPartNo, Kind::integer, Origin::absent, {} },
        { ids::ctrlColor, Kind::integer, Origin::fixed, 41 },
        { ids::group1ch, Kind::integer, Origin::fixed, 4 },
        { ids::group8ch, Kind::integer, Origin::fixed, 11 },
        { ids::click1, Kind::integer, Origin::fixed, 100 },
        { ids::click2, Kind::integer, Origin::fixed, 127 },
        { ids::click3, Kind::integer, Origin::fixed, 70 },
        { ids::offsetSteps, Kind::real, Origin::fixed, 16.0 },
        { ids::lastBeat, Kind::object, Origin::boxTemplate, {} },
        { ids::newProjectName, Kind::text, Origin::fixed, "New Project" },
        { ids::projectExtension, Kind::text, Origin::fixed, ".krv" },
        { ids::renderFormat, Kind::integer, Origin::absent, 1 },
        { ids::renderBitrate, Kind::integer, Origin::absent, 256 },
        { ids::timelineTempStartActive, Kind::boolean, Origin::fixed, false },
        { ids::timelineTempStart, Kind::real, Origin::fixed, 0.0 },
        { ids::theme, Kind::text, Origin::config, "" },
        { ids::windowScale, Kind::integer, Origin::config, 10000 },
        { ids::lastSampleFolder, Kind::text, Origin::config, {} },
        { ids::autoConvertTempo, Kind::boolean, Origin::config, true },
    };

    const auto keys = WorkingStateKeys::workingStateKeys();

    for (const auto& row : table)
    {
        const auto found = std::find_if (keys.begin(), keys.end(), [&row] (const auto& k) { return k.key == row.key; });
        // Ends the test on a missing key, since the checks below read through found, which must
        // not happen at the end of the list.
        ASSERT_NE (found, keys.end()) << row.key.toString();
        EXPECT_EQ (found->kind, row.kind) << row.key.toString();
        EXPECT_EQ (found->origin, row.origin) << row.key.toString();
        EXPECT_EQ (found->value, row.value) << row.key.toString();
    }

    // This folder depends on the user and the machine, so the expected path is asked for at run
    // time and cannot stand in the table.
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
    const auto folder = std::find_if (keys.begin(), keys.end(), [] (const auto& k) { return k.key == ids::lastLoopFolder; });
    ASSERT_NE (folder, keys.end());
    EXPECT_EQ (folder->origin, Origin::config);
    EXPECT_EQ (folder->value.toString(), documents);
}

TEST (WorkingStateKeysList, NeverOverlapsTheProjectKeysAndListsEachKeyOnce)
{
    const auto keys = WorkingStateKeys::workingStateKeys();

    // 39 working-state identifiers, one of which ("settings") names the tree itself.
    EXPECT_EQ (keys.size(), 38u);

    for (size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_FALSE (ProjectSettingsKeys::isProjectKey (keys[i].key)) << keys[i].key.toString();
        EXPECT_NE (keys[i].key, ids::settings);

        // Starting at i + 1 compares each pair once and no key with itself.
        for (size_t j = i + 1; j < keys.size(); ++j)
            EXPECT_NE (keys[i].key, keys[j].key) << keys[i].key.toString();
    }
}

TEST (WorkingStateKeysList, ThemeFollowsTheOsOnlyWhenConfigHasNone)
{
    // The flag decides only when no name is given. A name from the config wins over it, and one
    // that is neither "Dark" nor "Light", such as "Sepia", is passed on unchanged.
    EXPECT_EQ (WorkingStateKeys::initialTheme ("", true), "Dark");
    EXPECT_EQ (WorkingStateKeys::initialTheme ("", false), "Light");
    EXPECT_EQ (WorkingStateKeys::initialTheme ("Light", true), "Light");
    EXPECT_EQ (WorkingStateKeys::initialTheme ("Sepia", false), "Sepia");
}

//==============================================================================
TEST (WorkingStateKeysRender, UnknownChoicesReadAsWavAt256)
{
    // An unknown choice gives a fixed default, not the nearest choice: 160 gives 256, though 128
    // and 192 are both closer. "mp3" has no leading digits and converts to 0, which is no format,
    // so it gives 1.
    const struct
    {
        juce::var stored;
        int expected;
    } formats[] { { {}, 1 }, { 1, 1 }, { 2, 2 }, { "3", 3 }, { 0, 1 }, { 4, 1 }, { "mp3", 1 } },
      bitrates[] { { {}, 256 }, { 128, 128 }, { "192", 192 }, { 320, 320 }, { 0, 256 }, { 160, 256 }, { -128, 256 } };

    for (const auto& c : formats)
    {
        auto settings = makeSettings();
        // A void row leaves the key out, so it tests a missing key and not one that holds void.
        if (! c.stored.isVoid())
            settings.setProperty (ids::renderFormat, c.stored, nullptr);
        EXPECT_EQ (WorkingStateKeys::readRenderFormat (settings), c.expected) << c.stored.toString();
    }

    for (const auto& c : bitrates)
    {
        auto settings = makeSettings();
        if (! c.stored.isVoid())
            settings.setProperty (ids::renderBitrate, c.stored, nullptr);
        EXPECT_EQ (WorkingStateKeys::readRenderBitrate (settings), c.expected) << c.stored.toString();
    }
}

//==============================================================================
TEST (WorkingStateKeysZoom, StepsThroughTheThirteenLevels)
{
    // An empty optional means that there is no further level. At 9000, zooming in gives 8500, a
    // smaller scale, because the step is counted from the first level, 7500.
    const struct
    {
        int scale;
        std::optional<int> zoomIn;
        std::optional<int> zoomOut;
    } table[] {
        { 7500, 8500, std::nullopt },
        { 50000, std::nullopt, 40000 },
        { 9000, 8500, std::nullopt },  // not a level: counts as the first one
        { 10000, 12500, 8500 },
        { 30000, 40000, 27500 },
        { 40000, 50000, 30000 },
        { 0, 8500, std::nullopt },
    };

    for (const auto& row : table)
    {
        EXPECT_EQ (WorkingStateKeys::zoomInLevel (row.scale), row.zoomIn) << row.scale;
        EXPECT_EQ (WorkingStateKeys::zoomOutLevel (row.scale), row.zoomOut) << row.scale;
        EXPECT_EQ (WorkingStateKeys::canZoomIn (row.scale), row.zoomIn.has_value()) << row.scale;
        EXPECT_EQ (WorkingStateKeys::canZoomOut (row.scale), row.zoomOut.has_value()) << row.scale;
    }

    // Walking in from the smallest level visits every level once.
    std::vector<int> visited { 7500 };
    // Ends when 50000 has no next level. Levels that led back to an earlier one would keep this
    // loop running.
    while (auto next = WorkingStateKeys::zoomInLevel (visited.back()))
        visited.push_back (*next);

    EXPECT_EQ (visited, (std::vector<int> { 7500, 8500, 10000, 12500, 15000, 17500, 20000,
                                            22500, 25000, 27500, 30000, 40000, 50000 }));
}

// A positive scale is kept even when it is no zoom level, like 9000, so the zoom functions have to
// handle such values themselves. Zero and negative scales give 10000.
TEST (WorkingStateKeysZoom, WindowScaleReadsPositiveOrDefault)
{
    EXPECT_EQ (WorkingStateKeys::readWindowScale (makeSettings()), 10000);
    EXPECT_EQ (WorkingStateKeys::readWindowScale (makeSettings ({ { &ids::windowScale, "12500" } })), 12500);
    EXPECT_EQ (WorkingStateKeys::readWindowScale (makeSettings ({ { &ids::windowScale, 9000 } })), 9000);
    EXPECT_EQ (WorkingStateKeys::readWindowScale (makeSettings ({ { &ids::windowScale, 0 } })), 10000);
    EXPECT_EQ (WorkingStateKeys::readWindowScale (makeSettings ({ { &ids::windowScale, -7500 } })), 10000);
}

//==============================================================================
TEST (WorkingStateKeysMidi, GroupChannelsComeFromTheSettings)
{
    // Initial channels run from 4 for group 1 to 11 for group 8, so group 5, which is not set
    // here, gets 8. Group numbers outside 1 to 8 give 4.
    const auto settings = makeSettings ({ { &ids::group1ch, 4 }, { &ids::group3ch, 6 }, { &ids::group8ch, "16" } });

    const struct
    {
        int group;
        int channel;
    } table[] { { 1, 4 }, { 3, 6 }, { 8, 16 }, { 0, 4 }, { 9, 4 }, { -1, 4 }, { 5, 8 } /* absent: its initial channel */ };

    for (const auto& row : table)
        EXPECT_EQ (WorkingStateKeys::groupChannel (settings, row.group), row.channel) << "group " << row.group;
}

TEST (WorkingStateKeysMidi, NoteMessagesClampChannelAndVelocity)
{
    // The upper half of a MIDI status byte is the message, 0x90 for note on and 0x80 for note off;
    // the lower half is the channel minus one, so channel 6 gives 0x90 + 5 = 0x95. Channels are
    // limited to 1 to 16, so 17 gives 0x9f. The limit has to come before the subtraction: taking 1
    // from the smallest int would overflow.
    const struct
    {
        bool noteOn;
        int channel;
        int status;
    } statuses[] { { true, 1, 0x90 }, { false, 1, 0x80 }, { true, 6, 0x95 }, { false, 16, 0x8f },
                   { true, 0, 0x90 }, { true, 17, 0x9f }, { false, -3, 0x80 },
                   { true, std::numeric_limits<int>::min(), 0x90 } };

    for (const auto& row : statuses)
        EXPECT_EQ (WorkingStateKeys::noteStatusByte (row.noteOn, row.channel), row.status) << row.channel;

    EXPECT_EQ (WorkingStateKeys::limitVelocity (200), 127);
    EXPECT_EQ (WorkingStateKeys::limitVelocity (64), 64);
    EXPECT_EQ (WorkingStateKeys::limitVelocity (-1), 0);

    const auto settings = makeSettings ({ { &ids::group3ch, 6 } });
    const auto message = WorkingStateKeys::groupNoteMessage (settings, 3, true, 60, 300);
    ASSERT_TRUE (message.has_value());
    EXPECT_EQ (message->status, 0x95);
    EXPECT_EQ (message->note, 60);
    EXPECT_EQ (message->velocity, 127);

    // Group 0 gives channel 4 although the tree holds no group1ch, hence 0x80 + 3 = 0x83 for a
    // note off.
    const auto ungrouped = WorkingStateKeys::groupNoteMessage (settings, 0, false, 36, 0);
    ASSERT_TRUE (ungrouped.has_value());
    EXPECT_EQ (ungrouped->status, 0x83);

    // A note outside 0 to 127 gives no message, while a velocity outside that range is clamped: a
    // clamped note would be a different note.
    EXPECT_FALSE (WorkingStateKeys::groupNoteMessage (settings, 3, true, 128, 100).has_value());
    EXPECT_FALSE (WorkingStateKeys::groupNoteMessage (settings, 3, true, -1, 100).has_value());
}

TEST (WorkingStateKeysMidi, InstrumentPanelPlaysItsGroupAndUngroupedEvents)
{
    // Two things must hold: panelType is 2, and groupNo is 0, the event's group is 0 or the two
    // are equal. With groupNo 2, events of groups 0 and 2 play and those of group 3 do not.
    const struct
    {
        juce::var panelType;
        juce::var groupNo;
        int eventGroup;
        bool plays;
    } table[] {
        { 2, 0, 5, true },     // "All"
        { 2, 2, 2, true },
        { 2, 2, 0, true },
        { 2, 2, 3, false },
        { "2", "2", 2, true }, // values restored as text
        { 1, 0, 5, false },    // controller panel shown
        { {}, 0, 0, false },   // no panel type at all
    };

    for (const auto& row : table)
    {
        auto settings = makeSettings();
        if (! row.panelType.isVoid())
            settings.setProperty (ids::panelType, row.panelType, nullptr);
        settings.setProperty (ids::groupNo, row.groupNo, nullptr);

        EXPECT_EQ (WorkingStateKeys::instrumentPanelPlays (settings, row.eventGroup), row.plays)
            << "panelType " << row.panelType.toString() << " groupNo " << row.groupNo.toString() << " event group "
            << row.eventGroup;
        // Asks for the message too, so that it exists exactly when instrumentPanelPlays says yes.
        EXPECT_EQ (WorkingStateKeys::instrumentPanelMessage (settings, row.eventGroup, true, 60, 100).has_value(),
                   row.plays);
    }
}

TEST (WorkingStateKeysMidi, InstrumentPanelChannelIsClamped)
{
    // With groupNo 0 the event of group 4 plays, and its channel comes from channelNo and not from
    // the group: 10 gives 0x90 + 9 = 0x99. Values outside 1 to 16 move to the nearer end, so 0
    // uses channel 1 and 17 uses channel 16.
    const struct
    {
        int channelNo;
        int noteOnStatus;
    } table[] { { 10, 0x99 }, { 1, 0x90 }, { 0, 0x90 }, { 16, 0x9f }, { 17, 0x9f } };

    for (const auto& row : table)
    {
        const auto settings = makeSettings ({ { &ids::panelType, 2 }, { &ids::groupNo, 0 }, { &ids::channelNo, row.channelNo } });

        const auto on = WorkingStateKeys::instrumentPanelMessage (settings, 4, true, 64, 90);
        ASSERT_TRUE (on.has_value());
        EXPECT_EQ (on->status, row.noteOnStatus) << "channelNo " << row.channelNo;
        EXPECT_EQ (on->note, 64);
        EXPECT_EQ (on->velocity, 90);

        const auto off = WorkingStateKeys::instrumentPanelMessage (settings, 4, false, 64, 500);
        ASSERT_TRUE (off.has_value());
        // Note off lies 0x10 below note on for the same channel, so 0x99 becomes 0x89.
        EXPECT_EQ (off->status, row.noteOnStatus - 0x10) << "channelNo " << row.channelNo;
        EXPECT_EQ (off->velocity, 127);
    }
}

//==============================================================================
TEST (WorkingStateKeysKeyboard, MapsPadsAndPartKeys)
{
    // Values from 0 to 99 are pads, and part 1 moves them up by 32: 5 becomes 37 and 99 becomes
    // 131. 300 and 301 select part 0 and part 1. Values around these, such as -1, 100, 299 and
    // 302, are ignored.
    const struct
    {
        int mapped;
        int part;
        Action action;
        // Set to -1 when no pad is meant, since 0 is a valid position.
        int pad;
        // The part in force afterwards: the new one after a switch, otherwise the part passed in,
        // with an invalid 7 turned into 0.
        int partAfter;
        int eventKind;
    } table[] {
        { 5, 0, Action::pad, 5, 0, 0 },
        { 5, 1, Action::pad, 37, 1, 0 },
        { 99, 1, Action::pad, 131, 1, 0 },
        { 0, 0, Action::pad, 0, 0, 0 },
        { 5, 7, Action::pad, 5, 0, 0 },  // an invalid stored part counts as 0
        { 300, 1, Action::switchPart, -1, 0, 8 },
        { 301, 0, Action::switchPart, -1, 1, 8 },
        { 302, 0, Action::ignore, -1, 0, 0 },
        { 100, 1, Action::ignore, -1, 1, 0 },
        { 299, 0, Action::ignore, -1, 0, 0 },
        { -1, 0, Action::ignore, -1, 0, 0 },
    };

    for (const auto& row : table)
    {
        const auto result = WorkingStateKeys::mapKeyboardValue (row.mapped, row.part);
        EXPECT_EQ (result.type, row.action) << row.mapped << " in part " << row.part;
        EXPECT_EQ (result.padPosition, row.pad) << row.mapped << " in part " << row.part;
        EXPECT_EQ (result.kbdPartNo, row.partAfter) << row.mapped << " in part " << row.part;
        EXPECT_EQ (result.eventKind, row.eventKind) << row.mapped << " in part " << row.part;
    }
}

TEST (WorkingStateKeysKeyboard, PartNumberReadsZeroOrOne)
{
    // A stored 2 gives 0 and not 1, so a part out of range is reset, not moved to the nearer end.
    // mapKeyboardValue treats an invalid part the same way.
    EXPECT_EQ (WorkingStateKeys::readKbdPartNo (makeSettings()), 0);
    EXPECT_EQ (WorkingStateKeys::readKbdPartNo (makeSettings ({ { &ids::kbdPartNo, 1 } })), 1);
    EXPECT_EQ (WorkingStateKeys::readKbdPartNo (makeSettings ({ { &ids::kbdPartNo, "1" } })), 1);
    EXPECT_EQ (WorkingStateKeys::readKbdPartNo (makeSettings ({ { &ids::kbdPartNo, 2 } })), 0);
    EXPECT_EQ (WorkingStateKeys::readKbdPartNo (makeSettings ({ { &ids::kbdPartNo, -1 } })), 0);
}

//==============================================================================
TEST (WorkingStateKeysClicks, ReadsTheThreeVelocities)
{
    // An empty tree gives the initial values listed for click1 to click3. Stored values are
    // converted and limited to 0 to 127: "200" becomes 127 and -4 becomes 0.
    EXPECT_EQ (WorkingStateKeys::readClickVelocities (makeSettings()), (std::array<int, 3> { 100, 127, 70 }));
    EXPECT_EQ (WorkingStateKeys::readClickVelocities (
                   makeSettings ({ { &ids::click1, 10 }, { &ids::click2, "200" }, { &ids::click3, -4 } })),
               (std::array<int, 3> { 10, 127, 0 }));
}
} // namespace
} // namespace workingStateKeysTest
