#include "engine/players/LaunchpadInputMap.h"

#include "engine/players/LaunchpadProtocol.h"

#include "model/Identifiers.h"
#include "model/WorkingStateKeys.h"

namespace ids = projectIdentifiers;

namespace
{
// The white keys from C2 upwards play pads 0-31 of the current part.
constexpr std::array<int, 32> padKeys { 36, 38, 40, 41, 43, 45, 47, 48, 50, 52, 53, 55, 57, 59, 60, 62,
                                        64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84, 86, 88, 89 };

// The first two black keys of the octaves at 36, 60 and 84 switch parts.
constexpr std::array<int, 3> partZeroKeys { 37, 61, 85 };
constexpr std::array<int, 3> partOneKeys { 39, 63, 87 };

// The remaining black keys from 42 to 82: top buttons, then side buttons.
constexpr std::array<int, 8> topButtonKeys { 42, 44, 46, 49, 51, 54, 56, 58 };
constexpr std::array<int, 8> sideButtonKeys { 66, 68, 70, 73, 75, 78, 80, 82 };

// Side buttons, top to bottom, as notes and as controllers.
constexpr std::array<int, 8> sideButtonNumbers { 89, 79, 69, 59, 49, 39, 29, 19 };

// Two controller ranges for the top row: the newer models and the older ones.
constexpr int firstTopController = 91;
constexpr int firstOldTopController = 104;


bool isPadId (int id) noexcept          { return id >= 0 && id < 64; }
bool isTopButtonId (int id) noexcept    { return id >= LaunchpadInputMap::firstTopButtonId && id < LaunchpadInputMap::firstTopButtonId + 8; }
bool isSideButtonId (int id) noexcept   { return id >= LaunchpadInputMap::firstSideButtonId && id < LaunchpadInputMap::firstSideButtonId + 8; }
} // namespace

LaunchpadInputMap::LaunchpadInputMap (Context& contextToUse)
    : context (contextToUse)
{
    programmerNotes.fill (unmapped);
    programmerControllers.fill (unmapped);
    keyboardNotes.fill (unmapped);

    // Pad row r, column c answers on note 10 * (8 - r) + c + 1.
    for (int pad = 0; pad < 64; ++pad)
        programmerNotes[(size_t) (10 * (8 - pad / 8) + pad % 8 + 1)] = pad;

    for (size_t i = 0; i < sideButtonNumbers.size(); ++i)
    {
        const auto id = firstSideButtonId + static_cast<int> (i);
        programmerNotes[(size_t) sideButtonNumbers[i]] = id;
        programmerControllers[(size_t) sideButtonNumbers[i]] = id;
        programmerControllers[(size_t) (firstTopController + static_cast<int> (i))] = firstTopButtonId + static_cast<int> (i);
        programmerControllers[(size_t) (firstOldTopController + static_cast<int> (i))] = firstTopButtonId + static_cast<int> (i);
    }

    // 127 stays unmapped in every table: no key of either device sends it.

    for (size_t i = 0; i < padKeys.size(); ++i)
        keyboardNotes[(size_t) padKeys[i]] = static_cast<int> (i);

    for (auto key : partZeroKeys)
        keyboardNotes[(size_t) key] = firstPartId;

    for (auto key : partOneKeys)
        keyboardNotes[(size_t) key] = firstPartId + 1;

    for (size_t i = 0; i < topButtonKeys.size(); ++i)
    {
        keyboardNotes[(size_t) topButtonKeys[i]] = firstTopButtonId + static_cast<int> (i);
        keyboardNotes[(size_t) sideButtonKeys[i]] = firstSideButtonId + static_cast<int> (i);
    }

    setKeyboardPart (WorkingStateKeys::readKbdPartNo (context.settings));

    // The audio thread only raises a flag; the write waits for the poll.
    pollId = context.handOverPoll.add (partWritePollMs, [this] { writePendingPart(); });
}

LaunchpadInputMap::~LaunchpadInputMap()
{
    context.handOverPoll.remove (pollId);
}

int LaunchpadInputMap::lookUp (const std::array<int, tableSize>& table, int number) noexcept
{
    if (number < 0 || number >= tableSize)
        return unmapped;

    return table[(size_t) number];
}

int LaunchpadInputMap::keyboardButtonId (int noteNumber) const noexcept          { return lookUp (keyboardNotes, noteNumber); }
int LaunchpadInputMap::programmerNoteId (int noteNumber) const noexcept          { return lookUp (programmerNotes, noteNumber); }
int LaunchpadInputMap::programmerControllerId (int controllerNumber) const noexcept { return lookUp (programmerControllers, controllerNumber); }

LaunchpadEvent LaunchpadInputMap::decodeMessage (const juce::MidiMessage& message, int sampleOffset) const noexcept
{
    LaunchpadEvent event;
    event.type = LaunchpadEvent::ignored;
    event.sampleOffset = sampleOffset;

    if (message.getRawDataSize() < 3)
        return event;

    const auto* data = message.getRawData();
    const auto statusNibble = data[0] & 0xf0;
    const auto value = static_cast<juce::uint8> (data[2]);

    int id = unmapped;

    if (statusNibble == LaunchpadProtocol::noteOffStatus || statusNibble == LaunchpadProtocol::noteOnStatus)
        id = programmerNoteId (data[1]);
    else if (statusNibble == LaunchpadProtocol::controllerStatus)
        id = programmerControllerId (data[1]);

    // Pads exist only as notes (the controller table holds none).
    if (isPadId (id))
    {
        event.type = (statusNibble == LaunchpadProtocol::noteOnStatus && value != 0) ? LaunchpadEvent::padPressed
                                                                  : LaunchpadEvent::padReleased;
        event.index = id;
        event.velocity = value;
    }
    else if (isTopButtonId (id))
    {
        // Buttons go by the third byte alone: harmless, as a repeated press is idempotent.
        event.type = value != 0 ? LaunchpadEvent::topButtonPressed : LaunchpadEvent::topButtonReleased;
        event.index = id - firstTopButtonId;
    }
    else if (isSideButtonId (id))
    {
        event.type = value != 0 ? LaunchpadEvent::sideButtonPressed : LaunchpadEvent::sideButtonReleased;
        event.index = id - firstSideButtonId;
    }

    return event;
}

void LaunchpadInputMap::setKeyboardPart (int part) noexcept
{
    keyboardPart.store (part == 1 ? 1 : 0, std::memory_order_relaxed);
}

LaunchpadEvent LaunchpadInputMap::decodeKeyboardMessage (const juce::MidiMessage& message, int sampleOffset)
{
    LaunchpadEvent event;
    event.type = LaunchpadEvent::ignored;
    event.sampleOffset = sampleOffset;

    if (message.getRawDataSize() < 3)
        return event;

    const auto* data = message.getRawData();
    const auto statusNibble = data[0] & 0xf0;

    if (statusNibble != LaunchpadProtocol::noteOffStatus && statusNibble != LaunchpadProtocol::noteOnStatus)
        return event;

    const auto velocity = static_cast<juce::uint8> (data[2]);
    const auto id = keyboardButtonId (data[1] & 0x7f);
    const bool pressed = statusNibble == LaunchpadProtocol::noteOnStatus && velocity != 0;

    event.velocity = velocity;

    if (id >= firstTopButtonId && id < firstTopButtonId + numButtons)
    {
        // Buttons go by the velocity byte alone, so a note-off with a release velocity presses.
        event.type = velocity != 0 ? LaunchpadEvent::topButtonPressed : LaunchpadEvent::topButtonReleased;
        event.index = id - firstTopButtonId;
        return event;
    }

    if (id >= firstSideButtonId && id < firstSideButtonId + numButtons)
    {
        event.type = velocity != 0 ? LaunchpadEvent::sideButtonPressed : LaunchpadEvent::sideButtonReleased;
        event.index = id - firstSideButtonId;
        return event;
    }

    const auto action = WorkingStateKeys::mapKeyboardValue (id, getKeyboardPart());

    if (action.type == WorkingStateKeys::KeyboardAction::Type::pad)
    {
        event.type = pressed ? LaunchpadEvent::padPressed : LaunchpadEvent::padReleased;
        event.index = action.padPosition;
    }
    else if (action.type == WorkingStateKeys::KeyboardAction::Type::switchPart)
    {
        // The mirror changes now so the next key of this block already uses the
        // new part; the settings tree belongs to the message thread.
        keyboardPart.store (action.kbdPartNo, std::memory_order_relaxed);
        partWritePending.store (true, std::memory_order_release);

        event.type = action.eventKind;
        event.index = id;
    }

    return event;
}

void LaunchpadInputMap::writePendingPart()
{
    // Writes the part in effect now, so that two quick switches settle on the
    // last one. The tree notifies its listeners only when the value changes.
    if (partWritePending.exchange (false, std::memory_order_acquire))
        context.settings.setProperty (ids::kbdPartNo, getKeyboardPart(), nullptr);
}
