/*
 * Lists the settings keys with their initial values, and turns stored settings into what the
 * program acts on: zoom steps, note messages, pad positions and click velocities. Settings are
 * read through VarReader with a fallback, so the rules behind it work on plain ints. For a note,
 * the message functions check the note number, read the channel from the settings and hand it to
 * noteStatusByte, which limits it. Nothing here writes to the settings tree; storing a new zoom
 * level or keyboard part is left to the caller.
 */
#include "model/WorkingStateKeys.h"

#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "model/VarReader.h"
#include "model/BoxKeys.h"

#include <algorithm>
#include <limits>

namespace
{
namespace ids = projectIdentifiers;
using Kind = WorkingStateKeys::Kind;
using Origin = WorkingStateKeys::Origin;

constexpr int maxMidiValue = 127;
constexpr int firstGroupChannel = 4;  // group 1 sends on 4, group 8 on 11
// Used by the key table and by readClickVelocities, so a missing key reads as its initial value.
constexpr std::array<int, 3> defaultClicks { 100, 127, 70 };
constexpr std::array<int, 4> renderBitrates { 128, 192, 256, 320 };

// These two serve as an open range where a reader takes whatever fits an int and a later step
// applies the real limits.
constexpr int minInt = std::numeric_limits<int>::min();
constexpr int maxInt = std::numeric_limits<int>::max();

// Must pass before a note is cast to a byte, where 256 would turn into note 0.
bool isMidiNote (int note) noexcept
{
    return note >= 0 && note <= maxMidiValue;
}
} // namespace

//==============================================================================
std::vector<WorkingStateKeys::KeyInitial> WorkingStateKeys::workingStateKeys()
{
    // In the order the defaults set them; the keys they leave unset come last.
    std::vector<KeyInitial> keys {
        { ids::instanceId, Kind::integer, Origin::instance, {} },
        { ids::channelNo, Kind::integer, Origin::fixed, 10 },
        { ids::panelType, Kind::integer, Origin::fixed, 1 },
        { ids::groupNo, Kind::integer, Origin::fixed, 1 },
        { ids::ctrlColor, Kind::integer, Origin::fixed, 41 },
        { ids::boxEdited, Kind::boolean, Origin::fixed, false },
        { ids::timelineEdited, Kind::boolean, Origin::fixed, false },
        { ids::lastNote, Kind::object, Origin::boxTemplate, {} },
        { ids::lastBeat, Kind::object, Origin::boxTemplate, {} },
        { ids::offsetSteps, Kind::real, Origin::fixed, 16.0 },
        { ids::lastSample, Kind::object, Origin::boxTemplate, {} },
        { ids::lastLoop, Kind::object, Origin::boxTemplate, {} },
    };

    // Pairs the two arrays by index, so ids::clicks must not have more entries than defaultClicks.
    for (size_t i = 0; i < ids::clicks.size(); ++i)
        keys.push_back ({ ids::clicks[i], Kind::integer, Origin::fixed, defaultClicks[i] });

    // Index i stands for group i + 1, so i = 7 is group 8 and gets 4 + 7 = 11.
    for (size_t i = 0; i < ids::groupChannels.size(); ++i)
        keys.push_back ({ ids::groupChannels[i], Kind::integer, Origin::fixed, firstGroupChannel + static_cast<int> (i) });

    // A second list, because the keys added by the loops come between the two in the order of the
    // defaults.
    const std::vector<KeyInitial> rest {
        { ids::windowScale, Kind::integer, Origin::config, defaultWindowScale },
        { ids::blockControllerInput, Kind::boolean, Origin::fixed, false },
        { ids::lastLoopFolder, Kind::text, Origin::config, ProjectSettingsKeys::documentsFolderPath() },
        { ids::newProjectName, Kind::text, Origin::fixed, juce::String (ProjectSettingsKeys::newProjectBaseName) },
        { ids::projectExtension, Kind::text, Origin::fixed, juce::String (ProjectSettingsKeys::defaultProjectExtension) },
        { ids::timelineTempStartActive, Kind::boolean, Origin::fixed, false },
        { ids::timelineTempStart, Kind::real, Origin::fixed, 0.0 },
        { ids::theme, Kind::text, Origin::config, juce::String() },
        // Left unset when "config.ini" has no folder: nothing chooses from it.
        { ids::lastSampleFolder, Kind::text, Origin::config, {} },
        { ids::autoConvertTempo, Kind::boolean, Origin::config, true },
        { ids::pageEdited, Kind::boolean, Origin::absent, {} },
        { ids::mediaExplorerActive, Kind::boolean, Origin::absent, {} },
        { ids::kbdPartNo, Kind::integer, Origin::absent, {} },
        { ids::renderFormat, Kind::integer, Origin::absent, defaultRenderFormat },
        { ids::renderBitrate, Kind::integer, Origin::absent, defaultRenderBitrate },
    };

    keys.insert (keys.end(), rest.begin(), rest.end());
    return keys;
}

juce::String WorkingStateKeys::initialTheme (const juce::String& configTheme, bool darkModeActive)
{
    // Whatever text the configuration holds is returned as it is, without a check that such a
    // theme exists.
    if (configTheme.isNotEmpty())
        return configTheme;

    return darkModeActive ? "Dark" : "Light";
}

//==============================================================================
int WorkingStateKeys::readRenderFormat (const juce::ValueTree& settings)
{
    // A value outside 1 to 3 becomes the default and not the nearest format: 4 gives 1, not 3.
    return VarReader::readInt (settings, ids::renderFormat, defaultRenderFormat, 1, 3);
}

int WorkingStateKeys::readRenderBitrate (const juce::ValueTree& settings)
{
    // Read with an open range because the allowed rates have gaps: limits of 128 and 320 would let
    // 200 through. The search below turns 200 into 256.
    const auto bitrate = VarReader::readInt (settings, ids::renderBitrate, defaultRenderBitrate, minInt, maxInt);
    const auto known = std::find (renderBitrates.begin(), renderBitrates.end(), bitrate) != renderBitrates.end();
    return known ? bitrate : defaultRenderBitrate;
}

//==============================================================================
int WorkingStateKeys::readWindowScale (const juce::ValueTree& settings)
{
    // A scale of 0 or less would divide screen positions by zero.
    return VarReader::readInt (settings, ids::windowScale, defaultWindowScale, 1, maxInt);
}

int WorkingStateKeys::zoomLevelIndex (int windowScale) noexcept
{
    // Only an exact match counts: 12500 gives index 3, while 12000 gives 0.
    const auto found = std::find (zoomLevels.begin(), zoomLevels.end(), windowScale);
    return found != zoomLevels.end() ? static_cast<int> (found - zoomLevels.begin()) : 0;
}

std::optional<int> WorkingStateKeys::zoomInLevel (int windowScale) noexcept
{
    const auto index = static_cast<size_t> (zoomLevelIndex (windowScale));

    // Stops at the last level: 50000 has index 12, and 12 + 1 reaches the size of 13.
    if (index + 1 >= zoomLevels.size())
        return std::nullopt;

    return zoomLevels[index + 1];
}

std::optional<int> WorkingStateKeys::zoomOutLevel (int windowScale) noexcept
{
    const auto index = static_cast<size_t> (zoomLevelIndex (windowScale));

    // index is unsigned, so without this return index - 1 would wrap to a huge number and read
    // outside the array.
    if (index == 0)
        return std::nullopt;

    return zoomLevels[index - 1];
}

bool WorkingStateKeys::canZoomIn (int windowScale) noexcept
{
    // Asks zoomInLevel itself, so that the enabled state and the actual step cannot disagree.
    return zoomInLevel (windowScale).has_value();
}

bool WorkingStateKeys::canZoomOut (int windowScale) noexcept
{
    return zoomOutLevel (windowScale).has_value();
}

//==============================================================================
int WorkingStateKeys::groupChannel (const juce::ValueTree& settings, int group)
{
    // This test alone guards the array index below: minGroup must be at least 1, and maxGroup no
    // more than the size of ids::groupChannels.
    if (group < BoxKeys::minGroup || group > BoxKeys::maxGroup)
        return fallbackGroupChannel;

    // Group 3 reads index 2, and falls back to channel 4 + 3 - 1 = 6.
    const auto index = static_cast<size_t> (group - 1);
    return VarReader::readInt (settings, ids::groupChannels[index], firstGroupChannel + group - 1, minInt, maxInt);
}

std::uint8_t WorkingStateKeys::noteStatusByte (bool noteOn, int channel) noexcept
{
    // Limit before subtracting: channel - 1 would overflow for the lowest int.
    const auto channelBits = juce::jlimit (1, 16, channel) - 1;
    // The channel fills the low four bits and leaves the status bits alone: note on for channel 10
    // is 0x90 | 9 = 0x99.
    return static_cast<std::uint8_t> ((noteOn ? noteOnStatus : noteOffStatus) | channelBits);
}

std::uint8_t WorkingStateKeys::limitVelocity (int velocity) noexcept
{
    // Limited before the cast, which alone would turn 300 into 44. MIDI receivers take a note-on
    // with velocity 0 as a note-off.
    return static_cast<std::uint8_t> (juce::jlimit (0, maxMidiValue, velocity));
}

std::optional<WorkingStateKeys::NoteMessage> WorkingStateKeys::groupNoteMessage (const juce::ValueTree& settings, int group,
                                                                                bool noteOn, int note, int velocity)
{
    // A note outside the range is dropped and not limited, since limiting would play a different
    // note.
    if (! isMidiNote (note))
        return std::nullopt;

    // Example: note on, group 2 without a stored channel, note 36, velocity 100 gives channel 5
    // and the bytes 0x94, 36, 100.
    return NoteMessage { noteStatusByte (noteOn, groupChannel (settings, group)),
                         static_cast<std::uint8_t> (note),
                         limitVelocity (velocity) };
}

bool WorkingStateKeys::instrumentPanelPlays (const juce::ValueTree& settings, int eventGroup)
{
    // A missing "panelType" reads as 0, which is no panel's number, so nothing plays.
    if (VarReader::readInt (settings, ids::panelType, 0, minInt, maxInt) != WorkingStateKeys::instrumentPanelType)
        return false;

    // A missing "groupNo" reads as 0 and so admits every group. With 3 stored, events of groups 3
    // and 0 play and those of group 2 do not.
    const auto groupNo = VarReader::readInt (settings, ids::groupNo, 0, minInt, maxInt);
    return groupNo == 0 || eventGroup == 0 || groupNo == eventGroup;
}

std::optional<WorkingStateKeys::NoteMessage> WorkingStateKeys::instrumentPanelMessage (const juce::ValueTree& settings,
                                                                                      int eventGroup, bool noteOn,
                                                                                      int note, int velocity)
{
    if (! isMidiNote (note) || ! instrumentPanelPlays (settings, eventGroup))
        return std::nullopt;

    // A missing "channelNo" reads as 0, which noteStatusByte limits to channel 1.
    return NoteMessage { noteStatusByte (noteOn, VarReader::readInt (settings, ids::channelNo, 0, minInt, maxInt)),
                         static_cast<std::uint8_t> (note),
                         limitVelocity (velocity) };
}

//==============================================================================
int WorkingStateKeys::readKbdPartNo (const juce::ValueTree& settings)
{
    return VarReader::readInt (settings, ids::kbdPartNo, 0, 0, 1);
}

WorkingStateKeys::KeyboardAction WorkingStateKeys::mapKeyboardValue (int mappedValue, int kbdPartNo) noexcept
{
    // Settled before it is used as a factor, so pad positions stay within 0 to 99 + 32 = 131.
    const auto part = (kbdPartNo == 0 || kbdPartNo == 1) ? kbdPartNo : 0;

    // Starts as ignore with pad position -1; a value that matches neither branch returns that,
    // with the current part kept.
    KeyboardAction action;
    action.kbdPartNo = part;

    if (mappedValue >= 0 && mappedValue < 100)
    {
        // Value 5 in part 1 is pad 5 + 32 = 37. The parts overlap, as value 37 in part 0 is the
        // same pad.
        action.type = KeyboardAction::Type::pad;
        action.padPosition = mappedValue + padsPerKeyboardPart * part;
    }
    else if (mappedValue == firstPartValue || mappedValue == firstPartValue + 1)
    {
        // The part set above is replaced by the new one: 301 - 300 = 1. It takes effect for later
        // keys only once the caller has stored it.
        action.type = KeyboardAction::Type::switchPart;
        action.kbdPartNo = mappedValue - firstPartValue;
        action.eventKind = keyboardPartEventKind;
    }

    return action;
}

//==============================================================================
std::array<int, 3> WorkingStateKeys::readClickVelocities (const juce::ValueTree& settings)
{
    std::array<int, 3> velocities {};

    // A stored 200 is limited to 127 and does not fall back to the default. ids::clicks needs an
    // entry for each of the three velocities.
    for (size_t i = 0; i < velocities.size(); ++i)
        velocities[i] = VarReader::readLimitedInt (settings, ids::clicks[i], defaultClicks[i], 0, maxMidiValue);

    return velocities;
}
